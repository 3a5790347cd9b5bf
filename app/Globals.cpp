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

TypeRecord* TypeRecordAt(qint32 tag)
{
    if (tag < 1 || tag > TypeTableSize())
        return nullptr;
    return &gTypes[std::size_t(tag)];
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
