#include "support/FindScan.h"
#include "support/TestMain.h"

#include "model/Categories.h"
#include "model/FindIndex.h"
#include "storage/Dao.h"
#include "storage/FindSource.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <numeric>
#include <random>

namespace {

QString NameOf(int category, int i)
{
    static const char* const kPrefix[kTableCount] = {"WM_C", "T_REC", "GetF", "SetS"};
    return QStringLiteral("%1%2_%3").arg(QLatin1String(kPrefix[category])).arg(i).arg(i % 9);
}

QString TextOf(int category, const QString& name, int i)
{
    switch (category) {
    case CatConstants: return name + QStringLiteral(" = &H%1 ' the value of %2").arg(i % 300, 0, 16).arg(name);
    case CatTypes:
        return QStringLiteral("Type ") + name + QStringLiteral("\r\n\tcb As Long\r\n\tp%1 As RECT\r\nEnd Type").arg(i);
    default:
        return name
               + QStringLiteral(" Lib \"lib%1\" Alias \"%2A\" (ByVal hwnd As Long, ByVal n%3 As Long) As Long")
                     .arg(i % 5)
                     .arg(name)
                     .arg(i);
    }
}

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

std::string Quoted(int category)
{
    return "\"" + Utf8(TableName(category)) + "\"";
}

// A database of `perCategory` declarations in each table, stored in a shuffled
// order and with some deleted again, so that the file's row order is not the
// names' order and its row ids have gaps.
void MakeFile(const QString& file, int perCategory)
{
    DaoWorkspace workspace;
    ErrorInfo error;
    std::unique_ptr<DaoDatabase> db = workspace.CreateDatabase(file, {}, 0, &error);
    QVERIFY(db);
    QVERIFY(!db->InTransaction([&] {
        ErrorInfo e;
        for (int c = 0; c < kTableCount && !e; ++c)
            e = db->AppendTable(CategoryTable(TableName(c)));
        return e;
    }));
    db.reset();
    SQLite::Database sql(Utf8(file), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(sql);
    std::mt19937 random(7);
    for (int c = 0; c < kTableCount; ++c) {
        std::vector<int> order(static_cast<std::size_t>(perCategory));
        std::iota(order.begin(), order.end(), 0);
        std::shuffle(order.begin(), order.end(), random);
        SQLite::Statement insert(sql, "INSERT INTO " + Quoted(c) + " (Name, Text) VALUES (?, ?)");
        for (int i : order) {
            const QString name = NameOf(c, i);
            insert.bind(1, Utf8(name));
            insert.bind(2, Utf8(TextOf(c, name, i)));
            insert.exec();
            insert.reset();
        }
        sql.exec("DELETE FROM " + Quoted(c) + " WHERE rowid % 97 = 5");
    }
    transaction.commit();
}

// A query of every mode, and some that find only what the changes made.
const QList<FindQuery> kQueries = {
    {FindMode::NameContains, QStringLiteral("7_1")},
    {FindMode::NameContains, QStringLiteral("q")},
    {FindMode::NameContains, QStringLiteral("renamed")},
    {FindMode::NameContains, QStringLiteral("added_")},
    {FindMode::NamePattern, QStringLiteral("Get*9?_?")},
    {FindMode::NamePattern, QStringLiteral("*c12*")},
    {FindMode::Value, QStringLiteral("&H1F")},
    {FindMode::Value, QStringLiteral("12345")},
    {FindMode::TextContains, QStringLiteral("lib3\" alias \"getf1")},
    {FindMode::TextContains, QStringLiteral("as rect")},
    {FindMode::TextContains, QStringLiteral("edited text")},
};

} // namespace

class TestFindSource : public QObject
{
    Q_OBJECT

private slots:
    void readsWhatAFullScanFinds_data();
    void readsWhatAFullScanFinds();
    void keptCurrentThroughChangesWhileReading();
    void closedDatabaseGivesNoIndex();
    void rowIdsFarApart();

private:
    QTemporaryDir mDir;
};

void TestFindSource::readsWhatAFullScanFinds_data()
{
    QTest::addColumn<int>("threads");
    QTest::newRow("one thread") << 1;
    QTest::newRow("several threads, rows read in many pieces") << 4;
}

void TestFindSource::readsWhatAFullScanFinds()
{
    QFETCH(int, threads);
    const QString file = mDir.filePath(QStringLiteral("scan.mdb"));
    if (!QFileInfo::exists(file))
        MakeFile(file, 20000);
    ErrorInfo error;
    const std::optional<FindIndex> index = ReadFindIndex(file, threads, {}, &error);
    QVERIFY2(index, qPrintable(error.description));
    for (const FindQuery& q : kQueries)
        QCOMPARE(Searched(*index, q.mode, q.text), FullScan(file, q.mode, q.text));
    QVERIFY(index->MemoryBytes() < 2 * QFileInfo(file).size());
}

void TestFindSource::keptCurrentThroughChangesWhileReading()
{
    // Large enough to be read as soon as it opens, while the changes below are made.
    const QString file = mDir.filePath(QStringLiteral("changes.mdb"));
    MakeFile(file, 12000);
    QVERIFY(QFileInfo(file).size() > 4 << 20);
    DaoWorkspace workspace;
    ErrorInfo error;
    std::unique_ptr<DaoDatabase> db = workspace.OpenDatabase(file, &error);
    QVERIFY(db);
    FindSource source;
    source.Open(*db);

    // Saved, renamed and deleted through this program, each told as CDatabase does.
    std::unique_ptr<DaoRecordset> set = DaoRecordset::Open(*db, TableName(CatFunctions), &error);
    QVERIFY(set);
    QVERIFY(!set->AddNew(QStringLiteral("Added_One"), QStringLiteral("Added_One Lib \"k\" () As Long")));
    source.Changed();
    QVERIFY(set->FindFirstEqual(NameOf(CatFunctions, 100)));
    QVERIFY(!set->Edit(QStringLiteral("Renamed_100"), QStringLiteral("Renamed_100 Lib \"k\" (edited text)")));
    source.Changed();
    QVERIFY(set->FindFirstEqual(NameOf(CatFunctions, 712)));
    QVERIFY(!set->Delete());
    source.Changed();
    // An import: many records, told once at its start and once at its end.
    source.Hold();
    QVERIFY(!db->InTransaction([&] {
        DaoAppendSet append;
        ErrorInfo e = append.Open(*db, TableName(CatConstants));
        for (int i = 0; i < 3000 && !e; ++i)
            e = append.AddNew(QStringLiteral("ADDED_%1").arg(i), QStringLiteral("ADDED_%1 = 12345").arg(i));
        return e;
    }));
    source.Changed();
    // A second copy of the program stores one more.
    {
        SQLite::Database other(Utf8(file), SQLite::OPEN_READWRITE, 5000);
        other.exec("INSERT INTO \"Subs\" (Name, Text) VALUES ('ADDED_ELSEWHERE', 'ADDED_ELSEWHERE Lib \"k\" ()')");
    }

    const std::shared_ptr<const FindSource::Pending> pending = source.Current();
    QVERIFY(pending);
    const std::shared_ptr<const FindIndex> index = pending->Wait({});
    QVERIFY(index);
    for (const FindQuery& q : kQueries)
        QCOMPARE(Searched(*index, q.mode, q.text), FullScan(file, q.mode, q.text));
    QCOMPARE(Searched(*index, FindMode::NameContains, QStringLiteral("added_elsewhere"))[CatSubs].size(), 1);

    // Asked again with nothing changed, the index is the one read.
    QCOMPARE(source.Current()->Ready(), index);
}

void TestFindSource::closedDatabaseGivesNoIndex()
{
    const QString file = mDir.filePath(QStringLiteral("closed.mdb"));
    MakeFile(file, 200);
    DaoWorkspace workspace;
    ErrorInfo error;
    std::unique_ptr<DaoDatabase> db = workspace.OpenDatabase(file, &error);
    QVERIFY(db);
    FindSource source;
    source.Open(*db);
    const std::shared_ptr<const FindSource::Pending> pending = source.Current();
    source.Close();
    QCOMPARE(pending->Wait({}), nullptr);
    QCOMPARE(source.Current(), nullptr);
}

// Another program may store rows under any row id: ids far apart, up to the
// largest there is, are read in a few pieces, not one per run of ids between.
void TestFindSource::rowIdsFarApart()
{
    const QString file = mDir.filePath(QStringLiteral("apart.mdb"));
    MakeFile(file, 300);
    {
        SQLite::Database sql(Utf8(file), SQLite::OPEN_READWRITE);
        sql.exec("INSERT INTO " + Quoted(CatSubs)
                 + " (rowid, Name, Text) VALUES (4611686018427387904, 'FarSub', 'FarSub Lib \"far\" ()'), "
                   "(9223372036854775807, 'LastSub', 'LastSub Lib \"far\" ()')");
        sql.exec("INSERT INTO " + Quoted(CatConstants)
                 + " (rowid, Name, Text) VALUES (-9223372036854775807, 'A_FIRST', 'A_FIRST = 1 '' far')");
    }
    for (const int threads : {1, 4}) {
        ErrorInfo error;
        const std::optional<FindIndex> index = ReadFindIndex(file, threads, {}, &error);
        QVERIFY2(index, qPrintable(error.description));
        for (const FindQuery& q : kQueries)
            QCOMPARE(Searched(*index, q.mode, q.text), FullScan(file, q.mode, q.text));
        QCOMPARE(Searched(*index, FindMode::TextContains, QStringLiteral("far")),
                 FullScan(file, FindMode::TextContains, QStringLiteral("far")));
        QCOMPARE(Searched(*index, FindMode::TextContains, QStringLiteral("far"))[CatSubs].size(), 2);
    }
}

ZV_TEST_MAIN(TestFindSource)
#include "tst_findsource.moc"
