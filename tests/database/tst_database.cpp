#include "support/RecordingView.h"
#include "support/TestHome.h"
#include "support/TestMain.h"

#include "base/Helpers.h"
#include "base/ProgramDir.h"
#include "database/CDatabase.h"
#include "model/Categories.h"
#include "storage/Dao.h"
#include "support/FindScan.h"
#include "support/ScriptedBoxes.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The window double, the scripted boxes and the database object, wired as the
// program wires them.
struct Session
{
    ScriptedBoxes ui;
    RecordingView view;
    CDatabase db{&view};

    Session() { view.database = &db; }
};

QString homeFile(const QString& name)
{
    return QDir(ProgramDir()).filePath(name);
}

// "Name<tab>Text": one record as the tests write and read them.
QString record(const QString& name, const QString& text)
{
    return name + QLatin1Char('\t') + text;
}

QStringList namesOf(const QStringList& records)
{
    QStringList names;
    for (const QString& r : records)
        names << r.section(QLatin1Char('\t'), 0, 0);
    return names;
}

std::string utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// Creates <name>.mdb in the program's directory the way the user does.
bool createThroughPrompt(Session& s, const QString& name)
{
    s.ui.inputAnswers << name;
    s.db.CreateDB();
    s.ui.clear();
    return QFileInfo::exists(homeFile(name + QStringLiteral(".mdb")));
}

// Stores records through a connection of its own, as a second program would.
bool seed(const QString& file, const QString& table, const QStringList& records)
{
    DaoWorkspace workspace;
    ErrorInfo error;
    auto db = workspace.OpenDatabase(file, &error);
    if (!db)
        return false;
    DaoAppendSet set;
    if (set.Open(*db, table))
        return false;
    for (const QString& r : records)
        if (set.AddNew(r.section(QLatin1Char('\t'), 0, 0), r.section(QLatin1Char('\t'), 1)))
            return false;
    return true;
}

// The records of a table as the file holds them, in name order.
QStringList fileRecords(const QString& file, const QString& table)
{
    SQLite::Database db(utf8(file), SQLite::OPEN_READONLY);
    SQLite::Statement query(
        db, utf8(QStringLiteral("SELECT Name, Text FROM \"%1\" ORDER BY Name COLLATE NOCASE").arg(table)));
    QStringList records;
    while (query.executeStep())
        records << record(QString::fromUtf8(query.getColumn(0).getText()),
                          QString::fromUtf8(query.getColumn(1).getText()));
    return records;
}

void openCategory(Session& s, const QString& table)
{
    s.view.comboIndex = TableIndex(table);
    s.view.combo1_Click();
}

const QString kWork = QStringLiteral("work");

QString workFile()
{
    return homeFile(kWork + QStringLiteral(".mdb"));
}

// A database "work" holding `records` (given in name order) in `table`, with that
// category open.
bool prepare(Session& s, const QString& table, const QStringList& records)
{
    if (!createThroughPrompt(s, kWork) || !seed(workFile(), table, records))
        return false;
    openCategory(s, table);
    s.ui.clear();
    return s.view.rows == namesOf(records);
}

const QString kTypeRect = QStringLiteral("Type RECT\r\n    Left As Long\r\n    Top As Long\r\nEnd Type\r\n");
const QString kTypeSize = QStringLiteral("Type SIZE\r\n    cx As Long\r\n    cy As Long\r\nEnd Type\r\n");

const QStringList kFunctions = {
    record(QStringLiteral("GetACP"), QStringLiteral("GetACP Lib \"kernel32\" () As Long")),
    record(QStringLiteral("GetTickCount"), QStringLiteral("GetTickCount Lib \"kernel32\" () As Long")),
    record(QStringLiteral("GetTickCount64"), QStringLiteral("GetTickCount64 Lib \"kernel32\" () As Currency")),
    record(QStringLiteral("GetVersion"), QStringLiteral("GetVersion Lib \"kernel32\" () As Long")),
};

const QString kLocateFailed = QStringLiteral("Error#: 0\r\n\r\n\r\n\r\nUnable to locate record");

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createdFileHasTheSchema();
    void storingRecords_data();
    void storingRecords();
    void openDB_data();
    void openDB();
    void createDB_data();
    void createDB();
    void failedCreateLeavesNoFile();
    void categoryListsNamesInOrder();
    void moveListTo_data();
    void moveListTo();
    void moveTo_data();
    void moveTo();
    void displayItem_data();
    void displayItem();
    void addNewItem_data();
    void addNewItem();
    void saveItem_data();
    void saveItem();
    void newItemStatement_data();
    void newItemStatement();
    void saveItemStatement_data() { newItemStatement_data(); }
    void saveItemStatement();
    void deleteItem_data();
    void deleteItem();
    void itemGoneFromFile_data();
    void itemGoneFromFile();
    void findIndexCurrentWithWhatIsStored();
    void findIndexChangedInPlaceOnceRead();

private:
    QStringList mHomeEntries;
};

