#pragma once

#include <QString>
#include <memory>

class Browser;
class CDatabase;

// The program's state after start-up: the main window (loaded, still hidden) and
// the one database object it shows, which gDatabase points at.
struct StartedApp
{
    StartedApp();
    StartedApp(StartedApp&&) noexcept;
    StartedApp& operator=(StartedApp&&) = delete;
    ~StartedApp();

    // The database goes first: it may still speak to the window while closing.
    std::unique_ptr<Browser> browser;
    std::unique_ptr<CDatabase> db;
};

// The database file in `folder` whose name is `name` without regard to case; the
// exact spelling wins. Empty when there is none.
QString FindFileNoCase(const QString& folder, const QString& name);

// Start-up without showing anything: the window loaded hidden, the database
// opened (or a new one asked for), the first category selected.
StartedApp StartUp();

// The program: start-up, then the event loop until the main window closes.
int Main(int argc, char* argv[]);
