// Database files that are not what Open Database hopes for. Each must be turned
// down when it is opened, with "Can't open database." and a reason, not later
// halfway through browsing or storing; the file itself stays exactly as it was,
// and the program goes on to open a good database as before. Only damage deep
// inside a table, which opening does not read, shows later: in a box, when the
// damaged part is read.

#include "support/ReliabilityFixture.h"
#include "support/TestMain.h"

#include "browser/Browser.h"
#include "browser/NameListModel.h"
#include "database/CDatabase.h"
#include "model/Categories.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

namespace {

enum class Damage {
    None,           // the bytes as given
    Header,         // a good database whose first bytes are overwritten
    Truncated,      // a good database cut to half its length
    Inside,         // a good database with a page in the middle overwritten
    ReadOnlyFile,   // a good database that may not be written
    ReadOnlyFolder, // a good database in a folder that may not be written
};

// Enough records that the tables span many pages.
QStringList ManyRecords()
{
    QStringList records;
    for (int i = 0; i < 3000; ++i)
        records << Record(i % kTableCount, QStringLiteral("NAME_%1").arg(i),
                          QStringLiteral("NAME_%1 = %2 ' some text to fill the page").arg(i).arg(i * 7));
    return records;
}

// A database file of the program's own making, outside the program directory.
QString MakeGoodDatabase(const QString& folder, const QString& home)
{
    // Start-up in an empty program directory creates WIN32API.mdb there.
    {
        Session session(home);
    }
    const QString made = QDir(home).filePath(QStringLiteral("WIN32API.mdb"));
    const QString file = QDir(folder).filePath(QStringLiteral("Decl.mdb"));
    QFile::copy(made, file);
    InsertIntoFile(file, ManyRecords());
    return file;
}

// A genuine SQLite file holding what the statements made.
QByteArray SqliteWithSchema(const QList<QByteArray>& statements)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("schema.sqlite"));
    {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        for (const QByteArray& sql : statements)
            db.exec(sql.toStdString());
    }
    return ReadBytes(file);
}

} // namespace

Q_DECLARE_METATYPE(Damage)

class TestDatabaseFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void turnedDownAtOpen_data();
    void turnedDownAtOpen();
    void damageFoundAfterOpening_data();
    void damageFoundAfterOpening();

private:
    std::unique_ptr<QTemporaryDir> mHome;
    std::unique_ptr<QTemporaryDir> mFiles;
    std::unique_ptr<Session> mSession;
    QString mGood;
    QStringList mGoodRecords;
};

void TestDatabaseFiles::init()
{
    mHome = std::make_unique<QTemporaryDir>();
    mFiles = std::make_unique<QTemporaryDir>();
    QTemporaryDir firstRun;
    mGood = MakeGoodDatabase(mHome->path(), firstRun.path());
    mGoodRecords = RecordsInFile(mGood);
    QCOMPARE(mGoodRecords.size(), ManyRecords().size());
    QVERIFY(QFile::copy(mGood, QDir(mHome->path()).filePath(QStringLiteral("WIN32API.MDB"))));
    mSession = std::make_unique<Session>(mHome->path());
    QCOMPARE(mSession->ui.messages(), QStringList());
}

void TestDatabaseFiles::cleanup()
{
    mSession.reset();
    mFiles.reset();
    mHome.reset();
}

