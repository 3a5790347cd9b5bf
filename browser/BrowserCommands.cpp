// The Browser's commands, menu states, popups and keyboard routing.
#include "browser/Browser.h"

#include "base/MousePointer.h"
#include "base/ProgramDir.h"
#include "base/UiService.h"
#include "browser/NameListModel.h"
#include "database/CDatabase.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/WindowHelpers.h"
#include "model/Categories.h"
#include "model/TextRules.h"
#include "widgets/WindowKeys.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <functional>

namespace {

constexpr char k64BitWarning[] = "These declarations are for 64-bit VBA: use Copy for 64-bit VBA";

// LongPtr and LongLong exist only in VBA7, so a text that names them as a
// whole word is a 64-bit declaration.
bool Uses64BitTypes(const QString& text)
{
    static const QRegularExpression types(QStringLiteral("\\bLong(Ptr|Long)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return text.contains(types);
}

} // namespace

void Browser::ConnectControls()
{
    connect(mCombo1, &QComboBox::activated, this, [this](int) { combo1_Click(); });

    connect(mSrch->lineEdit(), &QLineEdit::textEdited, this, &Browser::Search);
    connect(mSrch->lineEdit(), &QLineEdit::returnPressed, this, &Browser::Search);
    connect(mSrch, &QComboBox::activated, this, [this](int) { Search(); });

    connect(mBtnAdd, &QPushButton::clicked, this, &Browser::AddToSelection);
    connect(mBtnCopy, &QPushButton::clicked, this, &Browser::CopySelection);

    connect(mTxtItem, &QPlainTextEdit::textChanged, this, &Browser::txtItem_Change);

    connect(mDBList1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &Browser::DBList1_SelectionChanged);
    connect(mDBList1, &QListView::clicked, this, &Browser::DBList1_Clicked);
    connect(mDBList1, &QListView::doubleClicked, this, &Browser::AddToSelection);
    connect(mLstAdd, &QListWidget::itemDoubleClicked, this, &Browser::RemoveFromSelection);

    connect(mActCreateDB, &QAction::triggered, this, &Browser::mfCreateDB_Click);
    connect(mActOpenDB, &QAction::triggered, this, &Browser::mfOpenDB_Click);
    connect(mActTranslator, &QAction::triggered, this, &Browser::mfTranslator_Click);
    connect(mActImport, &QAction::triggered, this, &Browser::mfImport_Click);
    connect(mActExit, &QAction::triggered, this, &Browser::close);

    // A shortcut must not run a command of a menu that is disabled as a whole.
    auto guarded = [this](QAction* action, std::function<void()> command) {
        connect(action, &QAction::triggered, this, [this, action, command] {
            if (ShortcutIsLive(action))
                command();
        });
    };
    guarded(mActNew, [this] { mDatabase.AddNewItem(); });
    guarded(mActReplace, [this] { miReplace_Click(); });
    guarded(mActDelete, [this] { mDatabase.DeleteItem(); });
    guarded(mActAdd, [this] { AddToSelection(); });
    guarded(mActRemove, [this] { RemoveFromSelection(); });
    guarded(mActCopy, [this] { CopySelection(); });

    connect(mActPopAdd, &QAction::triggered, this, &Browser::AddToSelection);
    connect(mActPopCopyOne, &QAction::triggered, this, &Browser::CopyThisItem);
    connect(mActPopCopyAll, &QAction::triggered, this, &Browser::CopySelection);

    connect(mItem, &QMenu::aboutToShow, this, &Browser::mi_Item_Open);
    connect(mEdit, &QMenu::aboutToShow, this, &Browser::me_Edit_Open);

    centralWidget()->installEventFilter(this);
    mTxtItem->viewport()->installEventFilter(this);
    mDBList1->viewport()->installEventFilter(this);
    mLstAdd->viewport()->installEventFilter(this);

    // The Item and Edit menus' keys win over the text boxes' own editing.
    new WindowKeys(this, [this](const QKeyEvent& key) { return LiveCommandFor(key); });
}

// ---- File menu ----

void Browser::mfOpenDB_Click()
{
    if (RefuseWhileOperationRuns())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Open Database");
    request.folder = ProgramDir();
    request.fileName = mLastFile;
    request.filter = QStringLiteral("Database files (*.mdb)|*.mdb|All files (*.*)|*.*");
    const QString chosen = Ui().openFile(request);
    if (chosen.isEmpty())
        return;
    mLastFile = chosen;
    mDatabase.OpenDB(chosen);
    if (ComboCount() > 0) {
        SetComboIndex(0);
        combo1_Click();
    }
}

void Browser::mfTranslator_Click()
{
    if (OnOpenTranslator)
        OnOpenTranslator();
}

void Browser::mfImport_Click()
{
    if (RefuseWhileOperationRuns())
        return;
    FileDialogRequest request;
    request.title = QStringLiteral("Import declarations");
    request.folder = ImportStartDir();
    request.filter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
    const QString chosen = Ui().openFile(request);
    if (chosen.isEmpty())
        return;
    mLastFile = chosen;
    mDatabase.ImportTextToDB(chosen);
    if (ComboCount() > 0)
        SetComboIndex(0);
    combo1_Click();
}

void Browser::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program, whatever else is open.
    SetMousePointer(MousePointer::Hourglass);
    event->accept();
    if (OperationRunning()) {
        // quit() would ask every window to close, and the progress window
        // refuses. The operation stops at its next step; the event loops end
        // as soon as it has.
        RequestEnd();
        QCoreApplication::exit(0);
        return;
    }
    QCoreApplication::quit();
}

// ---- Item menu ----

void Browser::miReplace_Click()
{
    if (mItemDirty)
        mDatabase.SaveItem();
}

void Browser::mi_Item_Open()
{
    mActNew->setEnabled(true);
    mActReplace->setEnabled(mItemDirty);
    mActDelete->setEnabled(NameListCount() > 0);
}

void Browser::me_Edit_Open()
{
    mActAdd->setEnabled(NameListCount() > 0);
    const QListWidgetItem* current = mLstAdd->currentItem();
    mActRemove->setEnabled(current && current->isSelected());
    mActCopy->setEnabled(mLstAdd->count() > 0);
    FindMenusOpen();
}

// ---- Search and display ----

void Browser::Search()
{
    mDatabase.MoveListTo(mSrch->currentText());
    // With no name selected (an empty category, or no name after the text yet) a
    // lookup can only fail: an error box on every keystroke would stop the typing.
    if (NameListSelectedName().isEmpty()) {
        SetItemText(QString());
        mItemDirty = false;
        return;
    }
    DisplaySelectedItem();
}

void Browser::DisplaySelectedItem()
{
    SetItemText(NameListSelectedName());
    mDatabase.DisplayItem();
    mItemDirty = false;
}

void Browser::txtItem_Change()
{
    mItemDirty = true;
}

void Browser::DBList1_SelectionChanged()
{
    // The user moved the list (mouse or keys): show the item there.
    if (mMovingNameList || NameListSelectedName().isEmpty())
        return;
    DisplaySelectedItem();
    mDisplayedOnPress = true;
}

void Browser::DBList1_Clicked()
{
    // A click on the row already current shows the stored text again.
    if (!mDisplayedOnPress)
        DisplaySelectedItem();
    mDisplayedOnPress = false;
}

// ---- The selection list and the clipboard ----

void Browser::AddToSelection()
{
    AddEntry(ItemText(), ComboIndex());
}

void Browser::AddEntry(const QString& text, int category)
{
    // Blank text adds nothing and leaves the states alone.
    if (TrimSpaces(text).isEmpty())
        return;
    if (FindInList(text, *mLstAdd) < 0) {
        auto* item = new QListWidgetItem(text);
        item->setData(Qt::UserRole, category);
        mLstAdd->addItem(item);
    }
    mBtnCopy->setEnabled(true);
    mActRemove->setEnabled(true);
}

void Browser::RemoveFromSelection()
{
    QListWidgetItem* current = mLstAdd->currentItem();
    if (!current || !current->isSelected())
        return;
    delete mLstAdd->takeItem(mLstAdd->row(current));
}

void Browser::CopySelection()
{
    CopySelectionWith(&StatementPrefix);
}

void Browser::CopySelectionWith(QString (*prefix)(int category))
{
    if (mLstAdd->count() == 0)
        return;
    QString text;
    bool for64Bit = false;
    for (int i = 0; i < mLstAdd->count(); ++i) {
        const QListWidgetItem* item = mLstAdd->item(i);
        const int category = item->data(Qt::UserRole).toInt();
        if (category < 0 || category >= kTableCount)
            continue;
        AppendStatementLine(text, prefix(category), item->text());
        for64Bit = for64Bit || Uses64BitTypes(item->text());
    }
    QGuiApplication::clipboard()->setText(text);
    mLstAdd->clear();
    mBtnCopy->setEnabled(false);

    // VB6 knows no LongPtr, and 64-bit VBA refuses a Declare without PtrSafe:
    // say which command writes what was meant.
    const QString warning = QString::fromLatin1(k64BitWarning);
    if (for64Bit && prefix == &StatementPrefix)
        statusBar()->showMessage(warning);
    else if (statusBar()->currentMessage() == warning
             || (!mCopyMessage.isEmpty() && statusBar()->currentMessage() == mCopyMessage))
        statusBar()->clearMessage();
}

void Browser::CopyThisItem()
{
    QGuiApplication::clipboard()->setText(ItemText());
}

// ---- Popups and keys ----

bool Browser::ShortcutIsLive(const QAction* action) const
{
    if (!action->isEnabled())
        return false;
    const QMenu* owner = (action == mActNew || action == mActReplace || action == mActDelete) ? mItem : mEdit;
    return owner->menuAction()->isEnabled();
}

QAction* Browser::LiveCommandFor(const QKeyEvent& key) const
{
    const QKeySequence pressed(key.keyCombination());
    for (QAction* action : {mActNew, mActReplace, mActDelete, mActAdd, mActRemove, mActCopy})
        if (action->shortcut() == pressed && ShortcutIsLive(action))
            return action;
    return nullptr;
}

bool Browser::PopupAt(QMenu* menu, QEvent* event)
{
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton)
        return false;
    if (menu->menuAction()->isEnabled())
        menu->popup(mouse->globalPosition().toPoint());
    return true;
}

bool Browser::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == centralWidget())
            Form_Resize();
        break;
    case QEvent::MouseButtonPress:
        if (watched == mTxtItem->viewport())
            return PopupAt(mPopText, event);
        if (watched == mDBList1->viewport()) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                mDisplayedOnPress = false;
            return PopupAt(mEdit, event);
        }
        if (watched == mLstAdd->viewport())
            return PopupAt(mEdit, event);
        // A press a control left alone reaches the background too: only one on
        // the background itself pops up the menu.
        if (watched == centralWidget()
            && !centralWidget()->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return PopupAt(mEdit, event);
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}
