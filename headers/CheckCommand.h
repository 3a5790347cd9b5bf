#pragma once

#include <QStringList>

namespace headers {

// zuveru-headers check: users' modules against the verified sets, and --fix.
int RunCheckCommand(const QStringList& args);

} // namespace headers
