#include "translator/CReadVB.h"

#include "base/Helpers.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/DoEvents.h"
#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/DeclarationReader.h"
#include "model/LineReader.h"
#include "model/TextRules.h"
#include "translator/PageWarmer.h"
#include "translator/TranslatorList.h"

#include <QComboBox>
#include <QMenu>
#include <algorithm>
#include <future>
#include <utility>

namespace {
// Progress is shown every 20 lines read outside Type blocks.
constexpr int kProgressStep = 20;
// The room made for each list before reading: as many items as the file would
// hold at this many bytes a declaration, up to a bound.
constexpr qint64 kBytesPerDeclaration = 48;
constexpr qint64 kMostRoom = 1 << 20;
// Each list's texts get room for the whole file up to this size; past it they
// grow as they fill, so a huge file does not ask for three times its size at once.
constexpr qint64 kMostTextRoom = qint64(64) << 20;
} // namespace

CReadVB::CReadVB(frmTranslator& translator)
    : mTranslator(translator)
{
}

CReadVB::~CReadVB() = default;

void CReadVB::Read()
{
    // Shown once the file is open; Cancel stops the read.
    CProgressDlg progress(CProgressDlg::Cancel::Stops);
    mProgress = &progress;
    PrepareLists();
    ReadDeclarations(Path + Name);
    ShowLists();
    EndProgress();
    mProgress = nullptr;
}

void CReadVB::EndProgress()
{
    if (!mProgressShown)
        return;
    mProgressShown = false;
    mProgress->End();
    mTranslator.SetBusy(false);
}

void CReadVB::PrepareLists()
{
    for (int i = 0; i < kCategoryCount; ++i)
        mTranslator.lst(i)->setVisible(false);
    mTranslator.Types().Clear();
}

void CReadVB::ReadDeclarations(const QString& path)
{
    mTranslator.Types().Clear();

    LineReader file;
    ErrorInfo error;
    if (!file.Open(path, &error)) {
        ShowError(QStringLiteral("Unable to read the file"), error);
        return;
    }

    mTranslator.SetBusy(true);
    mProgress->Start(QStringLiteral("Reading VB Declarations"));
    mProgressShown = true;
    mProgress->Text(path);
    const qint64 total = file.Size();
    qint64 counter = 0;

    // Room for the items from the start: a vector that doubles as it fills
    // touches twice the memory, which on a large file costs more than the work.
    // The room a file does not use is never touched.
    const auto room = std::size_t(std::min<qint64>(total / kBytesPerDeclaration, kMostRoom));
    for (int list : {CatConstants, CatFunctions, CatSubs}) {
        mItems[std::size_t(list)].Reserve(std::min(total, kMostTextRoom), room);
        mKeys[std::size_t(list)].Reserve(room);
    }
    PageWarmer warmer;
    const auto warmAhead = [this, &warmer] {
        for (int list : {CatConstants, CatFunctions, CatSubs}) {
            const auto at = std::size_t(list);
            warmer.Filled(3 * list, mItems[at].TextRange());
            warmer.Filled(3 * list + 1, mItems[at].EntryRange());
            warmer.Filled(3 * list + 2, mKeys[at].Range());
        }
    };
    warmAhead();

    // Lines are taken as the file's bytes, members exactly as read:
    // indentation is part of a type's text.
    DeclarationReader declarations(file, {.bytes = true, .cleanMembers = false});
    // Cancel is looked at before every line; window events, which alone can set
    // it, run once before the first line (the progress window shows at once)
    // and then from the progress reports, every few milliseconds.
    DoEvents();
    while (!declarations.AtEnd()) {
        if (gCancel) {
            gCancel = false;
            file.Close();
            return;
        }
        // The lines of a Type block are not counted; the line that cut one
        // short is.
        if (!declarations.Next())
            break;
        ++counter;

        const LineKind kind = declarations.Kind();
        if (kind == LineKind::TypeStart)
            AddType(declarations);
        else if (const int list = DeclarationCategory(kind); list >= 0)
            AddItem(list, declarations.ItemBytes());

        if (counter % kProgressStep == 0) {
            warmAhead();
            mProgress->Update(file.Pos() + 1, total);
        }
    }

    if (file.Error()) {
        ShowError(QStringLiteral("Unable to read the file"), file.Error());
        file.Close();
        return;
    }

    mTranslator.mItem()->setEnabled(true);
    mTranslator.mEdit()->setEnabled(true);
    mTranslator.mProcess()->setEnabled(true);
    file.Close();
}

void CReadVB::AddType(const DeclarationReader& declarations)
{
    TypeTable& types = mTranslator.Types();
    const qint32 n = types.Add({declarations.TypeName().toString(), {}, 0});
    if (declarations.TypeCutShort()) {
        // The block never ended. Its type is dropped, but the line that showed
        // it is read next as a declaration of its own.
        ShowError(QStringLiteral("ReadType"));
        return;
    }
    TypeRecord* record = types.At(n);
    record->Text = declarations.TypeText().toString();
    AddItem(CatTypes, record->Name, n);
}

void CReadVB::AddItem(int list, QStringView text, qint32 tag)
{
    mKeys[std::size_t(list)].Append(text);
    mItems[std::size_t(list)].Append(text, tag);
}

void CReadVB::AddItem(int list, QByteArrayView cp1252)
{
    mKeys[std::size_t(list)].Append(cp1252);
    mItems[std::size_t(list)].Append(cp1252, 0);
}

void CReadVB::ShowLists()
{
    // Sorting what was read is no use to a program that is ending.
    if (EndRequested()) {
        EndProgress();
        return;
    }

    // Lists that were empty are sorted side by side, each on a thread of its
    // own: they share nothing, and the largest alone then sets the pace.
    std::vector<std::future<void>> sorts;
    for (int i = 0; i < int(mItems.size()); ++i) {
        if (mItems[std::size_t(i)].Size() == 0 || mTranslator.ListCount(i) > 0)
            continue;
        sorts.push_back(std::async(std::launch::async, [this, i] {
            SortListItems(mItems[std::size_t(i)], std::move(mKeys[std::size_t(i)]));
        }));
    }
    for (std::future<void>& sort : sorts)
        sort.get();

    for (int i = 0; i < int(mItems.size()); ++i) {
        ReadListItems& read = mItems[std::size_t(i)];
        if (read.Size() == 0)
            continue;
        const int existing = mTranslator.ListCount(i);
        if (existing == 0) {
            mTranslator.SetSortedListItems(i, std::move(read));
            continue;
        }
        // Items already listed stay ahead of equal names read now, as if each
        // read item had been inserted into the sorted list in turn.
        std::vector<ListItem> items;
        items.reserve(std::size_t(existing) + read.Size());
        for (int j = 0; j < existing; ++j)
            items.push_back({mTranslator.ListItemText(i, j), mTranslator.ListItemTag(i, j)});
        for (std::size_t j = 0; j < read.Size(); ++j)
            items.push_back({DecodeCp1252(read.Bytes(j)), read.Entries()[j].tag});
        mTranslator.SetListItems(i, std::move(items));
    }

    // cmb_Click then hides all but the selected category's list.
    for (int i = 0; i < kCategoryCount; ++i)
        mTranslator.lst(i)->setVisible(true);
    mTranslator.cmb_Click();

    // Sorting and showing a large file's lists is part of the read: the window
    // stays disabled under the progress window until they are shown.
    EndProgress();
}
