#include "support/TestHome.h"
#include "support/TestMain.h"

#include "model/Categories.h"
#include "model/Progress.h"
#include "storage/Dao.h"
#include "storage/TextImport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Says stop at its first report, and counts its reports.
class StopAtOnce final : public IProgress
{
public:
    int updates = 0;
    void Start(const QString&) override {}
    void Text(const QString&) override {}
    bool Update(qint64, qint64) override
    {
        ++updates;
        return false;
    }
    void End() override {}
};

} // namespace

// The text import on its own, without a window or a progress dialog.
class TestTextImport : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    DaoWorkspace mWorkspace;
    std::unique_ptr<DaoDatabase> mDb;
    int mFiles = 0;

    QString Write(const QByteArray& bytes)
    {
        const QString path = mDir.filePath(QStringLiteral("decl%1.txt").arg(++mFiles));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    QStringList Names(int category)
    {
        ErrorInfo error;
        auto set = DaoRecordset::Open(*mDb, TableName(category), &error);
        return set ? set->Names() : QStringList{QStringLiteral("<%1>").arg(error.description)};
    }

    QString LogFile() const { return mDir.filePath(QStringLiteral("import.log")); }

private slots:
    void init()
    {
        ErrorInfo error;
        mDb = mWorkspace.CreateDatabase(mDir.filePath(QStringLiteral("import%1.mdb").arg(++mFiles)), {}, 0, &error);
        QVERIFY2(mDb, qPrintable(error.description));
        for (int i = 0; i < kTableCount; ++i)
            QVERIFY(!mDb->AppendTable(CategoryTable(TableName(i))));
    }

    void cleanup() { mDb.reset(); }

    void storesAndLogsDuplicates()
    {
        const QString file = Write("Public Const A = 1\r\n"
                                   "Public Const a = 2\r\n"
                                   "Type RECT\r\n    Left As Long\r\nEnd Type\r\n"
                                   "Declare Function GetACP Lib \"kernel32\" () As Long\r\n");
        NoProgress progress;
        QVERIFY(!TextImport(*mDb, progress, LogFile()).Run(file));
        QCOMPARE(Names(CatConstants), QStringList{QStringLiteral("A")});
        QCOMPARE(Names(CatTypes), QStringList{QStringLiteral("RECT")});
        QCOMPARE(Names(CatFunctions), QStringList{QStringLiteral("GetACP")});
        QFile log(LogFile());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("a = 2\r\n"));
    }

    void stopsWhereTheProgressSaysSo()
    {
        QByteArray lines;
        for (int i = 0; i < 200; ++i)
            lines += "Public Const C" + QByteArray::number(i) + " = " + QByteArray::number(i) + "\r\n";
        StopAtOnce progress;
        QVERIFY(!TextImport(*mDb, progress, LogFile()).Run(Write(lines)));
        QCOMPARE(progress.updates, 1);
        // What was read up to the report stays stored; nothing after it is read.
        const int stored = int(Names(CatConstants).size());
        QVERIFY2(stored > 0 && stored < 200, qPrintable(QString::number(stored)));
    }
};

ZV_TEST_MAIN(TestTextImport)
#include "tst_textimport.moc"
