#include "support/TestHome.h"
#include "support/TestMain.h"
#include "support/RecordingView.h"

#include "app/Globals.h"
#include "app/MousePointer.h"
#include "app/ProgramDir.h"
#include "support/ScriptedUi.h"
#include "database/CDatabase.h"
#include "database/IBrowserView.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/frmProgressDlg.h"
#include "model/Categories.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

namespace {

// The recording main window, with a real widget as its window that records
// being disabled and enabled again.
class ImportView : public RecordingView, public QObject
{
public:
    ImportView() { mWindow.installEventFilter(this); }

    void SetBusy(bool busy) override { busy ? BeginBusy(&mWindow) : EndBusy(); }
    QWidget* Window() { return &mWindow; }

    QList<bool> enabledStates; // the window's state after each change

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &mWindow && event->type() == QEvent::EnabledChange)
            enabledStates << mWindow.isEnabled();
        return false;
    }

private:
    QWidget mWindow;
};

// Clicks the progress window's Cancel button the first time the import lets
// events through.
class CancelClicker : public QObject
{
public:
    bool clicked = false;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!clicked) {
            if (frmProgressDlg* form = frmProgressDlg::Loaded(); form && form->isVisible()) {
                clicked = true;
                form->btnCancel->click();
            }
        }
        return false;
    }
};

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

class Tst_import : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedUi> mUi;
    std::unique_ptr<ImportView> mView;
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

    void Import(const QString& path)
    {
        mDb->ImportTextToDB(path);
    }

private slots:
    void init()
    {
        mUi = std::make_unique<ScriptedUi>();
        mView = std::make_unique<ImportView>();
        mDb = std::make_unique<CDatabase>(mView.get());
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
        gCancel = false;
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
            QStringLiteral("Types|POINTAPI|") + Crlf(QStringLiteral("Type POINTAPI\n\tx As Long\n\ty As Long  ' vertical\nEnd Type\n")),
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
                           QStringLiteral("Types|RECT|") + Crlf(QStringLiteral("Type RECT\n\tLeft As Long\n\tTop As Long\n"))}
            << QByteArray();

        // The declaration that cuts a type short is still imported; a commented
        // type name is cut before the quote and not trimmed again.
        QTest::newRow("types cut short by a declaration")
            << "import-types/interrupted.txt"
            << QStringList{QStringLiteral("Constants|X|X = 1"),
                           QStringLiteral("Types|OK |") + Crlf(QStringLiteral("Type OK ' commented\n\tv As Integer\n\t\nEnd Type\n")),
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
        QVERIFY2(messages.first().endsWith(QStringLiteral("\r\n\r\nError reading file.")), qPrintable(messages.first()));
        QCOMPARE(mUi->shown.last().icon, MsgIcon::Exclamation);
        // What came before the bad line stays; nothing after it is read.
        const QStringList stored = Records();
        QVERIFY(stored.contains(QStringLiteral("Constants|A|A = 1")));
        QVERIFY(!stored.contains(QStringLiteral("Constants|B|B = 3")));
        QVERIFY(!frmProgressDlg::Loaded());
        QVERIFY(mView->Window()->isEnabled());
        QCOMPARE(CurrentMousePointer(), MousePointer::Default);
    }

    void fileThatCannotBeRead()
    {
        QTemporaryDir dir;
        Import(dir.filePath(QStringLiteral("missing.txt")));
        QCOMPARE(mUi->messages().size(), 1);
        QVERIFY(mUi->messages().first().endsWith(QStringLiteral("Error reading file.")));
        QCOMPARE(Records(), QStringList());
        QVERIFY(mView->Window()->isEnabled());
        QVERIFY(!frmProgressDlg::Loaded());
    }

    void noDatabaseOpen()
    {
        ImportView view;
        CDatabase closed(&view);
        closed.ImportTextToDB(testData(QStringLiteral("import-lineends/crlf.txt")));
        QCOMPARE(mUi->messages().size(), 1);
        QVERIFY(mUi->messages().first().endsWith(QStringLiteral("Error reading file.")));
        QVERIFY(view.Window()->isEnabled());
        QCOMPARE(view.enabledStates, (QList<bool>{false, true}));
        QVERIFY(!frmProgressDlg::Loaded());
    }

    void mainWindowDisabledWhileCancelDoesNothing()
    {
        // Enough lines for the import to let events through several times.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 200; ++i)
            file.write(QStringLiteral("Public Const C%1 = %1\r\n").arg(i).toLatin1());
        file.close();

        CancelClicker clicker;
        qApp->installEventFilter(&clicker);
        Import(path);
        qApp->removeEventFilter(&clicker);

        QVERIFY(clicker.clicked);
        QCOMPARE(Records().size(), 200);
        QVERIFY(!gCancel);
        QCOMPARE(mView->enabledStates, (QList<bool>{false, true}));
        QCOMPARE(CurrentMousePointer(), MousePointer::Default);
        QVERIFY(!frmProgressDlg::Loaded());
        QCOMPARE(mUi->messages(), QStringList());
    }
};

ZV_TEST_MAIN(Tst_import)
#include "tst_import.moc"
