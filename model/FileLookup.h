#pragma once

#include <QDir>
#include <QString>

// How a name of `folder` is found where the file system once ignored case: the
// name itself when such an entry is there, else the first entry in name order
// whose name differs from it only in case. `kinds` says which entries count
// (QDir::Files, QDir::Dirs, QDir::AllEntries, with QDir::Hidden, QDir::System).
// Returns the entry's name as the folder spells it; empty when there is none.
QString EntryNameNoCase(const QString& folder, const QString& name, QDir::Filters kinds);

// A Windows file pattern as a name filter: "*.*" matched every file there, and
// would need a dot here, so it becomes "*". Others stay as they are.
QString NameFilterOf(const QString& pattern);

// Where an installed copy keeps the files it ships (the declaration sets and the
// databases made from them): share/zuveru beside the bin folder that holds the
// program, `exeDir`.
QString InstalledDataDir(const QString& exeDir);
