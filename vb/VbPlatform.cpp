#include "vb/VbPlatform.h"

namespace vb {

namespace {

// VB aligns a Type member to its size, at most 4 bytes on 32-bit and 8 on 64-bit.
// A size of 0 means the platform does not have the type.
struct BuiltinRow
{
    const char* name;
    Storage on[3]; // Vb6Win32, Vba7Win32, Vba7Win64
};

const BuiltinRow kBuiltins[] = {
    {"Byte", {{1, 1}, {1, 1}, {1, 1}}},
    {"Boolean", {{2, 2}, {2, 2}, {2, 2}}},
    {"Integer", {{2, 2}, {2, 2}, {2, 2}}},
    {"Long", {{4, 4}, {4, 4}, {4, 4}}},
    {"Single", {{4, 4}, {4, 4}, {4, 4}}},
    {"Double", {{8, 4}, {8, 4}, {8, 8}}},
    {"Currency", {{8, 4}, {8, 4}, {8, 8}}},
    {"Date", {{8, 4}, {8, 4}, {8, 8}}},
    {"LongLong", {{0, 1}, {0, 1}, {8, 8}}},
    {"LongPtr", {{0, 1}, {4, 4}, {8, 8}}},
    // A variable-length String or an Object is a pointer in a Type.
    {"String", {{4, 4}, {4, 4}, {8, 8}}},
    {"Object", {{4, 4}, {4, 4}, {8, 8}}},
    {"Variant", {{16, 4}, {16, 4}, {24, 8}}},
};

} // namespace

std::optional<Storage> BuiltinStorage(QStringView type, Platform platform)
{
    for (const BuiltinRow& row : kBuiltins) {
        if (type.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0) {
            const Storage s = row.on[int(platform)];
            if (s.size == 0)
                return std::nullopt;
            return s;
        }
    }
    return std::nullopt;
}

bool IsBuiltinType(QStringView type)
{
    if (type.compare(QLatin1String("Any"), Qt::CaseInsensitive) == 0)
        return true;
    for (const BuiltinRow& row : kBuiltins) {
        if (type.compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

int PointerSize(Platform platform)
{
    return platform == Platform::Vba7Win64 ? 8 : 4;
}

bool IsVba7(Platform platform)
{
    return platform != Platform::Vb6Win32;
}

} // namespace vb
