#include "browser/frmFind.h"

#include "base/MousePointer.h"
#include "browser/Browser.h"
#include "browser/FindResultsModel.h"
#include "database/CDatabase.h"
#include "storage/Dao.h"
#include "vb/DocLinks.h"

#include <QAction>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeView>
#include <algorithm>

namespace {

QString Count(qsizetype n)
{
    return QLocale(QLocale::English).toString(qint64(n));
}

} // namespace

QRect PlaceBeside(const QRect& owner, const QSize& size, int minimum, const QRect& room)
{
    const int height = std::min(size.height(), room.height());
    int width = std::min(size.width(), room.width());
    const int right = room.right() - owner.right();
    const int left = owner.left() - room.left();
    int x = 0;
    if (right >= width) {
        x = owner.right() + 1;
    } else if (left >= width) {
        x = owner.left() - width;
    } else if (right >= minimum) {
        width = right;
        x = owner.right() + 1;
    } else if (left >= minimum) {
        width = left;
        x = owner.left() - width;
    } else {
        x = owner.left() + (owner.width() - width) / 2;
    }
    x = std::clamp(x, room.left(), room.right() + 1 - width);
    const int y = std::clamp(owner.top(), room.top(), room.bottom() + 1 - height);
    return QRect(x, y, width, height);
}

frmFind::frmFind(Browser* browser)
    : QDialog(browser)
    , mBrowser(browser)
{
    setObjectName(QStringLiteral("frmFind"));
    setWindowTitle(QStringLiteral("Find Declarations"));
    setModal(false);
    mPool.setMaxThreadCount(1);

    auto* label = new QLabel(QStringLiteral("F&ind:"), this);
    mTxtFind = new QLineEdit(this);
    mTxtFind->setObjectName(QStringLiteral("txtFind"));
    mTxtFind->setClearButtonEnabled(true);
    label->setBuddy(mTxtFind);
    auto* findRow = new QHBoxLayout;
    findRow->addWidget(label);
    findRow->addWidget(mTxtFind, 1);

    const struct
    {
        FindMode mode;
        const char* name;
        const char* caption;
    } modes[] = {
        {FindMode::NameContains, "optNameContains", "&Name contains"},
        {FindMode::NamePattern, "optNamePattern", "Name &pattern (* and ?)"},
        {FindMode::Value, "optValue", "&Value"},
        {FindMode::TextContains, "optTextContains", "&Text contains"},
    };
    auto* modeRow = new QHBoxLayout;
    for (const auto& m : modes) {
        auto* option = new QRadioButton(QString::fromLatin1(m.caption), this);
        option->setObjectName(QString::fromLatin1(m.name));
        mOpt[int(m.mode)] = option;
        modeRow->addWidget(option);
    }
    modeRow->addStretch(1);
    mOpt[int(FindMode::NameContains)]->setChecked(true);
    for (QRadioButton* option : mOpt)
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                Search();
        });

    mResults = new FindResultsModel(this);
    mLstResults = new QTreeView(this);
    mLstResults->setObjectName(QStringLiteral("lstResults"));
    mLstResults->setModel(mResults);
    mLstResults->setRootIsDecorated(false);
    mLstResults->setItemsExpandable(false);
    mLstResults->setUniformRowHeights(true);
    mLstResults->setAllColumnsShowFocus(true);
    mLstResults->setSelectionMode(QAbstractItemView::SingleSelection);
    mLstResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    mLstResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mLstResults->header()->setStretchLastSection(true);
    mLstResults->setColumnWidth(0, 220);
    mLstResults->setColumnWidth(1, 80);

    mLblStatus = new QLabel(this);
    mLblStatus->setObjectName(QStringLiteral("lblStatus"));
    mBtnShow = new QPushButton(QStringLiteral("&Show"), this);
    mBtnShow->setObjectName(QStringLiteral("btnShow"));
    // Enter anywhere in the dialog shows the current result.
    mBtnShow->setDefault(true);
    mBtnAdd = new QPushButton(QStringLiteral("&Add"), this);
    mBtnAdd->setObjectName(QStringLiteral("btnAdd"));
    mBtnAdd->setAutoDefault(false);
    mBtnClose = new QPushButton(QStringLiteral("Close"), this);
    mBtnClose->setObjectName(QStringLiteral("btnClose"));
    mBtnClose->setAutoDefault(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(mLblStatus, 1);
    buttonRow->addWidget(mBtnShow);
    buttonRow->addWidget(mBtnAdd);
    buttonRow->addWidget(mBtnClose);

    mLblDoc = new QLabel(this);
    mLblDoc->setObjectName(QStringLiteral("lblDoc"));
    mLblDoc->setTextFormat(Qt::RichText);
    mActDoc = new QAction(QStringLiteral("Documentation"), this);
    mActDoc->setObjectName(QStringLiteral("actDocumentation"));
    mActDoc->setShortcut(QKeySequence(Qt::Key_F1));
    mActDoc->setShortcutContext(Qt::WindowShortcut);
    addAction(mActDoc);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(findRow);
    layout->addLayout(modeRow);
    layout->addWidget(mLstResults, 1);
    layout->addWidget(mLblDoc);
    layout->addLayout(buttonRow);
    resize(640, 420);

    connect(mTxtFind, &QLineEdit::textChanged, this, &frmFind::Search);
    connect(mLstResults, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        if (mResults->Entry(index.row()) >= 0)
            Show_Click();
    });
    connect(mLstResults->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmFind::UpdateButtons);
    connect(mBtnShow, &QPushButton::clicked, this, &frmFind::Show_Click);
    connect(mBtnAdd, &QPushButton::clicked, this, &frmFind::Add_Click);
    connect(mBtnClose, &QPushButton::clicked, this, &frmFind::close);
    connect(mActDoc, &QAction::triggered, this, &frmFind::OpenDocumentation);
    connect(mLblDoc, &QLabel::linkActivated, this, [this](const QString&) { OpenDocumentation(); });
    mTxtFind->installEventFilter(this);
    mLstResults->installEventFilter(this);
    UpdateButtons();
}

