#include "vb/VbDeclarations.h"

#include "vb/VbPlatform.h"

namespace vb {

namespace {

void AddUsed(const QString& type, QStringList* used)
{
    if (!type.isEmpty() && !IsBuiltinType(type) && !used->contains(type, Qt::CaseInsensitive))
        *used << type;
}

} // namespace

QStringList TypesUsed(const Declare& declare)
{
    QStringList used;
    for (const Parameter& p : declare.parameters)
        AddUsed(p.type, &used);
    AddUsed(declare.result, &used);
    return used;
}

QStringList TypesUsed(const Type& type)
{
    QStringList used;
    for (const Member& m : type.members) {
        if (m.fixedLength == 0)
            AddUsed(m.type, &used);
    }
    return used;
}

} // namespace vb
