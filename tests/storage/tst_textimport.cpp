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

// Goes on until its nth report, and keeps every position it was given.
class StopAt final : public IProgress
{
public:
    explicit StopAt(int n)
        : mStopAt(n)
    {
    }
    QList<qint64> positions;
    qint64 total = 0;
    void Start(const QString&) override {}
    void Text(const QString&) override {}
    bool Update(qint64 pos, qint64 size) override
    {
        positions << pos;
        total = size;
        return positions.size() < mStopAt;
    }
    void End() override {}

private:
    int mStopAt;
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

    // A file of many thousands of lines, Type blocks and repeated names among
    // them, is stored and logged line for line, its progress in file order.
    void largeFileStoredLineForLine_data()
    {
        QTest::addColumn<int>("stopAt");
        QTest::newRow("to the end") << 1000000;
        QTest::newRow("stopped at the 150th report") << 150;
    }

    void largeFileStoredLineForLine()
    {
        QFETCH(int, stopAt);
        QByteArray bytes;
        QList<qint64> ends; // the file's position after each counted line
        QStringList constants;
        QStringList types;
        QByteArray log;
        QByteArray lastConstant = "C";
        const auto counted = [&](const QByteArray& line) {
            bytes += line;
            ends << bytes.size();
        };
        for (int i = 0; i < 6000; ++i) {
            if (i % 37 == 0) {
                const QByteArray name = "T" + QByteArray::number(i);
                bytes += "Type " + name + "\r\n";
                for (int m = 0; m < i % 5; ++m)
                    bytes += "    m" + QByteArray::number(m) + " As Long\r\n";
                counted("End Type\r\n");
                types << QString::fromLatin1(name);
            } else if (i % 101 == 0 && i > 1) {
                // A name met before: logged, not stored.
                const QByteArray line = lastConstant + " = &H1";
                counted("Public Const " + line + "\r\n");
                log += line + "\r\n";
            } else {
                const QByteArray name = "C" + QByteArray::number(i) + (i % 13 == 0 ? "\xe9" : "");
                counted("Public Const " + name + " = " + QByteArray::number(i) + "\r\n");
                constants << QString::fromLatin1(name);
                lastConstant = name;
            }
        }
        const int lines = int(ends.size());
        StopAt progress(stopAt);
        QVERIFY(!TextImport(*mDb, progress, LogFile()).Run(Write(bytes)));

        // A report every 20 lines, each at the end of its line.
        const int reports = std::min(stopAt, lines / 20);
        QCOMPARE(progress.positions.size(), reports);
        for (int r = 0; r < reports; ++r)
            QCOMPARE(progress.positions[r], ends[20 * (r + 1) - 1]);
        QCOMPARE(progress.total, qint64(bytes.size()));

        // Exactly the lines up to the last report when stopped.
        const qint64 readTo = stopAt < 1000000 ? ends[20 * stopAt - 1] : bytes.size();
        QStringList storedConstants;
        QStringList storedTypes;
        QByteArray logged;
        for (const QString& name : constants) {
            const qint64 end = bytes.indexOf(QByteArray(QByteArray("Public Const ") + name.toLatin1() + " = "));
            if (end >= 0 && end < readTo)
                storedConstants << name;
        }
        for (const QString& name : types) {
            const qint64 end = bytes.indexOf(QByteArray(QByteArray("Type ") + name.toLatin1() + "\r\n"));
            if (end >= 0 && end < readTo)
                storedTypes << name;
        }
        for (const QByteArray& line : log.split('\n')) {
            if (line.isEmpty())
                continue;
            const qint64 end = bytes.indexOf(QByteArray(QByteArray("Public Const ") + line.chopped(1)));
            if (end >= 0 && end < readTo)
                logged += line + "\n";
        }
        QStringList gotConstants = Names(CatConstants);
        QStringList gotTypes = Names(CatTypes);
        gotConstants.sort();
        gotTypes.sort();
        storedConstants.sort();
        storedTypes.sort();
        QCOMPARE(gotConstants.size(), storedConstants.size());
        QCOMPARE(gotConstants, storedConstants);
        QCOMPARE(gotTypes, storedTypes);
        QFile file(LogFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), logged);
    }
};

ZV_TEST_MAIN(TestTextImport)
#include "tst_textimport.moc"
