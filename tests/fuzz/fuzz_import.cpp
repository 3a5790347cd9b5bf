// The text import on arbitrary files, against a plain model of its rules: what
// is stored, what goes to import.log, and that a record the database refuses
// ends the import with "Error reading file." while what came before stays.

#include "FuzzFile.h"

#include "app/Main.h"

#include "base/ProgramDir.h"
#include "database/CDatabase.h"
#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/TextRules.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>
#include <array>

namespace {

QApplication* gApp = nullptr;
ScriptedUi* gUi = nullptr;
CDatabase* gDb = nullptr;
SQLite::Database* gRaw = nullptr;

struct Model
{
    std::array<QStringList, kTableCount> names;
    QStringList records; // "Table|Name|Text"
    QByteArray log;
    bool failed = false;
};

// SQLite's length(): the characters before the first NUL.
qsizetype SqlLength(const QString& s)
{
    const qsizetype nul = s.indexOf(QChar(0));
    return nul < 0 ? s.size() : nul;
}

// Name before `separator`: trimmed of blanks, cut at a "'".
std::optional<QString> NameBefore(const QString& text, const QString& separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return std::nullopt;
    QString name = TrimSpaces(text.left(at));
    if (name.contains(QLatin1Char('\'')))
        name.truncate(name.indexOf(QLatin1Char('\'')));
    return name;
}

void Add(Model& m, int table, const QString& name, const QString& text)
{
    if (SqlLength(name) == 0 || SqlLength(name) > 255 || SqlLength(text) == 0) {
        m.failed = true;
        return;
    }
    for (const QString& existing : m.names[std::size_t(table)]) {
        if (CompareNoCase(existing, name) == 0) {
            m.log += EncodeCp1252(QString(text + QStringLiteral("\r\n")));
            return;
        }
    }
    m.names[std::size_t(table)] << name;
    m.records << TableName(table) + QLatin1Char('|') + name + QLatin1Char('|') + text;
}

bool StartsWith(const QString& s, const char* prefix)
{
    return s.startsWith(QLatin1String(prefix));
}

void Line(Model& m, const QStringList& lines, qsizetype& next, const QString& raw)
{
    const QString line = TrimmedNonPrintable(raw);
    if (StartsWith(line, "Global Const ") || StartsWith(line, "Public Const ")) {
        const QString text = TrimSpaces(line.mid(13));
        if (const auto name = NameBefore(text, QStringLiteral("=")))
            Add(m, CatConstants, *name, text);
    } else if (StartsWith(line, "Declare Sub ")) {
        const QString text = TrimSpaces(line.mid(12));
        if (const auto name = NameBefore(text, QStringLiteral(" Lib ")))
            Add(m, CatSubs, *name, text);
    } else if (StartsWith(line, "Declare Function ")) {
        const QString text = TrimSpaces(line.mid(17));
        if (const auto name = NameBefore(text, QStringLiteral(" Lib ")))
            Add(m, CatFunctions, *name, text);
    } else if (StartsWith(line, "Type ")) {
        QString name = TrimmedNonPrintable(line.mid(4));
        QString text = line + QStringLiteral("\r\n");
        std::optional<QString> interruption;
        while (next < lines.size()) {
            const QString member = TrimmedNonPrintable(lines.at(next++));
            if (StartsWith(member, "End ")) {
                text += member + QStringLiteral("\r\n");
                break;
            }
            text += QLatin1Char('\t') + member + QStringLiteral("\r\n");
            if (StartsWith(member, "Global ") || StartsWith(member, "Declare ") || StartsWith(member, "Const ")) {
                name.clear();
                interruption = member;
                break;
            }
        }
        if (!name.isEmpty()) {
            if (name.contains(QLatin1Char('\'')))
                name.truncate(name.indexOf(QLatin1Char('\'')));
            Add(m, CatTypes, name, text);
        }
        if (interruption && !m.failed)
            Line(m, lines, next, *interruption);
    }
}

Model Expected(const QByteArray& file)
{
    Model m;
    const QStringList lines = SplitLines(file);
    qsizetype next = 0;
    while (next < lines.size() && !m.failed) {
        const QString line = lines.at(next++);
        Line(m, lines, next, line);
    }
    std::sort(m.records.begin(), m.records.end());
    return m;
}

QStringList Stored()
{
    QStringList records;
    for (int c = 0; c < kTableCount; ++c) {
        SQLite::Statement query(*gRaw, "SELECT Name, Text FROM \"" + TableName(c).toStdString() + "\"");
        while (query.executeStep()) {
            auto text = [&](int i) {
                const SQLite::Column column = query.getColumn(i);
                return QString::fromUtf8(static_cast<const char*>(column.getBlob()), column.getBytes());
            };
            records << TableName(c) + QLatin1Char('|') + text(0) + QLatin1Char('|') + text(1);
        }
    }
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // In memory where possible: every commit would otherwise wait for the disk.
    static QTemporaryDir home(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                  ? QStringLiteral("/dev/shm/zuveru-fuzz-XXXXXX")
                                  : QDir::tempPath() + QStringLiteral("/zuveru-fuzz-XXXXXX"));
    qputenv("ZUVERU_HOME", QFile::encodeName(home.path()));
    gApp = new QApplication(*argc, *argv);
    gUi = new ScriptedUi;
    gDb = NewDatabase().release();
    gUi->inputAnswers = {QStringLiteral("FUZZ")};
    gDb->CreateDB();
    if (!gDb->IsOpen())
        FuzzFail("no database to import into");
    gRaw = new SQLite::Database(QFile::encodeName(QDir(home.path()).filePath(QStringLiteral("FUZZ.mdb"))).toStdString(),
                                SQLite::OPEN_READWRITE, 5000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int c = 0; c < kTableCount; ++c)
        gRaw->exec("DELETE FROM \"" + TableName(c).toStdString() + "\"");
    WriteFuzzFile(file);
    gUi->clear();

    gDb->ImportTextToDB(FuzzFilePath());

    const Model expected = Expected(file);
    FUZZ_CHECK(Stored() == expected.records);
    QFile log(QDir(ProgramDir()).filePath(QStringLiteral("import.log")));
    FUZZ_CHECK(log.open(QIODevice::ReadOnly));
    FUZZ_CHECK(log.readAll() == expected.log);
    const QStringList messages = gUi->messages();
    if (expected.failed) {
        FUZZ_CHECK(messages.size() == 1);
        FUZZ_CHECK(messages.first().endsWith(QLatin1String("Error reading file.")));
    } else {
        FUZZ_CHECK(messages.isEmpty());
    }
    return 0;
}