// The program's directory is shared by every test class of this program: leave
// it as it was found.
void TestDatabase::init()
{
    mHomeEntries = QDir(ProgramDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void TestDatabase::cleanup()
{
    const QStringList now = QDir(ProgramDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& entry : now) {
        if (mHomeEntries.contains(entry))
            continue;
        const QString path = homeFile(entry);
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

void TestDatabase::createdFileHasTheSchema()
{
    Session s;
    QVERIFY(createThroughPrompt(s, QStringLiteral("schema")));

    SQLite::Database db(utf8(homeFile(QStringLiteral("schema.mdb"))), SQLite::OPEN_READONLY);
    QStringList tables;
    SQLite::Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    while (list.executeStep())
        tables << QString::fromUtf8(list.getColumn(0).getText());
    QCOMPARE(tables, (QStringList{QStringLiteral("Constants"), QStringLiteral("Types"), QStringLiteral("Functions"),
                                  QStringLiteral("Subs")}));

    for (const QString& table : tables) {
        QStringList fields;
        SQLite::Statement info(db, utf8(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)));
        while (info.executeStep()) {
            fields << QString::fromUtf8(info.getColumn(1).getText());
            QCOMPARE(info.getColumn(3).getInt(), 1); // NOT NULL
        }
        QCOMPARE(fields, (QStringList{QStringLiteral("Name"), QStringLiteral("Text")}));

        const QString index = QStringLiteral("IDX_") + table;
        SQLite::Statement indexes(db, utf8(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table)));
        QStringList uniqueIndexes;
        while (indexes.executeStep())
            if (indexes.getColumn(2).getInt() == 1)
                uniqueIndexes << QString::fromUtf8(indexes.getColumn(1).getText());
        QCOMPARE(uniqueIndexes, QStringList{index});

        SQLite::Statement columns(db, utf8(QStringLiteral("PRAGMA index_xinfo(\"%1\")").arg(index)));
        QVERIFY(columns.executeStep());
        QCOMPARE(QString::fromUtf8(columns.getColumn(2).getText()), QStringLiteral("Name"));
        QCOMPARE(QString::fromUtf8(columns.getColumn(4).getText()), QStringLiteral("NOCASE"));
    }
}

void TestDatabase::storingRecords_data()
{
    QTest::addColumn<QString>("firstTable");
    QTest::addColumn<QString>("firstName"); // stored before, when not empty
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number"); // 0 stored, -1 any failure but 3022

    const QString c = QStringLiteral("Constants");
    const QString t = QStringLiteral("Types");
    const QString one = QStringLiteral("X = 1");
    QTest::newRow("empty name") << c << QString() << c << QString() << one << qint64(-1);
    QTest::newRow("name of 256 characters")
        << c << QString() << c << QString(256, QLatin1Char('N')) << one << qint64(-1);
    QTest::newRow("name of 255 characters")
        << c << QString() << c << QString(255, QLatin1Char('N')) << one << qint64(0);
    QTest::newRow("empty text") << c << QString() << c << QStringLiteral("X") << QString() << qint64(-1);
    QTest::newRow("same name in small letters")
        << c << QStringLiteral("WM_USER") << c << QStringLiteral("wm_user") << one << kErrDuplicateName;
    QTest::newRow("same name exactly") << c << QStringLiteral("WM_USER") << c << QStringLiteral("WM_USER") << one
                                       << kErrDuplicateName;
    QTest::newRow("same name in another table")
        << c << QStringLiteral("WM_USER") << t << QStringLiteral("WM_USER") << one << qint64(0);
}

void TestDatabase::storingRecords()
{
    QFETCH(QString, firstTable);
    QFETCH(QString, firstName);
    QFETCH(QString, table);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(qint64, number);

    Session s;
    QVERIFY(createThroughPrompt(s, kWork));
    if (!firstName.isEmpty())
        QVERIFY(seed(workFile(), firstTable, {record(firstName, QStringLiteral("first"))}));
    const QStringList before = fileRecords(workFile(), table);

    DaoWorkspace workspace;
    ErrorInfo error;
    auto db = workspace.OpenDatabase(workFile(), &error);
    QVERIFY2(db, qPrintable(error.description));
    DaoAppendSet set;
    QVERIFY(!set.Open(*db, table));
    error = set.AddNew(name, text);
    set.Close();
    db.reset();

    if (number == 0) {
        QVERIFY2(!error, qPrintable(error.description));
        QCOMPARE(fileRecords(workFile(), table), before + QStringList{record(name, text)});
    } else {
        QVERIFY(error);
        QVERIFY(!error.description.isEmpty());
        if (number == kErrDuplicateName)
            QCOMPARE(error.number, kErrDuplicateName);
        else
            QVERIFY(error.number != kErrDuplicateName);
        QCOMPARE(fileRecords(workFile(), table), before);
    }
}

void TestDatabase::openDB_data()
{
    QTest::addColumn<QString>("fixture"); // copied into the folder below; empty for none
    QTest::addColumn<QString>("opened");  // the path handed to OpenDB, in that folder
    QTest::addColumn<QString>("caption"); // empty: the open fails

    QTest::newRow("database file") << QString() << QStringLiteral("Decl.mdb") << QStringLiteral("Zuveru - DECL.MDB");
    QTest::newRow("path without extension") << QString() << QStringLiteral("Decl") << QStringLiteral("Zuveru - DECL");
    QTest::newRow("missing file") << QString() << QStringLiteral("missing.mdb") << QString();
    QTest::newRow("missing file without extension") << QString() << QStringLiteral("missing") << QString();
    QTest::newRow("text file") << QStringLiteral("database-open/declarations.txt") << QStringLiteral("declarations.txt")
                               << QString();
    QTest::newRow("damaged file") << QStringLiteral("database-open/damaged.mdb") << QStringLiteral("damaged.mdb")
                                  << QString();
}

void TestDatabase::openDB()
{
    QFETCH(QString, fixture);
    QFETCH(QString, opened);
    QFETCH(QString, caption);

    Session s;
    QVERIFY(createThroughPrompt(s, QStringLiteral("Decl")));
    QTemporaryDir folder;
    QVERIFY(QFile::rename(homeFile(QStringLiteral("Decl.mdb")), folder.filePath(QStringLiteral("Decl.mdb"))));
    if (!fixture.isEmpty())
        QVERIFY(QFile::copy(testData(fixture), folder.filePath(opened)));
    const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files);

    // The previous database is open with a category chosen.
    QVERIFY(s.db.OpenDB(folder.filePath(QStringLiteral("Decl.mdb"))));
    s.view.comboIndex = 2;

    const bool ok = s.db.OpenDB(folder.filePath(opened));

    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), filesBefore);
    QCOMPARE(s.view.comboItems, (QStringList{QStringLiteral("Constants"), QStringLiteral("Types"),
                                             QStringLiteral("Functions"), QStringLiteral("Subs")}));
    if (!caption.isEmpty()) {
        QVERIFY(ok);
        QCOMPARE(s.view.caption, caption);
        QVERIFY(s.view.menusEnabled);
        QCOMPARE(s.view.comboIndex, -1);
        QCOMPARE(s.ui.messages(), QStringList());
        QVERIFY(s.db.IsOpen());
    } else {
        QVERIFY(!ok);
        QCOMPARE(s.view.caption, QStringLiteral("Zuveru"));
        QVERIFY(!s.view.menusEnabled);
        QCOMPARE(s.view.comboIndex, 2);
        QVERIFY(!s.db.IsOpen());
        QCOMPARE(s.ui.shown.size(), 1);
        const ScriptedBoxes::Shown box = s.ui.shown.first();
        QCOMPARE(box.icon, MsgIcon::Exclamation);
        QCOMPARE(box.title, QStringLiteral("Zuveru"));
        QVERIFY2(box.text.startsWith(QStringLiteral("Error#: ")) && !box.text.startsWith(QStringLiteral("Error#: 0")),
                 qPrintable(box.text));
        QVERIFY2(box.text.endsWith(QStringLiteral("\r\n\r\nCan't open database.")), qPrintable(box.text));
    }
}

void TestDatabase::createDB_data()
{
    QTest::addColumn<QStringList>("present"); // files in the program's directory beforehand
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("created"); // the file made; empty for none
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("titles");

    const QString exists = QStringLiteral("A file of this name already exists.");
    const QString base = QStringLiteral("Zuveru - BASE");

    QTest::newRow("cancelled") << QStringList() << QStringList{QString()} << QString() << base << QStringList()
                               << QStringList();
    QTest::newRow("name with an extension")
        << QStringList() << QStringList{QStringLiteral("myapi.txt")} << QStringLiteral("myapi.mdb")
        << QStringLiteral("Zuveru - MYAPI") << QStringList() << QStringList();
    QTest::newRow("extension of a file that exists")
        << QStringList{QStringLiteral("new.doc")} << QStringList{QStringLiteral("new.doc")} << QStringLiteral("new.mdb")
        << QStringLiteral("Zuveru - NEW") << QStringList() << QStringList();
    QTest::newRow("taken in other letters, then cancelled")
        << QStringList{QStringLiteral("WIN32API.mdb")} << QStringList{QStringLiteral("WIN32API"), QString()}
        << QString() << base << QStringList{exists} << QStringList{QStringLiteral("WIN32API")};
    QTest::newRow("taken by a file in capitals, then another name")
        << QStringList{QStringLiteral("WIN32API.MDB")}
        << QStringList{QStringLiteral("win32api.mdb"), QStringLiteral("other")} << QStringLiteral("other.mdb")
        << QStringLiteral("Zuveru - OTHER") << QStringList{exists} << QStringList{QStringLiteral("win32api")};
    QTest::newRow("name with a folder") << QStringList() << QStringList{QStringLiteral("sub/x"), QString()} << QString()
                                        << base
                                        << QStringList{QStringLiteral(
                                               "The name sub/x can't be used for a database file.")}
                                        << QStringList{QStringLiteral("Zuveru")};
    QTest::newRow("only an extension") << QStringList() << QStringList{QStringLiteral(".mdb"), QString()} << QString()
                                       << base
                                       << QStringList{QStringLiteral(
                                              "The name .mdb can't be used for a database file.")}
                                       << QStringList{QStringLiteral("Zuveru")};
}

