#include "FuzzFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

QString FuzzFilePath()
{
    static const QString path = [] {
        const QString shm = QStringLiteral("/dev/shm");
        const QString folder = QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
        return QDir(folder).filePath(QStringLiteral("zuveru-fuzz-%1.txt").arg(qint64(getpid())));
    }();
    return path;
}

void WriteFuzzFile(const uint8_t* data, std::size_t size)
{
    WriteFuzzFile(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
}

void WriteFuzzFile(const QByteArray& bytes)
{
    QFile file(FuzzFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        FuzzFail("cannot write the scratch file");
    file.close();
    static const bool cleanUp = [] { return std::atexit([] { QFile::remove(FuzzFilePath()); }) == 0; }();
    (void)cleanUp;
}

void FuzzFail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
