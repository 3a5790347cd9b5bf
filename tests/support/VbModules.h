#pragma once

#include <QString>

// The lines of a module that VBA compiles where VBA7 and Win64 have these values:
// the #If, #Else and #End If lines resolved, lines joined by CR LF.
QString CompiledLines(const QString& module, bool vba7, bool win64);
