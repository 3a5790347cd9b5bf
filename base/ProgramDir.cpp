#include "base/ProgramDir.h"

#include "model/FileLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString ProgramDir()
{
    const QString home = qEnvironmentVariable("ZUVERU_HOME");
    if (!home.isEmpty()) {
        // A relative folder is taken from the current directory of the first call
        // only: a file dialog moves the current directory, the files must not move.
        static QString resolvedFrom;
        static QString resolved;
        if (home != resolvedFrom || resolved.isEmpty()) {
            resolvedFrom = home;
            resolved = QDir::cleanPath(QDir(home).absolutePath());
        }
        QDir().mkpath(resolved);
        return resolved;
    }
    // A build tree is recognised by its CMake cache, so an installed copy never
    // writes next to its executable even where that folder is writable (root, a
    // private prefix).
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (!exeDir.isEmpty() && QFileInfo(exeDir).isWritable()
        && QFileInfo::exists(QDir(exeDir).filePath(QStringLiteral("CMakeCache.txt"))))
        return QDir::cleanPath(exeDir);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(data);
    return QDir::cleanPath(data);
}

QString ImportStartDir(const QString& programDir, const QString& exeDir)
{
    const QString set = QStringLiteral("win32api.txt");
    if (QFileInfo::exists(QDir(programDir).filePath(set)))
        return programDir;
    const QString shared = InstalledDataDir(exeDir);
    if (!exeDir.isEmpty() && QFileInfo::exists(QDir(shared).filePath(set)))
        return shared;
    return programDir;
}

QString ImportStartDir()
{
    return ImportStartDir(ProgramDir(), QCoreApplication::applicationDirPath());
}

QString ShippedDataDir(const QString& exeDir)
{
    // A build tree, known by its CMake cache as above, keeps them below itself.
    const bool buildTree = QFileInfo::exists(QDir(exeDir).filePath(QStringLiteral("CMakeCache.txt")));
    return buildTree ? QDir::cleanPath(exeDir + QStringLiteral("/share/zuveru")) : InstalledDataDir(exeDir);
}
