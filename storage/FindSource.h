#pragma once

// What finding across the categories reads from an open database: every
// declaration for the find index, read on threads of their own and kept
// current with the file; one stored item by name; and a mark that tells
// whether the file has changed since it was last read.

#include "model/ErrorInfo.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class DaoDatabase;
class FindIndex;

// The four tables of the database file `file`, each in name order, read over
// connections of their own by up to `threads` threads side by side. Each read holds
// the file for a moment only, so a save elsewhere never waits long; when the
// file changes meanwhile the index may mix both states, which the version
// check of FindSource catches. nullopt when `stop` said so or the file could
// not be read (then `error` says why).
std::optional<FindIndex> ReadFindIndex(const QString& file, int threads, const std::function<bool()>& stop,
                                       ErrorInfo* error = nullptr);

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

// The find index of the open database, read on a thread of its own: a large
// file's as soon as the database opens and again as soon as this program has
// changed it (Changed), a small one's when a search first asks; and read again
// when another program has changed the file (seen when the index is asked for). Searches
// wait for it on their own threads; the user-interface thread never does.
// Everything but Pending is used from the thread that owns the database.
class FindSource
{
public:
    struct State;

    // The index as it is when asked for, or as it will be once read.
    class Pending
    {
    public:
        explicit Pending(std::shared_ptr<State> state, quint64 wanted);
        // Waits until the index is read, asking `cancelled` now and then; null
        // when it could not be read, the database was closed or `cancelled`
        // said so.
        std::shared_ptr<const FindIndex> Wait(const std::function<bool()>& cancelled) const;
        // The index if it is read already, else null.
        std::shared_ptr<const FindIndex> Ready() const;

    private:
        std::shared_ptr<State> mState;
        quint64 mWanted;
    };

    FindSource();
    // Stops a read at once.
    ~FindSource();
    FindSource(const FindSource&) = delete;
    FindSource& operator=(const FindSource&) = delete;

    // Starts reading the index of `db`, which stays open until Close.
    void Open(DaoDatabase& db);
    void Close();
    // This program has changed the file: the index is read again.
    void Changed();
    // This program has stored the item of `category` (0..3) named `name`, in
    // the place of the one named `previous` (empty for a new item): when that
    // is all that changed since the index was read, the index is changed to
    // match at once; otherwise it is read again.
    void Stored(int category, const QString& previous, const QString& name);
    // This program has deleted the item of `category` named `name`; the same.
    void Deleted(int category, const QString& name);
    // Many changes are coming (an import): nothing is read until Changed.
    void Hold();
    // The index current with the file; null when no database is open.
    std::shared_ptr<const Pending> Current();

private:
    void Request();
    void RequestIfLarge();
    // The read index with `gone` taken out and the stored item `stored` (if not
    // empty) put in; false when the index cannot be changed so.
    bool Patch(int category, const QString& gone, const QString& stored);

    std::shared_ptr<State> mState;
    DaoDatabase* mDb = nullptr;
    DataVersion mVersion;
    // The index read last does not show the file as it is now.
    bool mStale = false;
    std::thread mThread;
};
