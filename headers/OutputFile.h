#pragma once

#include <QByteArray>
#include <QString>

namespace headers {

// Writes a file the user named for output. "-" is standard output. A regular file
// or a new name, also at the end of symbolic links (which stay links), is replaced
// whole, so a failure leaves the old file as it was; anything else, a device, a
// pipe or a stream of the process such as /dev/stdout, is written into as it is.
// False with "cannot write PATH: reason" in *error.
bool WriteOutputFile(const QString& path, const QByteArray& bytes, QString* error);

// Whether WriteOutputFile writes into `path` rather than replacing a file there.
bool IsStreamOutput(const QString& path);

// Whether `path` is where standard output goes ("-", or the same file or pipe).
bool IsStandardOutput(const QString& path);

} // namespace headers
