#include "storage/Dao.h"

#include "storage/Guarded.h"

#include "model/Categories.h"
#include "model/TextRules.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>
#include <string>

namespace {

// A second running copy holding a lock is waited for, not reported at once.
constexpr int kBusyTimeoutMs = 5000;

// SQLite's own busy wait sleeps longer and longer between tries (up to 100 ms),
// so it can miss the moment an importing copy lets go of the lock between two
// batches and starve. Trying again every millisecond catches it.
int BusyWait(void*, int tries)
{
    if (tries >= kBusyTimeoutMs)
        return 0;
    sqlite3_sleep(1);
    return 1;
}

ErrorInfo FromStdException(const std::exception& e)
{
    return {-1, QString::fromUtf8(e.what())};
}

ErrorInfo InvalidArgument()
{
    return {kErrInvalidArgument, QStringLiteral("Invalid argument.")};
}

ErrorInfo NoCurrentRecord()
{
    return {kErrNoCurrentRecord, QStringLiteral("No current record.")};
}

ErrorInfo RecordChanged()
{
    return {kErrRecordChanged, QStringLiteral("The record was changed or removed by another program.")};
}

std::string Utf8(const QString& s)
{
    const QByteArray bytes = s.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::string NativePath(const QString& path)
{
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::unique_ptr<SQLite::Database> OpenHandle(const QString& file)
{
    auto db = std::make_unique<SQLite::Database>(NativePath(file), SQLite::OPEN_READWRITE);
    sqlite3_busy_handler(db->getHandle(), BusyWait, nullptr);
    return db;
}

bool IsIdentifier(const QString& s)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(s).hasMatch();
}

// Identifiers reach SQL only after IsIdentifier or TableIndex has passed them.
QString Quoted(const QString& identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

QString ColumnDefinition(const DaoField& field)
{
    const QString column = Quoted(field.name);
    QString sql = column + QStringLiteral(" TEXT");
    if (field.required)
        sql += QStringLiteral(" NOT NULL");
    // The file's collating order ignores case; memo fields are never compared.
    if (field.size > 0)
        sql += QStringLiteral(" COLLATE NOCASE");
    QStringList checks;
    if (!field.allowZeroLength)
        checks << QStringLiteral("length(%1) > 0").arg(column);
    if (field.size > 0)
        checks << QStringLiteral("length(%1) <= %2").arg(column).arg(field.size);
    if (!checks.isEmpty())
        sql += QStringLiteral(" CHECK(") + checks.join(QStringLiteral(" AND ")) + QLatin1Char(')');
    return sql;
}

// Jet's numbers for a table or a field that is not there.

// What makes a file a database of ours, found out at open rather than halfway
// through browsing or storing: a sound header and schema, the four tables with
// their two fields, and writable, file and folder (SQLite writes its journal
// beside it). The cost must not grow with the file: a check of every page took
// seconds on a large one, so only the pages each table starts and ends on are
// read here; a page damaged elsewhere fails the operation that reads it.
ErrorInfo CheckOpened(SQLite::Database& db, const QString& file)
{
    for (int i = 0; i < kTableCount; ++i) {
        const QString table = TableName(i);
        SQLite::Statement kind(db, "SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE");
        kind.bind(1, Utf8(table));
        if (!kind.executeStep() || kind.getColumn(0).getString() != "table")
            return {kErrTableMissing, QStringLiteral("The database has no table %1.").arg(table)};
        QStringList columns;
        SQLite::Statement info(db, Utf8(QStringLiteral("PRAGMA table_info(%1)").arg(Quoted(table))));
        while (info.executeStep())
            columns << QString::fromStdString(info.getColumn(1).getString());
        for (const QString& field : {QStringLiteral("Name"), QStringLiteral("Text")})
            if (!columns.contains(field, Qt::CaseInsensitive))
                return {kErrFieldMissing, QStringLiteral("The table %1 has no field %2.").arg(table, field)};
        // A malformed page among these throws, and the open fails with SQLite's reason.
        for (const char* probe : {"SELECT rowid, Name, Text FROM %1 ORDER BY rowid LIMIT 1",
                                  "SELECT rowid, Name, Text FROM %1 ORDER BY rowid DESC LIMIT 1",
                                  "SELECT Name FROM %1 ORDER BY Name COLLATE NOCASE LIMIT 1",
                                  "SELECT Name FROM %1 ORDER BY Name COLLATE NOCASE DESC LIMIT 1"}) {
            SQLite::Statement read(db, Utf8(QString::fromLatin1(probe).arg(Quoted(table))));
            read.executeStep();
        }
    }
    if (sqlite3_db_readonly(db.getHandle(), "main") == 1)
        return {SQLITE_READONLY, QStringLiteral("The database file is read-only.")};
    if (!QFileInfo(QFileInfo(file).absolutePath()).isWritable())
        return {SQLITE_READONLY, QStringLiteral("The folder of the database file is read-only.")};
    return {};
}

// Resets a statement whatever state a failed step left it in.
struct ResetOnExit
{
    SQLite::Statement& statement;
    ~ResetOnExit() { statement.tryReset(); }
};

} // namespace

ErrorInfo FromSqliteException(const SQLite::Exception& e)
{
    const int extended = e.getExtendedErrorCode();
    const QString message = QString::fromUtf8(e.what());
    if (extended == SQLITE_CONSTRAINT_UNIQUE || extended == SQLITE_CONSTRAINT_PRIMARYKEY)
        return {kErrDuplicateName, message};
    // SQLiteCpp's own errors carry -1, which still reads as a failure.
    return {extended != 0 ? extended : e.getErrorCode(), message};
}

DaoTableDef CategoryTable(const QString& table)
{
    DaoTableDef def;
    def.name = table;
    def.fields.push_back({QStringLiteral("Name"), 255, true, false});
    def.fields.push_back({QStringLiteral("Text"), 0, true, false});
    def.indexes.push_back({QStringLiteral("IDX"), QStringLiteral("Name"), true, true});
    return def;
}

// ---------------------------------------------------------------- DaoDatabase

DaoDatabase::DaoDatabase(std::unique_ptr<SQLite::Database> db, QString name, QString filePath)
    : mDb(std::move(db))
    , mName(std::move(name))
    , mFilePath(std::move(filePath))
{
}

DaoDatabase::~DaoDatabase() = default;

ErrorInfo DaoDatabase::BeginTrans()
{
    // Take the write lock now, so waiting for another copy happens here under
    // the busy timeout rather than as a failure halfway through.
    return Guarded([this] { mDb->exec("BEGIN IMMEDIATE"); });
}

ErrorInfo DaoDatabase::CommitTrans()
{
    return Guarded([this] { mDb->exec("COMMIT"); });
}

ErrorInfo DaoDatabase::InTransaction(const std::function<ErrorInfo()>& work)
{
    return Guarded([&]() -> ErrorInfo {
        // Taken at once, as BeginTrans does; rolled back unless committed.
        SQLite::Transaction transaction(*mDb, SQLite::TransactionBehavior::IMMEDIATE);
        const ErrorInfo error = work();
        if (!error)
            transaction.commit();
        return error;
    });
}

void DaoDatabase::Rollback()
{
    // Fails harmlessly when nothing is open or SQLite has already rolled back.
    mDb->tryExec("ROLLBACK");
}

ErrorInfo DaoDatabase::AppendTable(const DaoTableDef& table)
{
    if (TableIndex(table.name) < 0 || table.fields.empty())
        return InvalidArgument();
    QStringList columns;
    for (const DaoField& field : table.fields) {
        if (!IsIdentifier(field.name))
            return InvalidArgument();
        columns << ColumnDefinition(field);
    }
    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(table.name), columns.join(QStringLiteral(", ")));
    for (const DaoIndex& index : table.indexes) {
        if (!IsIdentifier(index.name) || !IsIdentifier(index.field))
            return InvalidArgument();
        const bool unique = index.unique || index.primary;
        statements << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                          .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                               Quoted(index.name + QLatin1Char('_') + table.name), Quoted(table.name),
                               Quoted(index.field));
    }
    return Guarded([&] {
        for (const QString& sql : statements)
            mDb->exec(Utf8(sql));
    });
}

