#pragma once

#include "vb/VbPlatform.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace headers {

// The kinds of C type the mapping to VB tells apart.
enum class CKind {
    Integer8,
    Integer16,
    Integer32,
    Integer64,
    Float,
    Double,
    PointerSized, // an integer typedef of the pointer's width: INT_PTR, WPARAM, SIZE_T...
    Address,      // a handle, a callback, a wide string, va_list, any other pointer
    AnsiString,   // a char pointer
    Buffer,       // a void pointer spelled as a buffer, a byte pointer
    TypeByRef,    // a pointer to a struct with a Type; a struct x64 passes by a copy's address
    ScalarByRef,  // a pointer to an integer, a float or a pointer
    MaybeNull,    // a pointer callers often pass as NULL
    AddressValue, // a pointer callers hold as a number: freed, mapped, reserved, a PIDL
    VariantByRef, // a pointer to a VARIANT
};

// One row of the mapping: how a parameter of the kind is passed and the VB type
// it has on each platform; TypeByRef and ScalarByRef have none of their own and
// take the pointee's.
struct CToVb
{
    CKind kind;
    const char* c; // what C types the row covers
    bool byVal;
    const char* vb[3]; // VB6 32-bit, VBA7 32-bit, VBA7 64-bit
};

const CToVb& Mapping(CKind kind);
// The row's VB type on `platform`; empty for the rows that take the pointee's.
QString VbTypeOf(CKind kind, vb::Platform platform);
// The integer kind of that many bytes; nullopt for a size other than 1, 2, 4 and 8.
std::optional<CKind> IntegerKind(qint64 size);

// The pointer parameters the rows MaybeNull and AddressValue cover, by the C names of
// the function, the parameter and the struct pointed to (empty when none).
bool IsUsuallyNull(const QString& function, const QString& parameter, const QString& pointee);
// One the function documents as taking NULL, a pointer to an integer too (ExtTextOut's lpDx).
bool IsNullableParameter(const QString& function, const QString& parameter);
bool IsAddressValue(const QString& function, const QString& parameter);
// A char* that a function frees: an address the caller holds as a number.
bool IsFreedString(const QString& function);

// A struct (by its Type's name) that callers fill although a function also returns a
// pointer to one: a pointer to it stays ByRef As the Type.
bool IsCallerFilled(const QString& type);
// A struct's first member that says its size: cbSize, dwSize, cbStruct, lStructSize...
bool IsSizeMember(const QString& member);

// The usual Hungarian name of an unnamed parameter of a type spelled through these
// typedefs (outermost first); empty when the table has none.
QString HungarianName(const QStringList& typedefs);

} // namespace headers