void TestDatabase::createDB()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, answers);
    QFETCH(QString, created);
    QFETCH(QString, caption);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, titles);

    Session s;
    QVERIFY(createThroughPrompt(s, QStringLiteral("base")));
    for (const QString& name : present) {
        QFile file(homeFile(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QStringList before = QDir(ProgramDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const int clicks = s.view.comboClicks;

    s.ui.inputAnswers = answers;
    s.db.CreateDB();

    // Every prompt is the same, offering WIN32API.
    int prompts = 0;
    for (const ScriptedBoxes::Shown& box : s.ui.shown) {
        if (box.kind != QLatin1String("input"))
            continue;
        ++prompts;
        QCOMPARE(box.text, QStringLiteral("Enter a name for the new database:"));
        QCOMPARE(box.title, QStringLiteral("Create Database"));
        QCOMPARE(box.request.fileName, QStringLiteral("WIN32API"));
    }
    QCOMPARE(prompts, answers.size());
    QCOMPARE(s.ui.messages(), messages);
    QStringList shownTitles;
    for (const ScriptedBoxes::Shown& box : s.ui.shown)
        if (box.kind == QLatin1String("message"))
            shownTitles << box.title;
    QCOMPARE(shownTitles, titles);
    QCOMPARE(s.view.caption, caption);
    QVERIFY(s.view.menusEnabled);

    QStringList added = QDir(ProgramDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : before)
        added.removeAll(name);
    if (created.isEmpty()) {
        QCOMPARE(added, QStringList());
        QCOMPARE(s.view.comboClicks, clicks);
    } else {
        QCOMPARE(added, QStringList{created});
        QCOMPARE(fileRecords(homeFile(created), QStringLiteral("Subs")), QStringList());
        QCOMPARE(s.view.comboClicks, clicks + 1);
        QCOMPARE(s.view.comboIndex, 0);
        QCOMPARE(s.view.ComboText(), QStringLiteral("Constants"));
        QCOMPARE(s.view.rows, QStringList());
    }
}

void TestDatabase::failedCreateLeavesNoFile()
{
    Session s;
    QVERIFY(createThroughPrompt(s, QStringLiteral("base")));
    // SQLite can't write its journal where a folder of that name stands, so the
    // file gets made but its tables do not.
    QVERIFY(QDir(ProgramDir()).mkdir(QStringLiteral("broken.mdb-journal")));

    s.ui.inputAnswers << QStringLiteral("broken");
    s.db.CreateDB();

    QVERIFY(!QFileInfo::exists(homeFile(QStringLiteral("broken.mdb"))));
    QCOMPARE(s.ui.messages().size(), 1);
    const QString message = s.ui.messages().first();
    QVERIFY2(!message.startsWith(QStringLiteral("Error#: 0")), qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral("\r\n\r\nUnable to create database.")), qPrintable(message));
    QCOMPARE(s.view.caption, QStringLiteral("Zuveru"));
    QVERIFY(!s.view.menusEnabled);
    QVERIFY(!s.db.IsOpen());

    // The name is free again once the obstacle is gone.
    QVERIFY(QDir(homeFile(QStringLiteral("broken.mdb-journal"))).removeRecursively());
    QVERIFY(createThroughPrompt(s, QStringLiteral("broken")));
    QCOMPARE(s.view.caption, QStringLiteral("Zuveru - BROKEN"));
}

void TestDatabase::categoryListsNamesInOrder()
{
    Session s;
    const QString text = QStringLiteral("Type X\r\nEnd Type\r\n");
    QVERIFY(createThroughPrompt(s, kWork));
    QVERIFY(
        seed(workFile(), QStringLiteral("Types"),
             {record(QStringLiteral("b"), text), record(QStringLiteral("C"), text), record(QStringLiteral("_x"), text),
              record(QStringLiteral("ab"), text), record(QStringLiteral("A"), text)}));
    QVERIFY(seed(workFile(), QStringLiteral("Subs"),
                 {record(QStringLiteral("Sleep"), QStringLiteral("Sleep Lib \"k\" ()"))}));

    // Letters without case, everything else by code: "_" comes before the letters.
    const QStringList types = {QStringLiteral("_x"), QStringLiteral("A"), QStringLiteral("ab"), QStringLiteral("b"),
                               QStringLiteral("C")};
    openCategory(s, QStringLiteral("Types"));
    QCOMPARE(s.view.rows, types);
    openCategory(s, QStringLiteral("Subs"));
    QCOMPARE(s.view.rows, QStringList{QStringLiteral("Sleep")});
    openCategory(s, QStringLiteral("Types"));
    QCOMPARE(s.view.rows, types);
    QCOMPARE(s.ui.messages(), QStringList());

    // A category that is not a table opens nothing and offers no names.
    s.view.comboItems << QStringLiteral("Discarded");
    s.view.comboIndex = 4;
    s.view.combo1_Click();
    QCOMPARE(s.view.rows, QStringList());
    s.view.SelectName(QString());
    s.db.MoveListTo(QString());
    QCOMPARE(s.view.selectedRow, -1);
    QCOMPARE(s.ui.messages(), QStringList());
}

void TestDatabase::moveListTo_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("selected");

    // The selection before each search is GetTickCount64.
    QTest::newRow("beginning of names") << QStringLiteral("gett") << QStringLiteral("GetTickCount");
    QTest::newRow("a whole name selects itself") << QStringLiteral("GetTickCount") << QStringLiteral("GetTickCount");
    QTest::newRow("a whole name in small letters") << QStringLiteral("gettickcount") << QStringLiteral("GetTickCount");
    QTest::newRow("a whole name that begins another")
        << QStringLiteral("GetTickCount6") << QStringLiteral("GetTickCount64");
    QTest::newRow("the last name selects itself") << QStringLiteral("GetVersion") << QStringLiteral("GetVersion");
    QTest::newRow("a name between two selects the later")
        << QStringLiteral("GetTickCountX") << QStringLiteral("GetVersion");
    QTest::newRow("past every name keeps the selection") << QStringLiteral("zzz") << QStringLiteral("GetTickCount64");
    QTest::newRow("empty text selects the first name") << QString() << QStringLiteral("GetACP");
    QTest::newRow("single quote inside") << QStringLiteral("GetT'") << QStringLiteral("GetTickCount");
    QTest::newRow("single quote alone") << QStringLiteral("'") << QStringLiteral("GetACP");
}

void TestDatabase::moveListTo()
{
    QFETCH(QString, search);
    QFETCH(QString, selected);

    Session s;
    QVERIFY(prepare(s, QStringLiteral("Functions"), kFunctions));
    s.view.SelectName(QStringLiteral("GetTickCount64"));
    const int resets = s.view.rowResets;
    const int rereads = s.view.rowRereads;

    s.db.MoveListTo(search);

    QCOMPARE(s.view.NameListSelectedName(), selected);
    QCOMPARE(s.ui.messages(), QStringList());
    // The list is asked to re-read its rows, but handed the list it already holds.
    QCOMPARE(s.view.rowRereads, rereads + 1);
    QCOMPARE(s.view.rowResets, resets);
}

void TestDatabase::moveTo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");

    QTest::newRow("exact name") << QStringLiteral("GetTickCount") << -1;
    QTest::newRow("name in small letters") << QStringLiteral("gettickcount") << -1;
    QTest::newRow("name with a quote") << QStringLiteral("get'quoted") << -1;
    QTest::newRow("beginning of a name only") << QStringLiteral("GetTick") << 0;
    QTest::newRow("unknown name with a quote") << QStringLiteral("Get'X") << 0;
    QTest::newRow("empty name") << QString() << 0;
}

