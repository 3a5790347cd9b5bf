#pragma once

#include "vb/VbPlatform.h"

#include <QString>
#include <vector>

namespace headers {

// What one generated set is made for: the headers and import libraries of one
// mingw-w64 target, how C calls go there and the VB the set is written for.
struct Target
{
    enum class Calls {
        Stdcall, // arguments on the stack; the import library's @N gives their bytes
        X64,     // four registers, then the stack, 8 bytes an argument
    };

    QString name;        // "win32": the set is <name>api.txt
    QString triple;      // clang's -target and the mingw-w64 folder's name
    QString includeDir;  // the Windows SDK headers
    QString libDir;      // the import libraries lib*.a
    QString package;     // the Debian package that holds both
    int pointerSize = 4; // bytes of a C pointer and of the pointer-sized integers
    Calls calls = Calls::Stdcall;
    vb::Platform platform = vb::Platform::Vb6Win32;

    // Callers pass stdcall arguments on the stack; only then is @N meaningful.
    bool StdcallOnly() const { return calls == Calls::Stdcall; }
    // Whether a struct argument of `size` bytes goes by value in its slot; any
    // other goes by the address of a copy. Stdcall pushes every struct whole.
    bool PassesStructByValue(qint64 size) const;
};

// Every target a set is made for, the default first; `root` is the mingw-w64
// folder that holds the triple's include and lib folders.
std::vector<Target> Targets(const QString& root = QStringLiteral("/usr"));
// The target of that name, or nullptr.
const Target* FindTarget(const std::vector<Target>& targets, const QString& name);

// The 32-bit set for VB6 and 32-bit VBA: i686 headers.
Target Win32Target(const QString& root = QStringLiteral("/usr/i686-w64-mingw32"));
// The 64-bit set for VBA7: x86_64 headers.
Target Win64Target(const QString& root = QStringLiteral("/usr/x86_64-w64-mingw32"));

} // namespace headers