// --------------------------------------------------------------- DaoWorkspace

QString DaoWorkspace::FileOf(const QString& path)
{
    if (QFileInfo(path).fileName().contains(QLatin1Char('.')))
        return path;
    return path + QStringLiteral(".mdb");
}

std::unique_ptr<DaoDatabase> DaoWorkspace::OpenDatabase(const QString& path, ErrorInfo* error)
{
    const QString file = FileOf(path);
    try {
        auto db = OpenHandle(file);
        {
            // A text file or a damaged one opens without complaint; reading the
            // schema is what finds it out, and it must be found out now.
            SQLite::Statement probe(*db, "SELECT count(*) FROM sqlite_master");
            probe.executeStep();
        }
        if (const ErrorInfo unfit = CheckOpened(*db, file)) {
            if (error)
                *error = unfit;
            return nullptr;
        }
        if (error)
            *error = {};
        return std::unique_ptr<DaoDatabase>(new DaoDatabase(std::move(db), path, file));
    } catch (const SQLite::Exception& e) {
        if (error)
            *error = FromSqliteException(e);
    } catch (const std::exception& e) {
        if (error)
            *error = FromStdException(e);
    }
    return nullptr;
}

std::unique_ptr<DaoDatabase> DaoWorkspace::CreateDatabase(const QString& path, const QString& locale, int options,
                                                          ErrorInfo* error)
{
    Q_UNUSED(locale);
    Q_UNUSED(options);
    const QString file = FileOf(path);
    auto fail = [error](ErrorInfo e) -> std::unique_ptr<DaoDatabase> {
        if (error)
            *error = std::move(e);
        return nullptr;
    };
    if (QFileInfo::exists(file))
        return fail({kErrDatabaseExists, QStringLiteral("Database already exists.")});
    {
        // NewOnly makes "does not exist yet" and "create" one step; an empty file
        // is an empty SQLite database.
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(file))
                return fail({kErrDatabaseExists, QStringLiteral("Database already exists.")});
            return fail({SQLITE_CANTOPEN, f.errorString()});
        }
    }
    try {
        auto db = OpenHandle(file);
        if (error)
            *error = {};
        return std::unique_ptr<DaoDatabase>(new DaoDatabase(std::move(db), path, file));
    } catch (const SQLite::Exception& e) {
        QFile::remove(file);
        return fail(FromSqliteException(e));
    }
}

