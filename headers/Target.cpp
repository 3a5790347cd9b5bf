#include "headers/Target.h"

namespace headers {

Target Win32Target(const QString& root)
{
    Target t;
    t.name = QStringLiteral("win32");
    t.triple = QStringLiteral("i686-w64-mingw32");
    t.includeDir = root + QStringLiteral("/include");
    t.libDir = root + QStringLiteral("/lib");
    t.package = QStringLiteral("mingw-w64-i686-dev");
    t.pointerSize = 4;
    t.maxAlign = 4;
    t.dialect = Target::Dialect::VB6;
    return t;
}

Target Win64Target(const QString& root)
{
    Target t;
    t.name = QStringLiteral("win64");
    t.triple = QStringLiteral("x86_64-w64-mingw32");
    t.includeDir = root + QStringLiteral("/include");
    t.libDir = root + QStringLiteral("/lib");
    t.package = QStringLiteral("mingw-w64-x86-64-dev");
    t.pointerSize = 8;
    t.maxAlign = 8;
    t.dialect = Target::Dialect::VBA7;
    return t;
}

} // namespace headers
