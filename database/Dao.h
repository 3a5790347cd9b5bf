#pragma once

// A small DAO-like layer over SQLite: a workspace opens and creates database
// files; a database defines tables and runs transactions; a browsing set holds a
// table's records in name order with a current record; an append set adds many
// records fast. Every failure comes back as an ErrorInfo: SQLite's extended code
// and message, 3022 for a duplicate name. Table names only ever come from the
// fixed list of four; values are always bound.

#include "model/ErrorInfo.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace SQLite {
class Database;
class Statement;
}

class DaoDatabase
{
public:
    ~DaoDatabase();
    DaoDatabase(const DaoDatabase&) = delete;
    DaoDatabase& operator=(const DaoDatabase&) = delete;

    // The name the database was opened under: the path exactly as passed.
    QString Name() const { return mName; }

    ErrorInfo BeginTrans();
    ErrorInfo CommitTrans();
    void Rollback();

    SQLite::Database& Handle() { return *mDb; }

private:
    friend class DaoWorkspace;
    DaoDatabase(std::unique_ptr<SQLite::Database> db, QString name);

    std::unique_ptr<SQLite::Database> mDb;
    QString mName;
};

// Opens and creates database files. Opening never creates: a missing file is an
// error. A path without an extension names the file with ".mdb" added.
class DaoWorkspace
{
public:
    std::unique_ptr<DaoDatabase> OpenDatabase(const QString& path, ErrorInfo* error);
    std::unique_ptr<DaoDatabase> CreateDatabase(const QString& path, const QString& locale,
                                                int options, ErrorInfo* error);
};

// The browsing set: every record of one table in ascending name order, with a
// current record.
class DaoRecordset;

// A table opened for appending many records (the imports).
class DaoAppendSet
{
public:
    DaoAppendSet();
    ~DaoAppendSet();
    DaoAppendSet(const DaoAppendSet&) = delete;
    DaoAppendSet& operator=(const DaoAppendSet&) = delete;

    // `table` must be one of the four category tables; anything else fails.
    ErrorInfo Open(DaoDatabase& db, const QString& table);
    // Adds and stores one record; 3022 when the name exists (the record is not stored).
    ErrorInfo AddNew(const QString& name, const QString& text);
    void Close();
    bool IsOpen() const { return mInsert != nullptr; }

private:
    std::unique_ptr<SQLite::Statement> mInsert;
};
