// Declaration text files that are not what a reader hopes for. Whatever the
// file, both readers (the text import and the translator's reader) must end,
// say plainly when they could not read it, give the window back, and leave
// every record already in the database as it was.

#include "support/ReadIntoLists.h"
#include "support/ReliabilityFixture.h"
#include "support/SmallFileSystem.h"
#include "support/TestMain.h"

#include "browser/Browser.h"
#include "database/CDatabase.h"
#include "dialogs/frmProgressDlg.h"
#include "model/Categories.h"
#include "translator/CReadVB.h"
#include "translator/TranslatorCommands.h"
#include "translator/frmTranslator.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>

namespace {

enum class Make {
    Bytes,           // a file holding the bytes
    Folder,          // a folder of that name
    SymlinkLoop,     // a symbolic link to itself: opening fails, even for root
    NoPermission,    // a file without read permission
    FailsWhileRead,  // opens, then every read fails
    RemovedWhileRead // the bytes, deleted once the reader has begun
};

const QStringList kBaseline{
    Record(CatConstants, QStringLiteral("KEEP_A"), QStringLiteral("KEEP_A = 1")),
    Record(CatTypes, QStringLiteral("KEEP_T"), QStringLiteral("Type KEEP_T\r\n\tx As Long\r\nEnd Type\r\n")),
    Record(CatFunctions, QStringLiteral("KeepF"), QStringLiteral("KeepF Lib \"k\" () As Long")),
    Record(CatSubs, QStringLiteral("KeepS"), QStringLiteral("KeepS Lib \"k\" (ByVal \u00e9 As Long)")),
};

QString Shortened(const QString& s)
{
    return s.size() <= 120 ? s : s.left(100) + QStringLiteral("... (%1 characters)").arg(s.size());
}

// Compares lists of possibly huge texts and says where they differ, briefly.
bool SameTexts(const QStringList& actual, const QStringList& expected, QString* why)
{
    if (actual == expected)
        return true;
    QStringList only;
    const QSet<QString> a(actual.cbegin(), actual.cend());
    const QSet<QString> e(expected.cbegin(), expected.cend());
    for (const QString& s : expected)
        if (!a.contains(s))
            only << QStringLiteral("missing: ") + Shortened(s);
    for (const QString& s : actual)
        if (!e.contains(s))
            only << QStringLiteral("unexpected: ") + Shortened(s);
    if (only.isEmpty())
        only << QStringLiteral("same texts in another order or number (%1 vs %2)")
                    .arg(actual.size())
                    .arg(expected.size());
    *why = only.mid(0, 6).join(QLatin1Char('\n'));
    return false;
}

#define COMPARE_TEXTS(actual, expected)                                                                                \
    do {                                                                                                               \
        QString why;                                                                                                   \
        if (!SameTexts((actual), (expected), &why))                                                                    \
            QFAIL(qPrintable(why));                                                                                    \
    } while (0)

// Deletes the file once the reader shows its first progress beyond 0%.
class RemoveWhileReading : public QObject
{
public:
    explicit RemoveWhileReading(const QString& path)
        : mPath(path)
    {
        connect(&mTimer, &QTimer::timeout, this, [this] {
            const frmProgressDlg* form = frmProgressDlg::Loaded();
            if (!form || !form->isVisible())
                return;
            const QString percent = form->lblPercent->text().trimmed();
            if (percent.isEmpty() || percent == QLatin1String("0%"))
                return;
            removed = QFile::remove(mPath);
            mTimer.stop();
        });
        mTimer.start(0);
    }

    bool removed = false;

private:
    QString mPath;
    QTimer mTimer;
};

// A byte literal with its NULs.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    return QByteArray(literal, qsizetype(N - 1));
}

QByteArray Lines(const QList<QByteArray>& lines, const QByteArray& end)
{
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + end;
    return bytes;
}

const QList<QByteArray> kDeclarations{
    "Global Const WM_USER = &H400",
    "Type POINTAPI",
    "    x As Long",
    "    y As Long",
    "End Type",
    "Declare Function GetTickCount Lib \"kernel32\" () As Long",
    "Declare Sub Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)",
};

