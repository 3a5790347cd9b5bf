#pragma once

#include "model/Categories.h"

#include <QString>
#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Finding declarations across the four categories by part of a name, a name
// pattern, a constant's value or part of the text. Letters are compared as
// CompareNoCase does: ASCII letters without case, everything else exactly.

enum class FindMode { NameContains, NamePattern, Value, TextContains };

// A number written as Visual Basic reads it: decimal, &H hex or &O octal (with
// an optional & or % suffix; decimals may also end in !, # or @), or 0x hex as C
// writes it; a sign and enclosing parentheses allowed. &H and &O numbers without
// a suffix are Integers up to 4 hex digits and Longs up to 8, so &H8000 is
// -32768 and &HFFFFFFFF is -1; with & they are Longs (&H8000& is 32768). Past
// 32 bits they need 64-bit VBA's LongLong suffix ^ (&HFFFFFFFFFFFFFFFF^ is -1);
// without it VB overflows, so &HFFFFFFFFFFFFFFFF is no number. 0x numbers up to
// 8 hex digits are read as a 32-bit Long, longer ones as C's value. nullopt for
// anything else, expressions and numbers that do not fit included.
std::optional<qint64> ReadVbNumber(QStringView text);

// The value of a constant's item text ("NAME = value ' comment"): the number
// after the first "=", a trailing comment cut off; nullopt when it is no number.
std::optional<qint64> ConstantValue(QStringView itemText);

// Whether a whole name matches a pattern in which * stands for any run of
// characters and ? for one character; ASCII case ignored.
bool MatchesNamePattern(QStringView name, QStringView pattern);

// Many texts one after another. Unlike a string's, its full size can be taken
// at once without filling it first, so that threads writing parts of it also
// bring its pages in side by side.
class FindBytes
{
public:
    FindBytes() = default;
    FindBytes(const FindBytes& other);
    FindBytes& operator=(const FindBytes& other);
    FindBytes(FindBytes&&) = default;
    FindBytes& operator=(FindBytes&&) = default;

    void append(std::string_view s);
    void push_back(char c) { append(std::string_view(&c, 1)); }
    // `size` bytes, left for the caller to write.
    void Allocate(std::size_t size);
    char* data() { return mData.get(); }
    const char* data() const { return mData.get(); }
    std::size_t size() const { return mSize; }
    std::size_t capacity() const { return mCapacity; }
    char& operator[](std::size_t i) { return mData[i]; }
    operator std::string_view() const { return std::string_view(mData.get(), mSize); }

private:
    std::unique_ptr<char[]> mData;
    std::size_t mSize = 0;
    std::size_t mCapacity = 0;
};

// Declarations of one category as they were read from the file, in any order,
// each under its key there (the row id), keys ascending.
struct FindRows
{
    int category = 0;
    std::vector<qint64> keys;
    std::string names;
    std::vector<qsizetype> nameEnds;
    std::string texts;
    std::vector<qsizetype> textEnds;

    void Add(qint64 key, std::string_view name, std::string_view text);
    // Room for about `rows` more rows.
    void Reserve(int rows);
    int Count() const { return int(keys.size()); }
};

// The declarations of an open database, held in memory for finding: each
// entry's category, name and text, and each constant's value worked out once.
// Letters are folded as they are compared, so the texts are held once. A copy
// is cheap and shares the entries; an item stored or deleted after the read
// is put in or taken out of a copy (With, Without) without reading again.
class FindIndex
{
public:
    struct Hits
    {
        // Entry numbers per category, in the order the entries were appended
        // (for an index read from a file, name order).
        std::array<std::vector<int>, kTableCount> byCategory;
        // The query cannot be read in this mode (a value that is no number).
        bool unreadable = false;
        bool cancelled = false;
        qsizetype Total() const;
    };

    FindIndex();

    // Entries put together from rows read in pieces: per category the keys of
    // `order` (its names' order), each found in the pieces of that category
    // (which do not overlap). A key no piece holds is left out. Several threads
    // share the work; nullopt when `stop` said so first.
    static std::optional<FindIndex> FromRows(const std::vector<FindRows>& pieces,
                                             const std::array<std::vector<qint64>, kTableCount>& order, int threads,
                                             const std::function<bool()>& stop);

