#include "translator/CReadVB.h"

#include "app/Globals.h"
#include "app/Helpers.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/DoEvents.h"
#include "model/Categories.h"
#include "model/LineReader.h"
#include "model/TextRules.h"

#include <QListWidget>
#include <QMenu>
#include <iterator>
#include <utility>

namespace {
// Progress is shown every 20 lines read outside Type blocks.
constexpr int kProgressStep = 20;
constexpr qint32 kFirstTypeTableSize = 50;
constexpr qint32 kTypeTableGrowth = 30;
} // namespace

CReadVB::CReadVB(frmTranslator& translator)
    : mTranslator(translator)
{
}

CReadVB::~CReadVB() = default;

void CReadVB::Read()
{
    PrepareLists();
    ReadDeclarations(Path + Name);
    ShowLists();
}

void CReadVB::PrepareLists()
{
    for (int i = 0; i < kCategoryCount; ++i)
        mTranslator.lst(i)->setVisible(false);
    ClearTypeTable();
}

void CReadVB::ReadDeclarations(const QString& path)
{
    gTypeCount = 0;
    ClearTypeTable();
    ResizeTypeTable(kFirstTypeTableSize);

    LineReader file;
    ErrorInfo error;
    if (!file.Open(path, &error)) {
        ShowError(QStringLiteral("Unable to read the file"), error);
        return;
    }

    mProgress = std::make_unique<CProgressDlg>();
    mProgress->Init(mTranslator.Window());
    mProgress->Caption(QStringLiteral("Reading VB Declarations"));
    mProgress->Text(path);
    const qint64 total = file.Size();
    qint64 counter = 0;

    // The line that cut a Type block short; it is read next as a line of its own.
    std::optional<QString> pending;
    while (pending || !file.AtEnd()) {
        DoEvents();
        if (gCancel) {
            gCancel = false;
            file.Close();
            return;
        }

        QString line;
        if (pending) {
            line = *std::exchange(pending, std::nullopt);
        } else {
            line = file.ReadLine();
            if (file.Error())
                break;
        }
        ++counter;

        TrimNonPrintable(line);
        switch (ClassifyLine(line)) {
        case LineKind::Constant:
            mItems[CatConstants].push_back({line.mid(PrefixLength(LineKind::Constant)), 0});
            break;
        case LineKind::Sub:
            mItems[CatSubs].push_back({line.mid(PrefixLength(LineKind::Sub)), 0});
            break;
        case LineKind::Function:
            mItems[CatFunctions].push_back({line.mid(PrefixLength(LineKind::Function)), 0});
            break;
        case LineKind::TypeStart:
            pending = ReadType(file, line, CatTypes);
            break;
        default:
            break;
        }
        if (file.Error())
            break;

        if (counter % kProgressStep == 0)
            mProgress->Update(file.Pos() + 1, total);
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

std::optional<QString> CReadVB::ReadType(LineReader& file, const QString& line, int list)
{
    ++gTypeCount;
    const qint32 n = gTypeCount;
    if (n > TypeTableSize())
        ResizeTypeTable(gTypeCount + kTypeTableGrowth);
    gTypes[std::size_t(n)].Name = line.mid(PrefixLength(LineKind::TypeStart));

    QString text = line + gCRLF;
    while (!file.AtEnd()) {
        // Member lines stay exactly as read: indentation is part of the type's text.
        const QString member = file.ReadLine();
        if (file.Error())
            return std::nullopt;
        if (IsBlockBreaker(member)) {
            // The block never ended. Its type is dropped, but the line that showed
            // it is a declaration of its own and must not be lost with it.
            ShowError(QStringLiteral("ReadType"));
            return member;
        }
        text += member + gCRLF;
        if (IsEndLine(member))
            break;
    }

    gTypes[std::size_t(n)].Text = text;
    mItems[std::size_t(list)].push_back({gTypes[std::size_t(n)].Name, n});
    return std::nullopt;
}

void CReadVB::ShowLists()
{
    if (mProgress) {
        mProgress->CloseDlg(mTranslator.Window());
        mProgress.reset();
    }

    for (int i = 0; i < int(mItems.size()); ++i) {
        std::vector<ListItem>& read = mItems[std::size_t(i)];
        if (read.empty())
            continue;
        // Items already listed stay ahead of equal names read now, as if each
        // read item had been inserted into the sorted list in turn.
        std::vector<ListItem> items;
        const int existing = mTranslator.ListCount(i);
        items.reserve(std::size_t(existing) + read.size());
        for (int j = 0; j < existing; ++j)
            items.push_back({mTranslator.ListItemText(i, j), mTranslator.ListItemTag(i, j)});
        std::move(read.begin(), read.end(), std::back_inserter(items));
        read.clear();
        mTranslator.SetListItems(i, std::move(items));
    }

    for (int i = 0; i < kCategoryCount; ++i)
        mTranslator.lst(i)->setVisible(true);
    mTranslator.cmb_Click();
}
