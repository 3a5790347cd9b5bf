#include "model/LineWriter.h"

#include "model/CodePage.h"
#include "model/FileError.h"

bool LineWriter::Open(const QString& path, ErrorInfo* error)
{
    if (mFile.isOpen())
        mFile.close();
    mError = {};
    mFile.setFileName(path);
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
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
    if (mFile.write(bytes) != bytes.size()) {
        mError = WriteFileError(mFile);
        return false;
    }
    return true;
}

bool LineWriter::Close()
{
    if (!mFile.isOpen())
        return !mError.failed();
    if (!mError.failed() && !mFile.flush())
        mError = WriteFileError(mFile);
    mFile.close();
    if (!mError.failed() && mFile.error() != QFileDevice::NoError)
        mError = WriteFileError(mFile);
    return !mError.failed();
}
