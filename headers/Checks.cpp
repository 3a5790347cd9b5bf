#include "headers/Checks.h"

#include "headers/Target.h"

#include <QRegularExpression>

namespace headers {

namespace {

bool ScalarLayout(const QString& type, const Target& target, qint64* size, int* natural)
{
    struct Scalar
    {
        const char* name;
        int size;
    };
    static const Scalar scalars[] = {{"Byte", 1},   {"Boolean", 2},  {"Integer", 2}, {"Long", 4},
                                     {"Single", 4}, {"Double", 8},   {"Currency", 8},
                                     {"LongLong", 8}, {"Date", 8}};
    for (const Scalar& s : scalars) {
        if (type == QLatin1String(s.name)) {
            *size = s.size;
            *natural = s.size;
            return true;
        }
    }
    if (type == QLatin1String("LongPtr")) {
        *size = target.pointerSize;
        *natural = target.pointerSize;
        return true;
    }
    return false;
}

qint64 AlignUp(qint64 n, int a)
{
    return (n + a - 1) / a * a;
}

} // namespace

VbLayout LayOutVbType(const QString& block, const Target& target, const VbLayoutTable& known)
{
    static const QRegularExpression member(QStringLiteral(
        "^\\t([A-Za-z][A-Za-z0-9_]*)(?:\\(0 To (\\d+)\\))? As (?:String \\* (\\d+)|([A-Za-z][A-Za-z0-9_]*))$"));
    VbLayout layout;
    const QStringList lines = block.split(QStringLiteral("\r\n"));
    if (lines.size() < 3 || !lines.front().startsWith(QLatin1String("Type "))
        || lines.back() != QLatin1String("End Type")) {
        layout.error = QStringLiteral("not a Type block");
        return layout;
    }
    qint64 offset = 0;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const auto m = member.match(lines[i]);
        if (!m.hasMatch()) {
            layout.error = QStringLiteral("member line not understood: ") + lines[i].trimmed();
            return layout;
        }
        const qint64 count = m.capturedLength(2) ? m.captured(2).toLongLong() + 1 : 1;
        qint64 size = 0;
        int natural = 1;
        if (m.capturedLength(3)) {
            size = m.captured(3).toLongLong();
            natural = 1;
        } else if (!ScalarLayout(m.captured(4), target, &size, &natural)) {
            auto it = known.constFind(m.captured(4).toUpper());
            if (it == known.constEnd() || !it->error.isEmpty()) {
                layout.error = QStringLiteral("unknown member type ") + m.captured(4);
                return layout;
            }
            size = it->size;
            natural = it->align;
        }
        const int align = std::min(natural, target.maxAlign);
        offset = AlignUp(offset, align);
        layout.members.push_back({m.captured(1), offset, size * count});
        offset += size * count;
        layout.align = std::max(layout.align, align);
    }
    layout.size = AlignUp(offset, layout.align);
    return layout;
}

int VbStackBytes(const QString& declareLine)
{
    // The parameter list follows the library name and the optional Alias, both quoted.
    qsizetype pos = declareLine.indexOf(QLatin1String(" Lib \""));
    if (pos < 0)
        return -1;
    pos = declareLine.indexOf(QLatin1Char('"'), pos + 6);
    if (pos < 0)
        return -1;
    const QString rest = declareLine.mid(pos + 1);
    qsizetype open = 0;
    if (rest.startsWith(QLatin1String(" Alias \""))) {
        const qsizetype end = rest.indexOf(QLatin1Char('"'), 8);
        if (end < 0)
            return -1;
        open = end + 1;
    }
    if (rest.mid(open, 2) != QLatin1String(" ("))
        return -1;
    const qsizetype close = rest.indexOf(QLatin1Char(')'), open);
    if (close < 0)
        return -1;
    const QString params = rest.mid(open + 2, close - open - 2);
    if (params.isEmpty())
        return 0;
    int bytes = 0;
    for (const QString& p : params.split(QStringLiteral(", "))) {
        const bool byVal = p.startsWith(QLatin1String("ByVal "));
        const bool wide = p.endsWith(QLatin1String(" As Double")) || p.endsWith(QLatin1String(" As Currency"));
        bytes += byVal && wide ? 8 : 4;
    }
    return bytes;
}

} // namespace headers
