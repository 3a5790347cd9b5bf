#pragma once

#include "storage/Dao.h"

#include <QElapsedTimer>

// Stores many records in a row of transactions. A commit per record would make a
// large import take minutes; one for the whole run would hold the write lock
// against a second running copy and lose everything to a crash. So a batch is
// committed once it has been open for a second: few commits (each rewrites the
// index pages it touched), and at most a second of work at stake.
class DaoBatch
{
public:
    explicit DaoBatch(DaoDatabase& db);
    ~DaoBatch();
    DaoBatch(const DaoBatch&) = delete;
    DaoBatch& operator=(const DaoBatch&) = delete;

    // Before each record, stored or not: commits when the batch is old enough and
    // begins the next. A batch that could not begin (another program held the
    // lock through every try) is an error: records are never stored one
    // transaction each.
    ErrorInfo Stored();
    // Commits what the open batch holds; what was stored stays stored.
    ErrorInfo Finish();

    static constexpr qint64 kBatchMillis = 1000;
    static constexpr int kRecordsPerClockRead = 16;
    static constexpr int kYieldMillis = 3;
    // Each try waits out the busy timeout.
    static constexpr int kBeginTries = 3;

private:
    ErrorInfo Begin();

    DaoDatabase& mDb;
    bool mOpen = false;
    int mRecords = 0;
    ErrorInfo mBeginError;
    QElapsedTimer mTimer;
};
