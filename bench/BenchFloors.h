#pragma once

#include <QString>
#include <string>
#include <vector>

// The floors the product's long operations are measured against: the least work
// that could give the same result on this machine.

// One record as the text import would store it, already in UTF-8.
struct FloorRecord
{
    int table = 0; // category index 0..3
    std::string name;
    std::string text;
};

// Takes a declaration text file apart as the text import does (not timed).
// False when the file cannot be read.
bool ParseImportRecords(const QString& path, std::vector<FloorRecord>* records, QString* error);

// Inserts the records with one prepared statement per table in one transaction,
// straight through SQLite's C interface, into the database file (tables made by
// CDatabase). Duplicate names are refused by the index as in the import. Returns
// the seconds taken, or a negative value with *error set.
double FloorInsert(const QString& dbFile, const std::vector<FloorRecord>& records, QString* error);

// Reads the file and splits it into lines with the program's LineReader, nothing
// else. Returns the seconds taken; *lines gets the count.
double FloorReadLines(const QString& path, qint64* lines, QString* error);

// Loads one table's names in the browsing order into a list, as bare as SQLite
// allows. Returns the seconds taken; *count gets the number of names.
double FloorLoadNames(const QString& dbFile, const QString& table, qint64* count, QString* error);

// Records in the four tables of a database file; -1 with *error set on failure.
qint64 CountRecords(const QString& dbFile, QString* error);
