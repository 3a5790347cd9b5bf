#pragma once

#include "vb/VbDeclarations.h"

#include <QString>
#include <QStringList>
#include <vector>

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

// A statement as any module takes it: "Private Declare", "Private Type",
// "Private Const" for the standard module's "Declare", "Type", "Global Const".
QString PrivateText(const QString& statement);
// A line past VB's 1,023 characters as one statement over several lines: a string
// constant's literal cut into pieces joined by " & _" continuations (at most the
// 24 that VB takes). Other statements, and a string too long for those, as they are.
QString WithinLineLimit(const QString& statement);
constexpr int kMaxLineLength = 1023;
constexpr int kMaxContinuations = 24;

// One declaration of a module for VB6 and VBA7, 32-bit and 64-bit alike, in the
// forms each of them takes; an empty form where one has none.
struct BothForms
{
    QString everywhere; // the one form all take (a constant the same everywhere)
    QString vba7;       // 64-bit VBA7's, and 32-bit VBA7's too when sameOn32
    bool sameOn32 = false;
    QString vba7On32;
    QString vb6;
};

// The lines of the declarations under #If: those all take the same before the
// block, then "#If VBA7 Then" (the VBA7 forms, runs of those that differ on 32-bit
// in one "#If Win64") "#Else" (the VB6 forms) "#End If".
QStringList BothText(const std::vector<BothForms>& declarations);

} // namespace vb
