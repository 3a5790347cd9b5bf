#pragma once

#include "vb/VbDeclarations.h"

#include <QString>

// The model written as VB text. A set file's line is also the VB6 form; VBA7's
// adds PtrSafe. Multi-line texts are joined by CR LF, with no line end after the
// last line.
namespace vb {

QString ParameterText(const Parameter& parameter);
// "Declare Function Name Lib "lib" Alias "Export" (ByVal a As Long) As Long"
QString SetLine(const Declare& declare);
// The same with "Declare PtrSafe", as VBA7 needs it.
QString Vba7Line(const Declare& declare);
// "Global Const NAME = value"
QString SetLine(const Const& constant);
// "Type NAME", a tab-indented line per member, "End Type".
QString SetText(const Type& type);
// The set file's form of any item: SetLine for a Declare or Const, SetText for a Type.
inline QString SetText(const Declare& declare)
{
    return SetLine(declare);
}
inline QString SetText(const Const& constant)
{
    return SetLine(constant);
}
QString MemberText(const Member& member);

} // namespace vb