// --------------------------------------------------------------- DaoRecordset

DaoRecordset::DaoRecordset(DaoDatabase& db, QString table)
    : mDb(db)
    , mTable(std::move(table))
{
}

DaoRecordset::~DaoRecordset() = default;

std::unique_ptr<DaoRecordset> DaoRecordset::Open(DaoDatabase& db, const QString& table, ErrorInfo* error)
{
    if (TableIndex(table) < 0) {
        if (error)
            *error = InvalidArgument();
        return nullptr;
    }
    std::unique_ptr<DaoRecordset> set(new DaoRecordset(db, table));
    const ErrorInfo loaded = set->Load();
    if (error)
        *error = loaded;
    if (loaded)
        return nullptr;
    return set;
}

ErrorInfo DaoRecordset::Load()
{
    QStringList names;
    std::vector<qint64> rowids;
    const ErrorInfo read = Guarded([&] {
        SQLite::Statement query(
            mDb.Handle(),
            Utf8(QStringLiteral("SELECT rowid, Name FROM %1 ORDER BY Name COLLATE NOCASE").arg(Quoted(mTable))));
        while (query.executeStep()) {
            rowids.push_back(query.getColumn(0).getInt64());
            const SQLite::Column name = query.getColumn(1);
            const char* text = name.getText();
            names.append(QString::fromUtf8(text, name.getBytes()));
        }
    });
    if (read)
        return read;

    // The binary searches rely on the memory being in CompareNoCase order. It is
    // whenever the file's names are valid text; put it right for a file that isn't.
    bool ordered = true;
    for (qsizetype i = 1; i < names.size() && ordered; ++i)
        ordered = CompareNoCase(names.at(i - 1), names.at(i)) <= 0;
    if (!ordered) {
        std::vector<qsizetype> order(std::size_t(names.size()));
        std::iota(order.begin(), order.end(), qsizetype(0));
        std::stable_sort(order.begin(), order.end(),
                         [&names](qsizetype a, qsizetype b) { return CompareNoCase(names.at(a), names.at(b)) < 0; });
        QStringList sortedNames;
        std::vector<qint64> sortedRowids;
        sortedNames.reserve(names.size());
        sortedRowids.reserve(rowids.size());
        for (qsizetype i : order) {
            sortedNames.append(names.at(i));
            sortedRowids.push_back(rowids[std::size_t(i)]);
        }
        names = std::move(sortedNames);
        rowids = std::move(sortedRowids);
    }
    mNames = std::move(names);
    mRowids = std::move(rowids);
    mCurrent = -1;
    return {};
}

