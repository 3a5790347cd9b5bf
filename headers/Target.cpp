#include "headers/Target.h"

namespace headers {

namespace {

struct TargetRow
{
    const char* name;
    const char* triple;
    const char* package;
    int pointerSize;
    Target::Calls calls;
    vb::Platform platform;
};

// From headers/targets.txt.
const TargetRow kTargets[] = {
#include "TargetRows.inc"
};

Target Make(const TargetRow& row, const QString& folder)
{
    Target t;
    t.name = QLatin1String(row.name);
    t.triple = QLatin1String(row.triple);
    t.includeDir = folder + QStringLiteral("/include");
    t.libDir = folder + QStringLiteral("/lib");
    t.package = QLatin1String(row.package);
    t.pointerSize = row.pointerSize;
    t.calls = row.calls;
    t.platform = row.platform;
    return t;
}

const TargetRow& Row(const char* name)
{
    for (const TargetRow& row : kTargets) {
        if (qstrcmp(row.name, name) == 0)
            return row;
    }
    Q_UNREACHABLE();
}

} // namespace

bool Target::PassesStructByValue(qint64 size) const
{
    if (calls == Calls::Stdcall)
        return true;
    return size == 1 || size == 2 || size == 4 || size == 8;
}

std::vector<Target> Targets(const QString& root)
{
    std::vector<Target> targets;
    for (const TargetRow& row : kTargets)
        targets.push_back(Make(row, root + QLatin1Char('/') + QLatin1String(row.triple)));
    return targets;
}

const Target* FindTarget(const std::vector<Target>& targets, const QString& name)
{
    for (const Target& t : targets) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

Target Win32Target(const QString& root)
{
    return Make(Row("win32"), root);
}

Target Win64Target(const QString& root)
{
    return Make(Row("win64"), root);
}

} // namespace headers
