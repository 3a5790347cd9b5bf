#include "headers/CToVb.h"

namespace headers {

namespace {

// The C to VB mapping; the README's table says the same in words.
const CToVb kMapping[] = {
    // kind, the C types, ByVal, then the VB type in VB6 32-bit, VBA7 32-bit and VBA7 64-bit
    {CKind::Integer8, "8-bit integers", true, {"Byte", "Byte", "Byte"}},
    {CKind::Integer16, "16-bit integers, WCHAR", true, {"Integer", "Integer", "Integer"}},
    {CKind::Integer32, "32-bit integers, BOOL, enums", true, {"Long", "Long", "Long"}},
    {CKind::Integer64, "64-bit integers", true, {"Currency", "Currency", "LongLong"}},
    {CKind::Float, "float", true, {"Single", "Single", "Single"}},
    {CKind::Double, "double", true, {"Double", "Double", "Double"}},
    {CKind::PointerSized, "INT_PTR, UINT_PTR, WPARAM, LPARAM, SIZE_T...", true, {"Long", "LongPtr", "LongPtr"}},
    {CKind::Address, "handles, callbacks, wide strings, other pointers", true, {"Long", "LongPtr", "LongPtr"}},
    {CKind::AnsiString, "char*", true, {"String", "String", "String"}},
    {CKind::Buffer, "void* spelled LPVOID, PVOID, LPCVOID or void*", false, {"Any", "Any", "Any"}},
    {CKind::TypeByRef, "pointer to a struct with a Type", false, {"", "", ""}},
    {CKind::ScalarByRef, "pointer to an integer, a float or a pointer", false, {"", "", ""}},
};

} // namespace

const CToVb& Mapping(CKind kind)
{
    for (const CToVb& row : kMapping) {
        if (row.kind == kind)
            return row;
    }
    Q_UNREACHABLE();
}

QString VbTypeOf(CKind kind, vb::Platform platform)
{
    return QLatin1String(Mapping(kind).vb[int(platform)]);
}

std::optional<CKind> IntegerKind(qint64 size)
{
    switch (size) {
    case 1: return CKind::Integer8;
    case 2: return CKind::Integer16;
    case 4: return CKind::Integer32;
    case 8: return CKind::Integer64;
    default: return std::nullopt;
    }
}

} // namespace headers