frmFind::~frmFind()
{
    // A search still running would hand its results to a dialog that is gone.
    mGeneration->fetch_add(1);
    mPool.waitForDone();
}

void frmFind::Open()
{
    if (!mPlaced) {
        PlaceBesideOwner();
        mPlaced = true;
    }
    show();
    raise();
    activateWindow();
    mTxtFind->setFocus();
    mTxtFind->selectAll();
    // The database may have changed or been replaced while the dialog was away.
    if (!mTxtFind->text().isEmpty())
        Search();
}

void frmFind::PlaceBesideOwner()
{
    // Beside the main window where the screen has room, so that what Show does
    // there stays in sight. The dialog's frame is not known before it shows; it
    // gets the main window's.
    const QScreen* screen = mBrowser->screen();
    if (!screen)
        return;
    const QRect owner = mBrowser->frameGeometry();
    const QRect client = mBrowser->geometry();
    const QMargins frame(client.left() - owner.left(), client.top() - owner.top(), owner.right() - client.right(),
                         owner.bottom() - client.bottom());
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect place =
        PlaceBeside(owner, size() + extra, minimumSizeHint().width() + extra.width(), screen->availableGeometry());
    setGeometry(place.marginsRemoved(frame));
}

FindMode frmFind::Mode() const
{
    for (int m = 0; m < 4; ++m)
        if (mOpt[m]->isChecked())
            return FindMode(m);
    return FindMode::NameContains;
}

void frmFind::SetMode(FindMode mode)
{
    mOpt[int(mode)]->setChecked(true);
}

QRadioButton* frmFind::optMode(FindMode mode) const
{
    return mOpt[int(mode)];
}

std::shared_ptr<const FindIndex> frmFind::CurrentIndex()
{
    DaoDatabase* db = mBrowser->Database().Database();
    if (!db) {
        mIndex.reset();
        mIndexDb = nullptr;
        return nullptr;
    }
    const DataVersion version = ReadDataVersion(*db);
    if (mIndex && db == mIndexDb && db->FilePath() == mIndexFile && version == mIndexVersion)
        return mIndex;

    SetMousePointer(MousePointer::Hourglass);
    auto index = std::make_shared<FindIndex>();
    const ErrorInfo error = LoadFindIndex(*db, index.get());
    SetMousePointer(MousePointer::Default);
    if (error) {
        mIndex.reset();
        mIndexDb = nullptr;
        return nullptr;
    }
    mIndex = std::move(index);
    mIndexDb = db;
    mIndexFile = db->FilePath();
    mIndexVersion = version;
    return mIndex;
}

void frmFind::Search()
{
    const int generation = mGeneration->fetch_add(1) + 1;
    const QString query = mTxtFind->text();
    const FindMode mode = Mode();
    const std::shared_ptr<const FindIndex> index = query.isEmpty() ? mIndex : CurrentIndex();
    if (query.isEmpty() || !index) {
        mResults->Clear();
        mShownHits.reset();
        mShownGeneration = generation;
        mLblStatus->setText(index || query.isEmpty() ? QString() : QStringLiteral("No database is open."));
        UpdateButtons();
        return;
    }
    const std::shared_ptr<std::atomic<int>> current = mGeneration;
    std::shared_ptr<const FindIndex::Hits> within;
    if (mShownHits && index == mResults->Shared() && mode == mShownMode && FindIndex::Narrows(mode, mShownQuery, query))
        within = mShownHits;
    mPool.start([this, generation, query, mode, index, current, within] {
        if (current->load() != generation)
            return;
        auto hits = std::make_shared<const FindIndex::Hits>(index->Search(
            mode, query, [&] { return current->load() != generation; }, within.get()));
        if (hits->cancelled)
            return;
        // The dialog outlives this job (its destructor waits for the pool), and a
        // call queued to it is dropped if it goes before the call is delivered.
        QMetaObject::invokeMethod(
            this, [this, generation, index, hits, mode, query] { ShowHits(generation, index, hits, mode, query); },
            Qt::QueuedConnection);
    });
}

