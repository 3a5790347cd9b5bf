#pragma once

#include <QStringList>

namespace headers {

// `zuveru-headers [generate] ...`: makes a declaration set and its skipped report
// from the headers. The arguments after the subcommand's name; returns the exit code.
int RunGenerateCommand(const QStringList& args);

} // namespace headers
