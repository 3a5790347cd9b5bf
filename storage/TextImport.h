#pragma once

#include "model/Categories.h"
#include "model/LineWriter.h"
#include "storage/Dao.h"

#include <QByteArrayView>
#include <array>
#include <string>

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
    // Stores a record; a name that exists already sends the text to the log instead.
    ErrorInfo Add(int table, const QString& name, const QString& text);
    // The same for a name and text given as Windows-1252 bytes.
    ErrorInfo Add(int table, QByteArrayView name, QByteArrayView text);
    ErrorInfo Log(const QString& text);

    DaoDatabase& mDb;
    IProgress& mProgress;
    QString mLogFile;
    std::array<DaoAppendSet, kTableCount> mSets;
    LineWriter mLog;
    DaoBatch* mBatches = nullptr;
    // The UTF-8 of a name and a text that are not plain ASCII, reused from line to line.
    std::string mName;
    std::string mText;
};
