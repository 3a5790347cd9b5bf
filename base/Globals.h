#pragma once

#include <QString>

// "\r\n": the separator of every multi-line text we build.
inline const QString gCRLF = QStringLiteral("\r\n");
