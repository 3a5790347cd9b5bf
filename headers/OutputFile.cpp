#include "headers/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace headers {

namespace {

QString Reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Links that lead through /proc (/dev/stdout, /dev/fd/3) name a stream the process
// holds open: even where it reaches a regular file, that file is written into.
bool ThroughProc(const QString& path)
{
    QString at = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; hops < 40; ++hops) {
        if (at.startsWith(QLatin1String("/proc/")))
            return true;
        const QFileInfo info(at);
        if (!info.isSymLink())
            return false;
        at = info.symLinkTarget();
    }
    return false;
}

// False with errno set when a write fails.
bool WriteAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

} // namespace

bool IsStreamOutput(const QString& path)
{
    if (path == QLatin1String("-"))
        return true;
    struct stat st;
    // A name stat cannot see is a new file, or one QSaveFile fails on with the reason.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return !S_ISREG(st.st_mode) || ThroughProc(path);
}

bool IsStandardOutput(const QString& path)
{
    if (path == QLatin1String("-"))
        return true;
    struct stat out, st;
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(QFile::encodeName(path).constData(), &st) == 0
           && out.st_dev == st.st_dev && out.st_ino == st.st_ino;
}

bool WriteOutputFile(const QString& path, const QByteArray& bytes, QString* error)
{
    if (path == QLatin1String("-")) {
        std::fflush(stdout);
        if (!WriteAll(STDOUT_FILENO, bytes)) {
            *error = QStringLiteral("cannot write to standard output: ") + Reason(errno);
            return false;
        }
        return true;
    }
    if (IsStreamOutput(path)) {
        // Never O_CREAT: a device or a pipe gone since it was looked at does not come
        // back as a regular file. O_APPEND keeps what a stream's file holds (">> log").
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
        bool ok = fd >= 0 && WriteAll(fd, bytes);
        int reason = errno;
        if (fd >= 0 && ::close(fd) != 0 && ok) {
            ok = false;
            reason = errno;
        }
        if (!ok)
            *error = QStringLiteral("cannot write %1: %2").arg(path, Reason(reason));
        return ok;
    }
    QSaveFile file(path);
    // Unbuffered: a write that fails (a full disk) fails there, with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace headers
