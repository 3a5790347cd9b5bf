#pragma once

#include <QStringList>

namespace headers {

// `zuveru-headers module ...`: prints a ready module of the named declarations
// from the installed sets. The arguments after "module"; returns the exit code.
int RunModuleCommand(const QStringList& args);

// The set the build or the installation put beside the program (win32api.txt,
// win64api.txt): a build tree holds it one folder above the program, an
// installed copy in share/zuveru.
QString DefaultSet(const QString& fileName);

} // namespace headers
