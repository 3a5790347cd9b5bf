#include "storage/DaoBatch.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

DaoBatch::DaoBatch(DaoDatabase& db)
    : mDb(db)
{
    mBeginError = Begin();
}

DaoBatch::~DaoBatch()
{
    Finish();
}

ErrorInfo DaoBatch::Stored()
{
    if (mBeginError)
        return mBeginError;
    // The clock is read every few records only: reading it costs more than a
    // short record's share of the batch, and a few records take microseconds.
    if (++mRecords % kRecordsPerClockRead != 0 || !mOpen || mTimer.elapsed() < kBatchMillis)
        return {};
    const ErrorInfo error = Finish();
    if (error)
        return error;
    // A second running copy waiting to write gets its turn between two batches.
    sqlite3_sleep(kYieldMillis);
    mBeginError = Begin();
    return mBeginError;
}

ErrorInfo DaoBatch::Finish()
{
    if (!mOpen)
        return mBeginError;
    mOpen = false;
    const ErrorInfo error = mDb.CommitTrans();
    if (error)
        mDb.Rollback();
    return error;
}

ErrorInfo DaoBatch::Begin()
{
    mTimer.start();
    // Where a transaction is open already (an import started from inside another
    // one's event pass) every record simply joins it.
    if (sqlite3_get_autocommit(mDb.Handle().getHandle()) == 0)
        return {};
    ErrorInfo error;
    for (int tries = 0; tries < kBeginTries; ++tries) {
        error = mDb.BeginTrans();
        if (!error) {
            mOpen = true;
            mTimer.start();
            return {};
        }
        if ((error.number & 0xff) != SQLITE_BUSY)
            break;
    }
    return error;
}
