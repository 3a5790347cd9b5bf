#include "database/DaoBatch.h"

#include <sqlite3.h>

DaoBatch::DaoBatch(DaoDatabase& db)
    : mDb(db)
{
    Begin();
}

DaoBatch::~DaoBatch()
{
    Finish();
}

ErrorInfo DaoBatch::Stored()
{
    if (!mOpen || mTimer.elapsed() < kBatchMillis)
        return {};
    const ErrorInfo error = Finish();
    if (error)
        return error;
    // A second running copy waiting to write gets its turn between two batches.
    sqlite3_sleep(kYieldMillis);
    Begin();
    return {};
}

ErrorInfo DaoBatch::Finish()
{
    if (!mOpen)
        return {};
    mOpen = false;
    const ErrorInfo error = mDb.CommitTrans();
    if (error)
        mDb.Rollback();
    return error;
}

void DaoBatch::Begin()
{
    // Where a transaction is open already (an import started from inside another
    // one's event pass) every record simply joins it.
    mOpen = !mDb.BeginTrans();
    mTimer.start();
}
