#pragma once

#include <QString>
#include <vector>

// One Type block of the translator's table: its name, its whole text, and a line
// number that nothing sets.
struct TypeRecord
{
    QString Name;
    QString Text;
    qint32 LineNumber = 0;
};

// The translator's table of Type blocks behind its Types list. A Types item's
// tag is the number of its record, counted from 1; records stay when items go.
class TypeTable
{
public:
    // Number of records, the highest tag in use.
    qint32 Count() const { return qint32(mRecords.size()); }
    // The record a tag names; null for a tag outside 1..Count().
    TypeRecord* At(qint32 tag);
    const TypeRecord* At(qint32 tag) const;
    // Appends a record and returns its tag.
    qint32 Add(TypeRecord record);
    void Clear() { mRecords.clear(); }

private:
    std::vector<TypeRecord> mRecords;
};
