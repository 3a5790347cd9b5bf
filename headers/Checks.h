#pragma once

#include <QHash>
#include <QString>
#include <vector>

namespace headers {

struct Target;

// A Type's layout as VB lays it out, read back from the Type block's text.
struct VbLayout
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
    QString error; // not empty when the block could not be read
};

// The Types laid out so far, by upper-case name: a member of a Type takes its size
// and alignment from here.
using VbLayoutTable = QHash<QString, VbLayout>;

// Lays out a Type block: each member aligned to its natural size, at most the
// target's maxAlign; a member Type aligned as its widest member; the size rounded
// up to the widest member.
VbLayout LayOutVbType(const QString& block, const Target& target, const VbLayoutTable& known);

// The bytes a Declare statement's parameters take on the stack of a stdcall call:
// 4 a parameter, 8 for a ByVal Double or Currency. -1 when the line has no
// parameter list.
int VbStackBytes(const QString& declareLine);

} // namespace headers
