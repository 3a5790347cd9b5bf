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

// The number a duplicate name carries, whatever the engine reports.
inline constexpr qint64 kErrDuplicateName = 3022;
