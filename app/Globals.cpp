#include "app/Globals.h"

#include <algorithm>

QString gCRLF = QStringLiteral("\r\n");
bool gCancel = false;
std::vector<TypeRecord> gTypes;
qint32 gTypeCount = 0;
QString gVBPath;
CDatabase* gDatabase = nullptr;

qint32 TypeTableSize()
{
    return gTypes.empty() ? 0 : qint32(gTypes.size() - 1);
}

void ResizeTypeTable(qint32 entries)
{
    gTypes.resize(std::size_t(std::max(entries, 0)) + 1);
}

void ClearTypeTable()
{
    gTypes.clear();
    gTypeCount = 0;
}
