#pragma once

// What finding across the categories reads from an open database: every
// declaration at once for the find index, one stored item by name, and a mark
// that tells whether the file has changed since it was last read.

#include "model/ErrorInfo.h"

#include <QString>
#include <optional>

class DaoDatabase;
class FindIndex;

// The four tables, each in name order, appended to `index`.
ErrorInfo LoadFindIndex(DaoDatabase& db, FindIndex* index);

// Changes whenever this connection or another one (a second running copy)
// has changed the file.
struct DataVersion
{
    qint64 other = -1; // PRAGMA data_version
    qint64 own = -1;   // changes made through this connection
    bool operator==(const DataVersion&) const = default;
};
DataVersion ReadDataVersion(DaoDatabase& db);

struct StoredItem
{
    QString name;
    QString text;
};
// The item of a category (0..3) named `name`, found without case.
std::optional<StoredItem> FindStoredItem(DaoDatabase& db, int category, const QString& name,
                                         ErrorInfo* error = nullptr);