void TestDatabase::moveTo()
{
    QFETCH(QString, name);
    QFETCH(int, result);

    Session s;
    QVERIFY(prepare(s, QStringLiteral("Functions"),
                    QStringList{record(QStringLiteral("Get'Quoted"), QStringLiteral("Get'Quoted Lib \"k\" ()"))}
                        + kFunctions));

    QCOMPARE(s.db.MoveTo(name), result);
    QCOMPARE(s.ui.messages(), result ? QStringList() : QStringList{kLocateFailed});
}

void TestDatabase::displayItem_data()
{
    QTest::addColumn<QString>("clicked"); // empty: nothing selected
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("messages");

    QTest::newRow("a type shows its whole block") << QStringLiteral("RECT") << kTypeRect << QStringList();
    QTest::newRow("another type") << QStringLiteral("SIZE") << kTypeSize << QStringList();
    QTest::newRow("nothing selected keeps the text")
        << QString() << QStringLiteral("before") << QStringList{kLocateFailed};
}

void TestDatabase::displayItem()
{
    QFETCH(QString, clicked);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);

    Session s;
    QVERIFY(prepare(s, QStringLiteral("Types"),
                    {record(QStringLiteral("RECT"), kTypeRect), record(QStringLiteral("SIZE"), kTypeSize)}));
    s.view.SelectName(clicked);
    s.view.itemText = QStringLiteral("before");

    s.db.DisplayItem();

    QCOMPARE(s.view.itemText, shown);
    QCOMPARE(s.ui.messages(), messages);
}

void TestDatabase::addNewItem_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("answers");    // what the user OKs each time; "" cancels
    QTest::addColumn<QStringList>("records");    // the category's records afterwards
    QTest::addColumn<QStringList>("messages");   // how each message ends
    QTest::addColumn<QStringList>("textsShown"); // what the dialog held each time it came up

    const QString c = QStringLiteral("Constants");
    const QString wmUser = record(QStringLiteral("WM_USER"), QStringLiteral("WM_USER = &H400"));
    const QString sleep = record(QStringLiteral("Sleep"), QStringLiteral("Sleep Lib \"kernel32\" (ByVal n As Long)"));
    const QString readConstant = QStringLiteral("An error occured when trying to read this item as a Constant");
    const QString tickCount = QStringLiteral("GetTickCount Lib \"kernel32\" () As Long");

    QTest::newRow("constant with a comment")
        << c << QStringList{QStringLiteral("  MY_FLAG = &H10 ' a flag  ")}
        << QStringList{record(QStringLiteral("MY_FLAG"), QStringLiteral("MY_FLAG = &H10 ' a flag")), wmUser}
        << QStringList() << QStringList{QString()};
    QTest::newRow("constant with a quote in its name")
        << c << QStringList{QStringLiteral("A'B = 1")}
        << QStringList{record(QStringLiteral("A'B"), QStringLiteral("A'B = 1")), wmUser} << QStringList()
        << QStringList{QString()};
    QTest::newRow("constant without =, then cancelled")
        << c << QStringList{QStringLiteral("MY_FLAG &H10"), QString()} << QStringList{wmUser}
        << QStringList{readConstant} << QStringList{QString(), QStringLiteral("MY_FLAG &H10")};
    QTest::newRow("constant without a name, then mended")
        << c << QStringList{QStringLiteral("= 5"), QStringLiteral("FIVE = 5")}
        << QStringList{record(QStringLiteral("FIVE"), QStringLiteral("FIVE = 5")), wmUser} << QStringList{readConstant}
        << QStringList{QString(), QStringLiteral("= 5")};
    QTest::newRow("name taken in small letters, then cancelled")
        << c << QStringList{QStringLiteral("wm_user = 1"), QString()} << QStringList{wmUser}
        << QStringList{QStringLiteral("An item named wm_user already exists in Constants.")}
        << QStringList{QString(), QStringLiteral("wm_user = 1")};
    QTest::newRow("name taken, then another name")
        << c << QStringList{QStringLiteral("WM_USER = 1"), QStringLiteral("WM_USER2 = 1")}
        << QStringList{wmUser, record(QStringLiteral("WM_USER2"), QStringLiteral("WM_USER2 = 1"))}
        << QStringList{QStringLiteral("An item named WM_USER already exists in Constants.")}
        << QStringList{QString(), QStringLiteral("WM_USER = 1")};
    QTest::newRow("function") << QStringLiteral("Functions") << QStringList{tickCount}
                              << QStringList{record(QStringLiteral("GetTickCount"), tickCount)} << QStringList()
                              << QStringList{QString()};
    QTest::newRow("function with its keywords")
        << QStringLiteral("Functions") << QStringList{QStringLiteral("Declare Function ") + tickCount}
        << QStringList{record(QStringLiteral("GetTickCount"), tickCount)} << QStringList() << QStringList{QString()};
    QTest::newRow("function with lib in small letters")
        << QStringLiteral("Functions")
        << QStringList{QStringLiteral("GetTickCount lib \"kernel32\" () As Long"), QString()} << QStringList()
        << QStringList{QStringLiteral("An error occured when trying to read this item as a Function")}
        << QStringList{QString(), QStringLiteral("GetTickCount lib \"kernel32\" () As Long")};
    QTest::newRow("sub of an existing name")
        << QStringLiteral("Subs") << QStringList{QStringLiteral("Sleep Lib \"user32\" ()"), QString()}
        << QStringList{sleep} << QStringList{QStringLiteral("An item named Sleep already exists in Subs.")}
        << QStringList{QString(), QStringLiteral("Sleep Lib \"user32\" ()")};
    QTest::newRow("type") << QStringLiteral("Types") << QStringList{kTypeRect}
                          << QStringList{record(QStringLiteral("RECT"), kTypeRect)} << QStringList()
                          << QStringList{QString()};
    QTest::newRow("type of one line") << QStringLiteral("Types") << QStringList{QStringLiteral("Type RECT"), QString()}
                                      << QStringList()
                                      << QStringList{QStringLiteral(
                                             "An error occured when trying to read this item as a Type")}
                                      << QStringList{QString(), QStringLiteral("Type RECT")};
    QTest::newRow("cancelled at once") << c << QStringList{QString()} << QStringList{wmUser} << QStringList()
                                       << QStringList{QString()};
    const QString tooLong = QString(256, QLatin1Char('L')) + QStringLiteral(" = 1");
    QTest::newRow("name too long to store, then cancelled")
        << c << QStringList{tooLong, QString()} << QStringList{wmUser}
        << QStringList{QStringLiteral("\r\n\r\nUnable to add the new item.")} << QStringList{QString(), tooLong};
}

