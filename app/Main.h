#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class Browser;
class CDatabase;
class IBrowserView;
class frmCheck;
class frmTranslator;

namespace vb {
class VerifiedSets;
}

// The program's state after start-up: the main window (loaded, still hidden) and
// the one database object it shows, which every window is handed when made.
struct StartedApp
{
    StartedApp();
    StartedApp(const StartedApp&) = delete;
    StartedApp& operator=(const StartedApp&) = delete;
    ~StartedApp();

    // The verified sets, read on a worker thread from start-up on; the main
    // window and the check window use them, so they outlive both.
    std::unique_ptr<vb::VerifiedSets> sets;
    // The Import Declarations window while it is open (it deletes itself on close).
    QPointer<frmTranslator> translator;
    // The Check VB Module window once File, Check VB Module has made it.
    QPointer<frmCheck> check;
    // The database goes first: it may still speak to the window while closing.
    std::unique_ptr<Browser> browser;
    std::unique_ptr<CDatabase> db;

    // File, "&Import...": shows the one Import Declarations window, or brings it
    // to the front when it is open already.
    void OpenTranslator();
    // File, "Check &VB Module...": asks for a module and checks it in the one
    // Check VB Module window.
    void OpenCheck();
};

// Where the program looks for the verified sets: its own directory, then an
// installed copy's share/zuveru.
QStringList VerifiedSetFolders();

// The database file in `folder` whose name is `name` without regard to case; the
// exact spelling wins. Empty when there is none.
QString FindFileNoCase(const QString& folder, const QString& name);

// The program's database object: its imports show the progress window, and it
// starts no command while a long operation runs.
std::unique_ptr<CDatabase> NewDatabase(IBrowserView* browser = nullptr);

// Start-up without showing anything: the window loaded hidden, the database
// opened (or a new one asked for), the first category selected. The result lives
// at a fixed place, since the main window's menu calls back into it. Without
// ZUVERU_HOME, a program directory that has no WIN32API.MDB first gets copies of
// the databases in `shippedDir` (ShippedDataDir of the executable's folder).
std::unique_ptr<StartedApp> StartUp();
std::unique_ptr<StartedApp> StartUp(const QString& shippedDir);

// The program: start-up, then the event loop until the main window closes.
int Main(int argc, char* argv[]);
