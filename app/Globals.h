#pragma once

#include <QString>
#include <vector>

class CDatabase;

// One Type block of the translator's table: its name, its whole text, and a line
// number that nothing sets.
struct TypeRecord
{
    QString Name;
    QString Text;
    qint32 LineNumber = 0;
};

// Program-wide state, alive for the whole run.
extern QString gCRLF;            // "\r\n": the separator of every multi-line text we build
extern bool gCancel;             // set by the progress dialog's Cancel button
extern std::vector<TypeRecord> gTypes; // numbered from 1: element 0 is never used
extern qint32 gTypeCount;        // index of the last record in use
extern QString gVBPath;          // folder of the last declaration text file chosen
extern CDatabase* gDatabase;     // the one database object

// Number of records the type table holds (its entries 1..TypeTableSize()).
qint32 TypeTableSize();
// The record a Types item's tag names; null for a tag outside 1..TypeTableSize().
TypeRecord* TypeRecordAt(qint32 tag);
// Resizes the type table to hold `entries` records, keeping the ones it has.
void ResizeTypeTable(qint32 entries);
// Empties the type table and sets gTypeCount to 0.
void ClearTypeTable();
