#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Windows-1252, byte-exact both ways: every byte decodes to one character and
// encodes back to the same byte. A character outside the code page encodes as '?'.
QString DecodeCp1252(QByteArrayView bytes);
QByteArray EncodeCp1252(QStringView text);
