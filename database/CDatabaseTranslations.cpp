#include "database/CDatabase.h"

#include "base/Helpers.h"
#include "model/Categories.h"
#include "model/ITranslatorView.h"
#include "model/TextRules.h"
#include "storage/DaoBatch.h"

#include <optional>

namespace {

constexpr int kProgressStep = 20;

// Name and Text of item j of list c; nullopt when the item gives no name and is
// skipped. Fails (error set) only for a Types item without a record.
std::optional<std::pair<QString, QString>> RecordOf(const ITranslatorView& view, int c, int j, ErrorInfo& error)
{
    const QString text = view.ListItemText(c, j);
    switch (c) {
    case CatConstants:
        if (auto name = GetConstName(text))
            return std::pair{*name, text};
        return std::nullopt;
    case CatTypes: {
        std::optional<QString> typeText = view.TypeText(view.ListItemTag(c, j));
        if (!typeText) {
            error = SubscriptOutOfRange();
            return std::nullopt;
        }
        const qsizetype quote = text.indexOf(QLatin1Char('\''));
        const QString name = TrimSpaces(quote < 0 ? text : text.left(quote));
        return std::pair{name, std::move(*typeText)};
    }
    case CatFunctions:
        if (auto name = GetFunctionName(text))
            return std::pair{*name, text};
        return std::nullopt;
    case CatSubs:
        if (auto name = GetSubName(text))
            return std::pair{*name, text};
        return std::nullopt;
    default: return std::nullopt;
    }
}

} // namespace

void CDatabase::ImportTranslationsToDB(ITranslatorView& translator)
{
    if (mGuard->RefuseWhileOperationRuns())
        return;
    // The main window is disabled with every other one.
    translator.SetBusy(true);
    mFind.Hold();
    const std::unique_ptr<IProgress> progress = NewProgress();
    progress->Start(QStringLiteral("Importing Declarations to Database"));

    // Only the program's end stops the import; what was stored stays stored.
    bool goOn = true;
    // A box shown between two tables lets events run too.
    for (int c = CatConstants; c <= CatSubs && goOn && !mGuard->EndRequested(); ++c) {
        const QString table = TableName(c);
        ErrorInfo error;
        DaoAppendSet set;

        if (!mDatabase)
            error = NoDatabaseError();
        else
            error = set.Open(*mDatabase, table);

        if (!error) {
            progress->Text(table);
            DaoBatch batch(*mDatabase);
            const int last = translator.ListCount(c) - 1;
            for (int j = 0; j <= last && goOn; ++j) {
                error = batch.Stored();
                if (error)
                    break;
                const auto record = RecordOf(translator, c, j, error);
                if (error)
                    break;
                if (record) {
                    const ErrorInfo stored = set.AddNew(record->first, record->second);
                    if (stored && stored.number != kErrDuplicateName) {
                        error = stored;
                        break;
                    }
                }
                if (j % kProgressStep == 0)
                    goOn = progress->Update(j, last);
            }
            set.Close();
            // What was stored before a failure stays stored.
            const ErrorInfo committed = batch.Finish();
            if (!error)
                error = committed;
        }
        set.Close();
        if (error)
            ShowError(QStringLiteral("Unable to complete operation."), error);
    }

    progress->End();
    mFind.Changed();
    translator.SetBusy(false);
}
