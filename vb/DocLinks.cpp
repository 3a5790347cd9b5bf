#include "vb/DocLinks.h"

namespace vb {

QString DocPage::Url() const
{
    // The reference names a header by its file name, without folder or ".h".
    QString file = header.section(QLatin1Char('/'), -1).toLower();
    if (file.endsWith(QLatin1String(".h")))
        file.chop(2);
    QString url = QStringLiteral("https://learn.microsoft.com/en-us/windows/win32/api/") + file + QLatin1Char('/');
    const char* prefix = nullptr;
    switch (kind) {
    case DocKind::Function: prefix = "nf-"; break;
    case DocKind::Structure: prefix = "ns-"; break;
    case DocKind::Enumeration: prefix = "ne-"; break;
    case DocKind::Header: break;
    }
    if (prefix && !name.isEmpty())
        url += QLatin1String(prefix) + file + QLatin1Char('-') + name.toLower();
    return url;
}

QString DocPage::Caption() const
{
    if (kind == DocKind::Header || name.isEmpty())
        return header;
    return QStringLiteral("%1 (%2)").arg(name, header);
}

} // namespace vb
