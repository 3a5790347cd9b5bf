#include "support/FindScan.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

namespace {

bool Matches(FindMode mode, const QString& query, int category, const QString& name, const QString& text)
{
    switch (mode) {
    case FindMode::NameContains: return name.contains(query, Qt::CaseInsensitive);
    case FindMode::NamePattern: return MatchesNamePattern(name, query);
    case FindMode::Value:
        return category == CatConstants && ReadVbNumber(query) && ConstantValue(text) == ReadVbNumber(query);
    case FindMode::TextContains: return text.contains(query, Qt::CaseInsensitive);
    }
    return false;
}

} // namespace

FoundNames FullScan(const QString& file, FindMode mode, const QString& query)
{
    FoundNames found;
    SQLite::Database sql(file.toUtf8().toStdString(), SQLite::OPEN_READONLY, 5000);
    for (int c = 0; c < kTableCount; ++c) {
        SQLite::Statement rows(sql, "SELECT Name, Text FROM \"" + TableName(c).toStdString()
                                        + "\" ORDER BY Name COLLATE NOCASE");
        while (rows.executeStep()) {
            const QString name = QString::fromUtf8(rows.getColumn(0).getText());
            if (Matches(mode, query, c, name, QString::fromUtf8(rows.getColumn(1).getText())))
                found[std::size_t(c)] << name;
        }
    }
    return found;
}

FoundNames Searched(const FindIndex& index, FindMode mode, const QString& query)
{
    FoundNames found;
    const FindIndex::Hits hits = index.Search(mode, query);
    for (int c = 0; c < kTableCount; ++c)
        for (int entry : hits.byCategory[std::size_t(c)])
            found[std::size_t(c)] << index.Name(entry);
    return found;
}