const QStringList kDeclarationRecords{
    Record(CatConstants, QStringLiteral("WM_USER"), QStringLiteral("WM_USER = &H400")),
    Record(CatTypes, QStringLiteral("POINTAPI"),
           QStringLiteral("Type POINTAPI\r\n\tx As Long\r\n\ty As Long\r\nEnd Type\r\n")),
    Record(CatFunctions, QStringLiteral("GetTickCount"), QStringLiteral("GetTickCount Lib \"kernel32\" () As Long")),
    Record(CatSubs, QStringLiteral("Sleep"), QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)")),
};

// The translator's lists as "index|text"; a type as its name and its record.
const QStringList kDeclarationItems{
    QStringLiteral("0|WM_USER = &H400"),
    QStringLiteral("1|POINTAPI|Type POINTAPI\r\n    x As Long\r\n    y As Long\r\nEnd Type\r\n"),
    QStringLiteral("2|GetTickCount Lib \"kernel32\" () As Long"),
    QStringLiteral("3|Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)"),
};

// A file that could not be read gives one box that says why and names the
// operation; any other file gives none.
void CheckReport(const QStringList& messages, bool unreadable, const QString& operation)
{
    if (!unreadable) {
        QCOMPARE(messages, QStringList());
        return;
    }
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().endsWith(operation), qPrintable(messages.first()));
    QVERIFY2(!messages.first().startsWith(QLatin1String("Error#: 0")), qPrintable(messages.first()));
}

QStringList ListedItems(const frmTranslator& window)
{
    QStringList items;
    for (int list = 0; list < kCategoryCount; ++list) {
        for (int j = 0; j < window.ListCount(list); ++j) {
            QString item = QString::number(list) + QLatin1Char('|') + window.ListItemText(list, j);
            if (list == CatTypes) {
                const std::optional<QString> text = window.TypeText(window.ListItemTag(list, j));
                item += QLatin1Char('|') + text.value_or(QStringLiteral("(no record)"));
            }
            items << item;
        }
    }
    return items;
}

} // namespace

Q_DECLARE_METATYPE(Make)

class TestDeclarationFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void badFile_data();
    void badFile();
    void importLogOnAFullDisk();

private:
    QString MakeFile(Make make, const QByteArray& bytes);

    std::unique_ptr<QTemporaryDir> mHome;
    std::unique_ptr<QTemporaryDir> mFiles;
    std::unique_ptr<Session> mSession;
    QString mDatabase;
};

void TestDeclarationFiles::init()
{
    mHome = std::make_unique<QTemporaryDir>();
    mFiles = std::make_unique<QTemporaryDir>();
    mSession = std::make_unique<Session>(mHome->path());
    mDatabase = mHome->filePath(QStringLiteral("WIN32API.mdb"));
    QVERIFY2(QFileInfo::exists(mDatabase), "start-up made no database");
    InsertIntoFile(mDatabase, kBaseline);
    mSession->showCategory(CatConstants);
}

void TestDeclarationFiles::cleanup()
{
    mSession.reset();
    mFiles.reset();
    mHome.reset();
}

void TestDeclarationFiles::importLogOnAFullDisk()
{
    // The program directory on a small disk that the log of duplicates overfills.
    SmallFileSystem disk(512);
    if (!disk.Available())
        QSKIP(qPrintable(disk.Reason()));
    mSession.reset();
    Session session(disk.path());
    const QString database = disk.filePath(QStringLiteral("WIN32API.mdb"));
    QStringList stored;
    QByteArray declarations;
    for (int i = 0; i < 20; ++i) {
        const QString text = QStringLiteral("DUP_%1 = \"%2\"").arg(i).arg(QString(1000, u'd'));
        stored << Record(CatConstants, QStringLiteral("DUP_%1").arg(i), text);
        declarations += "Public Const " + text.toLatin1() + "\r\n";
    }
    InsertIntoFile(database, stored);
    const QString file = mFiles->filePath(QStringLiteral("duplicates.txt"));
    QVERIFY(WriteBytes(file, declarations.repeated(40)));
    session.showCategory(CatConstants);
    session.ui.clear();

    session.ui.openAnswers = {file};
    session.browser().mfImport()->trigger();

    // The log is cut short: the import says so, with the system's reason.
    const QStringList messages = session.ui.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().endsWith(QLatin1String("Error reading file.")), qPrintable(messages.first()));
    QVERIFY2(messages.first().contains(QLatin1String("No space left on device")), qPrintable(messages.first()));
    QVERIFY(QFileInfo(disk.filePath(QStringLiteral("import.log"))).size() < declarations.size() * 40);
    QStringList records = RecordsInFile(database);
    std::sort(records.begin(), records.end());
    std::sort(stored.begin(), stored.end());
    QCOMPARE(records, stored);
}

