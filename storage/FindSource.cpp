#include "storage/FindSource.h"

#include "model/Categories.h"
#include "model/FindIndex.h"
#include "storage/Dao.h"
#include "storage/Guarded.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <pthread.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Table names come from the fixed list only.
std::string TableSql(const char* format, int category)
{
    return QString::fromLatin1(format).arg(QLatin1Char('"') + TableName(category) + QLatin1Char('"')).toStdString();
}

} // namespace

namespace {

// Rows of a table read in one go: a short hold on the file.
constexpr qint64 kRowsPerRead = 16384;
constexpr quint64 kMaxPiecesPerTable = 1024;
// Below this much file one thread reads faster than several start.
constexpr qint64 kBytesPerThread = 4 << 20;
constexpr int kMaxThreads = 8;
// From this size on a file's index is read as soon as the file opens or changes.
constexpr qint64 kReadAtOnceBytes = 4 << 20;

// A reader waits for a writer's lock as the program's own connection does,
// but gives up at once when the read is no longer wanted.
int BusyUnlessStopped(void* stop, int tries)
{
    const auto& stopped = *static_cast<const std::function<bool()>*>(stop);
    if (tries >= 5000 || (stopped && stopped()))
        return 0;
    sqlite3_sleep(1);
    return 1;
}

std::unique_ptr<SQLite::Database> OpenReader(const QString& file, const std::function<bool()>& stop)
{
    const QByteArray path = QFile::encodeName(file);
    auto db = std::make_unique<SQLite::Database>(std::string(path.constData(), std::size_t(path.size())),
                                                 SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
    sqlite3_busy_handler(db->getHandle(), BusyUnlessStopped, const_cast<std::function<bool()>*>(&stop));
    return db;
}

// A statement run straight through SQLite: the wrapper's objects per column
// cost more than the read itself here. Failures are thrown as the wrapper does.
struct RawStatement
{
    RawStatement(SQLite::Database& db, const std::string& sql)
    {
        const int result = sqlite3_prepare_v2(db.getHandle(), sql.c_str(), -1, &row, nullptr);
        if (result != SQLITE_OK)
            throw SQLite::Exception(db.getHandle(), result);
    }
    ~RawStatement() { sqlite3_finalize(row); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    bool Step()
    {
        const int result = sqlite3_step(row);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            throw SQLite::Exception(sqlite3_db_handle(row), result);
        return false;
    }

    sqlite3_stmt* row = nullptr;
};

// One piece of the reading: a table's names in order, or its rows from row id
// `first` to `last`.
struct ReadUnit
{
    int category;
    bool order;
    qint64 first = 0;
    qint64 last = 0;
};

} // namespace

std::optional<FindIndex> ReadFindIndex(const QString& file, int threads, const std::function<bool()>& stop,
                                       ErrorInfo* error)
{
    if (error)
        *error = {};
    std::vector<ReadUnit> units;
    std::vector<std::unique_ptr<SQLite::Database>> readers;
    ErrorInfo failed = Guarded([&] {
        readers.push_back(OpenReader(file, stop));
        for (int c = 0; c < kTableCount; ++c)
            units.push_back({c, true});
        for (int c = 0; c < kTableCount; ++c) {
            SQLite::Statement range(*readers.front(), TableSql("SELECT min(rowid), max(rowid) FROM %1", c));
            if (!range.executeStep() || range.getColumn(0).isNull())
                continue;
            const qint64 low = range.getColumn(0).getInt64();
            const qint64 high = range.getColumn(1).getInt64();
            // Row ids far apart (another program may choose any) take wider
            // runs, so that the pieces stay few; unsigned, as the span may not
            // fit a signed number.
            const quint64 span = quint64(high) - quint64(low);
            const quint64 run = std::max<quint64>(kRowsPerRead, span / kMaxPiecesPerTable + 1);
            for (quint64 from = 0;; from += run) {
                const quint64 to = span - from < run ? span : from + run - 1;
                units.push_back({c, false, qint64(quint64(low) + from), qint64(quint64(low) + to)});
                if (to == span)
                    break;
            }
        }
    });
    if (failed) {
        if (error)
            *error = failed;
        return std::nullopt;
    }

    const int parts = std::clamp(int(units.size()), 1, std::max(1, threads));
    std::vector<FindRows> pieces(units.size());
    std::array<std::vector<qint64>, kTableCount> order;
    std::atomic<std::size_t> next{0};
    std::atomic<bool> givenUp{false};
    std::mutex failure;
    const auto stopped = [&] { return givenUp.load(std::memory_order_relaxed) || (stop && stop()); };
    const auto work = [&](int part) {
        const ErrorInfo e = Guarded([&] {
            if (!readers[std::size_t(part)])
                readers[std::size_t(part)] = OpenReader(file, stop);
            SQLite::Database& db = *readers[std::size_t(part)];
            for (std::size_t u = next++; u < units.size() && !stopped(); u = next++) {
                const ReadUnit& unit = units[u];
                int rows = 0;
                if (unit.order) {
                    RawStatement query(db, TableSql("SELECT rowid FROM %1 ORDER BY Name", unit.category));
                    while (query.Step() && ((++rows & 0xFFF) != 0 || !stopped()))
                        order[std::size_t(unit.category)].push_back(sqlite3_column_int64(query.row, 0));
                    continue;
                }
                RawStatement query(
                    db, TableSql("SELECT rowid, Name, Text FROM %1 WHERE rowid BETWEEN ? AND ? ORDER BY rowid",
                                 unit.category));
                sqlite3_bind_int64(query.row, 1, unit.first);
                sqlite3_bind_int64(query.row, 2, unit.last);
                FindRows& piece = pieces[u];
                piece.category = unit.category;
                piece.Reserve(int(std::min<quint64>(quint64(unit.last) - quint64(unit.first) + 1, kRowsPerRead)));
                while (query.Step() && ((++rows & 0xFF) != 0 || !stopped())) {
                    const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(query.row, 1));
                    const std::string_view nameView(name ? name : "", std::size_t(sqlite3_column_bytes(query.row, 1)));
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query.row, 2));
                    const std::string_view textView(text ? text : "", std::size_t(sqlite3_column_bytes(query.row, 2)));
                    piece.Add(sqlite3_column_int64(query.row, 0), nameView, textView);
                }
            }
        });
        if (e) {
            const std::lock_guard<std::mutex> lock(failure);
            if (!failed)
                failed = e;
            givenUp = true;
        }
    };
    readers.resize(std::size_t(parts));
    {
        std::vector<std::thread> helpers;
        for (int part = 1; part < parts; ++part)
            helpers.emplace_back(work, part);
        work(0);
        for (std::thread& t : helpers)
            t.join();
    }
    readers.clear();
    if (failed) {
        if (error)
            *error = failed;
        return std::nullopt;
    }
    if (stopped())
        return std::nullopt;
    return FindIndex::FromRows(pieces, order, parts, stop);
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

