#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>

// Windows-1252, byte-exact both ways: every byte decodes to one character and
// encodes back to the same byte. A character outside the code page encodes as '?'.
QString DecodeCp1252(QByteArrayView bytes);
// The same into `text`, whose storage is kept and reused when it is large
// enough: a caller decoding many lines in turn allocates once, not per line.
void DecodeCp1252(QByteArrayView bytes, QString& text);
QByteArray EncodeCp1252(QStringView text);
// The character of each byte.
extern const std::array<char16_t, 256> kCp1252Chars;
inline char16_t Cp1252Char(unsigned char byte)
{
    return kCp1252Chars[byte];
}
// Encodes into `out`, which has room for text.size() bytes; returns the bytes written.
qsizetype EncodeCp1252(QStringView text, char* out);
