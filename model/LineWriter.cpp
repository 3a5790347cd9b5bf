#include "model/LineWriter.h"

#include "model/CodePage.h"
#include "model/FileError.h"

namespace {
constexpr qsizetype kBufferSize = 64 * 1024;
}

bool LineWriter::Open(const QString& path, ErrorInfo* error)
{
    if (mFile.isOpen())
        mFile.close();
    mError = {};
    mBuffer.clear();
    mFile.setFileName(path);
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        mError = OpenFileError(mFile, true);
    if (error)
        *error = mError;
    return !mError.failed();
}

bool LineWriter::Write(const QString& text)
{
    return WriteBytes(EncodeCp1252(text));
}

bool LineWriter::WriteLine(const QString& text)
{
    QByteArray bytes = EncodeCp1252(text);
    bytes.append("\r\n", 2);
    return WriteBytes(bytes);
}

// Once a write has failed the file is incomplete: later writes are refused, so
// the first error is the one reported.
bool LineWriter::WriteBytes(const QByteArray& bytes)
{
    if (mError.failed())
        return false;
    if (!mFile.isOpen()) {
        mError = {kErrDeviceIO, QStringLiteral("Cannot write: no file is open")};
        return false;
    }
    mBuffer += bytes;
    return mBuffer.size() < kBufferSize || WriteBuffer();
}

bool LineWriter::WriteBuffer()
{
    const bool written = WriteAll(mFile, mBuffer, &mError);
    mBuffer.resize(0); // keeps its room
    return written;
}

bool LineWriter::Close()
{
    if (!mFile.isOpen())
        return !mError.failed();
    if (!mError.failed())
        WriteBuffer();
    mBuffer.clear();
    mFile.close();
    if (!mError.failed() && mFile.error() != QFileDevice::NoError)
        mError = WriteFileError(mFile);
    return !mError.failed();
}
