#pragma once

#include <clang-c/Index.h>

#include <QString>
#include <vector>

namespace headers {

struct Target;

// True for an integer typedef whose width follows the pointer's: INT_PTR, UINT_PTR,
// LONG_PTR, ULONG_PTR, DWORD_PTR, SIZE_T, WPARAM, LPARAM, LRESULT, size_t... as the
// headers spell the type (HALF_PTR and UHALF_PTR are half a pointer and do not count).
bool IsPointerSizedInteger(CXType type);

// What one argument puts in its register or stack slot on x64: its size and
// whether it is an address or a pointer-sized integer (which VBA7 writes LongPtr).
struct ArgumentSlot
{
    qint64 size = 0;
    bool pointerSized = false;
    bool operator==(const ArgumentSlot& o) const { return size == o.size && pointerSized == o.pointerSized; }
};

// The slot of a C parameter of this type: pointers and arrays are addresses; a
// struct of 1, 2, 4 or 8 bytes goes by value, any other struct by the address of
// a copy.
ArgumentSlot CArgumentSlot(CXType type, const Target& target);

// The slots of a Declare statement's parameters as VBA7 passes them: ByRef and
// ByVal String pass an address, ByVal LongPtr a pointer-sized integer, other ByVal
// types their own size. Empty with *error set when a parameter is not understood.
std::vector<ArgumentSlot> VbArgumentSlots(const QString& declareLine, const Target& target, QString* error);

// The first parameter whose VB slot differs from the C one, as a reason for the
// skipped report; empty when every parameter matches.
QString CompareArgumentSlots(const std::vector<ArgumentSlot>& c, const std::vector<ArgumentSlot>& vb);

} // namespace headers
