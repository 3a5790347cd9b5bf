#pragma once

// Finding checked against the file itself: what one scan of every record of a
// database file finds, and what an index finds, as names per category.

#include "model/Categories.h"
#include "model/FindIndex.h"

#include <QString>
#include <QStringList>
#include <array>

using FoundNames = std::array<QStringList, kTableCount>;

// Every record of `file`, each category in name order, matched by the rules of
// each mode one by one (ASCII texts: QString's case folding is the index's there).
FoundNames FullScan(const QString& file, FindMode mode, const QString& query);

FoundNames Searched(const FindIndex& index, FindMode mode, const QString& query);

struct FindQuery
{
    FindMode mode;
    QString text;
};
