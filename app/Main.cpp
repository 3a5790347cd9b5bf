#include "app/Main.h"

#include "app/FirstStart.h"
#include "base/ProgramDir.h"
#include "base/UiService.h"
#include "browser/Browser.h"
#include "checker/frmCheck.h"
#include "database/CDatabase.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/QtUiService.h"
#include "model/FileLookup.h"
#include "translator/frmTranslator.h"
#include "vb/VerifiedSets.h"

#include <QApplication>
#include <QDir>

StartedApp::StartedApp() = default;

StartedApp::~StartedApp()
{
    // Ending the program takes the other windows with it, asking nothing.
    delete translator.data();
    delete check.data();
    db.reset();
    browser.reset();
    sets.reset();
}

QStringList VerifiedSetFolders()
{
    return {ProgramDir(), InstalledDataDir(QCoreApplication::applicationDirPath())};
}

void StartedApp::OpenCheck()
{
    if (!check)
        check = new frmCheck(*sets);
    check->ChooseAndCheck();
}

QString FindFileNoCase(const QString& folder, const QString& name)
{
    const QString found = EntryNameNoCase(folder, name, QDir::Files | QDir::Hidden);
    return found.isEmpty() ? QString() : QDir(folder).filePath(found);
}

void StartedApp::OpenTranslator()
{
    if (!translator) {
        translator = new frmTranslator(db.get());
        translator->show();
        return;
    }
    translator->showNormal();
    translator->raise();
    translator->activateWindow();
}

std::unique_ptr<CDatabase> NewDatabase(IBrowserView* browser)
{
    return std::make_unique<CDatabase>(browser, &MakeProgressDlg, &ProgressDlgGuard());
}

std::unique_ptr<StartedApp> StartUp()
{
    return StartUp(ShippedDataDir(QCoreApplication::applicationDirPath()));
}

std::unique_ptr<StartedApp> StartUp(const QString& shippedDir)
{
    auto app = std::make_unique<StartedApp>();
    // Resolved before any dialog can change the current directory.
    ProgramDir();
    app->sets = std::make_unique<vb::VerifiedSets>();
    app->sets->Start(VerifiedSetFolders());
    app->db = NewDatabase();
    // The window is loaded before anything in it is used; it shows only at the end.
    app->browser = std::make_unique<Browser>(*app->db);
    app->db->SetBrowser(app->browser.get());
    app->browser->OnOpenTranslator = [started = app.get()] { started->OpenTranslator(); };
    app->browser->OnCheckModule = [started = app.get()] { started->OpenCheck(); };
    app->browser->SetVerifiedSets(app->sets.get());

    const QString name = QStringLiteral("WIN32API.MDB");
    QString path = FindFileNoCase(ProgramDir(), name);
    // A program directory of the program's own starts with the shipped databases;
    // a ZUVERU_HOME is taken as it is.
    if (path.isEmpty() && qEnvironmentVariableIsEmpty("ZUVERU_HOME")) {
        CopyShippedDatabases(ProgramDir(), shippedDir);
        path = FindFileNoCase(ProgramDir(), name);
    }
    // As File > Create Database does it, with its hint on the status line.
    if (path.isEmpty() || !app->db->OpenDB(path))
        app->browser->mfCreateDB_Click();

    if (app->browser->ComboCount() > 0) {
        app->browser->SetComboIndex(0);
        app->browser->combo1_Click();
    }
    return app;
}

int Main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QtUiService boxes;
    SetUi(&boxes);
    const std::unique_ptr<StartedApp> app = StartUp();
    app->browser->show();
    return application.exec();
}
