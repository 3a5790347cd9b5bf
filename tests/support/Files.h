#pragma once

#include <QByteArray>
#include <QString>

// A file's bytes as they are on disk; empty when it cannot be read.
QByteArray ReadBytes(const QString& path);
// Writes the file anew with exactly these bytes; false when any of it failed.
bool WriteBytes(const QString& path, const QByteArray& bytes);
// Lines "Public Const C0 = 0" to "Public Const C<count - 1> = <count - 1>", each
// ending in CR LF: a declaration file an import reads in many steps.
QByteArray NumberedConstants(int count);
