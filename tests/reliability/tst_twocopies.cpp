// Two running copies on one database file: the second is a program of its own
// (zv_second_copy), started here. Both browse; one imports while the other adds
// items. No record may be lost or stored twice, and where one copy holds the
// file's lock the other waits for it instead of reporting an error.

#include "support/ReliabilityFixture.h"
#include "support/TestMain.h"

#include "browser/Browser.h"
#include "browser/NameListModel.h"
#include "database/CDatabase.h"
#include "model/Categories.h"
#include "translator/frmTranslator.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

const QStringList kBaseline{
    Record(CatConstants, QStringLiteral("KEEP_A"), QStringLiteral("KEEP_A = 1")),
    Record(CatConstants, QStringLiteral("KEEP_B"), QStringLiteral("KEEP_B = 2")),
    Record(CatTypes, QStringLiteral("KEEP_T"), QStringLiteral("Type KEEP_T\r\n\tx As Long\r\nEnd Type\r\n")),
    Record(CatFunctions, QStringLiteral("KeepF"), QStringLiteral("KeepF Lib \"k\" () As Long")),
    Record(CatSubs, QStringLiteral("KeepS"), QStringLiteral("KeepS Lib \"k\" ()")),
};

// The second copy and what it says.
class SecondCopy
{
public:
    explicit SecondCopy(const QStringList& arguments)
    {
        mProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mProcess.start(QStringLiteral(ZV_SECOND_COPY), arguments);
    }
    ~SecondCopy()
    {
        if (mProcess.state() != QProcess::NotRunning) {
            mProcess.kill();
            mProcess.waitForFinished();
        }
    }

    // Without an event loop the process's end is only seen by waiting for it.
    bool Running() { return !mProcess.waitForFinished(0) && mProcess.state() != QProcess::NotRunning; }

    // Waits for a line that begins with `prefix`; false when the copy ends first.
    bool WaitFor(const QString& prefix)
    {
        for (;;) {
            while (mProcess.canReadLine()) {
                const QString line = QString::fromUtf8(mProcess.readLine()).trimmed();
                mLines << line;
                if (line.startsWith(prefix))
                    return true;
            }
            if (mProcess.state() == QProcess::NotRunning || !mProcess.waitForReadyRead(-1)) {
                if (!mProcess.canReadLine())
                    return false;
            }
        }
    }

    // Waits for the end; true when it ended normally and said "done".
    bool Finish()
    {
        mProcess.waitForFinished(-1);
        while (mProcess.canReadLine())
            mLines << QString::fromUtf8(mProcess.readLine()).trimmed();
        const QByteArray rest = mProcess.readAll();
        if (!rest.isEmpty())
            mLines << QString::fromUtf8(rest).trimmed();
        return mProcess.exitStatus() == QProcess::NormalExit && mProcess.exitCode() == 0
               && mLines.contains(QStringLiteral("done"));
    }

    QStringList Lines(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : mLines)
            if (line.startsWith(prefix))
                found << line.mid(prefix.size());
        return found;
    }

private:
    QProcess mProcess;
    QStringList mLines;
};

QByteArray ImportFile(const QString& prefix, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QStringLiteral("Public Const %1_%2 = %2\r\n").arg(prefix).arg(i).toLatin1();
    return bytes;
}

QStringList ImportRecords(const QString& prefix, int count)
{
    QStringList records;
    for (int i = 0; i < count; ++i)
        records << Record(CatConstants, QStringLiteral("%1_%2").arg(prefix).arg(i),
                          QStringLiteral("%1_%2 = %2").arg(prefix).arg(i));
    return records;
}

// The file's change counter, which every write transaction that changed it
// moves on by one.
quint32 ChangeCounter(const QString& file)
{
    const QByteArray header = ReadBytes(file).left(28);
    return header.size() == 28 ? qFromBigEndian<quint32>(header.constData() + 24) : 0;
}

QStringList Sorted(QStringList list)
{
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

class TestTwoCopies : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bothBrowse();
    void waitsWhileTheOtherHoldsTheLock();
    void importWhileTheOtherAdds_data();
    void importWhileTheOtherAdds();
    void importWaitsOutALongHeldLock_data();
    void importWaitsOutALongHeldLock();
    void recordReplacedByTheOther_data();
    void recordReplacedByTheOther();

private:
    std::unique_ptr<QTemporaryDir> mHome;
    std::unique_ptr<Session> mSession;
    QString mDatabase;
};

void TestTwoCopies::init()
{
    mHome = std::make_unique<QTemporaryDir>();
    mSession = std::make_unique<Session>(mHome->path());
    mDatabase = mHome->filePath(QStringLiteral("WIN32API.mdb"));
    QVERIFY(QFileInfo::exists(mDatabase));
    InsertIntoFile(mDatabase, kBaseline);
    mSession->showCategory(CatConstants);
}

void TestTwoCopies::cleanup()
{
    mSession.reset();
    mHome.reset();
}

