#pragma once

#include <QStringList>

namespace headers {

// `zuveru-headers module ...`: prints a ready module of the named declarations
// from the installed sets. The arguments after "module"; returns the exit code.
int RunModuleCommand(const QStringList& args);

} // namespace headers
