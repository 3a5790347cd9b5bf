#include "support/Files.h"

#include <QFile>

QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray NumberedConstants(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += "Public Const C" + QByteArray::number(i) + " = " + QByteArray::number(i) + "\r\n";
    return text;
}
