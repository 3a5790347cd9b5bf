#pragma once

#include "vb/VbDeclarations.h"
#include "vb/VbLayout.h"

#include <QString>
#include <vector>

// The checks a declaration passes before it enters the set: each compares the
// model with what the C side says and returns why they differ, empty when they
// do not.
namespace headers {

// VB's layout of `type` against clang's: the size (or, for a Type that states C's
// size, that size, with VB's larger), and each member's offset where
// `cOffsets` gives one (-1 for padding VB needs and C does not name). *layout
// gets VB's layout.
QString CheckTypeLayout(const vb::Type& type, const std::vector<qint64>& cOffsets, qint64 cSize, vb::Platform platform,
                        const vb::LayoutTable& known, vb::Layout* layout);

// The stack a 32-bit Declare's parameters take against the import library's @N.
QString CheckStackBytes(const vb::Declare& declare, int importBytes);

// Each x64 argument's slot against C's: its size, and LongPtr exactly where C
// passes an address or a pointer-sized integer.
QString CheckArgumentSlots(const vb::Declare& declare, const std::vector<vb::ArgumentSlot>& cSlots,
                           vb::Platform platform);

// A statement fits on one VB line.
QString CheckLineLength(const vb::Declare& declare);

struct Target;

// What C says of a function, for the checks of its Declare.
struct CFunction
{
    int importStackBytes = -1;                   // the import library's @N; -1 without one
    std::vector<vb::ArgumentSlot> argumentSlots; // each argument's slot, as the target passes it
};

// The checks a Declare for `target` goes through, in order: the first finding,
// empty when it passes them all. Stdcall targets compare the stack with @N, the
// others each argument's slot.
QString CheckDeclare(const vb::Declare& declare, const CFunction& c, const Target& target);

} // namespace headers
