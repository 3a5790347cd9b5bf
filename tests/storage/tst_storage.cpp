#include "support/TestHome.h"
#include "support/TestMain.h"

#include "model/Categories.h"
#include "storage/Dao.h"
#include "storage/DaoBatch.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The store on its own, in a program without widgets: transactions, the
// browsing and append sets, batches.
class TestStorage : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    DaoWorkspace mWorkspace;
    int mFiles = 0;

    // A new file holding the four tables.
    std::unique_ptr<DaoDatabase> Created()
    {
        ErrorInfo error;
        auto db = mWorkspace.CreateDatabase(mDir.filePath(QStringLiteral("db%1.mdb").arg(++mFiles)), {}, 0, &error);
        if (!db)
            return nullptr;
        const ErrorInfo schema = db->InTransaction([&db] {
            ErrorInfo e;
            for (int i = 0; i < kTableCount && !e; ++i)
                e = db->AppendTable(CategoryTable(TableName(i)));
            return e;
        });
        return schema ? nullptr : std::move(db);
    }

    // How many records `table` holds, read through a connection of its own.
    static int CountElsewhere(const QString& file, const QString& table)
    {
        SQLite::Database other(file.toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement count(other, "SELECT count(*) FROM \"" + table.toStdString() + "\"");
        count.executeStep();
        return count.getColumn(0).getInt();
    }

private slots:
    void noWidgets()
    {
        // The store must run where no GUI can be made.
        QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
    }

    void schemaInATransaction_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("work succeeds: committed") << false;
        QTest::newRow("work fails: rolled back") << true;
    }

    void schemaInATransaction()
    {
        QFETCH(bool, fails);
        const QString file = mDir.filePath(QStringLiteral("schema%1.mdb").arg(int(fails)));
        ErrorInfo error;
        {
            auto db = mWorkspace.CreateDatabase(file, {}, 0, &error);
            QVERIFY2(db, qPrintable(error.description));
            error = db->InTransaction([&] {
                ErrorInfo e;
                for (int i = 0; i < kTableCount && !e; ++i)
                    e = db->AppendTable(CategoryTable(TableName(i)));
                // A second table of a name SQLite has already throws inside the work.
                if (!e && fails)
                    e = db->AppendTable(CategoryTable(TableName(0)));
                return e;
            });
            QCOMPARE(bool(error), fails);
        }
        auto reopened = mWorkspace.OpenDatabase(file, &error);
        QCOMPARE(!reopened, fails);
        if (fails)
            QCOMPARE(error.number, qint64(3078)); // no table: nothing of the schema was kept
    }

    void createOverAnExistingFile()
    {
        auto db = Created();
        QVERIFY(db);
        ErrorInfo error;
        QVERIFY(!mWorkspace.CreateDatabase(db->FilePath(), {}, 0, &error));
        QCOMPARE(error.number, kErrDatabaseExists);
    }

    void appendKeepsNamesUniqueIgnoringCase()
    {
        auto db = Created();
        QVERIFY(db);
        DaoAppendSet set;
        QVERIFY(!set.Open(*db, TableName(CatConstants)));
        QVERIFY(!set.AddNew(QStringLiteral("MAX_PATH"), QStringLiteral("MAX_PATH = 260")));
        QCOMPARE(set.AddNew(QStringLiteral("max_path"), QStringLiteral("max_path = 1")).number, kErrDuplicateName);
        QVERIFY(!set.AddNew(QStringLiteral("a_first"), QStringLiteral("a_first = 1")));
        set.Close();
        QVERIFY(set.Open(*db, QStringLiteral("sqlite_master"))); // not one of the four

        ErrorInfo error;
        auto names = DaoRecordset::Open(*db, TableName(CatConstants), &error);
        QVERIFY2(names, qPrintable(error.description));
        QCOMPARE(names->Names(), (QStringList{QStringLiteral("a_first"), QStringLiteral("MAX_PATH")}));
        QVERIFY(names->FindFirstEqual(QStringLiteral("max_PATH")));
        QString text;
        QVERIFY(!names->Text(&text));
        QCOMPARE(text, QStringLiteral("MAX_PATH = 260"));
    }

    void recordChangedByAnotherProgram()
    {
        auto db = Created();
        QVERIFY(db);
        const QString table = TableName(CatTypes);
        ErrorInfo error;
        auto set = DaoRecordset::Open(*db, table, &error);
        QVERIFY(set);
        QVERIFY(!set->AddNew(QStringLiteral("RECT"), QStringLiteral("Type RECT\r\nEnd Type\r\n")));
        QVERIFY(set->FindFirstEqual(QStringLiteral("RECT")));
        {
            SQLite::Database other(db->FilePath().toStdString(), SQLite::OPEN_READWRITE);
            other.exec("UPDATE \"" + table.toStdString() + "\" SET Name = 'POINT'");
        }
        QCOMPARE(set->Edit(QStringLiteral("RECT"), QStringLiteral("x")).number, kErrRecordChanged);
        QCOMPARE(set->Delete().number, kErrRecordChanged);
        QCOMPARE(set->Names(), QStringList{QStringLiteral("RECT")}); // memory unchanged too
    }

    void batchCommitsWhatItStored()
    {
        auto db = Created();
        QVERIFY(db);
        const QString table = TableName(CatSubs);
        DaoAppendSet set;
        QVERIFY(!set.Open(*db, table));
        {
            DaoBatch batch(*db);
            for (int i = 0; i < 50; ++i) {
                QVERIFY(!batch.Stored());
                QVERIFY(!set.AddNew(QStringLiteral("S%1").arg(i), QStringLiteral("S%1 Lib \"k\" ()").arg(i)));
            }
            // Not yet visible to another program: the batch is still open.
            QCOMPARE(CountElsewhere(db->FilePath(), table), 0);
            QVERIFY(!batch.Finish());
        }
        QCOMPARE(CountElsewhere(db->FilePath(), table), 50);
    }
};

ZV_TEST_MAIN(TestStorage)
#include "tst_storage.moc"