void TestDatabaseFiles::turnedDownAtOpen_data()
{
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("a text file") << Damage::None << QByteArray("Public Const WM_USER = &H400\r\n");
    QByteArray image("\x89PNG\r\n\x1a\n", 8);
    image += QByteArray(4088, '\x7f');
    QTest::newRow("an image") << Damage::None << image;
    QByteArray zip("PK\x03\x04\x14\0\0\0\x08\0", 10);
    zip += QByteArray(8182, '\x55');
    QTest::newRow("a zip archive") << Damage::None << zip;
    QByteArray jet("\0\x01\0\0Standard Jet DB\0", 20);
    jet += QByteArray(4076, '\0');
    QTest::newRow("a file of the old database engine") << Damage::None << jet;
    QTest::newRow("an empty file") << Damage::None << QByteArray();
    QTest::newRow("a database file whose header is overwritten") << Damage::Header << QByteArray();
    QTest::newRow("a database file cut short") << Damage::Truncated << QByteArray();
    QTest::newRow("a database file damaged inside") << Damage::Inside << QByteArray();

    QTest::newRow("a database of no tables") << Damage::None << SqliteWithSchema({"PRAGMA user_version = 1"});
    QTest::newRow("a database of other tables")
        << Damage::None << SqliteWithSchema({"CREATE TABLE Customers (Name TEXT, Address TEXT)"});
    QTest::newRow("a database without the Subs table")
        << Damage::None
        << SqliteWithSchema({"CREATE TABLE Constants (Name TEXT, Text TEXT)",
                             "CREATE TABLE Types (Name TEXT, Text TEXT)",
                             "CREATE TABLE Functions (Name TEXT, Text TEXT)"});
    QTest::newRow("the four tables with other columns")
        << Damage::None
        << SqliteWithSchema(
               {"CREATE TABLE Constants (Name TEXT, Body TEXT)", "CREATE TABLE Types (Name TEXT, Body TEXT)",
                "CREATE TABLE Functions (Name TEXT, Body TEXT)", "CREATE TABLE Subs (Name TEXT, Body TEXT)"});
    QTest::newRow("the four tables without Text")
        << Damage::None
        << SqliteWithSchema({"CREATE TABLE Constants (Name TEXT)", "CREATE TABLE Types (Name TEXT)",
                             "CREATE TABLE Functions (Name TEXT)", "CREATE TABLE Subs (Name TEXT)"});
    QTest::newRow("views in place of the tables")
        << Damage::None
        << SqliteWithSchema({"CREATE VIEW Constants AS SELECT 'A' AS Name, 'A = 1' AS Text",
                             "CREATE VIEW Types AS SELECT 'A' AS Name, 'A = 1' AS Text",
                             "CREATE VIEW Functions AS SELECT 'A' AS Name, 'A = 1' AS Text",
                             "CREATE VIEW Subs AS SELECT 'A' AS Name, 'A = 1' AS Text"});
    QTest::newRow("a read-only database file") << Damage::ReadOnlyFile << QByteArray();
    QTest::newRow("a database file in a read-only folder") << Damage::ReadOnlyFolder << QByteArray();
}

void TestDatabaseFiles::turnedDownAtOpen()
{
    QFETCH(Damage, damage);
    QFETCH(QByteArray, bytes);

    const QString folder =
        damage == Damage::ReadOnlyFolder ? mFiles->filePath(QStringLiteral("locked")) : mFiles->path();
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("Bad.mdb"));
    if (damage == Damage::None) {
        QVERIFY(WriteBytes(file, bytes));
    } else {
        QVERIFY(QFile::copy(mGood, file));
        QByteArray good = ReadBytes(file);
        QVERIFY(good.size() > 16 * 4096);
        switch (damage) {
        case Damage::Header: good.replace(0, 16, QByteArray(16, 'Z')); break;
        case Damage::Truncated: good.truncate(good.size() / 2); break;
        case Damage::Inside: good.replace(8 * 4096, 4096, QByteArray(4096, '\xff')); break;
        default: break;
        }
        QVERIFY(WriteBytes(file, good));
    }
    std::unique_ptr<WriteProtection> protection;
    if (damage == Damage::ReadOnlyFile || damage == Damage::ReadOnlyFolder) {
        protection = std::make_unique<WriteProtection>(damage == Damage::ReadOnlyFile ? file : folder);
        if (!protection->Available())
            QSKIP(qPrintable(protection->Reason()));
    }
    const QByteArray original = ReadBytes(file);
    const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    Browser& browser = mSession->browser();
    mSession->ui.openAnswers = {file};
    browser.mfOpenDB()->trigger();

    const QStringList messages = mSession->ui.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().endsWith(QLatin1String("Can't open database.")), qPrintable(messages.first()));
    // The box says why: an error number and a description.
    QVERIFY2(!messages.first().startsWith(QLatin1String("Error#: 0")), qPrintable(messages.first()));
    QVERIFY2(!messages.first().contains(QLatin1String("\n\n\n\n")), qPrintable(messages.first()));
    QCOMPARE(browser.windowTitle(), QStringLiteral("Zuveru"));
    QVERIFY(!mSession->db().IsOpen());
    QVERIFY(!browser.mi_Item()->menuAction()->isEnabled());
    QVERIFY(!browser.me_Edit()->menuAction()->isEnabled());
    QCOMPARE(browser.NameListCount(), 0);

    // Looking at the file changed nothing in it, and left nothing beside it.
    protection.reset();
    QVERIFY(ReadBytes(file) == original);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);

    // The program goes on: the good database opens and shows all it holds.
    mSession->ui.clear();
    mSession->ui.openAnswers = {mGood};
    browser.mfOpenDB()->trigger();
    QCOMPARE(mSession->ui.messages(), QStringList());
    QVERIFY(mSession->db().IsOpen());
    QCOMPARE(browser.windowTitle(), QStringLiteral("Zuveru - DECL.MDB"));
    int shown = 0;
    for (int c = 0; c < kTableCount; ++c) {
        mSession->showCategory(c);
        shown += browser.NameListCount();
    }
    QCOMPARE(shown, mGoodRecords.size());
    QCOMPARE(RecordsInFile(mGood), mGoodRecords);
}

