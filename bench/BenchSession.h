#pragma once

#include "browser/Browser.h"
#include "database/CDatabase.h"
#include "support/ScriptedUi.h"

#include <QApplication>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// The program as a child process runs it for one measurement: an application,
// the scripted box service, the main window shown offscreen and the one database
// object, with ZUVERU_HOME set to a folder of its own.
class BenchSession
{
    // First, so it exists before the home folder is made in it.
    std::unique_ptr<QTemporaryDir> mTemporary;

public:
    enum class Home {
        Temporary, // a new folder below the given one, removed afterwards
        Given,     // the given folder itself, kept
    };

    explicit BenchSession(const QString& folder, Home home = Home::Temporary);
    ~BenchSession();
    BenchSession(const BenchSession&) = delete;
    BenchSession& operator=(const BenchSession&) = delete;

    // Lets pending events run until the windows have caught up.
    void Settle();
    // Settles, then paints the main window at once, as its next frame would.
    void Paint();
    // Leaves a temporary home on disk for whoever goes on with its files.
    void KeepHome();

    struct Folder
    {
        QString path;
        QString filePath(const QString& name) const { return path + QLatin1Char('/') + name; }
    };

    QApplication app;
    Folder home;
    ScriptedUi ui;
    // As the program makes them: the database first, handed to the window.
    CDatabase db;
    Browser browser;
};

// Removes the folder a database file lies in, with everything in it.
void RemoveDatabaseHome(const QString& dbFile);
