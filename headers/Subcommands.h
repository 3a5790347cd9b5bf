#pragma once

#include <QStringList>

namespace headers {

// One subcommand of zuveru-headers: its name, and what runs it with the arguments
// after the name and gives the exit code.
struct Subcommand
{
    const char* name;
    int (*run)(const QStringList& args);
};

// zuveru-headers's command line: a subcommand's name first runs that subcommand;
// anything else is the arguments of the first one, generate.
int RunCommandLine(const QStringList& args);

} // namespace headers