void TestDatabase::addNewItem()
{
    QFETCH(QString, category);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, records);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, textsShown);

    Session s;
    QVERIFY(createThroughPrompt(s, kWork));
    QVERIFY(seed(workFile(), QStringLiteral("Constants"),
                 {record(QStringLiteral("WM_USER"), QStringLiteral("WM_USER = &H400"))}));
    QVERIFY(seed(workFile(), QStringLiteral("Subs"),
                 {record(QStringLiteral("Sleep"), QStringLiteral("Sleep Lib \"kernel32\" (ByVal n As Long)"))}));
    openCategory(s, category);
    s.view.itemText = QStringLiteral("untouched");
    s.view.newItemAnswers = answers;

    s.db.AddNewItem();

    QCOMPARE(fileRecords(workFile(), category), records);
    const QStringList shownMessages = s.ui.messages();
    QCOMPARE(shownMessages.size(), messages.size());
    for (int i = 0; i < messages.size(); ++i)
        QVERIFY2(shownMessages.at(i).endsWith(messages.at(i)), qPrintable(shownMessages.at(i)));
    QStringList shown;
    const QString kind = category.chopped(1);
    for (const RecordingView::DialogShowing& d : s.view.dialogShowings) {
        QCOMPARE(d.caption, QStringLiteral("New %1 Declaration").arg(kind));
        QCOMPARE(d.prompt, QStringLiteral("Enter new %1 declaration").arg(kind));
        shown << d.textShown;
    }
    QCOMPARE(shown, textsShown);
    const bool stored = !answers.last().isEmpty();
    QCOMPARE(s.view.dialogUnloads, stored ? 1 : 0);
    QCOMPARE(s.view.dialogLoaded, !stored);
    QCOMPARE(s.view.itemText, QStringLiteral("untouched"));
    // The list shows what the file holds, the new name included.
    QCOMPARE(s.view.rows, namesOf(records));
}

void TestDatabase::saveItem_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("edited"); // what the user leaves in the text box
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QStringList>("records"); // afterwards
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("selected"); // afterwards
    QTest::addColumn<bool>("reread");

    const QString c = QStringLiteral("Constants");
    const QString a1 = record(QStringLiteral("A_VALUE"), QStringLiteral("A_VALUE = 1"));
    const QString c3 = record(QStringLiteral("C_VALUE"), QStringLiteral("C_VALUE = 3"));
    const QString a = QStringLiteral("A_VALUE");
    const QString notRead = QStringLiteral("The item was not saved: its text can't be read as a Constant.");
    const QList<MsgResult> none;

    QTest::newRow("rename") << c << QStringLiteral("B_VALUE = 1") << none
                            << QStringList{record(QStringLiteral("B_VALUE"), QStringLiteral("B_VALUE = 1")), c3}
                            << QStringList() << QStringLiteral("B_VALUE") << true;
    QTest::newRow("rename past another name")
        << c << QStringLiteral("D_VALUE = 1") << none
        << QStringList{c3, record(QStringLiteral("D_VALUE"), QStringLiteral("D_VALUE = 1"))} << QStringList()
        << QStringLiteral("D_VALUE") << true;
    QTest::newRow("rename in small letters")
        << c << QStringLiteral("a_value = 1") << none
        << QStringList{record(QStringLiteral("a_value"), QStringLiteral("a_value = 1")), c3} << QStringList()
        << QStringLiteral("a_value") << true;
    QTest::newRow("new value") << c << QStringLiteral("A_VALUE = 2") << none
                               << QStringList{record(a, QStringLiteral("A_VALUE = 2")), c3} << QStringList() << a
                               << true;
    QTest::newRow("text kept untrimmed") << c << QStringLiteral(" A_VALUE = 1 ' one ") << none
                                         << QStringList{record(a, QStringLiteral(" A_VALUE = 1 ' one ")), c3}
                                         << QStringList() << a << true;
    QTest::newRow("unchanged") << c << QStringLiteral("A_VALUE = 1") << none << QStringList{a1, c3} << QStringList()
                               << a << false;
    QTest::newRow("no name") << c << QStringLiteral("A_VALUE 1") << none << QStringList{a1, c3} << QStringList{notRead}
                             << a << false;
    QTest::newRow("empty name") << c << QStringLiteral(" = 1") << none << QStringList{a1, c3} << QStringList{notRead}
                                << a << false;
    QTest::newRow("name of another item")
        << c << QStringLiteral("C_VALUE = 1") << none << QStringList{a1, c3}
        << QStringList{QStringLiteral("The item was not saved: an item named C_VALUE already exists in Constants.")}
        << a << true;
    QTest::newRow("name of another item in small letters")
        << c << QStringLiteral("c_value = 1") << none << QStringList{a1, c3}
        << QStringList{QStringLiteral("The item was not saved: an item named c_value already exists in Constants.")}
        << a << true;
    QTest::newRow("emptied, delete answered No")
        << c << QString() << QList<MsgResult>{MsgResult::No} << QStringList{a1, c3}
        << QStringList{QStringLiteral("Delete the following item from the database?\r\n\r\nA_VALUE")} << a << false;
    QTest::newRow("emptied, delete answered Yes")
        << c << QString() << QList<MsgResult>{MsgResult::Yes} << QStringList{c3}
        << QStringList{QStringLiteral("Delete the following item from the database?\r\n\r\nA_VALUE")} << QString()
        << true;

    const QString rect = record(QStringLiteral("RECT"), kTypeRect);
    const QString size = record(QStringLiteral("SIZE"), kTypeSize);
    const QString rect2 = QStringLiteral("Type WRECT\r\n    Left As Long\r\nEnd Type\r\n");
    QTest::newRow("type renamed") << QStringLiteral("Types") << rect2 << none
                                  << QStringList{size, record(QStringLiteral("WRECT"), rect2)} << QStringList()
                                  << QStringLiteral("WRECT") << true;
    QTest::newRow("type without its header")
        << QStringLiteral("Types") << QStringLiteral("    Left As Long\r\nEnd Type\r\n") << none
        << QStringList{rect, size}
        << QStringList{QStringLiteral("The item was not saved: its text can't be read as a Type.")}
        << QStringLiteral("RECT") << false;
}

