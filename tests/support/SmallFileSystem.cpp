#include "SmallFileSystem.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <unistd.h>

SmallFileSystem::SmallFileSystem(int kilobytes)
{
    if (!mDir.isValid()) {
        mReason = QStringLiteral("no temporary folder: ") + mDir.errorString();
        return;
    }
    if (::geteuid() != 0) {
        mReason = QStringLiteral("mounting a small file system needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(mDir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        mReason = QStringLiteral("cannot mount a tmpfs: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    mMounted = true;
}

SmallFileSystem::~SmallFileSystem()
{
    if (mMounted)
        ::umount2(QFile::encodeName(mDir.path()).constData(), MNT_DETACH);
}

bool SmallFileSystem::Fill()
{
    QFile filler(mDir.filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(4096, 'f');
    while (filler.write(block) > 0) {
    }
    return true;
}
