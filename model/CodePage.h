#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, byte-exact both ways: every byte decodes to one character and
// encodes back to the same byte. A character outside the code page encodes as '?'.
QString DecodeCp1252(QByteArrayView bytes);
// The same into `text`, whose storage is kept and reused when it is large
// enough: a caller decoding many lines in turn allocates once, not per line.
void DecodeCp1252(QByteArrayView bytes, QString& text);
QByteArray EncodeCp1252(QStringView text);