void TestDatabase::saveItem()
{
    QFETCH(QString, category);
    QFETCH(QString, edited);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(QStringList, records);
    QFETCH(QStringList, messages);
    QFETCH(QString, selected);
    QFETCH(bool, reread);

    Session s;
    const bool types = category == QLatin1String("Types");
    QVERIFY(prepare(
        s, category,
        types ? QStringList{record(QStringLiteral("RECT"), kTypeRect), record(QStringLiteral("SIZE"), kTypeSize)}
              : QStringList{record(QStringLiteral("A_VALUE"), QStringLiteral("A_VALUE = 1")),
                            record(QStringLiteral("C_VALUE"), QStringLiteral("C_VALUE = 3"))}));
    s.view.SelectName(types ? QStringLiteral("RECT") : QStringLiteral("A_VALUE"));
    s.db.DisplayItem();
    s.view.itemText = edited;
    s.ui.messageAnswers = answers;
    const int rereads = s.view.rowRereads;

    s.db.SaveItem();

    QCOMPARE(fileRecords(workFile(), category), records);
    QCOMPARE(s.ui.messages(), messages);
    QCOMPARE(s.view.rows, namesOf(records));
    QCOMPARE(s.view.NameListSelectedName(), selected);
    QCOMPARE(s.view.rowRereads > rereads, reread);
    // Only a delete empties the box; everything else leaves the user's text.
    const bool deleted = records.size() < 2;
    QCOMPARE(s.view.itemText, deleted ? QString() : edited);

    // Saving again goes to the same item: nothing more changes.
    if (messages.isEmpty()) {
        s.db.SaveItem();
        QCOMPARE(fileRecords(workFile(), category), records);
        QCOMPARE(s.ui.messages(), messages);
    }
}

// A declaration typed as a whole statement, with its keywords, in New Item or
// as the edit of Save Item.
void TestDatabase::newItemStatement_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");    // stored under; empty when refused
    QTest::addColumn<QString>("text");    // stored text
    QTest::addColumn<QString>("belongs"); // the category the refusal names

    const QString c = QStringLiteral("Constants");
    const QString t = QStringLiteral("Types");
    const QString f = QStringLiteral("Functions");
    const QString s = QStringLiteral("Subs");
    const QString flag = QStringLiteral("MY_FLAG = &H10 ' a flag");
    const QString point = QStringLiteral("Type POINTAPI\r\n    x As Long\r\n    y As Long\r\nEnd Type\r\n");
    const QString beep =
        QStringLiteral("MyBeep Lib \"kernel32\" Alias \"Beep\" (ByVal f As Long, ByVal d As Long) As Long");
    const QString wide = QStringLiteral("GetWindowLongPtr Lib \"user32\" Alias \"GetWindowLongPtrA\" "
                                        "(ByVal hWnd As LongPtr, ByVal nIndex As Long) As LongPtr");
    const QString sleep = QStringLiteral("MySleep Lib \"kernel32\" Alias \"Sleep\" (ByVal n As Long)");
    const QString none;

    QTest::newRow("Public Const") << c << QStringLiteral("Public Const ") + flag << QStringLiteral("MY_FLAG") << flag
                                  << none;
    QTest::newRow("Private Const") << c << QStringLiteral("Private Const ") + flag << QStringLiteral("MY_FLAG") << flag
                                   << none;
    QTest::newRow("Global Const") << c << QStringLiteral("Global Const ") + flag << QStringLiteral("MY_FLAG") << flag
                                  << none;
    QTest::newRow("Const") << c << QStringLiteral("Const ") + flag << QStringLiteral("MY_FLAG") << flag << none;
    QTest::newRow("keywords in small letters, tabs and blanks between")
        << c << QStringLiteral("public\t const  ") + flag << QStringLiteral("MY_FLAG") << flag << none;
    QTest::newRow("a name that begins with a keyword")
        << c << QStringLiteral("Const_Value = 1") << QStringLiteral("Const_Value") << QStringLiteral("Const_Value = 1")
        << none;
    QTest::newRow("Public Type") << t << QStringLiteral("Public ") + point << QStringLiteral("POINTAPI") << point
                                 << none;
    QTest::newRow("Private Type") << t << QStringLiteral("Private ") + point << QStringLiteral("POINTAPI") << point
                                  << none;
    QTest::newRow("Declare Function") << f << QStringLiteral("Declare Function ") + beep << QStringLiteral("MyBeep")
                                      << beep << none;
    QTest::newRow("Public Declare Function")
        << f << QStringLiteral("Public Declare Function ") + beep << QStringLiteral("MyBeep") << beep << none;
    QTest::newRow("Private Declare PtrSafe Function") << f << QStringLiteral("Private Declare PtrSafe Function ") + wide
                                                      << QStringLiteral("GetWindowLongPtr") << wide << none;
    QTest::newRow("Declare PtrSafe Function") << f << QStringLiteral("Declare PtrSafe Function ") + wide
                                              << QStringLiteral("GetWindowLongPtr") << wide << none;
    QTest::newRow("Declare Sub") << s << QStringLiteral("Declare Sub ") + sleep << QStringLiteral("MySleep") << sleep
                                 << none;
    QTest::newRow("Public Declare PtrSafe Sub")
        << s << QStringLiteral("Public Declare PtrSafe Sub ") + sleep << QStringLiteral("MySleep") << sleep << none;
    QTest::newRow("a Sub typed in Functions") << f << QStringLiteral("Declare Sub ") + sleep << none << none << s;
    QTest::newRow("a Function typed in Subs")
        << s << QStringLiteral("Private Declare Function ") + beep << none << none << f;
    QTest::newRow("a Const typed in Types") << t << QStringLiteral("Public Const ") + flag << none << none << c;
    QTest::newRow("a Type typed in Constants") << c << QStringLiteral("Public ") + point << none << none << t;
}

void TestDatabase::newItemStatement()
{
    QFETCH(QString, category);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, belongs);

    Session s;
    QVERIFY(createThroughPrompt(s, kWork));
    openCategory(s, category);
    // A refused text comes back in the dialog; the user then cancels.
    s.view.newItemAnswers = name.isEmpty() ? QStringList{typed, QString()} : QStringList{typed};

    s.db.AddNewItem();

    QCOMPARE(fileRecords(workFile(), category), name.isEmpty() ? QStringList() : QStringList{record(name, text)});
    if (belongs.isEmpty()) {
        QCOMPARE(s.ui.messages(), QStringList());
    } else {
        QCOMPARE(s.ui.messages().size(), 1);
        QVERIFY2(s.ui.messages().first().endsWith(
                     QStringLiteral("The item was not added: this is a %1 declaration, which belongs in %2.")
                         .arg(belongs.chopped(1), belongs)),
                 qPrintable(s.ui.messages().first()));
        QCOMPARE(s.view.dialogShowings.size(), 2);
        QCOMPARE(s.view.dialogShowings.at(1).textShown, typed);
    }
}

void TestDatabase::saveItemStatement()
{
    QFETCH(QString, category);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, belongs);

    const QString before = category == QLatin1String("Types") ? record(QStringLiteral("RECT"), kTypeRect)
                           : category == QLatin1String("Constants")
                               ? record(QStringLiteral("A_VALUE"), QStringLiteral("A_VALUE = 1"))
                               : record(QStringLiteral("Old"), QStringLiteral("Old Lib \"old\" ()"));
    Session s;
    QVERIFY(prepare(s, category, {before}));
    s.view.SelectName(namesOf({before}).first());
    s.db.DisplayItem();
    s.view.itemText = typed;

    s.db.SaveItem();

    QCOMPARE(fileRecords(workFile(), category), name.isEmpty() ? QStringList{before} : QStringList{record(name, text)});
    if (belongs.isEmpty()) {
        QCOMPARE(s.ui.messages(), QStringList());
        // The box shows the stored text, so Add lists no keyword twice.
        QCOMPARE(s.view.itemText, text);
        QCOMPARE(s.view.NameListSelectedName(), name);
        // Saving again finds nothing to change.
        s.db.SaveItem();
        QCOMPARE(fileRecords(workFile(), category), QStringList{record(name, text)});
        QCOMPARE(s.ui.messages(), QStringList());
    } else {
        QCOMPARE(s.ui.messages().size(), 1);
        QVERIFY2(s.ui.messages().first().endsWith(
                     QStringLiteral("The item was not saved: this is a %1 declaration, which belongs in %2.")
                         .arg(belongs.chopped(1), belongs)),
                 qPrintable(s.ui.messages().first()));
        QCOMPARE(s.view.itemText, typed);
    }
}