void TestDatabaseFiles::damageFoundAfterOpening_data()
{
    QTest::addColumn<bool>("index"); // else the table itself
    QTest::newRow("a page of the texts") << false;
    QTest::newRow("a page of the names' index") << true;
}

void TestDatabaseFiles::damageFoundAfterOpening()
{
    QFETCH(bool, index);

    // A leaf page in the middle of the Constants table or its index, which
    // opening does not read.
    const QString file = mFiles->filePath(QStringLiteral("Deep.mdb"));
    QVERIFY(QFile::copy(mGood, file));
    int page = 0;
    int pageSize = 0;
    try {
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        pageSize = db.execAndGet("PRAGMA page_size").getInt();
        std::string tree = "Constants";
        if (index)
            tree = db.execAndGet("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Constants'")
                       .getString();
        SQLite::Statement leaves(db, "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path");
        leaves.bind(1, tree);
        QList<int> pages;
        while (leaves.executeStep())
            pages << leaves.getColumn(0).getInt();
        if (pages.size() >= 3)
            page = pages.at(pages.size() / 2);
    } catch (const std::exception& e) {
        QSKIP(qPrintable(QStringLiteral("no page list here: ") + QString::fromUtf8(e.what())));
    }
    QVERIFY(page > 1 && pageSize > 0);
    QByteArray bytes = ReadBytes(file);
    bytes.replace(qsizetype(page - 1) * pageSize, pageSize, QByteArray(pageSize, '\xff'));
    QVERIFY(WriteBytes(file, bytes));

    Browser& browser = mSession->browser();
    mSession->ui.openAnswers = {file};
    browser.mfOpenDB()->trigger();
    QVERIFY(mSession->db().IsOpen());

    if (index) {
        // The names are read from the index: the category says it cannot be
        // read whenever it is shown (the first time as the file opens).
        mSession->showCategory(CatConstants);
        const QStringList messages = mSession->ui.messages();
        QVERIFY(!messages.isEmpty());
        for (const QString& message : messages) {
            QVERIFY2(message.startsWith(QLatin1String("Error#: 11")), qPrintable(message));
            QVERIFY2(message.endsWith(QLatin1String("Can't open database.")), qPrintable(message));
        }
        QCOMPARE(browser.NameListCount(), 0);
        mSession->ui.clear();
        for (int c = CatTypes; c <= CatSubs; ++c) {
            mSession->showCategory(c);
            QCOMPARE(browser.NameListCount(), ManyRecords().size() / kTableCount);
        }
        QCOMPARE(mSession->ui.messages(), QStringList());
        return;
    }
    // The names come from the index, whole; the items kept on the damaged page
    // say so when they are shown, the others show their text.
    QCOMPARE(mSession->ui.messages(), QStringList());
    mSession->showCategory(CatConstants);
    QCOMPARE(browser.NameListCount(), ManyRecords().size() / kTableCount);
    QCOMPARE(mSession->ui.messages(), QStringList());
    const QStringList names = browser.NameList()->Rows();
    int shown = 0;
    for (const QString& name : names) {
        browser.NameListSetText(name);
        mSession->db().DisplayItem();
        if (!browser.ItemText().isEmpty())
            ++shown;
    }
    const QStringList messages = mSession->ui.messages();
    QVERIFY(!messages.isEmpty());
    QCOMPARE(shown + messages.size(), names.size());
    for (const QString& message : messages) {
        QVERIFY2(message.startsWith(QLatin1String("Error#: 11")), qPrintable(message));
        QVERIFY2(message.endsWith(QLatin1String("Unable to locate record")), qPrintable(message));
    }
    mSession->ui.clear();
    for (int c = CatTypes; c <= CatSubs; ++c) {
        mSession->showCategory(c);
        QCOMPARE(browser.NameListCount(), ManyRecords().size() / kTableCount);
    }
    QCOMPARE(mSession->ui.messages(), QStringList());
}

ZV_TEST_MAIN(TestDatabaseFiles)
#include "tst_databasefiles.moc"