struct FindSource::State
{
    std::mutex mutex;
    std::condition_variable wake; // the reading thread
    std::condition_variable read; // searches waiting for the index
    QString file;
    // Each request of a read counts one up; `done` is the last one answered
    // (with the index, or null when it could not be read).
    std::atomic<quint64> wanted{0};
    quint64 done = 0;
    bool held = false;
    std::atomic<bool> quit{false};
    std::shared_ptr<const FindIndex> index;
};

FindSource::Pending::Pending(std::shared_ptr<State> state, quint64 wanted)
    : mState(std::move(state))
    , mWanted(wanted)
{
}

std::shared_ptr<const FindIndex> FindSource::Pending::Wait(const std::function<bool()>& cancelled) const
{
    std::unique_lock<std::mutex> lock(mState->mutex);
    while (mState->done < mWanted) {
        if (mState->quit || (cancelled && cancelled()))
            return nullptr;
        mState->read.wait_for(lock, std::chrono::milliseconds(5));
    }
    return mState->index;
}

std::shared_ptr<const FindIndex> FindSource::Pending::Ready() const
{
    const std::lock_guard<std::mutex> lock(mState->mutex);
    return mState->done >= mWanted ? mState->index : nullptr;
}

FindSource::FindSource()
    : mState(std::make_shared<State>())
{
    mThread = std::thread([state = mState] {
        for (;;) {
            // Named by what it does, for a look from outside (top -H, /proc).
            pthread_setname_np(pthread_self(), "find idle");
            std::unique_lock<std::mutex> lock(state->mutex);
            state->wake.wait(lock, [&] { return state->quit || (!state->held && state->wanted > state->done); });
            if (state->quit)
                return;
            pthread_setname_np(pthread_self(), "find index");
            const quint64 wanted = state->wanted;
            const QString file = state->file;
            lock.unlock();

            const std::function<bool()> stop = [&] { return state->quit || state->wanted != wanted; };
            std::optional<FindIndex> index;
            if (!file.isEmpty())
                index = ReadFindIndex(
                    file, int(std::clamp<qint64>(QFileInfo(file).size() / kBytesPerThread, 1, kMaxThreads)), stop);
            auto shared = index ? std::make_shared<const FindIndex>(std::move(*index)) : nullptr;

            lock.lock();
            if (state->wanted == wanted) {
                state->index = std::move(shared);
                state->done = wanted;
                state->read.notify_all();
            }
        }
    });
}

