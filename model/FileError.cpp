#include "model/FileError.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

namespace {

ErrorInfo Make(qint64 number, const QString& doing, const QFileDevice& file)
{
    return {number, doing + QLatin1Char(' ') + QDir::toNativeSeparators(file.fileName()) + QStringLiteral(": ")
                        + file.errorString()};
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

bool WriteAll(QIODevice& device, QByteArrayView bytes, ErrorInfo* error)
{
    while (!bytes.isEmpty()) {
        const qint64 written = device.write(bytes.data(), bytes.size());
        if (written <= 0) {
            if (error) {
                const auto* file = qobject_cast<const QFileDevice*>(&device);
                *error = file ? WriteFileError(*file) : ErrorInfo{kErrDeviceIO, device.errorString()};
            }
            return false;
        }
        bytes = bytes.sliced(written);
    }
    return true;
}
