// The database as the program makes it: its imports show the progress window,
// whose Cancel they ignore, and every window is disabled meanwhile.
#include "support/Files.h"
#include "support/RecordingView.h"
#include "support/ScriptedUi.h"
#include "support/TestHome.h"
#include "support/TestMain.h"

#include "app/Main.h"
#include "base/MousePointer.h"
#include "base/ProgramDir.h"
#include "database/CDatabase.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/frmProgressDlg.h"
#include "model/Categories.h"
#include "model/ITranslatorView.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

namespace {

// The recording main window with a real widget as its window, disabled with
// every other one while an operation runs; records each change of its state.
class WindowView : public RecordingView, public QObject
{
public:
    WindowView() { window.installEventFilter(this); }

    void SetBusy(bool busy) override { busy ? BeginBusy(&window) : EndBusy(); }

    QWidget window;
    QList<bool> enabledStates;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window && event->type() == QEvent::EnabledChange)
            enabledStates << window.isEnabled();
        return false;
    }
};

// One list of functions, as the translator window hands it over.
class FunctionsView : public ITranslatorView
{
public:
    QWidget window;
    QStringList functions;

    void SetBusy(bool busy) override { busy ? BeginBusy(&window) : EndBusy(); }
    int ListCount(int list) const override { return list == CatFunctions ? int(functions.size()) : 0; }
    QString ListItemText(int, int index) const override { return functions.at(index); }
    qint32 ListItemTag(int, int) const override { return 0; }
    std::optional<QString> TypeText(qint32) const override { return std::nullopt; }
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

int Count(const QString& file, int c)
{
    SQLite::Database db(file.toStdString(), SQLite::OPEN_READONLY);
    return db.execAndGet("SELECT count(*) FROM " + TableName(c).toStdString()).getInt();
}

} // namespace

class TestDatabaseProgress : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ScriptedUi> mUi;
    std::unique_ptr<WindowView> mView;
    std::unique_ptr<CDatabase> mDb;
    QString mFile;
    int mCount = 0;

private slots:
    void init()
    {
        mUi = std::make_unique<ScriptedUi>();
        mView = std::make_unique<WindowView>();
        mDb = NewDatabase(mView.get());
        mView->database = mDb.get();
        const QString name = QStringLiteral("progress%1").arg(++mCount);
        mUi->inputAnswers << name;
        mDb->CreateDB();
        mFile = QDir(ProgramDir()).filePath(name + QStringLiteral(".mdb"));
        QVERIFY(mDb->IsOpen());
        mUi->clear();
    }

    void cleanup()
    {
        mDb.reset();
        mView.reset();
        mUi.reset();
        gCancel = false;
    }

    void textImportIgnoresCancel()
    {
        // Enough lines for the import to let events through several times.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.txt"));
        QVERIFY(WriteBytes(path, NumberedConstants(200)));

        CancelClicker clicker;
        qApp->installEventFilter(&clicker);
        mDb->ImportTextToDB(path);
        qApp->removeEventFilter(&clicker);

        QVERIFY(clicker.clicked);
        QCOMPARE(Count(mFile, CatConstants), 200);
        QVERIFY(!gCancel);
        QCOMPARE(mView->enabledStates, (QList<bool>{false, true}));
        QCOMPARE(CurrentMousePointer(), MousePointer::Default);
        QVERIFY(!frmProgressDlg::Loaded());
        QCOMPARE(mUi->messages(), QStringList());
    }

    void translationsImportShowsItsProgress()
    {
        FunctionsView lists;
        for (int i = 0; i < 45; ++i)
            lists.functions << QStringLiteral("F%1 Lib \"k\" ()").arg(i);

        // Runs at the first report, which lets events through.
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            seen = true;
            frmProgressDlg* form = frmProgressDlg::Loaded();
            QVERIFY(form && form->isVisible());
            QCOMPARE(form->windowTitle(), QStringLiteral("Importing Declarations to Database"));
            QCOMPARE(form->lblCurrentFile->text(), QStringLiteral("Reading:"));
            QCOMPARE(form->txtCurrentFile->text(), QStringLiteral("Functions"));
            QVERIFY(!lists.window.isEnabled());
            QVERIFY(!mView->window.isEnabled());
        });
        mDb->ImportTranslationsToDB(lists);

        QVERIFY(seen);
        QCOMPARE(Count(mFile, CatFunctions), 45);
        QVERIFY(lists.window.isEnabled());
        QVERIFY(mView->window.isEnabled());
        QVERIFY(!frmProgressDlg::Loaded());
    }
};

ZV_TEST_MAIN(TestDatabaseProgress)
#include "tst_databaseprogress.moc"
