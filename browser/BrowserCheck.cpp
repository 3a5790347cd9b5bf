// The Browser's Check VB Module entry, the documentation links of the shown item
// and Copy for 64-bit VBA.
#include "browser/Browser.h"

#include "base/Globals.h"
#include "model/Categories.h"
#include "model/TextRules.h"
#include "vb/VbPrinter.h"
#include "vb/VbReader.h"
#include "vb/VerifiedSets.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kStatusMs = 10000;
// How many unchecked names the status line lists before it counts the rest.
constexpr int kNamesListed = 5;

} // namespace

void Browser::CreateCheckMenus()
{
    mFile->addSeparator();
    mActCheck = mFile->addAction(QStringLiteral("Check &VB Module..."));
    mActCheck->setObjectName(QStringLiteral("mfCheck"));
    mActCheck->setStatusTip(QStringLiteral("Check a VB6 or VBA module's Declare statements and Types against the "
                                           "verified declarations, and mend it for 64-bit VBA"));
    mActDoc = mEdit->addAction(QStringLiteral("&Documentation"));
    mActDoc->setObjectName(QStringLiteral("meDocumentation"));
    mActDoc->setShortcut(QKeySequence(Qt::Key_F1));
    mActDoc->setStatusTip(QStringLiteral("Open the shown item's page of the Win32 API reference in the browser"));
    mLblDoc = new QLabel(this);
    mLblDoc->setObjectName(QStringLiteral("lblDoc"));
    mLblDoc->setTextFormat(Qt::RichText);
    statusBar()->addPermanentWidget(mLblDoc);
}

void Browser::ConnectCheckMenus()
{
    connect(mActCheck, &QAction::triggered, this, [this] {
        if (OnCheckModule)
            OnCheckModule();
    });
    connect(mActDoc, &QAction::triggered, this, [this] {
        if (ShortcutIsLive(mActDoc))
            meDocumentation_Click();
    });
    connect(mLblDoc, &QLabel::linkActivated, this, [this](const QString&) { meDocumentation_Click(); });
    connect(mTxtItem, &QPlainTextEdit::textChanged, this, &Browser::UpdateDocLink);
    connect(mEdit, &QMenu::aboutToShow, this, [this] { mActDoc->setEnabled(ShownItemPage().has_value()); });
}

std::optional<vb::DocPage> Browser::Documentation(int category, const QString& name, const QString& text) const
{
    if (!mSets || TrimSpaces(text).isEmpty())
        return std::nullopt;
    return mSets->Documentation(category, category == CatTypes ? TypeNameOf(text) : name, text);
}

std::optional<vb::DocPage> Browser::ShownItemPage() const
{
    return Documentation(ComboIndex(), NameListSelectedName(), ItemText());
}

void Browser::UpdateDocLink()
{
    // The sets are read on a worker thread from start-up on: until they are
    // there, the link waits for them instead of the window.
    if (mSets && !mSets->Ready()) {
        if (!mDocLinkPending) {
            mDocLinkPending = true;
            QTimer::singleShot(200, this, [this] {
                mDocLinkPending = false;
                UpdateDocLink();
            });
        }
        mLblDoc->clear();
        return;
    }
    const std::optional<vb::DocPage> page = ShownItemPage();
    if (!page) {
        mLblDoc->clear();
        return;
    }
    mLblDoc->setText(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(page->Url().toHtmlEscaped(), page->Caption().toHtmlEscaped()));
    mLblDoc->setToolTip(page->Url() + QStringLiteral(" (F1)"));
}

void Browser::OpenDocumentation(const vb::DocPage& page)
{
    if (!QDesktopServices::openUrl(QUrl(page.Url())))
        statusBar()->showMessage(QStringLiteral("No browser opened %1").arg(page.Url()), kStatusMs);
}

void Browser::meDocumentation_Click()
{
    if (const std::optional<vb::DocPage> page = ShownItemPage())
        OpenDocumentation(*page);
    else
        statusBar()->showMessage(QStringLiteral("The verified sets know no header of the shown item: no page to open"),
                                 kStatusMs);
}

void Browser::CopyFor64BitVba()
{
    if (mLstAdd->count() == 0)
        return;
    const vb::VerifiedSet* set64 = mSets ? mSets->Set64() : nullptr;
    QString text;
    QStringList unchecked;
    for (int i = 0; i < mLstAdd->count(); ++i) {
        const QListWidgetItem* item = mLstAdd->item(i);
        const int category = item->data(Qt::UserRole).toInt();
        const QString entry = item->text();
        if (category == CatTypes) {
            const QString name = TypeNameOf(entry);
            if (const vb::Type* type = set64 ? set64->FindType(name) : nullptr) {
                text += vb::SetText(*type) + gCRLF;
                continue;
            }
            unchecked << name;
        } else if (category == CatFunctions || category == CatSubs) {
            QString error;
            const std::optional<vb::Declare> mine = vb::ReadDeclare(QString(StatementPrefix(category) + entry), &error);
            const vb::Declare* verified = mine && set64 ? set64->Find(mine->library, mine->ExportName()) : nullptr;
            if (verified) {
                text += vb::Vba7Line(vb::UnderUsersName(*verified, *mine)) + gCRLF;
                continue;
            }
            unchecked << (mine ? mine->name : entry.section(QLatin1Char(' '), 0, 0));
        } else if (category < 0 || category >= kTableCount) {
            continue;
        }
        // As the entry stands, with PtrSafe: a constant is the same on 64-bit.
        AppendStatementLine(text, PtrSafeStatementPrefix(category), entry);
    }
    QGuiApplication::clipboard()->setText(text);
    mLstAdd->clear();
    mBtnCopy->setEnabled(false);

    if (unchecked.isEmpty()) {
        if (!mCopyMessage.isEmpty() && statusBar()->currentMessage() == mCopyMessage)
            statusBar()->clearMessage();
        return;
    }
    QString names = QStringList(unchecked.mid(0, kNamesListed)).join(QStringLiteral(", "));
    if (unchecked.size() > kNamesListed)
        names += QStringLiteral(" and %1 more").arg(unchecked.size() - kNamesListed);
    const QString why =
        set64 ? QStringLiteral("not in the 64-bit set") : QStringLiteral("no 64-bit set (win64api.txt) was found");
    mCopyMessage = QStringLiteral("Not checked, copied with PtrSafe as they stand (%1): %2").arg(why, names);
    statusBar()->showMessage(mCopyMessage);
}
