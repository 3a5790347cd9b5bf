#pragma once

#include "model/Categories.h"
#include "model/LineWriter.h"
#include "storage/Dao.h"

#include <QByteArrayView>
#include <array>

class IProgress;
class DaoBatch;
class LineReader;

// One run of the text import: each declaration of a text file stored in its
// table, a name that is there already logged to the log file instead.
class TextImport
{
public:
    // `logFile` is made anew for the run (the program's import.log).
    TextImport(DaoDatabase& db, IProgress& progress, QString logFile);

    // Imports the file `f`; what was stored before a failure stays stored.
    ErrorInfo Run(const QString& f);

private:
    ErrorInfo ReadLines(LineReader& file);
    // Stores a record given in UTF-8; a name that exists already sends the text
    // to the log instead.
    ErrorInfo Add(int table, QByteArrayView name, QByteArrayView text);
    ErrorInfo Log(const QString& text);

    DaoDatabase& mDb;
    IProgress& mProgress;
    QString mLogFile;
    std::array<DaoAppendSet, kTableCount> mSets;
    LineWriter mLog;
    DaoBatch* mBatches = nullptr;
};
