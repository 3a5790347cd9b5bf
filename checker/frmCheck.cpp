#include "checker/frmCheck.h"

#include "base/Helpers.h"
#include "base/UiService.h"
#include "checker/FindingsModel.h"
#include "model/FileError.h"
#include "vb/VerifiedSets.h"

#include <QAction>
#include <QBoxLayout>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTreeView>
#include <QUrl>

namespace {

const char* kModuleFilter = "VB modules (*.bas;*.cls;*.frm;*.ctl;*.txt)|*.bas;*.cls;*.frm;*.ctl;*.txt|"
                            "All files (*.*)|*.*";

QPlainTextEdit* MakePane(QWidget* parent, const QString& name)
{
    auto* pane = new QPlainTextEdit(parent);
    pane->setObjectName(name);
    pane->setReadOnly(true);
    pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(9.75);
    pane->setFont(font);
    return pane;
}

QWidget* Titled(const QString& title, QWidget* content, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title, box);
    label->setBuddy(content);
    layout->addWidget(label);
    layout->addWidget(content, 1);
    return box;
}

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo x(a), y(b);
    if (x.exists() && y.exists())
        return x.canonicalFilePath() == y.canonicalFilePath();
    return x.absoluteFilePath() == y.absoluteFilePath();
}

// "Module1.bas" becomes "Module1-mended.bas", beside it.
QString MendedName(const QString& path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    return info.completeBaseName() + QStringLiteral("-mended")
           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

frmCheck::frmCheck(const vb::VerifiedSets& sets, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , mSets(sets)
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QStringLiteral("Check VB Module"));
    mPool.setMaxThreadCount(1);

    mLblModule = new QLabel(this);
    mLblModule->setObjectName(QStringLiteral("lblModule"));
    mLblModule->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mBtnOpen = new QPushButton(QStringLiteral("&Open Module..."), this);
    mBtnOpen->setObjectName(QStringLiteral("btnOpen"));
    mBtnOpen->setAutoDefault(false);
    auto* moduleRow = new QHBoxLayout;
    moduleRow->addWidget(new QLabel(QStringLiteral("Module:"), this));
    moduleRow->addWidget(mLblModule, 1);
    moduleRow->addWidget(mBtnOpen);

    mCmbTargets = new QComboBox(this);
    mCmbTargets->setObjectName(QStringLiteral("cmbTargets"));
    mCmbTargets->addItem(QStringLiteral("VB6 and VBA7, 32-bit and 64-bit"), unsigned(vb::kAllTargets));
    mCmbTargets->addItem(QStringLiteral("VB6 and 32-bit VBA6"), unsigned(vb::kTargetVb6));
    mCmbTargets->addItem(QStringLiteral("VBA7, 32-bit and 64-bit"),
                         unsigned(vb::kTargetVba7Win32 | vb::kTargetVba7Win64));
    auto* targetsLabel = new QLabel(QStringLiteral("Check &for:"), this);
    targetsLabel->setBuddy(mCmbTargets);
    auto* targetsRow = new QHBoxLayout;
    targetsRow->addWidget(targetsLabel);
    targetsRow->addWidget(mCmbTargets);
    targetsRow->addStretch(1);

    mFindings = new FindingsModel(this);
    mLstFindings = new QTreeView(this);
    mLstFindings->setObjectName(QStringLiteral("lstFindings"));
    mLstFindings->setModel(mFindings);
    mLstFindings->setRootIsDecorated(false);
    mLstFindings->setItemsExpandable(false);
    mLstFindings->setUniformRowHeights(true);
    mLstFindings->setAllColumnsShowFocus(true);
    mLstFindings->setSelectionMode(QAbstractItemView::SingleSelection);
    mLstFindings->setSelectionBehavior(QAbstractItemView::SelectRows);
    mLstFindings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mLstFindings->header()->setStretchLastSection(true);
    mLstFindings->setColumnWidth(FindingsModel::ColLine, 60);
    mLstFindings->setColumnWidth(FindingsModel::ColName, 180);

    mTxtWritten = MakePane(this, QStringLiteral("txtWritten"));
    mTxtVerified = MakePane(this, QStringLiteral("txtVerified"));
    auto* panes = new QSplitter(Qt::Horizontal, this);
    panes->addWidget(Titled(QStringLiteral("As &written:"), mTxtWritten, panes));
    panes->addWidget(Titled(QStringLiteral("&Verified form:"), mTxtVerified, panes));
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(mLstFindings);
    split->addWidget(panes);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    mLblDoc = new QLabel(this);
    mLblDoc->setObjectName(QStringLiteral("lblDoc"));
    mLblDoc->setTextFormat(Qt::RichText);
    connect(mLblDoc, &QLabel::linkActivated, this, [this](const QString&) { OpenDocumentation(); });

    mBarProgress = new QProgressBar(this);
    mBarProgress->setObjectName(QStringLiteral("barProgress"));
    mBarProgress->setRange(0, 0);
    mBarProgress->setMaximumWidth(120);
    mBarProgress->setTextVisible(false);
    mBarProgress->hide();
    mLblStatus = new QLabel(this);
    mLblStatus->setObjectName(QStringLiteral("lblStatus"));
    mLblStatus->setWordWrap(true);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(mBarProgress);
    statusRow->addWidget(mLblStatus, 1);

    mBtnCopy = new QPushButton(QStringLiteral("Copy Mended Module"), this);
    mBtnCopy->setObjectName(QStringLiteral("btnCopyMended"));
    mBtnCopy->setAutoDefault(false);
    mBtnSave = new QPushButton(QStringLiteral("Save Mended Module As..."), this);
    mBtnSave->setObjectName(QStringLiteral("btnSaveMended"));
    mBtnSave->setAutoDefault(false);
    mBtnClose = new QPushButton(QStringLiteral("Close"), this);
    mBtnClose->setObjectName(QStringLiteral("btnClose"));
    mBtnClose->setAutoDefault(false);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(mLblDoc, 1);
    buttonRow->addWidget(mBtnCopy);
    buttonRow->addWidget(mBtnSave);
    buttonRow->addWidget(mBtnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(moduleRow);
    layout->addLayout(targetsRow);
    layout->addWidget(split, 1);
    layout->addLayout(statusRow);
    layout->addLayout(buttonRow);
    resize(820, 560);

    mActDoc = new QAction(QStringLiteral("Documentation"), this);
    mActDoc->setObjectName(QStringLiteral("actDocumentation"));
    mActDoc->setShortcut(QKeySequence(Qt::Key_F1));
    mActDoc->setShortcutContext(Qt::WindowShortcut);
    addAction(mActDoc);
    connect(mActDoc, &QAction::triggered, this, &frmCheck::OpenDocumentation);
    // The buttons' captions have no letter to spare: Ctrl+S saves, as elsewhere.
    auto* save = new QAction(QStringLiteral("Save Mended Module As..."), this);
    save->setObjectName(QStringLiteral("actSaveMended"));
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    addAction(save);
    connect(save, &QAction::triggered, this, &frmCheck::SaveMended);
    mBtnSave->setToolTip(QStringLiteral("Save the mended module as a file of its own (Ctrl+S)"));

    connect(mBtnOpen, &QPushButton::clicked, this, &frmCheck::ChooseAndCheck);
    connect(mCmbTargets, &QComboBox::activated, this, [this](int) {
        if (!mPath.isEmpty())
            Start(mPath);
    });
    connect(mLstFindings->selectionModel(), &QItemSelectionModel::currentChanged, this, &frmCheck::ShowFinding);
    connect(mBtnCopy, &QPushButton::clicked, this, &frmCheck::CopyMended);
    connect(mBtnSave, &QPushButton::clicked, this, &frmCheck::SaveMended);
    connect(mBtnClose, &QPushButton::clicked, this, &frmCheck::close);
    UpdateButtons();
}

frmCheck::~frmCheck()
{
    if (mCancel)
        mCancel->store(true);
    mPool.waitForDone();
}

unsigned frmCheck::Targets() const
{
    return mCmbTargets->currentData().toUInt();
}

void frmCheck::ChooseAndCheck()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Check VB Module");
    request.folder = !mLastFolder.isEmpty() ? mLastFolder : QDir::homePath();
    request.filter = QString::fromLatin1(kModuleFilter);
    const QString chosen = Ui().openFile(request);
    if (chosen.isEmpty())
        return;
    CheckFile(chosen);
}