QString TestDeclarationFiles::MakeFile(Make make, const QByteArray& bytes)
{
    const QString path = mFiles->filePath(QStringLiteral("declarations.txt"));
    switch (make) {
    case Make::Folder: QDir().mkpath(path); break;
    case Make::SymlinkLoop: QFile::link(path, path); break;
    case Make::FailsWhileRead:
        // Opens as a file of length 0; reading its first bytes fails (address 0
        // is never mapped).
        return QStringLiteral("/proc/self/mem");
    case Make::NoPermission:
        WriteBytes(path, bytes);
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        break;
    case Make::Bytes:
    case Make::RemovedWhileRead: WriteBytes(path, bytes); break;
    }
    return path;
}

void TestDeclarationFiles::badFile_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QByteArray>("bytes");
    // What the import stores beyond what the file held before; what the
    // translator lists. Both empty when the file cannot be read.
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("unreadable");

    QByteArray image = Bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR");
    for (int b = 0; b < 256; ++b)
        image += char(b);
    image += "\r\nPublic Const INSIDE = 1\r\n";
    for (int b = 255; b >= 0; --b)
        image += char(b);
    QTest::newRow("an image, with a declaration among its bytes")
        << Make::Bytes << image
        << QStringList{Record(CatConstants, QStringLiteral("INSIDE"), QStringLiteral("INSIDE = 1"))}
        << QStringList{QStringLiteral("0|INSIDE = 1")} << false;

    const QChar nul(0);
    QTest::newRow("NUL bytes inside names and values")
        << Make::Bytes
        << Bytes("Public Const NUL\0NAME = 1\r\nPublic Const VALUE = \"a\0b\"\r\n"
                 "Declare Sub Nul\0Sub Lib \"k\" ()\r\n\0\0\0\r\nType T\0\r\n\0x As Long\r\nEnd Type\r\n")
        << QStringList{Record(CatConstants, QStringLiteral("NUL") + nul + QStringLiteral("NAME"),
                              QStringLiteral("NUL") + nul + QStringLiteral("NAME = 1")),
                       Record(CatConstants, QStringLiteral("VALUE"),
                              QStringLiteral("VALUE = \"a") + nul + QStringLiteral("b\"")),
                       Record(CatTypes, QStringLiteral("T"), QStringLiteral("Type T\r\n\tx As Long\r\nEnd Type\r\n")),
                       Record(CatSubs, QStringLiteral("Nul") + nul + QStringLiteral("Sub"),
                              QStringLiteral("Nul") + nul + QStringLiteral("Sub Lib \"k\" ()"))}
        << QStringList{QStringLiteral("0|NUL") + nul + QStringLiteral("NAME = 1"),
                       QStringLiteral("0|VALUE = \"a") + nul + QStringLiteral("b\""),
                       QStringLiteral("1|T|Type T\r\n") + nul + QStringLiteral("x As Long\r\nEnd Type\r\n"),
                       QStringLiteral("3|Nul") + nul + QStringLiteral("Sub Lib \"k\" ()")}
        << false;

    // Made here, never committed: one line of 50 MB, then a declaration.
    const QByteArray huge(50 * 1024 * 1024, 'x');
    const QString hugeText = QStringLiteral("BIG = \"") + QString::fromLatin1(huge) + QLatin1Char('"');
    QTest::newRow("a single line of 50 MB")
        << Make::Bytes << QByteArray("Public Const BIG = \"" + huge + "\"\r\nPublic Const AFTER = 2\r\n")
        << QStringList{Record(CatConstants, QStringLiteral("AFTER"), QStringLiteral("AFTER = 2")),
                       Record(CatConstants, QStringLiteral("BIG"), hugeText)}
        << QStringList{QStringLiteral("0|AFTER = 2"), QStringLiteral("0|") + hugeText} << false;

    QTest::newRow("CR only") << Make::Bytes << Lines(kDeclarations, "\r") << kDeclarationRecords << kDeclarationItems
                             << false;
    QTest::newRow("LF only") << Make::Bytes << Lines(kDeclarations, "\n") << kDeclarationRecords << kDeclarationItems
                             << false;
    QByteArray noFinalBreak = Lines(kDeclarations, "\r\n");
    noFinalBreak.chop(2);
    QTest::newRow("no final line break") << Make::Bytes << noFinalBreak << kDeclarationRecords << kDeclarationItems
                                         << false;
    QTest::newRow("empty") << Make::Bytes << QByteArray() << QStringList() << QStringList() << false;

    QTest::newRow("a folder") << Make::Folder << QByteArray() << QStringList() << QStringList() << true;
    QTest::newRow("a link to itself") << Make::SymlinkLoop << QByteArray() << QStringList() << QStringList() << true;
    QTest::newRow("no read permission") << Make::NoPermission << Lines(kDeclarations, "\r\n") << QStringList()
                                        << QStringList() << true;
    QTest::newRow("reading fails after opening")
        << Make::FailsWhileRead << QByteArray() << QStringList() << QStringList() << true;

    QList<QByteArray> many;
    QStringList manyRecords;
    QStringList manyItems;
    for (int i = 0; i < 10000; ++i) {
        const QString text = QStringLiteral("C%1 = %1").arg(i);
        many << "Public Const " + text.toLatin1();
        manyRecords << Record(CatConstants, QStringLiteral("C%1").arg(i), text);
        manyItems << QStringLiteral("0|") + text;
    }
    QTest::newRow("removed while being read")
        << Make::RemovedWhileRead << Lines(many, "\r\n") << manyRecords << manyItems << false;
}

