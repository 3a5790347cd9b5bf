#include "browser/Browser.h"

#include "base/UiService.h"
#include "browser/NameListModel.h"
#include "database/CDatabase.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/WindowHelpers.h"
#include "model/TextRules.h"
#include "widgets/AddItem.h"
#include "widgets/CSplit.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

namespace {

QLabel* MakeSplitter(QWidget* parent, const QString& name, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAutoFillBackground(false);
    label->setCursor(Qt::SizeVerCursor);
    label->setGeometry(Twips(180), Twips(top), Twips(7515), Twips(90));
    return label;
}

QAction* MakeAction(QMenu* menu, const QString& name, const QString& caption, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// A list box shows one row per entry: an entry of several lines (a Type) shows
// them joined, each line end and tab as one blank. The entry keeps its text.
class OneRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale&) const override
    {
        QString text = value.toString();
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        for (QChar& c : text)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        return text;
    }
};

} // namespace

Browser::Browser(CDatabase& database, QWidget* parent)
    : QMainWindow(parent)
    , mDatabase(database)
{
    setObjectName(QStringLiteral("Browser"));
    setWindowTitle(AppTitle());
    CreateControls();
    CreateMenus();
    CreateFindMenus();
    CreateCheckMenus();
    DescribeCopyCommands();
    ConnectControls();
    ConnectFindMenus();
    ConnectCheckMenus();

    // The status line comes below the design's client area, which keeps its size.
    resize(Twips(7950), Twips(6330) + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // Load step: centre, then the ready-made search prefixes.
    CenterForm(this);
    FillSearchList();

    // The splitter controllers, owned by the window. The lower bar's bound is the
    // client height now, read after the layout has given the client its size.
    layout()->activate();
    auto* drag1 = new CSplit(this);
    drag1->setObjectName(QStringLiteral("mSplit1"));
    drag1->Create(mSplit1, this, [this] { Form_Resize(); });
    drag1->RangeTop(75);
    drag1->OnButtonDown = [this](CSplit& ctl) { ctl.RangeBottom(mSplit2->y() - 40); };
    auto* drag2 = new CSplit(this);
    drag2->setObjectName(QStringLiteral("mSplit2"));
    drag2->Create(mSplit2, this, [this] { Form_Resize(); });
    drag2->RangeBottom(centralWidget()->height() - 48);
    drag2->OnButtonDown = [this](CSplit& ctl) { ctl.RangeTop(mSplit1->y() + 40); };
}

Browser::~Browser()
{
    // QWidget's destructor hides a shown window, which takes the focus from the
    // search box; the box would then search in a window whose members are gone.
    disconnect(mSrch, nullptr, this, nullptr);
    disconnect(mCombo1, nullptr, this, nullptr);
}

void Browser::CreateControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setContextMenuPolicy(Qt::PreventContextMenu);
    setCentralWidget(client);

    mCombo1 = new QComboBox(client);
    mCombo1->setObjectName(QStringLiteral("Combo1"));
    mCombo1->setEditable(false);
    mCombo1->setGeometry(Twips(180), Twips(180), Twips(2115), Twips(300));

    mSrch = new QComboBox(client);
    mSrch->setObjectName(QStringLiteral("srch"));
    mSrch->setEditable(true);
    mSrch->setInsertPolicy(QComboBox::NoInsert);
    // Completion would write into the search text; the search moves the list instead.
    mSrch->setCompleter(nullptr);
    mSrch->setMaxVisibleItems(12);
    mSrch->setGeometry(Twips(2640), Twips(180), Twips(1635), Twips(300));
    QPalette face = mSrch->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    mSrch->setPalette(face);

    mBtnAdd = new QPushButton(QStringLiteral("&Add"), client);
    mBtnAdd->setObjectName(QStringLiteral("btnAdd"));
    mBtnAdd->setGeometry(Twips(4800), Twips(90), Twips(1215), Twips(435));
    mBtnAdd->setAutoDefault(false);

    mBtnCopy = new QPushButton(QStringLiteral("&Copy"), client);
    mBtnCopy->setObjectName(QStringLiteral("btnCopy"));
    mBtnCopy->setGeometry(Twips(6180), Twips(90), Twips(1215), Twips(435));
    mBtnCopy->setAutoDefault(false);

    mTxtItem = new QPlainTextEdit(client);
    mTxtItem->setObjectName(QStringLiteral("txtItem"));
    mTxtItem->setGeometry(Twips(180), Twips(600), Twips(7515), Twips(1095));
    mTxtItem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mTxtItem->setContextMenuPolicy(Qt::PreventContextMenu);
    UseTextBoxTabStops(mTxtItem);

    mSplit1 = MakeSplitter(client, QStringLiteral("split1"), 1800);

    mNames = new NameListModel(this);
    mDBList1 = new QListView(client);
    mDBList1->setObjectName(QStringLiteral("DBList1"));
    mDBList1->setModel(mNames);
    mDBList1->setUniformItemSizes(true);
    mDBList1->setSelectionMode(QAbstractItemView::SingleSelection);
    mDBList1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mDBList1->setContextMenuPolicy(Qt::PreventContextMenu);
    mDBList1->setGeometry(Twips(180), Twips(1980), Twips(7515), Twips(2550));

    mSplit2 = MakeSplitter(client, QStringLiteral("split2"), 4560);

    mLstAdd = new QListWidget(client);
    mLstAdd->setObjectName(QStringLiteral("lstAdd"));
    mLstAdd->setSelectionMode(QAbstractItemView::SingleSelection);
    mLstAdd->setSortingEnabled(false);
    mLstAdd->setItemDelegate(new OneRowDelegate(mLstAdd));
    mLstAdd->setContextMenuPolicy(Qt::PreventContextMenu);
    mLstAdd->setGeometry(Twips(180), Twips(4740), Twips(7515), Twips(1365));
}