SQLite::Statement& DaoRecordset::Prepared(std::unique_ptr<SQLite::Statement>& slot, const char* sqlFormat)
{
    if (!slot)
        slot =
            std::make_unique<SQLite::Statement>(mDb.Handle(), Utf8(QString::fromLatin1(sqlFormat).arg(Quoted(mTable))));
    return *slot;
}

int DaoRecordset::InsertPosition(const QString& name) const
{
    const auto at = std::lower_bound(mNames.cbegin(), mNames.cend(), name,
                                     [](const QString& a, const QString& b) { return CompareNoCase(a, b) < 0; });
    return int(at - mNames.cbegin());
}

bool DaoRecordset::FindFirstEqual(const QString& name)
{
    const int at = InsertPosition(name);
    mCurrent = (at < mNames.size() && CompareNoCase(mNames.at(at), name) == 0) ? at : -1;
    return mCurrent >= 0;
}

bool DaoRecordset::FindFirstAtOrAfter(const QString& name)
{
    const int at = InsertPosition(name);
    mCurrent = at < mNames.size() ? at : -1;
    return mCurrent >= 0;
}

QString DaoRecordset::Name() const
{
    return mCurrent >= 0 ? mNames.at(mCurrent) : QString();
}

ErrorInfo DaoRecordset::Text(QString* text)
{
    if (mCurrent < 0)
        return NoCurrentRecord();
    return Guarded([&]() -> ErrorInfo {
        SQLite::Statement& select =
            Prepared(mSelectText, "SELECT Text FROM %1 WHERE rowid = ? AND Name = ? COLLATE BINARY");
        ResetOnExit reset{select};
        select.tryReset();
        select.bind(1, static_cast<int64_t>(mRowids[std::size_t(mCurrent)]));
        select.bind(2, Utf8(mNames.at(mCurrent)));
        if (!select.executeStep())
            return RecordChanged();
        const SQLite::Column column = select.getColumn(0);
        const char* utf8 = column.getText();
        if (text)
            *text = QString::fromUtf8(utf8, column.getBytes());
        return {};
    });
}

ErrorInfo DaoRecordset::AddNew(const QString& name, const QString& text)
{
    const ErrorInfo stored = Guarded([&] {
        SQLite::Statement& insert = Prepared(mInsert, "INSERT INTO %1 (Name, Text) VALUES (?, ?)");
        ResetOnExit reset{insert};
        insert.tryReset();
        insert.bind(1, Utf8(name));
        insert.bind(2, Utf8(text));
        insert.exec();
    });
    if (stored)
        return stored;
    const int at = InsertPosition(name);
    mNames.insert(at, name);
    mRowids.insert(mRowids.begin() + at, mDb.Handle().getLastInsertRowid());
    if (mCurrent >= at)
        ++mCurrent;
    return {};
}

