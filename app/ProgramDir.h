#pragma once

#include <QString>

// The folder that holds WIN32API.MDB, import.log and Saved/: ZUVERU_HOME when set;
// else the executable's folder when it is a writable build tree; else the
// per-user data folder, created on first use. Never ends with a separator. A
// relative ZUVERU_HOME is made absolute once, from the current directory of the
// first call (start-up), and stays so while the variable keeps its value.
QString ProgramDir();
