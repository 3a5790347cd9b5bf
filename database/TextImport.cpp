#include "database/CDatabase.h"

#include "app/Globals.h"
#include "app/Helpers.h"
#include "app/ProgramDir.h"
#include "storage/DaoBatch.h"
#include "database/IBrowserView.h"
#include "dialogs/CProgressDlg.h"
#include "model/Categories.h"
#include "model/LineReader.h"
#include "model/LineWriter.h"
#include "model/TextRules.h"

#include <QDir>
#include <QWidget>
#include <array>
#include <optional>

namespace {

constexpr int kProgressStep = 20;

// One run of the text import: the file, the log, the four tables.
class TextImport
{
public:
    TextImport(DaoDatabase& db, CProgressDlg& progress)
        : mDb(db)
        , mProgress(progress)
    {
    }

    ErrorInfo Run(const QString& f)
    {
        ErrorInfo error;
        for (int c = CatConstants; c <= CatSubs && !error; ++c)
            error = mSets[std::size_t(c)].Open(mDb, TableName(c));
        if (!error)
            mLog.Open(QDir(ProgramDir()).filePath(QStringLiteral("import.log")), &error);
        if (!error)
            mReader.Open(f, &error);
        if (!error) {
            DaoBatch batches(mDb);
            mBatches = &batches;
            error = ReadLines();
            // Whatever was stored before a failure stays stored.
            const ErrorInfo committed = batches.Finish();
            if (!error)
                error = committed;
            mBatches = nullptr;
        }
        mReader.Close();
        if (!mLog.Close() && !error)
            error = mLog.Error();
        for (DaoAppendSet& set : mSets)
            set.Close();
        return error;
    }

private:
    struct TypeBlock
    {
        QString name; // empty when the block had no end line
        QString text;
        std::optional<QString> interruption; // the line that showed it had none
    };

    ErrorInfo ReadLines()
    {
        qint64 count = 0;
        QString line;
        // A program that is ending stops here; what was stored stays stored.
        while (!mReader.AtEnd() && !EndRequested()) {
            // On time, whatever the lines were: a file of duplicates stores
            // nothing but still holds the lock while it is read.
            if (const ErrorInfo error = mBatches->Stored())
                return error;
            mReader.ReadLine(line);
            if (mReader.Error())
                return mReader.Error();
            ++count;
            if (const ErrorInfo error = ProcessLine(line))
                return error;
            if (count % kProgressStep == 0)
                mProgress.Update(mReader.Pos(), mReader.Size());
        }
        // A read that failed before the first line ends the loop as if the file
        // were empty.
        return mReader.Error();
    }

    ErrorInfo ProcessLine(const QString& raw)
    {
        const QString line = TrimmedNonPrintable(raw);
        const LineKind kind = ClassifyLine(line);
        switch (kind) {
        case LineKind::Constant:
        case LineKind::Sub:
        case LineKind::Function: {
            const QString text = TrimSpaces(line.mid(PrefixLength(kind)));
            const std::optional<QString> name = DeclarationName(kind, text);
            return name ? Add(DeclarationCategory(kind), *name, text) : ErrorInfo{};
        }
        case LineKind::TypeStart: {
            TypeBlock block;
            if (const ErrorInfo error = ReadType(line, block))
                return error;
            if (!block.name.isEmpty()) {
                const qsizetype quote = block.name.indexOf(QLatin1Char('\''));
                if (quote >= 0)
                    block.name.truncate(quote);
                if (const ErrorInfo error = Add(CatTypes, block.name, block.text))
                    return error;
            }
            // The type is dropped, but a declaration that cut it short is a
            // declaration of its own.
            if (block.interruption)
                return ProcessLine(*block.interruption);
            return {};
        }
        default:
            return {};
        }
    }

    // `start` is the cleaned "Type " line. Lines read here are not counted.
    ErrorInfo ReadType(const QString& start, TypeBlock& block)
    {
        block.name = TrimmedNonPrintable(start.mid(4));
        block.text = start + gCRLF;
        // Members are read into one reused string and appended piece by piece:
        // a type of 40 members makes no string per member.
        while (!mReader.AtEnd()) {
            mReader.ReadLine(mMember);
            if (mReader.Error())
                return mReader.Error();
            TrimNonPrintable(mMember);
            if (IsEndLine(mMember)) {
                block.text += mMember;
                block.text += gCRLF;
                return {};
            }
            block.text += QLatin1Char('\t');
            block.text += mMember;
            block.text += gCRLF;
            if (IsBlockBreaker(mMember)) {
                block.name.clear();
                block.interruption = mMember;
                return {};
            }
        }
        return {};
    }

    // Stores a record; a name that exists already sends the text to the log instead.
    ErrorInfo Add(int table, const QString& name, const QString& text)
    {
        const ErrorInfo error = mSets[std::size_t(table)].AddNew(name, text);
        if (error.number == kErrDuplicateName)
            return mLog.WriteLine(text) ? ErrorInfo{} : mLog.Error();
        return error;
    }

    DaoDatabase& mDb;
    CProgressDlg& mProgress;
    std::array<DaoAppendSet, kTableCount> mSets;
    LineReader mReader;
    QString mMember;
    LineWriter mLog;
    DaoBatch* mBatches = nullptr;
};

} // namespace

void CDatabase::ImportTextToDB(const QString& f)
{
    if (RefuseWhileOperationRuns())
        return;
    QWidget* owner = mBrowser ? mBrowser->Window() : nullptr;
    // A local controller: another window's command, run while this one lets
    // events through, may replace mProgress with its own.
    CProgressDlg progress;
    progress.Init(owner);
    progress.Caption(QStringLiteral("Importing Declarations to database"));
    progress.Text(f);

    ErrorInfo error;
    if (!mDatabase)
        error = NoDatabaseError();
    else
        error = TextImport(*mDatabase, progress).Run(f);
    if (error)
        ShowError(QStringLiteral("Error reading file."), error);

    progress.CloseDlg(owner);
}
