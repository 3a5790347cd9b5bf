#pragma once

#include "model/ErrorInfo.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Reads a declaration text file line by line in Windows-1252. A line ends at CR,
// at LF or at CR LF; the last line may have no end. Reads in large blocks, so a
// file of any size costs one pass and bounded memory.
class LineReader
{
public:
    LineReader() = default;
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Opens the file for reading; on failure the error says why.
    bool Open(const QString& path, ErrorInfo* error = nullptr);
    void Close();
    bool IsOpen() const;

    bool AtEnd() const;
    // The next line without its line end. On a read failure returns what it has
    // and sets Error().
    QString ReadLine();
    // The same into `line`, reusing its storage (see DecodeCp1252).
    void ReadLine(QString& line);
    // The next line's bytes as the file has them, into `bytes`, reusing its
    // storage: for a reader that decodes only the lines it keeps.
    void ReadLine(QByteArray& bytes);

    // Bytes consumed so far (0 before the first line) and the file's length in bytes.
    qint64 Pos() const { return mConsumed; }
    qint64 Size() const { return mSize; }
    const ErrorInfo& Error() const { return mError; }

    // Bytes read from the file at a time; the default suits every real file.
    static constexpr qsizetype kDefaultBlockSize = 64 * 1024;
    void SetBlockSize(qsizetype bytes);

private:
    bool Fill();
    // Finds the next line and hands its bytes to `take` before the buffer moves on.
    template <typename Take>
    void Next(Take&& take);

    QFile mFile;
    QByteArray mBuffer;
    qsizetype mStart = 0;
    qint64 mConsumed = 0;
    qint64 mSize = 0;
    bool mEof = false;
    qsizetype mBlockSize = kDefaultBlockSize;
    ErrorInfo mError;
};