ErrorInfo DaoRecordset::Edit(const QString& name, const QString& text)
{
    if (mCurrent < 0)
        return NoCurrentRecord();
    const qint64 rowid = mRowids[std::size_t(mCurrent)];
    const ErrorInfo stored = Guarded([&]() -> ErrorInfo {
        SQLite::Statement& update =
            Prepared(mUpdate, "UPDATE %1 SET Name = ?, Text = ? WHERE rowid = ? AND Name = ? COLLATE BINARY");
        ResetOnExit reset{update};
        update.tryReset();
        update.bind(1, Utf8(name));
        update.bind(2, Utf8(text));
        update.bind(3, static_cast<int64_t>(rowid));
        update.bind(4, Utf8(mNames.at(mCurrent)));
        if (update.exec() == 0)
            return RecordChanged();
        return {};
    });
    if (stored)
        return stored;
    if (mNames.at(mCurrent) != name) {
        mNames.removeAt(mCurrent);
        mRowids.erase(mRowids.begin() + mCurrent);
        const int at = InsertPosition(name);
        mNames.insert(at, name);
        mRowids.insert(mRowids.begin() + at, rowid);
        mCurrent = at;
    }
    return {};
}

ErrorInfo DaoRecordset::Delete()
{
    if (mCurrent < 0)
        return NoCurrentRecord();
    const ErrorInfo removed = Guarded([&]() -> ErrorInfo {
        SQLite::Statement& remove = Prepared(mDelete, "DELETE FROM %1 WHERE rowid = ? AND Name = ? COLLATE BINARY");
        ResetOnExit reset{remove};
        remove.tryReset();
        remove.bind(1, static_cast<int64_t>(mRowids[std::size_t(mCurrent)]));
        remove.bind(2, Utf8(mNames.at(mCurrent)));
        if (remove.exec() == 0)
            return RecordChanged();
        return {};
    });
    if (removed)
        return removed;
    mNames.removeAt(mCurrent);
    mRowids.erase(mRowids.begin() + mCurrent);
    mCurrent = -1;
    return {};
}

// --------------------------------------------------------------- DaoAppendSet

DaoAppendSet::DaoAppendSet() = default;

DaoAppendSet::~DaoAppendSet()
{
    Close();
}

ErrorInfo DaoAppendSet::Open(DaoDatabase& db, const QString& table)
{
    Close();
    if (TableIndex(table) < 0)
        return InvalidArgument();
    sqlite3* handle = db.Handle().getHandle();
    const std::string sql = Utf8(QStringLiteral("INSERT INTO %1 (Name, Text) VALUES (?, ?)").arg(Quoted(table)));
    const int rc = sqlite3_prepare_v2(handle, sql.c_str(), int(sql.size()), &mInsert, nullptr);
    if (rc == SQLITE_OK)
        return {};
    Close();
    return FromSqliteException(SQLite::Exception(handle, rc));
}

ErrorInfo DaoAppendSet::AddNew(const QString& name, const QString& text)
{
    return AddNewUtf8(name.toUtf8(), text.toUtf8());
}

ErrorInfo DaoAppendSet::AddNewUtf8(QByteArrayView name, QByteArrayView text)
{
    if (!mInsert)
        return InvalidArgument();
    // Once per record of a large import: bound without a copy (both texts outlive
    // the step, and every call binds anew), and a refused record, as every
    // duplicate name is, comes back as a code rather than thrown. An empty text
    // is bound as one, never as NULL, whatever pointer its view holds.
    const auto bind = [this](int at, QByteArrayView value) {
        return sqlite3_bind_text64(mInsert, at, value.isEmpty() ? "" : value.data(), sqlite3_uint64(value.size()),
                                   SQLITE_STATIC, SQLITE_UTF8);
    };
    int rc = bind(1, name);
    if (rc == SQLITE_OK)
        rc = bind(2, text);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(mInsert);
    ErrorInfo error;
    if (rc != SQLITE_DONE)
        error = FromSqliteException(SQLite::Exception(sqlite3_db_handle(mInsert), rc));
    sqlite3_reset(mInsert);
    return error;
}

void DaoAppendSet::Close()
{
    sqlite3_finalize(mInsert);
    mInsert = nullptr;
}
