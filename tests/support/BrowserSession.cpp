#include "support/BrowserSession.h"

#include "browser/Browser.h"
#include "browser/NameListModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QtTest>

#include <SQLiteCpp/SQLiteCpp.h>

namespace {

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

// Only the four category names reach this SQL.
std::string Quoted(const QString& table)
{
    return "\"" + Utf8(table) + "\"";
}

} // namespace

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

BrowserSession::BrowserSession()
{
    qputenv("ZUVERU_HOME", mHome.path().toLocal8Bit());
}

BrowserSession::~BrowserSession()
{
    stop();
}

void BrowserSession::start(const QStringList& inputAnswers)
{
    ui.inputAnswers = inputAnswers;
    mApp = StartUp();
}

bool BrowserSession::show()
{
    browser().show();
    return activate();
}

bool BrowserSession::activate() const
{
    // Shortcuts and focus belong to the active window; offscreen, a closed popup
    // stays the active one until another window is activated.
    browser().activateWindow();
    const bool active = QTest::qWaitForWindowActive(&browser());
    Settle();
    return active;
}

void BrowserSession::stop()
{
    mApp.reset();
}

Browser& BrowserSession::browser() const
{
    return *mApp->browser;
}

QString BrowserSession::databaseFile() const
{
    const QStringList files = QDir(home()).entryList({QStringLiteral("*.mdb"), QStringLiteral("*.MDB")}, QDir::Files);
    return files.isEmpty() ? QString() : QDir(home()).filePath(files.first());
}

void BrowserSession::insert(const QString& table, const QList<NameText>& rows) const
{
    SQLite::Database db(Utf8(databaseFile()), SQLite::OPEN_READWRITE);
    SQLite::Transaction transaction(db);
    SQLite::Statement insert(db, "INSERT INTO " + Quoted(table) + " (Name, Text) VALUES (?, ?)");
    for (const NameText& row : rows) {
        insert.bind(1, Utf8(row.first));
        insert.bind(2, Utf8(row.second));
        insert.exec();
        insert.reset();
    }
    transaction.commit();
}

QStringList BrowserSession::namesInFile(const QString& table) const
{
    SQLite::Database db(Utf8(databaseFile()), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT Name FROM " + Quoted(table) + " ORDER BY Name COLLATE NOCASE");
    QStringList names;
    while (query.executeStep())
        names << QString::fromUtf8(query.getColumn(0).getText());
    return names;
}

QString BrowserSession::textInFile(const QString& table, const QString& name) const
{
    SQLite::Database db(Utf8(databaseFile()), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT Text FROM " + Quoted(table) + " WHERE Name = ?");
    query.bind(1, Utf8(name));
    return query.executeStep() ? QString::fromUtf8(query.getColumn(0).getText()) : QString();
}

void BrowserSession::chooseCategory(int index) const
{
    QComboBox* combo = browser().Combo1();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    const QRect row = list->visualRect(list->model()->index(index, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    activate();
}

void BrowserSession::clickName(const QString& name) const
{
    QListView* list = browser().DBList1();
    const QModelIndex index = browser().NameList()->index(browser().NameList()->RowOf(name));
    list->scrollTo(index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
}

void BrowserSession::doubleClickName(const QString& name) const
{
    QListView* list = browser().DBList1();
    const QModelIndex index = browser().NameList()->index(browser().NameList()->RowOf(name));
    list->scrollTo(index);
    DoubleClick(list->viewport(), list->visualRect(index).center());
}

void DoubleClick(QWidget* widget, QPoint at)
{
    // As the window system sends it: press, release, the second press, release.
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

bool BrowserSession::setClientSize(int width, int height) const
{
    Browser& b = browser();
    const QWidget* client = b.centralWidget();
    const QSize frame = b.size() - client->size();
    b.resize(width + frame.width(), height + frame.height());
    Settle();
    return client->size() == QSize(width, height);
}

QString TextOf(const QList<NameText>& rows, const QString& name)
{
    for (const NameText& row : rows)
        if (row.first == name)
            return row.second;
    return {};
}

void OpenAndClose(QMenu* menu)
{
    menu->popup(QPoint(0, 0));
    Settle();
    menu->hide();
}

QStringList SelectionEntries(const Browser& b)
{
    QStringList entries;
    for (int i = 0; i < b.lstAdd()->count(); ++i)
        entries << b.lstAdd()->item(i)->text();
    return entries;
}
