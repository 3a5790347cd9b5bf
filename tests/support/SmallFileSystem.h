#pragma once

#include <QString>
#include <QTemporaryDir>

// A file system of its own, `kilobytes` in size, mounted on a fresh folder for
// as long as the object lives: a real full disk for the writers' tests. Only
// root may mount one; Available() is false otherwise, with the reason in Reason().
class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kilobytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Available() const { return mMounted; }
    QString Reason() const { return mReason; }
    QString path() const { return mDir.path(); }
    QString filePath(const QString& name) const { return mDir.filePath(name); }

    // Fills what room is left with a file of its own, so the next write fails.
    bool Fill();

private:
    QTemporaryDir mDir;
    bool mMounted = false;
    QString mReason;
};
