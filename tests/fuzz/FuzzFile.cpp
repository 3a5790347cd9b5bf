#include "FuzzFile.h"

#include "model/CodePage.h"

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

QStringList SplitLines(const QByteArray& file)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = file.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && file[end] != '\r' && file[end] != '\n')
            ++end;
        lines << DecodeCp1252(QByteArrayView(file.constData() + start, end - start));
        if (end < n && file[end] == '\r' && end + 1 < n && file[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}