void Browser::CreateMenus()
{
    mFile = menuBar()->addMenu(QStringLiteral("&File"));
    mFile->setObjectName(QStringLiteral("mf_File"));
    mActCreateDB = MakeAction(mFile, QStringLiteral("mfCreateDB"), QStringLiteral("Create &Database..."));
    mActOpenDB = MakeAction(mFile, QStringLiteral("mfOpenDB"), QStringLiteral("&Open Database"));
    mFile->addSeparator();
    mActTranslator = MakeAction(mFile, QStringLiteral("mfTranslator"), QStringLiteral("&Import..."));
    mFile->addSeparator();
    mActImport = MakeAction(mFile, QStringLiteral("mfImport"), QStringLiteral("&Import Text Declarations..."));
    mFile->addSeparator();
    mActExit = MakeAction(mFile, QStringLiteral("mfExit"), QStringLiteral("E&xit"));

    mItem = menuBar()->addMenu(QStringLiteral("&Item"));
    mItem->setObjectName(QStringLiteral("mi_Item"));
    mActNew = MakeAction(mItem, QStringLiteral("miNew"), QStringLiteral("&New Item..."), QKeySequence(Qt::Key_F6));
    mActReplace =
        MakeAction(mItem, QStringLiteral("miReplace"), QStringLiteral("&Save Item"), QKeySequence(Qt::Key_F7));
    mActDelete =
        MakeAction(mItem, QStringLiteral("miDelete"), QStringLiteral("&Delete Item"), QKeySequence(Qt::Key_F8));

    mEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mEdit->setObjectName(QStringLiteral("me_Edit"));
    mActAdd = MakeAction(mEdit, QStringLiteral("meAdd"), QStringLiteral("&Add"), QKeySequence(Qt::CTRL | Qt::Key_A));
    mActRemove =
        MakeAction(mEdit, QStringLiteral("meRemove"), QStringLiteral("&Remove"), QKeySequence(Qt::CTRL | Qt::Key_R));
    mActCopy = MakeAction(mEdit, QStringLiteral("meCopy"), QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));

    // Shown only as a popup over the item text.
    mPopText = new QMenu(QStringLiteral("PopupText"), this);
    mPopText->setObjectName(QStringLiteral("mp_PopText"));
    mActPopAdd = MakeAction(mPopText, QStringLiteral("mpAdd"), QStringLiteral("&Add"));
    mActPopCopyOne = MakeAction(mPopText, QStringLiteral("mpCopyOne"), QStringLiteral("&Copy this item"));
    mActPopCopyAll = MakeAction(mPopText, QStringLiteral("mpCopyAll"), QStringLiteral("C&opy"));
}

void Browser::DescribeCopyCommands()
{
    const QString plain = QStringLiteral("Copy the selection list as statements for VB6 and 32-bit VBA "
                                         "(Declare without PtrSafe)");
    const QString wide = QStringLiteral("Copy the selection list as statements for 64-bit VBA (Declare PtrSafe): "
                                        "use it for declarations with LongPtr or LongLong");
    for (QAction* action : {mActCopy, mActPopCopyAll}) {
        action->setStatusTip(plain);
        action->setToolTip(plain);
    }
    mActCopy64->setStatusTip(wide);
    mActCopy64->setToolTip(wide);
    mBtnCopy->setStatusTip(plain);
    mBtnCopy->setToolTip(plain);
    mEdit->setToolTipsVisible(true);
    mPopText->setToolTipsVisible(true);
}

void Browser::FillSearchList()
{
    QStringList prefixes;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        prefixes << QString(QChar(c));
    prefixes << QStringLiteral("GetF") << QStringLiteral("GetP") << QStringLiteral("Net") << QStringLiteral("Rpc")
             << QStringLiteral("Win");
    // A sorted list: the one case-blind order of names.
    std::stable_sort(prefixes.begin(), prefixes.end(),
                     [](const QString& a, const QString& b) { return CompareNoCase(a, b) < 0; });
    mSrch->addItems(prefixes);
    mSrch->setCurrentIndex(-1);
    mSrch->setEditText(QString());
}

QLabel* Browser::split(int index) const
{
    switch (index) {
    case 1: return mSplit1;
    case 2: return mSplit2;
    default: return nullptr;
    }
}

