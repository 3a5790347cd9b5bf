#include "translator/CListProcessor.h"

#include "dialogs/CProgressDlg.h"
#include "model/Categories.h"
#include "translator/ListTransforms.h"
#include "translator/frmTranslator.h"

#include <QListWidget>
#include <optional>
#include <vector>

namespace {
// Progress is reported for every 20th item only: the report lets events run.
constexpr int kProgressStep = 20;

QString ProcessCaption(qint32 n)
{
    switch (n) {
    case 1: return QStringLiteral("Stripping comments...");
    case 2: return QStringLiteral("Shortening types...");
    case 3: return QStringLiteral("Stripping Type comments...");
    default: return {};
    }
}
} // namespace

CListProcessor::CListProcessor(frmTranslator& translator)
    : mTranslator(translator)
{
}

CListProcessor::~CListProcessor() = default;

void CListProcessor::ProcessLists(qint32 n)
{
    mTranslator.SetBusy(true);
    CProgressDlg progress;
    mProgress = &progress;
    mGoOn = true;
    progress.Start(ProcessCaption(n));
    progress.Label(QStringLiteral("Processing:"));
    switch (n) {
    case 1:
        for (int i = CatConstants; i <= CatSubs; ++i) {
            ShowListName(i);
            mList = i;
            StripComments(i);
        }
        break;
    case 2:
        for (int i = CatFunctions; i <= CatSubs; ++i) {
            ShowListName(i);
            mList = i;
            ShortenTypes(i);
        }
        break;
    case 3:
        ShowListName(CatTypes);
        mList = CatTypes;
        StripTypeComments();
        break;
    default: break;
    }

    mList = -1;
    progress.End();
    mProgress = nullptr;
    mTranslator.SetBusy(false);

    mTranslator.SetListsDirty(-1);
    mTranslator.cmb_Click();
}

void CListProcessor::ShowListName(int i)
{
    const QString name = ProcessingName(i);
    if (!name.isEmpty())
        mProgress->Text(name);
}

void CListProcessor::ReportProgress(int j, int count)
{
    if (j % kProgressStep == 0)
        mGoOn = mProgress->Update(j, count);
}

void CListProcessor::StripComments(int i)
{
    if (i != CatConstants && i != CatFunctions && i != CatSubs)
        return;
    const int count = mTranslator.ListCount(i);
    std::vector<int> removals;
    removals.reserve(100);
    for (int j = 0; j < count && mGoOn; ++j) {
        const QString text = mTranslator.ListItemText(i, j);
        const std::optional<QString> stripped =
            i == CatConstants ? StripConstantComment(text) : StripRoutineComment(text);
        if (!stripped)
            removals.push_back(j);
        else if (*stripped != text)
            mTranslator.SetListItemText(i, j, *stripped);
        ReportProgress(j, count);
    }
    // Last first, so the positions still to remove stay valid.
    for (auto it = removals.rbegin(); it != removals.rend(); ++it)
        mTranslator.RemoveListItem(i, *it);
}

void CListProcessor::ShortenTypes(int i)
{
    if (i != CatFunctions && i != CatSubs)
        return;
    const int count = mTranslator.ListCount(i);
    for (int j = 0; j < count && mGoOn; ++j) {
        const QString text = mTranslator.ListItemText(i, j);
        const QString shortened = i == CatFunctions ? ShortenFunctionTypes(text) : ShortenSubTypes(text);
        if (shortened != text)
            mTranslator.SetListItemText(i, j, shortened);
        ReportProgress(j, count);
    }
}

void CListProcessor::StripTypeComments()
{
    const int count = mTranslator.ListCount(CatTypes);
    for (int j = 0; j < count; ++j) {
        // An item pointing past the table has no record to tidy.
        if (TypeRecord* record = mTranslator.Types().At(mTranslator.ListItemTag(CatTypes, j)))
            record->Text = ::StripTypeComments(record->Text);
    }
}
