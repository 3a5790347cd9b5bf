#pragma once

#include <QString>

namespace headers {

// What one generated set is made for: the headers and import libraries of one
// mingw-w64 target, the layout VB uses on it and the VB dialect written.
struct Target
{
    enum class Dialect { VB6, VBA7 };

    QString name;        // "win32": the set is <name>api.txt
    QString triple;      // clang's -target
    QString includeDir;  // the Windows SDK headers
    QString libDir;      // the import libraries lib*.a
    QString package;     // the Debian package that holds both
    int pointerSize = 4; // bytes of a pointer and of the pointer-sized integers
    int maxAlign = 4;    // VB aligns a Type member to its natural size, at most this
    Dialect dialect = Dialect::VB6;

    // VB's name for a pointer-sized value.
    QString PointerType() const
    {
        return dialect == Dialect::VBA7 ? QStringLiteral("LongPtr") : QStringLiteral("Long");
    }
    // VB's name for a 64-bit integer passed or stored by value.
    QString Int64Type() const
    {
        return dialect == Dialect::VBA7 ? QStringLiteral("LongLong") : QStringLiteral("Currency");
    }
    // Callers pass stdcall arguments on the stack; only then is @N meaningful.
    bool StdcallOnly() const { return pointerSize == 4; }
};

// The 32-bit set for VB: i686 headers, members aligned to at most 4.
Target Win32Target(const QString& root = QStringLiteral("/usr/i686-w64-mingw32"));
// The 64-bit set for VBA7: x86_64 headers, natural alignment up to 8.
Target Win64Target(const QString& root = QStringLiteral("/usr/x86_64-w64-mingw32"));

} // namespace headers
