#include "storage/FindSource.h"

#include "model/Categories.h"
#include "model/FindIndex.h"
#include "storage/Dao.h"
#include "storage/Guarded.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <string>

namespace {

// Table names come from the fixed list only.
std::string TableSql(const char* format, int category)
{
    return QString::fromLatin1(format).arg(QLatin1Char('"') + TableName(category) + QLatin1Char('"')).toStdString();
}

} // namespace

ErrorInfo LoadFindIndex(DaoDatabase& db, FindIndex* index)
{
    return Guarded([&] {
        for (int category = 0; category < kTableCount; ++category) {
            SQLite::Statement query(db.Handle(),
                                    TableSql("SELECT Name, Text FROM %1 ORDER BY Name COLLATE NOCASE", category));
            while (query.executeStep()) {
                const SQLite::Column name = query.getColumn(0);
                const char* name8 = name.getText();
                const std::string_view nameView(name8, std::size_t(name.getBytes()));
                const SQLite::Column text = query.getColumn(1);
                const char* text8 = text.getText();
                index->AppendUtf8(category, nameView, std::string_view(text8, std::size_t(text.getBytes())));
            }
        }
    });
}

DataVersion ReadDataVersion(DaoDatabase& db)
{
    DataVersion version;
    try {
        version.other = db.Handle().execAndGet("PRAGMA data_version").getInt64();
    } catch (const SQLite::Exception&) {
        version.other = -1;
    }
    version.own = sqlite3_total_changes64(db.Handle().getHandle());
    return version;
}

std::optional<StoredItem> FindStoredItem(DaoDatabase& db, int category, const QString& name, ErrorInfo* error)
{
    if (error)
        *error = {};
    if (category < 0 || category >= kTableCount)
        return std::nullopt;
    try {
        SQLite::Statement query(db.Handle(),
                                TableSql("SELECT Name, Text FROM %1 WHERE Name = ? COLLATE NOCASE", category));
        query.bind(1, name.toStdString());
        if (!query.executeStep())
            return std::nullopt;
        const SQLite::Column n = query.getColumn(0);
        const char* n8 = n.getText();
        const SQLite::Column t = query.getColumn(1);
        const char* t8 = t.getText();
        return StoredItem{QString::fromUtf8(n8, n.getBytes()), QString::fromUtf8(t8, t.getBytes())};
    } catch (const SQLite::Exception& e) {
        if (error)
            *error = FromSqliteException(e);
        return std::nullopt;
    }
}