void frmCheck::CheckFile(const QString& path)
{
    show();
    raise();
    activateWindow();
    Start(path);
}

void frmCheck::Start(const QString& path)
{
    mPath = path;
    mLastFolder = QFileInfo(path).absolutePath();
    mLblModule->setText(QDir::toNativeSeparators(path));
    setWindowTitle(QStringLiteral("Check VB Module - ") + QFileInfo(path).fileName());
    if (mCancel)
        mCancel->store(true);
    mCancel = std::make_shared<std::atomic<bool>>(false);
    const int generation = ++mGeneration;
    mResult.reset();
    mFindings->SetFindings({});
    ShowFinding();
    mBusy = true;
    mBarProgress->show();
    mLblStatus->setText(QStringLiteral("Checking %1...").arg(QFileInfo(path).fileName()));
    UpdateButtons();

    const unsigned targets = Targets();
    const std::shared_ptr<std::atomic<bool>> cancel = mCancel;
    const vb::VerifiedSets* sets = &mSets;
    mPool.start([this, path, targets, sets, cancel, generation] {
        if (cancel->load())
            return;
        auto stage = [this, generation](const QString& text) {
            QMetaObject::invokeMethod(
                this, [this, generation, text] { ShowStage(generation, text); }, Qt::QueuedConnection);
        };
        auto result = std::make_shared<CheckResult>(RunCheck(path, targets, *sets, *cancel, stage));
        // The window outlives this job (its destructor waits for the pool).
        QMetaObject::invokeMethod(
            this, [this, generation, result] { Finished(generation, result); }, Qt::QueuedConnection);
    });
}

void frmCheck::ShowStage(int generation, const QString& stage)
{
    if (generation == mGeneration && mBusy)
        mLblStatus->setText(stage);
}

