#include "model/FileError.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace {

ErrorInfo Make(qint64 number, const QString& doing, const QFileDevice& file)
{
    return {number, doing + QLatin1Char(' ') + QDir::toNativeSeparators(file.fileName())
                        + QStringLiteral(": ") + file.errorString()};
}

} // namespace

ErrorInfo OpenFileError(const QFileDevice& file, bool forWriting)
{
    const QFileInfo info(file.fileName());
    qint64 number = kErrPathFileAccess;
    if (!info.absoluteDir().exists())
        number = kErrPathNotFound;
    else if (!forWriting && !info.exists())
        number = kErrFileNotFound;
    return Make(number, QStringLiteral("Cannot open"), file);
}

ErrorInfo ReadFileError(const QFileDevice& file)
{
    return Make(kErrDeviceIO, QStringLiteral("Cannot read"), file);
}

ErrorInfo WriteFileError(const QFileDevice& file)
{
    return Make(kErrDeviceIO, QStringLiteral("Cannot write"), file);
}
