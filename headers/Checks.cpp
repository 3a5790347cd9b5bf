#include "headers/Checks.h"

#include "headers/Target.h"
#include "vb/VbPrinter.h"

namespace headers {

QString CheckTypeLayout(const vb::Type& type, const std::vector<qint64>& cOffsets, qint64 cSize, vb::Platform platform,
                        const vb::LayoutTable& known, vb::Layout* layout)
{
    *layout = vb::LayOut(type, platform, known);
    if (!layout->error.isEmpty())
        return layout->error;
    // A Type VB lays out larger says C's size; a smaller one would lose bytes.
    if (type.cSize > 0 ? type.cSize != cSize || layout->size <= cSize : layout->size != cSize)
        return QStringLiteral("layout: VB size %1, C size %2").arg(layout->size).arg(cSize);
    for (size_t i = 0; i < type.members.size() && i < cOffsets.size(); ++i) {
        if (cOffsets[i] >= 0 && layout->members[i].offset != cOffsets[i])
            return QStringLiteral("layout: member %1 at VB offset %2, C offset %3")
                .arg(type.members[i].name)
                .arg(layout->members[i].offset)
                .arg(cOffsets[i]);
    }
    return {};
}

QString CheckStackBytes(const vb::Declare& declare, int importBytes)
{
    const int vb = vb::StdcallStackBytes(declare);
    if (vb == importBytes)
        return {};
    return QStringLiteral("stack: the VB parameters take %1 bytes, the import library's @%2").arg(vb).arg(importBytes);
}

QString CheckArgumentSlots(const vb::Declare& declare, const std::vector<vb::ArgumentSlot>& cSlots,
                           vb::Platform platform)
{
    QString why;
    const std::vector<vb::ArgumentSlot> vbSlots = vb::ArgumentSlots(declare, platform, &why);
    if (why.isEmpty())
        why = vb::CompareArgumentSlots(cSlots, vbSlots);
    return why;
}

QString CheckLineLength(const vb::Declare& declare)
{
    if (vb::SetLine(declare).size() > 1023)
        return QStringLiteral("statement longer than a VB line");
    return {};
}

QString CheckDeclare(const vb::Declare& declare, const CFunction& c, const Target& target)
{
    using Check = QString (*)(const vb::Declare&, const CFunction&, const Target&);
    static const Check checks[] = {
        [](const vb::Declare& d, const CFunction& c, const Target& t) {
            return t.StdcallOnly() && c.importStackBytes >= 0 ? CheckStackBytes(d, c.importStackBytes) : QString();
        },
        [](const vb::Declare& d, const CFunction& c, const Target& t) {
            return t.StdcallOnly() ? QString() : CheckArgumentSlots(d, c.argumentSlots, t.platform);
        },
        [](const vb::Declare& d, const CFunction&, const Target&) { return CheckLineLength(d); },
    };
    for (Check check : checks) {
        const QString finding = check(declare, c, target);
        if (!finding.isEmpty())
            return finding;
    }
    return {};
}

} // namespace headers
