#include "headers/CToVb.h"

#include <QRegularExpression>

#include <algorithm>
#include <iterator>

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
    {CKind::Buffer, "void* spelled LPVOID, PVOID, LPCVOID or void*; BYTE*", false, {"Any", "Any", "Any"}},
    {CKind::TypeByRef, "pointer to a struct with a Type", false, {"", "", ""}},
    {CKind::ScalarByRef, "pointer to an integer, a float or a pointer", false, {"", "", ""}},
    // As Any takes the Type as well as ByVal 0&, which ByRef As T cannot pass.
    {CKind::MaybeNull,
     "pointer to SECURITY_ATTRIBUTES, OVERLAPPED, GdiplusStartupOutput, EncoderParameters, or one that takes NULL",
     false,
     {"Any", "Any", "Any"}},
    // ByRef would pass the address of the VB variable that holds the address.
    {CKind::AddressValue,
     "PIDL, reserved pointer, void* that is freed, mapped or passed on, pointer to a struct a function returns, "
     "pointer to a DLL's object that a function hands out through a pointer to a pointer (GpImage*)",
     true,
     {"Long", "LongPtr", "LongPtr"}},
    {CKind::VariantByRef, "VARIANT*", false, {"Variant", "Variant", "Variant"}},
};

// Structs that callers usually leave out: a NULL SECURITY_ATTRIBUTES takes the
// default security, a NULL OVERLAPPED makes a call synchronous (a zeroed one would
// read and write at offset 0), GdiplusStartup writes its output only when asked to
// run without its background thread and must be given NULL otherwise, and a NULL
// EncoderParameters saves an image with the encoder's defaults.
const char* const kUsuallyNullStructs[] = {"SECURITY_ATTRIBUTES", "OVERLAPPED", "GdiplusStartupOutput",
                                           "EncoderParameters"};

// Pointers that the functions' documentation lets be NULL, with a meaning a VB
// caller needs: the whole client area, no old position, no time to set, no IP
// options, default spacing, no flag to set (UTF-8 takes none). An A/W pair is
// listed by its plain name.
const char* const kNullableParameters[][2] = {
    {"InvalidateRect", "lpRect"},
    {"ValidateRect", "lpRect"},
    {"RedrawWindow", "lprcUpdate"},
    {"MoveToEx", "lppt"},
    {"ScrollWindow", "lpRect"},
    {"ScrollWindow", "lpClipRect"},
    {"ScrollWindowEx", "prcScroll"},
    {"ScrollWindowEx", "prcClip"},
    {"ScrollWindowEx", "prcUpdate"},
    {"ScrollDC", "lprcScroll"},
    {"ScrollDC", "lprcClip"},
    {"ScrollDC", "lprcUpdate"},
    {"SetFileTime", "lpCreationTime"},
    {"SetFileTime", "lpLastAccessTime"},
    {"SetFileTime", "lpLastWriteTime"},
    {"GetFileTime", "lpCreationTime"},
    {"GetFileTime", "lpLastAccessTime"},
    {"GetFileTime", "lpLastWriteTime"},
    {"SetFilePointerEx", "lpNewFilePointer"},
    {"GetUpdateRect", "lpRect"},
    {"TrackPopupMenu", "prcRect"},
    {"TrackPopupMenuEx", "lpTpmparams"},
    {"ExtTextOut", "lprect"},
    {"ExtTextOut", "lpDx"},
    {"DrawTextEx", "lpdtp"},
    {"IcmpSendEcho", "RequestOptions"},
    {"IcmpSendEcho2", "RequestOptions"},
    {"IcmpSendEcho2Ex", "RequestOptions"},
    {"Icmp6SendEcho2", "RequestOptions"},
    {"WideCharToMultiByte", "lpUsedDefaultChar"},
};

// void* parameters that hold an address rather than point to a buffer of the caller's:
// a block to resize or query, a value handed on to a thread or a window.
const char* const kAddressParameters[] = {"lpAddress", "lpMem", "pMem", "lpParameter", "lpParam", "pvContext"};

// Structs a function returns a pointer to, into the caller's own or a static one, that
// callers also fill and pass: BuildTrusteeWithSid fills a TRUSTEE, AllocateAndInitializeSid
// reads the caller's SID_IDENTIFIER_AUTHORITY, ImagehlpApiVersionEx the caller's
// API_VERSION, RtlAddFunctionTable takes the caller's table; the others fill a buffer
// of the caller's.
const char* const kCallerFilledStructs[] = {"TRUSTEE_A",
                                            "TRUSTEE_W",
                                            "TRUSTEE",
                                            "SID_IDENTIFIER_AUTHORITY",
                                            "API_VERSION",
                                            "RUNTIME_FUNCTION",
                                            "CTL_ENTRY",
                                            "SERIALIZEDPROPERTYVALUE",
                                            "USB_INTERFACE_DESCRIPTOR"};

