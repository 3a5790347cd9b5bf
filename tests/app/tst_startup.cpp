#include "support/EnvGuard.h"
#include "support/Files.h"
#include "support/ScriptedUi.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "base/ProgramDir.h"
#include "browser/Browser.h"
#include "browser/NameListModel.h"
#include "model/Categories.h"
#include "storage/Dao.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

// Which database start-up opens when the program directory has none of its own.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void startUpChoice_data();
    void startUpChoice();
};

namespace {

// A database as the program makes it, holding one constant.
bool MakeDatabase(const QString& file, const QString& constant)
{
    ErrorInfo error;
    DaoWorkspace workspace;
    std::unique_ptr<DaoDatabase> db = workspace.CreateDatabase(file, QString(), 0, &error);
    for (int i = 0; db && !error && i < kTableCount; ++i)
        error = db->AppendTable(CategoryTable(TableName(i)));
    DaoAppendSet constants;
    if (db && !error)
        error = constants.Open(*db, TableName(CatConstants));
    if (db && !error)
        error = constants.AddNew(constant, constant + QStringLiteral(" = 1"));
    return db && !error;
}

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

void TestStartup::startUpChoice_data()
{
    QTest::addColumn<bool>("zuveruHome");
    // A database of the user's in the program directory before the start.
    QTest::addColumn<QString>("present");
    // What the shipped folder holds: "both", "none", or WIN32API.MDB "cut short"
    // (its first half) or "text", beside a sound WIN64API.MDB.
    QTest::addColumn<QString>("shipped");
    // The constant listed first after the start; empty for a new database.
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("files");

    const QString shipped = QStringLiteral("Zuveru - WIN32API.MDB");
    const QString created = QStringLiteral("Zuveru - WIN32API");
    const QStringList copies{QStringLiteral("WIN32API.MDB"), QStringLiteral("WIN64API.MDB")};
    const QStringList createdOnly{QStringLiteral("WIN32API.mdb")};
    QTest::newRow("first start: the shipped databases")
        << false << QString() << QStringLiteral("both") << QStringLiteral("SHIPPED_32") << shipped << copies;
    QTest::newRow("ZUVERU_HOME: a new database asked for")
        << true << QString() << QStringLiteral("both") << QString() << created << createdOnly;
    QTest::newRow("a database in another case is kept")
        << false << QStringLiteral("win32api.mdb") << QStringLiteral("both") << QStringLiteral("USERS_OWN") << shipped
        << QStringList{QStringLiteral("win32api.mdb")};
    QTest::newRow("the user's WIN64API.MDB in another case is kept")
        << false << QStringLiteral("Win64api.mdb") << QStringLiteral("both") << QStringLiteral("SHIPPED_32") << shipped
        << QStringList{QStringLiteral("WIN32API.MDB"), QStringLiteral("Win64api.mdb")};
    QTest::newRow("shipped files missing: a new database asked for")
        << false << QString() << QStringLiteral("none") << QString() << created << createdOnly;
    QTest::newRow("a shipped database cut short is not copied")
        << false << QString() << QStringLiteral("cut short") << QString() << created
        << QStringList{QStringLiteral("WIN32API.mdb"), QStringLiteral("WIN64API.MDB")};
    QTest::newRow("a shipped text file is not copied")
        << false << QString() << QStringLiteral("text") << QString() << created
        << QStringList{QStringLiteral("WIN32API.mdb"), QStringLiteral("WIN64API.MDB")};
}

void TestStartup::startUpChoice()
{
    QFETCH(bool, zuveruHome);
    QFETCH(QString, present);
    QFETCH(QString, shipped);
    QFETCH(QString, listed);
    QFETCH(QString, caption);
    QFETCH(QStringList, files);

    QTemporaryDir root;
    const QDir dir(root.path());
    EnvGuard home("ZUVERU_HOME");
    EnvGuard data("XDG_DATA_HOME");
    if (zuveruHome) {
        qputenv("ZUVERU_HOME", QFile::encodeName(dir.filePath(QStringLiteral("home"))));
    } else {
        qunsetenv("ZUVERU_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    }
    const QString programDir = ProgramDir();
    QVERIFY(programDir.startsWith(root.path()));

    const QString shippedDir = dir.filePath(QStringLiteral("share/zuveru"));
    QVERIFY(dir.mkpath(shippedDir));
    const QString shipped32 = QDir(shippedDir).filePath(QStringLiteral("WIN32API.MDB"));
    if (shipped != QStringLiteral("none")) {
        QVERIFY(MakeDatabase(shipped32, QStringLiteral("SHIPPED_32")));
        QVERIFY(MakeDatabase(QDir(shippedDir).filePath(QStringLiteral("WIN64API.MDB")), QStringLiteral("SHIPPED_64")));
    }
    if (shipped == QStringLiteral("cut short")) {
        const QByteArray whole = ReadBytes(shipped32);
        QVERIFY(whole.size() > 4096);
        QVERIFY(WriteBytes(shipped32, whole.left(whole.size() / 2)));
    } else if (shipped == QStringLiteral("text")) {
        QVERIFY(WriteBytes(shipped32, "Public Const WM_USER = &H400\r\n"));
    }
    QByteArray before;
    if (!present.isEmpty()) {
        QVERIFY(MakeDatabase(QDir(programDir).filePath(present), QStringLiteral("USERS_OWN")));
        before = ReadBytes(QDir(programDir).filePath(present));
    }

    ScriptedUi ui;
    ui.inputAnswers = {QStringLiteral("WIN32API")};
    const std::unique_ptr<StartedApp> app = StartUp(shippedDir);
    Browser& browser = *app->browser;

    const bool asked = !ui.shown.isEmpty() && ui.shown.first().title == QStringLiteral("Create Database");
    QCOMPARE(asked, listed.isEmpty());
    QCOMPARE(ui.messages(), QStringList());
    QCOMPARE(browser.windowTitle(), caption);
    QCOMPARE(browser.ComboText(), CategoryCaption(CatConstants));
    QCOMPARE(browser.NameList()->Rows(), listed.isEmpty() ? QStringList() : QStringList{listed});
    QCOMPARE(browser.StatusText(),
             asked ? QStringLiteral("Empty database: File > Import Text Declarations reads win32api.txt") : QString());
    QCOMPARE(Entries(programDir), files);
    if (!present.isEmpty())
        QCOMPARE(ReadBytes(QDir(programDir).filePath(present)), before);
    for (const QString& copy : files)
        if (copy.toUpper() == copy)
            QCOMPARE(ReadBytes(QDir(programDir).filePath(copy)), ReadBytes(QDir(shippedDir).filePath(copy)));
}

ZV_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
