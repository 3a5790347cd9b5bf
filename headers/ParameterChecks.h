#pragma once

#include "vb/VbLayout.h"

#include <clang-c/Index.h>

namespace headers {

struct Target;

// True for an integer typedef whose width follows the pointer's: INT_PTR, UINT_PTR,
// LONG_PTR, ULONG_PTR, DWORD_PTR, SIZE_T, WPARAM, LPARAM, LRESULT, size_t... as the
// headers spell the type (HALF_PTR and UHALF_PTR are half a pointer and do not count).
bool IsPointerSizedInteger(CXType type);

// The slot of a C parameter of this type: pointers and arrays are addresses; a
// struct the target passes by value takes its own size, any other the address of
// a copy.
vb::ArgumentSlot CArgumentSlot(CXType type, const Target& target);

} // namespace headers
