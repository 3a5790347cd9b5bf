#pragma once

#include <QString>
#include <optional>

// The text transforms of the Process menu, one item text in, one out. Those that
// may empty an item return nullopt when the item is to be removed.

// Constants: cuts at the first "'" unless the first quoted text is still open there
// or holds it. The text kept keeps its trailing blanks.
std::optional<QString> StripConstantComment(const QString& text);

// Functions and Subs: keeps the first line only and cuts it at the first "'";
// quotes are not looked at.
std::optional<QString> StripRoutineComment(const QString& text);

// Function: the return clause becomes a suffix on the routine's name, then every
// parameter clause becomes a suffix on its parameter. A trailing comment or
// further lines are set aside first and put back unchanged.
QString ShortenFunctionTypes(const QString& text);
// Sub: the parameter clauses only; the text is not cleaned.
QString ShortenSubTypes(const QString& text);

// Removes the last `len` characters of s and inserts ch just before the first
// " Lib "; s stays as it is without one.
void InsertBeforeLib(QString& s, QChar ch, qsizetype len);
// Replaces the `len` characters at position p (from 0) by ch.
void ReplaceAt(QString& s, QChar ch, qsizetype len, qsizetype p);

// A Type block: every comment from a "'" to its line's CR LF goes (the line break
// stays). Blocks beginning with "ENUM_", "UNION_" or "'" are left alone.
QString StripTypeComments(const QString& block);
