#pragma once

#include "vb/VbDeclarations.h"
#include "vb/VbPlatform.h"

#include <QHash>
#include <QString>
#include <vector>

namespace vb {

qint64 AlignUp(qint64 n, int align);

// A Type as VB lays it out in memory.
struct Layout
{
    struct Member
    {
        QString name;
        qint64 offset = 0;
        qint64 size = 0;
    };
    qint64 size = 0;
    int align = 1;
    std::vector<Member> members;
    QString error; // not empty when a member's type is not known
};

// The Types laid out so far, by upper-case name: a member of a Type takes its size
// and alignment from here.
using LayoutTable = QHash<QString, Layout>;

// The storage of one element of a member's type: a built-in type's from the
// platform's table, a Type's from `known`; nullopt when neither has it.
std::optional<Storage> ElementStorage(QStringView type, Platform platform, const LayoutTable& known);

// Lays out a Type: each member at the next offset its alignment allows (a fixed
// String's is 1, a member Type's that of its widest member), the size rounded up
// to the widest member's alignment.
Layout LayOut(const Type& type, Platform platform, const LayoutTable& known);

// The bytes a Declare's parameters take on the stack of a 32-bit stdcall call:
// ByRef, String and Object pass an address, other ByVal types their size rounded
// up to 4. -1 without a parameter list.
int StdcallStackBytes(const Declare& declare);

// What one argument puts in its register or stack slot on x64: its size and
// whether it is an address or a pointer-sized integer (which VBA7 writes LongPtr).
struct ArgumentSlot
{
    qint64 size = 0;
    bool pointerSized = false;
    bool operator==(const ArgumentSlot& o) const { return size == o.size && pointerSized == o.pointerSized; }
};

// The slots of a Declare's parameters as VBA7 passes them on `platform`: ByRef
// and ByVal String pass an address, ByVal LongPtr a pointer-sized integer, other
// ByVal types their own size. Empty with *error set when a parameter has none.
std::vector<ArgumentSlot> ArgumentSlots(const Declare& declare, Platform platform, QString* error);

// The first parameter whose VB slot differs from the C one, as a reason for the
// skipped report; empty when every parameter matches.
QString CompareArgumentSlots(const std::vector<ArgumentSlot>& c, const std::vector<ArgumentSlot>& vb);

} // namespace vb
