// The Browser's Find Declarations dialog, Add with Types and the status line's
// messages.
#include "browser/Browser.h"

#include "browser/frmFind.h"
#include "database/CDatabase.h"
#include "model/Categories.h"
#include "model/TextRules.h"
#include "model/TypeDependencies.h"
#include "storage/Dao.h"
#include "storage/FindSource.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>

namespace {

// How long the status line keeps a message.
constexpr int kStatusMs = 10000;

QAction* AddAction(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// A Type's name from its text: the start line after "Type ", without a comment.
QString TypeNameOf(const QString& text)
{
    QString name = GetTypeName(text);
    const qsizetype comment = name.indexOf(QLatin1Char('\''));
    if (comment >= 0)
        name.truncate(comment);
    return TrimSpaces(name);
}

} // namespace

void Browser::CreateFindMenus()
{
    mActCopy64 = AddAction(mEdit, QStringLiteral("meCopy64"), QStringLiteral("Copy for 64-bit VBA"));
    mActFind =
        AddAction(mEdit, QStringLiteral("meFind"), QStringLiteral("&Find..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    mActAddTypes = AddAction(mEdit, QStringLiteral("meAddTypes"), QStringLiteral("Add with &Types"));
    mActPopAddTypes = AddAction(mPopText, QStringLiteral("mpAddTypes"), QStringLiteral("Add with &Types"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->setSizeGripEnabled(false);
}

void Browser::ConnectFindMenus()
{
    connect(mActCopy64, &QAction::triggered, this, [this] {
        if (ShortcutIsLive(mActCopy64))
            CopyFor64BitVba();
    });
    connect(mActFind, &QAction::triggered, this, [this] {
        if (ShortcutIsLive(mActFind))
            meFind_Click();
    });
    connect(mActAddTypes, &QAction::triggered, this, [this] {
        if (ShortcutIsLive(mActAddTypes))
            AddWithTypes();
    });
    connect(mActPopAddTypes, &QAction::triggered, this, &Browser::AddWithTypes);
    connect(mPopText, &QMenu::aboutToShow, this, [this] { mActPopAddTypes->setEnabled(NameListCount() > 0); });
}

void Browser::FindMenusOpen()
{
    mActCopy64->setEnabled(mLstAdd->count() > 0);
    mActFind->setEnabled(mDatabase.IsOpen());
    mActAddTypes->setEnabled(NameListCount() > 0);
}

void Browser::meFind_Click()
{
    if (!mFind)
        mFind = new frmFind(this);
    mFind->Open();
}

void Browser::ShowFoundItem(int category, const QString& name)
{
    if (category < 0 || category >= ComboCount())
        return;
    if (ComboIndex() != category) {
        SetComboIndex(category);
        combo1_Click();
    }
    if (mDatabase.MoveTo(name) == 0)
        return;
    NameListSetText(name);
    DisplaySelectedItem();
}

void Browser::AddWithTypes()
{
    const QString text = ItemText();
    DaoDatabase* db = mDatabase.Database();
    if (db && !TrimSpaces(text).isEmpty()) {
        const auto lookup = [db](const QString& name) -> std::optional<StoredType> {
            const std::optional<StoredItem> item = FindStoredItem(*db, CatTypes, name);
            if (!item)
                return std::nullopt;
            return StoredType{item->name, item->text};
        };
        const auto listed = [this](const StoredType& type) {
            for (int i = 0; i < mLstAdd->count(); ++i) {
                const QListWidgetItem* entry = mLstAdd->item(i);
                if (entry->data(Qt::UserRole).toInt() != CatTypes)
                    continue;
                if (entry->text() == type.text || CompareNoCase(TypeNameOf(entry->text()), type.name) == 0)
                    return true;
            }
            return false;
        };
        const QString own = ComboIndex() == CatTypes ? TypeNameOf(text) : QString();
        const TypeClosure closure = TypesToAdd(text, lookup, listed, own);
        for (const StoredType& type : closure.add)
            AddEntry(type.text, CatTypes);
        statusBar()->showMessage(TypeClosureSummary(closure), kStatusMs);
    }
    AddToSelection();
}

void Browser::mfCreateDB_Click()
{
    const QString before = mDatabase.IsOpen() ? mDatabase.Database()->FilePath() : QString();
    mDatabase.CreateDB();
    // Only a creation opens another file: a cancelled one keeps the file open
    // before, a failed one leaves none open.
    if (mDatabase.IsOpen() && mDatabase.Database()->FilePath() != before)
        statusBar()->showMessage(QStringLiteral("Empty database: File > Import Text Declarations reads win32api.txt"),
                                 kStatusMs);
}

QString Browser::StatusText() const
{
    return statusBar()->currentMessage();
}
