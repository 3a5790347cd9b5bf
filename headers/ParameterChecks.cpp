#include "headers/ParameterChecks.h"

#include "headers/ClangTools.h"
#include "headers/Target.h"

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

vb::ArgumentSlot CArgumentSlot(CXType type, const Target& target)
{
    const CXType c = clang_getCanonicalType(type);
    switch (c.kind) {
    case CXType_Pointer:
    case CXType_ConstantArray:
    case CXType_IncompleteArray: return {target.pointerSize, true};
    case CXType_Record: {
        const qint64 size = clang_Type_getSizeOf(c);
        if (target.PassesStructByValue(size))
            return {size, false};
        return {target.pointerSize, true};
    }
    default: {
        const qint64 size = clang_Type_getSizeOf(c);
        return {size, IsPointerSizedInteger(type) && size == target.pointerSize};
    }
    }
}

} // namespace headers
