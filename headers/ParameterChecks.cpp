#include "headers/ParameterChecks.h"

#include "headers/ClangTools.h"
#include "headers/Target.h"

#include <QRegularExpression>
#include <QStringList>

namespace headers {

bool IsPointerSizedInteger(CXType type)
{
    static const QStringList names = {
        QStringLiteral("INT_PTR"),   QStringLiteral("UINT_PTR"),  QStringLiteral("LONG_PTR"),
        QStringLiteral("ULONG_PTR"), QStringLiteral("DWORD_PTR"), QStringLiteral("SIZE_T"),
        QStringLiteral("SSIZE_T"),   QStringLiteral("WPARAM"),    QStringLiteral("LPARAM"),
        QStringLiteral("LRESULT"),   QStringLiteral("size_t"),    QStringLiteral("ssize_t"),
        QStringLiteral("ptrdiff_t"), QStringLiteral("intptr_t"),  QStringLiteral("uintptr_t"),
        QStringLiteral("__int3264")};
    for (const QString& name : TypedefChain(type)) {
        if (names.contains(name))
            return true;
    }
    return false;
}

ArgumentSlot CArgumentSlot(CXType type, const Target& target)
{
    const CXType c = clang_getCanonicalType(type);
    switch (c.kind) {
    case CXType_Pointer:
    case CXType_ConstantArray:
    case CXType_IncompleteArray:
        return {target.pointerSize, true};
    case CXType_Record: {
        const qint64 size = clang_Type_getSizeOf(c);
        if (size == 1 || size == 2 || size == 4 || size == 8)
            return {size, false};
        return {target.pointerSize, true};
    }
    default: {
        const qint64 size = clang_Type_getSizeOf(c);
        return {size, IsPointerSizedInteger(type) && size == target.pointerSize};
    }
    }
}

std::vector<ArgumentSlot> VbArgumentSlots(const QString& declareLine, const Target& target, QString* error)
{
    static const QRegularExpression list(QStringLiteral("^Declare (?:PtrSafe )?(?:Function|Sub) \\S+ Lib \"[^\"]*\""
                                                        "(?: Alias \"[^\"]*\")? \\(([^)]*)\\)"));
    static const QRegularExpression param(QStringLiteral("^(ByVal|ByRef) [A-Za-z][A-Za-z0-9_]* As ([A-Za-z][A-Za-z0-9_]*)$"));
    std::vector<ArgumentSlot> result;
    const auto m = list.match(declareLine);
    if (!m.hasMatch()) {
        *error = QStringLiteral("no parameter list");
        return {};
    }
    if (m.capturedLength(1) == 0)
        return result;
    for (const QString& p : m.captured(1).split(QStringLiteral(", "))) {
        const auto pm = param.match(p);
        if (!pm.hasMatch()) {
            *error = QStringLiteral("parameter not understood: ") + p;
            return {};
        }
        const QString type = pm.captured(2);
        if (pm.captured(1) == QLatin1String("ByRef") || type == QLatin1String("String")
            || type == QLatin1String("LongPtr")) {
            result.push_back({target.pointerSize, true});
            continue;
        }
        static const struct
        {
            const char* name;
            int size;
        } scalars[] = {{"Byte", 1},   {"Boolean", 2}, {"Integer", 2},  {"Long", 4},
                       {"Single", 4}, {"Double", 8},  {"Currency", 8}, {"LongLong", 8}};
        bool known = false;
        for (const auto& s : scalars) {
            if (type == QLatin1String(s.name)) {
                result.push_back({s.size, false});
                known = true;
                break;
            }
        }
        if (!known) {
            *error = QStringLiteral("no ByVal size for ") + type;
            return {};
        }
    }
    return result;
}

QString CompareArgumentSlots(const std::vector<ArgumentSlot>& c, const std::vector<ArgumentSlot>& vb)
{
    if (c.size() != vb.size())
        return QStringLiteral("arguments: C has %1, VB %2").arg(c.size()).arg(vb.size());
    auto describe = [](const ArgumentSlot& s) {
        return QStringLiteral("%1 bytes%2").arg(s.size).arg(s.pointerSized ? QStringLiteral(" pointer-sized")
                                                                               : QString());
    };
    for (size_t i = 0; i < c.size(); ++i) {
        if (!(c[i] == vb[i]))
            return QStringLiteral("argument %1: C passes %2, VB %3").arg(i + 1).arg(describe(c[i]), describe(vb[i]));
    }
    return {};
}

} // namespace headers
