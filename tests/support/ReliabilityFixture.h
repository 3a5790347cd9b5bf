#pragma once

#include "app/Main.h"
#include "support/EnvGuard.h"
#include "support/Files.h"
#include "support/ScriptedUi.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class Browser;
class CDatabase;
class frmTranslator;

// One run of the program in its own program directory: the real start-up, main
// window and database file; only boxes and dialogs are scripted. A missing
// WIN32API.MDB is created at start-up, as a new user's first run does.
class Session
{
public:
    explicit Session(const QString& home);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    ScriptedUi ui;
    // The boxes start-up showed; the ui's log starts empty after them.
    QStringList startUpMessages;

    Browser& browser() const;
    CDatabase& db() const;
    // The Import Declarations window, opened on first use.
    frmTranslator& translator();

    // Item > New in that category (shown first if it is not), typing `text` and
    // pressing OK. If the item is refused, the dialog that comes back is
    // cancelled. True when it was stored.
    bool addItem(int category, const QString& text);
    // Shows a category as the user's choice in Combo1 does.
    void showCategory(int category);
    // Makes `name` the current row of the name list, as a click on it does.
    void selectName(const QString& name);

private:
    EnvGuard mHomeGuard{"ZUVERU_HOME"};
    std::unique_ptr<StartedApp> mApp;
};

// Every record of the four tables of a database file, read straight from the
// file: "Table|Name|Text", in table order, then by name, then by text bytes.
// NULs and every other character come back exactly.
QStringList RecordsInFile(const QString& file);
// Writes records straight into the file, in one transaction.
void InsertIntoFile(const QString& file, const QStringList& records);
QString Record(int category, const QString& name, const QString& text);

// Makes a file or folder impossible to change, for as long as the object lives:
// by its mode for a normal user; as root (whom modes do not stop) by the
// immutable attribute. Available() is false when neither works here, with the
// reason in Reason().
class WriteProtection
{
public:
    explicit WriteProtection(const QString& path);
    ~WriteProtection();
    WriteProtection(const WriteProtection&) = delete;
    WriteProtection& operator=(const WriteProtection&) = delete;

    bool Available() const { return mAvailable; }
    QString Reason() const { return mReason; }

private:
    QString mPath;
    bool mAvailable = false;
    bool mByAttribute = false;
    int mOldMode = 0;
    QString mReason;
};

// Whether this process can read files whatever their mode (root).
bool ReadsEverything();