void TestDatabase::deleteItem_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("clicked"); // empty: nothing selected
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("text");

    const QString c = QStringLiteral("Constants");
    const QString a1 = record(QStringLiteral("A_VALUE"), QStringLiteral("A_VALUE = 1"));
    const QString c3 = record(QStringLiteral("C_VALUE"), QStringLiteral("C_VALUE = 3"));
    QTest::newRow("answered Yes") << c << QStringLiteral("A_VALUE") << QList<MsgResult>{MsgResult::Yes}
                                  << QStringList{c3} << true << QString();
    QTest::newRow("last name answered Yes")
        << c << QStringLiteral("C_VALUE") << QList<MsgResult>{MsgResult::Yes} << QStringList{a1} << true << QString();
    QTest::newRow("answered No") << c << QStringLiteral("A_VALUE") << QList<MsgResult>{MsgResult::No}
                                 << QStringList{a1, c3} << true << QStringLiteral("shown");
    QTest::newRow("nothing selected") << c << QString() << QList<MsgResult>{MsgResult::Yes} << QStringList{a1, c3}
                                      << false << QStringLiteral("shown");
    QTest::newRow("empty category") << QStringLiteral("Types") << QString() << QList<MsgResult>{MsgResult::Yes}
                                    << QStringList() << false << QStringLiteral("shown");
}

void TestDatabase::deleteItem()
{
    QFETCH(QString, category);
    QFETCH(QString, clicked);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(QStringList, records);
    QFETCH(bool, asked);
    QFETCH(QString, text);

    Session s;
    QVERIFY(prepare(s, QStringLiteral("Constants"),
                    {record(QStringLiteral("A_VALUE"), QStringLiteral("A_VALUE = 1")),
                     record(QStringLiteral("C_VALUE"), QStringLiteral("C_VALUE = 3"))}));
    openCategory(s, category);
    s.view.SelectName(clicked);
    s.view.itemText = QStringLiteral("shown");
    s.ui.messageAnswers = answers;

    s.db.DeleteItem();

    QCOMPARE(fileRecords(workFile(), category), records);
    QCOMPARE(s.view.rows, namesOf(records));
    QCOMPARE(s.view.itemText, text);
    if (asked) {
        QCOMPARE(s.ui.shown.size(), 1);
        const ScriptedBoxes::Shown box = s.ui.shown.first();
        QCOMPARE(box.text, QStringLiteral("Delete the following item from the database?\r\n\r\n") + clicked);
        QCOMPARE(box.title, QStringLiteral("Confirm Delete"));
        QCOMPARE(box.buttons, MsgButtons::YesNo);
        QCOMPARE(box.icon, MsgIcon::Question);
    } else {
        QCOMPARE(s.ui.shown.size(), 0);
    }
}

void TestDatabase::itemGoneFromFile_data()
{
    QTest::addColumn<bool>("save"); // else delete
    QTest::addColumn<QStringList>("messageEnds");

    const QString changed =
        QStringLiteral("The item A_VALUE was changed or removed by another program. The list has been read again.");
    QTest::newRow("save") << true << QStringList{changed};
    QTest::newRow("delete")
        << false << QStringList{QStringLiteral("Delete the following item from the database?\r\n\r\nA_VALUE"), changed};
}

// Another running copy deleted the item after this one listed it.
void TestDatabase::itemGoneFromFile()
{
    QFETCH(bool, save);
    QFETCH(QStringList, messageEnds);

    Session s;
    QVERIFY(prepare(s, QStringLiteral("Constants"),
                    {record(QStringLiteral("A_VALUE"), QStringLiteral("A_VALUE = 1")),
                     record(QStringLiteral("C_VALUE"), QStringLiteral("C_VALUE = 3"))}));
    s.view.SelectName(QStringLiteral("A_VALUE"));
    s.db.DisplayItem();
    {
        SQLite::Database other(utf8(workFile()), SQLite::OPEN_READWRITE);
        other.exec("DELETE FROM Constants WHERE Name = 'A_VALUE'");
    }
    s.ui.messageAnswers = {MsgResult::Yes};

    if (save) {
        s.view.itemText = QStringLiteral("A_VALUE = 2");
        s.db.SaveItem();
    } else {
        s.db.DeleteItem();
    }

    // Nothing comes back to life, the user is told, and the list shows the file.
    QCOMPARE(namesOf(fileRecords(workFile(), QStringLiteral("Constants"))), QStringList{QStringLiteral("C_VALUE")});
    const QStringList shown = s.ui.messages();
    QCOMPARE(shown.size(), messageEnds.size());
    for (int i = 0; i < shown.size(); ++i)
        QVERIFY2(shown.at(i).endsWith(messageEnds.at(i)), qPrintable(shown.at(i)));
    QCOMPARE(s.view.rows, QStringList{QStringLiteral("C_VALUE")});
}

// Saves, deletes and an import made while the index of a large file is read,
// and a second copy's insert: finding gives what a scan of the file gives.
void TestDatabase::findIndexCurrentWithWhatIsStored()
{
    Session s;
    QVERIFY(prepare(s, QStringLiteral("Functions"), {}));
    {
        // A second copy stores many, in one transaction.
        SQLite::Database other(utf8(workFile()), SQLite::OPEN_READWRITE, 5000);
        SQLite::Transaction transaction(other);
        SQLite::Statement insert(other, "INSERT INTO Functions (Name, Text) VALUES (?, ?)");
        for (int i = 0; i < 45000; ++i) {
            const QString name = QStringLiteral("Fn%1").arg(i, 5, 10, QLatin1Char('0'));
            insert.bind(1, utf8(name));
            insert.bind(2, utf8(name
                                + QStringLiteral(" Lib \"lib%1\" (ByVal hWnd As Long, ByVal lpString As String, "
                                                 "ByVal nMaxCount As Long) As Long")
                                      .arg(i % 7)));
            insert.exec();
            insert.reset();
        }
        transaction.commit();
    }
    QVERIFY(QFileInfo(workFile()).size() > 4 << 20);
    // Opened again, the large file's index is read at once, while these are made.
    QVERIFY(s.db.OpenDB(workFile()));
    openCategory(s, QStringLiteral("Functions"));
    s.view.SelectName(QStringLiteral("Fn00100"));
    s.view.itemText = QStringLiteral("Fn00100 Lib \"edited\" () As Long");
    s.db.SaveItem();
    s.view.SelectName(QStringLiteral("Fn00200"));
    s.view.itemText = QStringLiteral("Renamed200 Lib \"k\" () As Long");
    s.db.SaveItem();
    s.ui.messageAnswers = {MsgResult::Yes};
    s.view.SelectName(QStringLiteral("Fn00300"));
    s.db.DeleteItem();
    const QString imported = homeFile(QStringLiteral("imported.txt"));
    QFile file(imported);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Public Const IMPORTED_ONE = &H1F\r\nDeclare Sub ImportedSub Lib \"k\" ()\r\n");
    file.close();
    s.db.ImportTextToDB(imported);
    {
        SQLite::Database other(utf8(workFile()), SQLite::OPEN_READWRITE, 5000);
        other.exec(
            "INSERT INTO Types (Name, Text) VALUES ('ELSEWHERE', 'Type ELSEWHERE' || char(13, 10) || 'End Type')");
    }
    // The delete's question, and nothing else.
    QCOMPARE(s.ui.messages().size(), 1);

    const std::shared_ptr<const FindSource::Pending> pending = s.db.Find().Current();
    QVERIFY(pending);
    const std::shared_ptr<const FindIndex> index = pending->Wait({});
    QVERIFY(index);
    const QList<FindQuery> queries = {
        {FindMode::NameContains, QStringLiteral("fn002")},
        {FindMode::NameContains, QStringLiteral("renamed")},
        {FindMode::NamePattern, QStringLiteral("Fn003*")},
        {FindMode::NamePattern, QStringLiteral("*sub*")},
        {FindMode::Value, QStringLiteral("31")},
        {FindMode::TextContains, QStringLiteral("edited")},
        {FindMode::TextContains, QStringLiteral("lib3\"")},
        {FindMode::TextContains, QStringLiteral("type else")},
    };
    for (const FindQuery& q : queries)
        QCOMPARE(Searched(*index, q.mode, q.text), FullScan(workFile(), q.mode, q.text));
}

