#include "support/RecordingView.h"
#include "support/TestHome.h"
#include "support/TestMain.h"

#include "base/ProgramDir.h"
#include "database/CDatabase.h"
#include "model/Categories.h"
#include "model/ITranslatorView.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedBoxes.h"

#include <QDir>
#include <QMap>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <array>

namespace {

const QString kFailed = QStringLiteral("Unable to complete operation.");

// The translator's seven lists without the window: items in the order given.
class ListsView : public ITranslatorView
{
public:
    struct Item
    {
        QString text;
        qint32 tag = 0;
    };
    std::array<QList<Item>, kCategoryCount> lists;
    // The Type records by tag.
    QMap<qint32, QString> types;
    // Every SetBusy, in order.
    QList<bool> busyStates;

    void Add(int list, const QString& text, qint32 tag = 0) { lists[std::size_t(list)].append({text, tag}); }
    bool Busy() const { return !busyStates.isEmpty() && busyStates.last(); }

    void SetBusy(bool busy) override { busyStates << busy; }
    int ListCount(int list) const override { return int(lists[std::size_t(list)].size()); }
    QString ListItemText(int list, int index) const override { return lists[std::size_t(list)].at(index).text; }
    qint32 ListItemTag(int list, int index) const override { return lists[std::size_t(list)].at(index).tag; }
    std::optional<QString> TypeText(qint32 tag) const override
    {
        if (types.contains(tag))
            return types.value(tag);
        return std::nullopt;
    }
};

using Rows = QList<QPair<QString, QString>>;

const QString kRectBlock = QStringLiteral("Type RECT\r\n    Left As Long\r\n    Top As Long\r\nEnd Type\r\n");

} // namespace

class TestTranslationsImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storesTheFourLists();
    void secondImportAddsNothing();
    void typeNames_data();
    void typeNames();
    void itemsWithoutName();
    void failureSkipsRestOfList_data();
    void failureSkipsRestOfList();
    void progressWhileImporting();
    void endOfProgramStops();
    void refusedWhileAnOperationRuns();
    void noDatabaseOpen();

private:
    Rows Table(int c) const;

    std::unique_ptr<ScriptedBoxes> mUi;
    RecordingProgress mProgress;
    RecordingGuard mGuard;
    std::unique_ptr<RecordingView> mBrowser;
    std::unique_ptr<CDatabase> mDb;
    std::unique_ptr<ListsView> mLists;
    QString mFile;
    int mRun = 0;
};

void TestTranslationsImport::init()
{
    mUi = std::make_unique<ScriptedBoxes>();
    mProgress = {};
    mGuard = {};
    mBrowser = std::make_unique<RecordingView>();
    mDb = std::make_unique<CDatabase>(mBrowser.get(), mProgress.Factory(), &mGuard);
    mBrowser->database = mDb.get();
    mLists = std::make_unique<ListsView>();

    const QString name = QStringLiteral("lists%1").arg(++mRun);
    mUi->inputAnswers << name;
    mDb->CreateDB();
    QVERIFY(mDb->IsOpen());
    mFile = QDir(ProgramDir()).filePath(name + QStringLiteral(".mdb"));
    QVERIFY(QFile::exists(mFile));
    mUi->clear();
}

void TestTranslationsImport::cleanup()
{
    mDb.reset();
    mBrowser.reset();
    mLists.reset();
    mUi.reset();
}

