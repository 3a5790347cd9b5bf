#pragma once

#include "model/ErrorInfo.h"

#include <QString>
#include <QStringList>

// Application title of every box that has none of its own.
QString AppTitle();

// The error report box: "Error#: ", number, two line breaks, description, two line
// breaks, text; exclamation icon, OK, titled "Zuveru".
void ShowError(const QString& text, const ErrorInfo& error = {});
QString ErrorMessage(const QString& text, const ErrorInfo& error);

// Index of the first entry equal to value (exact, case-sensitive), or -1.
qint32 FindInList(const QString& value, const QStringList& entries);
