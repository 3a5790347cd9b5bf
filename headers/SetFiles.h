#pragma once

#include <QString>

namespace headers {

class DeclarationSet;
struct Target;

// Writes the declaration file (Windows-1252, CR LF) and the skipped report.
// False with the reason in *error when a file cannot be written.
bool WriteSetFiles(const DeclarationSet& set, const Target& target, const QString& outPath, const QString& reportPath,
                   QString* error);

// The comment lines that open the declaration file.
QString SetTitle(const Target& target);

} // namespace headers
