#pragma once

#include <QString>

// The folder that holds WIN32API.MDB, import.log and Saved/: ZUVERU_HOME when set;
// else the executable's folder when it is a writable build tree; else the
// per-user data folder, created on first use. Never ends with a separator. A
// relative ZUVERU_HOME is made absolute once, from the current directory of the
// first call (start-up), and stays so while the variable keeps its value.
QString ProgramDir();

// The folder File > Import Text Declarations starts in: the program's directory;
// when it holds no win32api.txt and an installed copy's share/zuveru (beside the
// executable's bin folder) does, that folder, where the install puts the set.
QString ImportStartDir();
QString ImportStartDir(const QString& programDir, const QString& exeDir);

// The folder of the shipped databases made from the sets: share/zuveru in a
// build tree, an installed copy's share/zuveru beside its bin folder.
QString ShippedDataDir(const QString& exeDir);