// ---- What the database drives ----

void Browser::SetBusy(bool busy)
{
    if (busy)
        BeginBusy(this);
    else
        EndBusy();
}

void Browser::SetCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void Browser::SetEditItemMenusEnabled(bool enabled)
{
    mItem->menuAction()->setEnabled(enabled);
    mEdit->menuAction()->setEnabled(enabled);
}

void Browser::ComboClear()
{
    mCombo1->clear();
}

void Browser::ComboAddItem(const QString& text)
{
    // A combo box selects the first entry added to it; the caller chooses instead.
    const int selected = mCombo1->currentIndex();
    mCombo1->addItem(text);
    if (selected < 0)
        mCombo1->setCurrentIndex(-1);
}

int Browser::ComboCount() const
{
    return mCombo1->count();
}

int Browser::ComboIndex() const
{
    return mCombo1->currentIndex();
}

void Browser::SetComboIndex(int index)
{
    mCombo1->setCurrentIndex(index);
}

QString Browser::ComboText() const
{
    return mCombo1->currentIndex() < 0 ? QString() : mCombo1->currentText();
}

void Browser::combo1_Click()
{
    if (ComboIndex() < 0 && ComboCount() > 0)
        SetComboIndex(0);
    // The selection belongs to the category left behind.
    mMovingNameList = true;
    mDBList1->selectionModel()->clear();
    mMovingNameList = false;
    mDatabase.OpenTable(ComboText());
    SetItemText(QString());
}

void Browser::NameListSetRows(const QStringList& names)
{
    const QString selected = NameListSelectedName();
    mMovingNameList = true;
    // Re-reading rows keeps the selected name where it still exists.
    if (mNames->SetRows(names) && !selected.isEmpty()) {
        const int row = mNames->RowOf(selected);
        if (row >= 0)
            SelectNameRow(row);
    }
    mMovingNameList = false;
}

QString Browser::NameListSelectedName() const
{
    const QModelIndex current = mDBList1->currentIndex();
    if (!current.isValid() || !mDBList1->selectionModel()->isSelected(current))
        return {};
    return mNames->Name(current.row());
}

void Browser::NameListSetText(const QString& name)
{
    const int row = mNames->RowOf(name);
    if (row < 0)
        return;
    mMovingNameList = true;
    SelectNameRow(row);
    mMovingNameList = false;
}

void Browser::SelectNameRow(int row)
{
    const QModelIndex index = mNames->index(row);
    mDBList1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    mDBList1->scrollTo(index);
}

int Browser::NameListCount() const
{
    return mNames->rowCount();
}

QString Browser::ItemText() const
{
    return FromBoxText(PlainTextOf(*mTxtItem));
}

void Browser::SetItemText(const QString& text)
{
    mTxtItem->setPlainText(ToBoxText(text));
}

QString Browser::ShowNewItemDialog(const QString& caption, const QString& prompt)
{
    if (!mAddItem)
        mAddItem = std::make_unique<AddItem>(this);
    mAddItem->setWindowTitle(caption);
    mAddItem->SetPrompt(prompt);
    Ui().execDialog(mAddItem.get());
    return mAddItem->Text();
}

void Browser::UnloadNewItemDialog()
{
    mAddItem.reset();
}

// ---- Layout ----

int Browser::NameListWholeRowHeight(int requested) const
{
    // The name list shows whole rows, as its layout reads back: without that the
    // lower splitter would creep down by four pixels on every resize.
    const int frame = 2 * mDBList1->frameWidth();
    int row = mNames->rowCount() > 0 ? mDBList1->sizeHintForRow(0) : 0;
    if (row <= 0)
        row = mDBList1->fontMetrics().height();
    if (row <= 0 || requested < frame + row)
        return requested;
    return frame + (requested - frame) / row * row;
}

void Browser::Form_Resize()
{
    const QWidget* client = centralWidget();
    if (isMinimized() || !client)
        return;
    const int height = client->height();
    if (height < 350)
        return;

    int t1 = mSplit1->y();
    if (t1 > 0.5 * height)
        t1 = int(std::nearbyint(0.5 * height));
    int t2 = mSplit2->y();
    if (t2 > 0.8 * height)
        t2 = int(std::nearbyint(0.8 * height));
    if (t2 < t1 + 31)
        t2 = t1 + 31;
    const int w = std::max(client->width(), 200);

    if (t1 - 51 >= 0)
        mTxtItem->setGeometry(12, 48, w - 24, t1 - 51);
    mSplit1->setGeometry(12, t1, w - 24, mSplit1->height());
    if (t2 - t1 - 6 >= 0)
        mDBList1->setGeometry(11, t1 + 8, w - 22, NameListWholeRowHeight(t2 - t1 - 6));
    const int top2 = mDBList1->y() + mDBList1->height() + 2;
    mSplit2->setGeometry(12, top2, w - 24, mSplit2->height());
    const int top3 = mSplit2->y() + 9;
    if (height - top3 - 12 >= 0)
        mLstAdd->setGeometry(12, top3, w - 24, height - top3 - 12);
}