Rows TestTranslationsImport::Table(int c) const
{
    Rows rows;
    SQLite::Database db(mFile.toStdString(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT Name, Text FROM " + TableName(c).toStdString() + " ORDER BY rowid");
    while (query.executeStep())
        rows.append({QString::fromStdString(query.getColumn(0).getString()),
                     QString::fromStdString(query.getColumn(1).getString())});
    return rows;
}

void TestTranslationsImport::storesTheFourLists()
{
    mLists->types[1] = kRectBlock;
    mLists->Add(CatConstants, QStringLiteral("WM_USER = &H400"));
    mLists->Add(CatTypes, QStringLiteral("RECT"), 1);
    mLists->Add(CatFunctions, QStringLiteral("GetTickCount Lib \"kernel32\" () As Long"));
    mLists->Add(CatSubs, QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)"));
    for (int c = CatDiscarded; c <= CatDataTypes; ++c)
        mLists->Add(c, QStringLiteral("X%1 = 1").arg(c));
    const int rereads = mBrowser->rowRereads;

    mDb->ImportTranslationsToDB(*mLists);

    QCOMPARE(mUi->messages(), QStringList());
    QCOMPARE(Table(CatConstants), (Rows{{QStringLiteral("WM_USER"), QStringLiteral("WM_USER = &H400")}}));
    QCOMPARE(Table(CatTypes), (Rows{{QStringLiteral("RECT"), kRectBlock}}));
    QCOMPARE(Table(CatFunctions),
             (Rows{{QStringLiteral("GetTickCount"), QStringLiteral("GetTickCount Lib \"kernel32\" () As Long")}}));
    QCOMPARE(Table(CatSubs), (Rows{{QStringLiteral("Sleep"),
                                    QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)")}}));
    // Nothing of the other three lists (a constant-like X4 included) reached a table.
    for (int c = CatConstants; c <= CatSubs; ++c)
        for (const auto& row : Table(c))
            QVERIFY2(!row.first.startsWith(QLatin1Char('X')), qPrintable(row.first));

    // The main window shows the new records only once a category is opened again.
    QCOMPARE(mBrowser->rowRereads, rereads);
    // The translator window is busy meanwhile; it disables every window itself.
    QCOMPARE(mLists->busyStates, (QList<bool>{true, false}));
    QCOMPARE(mBrowser->busyStates, QList<bool>());
    QCOMPARE(mProgress.calls.last(), QStringLiteral("End"));
}

void TestTranslationsImport::secondImportAddsNothing()
{
    mLists->Add(CatConstants, QStringLiteral("A = 1"));
    mLists->Add(CatConstants, QStringLiteral("a = 2")); // the same name to the database
    mLists->Add(CatFunctions, QStringLiteral("F Lib \"k\" ()"));

    mDb->ImportTranslationsToDB(*mLists);
    const Rows constants = Table(CatConstants);
    QCOMPARE(constants, (Rows{{QStringLiteral("A"), QStringLiteral("A = 1")}}));

    mDb->ImportTranslationsToDB(*mLists);
    QCOMPARE(Table(CatConstants), constants);
    QCOMPARE(Table(CatFunctions).size(), 1);
    QCOMPARE(mUi->messages(), QStringList());
}

void TestTranslationsImport::typeNames_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("name");

    QTest::newRow("comment cut and trimmed") << "RECT ' screen rectangle"
                                             << "RECT";
    QTest::newRow("blanks trimmed") << "  RECT  "
                                    << "RECT";
    QTest::newRow("comment without blank") << "RECT'x"
                                           << "RECT";
    QTest::newRow("name kept whole") << "RECT_EX"
                                     << "RECT_EX";
}

void TestTranslationsImport::typeNames()
{
    QFETCH(QString, item);
    QFETCH(QString, name);
    mLists->types[1] = kRectBlock;
    mLists->Add(CatTypes, item, 1);

    mDb->ImportTranslationsToDB(*mLists);

    QCOMPARE(mUi->messages(), QStringList());
    QCOMPARE(Table(CatTypes), (Rows{{name, kRectBlock}}));
}

void TestTranslationsImport::itemsWithoutName()
{
    mLists->Add(CatConstants, QStringLiteral("NO_EQUALS &H1"));
    mLists->Add(CatConstants, QStringLiteral("B = 2"));
    mLists->Add(CatFunctions, QStringLiteral("F lib \"k\" ()"));
    mLists->Add(CatFunctions, QStringLiteral("G Lib \"k\" ()"));
    mLists->Add(CatSubs, QStringLiteral("S"));

    mDb->ImportTranslationsToDB(*mLists);

    QCOMPARE(mUi->messages(), QStringList());
    QCOMPARE(Table(CatConstants), (Rows{{QStringLiteral("B"), QStringLiteral("B = 2")}}));
    QCOMPARE(Table(CatFunctions), (Rows{{QStringLiteral("G"), QStringLiteral("G Lib \"k\" ()")}}));
    QVERIFY(Table(CatSubs).isEmpty());
}

// A failing item ends its list with one box; what was stored before it stays
// stored, and the next lists are imported.
void TestTranslationsImport::failureSkipsRestOfList_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("lastStored");

    const QString tooLong = QString(256, QLatin1Char('N')) + QStringLiteral(" = 1");
    QTest::newRow("empty constant name first")
        << int(CatConstants) << QStringList{QStringLiteral(" = 1"), QStringLiteral("B = 2")} << 0 << QString();
    QTest::newRow("name too long after one stored")
        << int(CatConstants) << QStringList{QStringLiteral("A = 1"), tooLong, QStringLiteral("C = 3")} << 1
        << QStringLiteral("A");
    QTest::newRow("empty type name") << int(CatTypes) << QStringList{QStringLiteral("' no name"), QStringLiteral("B")}
                                     << 0 << QString();
    QTest::newRow("type without record") << int(CatTypes) << QStringList{QStringLiteral("A"), QStringLiteral("GONE")}
                                         << 1 << QStringLiteral("A");
    QStringList many;
    for (int i = 0; i < 2100; ++i)
        many << QStringLiteral("C%1 = %1").arg(i, 4, 10, QLatin1Char('0'));
    many.insert(2050, tooLong);
    QTest::newRow("long list failing late") << int(CatConstants) << many << 2050 << QStringLiteral("C2049");
}

void TestTranslationsImport::failureSkipsRestOfList()
{
    QFETCH(int, list);
    QFETCH(QStringList, items);
    QFETCH(int, stored);
    QFETCH(QString, lastStored);

    for (int i = 0; i < items.size(); ++i) {
        // Types items point at records 1, 2, ...; the record of "GONE" lies past the table.
        const qint32 tag = items.at(i) == QLatin1String("GONE") ? 9999 : i + 1;
        if (list == CatTypes && tag != 9999)
            mLists->types[tag] = kRectBlock;
        mLists->Add(list, items.at(i), list == CatTypes ? tag : 0);
    }
    mLists->Add(CatSubs, QStringLiteral("S Lib \"k\" ()"));

    mDb->ImportTranslationsToDB(*mLists);

    const QStringList messages = mUi->messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().endsWith(kFailed), qPrintable(messages.first()));
    const Rows rows = Table(list);
    QCOMPARE(rows.size(), stored);
    if (stored > 0)
        QCOMPARE(rows.last().first, lastStored);
    QCOMPARE(Table(CatSubs).size(), 1);
    QCOMPARE(mLists->busyStates, (QList<bool>{true, false}));
}

void TestTranslationsImport::progressWhileImporting()
{
    for (int i = 0; i < 45; ++i)
        mLists->Add(CatFunctions, QStringLiteral("F%1 Lib \"k\" ()").arg(i));

    QList<bool> busyAtReports;
    mProgress.onUpdate = [&] { busyAtReports << mLists->Busy(); };
    mDb->ImportTranslationsToDB(*mLists);

    // Each table is named as it is worked on, every 20th item reported.
    QCOMPARE(mProgress.calls, (QStringList{QStringLiteral("Start: Importing Declarations to Database"),
                                           QStringLiteral("Text: Constants"), QStringLiteral("Text: Types"),
                                           QStringLiteral("Text: Functions"), QStringLiteral("Update: 0/44"),
                                           QStringLiteral("Update: 20/44"), QStringLiteral("Update: 40/44"),
                                           QStringLiteral("Text: Subs"), QStringLiteral("End")}));
    QCOMPARE(busyAtReports, (QList<bool>{true, true, true}));
    QCOMPARE(Table(CatFunctions).size(), 45);
    QCOMPARE(mLists->busyStates, (QList<bool>{true, false}));
}

// The program's end stops the import between two tables and within one; what
// was stored stays.
void TestTranslationsImport::endOfProgramStops()
{
    for (int i = 0; i < 45; ++i)
        mLists->Add(CatConstants, QStringLiteral("C%1 = %1").arg(i));
    mLists->Add(CatSubs, QStringLiteral("S Lib \"k\" ()"));
    mProgress.onUpdate = [&] {
        if (mProgress.Updates() == 2) {
            mGuard.ending = true;
            mProgress.goOn = false;
        }
    };

    mDb->ImportTranslationsToDB(*mLists);

    QCOMPARE(Table(CatConstants).size(), 21);
    QVERIFY(Table(CatSubs).isEmpty());
    QCOMPARE(mProgress.calls.last(), QStringLiteral("End"));
    QCOMPARE(mLists->busyStates, (QList<bool>{true, false}));
    QCOMPARE(mUi->messages(), QStringList());
}

// While another long operation runs the import does not start.
void TestTranslationsImport::refusedWhileAnOperationRuns()
{
    mLists->Add(CatConstants, QStringLiteral("A = 1"));
    mGuard.running = true;

    mDb->ImportTranslationsToDB(*mLists);

    QCOMPARE(mGuard.refusals, 1);
    QVERIFY(Table(CatConstants).isEmpty());
    QCOMPARE(mProgress.calls, QStringList());
    QCOMPARE(mLists->busyStates, QList<bool>());
}

void TestTranslationsImport::noDatabaseOpen()
{
    RecordingView browser;
    CDatabase closed(&browser);
    mLists->Add(CatConstants, QStringLiteral("A = 1"));

    closed.ImportTranslationsToDB(*mLists);

    const QStringList messages = mUi->messages();
    QCOMPARE(messages.size(), 4);
    for (const QString& message : messages)
        QVERIFY2(message.endsWith(kFailed), qPrintable(message));
    QCOMPARE(mLists->busyStates, (QList<bool>{true, false}));
    QVERIFY(Table(CatConstants).isEmpty());
}

ZV_TEST_MAIN(TestTranslationsImport)
#include "tst_translationsimport.moc"
