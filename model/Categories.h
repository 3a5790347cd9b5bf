#pragma once

#include <QString>

// Category indexes are fixed throughout the program: 0..3 are also the database
// tables and the main window's categories; 4..6 exist only in the translator.
enum Category : int {
    CatConstants = 0,
    CatTypes = 1,
    CatFunctions = 2,
    CatSubs = 3,
    CatDiscarded = 4,
    CatUnresolved = 5,
    CatDataTypes = 6,
};

inline constexpr int kCategoryCount = 7;
inline constexpr int kTableCount = 4;

// Translator selector captions ("Discarded", "Data Types").
QString CategoryCaption(int index);
// Database table names, for 0..3 only; empty otherwise. The only table names SQL ever sees.
QString TableName(int index);
// Headings in saved text ("Discards", "Data types").
QString CategoryHeading(int index);
// Names shown while processing lists; empty for 6 and beyond.
QString ProcessingName(int index);
// Index of a table name, or -1 when it is not one of the four.
int TableIndex(const QString& tableName);
