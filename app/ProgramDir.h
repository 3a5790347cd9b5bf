#pragma once

#include <QString>

// The folder that holds WIN32API.MDB, import.log and Saved/: ZUVERU_HOME when set;
// else the executable's folder when it is a writable build tree; else the
// per-user data folder, created on first use. Never ends with a separator.
QString ProgramDir();
