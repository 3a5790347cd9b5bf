#include "vb/VbLayout.h"

#include <algorithm>

namespace vb {

qint64 AlignUp(qint64 n, int align)
{
    return (n + align - 1) / align * align;
}

std::optional<Storage> ElementStorage(QStringView type, Platform platform, const LayoutTable& known)
{
    if (const std::optional<Storage> builtin = BuiltinStorage(type, platform))
        return builtin;
    auto it = known.constFind(type.toString().toUpper());
    if (it == known.constEnd() || !it->error.isEmpty())
        return std::nullopt;
    return Storage{it->size, it->align};
}

Layout LayOut(const Type& type, Platform platform, const LayoutTable& known)
{
    Layout layout;
    qint64 offset = 0;
    for (const Member& m : type.members) {
        Storage element{m.fixedLength, 1};
        if (m.fixedLength == 0) {
            const std::optional<Storage> s = ElementStorage(m.type, platform, known);
            if (!s) {
                layout.error = QStringLiteral("unknown member type ") + m.type;
                return layout;
            }
            element = *s;
        }
        const qint64 size = element.size * (m.count > 0 ? m.count : 1);
        offset = AlignUp(offset, element.align);
        layout.members.push_back({m.name, offset, size});
        offset += size;
        layout.align = std::max(layout.align, element.align);
    }
    layout.size = AlignUp(offset, layout.align);
    return layout;
}

namespace {

bool PassesAddress(const Parameter& p)
{
    return !p.byVal || p.array || p.type.compare(QLatin1String("String"), Qt::CaseInsensitive) == 0
           || p.type.compare(QLatin1String("Object"), Qt::CaseInsensitive) == 0;
}

} // namespace

int StdcallStackBytes(const Declare& declare)
{
    if (!declare.hasParameterList)
        return -1;
    int bytes = 0;
    for (const Parameter& p : declare.parameters) {
        const std::optional<Storage> s = PassesAddress(p) ? std::nullopt : BuiltinStorage(p.type, Platform::Vba7Win32);
        bytes += s ? int(AlignUp(s->size, 4)) : 4;
    }
    return bytes;
}

std::vector<ArgumentSlot> ArgumentSlots(const Declare& declare, Platform platform, QString* error)
{
    if (!declare.hasParameterList) {
        *error = QStringLiteral("no parameter list");
        return {};
    }
    const int pointer = PointerSize(platform);
    std::vector<ArgumentSlot> result;
    for (const Parameter& p : declare.parameters) {
        if (PassesAddress(p) || p.type.compare(QLatin1String("LongPtr"), Qt::CaseInsensitive) == 0) {
            result.push_back({pointer, true});
            continue;
        }
        const std::optional<Storage> s = BuiltinStorage(p.type, platform);
        if (!s) {
            *error = QStringLiteral("no ByVal size for ") + p.type;
            return {};
        }
        result.push_back({s->size, false});
    }
    return result;
}

QString CompareArgumentSlots(const std::vector<ArgumentSlot>& c, const std::vector<ArgumentSlot>& vb)
{
    if (c.size() != vb.size())
        return QStringLiteral("arguments: C has %1, VB %2").arg(c.size()).arg(vb.size());
    auto describe = [](const ArgumentSlot& s) {
        return QStringLiteral("%1 bytes%2")
            .arg(s.size)
            .arg(s.pointerSized ? QStringLiteral(" pointer-sized") : QString());
    };
    for (size_t i = 0; i < c.size(); ++i) {
        if (!(c[i] == vb[i]))
            return QStringLiteral("argument %1: C passes %2, VB %3").arg(i + 1).arg(describe(c[i]), describe(vb[i]));
    }
    return {};
}

} // namespace vb
