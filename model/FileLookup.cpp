#include "model/FileLookup.h"

#include <QFileInfo>

QString EntryNameNoCase(const QString& folder, const QString& name, QDir::Filters kinds)
{
    if (folder.isEmpty() || name.isEmpty())
        return {};
    const QDir dir(folder);
    const QFileInfo exact(dir.filePath(name));
    if ((kinds.testFlag(QDir::Files) && exact.isFile()) || (kinds.testFlag(QDir::Dirs) && exact.isDir()))
        return name;
    // Sorted, so the entry found does not depend on the directory's order.
    const QStringList entries = dir.entryList(kinds | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}

QString NameFilterOf(const QString& pattern)
{
    return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

QString InstalledDataDir(const QString& exeDir)
{
    return QDir::cleanPath(exeDir + QStringLiteral("/../share/zuveru"));
}
