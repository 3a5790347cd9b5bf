#include "support/Files.h"
#include "support/RecordingView.h"
#include "support/TestHome.h"
#include "support/TestMain.h"

#include "base/MousePointer.h"
#include "base/ProgramDir.h"
#include "database/CDatabase.h"
#include "model/Categories.h"
#include "support/RecordingProgress.h"
#include "support/ScriptedBoxes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

namespace {

QString LogPath()
{
    return QDir(ProgramDir()).filePath(QStringLiteral("import.log"));
}

QByteArray ReadLog()
{
    QFile file(LogPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no log>");
}

QString Crlf(QString text)
{
    return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

class TestImport : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedBoxes> mUi;
    RecordingProgress mProgress;
    RecordingGuard mGuard;
    std::unique_ptr<RecordingView> mView;
    std::unique_ptr<CDatabase> mDb;
    QString mFile;
    int mCount = 0;

    // Every record, in name order: "Table|Name|Text".
    QStringList Records() const
    {
        QStringList result;
        SQLite::Database db(mFile.toStdString(), SQLite::OPEN_READONLY);
        for (int c = CatConstants; c <= CatSubs; ++c) {
            SQLite::Statement query(db, "SELECT Name, Text FROM " + TableName(c).toStdString()
                                            + " ORDER BY Name COLLATE NOCASE");
            while (query.executeStep())
                result << TableName(c) + QLatin1Char('|') + QString::fromStdString(query.getColumn(0).getString())
                              + QLatin1Char('|') + QString::fromStdString(query.getColumn(1).getString());
        }
        return result;
    }

    void Import(const QString& path) { mDb->ImportTextToDB(path); }

private slots:
    void init()
    {
        mUi = std::make_unique<ScriptedBoxes>();
        mProgress = {};
        mGuard = {};
        mView = std::make_unique<RecordingView>();
        mDb = std::make_unique<CDatabase>(mView.get(), mProgress.Factory(), &mGuard);
        const QString name = QStringLiteral("import%1").arg(++mCount);
        mUi->inputAnswers << name;
        mDb->CreateDB();
        mFile = QDir(ProgramDir()).filePath(name + QStringLiteral(".mdb"));
        QVERIFY(mDb->IsOpen());
        QVERIFY(QFile::exists(mFile));
        mUi->clear();
        QFile::remove(LogPath());
    }

    void cleanup()
    {
        mDb.reset();
        mView.reset();
        mUi.reset();
    }

    void records_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QByteArray>("log");

        const QStringList sample{
            // Bytes above 127 count as non-printable: a trailing one goes with the blanks.
            QStringLiteral("Constants|CAPTION_TEXT|CAPTION_TEXT = \"Caf\u00e9\" ' \u00e9t"),
            QStringLiteral("Constants|LAST|LAST = 2"),
            QStringLiteral("Constants|WM_USER|WM_USER = &H400"),
            QStringLiteral("Types|POINTAPI|")
                + Crlf(QStringLiteral("Type POINTAPI\n\tx As Long\n\ty As Long  ' vertical\nEnd Type\n")),
            QStringLiteral("Functions|GetTickCount|GetTickCount Lib \"kernel32\" () As Long"),
            QStringLiteral("Subs|Sleep|Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)"),
        };
        QTest::newRow("CR LF, tabs and bytes above 127") << "import-lineends/crlf.txt" << sample << QByteArray();
        QTest::newRow("CR only") << "import-lineends/cr.txt" << sample << QByteArray();
        QTest::newRow("LF only") << "import-lineends/lf.txt" << sample << QByteArray();
        QTest::newRow("no final line break") << "import-lineends/nofinal.txt" << sample << QByteArray();

        QTest::newRow("duplicate names, also in other case")
            << "import-duplicates/dup.txt"
            << QStringList{QStringLiteral("Constants|WM_USER|WM_USER = &H400"),
                           QStringLiteral("Types|POINT|") + Crlf(QStringLiteral("Type POINT\nEnd Type\n"))}
            << QByteArray("WM_USER = &H400\r\nwm_user = 1\r\nType point\r\n\tx As Long\r\nEnd Type\r\n\r\n");

        QTest::newRow("last type without End")
            << "import-types/unterminated-last.txt"
            << QStringList{QStringLiteral("Constants|BEFORE|BEFORE = 1"),
                           QStringLiteral("Types|RECT|")
                               + Crlf(QStringLiteral("Type RECT\n\tLeft As Long\n\tTop As Long\n"))}
            << QByteArray();

        // The declaration that cuts a type short is still imported; a commented
        // type name is cut before the quote and not trimmed again.
        QTest::newRow("types cut short by a declaration")
            << "import-types/interrupted.txt"
            << QStringList{QStringLiteral("Constants|X|X = 1"),
                           QStringLiteral("Types|OK |")
                               + Crlf(QStringLiteral("Type OK ' commented\n\tv As Integer\n\t\nEnd Type\n")),
                           QStringLiteral("Functions|F|F Lib \"k\" () As Long"),
                           QStringLiteral("Subs|S|S Lib \"k\" ()")}
            << QByteArray();
    }

    void records()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, records);
        QFETCH(QByteArray, log);
        Import(testData(file));
        QCOMPARE(mUi->messages(), QStringList());
        QCOMPARE(Records(), records);
        QCOMPARE(ReadLog(), log);
    }

    void importingTwiceStoresNothingNew()
    {
        const QString file = testData(QStringLiteral("import-lineends/crlf.txt"));
        Import(file);
        const QStringList first = Records();
        Import(file);
        QCOMPARE(Records(), first);
        QCOMPARE(mUi->messages(), QStringList());
        // Every declaration once, in file order, in Windows-1252; the type's block
        // is followed by an empty line.
        QCOMPARE(ReadLog(), QByteArray("WM_USER = &H400\r\n"
                                       "CAPTION_TEXT = \"Caf\xe9\" ' \xe9t\r\n"
                                       "GetTickCount Lib \"kernel32\" () As Long\r\n"
                                       "Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)\r\n"
                                       "Type POINTAPI\r\n\tx As Long\r\n\ty As Long  ' vertical\r\nEnd Type\r\n\r\n"
                                       "LAST = 2\r\n"));
    }

    void logIsRewrittenByEveryImport()
    {
        Import(testData(QStringLiteral("import-duplicates/dup.txt")));
        QVERIFY(!ReadLog().isEmpty());
        Import(testData(QStringLiteral("import-types/unterminated-last.txt")));
        QCOMPARE(ReadLog(), QByteArray());
    }

    void failureKeepsWhatWasStored_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("constant without a name") << "import-errors/empty-name.txt";
        QTest::newRow("name longer than 255 characters") << "import-errors/long-name.txt";
    }

    void failureKeepsWhatWasStored()
    {
        QFETCH(QString, file);
        Import(testData(file));
        const QStringList messages = mUi->messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("Error#: ")), qPrintable(messages.first()));
        QVERIFY2(messages.first().endsWith(QStringLiteral("\r\n\r\nError reading file.")),
                 qPrintable(messages.first()));
        QCOMPARE(mUi->shown.last().icon, MsgIcon::Exclamation);
        // What came before the bad line stays; nothing after it is read.
        const QStringList stored = Records();
        QVERIFY(stored.contains(QStringLiteral("Constants|A|A = 1")));
        QVERIFY(!stored.contains(QStringLiteral("Constants|B|B = 3")));
        QCOMPARE(mProgress.calls.last(), QStringLiteral("End"));
        QCOMPARE(mView->busyStates, (QList<bool>{true, false}));
        QCOMPARE(CurrentMousePointer(), MousePointer::Default);
    }

    void fileThatCannotBeRead()
    {
        QTemporaryDir dir;
        Import(dir.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(mUi->messages().size(), 1);
        QVERIFY(mUi->messages().first().endsWith(QStringLiteral("Error reading file.")));
        QCOMPARE(Records(), QStringList());
        QCOMPARE(mView->busyStates, (QList<bool>{true, false}));
        QCOMPARE(mProgress.calls.last(), QStringLiteral("End"));
    }

    void noDatabaseOpen()
    {
        RecordingView view;
        RecordingProgress progress;
        CDatabase closed(&view, progress.Factory());
        const QString file = testData(QStringLiteral("import-lineends/crlf.txt"));
        closed.ImportTextToDB(file);
        QCOMPARE(mUi->messages().size(), 1);
        QVERIFY(mUi->messages().first().endsWith(QStringLiteral("Error reading file.")));
        QCOMPARE(view.busyStates, (QList<bool>{true, false}));
        QCOMPARE(progress.calls, (QStringList{QStringLiteral("Start: Importing Declarations to database"),
                                              QStringLiteral("Text: ") + file, QStringLiteral("End")}));
    }

    // The main window is busy for the whole import, which reports every 20
    // declarations and goes on as long as its progress says so.
    void mainWindowBusyWhileImporting_data()
    {
        QTest::addColumn<bool>("ending");
        QTest::addColumn<int>("stored");
        QTest::newRow("runs to the end") << false << 200;
        QTest::newRow("the program ends at the first report") << true << 20;
    }

    void mainWindowBusyWhileImporting()
    {
        QFETCH(bool, ending);
        QFETCH(int, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.txt"));
        QVERIFY(WriteBytes(path, NumberedConstants(200)));

        QList<bool> busyAtReports;
        mProgress.goOn = !ending;
        mProgress.onUpdate = [&] { busyAtReports << mView->Busy(); };
        Import(path);

        QCOMPARE(Records().size(), stored);
        QCOMPARE(mProgress.calls.first(), QStringLiteral("Start: Importing Declarations to database"));
        QCOMPARE(mProgress.calls.at(1), QStringLiteral("Text: ") + path);
        QCOMPARE(mProgress.calls.last(), QStringLiteral("End"));
        QCOMPARE(mProgress.Updates(), stored / 20);
        QCOMPARE(busyAtReports, QList<bool>(stored / 20, true));
        QCOMPARE(mView->busyStates, (QList<bool>{true, false}));
        QCOMPARE(CurrentMousePointer(), MousePointer::Default);
        QCOMPARE(mUi->messages(), QStringList());
    }

    // While another long operation runs the import does not start.
    void refusedWhileAnOperationRuns()
    {
        mGuard.running = true;
        Import(testData(QStringLiteral("import-lineends/crlf.txt")));
        QCOMPARE(mGuard.refusals, 1);
        QCOMPARE(Records(), QStringList());
        QCOMPARE(mProgress.calls, QStringList());
        QCOMPARE(mView->busyStates, QList<bool>());
    }
};

ZV_TEST_MAIN(TestImport)
#include "tst_import.moc"