void TestTwoCopies::bothBrowse()
{
    SecondCopy other({QStringLiteral("browse"), mHome->path()});
    QStringList mine;
    for (int c = 0; c < kTableCount; ++c) {
        mSession->showCategory(c);
        mine << QStringLiteral("%1 %2").arg(c).arg(mSession->browser().NameListCount());
    }
    QVERIFY(other.Finish());
    QCOMPARE(other.Lines(QStringLiteral("message ")), QStringList());
    QCOMPARE(other.Lines(QStringLiteral("names ")), mine);
    QCOMPARE(mine,
             (QStringList{QStringLiteral("0 2"), QStringLiteral("1 1"), QStringLiteral("2 1"), QStringLiteral("3 1")}));
    QCOMPARE(mSession->ui.messages(), QStringList());
}

void TestTwoCopies::waitsWhileTheOtherHoldsTheLock()
{
    // The other copy is in the middle of storing (a write transaction open) and
    // finishes well within the wait.
    SecondCopy other({QStringLiteral("hold"), mHome->path(), QStringLiteral("1500")});
    QVERIFY2(other.WaitFor(QStringLiteral("locked")), qPrintable(other.Lines(QStringLiteral("message ")).join(u'\n')));

    QVERIFY(mSession->addItem(CatConstants, QStringLiteral("WAITED = 1")));
    QCOMPARE(mSession->ui.messages(), QStringList());
    QVERIFY(other.Finish());
    QCOMPARE(other.Lines(QStringLiteral("message ")), QStringList());

    QCOMPARE(Sorted(RecordsInFile(mDatabase)),
             Sorted(kBaseline
                    + QStringList{Record(CatConstants, QStringLiteral("HELD"), QStringLiteral("HELD = 1")),
                                  Record(CatConstants, QStringLiteral("WAITED"), QStringLiteral("WAITED = 1"))}));
}

void TestTwoCopies::importWhileTheOtherAdds_data()
{
    QTest::addColumn<bool>("otherImports");
    QTest::addColumn<bool>("stored"); // the file's declarations are in the database already
    QTest::newRow("the other copy imports, this one adds") << true << false;
    QTest::newRow("this copy imports, the other adds") << false << false;
    // Nothing is stored, the import only logs duplicates, for longer than the
    // other copy waits for the lock: its batches end on time all the same.
    QTest::newRow("this copy imports duplicates, the other adds") << false << true;
}

void TestTwoCopies::importWhileTheOtherAdds()
{
    QFETCH(bool, otherImports);
    QFETCH(bool, stored);

    // Large enough that the import takes many batches, stored or not.
    const int kImported = stored ? 600000 : 200000;
    const QString file = mHome->filePath(QStringLiteral("declarations.txt"));
    QVERIFY(WriteBytes(file, ImportFile(QStringLiteral("IMP"), kImported)));
    if (stored)
        InsertIntoFile(mDatabase, ImportRecords(QStringLiteral("IMP"), kImported));

    QStringList added;
    QStringList otherMessages;
    if (otherImports) {
        SecondCopy other({QStringLiteral("import"), mHome->path(), file});
        QVERIFY(other.WaitFor(QStringLiteral("importing")));
        for (int n = 0; other.Running(); ++n) {
            const QString text = QStringLiteral("ADD_%1 = %1").arg(n);
            QVERIFY2(mSession->addItem(CatConstants, text), qPrintable(mSession->ui.messages().join(u'\n')));
            added << Record(CatConstants, QStringLiteral("ADD_%1").arg(n), text);
        }
        QVERIFY(other.Finish());
        otherMessages = other.Lines(QStringLiteral("message "));
    } else {
        const QString stop = mHome->filePath(QStringLiteral("stop"));
        SecondCopy other({QStringLiteral("add"), mHome->path(), QStringLiteral("ADD"), stop});
        QVERIFY(other.WaitFor(QStringLiteral("added 0")));
        mSession->ui.openAnswers = {file};
        QElapsedTimer importing;
        importing.start();
        mSession->browser().mfImport()->trigger();
        const qint64 importMillis = importing.elapsed();
        QVERIFY(WriteBytes(stop, "stop"));
        QVERIFY(other.Finish());
        otherMessages = other.Lines(QStringLiteral("message "));
        QCOMPARE(other.Lines(QStringLiteral("refused ")), QStringList());
        // Batches end every second, so no item waits anywhere near the whole import.
        // A busy machine slows the import and the waits alike, so the bound grows
        // with the import's own time.
        qint64 longest = 0;
        for (const QString& millis : other.Lines(QStringLiteral("took ")))
            longest = std::max(longest, millis.toLongLong());
        const qint64 bound = std::max<qint64>(3000, importMillis / 2);
        QVERIFY2(
            longest < bound,
            qPrintable(QStringLiteral("an item waited %1 ms of an import of %2 ms").arg(longest).arg(importMillis)));
        for (const QString& n : other.Lines(QStringLiteral("added ")))
            added << Record(CatConstants, QStringLiteral("ADD_") + n, QStringLiteral("ADD_%1 = %1").arg(n));
    }
    QCOMPARE(mSession->ui.messages(), QStringList());
    QCOMPARE(otherMessages, QStringList());
    QVERIFY(!added.isEmpty());

    const QStringList records = Sorted(RecordsInFile(mDatabase));
    QCOMPARE(QSet<QString>(records.cbegin(), records.cend()).size(), records.size());
    QCOMPARE(records, Sorted(kBaseline + ImportRecords(QStringLiteral("IMP"), kImported) + added));
}

