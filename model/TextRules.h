#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The declaration text rules shared by both readers, both writers and the database.

// Removes non-printable characters (anything but codes 33..126) from both ends, in place.
void TrimNonPrintable(QString& s);
QString TrimmedNonPrintable(QString s);
// The same for a line's Windows-1252 bytes: a byte is printable exactly when its
// character is.
QByteArrayView TrimmedNonPrintable(QByteArrayView bytes);

// The one order of names everywhere (finding, sorting, uniqueness): ASCII letters
// compared as their small forms, everything else by code point; the same order
// as SQLite's NOCASE collation, down to its quirk of deciding by length once both
// names reach a NUL at the same place. Allocates nothing. Negative, zero or positive.
int CompareNoCase(QStringView a, QStringView b);
// The same order for two Windows-1252 texts, without decoding them first.
int CompareNoCaseCp1252(QByteArrayView a, QByteArrayView b);

// Visual Basic's Trim: removes blanks (code 32) only, from both ends.
QString TrimSpaces(const QString& s);

// Name of a type's item text: first line must begin with "TYPE " (any case) and be
// followed by CR LF; empty otherwise.
QString GetTypeName(const QString& text);
// A Type's name from its text: the start line after "Type ", without a comment.
QString TypeNameOf(const QString& text);

enum class LineKind { Blank, Comment, Constant, Sub, Function, TypeStart, Other };

// Classifies a cleaned line by its first characters (exact, case-sensitive).
LineKind ClassifyLine(const QString& cleaned);
LineKind ClassifyLine(QByteArrayView cleaned);
// Length of the keyword prefix of a kind: 13, 12, 17, 5; 0 for the others.
int PrefixLength(LineKind kind);
// A type member line that shows the block has no end ("Global ", "Declare ", "Const ").
bool IsBlockBreaker(const QString& line);
bool IsBlockBreaker(QByteArrayView line);
// A line that ends a type block ("End ").
bool IsEndLine(const QString& line);
bool IsEndLine(QByteArrayView line);

// Name rules. nullopt when the text gives no name; the name may still be empty.
std::optional<QString> GetConstName(const QString& text);
std::optional<QString> GetFunctionName(const QString& text);
std::optional<QString> GetSubName(const QString& text);

// The category a declaration line of this kind goes to: Constants, Subs or
// Functions; -1 for the other kinds.
int DeclarationCategory(LineKind kind);
// The name rule of that kind applied to the item text; nullopt for other kinds.
std::optional<QString> DeclarationName(LineKind kind, const QString& text);

// Keyword written before an item of a category when it becomes a statement again
// ("Public Const ", "Declare Function ", "Declare Sub "; empty for the others).
QString StatementPrefix(int category);
// The same for 64-bit VBA: "Declare PtrSafe Function ", "Declare PtrSafe Sub ".
QString PtrSafeStatementPrefix(int category);

// An item as a statement line of a module: its category's prefix, its text, CR LF,
// handed to `put` piece by piece so that a writer need not build the line first.
// False as soon as `put` refuses a piece.
template <typename Put>
bool PutStatementLine(QStringView prefix, QStringView text, Put&& put)
{
    return put(prefix) && put(text) && put(QStringView(u"\r\n"));
}
// The same line appended to `out`.
inline void AppendStatementLine(QString& out, QStringView prefix, QStringView text)
{
    PutStatementLine(prefix, text, [&out](QStringView piece) {
        out += piece;
        return true;
    });
}

struct TypeSuffix
{
    QStringView clause; // with its leading blank, e.g. " As Long"
    QChar suffix;
};
// In the order the list processor tries them.
const std::array<TypeSuffix, 6>& TypeSuffixes();

// Text boxes hand back "\n" line breaks; stored texts use CR LF.
QString ToBoxText(const QString& crlfText);
QString FromBoxText(const QString& boxText);