// The usual Hungarian names of the common typedefs.
const char* const kHungarian[][2] = {
    {"HWND", "hWnd"},       {"HDC", "hDC"},          {"HANDLE", "h"},
    {"DWORD", "dw"},        {"UINT", "u"},           {"ULONG", "ul"},
    {"LONG", "l"},          {"WORD", "w"},           {"USHORT", "us"},
    {"BYTE", "b"},          {"UCHAR", "b"},          {"BOOL", "f"},
    {"WINBOOL", "f"},       {"BOOLEAN", "f"},        {"INT", "n"},
    {"SHORT", "n"},         {"CHAR", "ch"},          {"WCHAR", "wch"},
    {"LPARAM", "lParam"},   {"WPARAM", "wParam"},    {"LRESULT", "lResult"},
    {"HRESULT", "hr"},      {"COLORREF", "cr"},      {"LCID", "lcid"},
    {"LANGID", "langid"},   {"SIZE_T", "cb"},        {"DWORD_PTR", "dw"},
    {"ULONG_PTR", "ul"},    {"UINT_PTR", "u"},       {"INT_PTR", "n"},
    {"LONG_PTR", "l"},      {"LONGLONG", "ll"},      {"ULONGLONG", "ull"},
    {"DWORD64", "dw"},      {"FLOAT", "flt"},        {"LPSTR", "lpsz"},
    {"LPCSTR", "lpsz"},     {"LPWSTR", "lpsz"},      {"LPCWSTR", "lpsz"},
    {"PSTR", "psz"},        {"PCSTR", "psz"},        {"PWSTR", "psz"},
    {"PCWSTR", "psz"},      {"LPVOID", "lpv"},       {"LPCVOID", "lpv"},
    {"PVOID", "pv"},        {"va_list", "args"},     {"int", "n"},
    {"unsigned int", "u"},  {"long", "l"},           {"unsigned long", "ul"},
    {"short", "n"},         {"unsigned short", "w"}, {"char", "ch"},
    {"unsigned char", "b"}, {"long long", "ll"},     {"unsigned long long", "ull"},
    {"float", "flt"},       {"double", "dbl"},
};

bool Listed(const QString& name, const char* const* begin, const char* const* end)
{
    return std::any_of(begin, end, [&](const char* n) { return name == QLatin1String(n); });
}

} // namespace

bool IsUsuallyNull(const QString& function, const QString& parameter, const QString& pointee)
{
    if (Listed(pointee, std::begin(kUsuallyNullStructs), std::end(kUsuallyNullStructs)))
        return true;
    return IsNullableParameter(function, parameter);
}

bool IsNullableParameter(const QString& function, const QString& parameter)
{
    const bool ansiOrWide = function.endsWith(QLatin1Char('A')) || function.endsWith(QLatin1Char('W'));
    return std::any_of(std::begin(kNullableParameters), std::end(kNullableParameters), [&](const auto& row) {
        const QLatin1String listed(row[0]);
        return parameter == QLatin1String(row[1])
               && (function == listed || (ansiOrWide && function.chopped(1) == listed));
    });
}

bool IsAddressValue(const QString& function, const QString& parameter)
{
    // What a Free or Realloc function takes came from an allocation as a number
    // (CoTaskMemFree, HeapReAlloc; not CM_Query_Arbitrator_Free_Data).
    static const QRegularExpression frees(QStringLiteral("(Free|Realloc(ate)?|ReAlloc)(?![a-z_])"));
    if (frees.match(function).hasMatch())
        return true;
    return parameter.endsWith(QLatin1String("BaseAddress")) || parameter.endsWith(QLatin1String("VirtualAddress"))
           || Listed(parameter, std::begin(kAddressParameters), std::end(kAddressParameters));
}

bool IsCallerFilled(const QString& type)
{
    return Listed(type, std::begin(kCallerFilledStructs), std::end(kCallerFilledStructs));
}

bool IsSizeMember(const QString& member)
{
    static const QRegularExpression size(QStringLiteral("^(cb|dw|l|n|u|ul)?(Size|Struct|StructSize|Length)$|^cb$"));
    return size.match(member).hasMatch();
}

bool IsFreedString(const QString& function)
{
    // FreeEnvironmentStringsA frees what GetEnvironmentStringsA returned, a number
    // to VB; GetDiskFreeSpaceA's path is a string.
    static const QRegularExpression frees(QStringLiteral("^Free|(Free|Realloc)[AW]?$"));
    return frees.match(function).hasMatch();
}

QString HungarianName(const QStringList& typedefs)
{
    for (const QString& t : typedefs) {
        for (const auto& row : kHungarian) {
            if (t == QLatin1String(row[0]))
                return QLatin1String(row[1]);
        }
    }
    return {};
}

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