namespace {

// A second copy's insert of many functions, in one transaction: a file large
// enough for its index to be read as soon as it opens.
void FillFunctions(const QString& file, int count)
{
    SQLite::Database other(utf8(file), SQLite::OPEN_READWRITE, 5000);
    SQLite::Transaction transaction(other);
    SQLite::Statement insert(other, "INSERT INTO Functions (Name, Text) VALUES (?, ?)");
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("Fn%1").arg(i, 5, 10, QLatin1Char('0'));
        insert.bind(1, utf8(name));
        insert.bind(2, utf8(name
                            + QStringLiteral(" Lib \"lib%1\" (ByVal hWnd As Long, ByVal lpString As String, "
                                             "ByVal nMaxCount As Long) As Long")
                                  .arg(i % 7)));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

} // namespace

// Once a large file's index is read, what this program stores or deletes is
// put in it at once (the next search finds it ready), in each category and at
// each name's place; finding gives what a scan of the file gives.
void TestDatabase::findIndexChangedInPlaceOnceRead()
{
    Session s;
    QVERIFY(prepare(s, QStringLiteral("Constants"),
                    {record(QStringLiteral("WM_USER"), QStringLiteral("WM_USER = &H400"))}));
    FillFunctions(workFile(), 45000);
    QVERIFY(s.db.OpenDB(workFile()));
    QVERIFY(s.db.Find().Current()->Wait({}));

    const QList<FindQuery> queries = {
        {FindMode::NameContains, QStringLiteral("fn001")},  {FindMode::NameContains, QStringLiteral("a")},
        {FindMode::NamePattern, QStringLiteral("*0?0")},    {FindMode::NamePattern, QStringLiteral("*")},
        {FindMode::Value, QStringLiteral("&H400")},         {FindMode::Value, QStringLiteral("77")},
        {FindMode::TextContains, QStringLiteral("LIB \"")}, {FindMode::TextContains, QStringLiteral("changed")},
    };
    const auto sameAsScan = [&](const char* after) -> QString {
        const std::shared_ptr<const FindIndex> index = s.db.Find().Current()->Ready();
        if (!index)
            return QStringLiteral("read again after ") + QLatin1String(after);
        for (const FindQuery& q : queries) {
            if (Searched(*index, q.mode, q.text) != FullScan(workFile(), q.mode, q.text))
                return QStringLiteral("\"%1\" after %2").arg(q.text, QLatin1String(after));
            // Looking among the hits of the text one letter shorter finds the same.
            if ((q.mode == FindMode::NameContains || q.mode == FindMode::TextContains) && q.text.size() > 1) {
                const FindIndex::Hits earlier = index->Search(q.mode, q.text.chopped(1));
                if (index->Search(q.mode, q.text, {}, &earlier).byCategory != index->Search(q.mode, q.text).byCategory)
                    return QStringLiteral("\"%1\" narrowed after %2").arg(q.text, QLatin1String(after));
            }
        }
        return QString();
    };
    const auto save = [&](const QString& name, const QString& text) {
        s.view.SelectName(name);
        s.view.itemText = text;
        s.db.SaveItem();
    };
    const auto remove = [&](const QString& name) {
        s.ui.messageAnswers = {MsgResult::Yes};
        s.view.SelectName(name);
        s.db.DeleteItem();
    };
    const auto add = [&](const QString& typed) {
        s.view.newItemAnswers = {typed};
        s.db.AddNewItem();
    };

    openCategory(s, QStringLiteral("Functions"));
    save(QStringLiteral("Fn00100"), QStringLiteral("Fn00100 Lib \"changed\" () As Long"));
    save(QStringLiteral("Fn00101"), QStringLiteral("AAFirst Lib \"changed\" () As Long"));
    save(QStringLiteral("Fn00102"), QStringLiteral("fn00102 Lib \"case\" () As Long"));
    remove(QStringLiteral("Fn00103"));
    add(QStringLiteral("Fn00103b Lib \"changed\" () As Long"));
    add(QStringLiteral("Fn00103 Lib \"back\" () As Long"));
    QCOMPARE(sameAsScan("the functions' changes"), QString());

    openCategory(s, QStringLiteral("Constants"));
    add(QStringLiteral("AN_ADDED = 77"));
    add(QStringLiteral("ZZ_LAST = &H400 ' changed"));
    save(QStringLiteral("WM_USER"), QStringLiteral("WM_USER = 77"));
    save(QStringLiteral("AN_ADDED"), QStringLiteral("AN_RENAMED = 78"));
    remove(QStringLiteral("ZZ_LAST"));
    QCOMPARE(sameAsScan("the constants' changes"), QString());

    openCategory(s, QStringLiteral("Types"));
    add(QStringLiteral("Type ADDED\r\n    cb As Long\r\nEnd Type"));
    QCOMPARE(sameAsScan("a new Type"), QString());
    // Only the delete's question was asked; every change was stored.
    QCOMPARE(s.ui.messages().size(), 2);

    // Another program's change is not known in detail: the file is read again.
    {
        SQLite::Database other(utf8(workFile()), SQLite::OPEN_READWRITE, 5000);
        other.exec("INSERT INTO Subs (Name, Text) VALUES ('Elsewhere', 'Elsewhere Lib \"changed\" ()')");
    }
    const std::shared_ptr<const FindIndex> reread = s.db.Find().Current()->Wait({});
    QVERIFY(reread);
    for (const FindQuery& q : queries)
        QCOMPARE(Searched(*reread, q.mode, q.text), FullScan(workFile(), q.mode, q.text));
}

ZV_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
