#pragma once

#include <QString>

namespace headers {

// True for a word VB reserves (a keyword, a built-in type, a name VB's parser reads
// as its own such as Len or Abs), compared without case: no name may be spelled so.
bool IsVbReserved(const QString& name);
// True for a function or statement of VB's own library (Beep, GetObject, Time),
// compared without case: a constant, Type or Declare of that name would hide it.
bool IsVbLibraryName(const QString& name);
// The name VB takes for a C name: unchanged when VB can take it; otherwise (a leading
// underscore, a reserved word) the same name with "v" before it: "_Reserved" ->
// "v_Reserved", "Type" -> "vType".
QString VbName(const QString& cName);

// A 32-bit integer constant as VB reads it, for a value whose bits are `bits`:
// hex when the source wrote hex (&H..., with the & suffix from &H8000 to &HFFFF so
// that it reads as a positive Long), decimal otherwise. A positive value past the
// Long range is written in hex, which VB reads as the Long of the same bits.
QString VbIntegerLiteral(qint64 value, bool hex);
// A 64-bit integer constant as 64-bit VBA reads it: the LongLong "&H...^" of its bits.
QString VbLongLongLiteral(qint64 value);
// A string constant in double quotes, quotes doubled; empty when VB cannot write it
// in a literal (control characters, characters outside Windows-1252).
QString VbStringLiteral(const QString& text);

} // namespace headers
