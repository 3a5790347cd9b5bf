#include "bench/BenchFloors.h"

#include "model/Categories.h"
#include "model/DeclarationReader.h"
#include "model/LineReader.h"
#include "model/TextRules.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <array>
#include <optional>
#include <sqlite3.h>

namespace {

std::string Utf8(const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString SqliteError(sqlite3* db, const char* what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ")
           + QString::fromUtf8(db ? sqlite3_errmsg(db) : "no database");
}

sqlite3* OpenFile(const QString& dbFile, QString* error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dbFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = SqliteError(db, "open");
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

} // namespace

bool ParseImportRecords(const QString& path, std::vector<FloorRecord>* records, QString* error)
{
    LineReader reader;
    ErrorInfo opened;
    if (!reader.Open(path, &opened)) {
        *error = opened.description;
        return false;
    }
    records->clear();
    DeclarationReader declarations(reader, {});
    while (declarations.Next())
        if (const std::optional<DeclarationRecord> record = ImportRecord(declarations))
            records->push_back({record->table, Utf8(record->name), Utf8(record->text)});
    if (reader.Error()) {
        *error = reader.Error().description;
        return false;
    }
    return true;
}

double FloorInsert(const QString& dbFile, const std::vector<FloorRecord>& records, QString* error)
{
    sqlite3* db = OpenFile(dbFile, error);
    if (!db)
        return -1;
    QElapsedTimer timer;
    timer.start();
    std::array<sqlite3_stmt*, 4> inserts{};
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int c = 0; c < 4 && ok; ++c) {
        const std::string sql = "INSERT INTO \"" + Utf8(TableName(c)) + "\" (Name, Text) VALUES (?, ?)";
        ok = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &inserts[std::size_t(c)], nullptr) == SQLITE_OK;
    }
    if (!ok)
        *error = SqliteError(db, "prepare");
    for (std::size_t i = 0; ok && i < records.size(); ++i) {
        const FloorRecord& r = records[i];
        sqlite3_stmt* insert = inserts[std::size_t(r.table)];
        sqlite3_bind_text(insert, 1, r.name.data(), int(r.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, r.text.data(), int(r.text.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(insert);
        sqlite3_reset(insert);
        if (rc != SQLITE_DONE && rc != SQLITE_CONSTRAINT) {
            *error = SqliteError(db, "insert");
            ok = false;
        }
    }
    for (sqlite3_stmt* insert : inserts)
        sqlite3_finalize(insert);
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = SqliteError(db, "commit");
        ok = false;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    return ok ? seconds : -1;
}

double FloorReadLines(const QString& path, qint64* lines, QString* error)
{
    QElapsedTimer timer;
    timer.start();
    LineReader reader;
    ErrorInfo opened;
    if (!reader.Open(path, &opened)) {
        *error = opened.description;
        return -1;
    }
    qint64 count = 0;
    qint64 characters = 0;
    while (!reader.AtEnd()) {
        characters += reader.ReadLine().size();
        ++count;
    }
    reader.Close();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *lines = count;
    // Keeps the lines from being optimised away.
    if (characters < 0)
        return -1;
    return seconds;
}

double FloorLoadNames(const QString& dbFile, const QString& table, qint64* count, QString* error)
{
    if (TableIndex(table) < 0) {
        *error = QStringLiteral("not a table: ") + table;
        return -1;
    }
    // The product's file is open before the switch too.
    sqlite3* db = OpenFile(dbFile, error);
    if (!db)
        return -1;
    QElapsedTimer timer;
    timer.start();
    const std::string sql = "SELECT Name FROM \"" + Utf8(table) + "\" ORDER BY Name COLLATE NOCASE";
    sqlite3_stmt* select = nullptr;
    QStringList names;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &select, nullptr) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(select)) == SQLITE_ROW)
        names.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                                       sqlite3_column_bytes(select, 0)));
    if (!ok || rc != SQLITE_DONE) {
        *error = SqliteError(db, "select");
        ok = false;
    }
    sqlite3_finalize(select);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    sqlite3_close(db);
    *count = names.size();
    return ok ? seconds : -1;
}

qint64 CountRecords(const QString& dbFile, QString* error)
{
    sqlite3* db = OpenFile(dbFile, error);
    if (!db)
        return -1;
    qint64 total = 0;
    for (int c = 0; c < 4 && total >= 0; ++c) {
        const std::string sql = "SELECT count(*) FROM \"" + Utf8(TableName(c)) + "\"";
        sqlite3_stmt* count = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &count, nullptr) == SQLITE_OK
            && sqlite3_step(count) == SQLITE_ROW)
            total += sqlite3_column_int64(count, 0);
        else {
            *error = SqliteError(db, "count");
            total = -1;
        }
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    return total;
}
