#pragma once

// A small DAO-like layer over SQLite: a workspace opens and creates database
// files; a database defines tables and runs transactions; a browsing set holds a
// table's records in name order with a current record; an append set adds many
// records fast. Every failure comes back as an ErrorInfo: SQLite's extended code
// and message, 3022 for a duplicate name. Table names only ever come from the
// fixed list of four; values are always bound.

#include "model/ErrorInfo.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace SQLite {
class Database;
class Statement;
} // namespace SQLite
struct sqlite3_stmt;

inline ErrorInfo NoDatabaseError()
{
    return {kErrObjectNotSet, QStringLiteral("No database is open.")};
}

// One field of a table definition. Size 0 is a memo (long text, no fixed size).
struct DaoField
{
    QString name;
    int size = 0;
    bool required = true;
    bool allowZeroLength = false;
};

// An index on one field. Index names are given per table (IDX); SQLite's
// are per file, so the index is created as <name>_<table>.
struct DaoIndex
{
    QString name;
    QString field;
    bool primary = false;
    bool unique = false;
};

struct DaoTableDef
{
    QString name; // one of the four category tables
    std::vector<DaoField> fields;
    std::vector<DaoIndex> indexes;
};

// A category table as a new database file gets it: Name (at most 255
// characters, unique without case, index IDX) and Text (a memo).
DaoTableDef CategoryTable(const QString& table);

class DaoDatabase
{
public:
    ~DaoDatabase();
    DaoDatabase(const DaoDatabase&) = delete;
    DaoDatabase& operator=(const DaoDatabase&) = delete;

    // The name the database was opened under: the path exactly as passed.
    QString Name() const { return mName; }
    // The file on disk (the name with ".mdb" added when it had no extension).
    QString FilePath() const { return mFilePath; }

    ErrorInfo BeginTrans();
    ErrorInfo CommitTrans();
    void Rollback();
    // Runs `work` in a transaction of its own, committed when it succeeds and
    // rolled back when it fails (or the commit does).
    ErrorInfo InTransaction(const std::function<ErrorInfo()>& work);

    // Creates the table with its fields, then its indexes. Names of fields are
    // plain identifiers; the table must be one of the four.
    ErrorInfo AppendTable(const DaoTableDef& table);

    SQLite::Database& Handle() { return *mDb; }

private:
    friend class DaoWorkspace;
    DaoDatabase(std::unique_ptr<SQLite::Database> db, QString name, QString filePath);

    std::unique_ptr<SQLite::Database> mDb;
    QString mName;
    QString mFilePath;
};

// Opens and creates database files. Opening never creates: a missing file is an
// error. A path without an extension names the file with ".mdb" added.
class DaoWorkspace
{
public:
    // Read-write, shared with other processes (a busy timeout waits for their
    // locks); a file that is not a database fails here, not at first use.
    std::unique_ptr<DaoDatabase> OpenDatabase(const QString& path, ErrorInfo* error);
    // Fails when the file exists. `locale` and `options` are the collating-order and
    // format arguments callers pass along; SQLite has no use for them.
    std::unique_ptr<DaoDatabase> CreateDatabase(const QString& path, const QString& locale, int options,
                                                ErrorInfo* error);

    // The file a database path names: ".mdb" added when it has no extension.
    static QString FileOf(const QString& path);
};

// The browsing set: every record of one table in ascending name order (the
// case-ignoring order of CompareNoCase, the same as the file's), with a current
// record. Names live in memory, shared with the name list; texts are read from
// the file on demand. Adds, edits and deletes keep the memory in the file's order.
class DaoRecordset
{
public:
    ~DaoRecordset();
    DaoRecordset(const DaoRecordset&) = delete;
    DaoRecordset& operator=(const DaoRecordset&) = delete;

    // Loads the names of `table` (one of the four). Null and *error set on failure.
    static std::unique_ptr<DaoRecordset> Open(DaoDatabase& db, const QString& table, ErrorInfo* error);

    QString Table() const { return mTable; }
    // The names in order. The same object for the life of the set, so a list
    // that holds a copy sees by isSharedWith() whether anything changed.
    const QStringList& Names() const { return mNames; }
    int RecordCount() const { return int(mNames.size()); }

    // Make current the first record whose name equals `name` (without case), or
    // the first whose name sorts at or after it, so that a whole name finds
    // itself and a beginning the first name it begins. False, and no current
    // record, when there is none.
    bool FindFirstEqual(const QString& name);
    bool FindFirstAtOrAfter(const QString& name);
    // Index of the current record in Names(), or -1.
    int Position() const { return mCurrent; }
    bool HasCurrent() const { return mCurrent >= 0; }

    // Name and Text of the current record.
    QString Name() const;
    ErrorInfo Text(QString* text);

    // Adds and stores a record; the current record stays the one it was.
    // 3022 when the name exists: nothing is stored.
    ErrorInfo AddNew(const QString& name, const QString& text);
    // Changes and stores the current record, which stays current at its new place.
    ErrorInfo Edit(const QString& name, const QString& text);
    // Deletes the current record; afterwards there is no current record.
    ErrorInfo Delete();
    // Text, Edit and Delete act on the current record only while the file still
    // holds its name under the same rowid: another program may have deleted it and
    // stored a different record there. Otherwise they fail with kErrRecordChanged
    // and change nothing.

    // Reads the names again from the file; no record is current afterwards.
    ErrorInfo Reload() { return Load(); }

private:
    DaoRecordset(DaoDatabase& db, QString table);
    ErrorInfo Load();
    SQLite::Statement& Prepared(std::unique_ptr<SQLite::Statement>& slot, const char* sqlFormat);
    // Where `name` belongs in the names: the first place whose name is not smaller.
    int InsertPosition(const QString& name) const;

    DaoDatabase& mDb;
    QString mTable;
    QStringList mNames;
    std::vector<qint64> mRowids;
    int mCurrent = -1;
    std::unique_ptr<SQLite::Statement> mSelectText;
    std::unique_ptr<SQLite::Statement> mInsert;
    std::unique_ptr<SQLite::Statement> mUpdate;
    std::unique_ptr<SQLite::Statement> mDelete;
};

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
    // The same for a name and text given in UTF-8.
    ErrorInfo AddNewUtf8(QByteArrayView name, QByteArrayView text);
    void Close();
    bool IsOpen() const { return mInsert != nullptr; }

private:
    // SQLite's own statement: the import steps it once per record.
    sqlite3_stmt* mInsert = nullptr;
};