void TestDeclarationFiles::badFile()
{
    QFETCH(Make, make);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    QFETCH(QStringList, items);
    QFETCH(bool, unreadable);

    if (make == Make::NoPermission && ReadsEverything())
        QSKIP("running as root: a file's mode does not stop root from reading it "
              "(the folder and link rows show a file that cannot be opened)");

    const QStringList before = RecordsInFile(mDatabase);
    QCOMPARE(before, kBaseline);

    // The text import, as File > Import Text Declarations runs it.
    {
        const QString path = MakeFile(make, bytes);
        std::unique_ptr<RemoveWhileReading> remover;
        if (make == Make::RemovedWhileRead)
            remover = std::make_unique<RemoveWhileReading>(path);
        mSession->ui.openAnswers = {path};
        mSession->browser().mfImport()->trigger();
        if (remover)
            QVERIFY2(remover->removed, "the file was not removed during the import");

        CheckReport(mSession->ui.messages(), unreadable, QStringLiteral("Error reading file."));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(mSession->browser().isEnabled());
        QVERIFY(!frmProgressDlg::Loaded());

        QStringList expected = before + records;
        std::sort(expected.begin(), expected.end());
        QStringList after = RecordsInFile(mDatabase);
        std::sort(after.begin(), after.end());
        COMPARE_TEXTS(after, expected);
    }

    // The translator's reader, as File > Read VB text file runs it once the
    // file is chosen.
    {
        QFile::remove(mFiles->filePath(QStringLiteral("declarations.txt")));
        const QString path = MakeFile(make, bytes);
        std::unique_ptr<RemoveWhileReading> remover;
        if (make == Make::RemovedWhileRead)
            remover = std::make_unique<RemoveWhileReading>(path);
        mSession->ui.clear();
        frmTranslator& translator = mSession->translator();
        ReadIntoLists(translator, path);
        if (remover)
            QVERIFY2(remover->removed, "the file was not removed during the read");

        CheckReport(mSession->ui.messages(), unreadable, QStringLiteral("Unable to read the file"));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(translator.isEnabled());
        QVERIFY(!frmProgressDlg::Loaded());
        QCOMPARE(translator.mProcess()->isEnabled(), !unreadable);
        QStringList listed = ListedItems(translator);
        std::sort(listed.begin(), listed.end());
        std::sort(items.begin(), items.end());
        COMPARE_TEXTS(listed, items);
    }
}

ZV_TEST_MAIN(TestDeclarationFiles)
#include "tst_declarationfiles.moc"