    void Append(int category, const QString& name, const QString& text);
    // The same from UTF-8, as the database hands texts out.
    void AppendUtf8(int category, std::string_view name, std::string_view text);

    // This index without the entry of `category` named `name` (case ignored);
    // the same when it holds none.
    FindIndex Without(int category, const QString& name) const;
    // This index with an entry put in its category at its name's place (case
    // ignored, as the file orders names); an entry of that name goes first.
    FindIndex With(int category, const QString& name, const QString& text) const;

    // Entry numbers run from 0 to Count() - 1; in a copy that has had entries
    // taken out, those numbers stand for no entry and are never among hits.
    int Count() const;
    // How many entries it holds.
    int Size() const;

    int Category(int entry) const;
    QString Name(int entry) const;
    QString Text(int entry) const;
    // The text up to its first line break.
    QString FirstLine(int entry) const;
    std::optional<qint64> Value(int entry) const;
    // What the index holds in memory, in bytes.
    qsizetype MemoryBytes() const;

    // The entries that match `query` in `mode`; an empty query matches nothing.
    // `cancelled` is asked now and then, from several threads at once on a
    // large index; once it says true the search stops and returns what it has,
    // marked cancelled.
    // `within`, the complete hits of an earlier search in this index that
    // Narrows to this one, lets the search look at those entries only when they
    // are few enough.
    Hits Search(FindMode mode, const QString& query, const std::function<bool()>& cancelled = {},
                const Hits* within = nullptr) const;

    // Whether everything `query` finds in `mode` is found by `previous` too (a
    // part of a name or text that holds the previous part), so that a search
    // for it may look among the previous hits only.
    static bool Narrows(FindMode mode, const QString& previous, const QString& query);

    // Entries of one block, each name and text followed by a NUL; starts[i]
    // is where entry i begins, with one more start at the end.
    struct Block
    {
        std::vector<unsigned char> category;
        std::vector<qint64> value;
        std::vector<unsigned char> hasValue;
        FindBytes names;
        std::vector<qsizetype> nameStarts{0};
        FindBytes texts;
        std::vector<qsizetype> textStarts{0};
        // Which bytes each name and text holds, one bit for a folded letter,
        // a digit, "_" or a space, and bits shared by all other bytes.
        std::vector<quint64> nameBytes;
        std::vector<quint64> textBytes;

        int Count() const { return int(category.size()); }
        std::string_view Name(int entry) const;
        std::string_view Text(int entry) const;
        void Add(int category, std::string_view name, std::string_view text);
        qsizetype MemoryBytes() const;
    };

private:
    // The block and entry of `entry`.
    std::pair<const Block*, int> Locate(int entry) const;
    std::string_view NameBytes(int entry) const;
    // Base entries first..end-1 whose text (names or texts) holds `needle` and,
    // when `pattern` is given, match it as a whole.
    void Contains(bool names, std::string_view needle, std::string_view pattern, int first, int end,
                  const std::function<bool()>& cancelled, Hits* hits) const;
    bool EntryHolds(FindMode mode, int entry, std::string_view needle) const;
    bool EntryMatches(FindMode mode, int entry, std::string_view query, std::optional<qint64> value) const;
    void SearchRange(FindMode mode, const std::string& query, std::optional<qint64> value, int first, int end,
                     const std::function<bool()>& cancelled, Hits* hits) const;
    // The hits of the base put together with the changes since it was read.
    void AddChanges(FindMode mode, std::string_view query, std::optional<qint64> value, Hits* hits) const;

    // The entries as read, each category in name order when read from a file.
    std::shared_ptr<Block> mBase;
    bool mOrdered = false;
    // Base entries taken out since (deleted or stored anew); null when none.
    std::shared_ptr<const std::vector<bool>> mRemoved;
    int mRemovedCount = 0;
    // Entries put in since, by category and then name; numbered after the base's.
    std::shared_ptr<const Block> mAdded;
};
