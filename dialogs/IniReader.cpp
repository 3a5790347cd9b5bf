#include "dialogs/IniReader.h"

#include "base/ProgramDir.h"
#include "model/CodePage.h"
#include "model/FileLookup.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>

namespace {

// Blanks and tabs, the characters the profile service trims.
QString TrimBlanks(QStringView s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && (s[start] == QLatin1Char(' ') || s[start] == QLatin1Char('\t')))
        ++start;
    while (end > start && (s[end - 1] == QLatin1Char(' ') || s[end - 1] == QLatin1Char('\t')))
        --end;
    return s.mid(start, end - start).toString();
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString FileInFolder(const QString& folder, const QString& fileName)
{
    const QString found = EntryNameNoCase(folder, fileName, QDir::Files | QDir::Hidden);
    return found.isEmpty() ? QString() : QDir(folder).filePath(found);
}

// Settings files written on Linux are UTF-8, those copied from Windows are
// Windows-1252: a line is read as UTF-8 where it is valid UTF-8.
QString DecodeLines(const QByteArray& bytes)
{
    QString text;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(line);
        text += utf8.hasError() ? DecodeCp1252(line) : decoded;
        if (end < bytes.size())
            text += QLatin1Char('\n');
        start = end + 1;
    }
    return text;
}

} // namespace

QString IniReader::GetProfileString(const QString& iniPath, const QString& section, const QString& key,
                                    const QString& defaultValue, int size)
{
    const int room = std::max(size - 1, 0);
    QString result = defaultValue;
    QFile file(iniPath);
    if (!iniPath.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QString text = DecodeLines(file.readAll());
        bool inSection = false;
        for (QStringView raw : QStringView(text).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
            const QString line = TrimBlanks(raw);
            if (line.startsWith(QLatin1Char('['))) {
                const qsizetype close = line.indexOf(QLatin1Char(']'));
                const QString name = TrimBlanks(QStringView(line).mid(1, close < 0 ? -1 : close - 1));
                inSection = SameName(name, section);
                continue;
            }
            if (!inSection)
                continue;
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0 || !SameName(TrimBlanks(QStringView(line).left(eq)), key))
                continue;
            result = TrimBlanks(QStringView(line).mid(eq + 1));
            break;
        }
    }
    return result.left(room);
}

QString IniReader::FindSettingsFile(const QString& fileName)
{
    QString found = FileInFolder(ProgramDir(), fileName);
    if (!found.isEmpty())
        return found;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::home().filePath(QStringLiteral(".config"));
    return FileInFolder(config, fileName);
}

QString IniReader::VBPath()
{
    return GetProfileString(FindSettingsFile(QStringLiteral("vb.ini")), QStringLiteral("Visual Basic"),
                            QStringLiteral("vbpath"), QStringLiteral("none"), 512);
}