FindSource::~FindSource()
{
    {
        const std::lock_guard<std::mutex> lock(mState->mutex);
        mState->quit = true;
    }
    mState->wake.notify_all();
    mState->read.notify_all();
    mThread.join();
}

void FindSource::Request()
{
    mStale = false;
    {
        const std::lock_guard<std::mutex> lock(mState->mutex);
        mState->held = false;
        ++mState->wanted;
    }
    mState->wake.notify_all();
}

void FindSource::RequestIfLarge()
{
    mStale = true;
    {
        const std::lock_guard<std::mutex> lock(mState->mutex);
        mState->held = false;
    }
    // A small file is read in a few milliseconds when a search first asks; a
    // large one as soon as it has changed, so that the search finds it read.
    if (mDb && QFileInfo(mDb->FilePath()).size() >= kReadAtOnceBytes)
        Request();
}

void FindSource::Open(DaoDatabase& db)
{
    Close();
    mDb = &db;
    mVersion = ReadDataVersion(db);
    {
        const std::lock_guard<std::mutex> lock(mState->mutex);
        mState->file = db.FilePath();
    }
    RequestIfLarge();
}

void FindSource::Close()
{
    mDb = nullptr;
    mStale = false;
    {
        const std::lock_guard<std::mutex> lock(mState->mutex);
        mState->file.clear();
        mState->index.reset();
        // Whoever waits gets no index: there is no database.
        mState->done = ++mState->wanted;
        mState->held = false;
    }
    mState->read.notify_all();
}

void FindSource::Changed()
{
    if (!mDb)
        return;
    mVersion = ReadDataVersion(*mDb);
    RequestIfLarge();
}

bool FindSource::Patch(int category, const QString& gone, const QString& stored)
{
    if (!mDb || mStale || category < 0 || category >= kTableCount)
        return false;
    // One row changed through this connection and none through another since
    // the index was asked for: then the index shows the file before that row.
    const DataVersion version = ReadDataVersion(*mDb);
    if (version.other != mVersion.other || version.own != mVersion.own + 1)
        return false;
    std::shared_ptr<const FindIndex> index;
    {
        const std::lock_guard<std::mutex> lock(mState->mutex);
        if (mState->held || mState->done != mState->wanted || !mState->index)
            return false;
        index = mState->index;
    }
    FindIndex changed = index->Without(category, gone);
    if (!stored.isEmpty()) {
        // What the file holds now, as a read would find it.
        const std::optional<StoredItem> item = FindStoredItem(*mDb, category, stored);
        if (!item)
            return false;
        changed = changed.With(category, item->name, item->text);
    }
    auto shared = std::make_shared<const FindIndex>(std::move(changed));
    {
        const std::lock_guard<std::mutex> lock(mState->mutex);
        mState->index = std::move(shared);
    }
    mVersion = version;
    return true;
}

void FindSource::Stored(int category, const QString& previous, const QString& name)
{
    if (!Patch(category, previous, name))
        Changed();
}

void FindSource::Deleted(int category, const QString& name)
{
    if (!Patch(category, name, QString()))
        Changed();
}

void FindSource::Hold()
{
    mStale = true;
    const std::lock_guard<std::mutex> lock(mState->mutex);
    mState->held = true;
    ++mState->wanted;
}

std::shared_ptr<const FindSource::Pending> FindSource::Current()
{
    if (!mDb)
        return nullptr;
    const DataVersion version = ReadDataVersion(*mDb);
    if (version != mVersion) {
        mVersion = version;
        mStale = true;
    }
    bool held = false;
    {
        const std::lock_guard<std::mutex> lock(mState->mutex);
        held = mState->held;
    }
    if (mStale && !held)
        Request();
    const std::lock_guard<std::mutex> lock(mState->mutex);
    return std::make_shared<const Pending>(mState, mState->wanted);
}
