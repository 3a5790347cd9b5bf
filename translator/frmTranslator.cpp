#include "translator/frmTranslator.h"

#include "dialogs/CProgressDlg.h"
#include "dialogs/WindowHelpers.h"
#include "model/Categories.h"
#include "model/TextRules.h"
#include "translator/CListProcessor.h"
#include "translator/ListSort.h"
#include "translator/TranslatorCommands.h"
#include "translator/TranslatorList.h"
#include "widgets/AddItem.h"
#include "widgets/CSplit.h"
#include "widgets/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

QString frmTranslator::mSelectedFont;

namespace {

QFont CourierFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    return font;
}

// The width at which a line edit shows a number of `digits` digits whole: the
// widest digit's advance in the box's font, the box's own 2-pixel margin each
// side, one pixel for the cursor, its text margins and the style's frame.
int BoxWidthForDigits(const QLineEdit& box, int digits)
{
    const QFontMetrics metrics = box.fontMetrics();
    int digit = 0;
    for (char16_t c = u'0'; c <= u'9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QChar(c)));
    const QMargins text = box.textMargins();
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.lineWidth = box.hasFrame() ? box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    option.state |= QStyle::State_Sunken;
    const QSize contents(digits * digit + 2 * 2 + 1 + text.left() + text.right(), metrics.height());
    return box.style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, &box).width();
}

} // namespace

frmTranslator::frmTranslator(CDatabase* database, QWidget* parent)
    : QMainWindow(parent)
    , mDatabase(database)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Import Declarations"));
    BuildControls();
    BuildMenus();
    resize(Twips(8505), Twips(7425));
    CenterForm(this);

    mProcessor = std::make_unique<CListProcessor>(*this);

    FillFontMenu();
    if (!mSelectedFont.isEmpty())
        SetFont();

    {
        const QSignalBlocker blocker(mCmb);
        for (int i = 0; i < kCategoryCount; ++i)
            mCmb->addItem(CategoryCaption(i));
        mCmb->setCurrentIndex(0);
    }
    cmb_Click();

    // The splitter controller, owned by the window.
    auto* drag = new CSplit(this);
    drag->setObjectName(QStringLiteral("mSplit"));
    drag->Create(mSplit, this, [this] { Form_Resize(); });
    drag->RangeTop(75);
    drag->OnButtonDown = [this](CSplit& ctl) { ctl.RangeBottom(mClient->height() - 48); };

    // The Edit menu's keys belong to the window, whichever control has the focus.
    new WindowKeys(this,
                   [this](const QKeyEvent& key) { return mEditMenu->isEnabled() ? EditActionFor(key) : nullptr; });
}

frmTranslator::~frmTranslator() = default;

void frmTranslator::BuildControls()
{
    mClient = new QWidget(this);
    setCentralWidget(mClient);
    mClient->installEventFilter(this);

    mCmb = new QComboBox(mClient);
    mCmb->setEditable(false);
    PlaceTwips(mCmb, 180, 120, 2055, 300);

    mLbl[2] = new QLabel(QStringLiteral("Total:"), mClient);
    mLbl[2]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    PlaceTwips(mLbl[2], 2280, 150, 555, 255);

    mLCount = new QLineEdit(mClient);
    PlaceTwips(mLCount, 2940, 120, 555, 300);

    mLbl[1] = new QLabel(QStringLiteral("Line #:"), mClient);
    PlaceTwips(mLbl[1], 3720, 150, 615, 255);

    mLnum = new QLineEdit(mClient);
    mLnum->setReadOnly(true);
    PlaceTwips(mLnum, 4380, 120, 555, 300);

    // Any count up to 99,999,999 shows whole in the window's font: the Total box
    // grows to it and the Line # pair moves along.
    const int grow = std::max(0, BoxWidthForDigits(*mLCount, 8) - mLCount->width());
    mLCount->resize(mLCount->width() + grow, mLCount->height());
    for (QWidget* w : {static_cast<QWidget*>(mLbl[1]), static_cast<QWidget*>(mLnum)})
        w->move(w->x() + grow, w->y());

    const QFont courier = CourierFont();
    mText1 = new QPlainTextEdit(mClient);
    mText1->setFont(courier);
    UseTextBoxTabStops(mText1);
    mText1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaceTwips(mText1, 180, 540, 8115, 1635);

    mSplit = new QLabel(mClient);
    mSplit->setFrameShape(QFrame::Box);
    mSplit->setAutoFillBackground(false);
    mSplit->setCursor(Qt::SizeVerCursor);
    PlaceTwips(mSplit, 180, 2220, 8115, 105);

    for (int i = 0; i < kCategoryCount; ++i) {
        auto* list = new TranslatorList(mClient);
        // Only one list shows at a time; its name tells a screen reader which.
        list->setAccessibleName(CategoryCaption(i));
        list->setFont(courier);
        PlaceTwips(list, 180, 2400, 8115, 2955);
        list->setVisible(i == 0);
        mLst[std::size_t(i)] = list;
        connect(list, &TranslatorList::currentRowChanged, this, [this, i](int row) {
            if (row >= 0)
                lst_Click(i);
        });
    }

    connect(mCmb, &QComboBox::currentIndexChanged, this, [this](int) { cmb_Click(); });
    connect(mText1, &QPlainTextEdit::textChanged, this, [this] { SetDirty(-1); });
}

