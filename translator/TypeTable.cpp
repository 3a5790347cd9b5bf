#include "translator/TypeTable.h"

TypeRecord* TypeTable::At(qint32 tag)
{
    return tag < 1 || tag > Count() ? nullptr : &mRecords[std::size_t(tag - 1)];
}

const TypeRecord* TypeTable::At(qint32 tag) const
{
    return tag < 1 || tag > Count() ? nullptr : &mRecords[std::size_t(tag - 1)];
}

qint32 TypeTable::Add(TypeRecord record)
{
    mRecords.push_back(std::move(record));
    return Count();
}
