#pragma once

#include "app/Main.h"
#include "support/EnvGuard.h"
#include "support/ScriptedUi.h"

#include <QByteArray>
#include <QPair>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class Browser;
class QMenu;
class QWidget;

using NameText = QPair<QString, QString>;

// One run of the program in a fresh, empty program directory: the real start-up,
// the real window and a real database file; only boxes and dialogs are scripted.
class BrowserSession
{
public:
    BrowserSession();
    ~BrowserSession();

    QString home() const { return mHome.path(); }
    ScriptedUi ui;

    // Start-up with these answers to the input boxes (the new-database prompt).
    void start(const QStringList& inputAnswers = {QStringLiteral("WIN32API")});
    // Shows the window and waits until it is on the (offscreen) screen.
    bool show();
    bool activate() const;
    void stop();
    Browser& browser() const;
    StartedApp& app() const { return *mApp; }

    // The .mdb file in the program directory (whatever its case); empty if none.
    QString databaseFile() const;
    // Rows written straight into the file and read back from it.
    void insert(const QString& table, const QList<NameText>& rows) const;
    QStringList namesInFile(const QString& table) const;
    QString textInFile(const QString& table, const QString& name) const;

    // The user's ways of choosing: a category from Combo1's list, a name in the
    // name list, a point in a widget.
    void chooseCategory(int index) const;
    void clickName(const QString& name) const;
    void doubleClickName(const QString& name) const;
    // Resizes the window so that its client area has this size.
    bool setClientSize(int width, int height) const;

private:
    QTemporaryDir mHome;
    EnvGuard mHomeGuard{"ZUVERU_HOME"};
    std::unique_ptr<StartedApp> mApp;
};

void DoubleClick(QWidget* widget, QPoint at);

// Lets queued window-system events (resizes, exposure) arrive.
void Settle();

// The text of the row with this name; empty if there is none.
QString TextOf(const QList<NameText>& rows, const QString& name);
// Opens a menu the way the user does, so its states are computed, then closes it.
void OpenAndClose(QMenu* menu);
// The selection list's entries, in order.
QStringList SelectionEntries(const Browser& b);