void frmCheck::Finished(int generation, std::shared_ptr<CheckResult> result)
{
    if (generation != mGeneration || result->cancelled)
        return;
    mBusy = false;
    mBarProgress->hide();
    mResult = std::move(result);
    const CheckResult& r = *mResult;
    if (r.error) {
        mLblStatus->setText(QStringLiteral("%1 was not checked.").arg(QFileInfo(r.path).fileName()));
        UpdateButtons();
        ShowError(QStringLiteral("Error reading file."), r.error);
        return;
    }
    if (!r.noSets.isEmpty()) {
        mLblStatus->setText(QStringLiteral("Nothing to check against: ") + r.noSets);
        UpdateButtons();
        return;
    }
    mFindings->SetFindings(r.findings);
    QString status = vb::SummaryText(r.findings);
    if (!r.unmended.isEmpty())
        status +=
            QStringLiteral("; %1 not mended (%2)").arg(r.unmended.size()).arg(r.unmended.join(QStringLiteral("; ")));
    mLblStatus->setText(status);
    if (mFindings->rowCount() > 0) {
        mLstFindings->setCurrentIndex(mFindings->index(0, 0));
        mLstFindings->setFocus();
    }
    ShowFinding();
    UpdateButtons();
}

void frmCheck::ShowFinding()
{
    const vb::Finding* f = mFindings->At(mLstFindings->currentIndex().row());
    mPage.reset();
    if (!f || !mResult) {
        mTxtWritten->clear();
        mTxtVerified->clear();
        mLblDoc->clear();
        return;
    }
    mTxtWritten->setPlainText(mResult->Written(*f));
    const QString verified = mResult->Verified(*f);
    if (!verified.isEmpty())
        mTxtVerified->setPlainText(verified);
    else if (f->kind == vb::FindingKind::Note)
        mTxtVerified->setPlainText(QStringLiteral("(left as it is: not a fault)"));
    else
        mTxtVerified->setPlainText(QStringLiteral("(left as it is: the verified sets give no form to put here)"));
    mPage = mResult->Documentation(*f, mSets);
    if (mPage)
        mLblDoc->setText(QStringLiteral("Documentation (F1): <a href=\"%1\">%2</a>")
                             .arg(mPage->Url().toHtmlEscaped(), mPage->Caption().toHtmlEscaped()));
    else
        mLblDoc->clear();
}

void frmCheck::UpdateButtons()
{
    const bool mends = !mBusy && mResult && mResult->Mends();
    mBtnCopy->setEnabled(mends);
    mBtnSave->setEnabled(mends);
    mCmbTargets->setEnabled(!mBusy);
}

void frmCheck::CopyMended()
{
    if (!mResult || !mResult->Mends())
        return;
    QGuiApplication::clipboard()->setText(mResult->MendedCode());
    mLblStatus->setText(mResult->module.codeLine > 0
                            ? QStringLiteral("The mended module is on the clipboard, without the file's header "
                                             "(a code window takes none).")
                            : QStringLiteral("The mended module is on the clipboard."));
}

void frmCheck::SaveMended()
{
    if (!mResult || !mResult->Mends())
        return;
    const QString original = mResult->path;
    FileDialogRequest request;
    request.title = QStringLiteral("Save Mended Module As");
    request.folder = QFileInfo(original).absolutePath();
    request.fileName = MendedName(original);
    request.filter = QString::fromLatin1(kModuleFilter);
    const QString chosen = Ui().saveFile(request);
    if (chosen.isEmpty())
        return;
    if (SameFile(chosen, original)
        && Ui().messageBox(QStringLiteral("Replace the module %1 with the mended one? The module as it is now will "
                                          "be lost.")
                               .arg(QDir::toNativeSeparators(original)),
                           MsgButtons::YesNo, MsgIcon::Question)
               != MsgResult::Yes)
        return;
    // A temporary file beside it replaces the file only when complete.
    QSaveFile file(chosen);
    file.setDirectWriteFallback(true);
    ErrorInfo error;
    if (!file.open(QIODevice::WriteOnly))
        error = OpenFileError(file, true);
    else if (!WriteAll(file, mResult->mended, &error))
        file.cancelWriting();
    else if (!file.commit())
        error = WriteFileError(file);
    if (error) {
        ShowError(QStringLiteral("Unable to save the mended module."), error);
        return;
    }
    mLblStatus->setText(QStringLiteral("The mended module is saved as %1.").arg(QDir::toNativeSeparators(chosen)));
}

void frmCheck::OpenDocumentation()
{
    if (!mPage)
        return;
    if (!QDesktopServices::openUrl(QUrl(mPage->Url())))
        mLblStatus->setText(QStringLiteral("No browser opened %1").arg(mPage->Url()));
}

void frmCheck::closeEvent(QCloseEvent* event)
{
    // A check still running is of no use once the window is gone.
    if (mCancel)
        mCancel->store(true);
    ++mGeneration;
    mBusy = false;
    mBarProgress->hide();
    UpdateButtons();
    event->accept();
}
