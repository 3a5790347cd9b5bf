#pragma once

#include <QString>

// "\r\n": the separator of every multi-line text we build.
inline const QString gCRLF = QStringLiteral("\r\n");

// Program-wide state, alive for the whole run.
extern bool gCancel;    // set by the progress dialog's Cancel button
extern QString gVBPath; // folder of the last declaration text file chosen
