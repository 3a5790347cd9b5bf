#pragma once

#include "model/ErrorInfo.h"

#include <QByteArrayView>
#include <QString>

class QFileDevice;
class QIODevice;

// The error of a file that could not be opened, read or written. The description
// names the file and the system's reason.
ErrorInfo OpenFileError(const QFileDevice& file, bool forWriting = false);
ErrorInfo ReadFileError(const QFileDevice& file);
ErrorInfo WriteFileError(const QFileDevice& file);

// Writes all of `bytes`; false, with the error in `error`, when the device takes
// less. A short write is tried again for the rest, so that a full disk is
// reported with the system's reason rather than as an unknown error.
bool WriteAll(QIODevice& device, QByteArrayView bytes, ErrorInfo* error);
