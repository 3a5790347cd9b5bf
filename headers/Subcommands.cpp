#include "headers/Subcommands.h"

#include "headers/CheckCommand.h"
#include "headers/GenerateCommand.h"
#include "headers/ModuleCommand.h"

namespace headers {

namespace {

const Subcommand kSubcommands[] = {
    {"generate", RunGenerateCommand},
    {"module", RunModuleCommand},
    {"check", RunCheckCommand},
};

} // namespace

int RunCommandLine(const QStringList& args)
{
    if (!args.isEmpty()) {
        for (const Subcommand& s : kSubcommands) {
            if (args.front() == QLatin1String(s.name))
                return s.run(args.mid(1));
        }
    }
    return kSubcommands[0].run(args);
}

} // namespace headers
