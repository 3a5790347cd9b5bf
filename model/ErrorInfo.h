#pragma once

#include <QString>

// The error a failed operation hands back: the engine's number and description
// (3022 for a duplicate name). A default ErrorInfo means "no error".
struct ErrorInfo
{
    qint64 number = 0;
    QString description;

    bool failed() const { return number != 0; }
    explicit operator bool() const { return failed(); }
};

// Every error number the program gives itself, in one list. They are the
// numbers Visual Basic and its database engine give the same failures, so a
// report reads the same wherever it comes from.
inline constexpr qint64 kErrSubscriptOutOfRange = 9; // an index outside a list or table
inline constexpr qint64 kErrFileNotFound = 53;
inline constexpr qint64 kErrDeviceIO = 57;
inline constexpr qint64 kErrPathFileAccess = 75;
inline constexpr qint64 kErrPathNotFound = 76;
inline constexpr qint64 kErrBadFileFormat = 321;    // a file that is no text, or too large for one
inline constexpr qint64 kErrObjectNotSet = 91;      // no database or category open, a control not given
inline constexpr qint64 kErrInvalidArgument = 3001; // a table or field name not allowed
inline constexpr qint64 kErrNoCurrentRecord = 3021;
inline constexpr qint64 kErrDuplicateName = 3022; // whatever SQLite reports
inline constexpr qint64 kErrTableMissing = 3078;
inline constexpr qint64 kErrRecordChanged = 3197;  // the current record's name is no longer in its place
inline constexpr qint64 kErrDatabaseExists = 3204; // creating over an existing file
inline constexpr qint64 kErrFieldMissing = 3265;

inline ErrorInfo SubscriptOutOfRange()
{
    return {kErrSubscriptOutOfRange, QStringLiteral("Subscript out of range")};
}