void frmTranslator::BuildMenus()
{
    QMenuBar* bar = menuBar();

    mFileMenu = bar->addMenu(QStringLiteral("&File"));
    mActConvertVB = mFileMenu->addAction(QStringLiteral("&Read VB text file"));
    mFileMenu->addSeparator();
    mActSaveDB = mFileMenu->addAction(QStringLiteral("&Import to Database..."));
    mActSave = mFileMenu->addAction(QStringLiteral("&Save As Text..."));
    mActClear = mFileMenu->addAction(QStringLiteral("&Clear Lists"));
    mFileMenu->addSeparator();
    mActExit = mFileMenu->addAction(QStringLiteral("E&xit"));
    connect(mActConvertVB, &QAction::triggered, this, [this] { ReadVBText(*this); });
    connect(mActSaveDB, &QAction::triggered, this, [this] { ImportListsToDatabase(*this); });
    connect(mActSave, &QAction::triggered, this, [this] { SaveAsText(*this); });
    connect(mActClear, &QAction::triggered, this, [this] { ClearLists(*this); });
    connect(mActExit, &QAction::triggered, this, &QWidget::close);

    mItemMenu = bar->addMenu(QStringLiteral("&Item"));
    mActNew = mItemMenu->addAction(QStringLiteral("&New"));
    mActRemove = mItemMenu->addAction(QStringLiteral("&Remove"));
    connect(mActNew, &QAction::triggered, this, [this] { miNew_Click(); });
    connect(mActRemove, &QAction::triggered, this, [this] { miRemove_Click(); });

    // The keys are only named in the captions: WindowKeys alone dispatches them,
    // so they act only while the Edit menu is enabled and win over the focused
    // control's own editing.
    auto editAction = [this](const QString& caption, const QKeySequence& key) {
        return mEditMenu->addAction(caption + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
    };
    mEditMenu = bar->addMenu(QStringLiteral("&Edit"));
    mActCut = editAction(QStringLiteral("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    mActCopy = editAction(QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    mActPaste = editAction(QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mEditMenu->addSeparator();
    mActDelete = editAction(QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete));
    mEditMenu->addSeparator();
    mActSave_ = editAction(QStringLiteral("&Save changes"), QKeySequence(Qt::CTRL | Qt::Key_S));
    mEditMenu->addSeparator();
    mFontMenu = mEditMenu->addMenu(QStringLiteral("&Font..."));
    connect(mActCut, &QAction::triggered, this, [this] { meCut_Click(); });
    connect(mActCopy, &QAction::triggered, this, [this] { meCopy_Click(); });
    connect(mActPaste, &QAction::triggered, this, [this] { mePaste_Click(); });
    connect(mActDelete, &QAction::triggered, this, [this] { meDelete_Click(); });
    connect(mActSave_, &QAction::triggered, this, [this] { meSave_Click(); });

    mProcessMenu = bar->addMenu(QStringLiteral("&Process"));
    mActStrip = mProcessMenu->addAction(QStringLiteral("Strip &Comments"));
    mActStripTypeComments = mProcessMenu->addAction(QStringLiteral("Strip &Type comments"));
    mActSubstitute = mProcessMenu->addAction(QStringLiteral("Substitute &DataType char's for 'As xxx'"));
    connect(mActStrip, &QAction::triggered, this, [this] { Process(1); });
    connect(mActSubstitute, &QAction::triggered, this, [this] { Process(2); });
    connect(mActStripTypeComments, &QAction::triggered, this, [this] { Process(3); });

    mItemMenu->setEnabled(false);
    mEditMenu->setEnabled(false);
    mProcessMenu->setEnabled(false);
    SetDirty(0);
}

void frmTranslator::FillFontMenu()
{
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        // A font name may hold "&", which a caption would take for a mnemonic.
        QAction* action = mFontMenu->addAction(QString(family).replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setData(family);
        connect(action, &QAction::triggered, this, [this, family] { mef_Click(family); });
    }
}

void frmTranslator::mef_Click(const QString& fontName)
{
    mSelectedFont = fontName;
    SetFont();
}

void frmTranslator::SetFont()
{
    if (mSelectedFont.isEmpty())
        return;
    auto apply = [](QWidget* w) {
        QFont font = w->font();
        font.setFamily(mSelectedFont);
        w->setFont(font);
    };
    apply(mText1);
    for (TranslatorList* list : mLst)
        apply(list);
}

TranslatorList* frmTranslator::lst(int i) const
{
    return i >= 0 && i < kCategoryCount ? mLst[std::size_t(i)] : nullptr;
}

QLabel* frmTranslator::lbl(int i) const
{
    return i == 1 || i == 2 ? mLbl[std::size_t(i)] : nullptr;
}

QComboBox* frmTranslator::cmb() const
{
    return mCmb;
}

QPlainTextEdit* frmTranslator::Text1() const
{
    return mText1;
}

QMenu* frmTranslator::mItem() const
{
    return mItemMenu;
}

QMenu* frmTranslator::mEdit() const
{
    return mEditMenu;
}

QMenu* frmTranslator::mProcess() const
{
    return mProcessMenu;
}

QString frmTranslator::EditorText() const
{
    return FromBoxText(PlainTextOf(*mText1));
}

void frmTranslator::SetEditorText(const QString& crlfText)
{
    mText1->setPlainText(ToBoxText(crlfText));
}

int frmTranslator::AddListItem(int list, const QString& text, qint32 tag)
{
    TranslatorList* l = lst(list);
    if (!l)
        return -1;
    const TranslatorListModel& items = *l->Items();
    // After the last item that sorts equal or before, as a sorted list box inserts.
    int lo = 0;
    int hi = items.Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareNoCase(items.Text(mid), text) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    const QSignalBlocker blocker(l);
    l->Items()->Insert(lo, {text, tag});
    return lo;
}

void frmTranslator::SetListItems(int list, std::vector<ListItem> items)
{
    TranslatorList* l = lst(list);
    if (!l)
        return;
    SortListItems(items);
    const QSignalBlocker blocker(l);
    l->Items()->SetItems(std::move(items));
}

void frmTranslator::SetSortedListItems(int list, ReadListItems items)
{
    TranslatorList* l = lst(list);
    if (!l)
        return;
    const QSignalBlocker blocker(l);
    l->Items()->SetItems(std::move(items));
}

void frmTranslator::SetListItemText(int list, int index, const QString& text)
{
    TranslatorList* l = lst(list);
    if (!l)
        return;
    const QSignalBlocker blocker(l);
    l->Items()->SetText(index, text);
}

void frmTranslator::RemoveListItem(int list, int index)
{
    TranslatorList* l = lst(list);
    if (!l || index < 0 || index >= l->count())
        return;
    const QSignalBlocker blocker(l);
    const bool wasCurrent = l->currentRow() == index;
    l->Items()->Remove(index);
    // A removed selected item leaves nothing selected, not its neighbour.
    if (wasCurrent) {
        l->setCurrentRow(-1);
        l->clearSelection();
    }
}

void frmTranslator::ClearList(int list)
{
    TranslatorList* l = lst(list);
    if (!l)
        return;
    const QSignalBlocker blocker(l);
    l->Items()->Clear();
}

int frmTranslator::ListCount(int list) const
{
    const TranslatorList* l = lst(list);
    return l ? l->count() : 0;
}

QString frmTranslator::ListItemText(int list, int index) const
{
    const TranslatorList* l = lst(list);
    return l ? l->Items()->Text(index) : QString();
}

qint32 frmTranslator::ListItemTag(int list, int index) const
{
    const TranslatorList* l = lst(list);
    return l ? l->Items()->Tag(index) : 0;
}

std::optional<QString> frmTranslator::TypeText(qint32 tag) const
{
    if (const TypeRecord* record = gTypes.At(tag))
        return record->Text;
    return std::nullopt;
}

void frmTranslator::SetBusy(bool busy)
{
    if (busy)
        BeginBusy(this);
    else
        EndBusy();
}

int frmTranslator::SelectedIndex(int list) const
{
    const TranslatorList* l = lst(list);
    if (!l)
        return -1;
    // The current row is the list's one selection, as the mouse and keys move it.
    return l->currentRow();
}

void frmTranslator::SelectItem(int list, int index)
{
    TranslatorList* l = lst(list);
    if (!l || index < 0 || index >= l->count())
        return;
    {
        const QSignalBlocker blocker(l);
        l->setCurrentRow(index);
    }
    lst_Click(list);
}

void frmTranslator::lst_Click(int i)
{
    const int index = SelectedIndex(i);
    if (index >= 0) {
        if (i == CatTypes) {
            if (const TypeRecord* record = gTypes.At(ListItemTag(i, index))) {
                SetEditorText(record->Text);
                mLnum->setText(QString::number(record->LineNumber));
            }
        } else {
            SetEditorText(ListItemText(i, index));
            mLnum->setText(QString::number(ListItemTag(i, index)));
        }
    }
    SetDirty(0);
}

void frmTranslator::cmb_Click()
{
    const int i = mCmb->currentIndex();
    TranslatorList* shown = lst(i);
    if (!shown)
        return;
    for (TranslatorList* list : mLst)
        list->setVisible(list == shown);
    if (shown->count() == 0) {
        SetEditorText(QString());
        mLCount->setText(QStringLiteral("0"));
    } else {
        if (SelectedIndex(i) < 0)
            SelectItem(i, 0);
        else
            lst_Click(i);
        mLCount->setText(QString::number(shown->count()));
    }
    SetDirty(0);
}

void frmTranslator::SetDirty(qint32 n)
{
    mItemDirty = n;
    if (mActSave_)
        mActSave_->setEnabled(n != 0);
}

void frmTranslator::Form_Resize()
{
    if (!mClient)
        return;
    const int W = mClient->width();
    const int H = mClient->height();
    const int a = mSplit->y() - 3;
    const int b = W > 200 ? W - 24 : 176;
    const int c = H > a + 50 ? H - a - 24 : 50;
    mText1->setGeometry(12, 36, b, a - 36);
    mSplit->setGeometry(12, mSplit->y(), b, mSplit->height());
    for (TranslatorList* list : mLst)
        list->setGeometry(12, a + 12, b, c);
}

void frmTranslator::Process(qint32 code)
{
    if (RefuseWhileOperationRuns())
        return;
    if (mProcessor)
        mProcessor->ProcessLists(code);
}

void frmTranslator::closeEvent(QCloseEvent* event)
{
    // A disabled window takes no input, a window manager's close box included:
    // the operation running over these lists would go on with them deleted.
    if (!isEnabled() || OperationRunning()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool frmTranslator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mClient && event->type() == QEvent::Resize) {
        Form_Resize();
        return false;
    }
    return QMainWindow::eventFilter(watched, event);
}

QAction* frmTranslator::EditActionFor(const QKeyEvent& key) const
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    QAction* action = nullptr;
    if (modifiers == Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_X: action = mActCut; break;
        case Qt::Key_C: action = mActCopy; break;
        case Qt::Key_V: action = mActPaste; break;
        case Qt::Key_S: action = mActSave_; break;
        default: break;
        }
    } else if (modifiers == Qt::NoModifier && key.key() == Qt::Key_Delete) {
        action = mActDelete;
    }
    return action && action->isEnabled() ? action : nullptr;
}
