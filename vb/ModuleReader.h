#pragma once

#include "vb/VbDeclarations.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// A user's VB6 or VBA module (.bas, .cls, .frm, .ctl) read as VB reads it: the
// encoding and line ends it has, the header of a form or class, line
// continuations, comments, and the targets each statement compiles on under its
// #If blocks. The bytes are kept, so that a mended module changes only what it
// replaces.
namespace vb {

// The VBs a statement can compile on, as bits.
enum TargetBit : unsigned {
    kTargetVb6 = 1,       // VB6 and 32-bit VBA6: neither VBA7 nor Win64
    kTargetVba7Win32 = 2, // 32-bit VBA7
    kTargetVba7Win64 = 4, // 64-bit VBA7
    kAllTargets = 7,
};

struct ModuleLine
{
    qsizetype start = 0; // byte offset of the line in the file
    qsizetype end = 0;   // byte offset of its line end (or of the file's end)
    QByteArray lineEnd;  // "\r\n", "\n", "\r" or empty at the end of the file
};

struct ModuleStatement
{
    enum class Kind { Code, Declare, Type };
    Kind kind = Kind::Code;
    int firstLine = 0; // 0-based indexes into the module's lines
    int lastLine = 0;
    unsigned targets = kAllTargets;
    // The logical line without its comment, continuations joined; for a Type its
    // first line only.
    QString text;
    QString comment;         // "' ..." or "Rem ..." after a Declare or Type, as written
    bool sharesLine = false; // other statements on the same line, after ':'
    bool isPrivate = false;
    bool isPublic = false;
    bool ptrSafe = false;
    Declare declare;                     // for a Declare
    Type type;                           // for a Type
    std::vector<unsigned> memberTargets; // for a Type: each member's targets
    std::vector<int> memberLines;
};

struct ModuleProblem
{
    int line = 0; // 0-based
    QString name;
    QString text;
};

struct UserModule
{
    QByteArray bytes;
    bool utf8 = false;
    bool bom = false;
    bool classLike = false; // a class, form or control: Public Declare and Type are refused there
    // The first line after a form's or class's header and the Attribute lines
    // that follow it: where the text of the module's code window begins.
    int codeLine = 0;
    std::vector<ModuleLine> lines;
    std::vector<ModuleStatement> statements;
    std::vector<ModuleProblem> problems; // what VB would not compile: an open #If, Type or Begin
    QByteArray LineEnd() const;          // the line end the module uses most
    QByteArray Encode(const QString& text) const;
};

// The largest file read as a module: VB takes at most 65,534 lines of 1,023
// characters, so anything far past that is not one.
constexpr qint64 kMaxModuleBytes = 96 * 1024 * 1024;
// The most lines read: a declaration file may hold more than a module, but every
// line read costs memory of its own, and a file of short lines past this would
// take gigabytes.
constexpr qsizetype kMaxModuleLines = 500000;

// Reads a module's bytes. False with *error set when they are no text (a NUL
// byte) or too many bytes or lines.
bool ReadModule(const QByteArray& bytes, UserModule* module, QString* error);
// The same from a file; *error names the file and the system's reason. A class,
// form or control is known by its extension or its VERSION header.
bool ReadModuleFile(const QString& path, UserModule* module, QString* error);

} // namespace vb