void TestTwoCopies::recordReplacedByTheOther_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("show it again") << QStringLiteral("show");
    QTest::newRow("save it") << QStringLiteral("save");
    QTest::newRow("delete it") << QStringLiteral("delete");
}

void TestTwoCopies::recordReplacedByTheOther()
{
    QFETCH(QString, action);

    // CCC holds the highest rowid, so the record the other copy adds after
    // deleting it is stored under the same rowid.
    InsertIntoFile(mDatabase, {Record(CatConstants, QStringLiteral("CCC"), QStringLiteral("CCC = 3"))});
    Browser& b = mSession->browser();
    mSession->showCategory(CatConstants);
    mSession->selectName(QStringLiteral("CCC"));
    QCOMPARE(b.ItemText(), QStringLiteral("CCC = 3"));

    SecondCopy other({QStringLiteral("replace"), mHome->path(), QStringLiteral("CCC"), QStringLiteral("DDD = 4")});
    QVERIFY(other.Finish());
    QCOMPARE(other.Lines(QStringLiteral("replaced")), QStringList{QString()});
    const QStringList inFile = Sorted(RecordsInFile(mDatabase));

    if (action == QLatin1String("show")) {
        mSession->selectName(QStringLiteral("KEEP_A"));
        mSession->ui.clear();
        mSession->selectName(QStringLiteral("CCC"));
        QVERIFY(b.ItemText() != QStringLiteral("DDD = 4"));
    } else if (action == QLatin1String("save")) {
        b.txtItem()->setPlainText(QStringLiteral("CCC = 99"));
        emit b.mi_Item()->aboutToShow();
        b.miReplace()->trigger();
    } else {
        mSession->ui.messageAnswers = {MsgResult::Yes};
        b.miDelete()->trigger();
    }

    QCOMPARE(mSession->ui.messages().value(mSession->ui.messages().size() - 1),
             QStringLiteral("The item CCC was changed or removed by another program. The list has been read again."));
    QCOMPARE(Sorted(RecordsInFile(mDatabase)), inFile);
    QVERIFY(inFile.contains(Record(CatConstants, QStringLiteral("DDD"), QStringLiteral("DDD = 4"))));
    QCOMPARE(b.NameList()->RowOf(QStringLiteral("CCC")), -1);
    QVERIFY(b.NameList()->RowOf(QStringLiteral("DDD")) >= 0);
}

void TestTwoCopies::importWaitsOutALongHeldLock_data()
{
    QTest::addColumn<bool>("fromTranslator");
    QTest::newRow("File > Import Text Declarations") << false;
    QTest::newRow("the translator's Import to Database") << true;
}

void TestTwoCopies::importWaitsOutALongHeldLock()
{
    QFETCH(bool, fromTranslator);

    // The other copy holds the lock a little longer than one wait for it lasts.
    constexpr int kImported = 1000;
    SecondCopy other({QStringLiteral("hold"), mHome->path(), QStringLiteral("6500")});
    QVERIFY2(other.WaitFor(QStringLiteral("locked")), qPrintable(other.Lines(QStringLiteral("message ")).join(u'\n')));
    const quint32 before = ChangeCounter(mDatabase);
    if (fromTranslator) {
        frmTranslator& translator = mSession->translator();
        for (int i = 0; i < kImported; ++i)
            translator.AddListItem(CatConstants, QStringLiteral("IMP_%1 = %1").arg(i), 0);
        mSession->db().ImportTranslationsToDB(translator);
    } else {
        const QString file = mHome->filePath(QStringLiteral("declarations.txt"));
        QVERIFY(WriteBytes(file, ImportFile(QStringLiteral("IMP"), kImported)));
        mSession->ui.openAnswers = {file};
        mSession->browser().mfImport()->trigger();
    }
    QVERIFY(other.Finish());
    QCOMPARE(other.Lines(QStringLiteral("message ")), QStringList());
    QCOMPARE(mSession->ui.messages(), QStringList());

    // The other copy's transaction and the import's batches: never a commit per record.
    const quint32 transactions = ChangeCounter(mDatabase) - before;
    QVERIFY2(transactions <= 3, qPrintable(QStringLiteral("%1 write transactions").arg(transactions)));
    QCOMPARE(Sorted(RecordsInFile(mDatabase)),
             Sorted(kBaseline + ImportRecords(QStringLiteral("IMP"), kImported)
                    + QStringList{Record(CatConstants, QStringLiteral("HELD"), QStringLiteral("HELD = 1"))}));
}

ZV_TEST_MAIN(TestTwoCopies)
#include "tst_twocopies.moc"
