#pragma once

#include "model/ErrorInfo.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes text in Windows-1252; every line it writes ends with CR LF.
class LineWriter
{
public:
    bool Open(const QString& path, ErrorInfo* error = nullptr); // creates or truncates
    // Writes the text as it is (no line end added); false on failure, see Error().
    bool Write(const QString& text);
    // Writes the text followed by CR LF.
    bool WriteLine(const QString& text);
    bool Close(); // flushes; false when the data could not be written
    const ErrorInfo& Error() const { return mError; }

private:
    bool WriteBytes(const QByteArray& bytes);
    bool WriteBuffer();

    // The file is unbuffered and lines gather here instead: a write that fails
    // then fails in this class's hands, with the system's reason.
    QFile mFile;
    QByteArray mBuffer;
    ErrorInfo mError;
};