void frmFind::ShowHits(int generation, const std::shared_ptr<const FindIndex>& index,
                       const std::shared_ptr<const FindIndex::Hits>& found, FindMode mode, const QString& query)
{
    if (generation != mGeneration->load())
        return; // superseded by a later keystroke
    const FindIndex::Hits& hits = *found;
    mResults->SetHits(index, hits);
    mShownHits = found;
    mShownMode = mode;
    mShownQuery = query;
    // A reset forgets the spans; only headings and "more" rows get one again.
    for (int row = 0; row < mResults->rowCount(); ++row)
        if (mResults->Kind(row) != FindResultsModel::RowKind::Entry)
            mLstResults->setFirstColumnSpanned(row, QModelIndex(), true);
    mShownGeneration = generation;

    if (hits.unreadable)
        mLblStatus->setText(QStringLiteral("Not a number: type it as 273, &H111 or 0x111."));
    else if (mResults->Found() == 0)
        mLblStatus->setText(QStringLiteral("Nothing found."));
    else if (mResults->Shown() < mResults->Found())
        mLblStatus->setText(
            QStringLiteral("%1 found, %2 shown").arg(Count(mResults->Found()), Count(mResults->Shown())));
    else
        mLblStatus->setText(QStringLiteral("%1 found").arg(Count(mResults->Found())));

    // The first result is current, so Enter shows it at once.
    SelectRow(-1);
    MoveCurrent(1);
    UpdateButtons();
}

void frmFind::SelectRow(int row)
{
    if (row < 0) {
        mLstResults->selectionModel()->clear();
        return;
    }
    const QModelIndex index = mResults->index(row, 0);
    mLstResults->selectionModel()->setCurrentIndex(index,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    mLstResults->scrollTo(index);
}

void frmFind::MoveCurrent(int step)
{
    const int rows = mResults->rowCount();
    const QModelIndex current = mLstResults->currentIndex();
    int row = current.isValid() && mLstResults->selectionModel()->isSelected(current) ? current.row() : -1;
    for (int r = row + step; r >= 0 && r < rows; r += step) {
        if (mResults->Kind(r) == FindResultsModel::RowKind::Entry) {
            SelectRow(r);
            return;
        }
    }
}

int frmFind::CurrentEntry() const
{
    const QModelIndex current = mLstResults->currentIndex();
    if (!current.isValid() || !mLstResults->selectionModel()->isSelected(current))
        return -1;
    return mResults->Entry(current.row());
}

void frmFind::UpdateButtons()
{
    const bool entry = CurrentEntry() >= 0;
    mBtnShow->setEnabled(entry);
    mBtnAdd->setEnabled(entry);
    UpdateDocLink();
}

void frmFind::UpdateDocLink()
{
    const int entry = CurrentEntry();
    const FindIndex* index = mResults->Index();
    const std::optional<vb::DocPage> page =
        entry >= 0 && index ? mBrowser->Documentation(index->Category(entry), index->Name(entry), index->Text(entry))
                            : std::nullopt;
    if (!page) {
        mLblDoc->clear();
        return;
    }
    mLblDoc->setText(QStringLiteral("Documentation (F1): <a href=\"%1\">%2</a>")
                         .arg(page->Url().toHtmlEscaped(), page->Caption().toHtmlEscaped()));
}

void frmFind::OpenDocumentation()
{
    const int entry = CurrentEntry();
    const FindIndex* index = mResults->Index();
    if (entry < 0 || !index)
        return;
    if (const std::optional<vb::DocPage> page =
            mBrowser->Documentation(index->Category(entry), index->Name(entry), index->Text(entry)))
        mBrowser->OpenDocumentation(*page);
}

void frmFind::Show_Click()
{
    const int entry = CurrentEntry();
    const FindIndex* index = mResults->Index();
    if (entry < 0 || !index)
        return;
    mBrowser->ShowFoundItem(index->Category(entry), index->Name(entry));
}

void frmFind::Add_Click()
{
    const int entry = CurrentEntry();
    const FindIndex* index = mResults->Index();
    if (entry < 0 || !index)
        return;
    mBrowser->AddEntry(index->Text(entry), index->Category(entry));
    mLblStatus->setText(QStringLiteral("%1 added to the selection list").arg(index->Name(entry)));
}

bool frmFind::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == mTxtFind || watched == mLstResults)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Up and Down go from result to result, past the headings, while the
        // typing stays where it is.
        if (key->modifiers() == Qt::NoModifier && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
            MoveCurrent(key->key() == Qt::Key_Down ? 1 : -1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
