#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace vb {

// Where a module runs: VB's dialect and the width of a pointer there.
enum class Platform {
    Vb6Win32,  // VB6 and 32-bit VBA6
    Vba7Win32, // 32-bit VBA7: LongPtr of 4 bytes
    Vba7Win64, // 64-bit VBA7: LongPtr and LongLong of 8 bytes
};

// The size of a value of a built-in type and the alignment VB gives it as a Type
// member.
struct Storage
{
    qint64 size = 0;
    int align = 1;
};

// A built-in type's storage on `platform`; nullopt for a name that is not a
// built-in type there (LongPtr in VB6, LongLong on 32-bit).
std::optional<Storage> BuiltinStorage(QStringView type, Platform platform);
// True for a built-in type name of any platform, and for Any.
bool IsBuiltinType(QStringView type);

int PointerSize(Platform platform);
bool IsVba7(Platform platform);

} // namespace vb
