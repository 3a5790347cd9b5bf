#include "storage/TextImport.h"

#include "model/Categories.h"
#include "model/DeclarationReader.h"
#include "model/LineReader.h"
#include "model/Progress.h"
#include "storage/DaoBatch.h"

namespace {
constexpr int kProgressStep = 20;
} // namespace

TextImport::TextImport(DaoDatabase& db, IProgress& progress, QString logFile)
    : mDb(db)
    , mProgress(progress)
    , mLogFile(std::move(logFile))
{
}

ErrorInfo TextImport::Run(const QString& f)
{
    ErrorInfo error;
    for (int c = CatConstants; c <= CatSubs && !error; ++c)
        error = mSets[std::size_t(c)].Open(mDb, TableName(c));
    if (!error)
        mLog.Open(mLogFile, &error);
    LineReader file;
    if (!error)
        file.Open(f, &error);
    if (!error) {
        DaoBatch batches(mDb);
        mBatches = &batches;
        error = ReadLines(file);
        // Whatever was stored before a failure stays stored.
        const ErrorInfo committed = batches.Finish();
        if (!error)
            error = committed;
        mBatches = nullptr;
    }
    file.Close();
    if (!mLog.Close() && !error)
        error = mLog.Error();
    for (DaoAppendSet& set : mSets)
        set.Close();
    return error;
}

ErrorInfo TextImport::ReadLines(LineReader& file)
{
    DeclarationReader declarations(file, {});
    qint64 count = 0;
    // A program that is ending stops here; what was stored stays stored.
    bool goOn = true;
    while (!declarations.AtEnd() && goOn) {
        // On time, whatever the lines were: a file of duplicates stores
        // nothing but still holds the lock while it is read.
        if (const ErrorInfo error = mBatches->Stored())
            return error;
        // The lines of a Type block are not counted.
        if (!declarations.Next())
            break;
        ++count;
        // A Type cut short is dropped, but the line that cut it is read next as
        // a declaration of its own.
        if (const std::optional<DeclarationRecord> record = ImportRecord(declarations))
            if (const ErrorInfo error = Add(record->table, record->name, record->text))
                return error;
        if (count % kProgressStep == 0)
            goOn = mProgress.Update(file.Pos(), file.Size());
    }
    // A read that failed before the first line ends the loop as if the file
    // were empty.
    return file.Error();
}

ErrorInfo TextImport::Add(int table, const QString& name, const QString& text)
{
    const ErrorInfo error = mSets[std::size_t(table)].AddNew(name, text);
    if (error.number == kErrDuplicateName)
        return mLog.WriteLine(text) ? ErrorInfo{} : mLog.Error();
    return error;
}
