#include "model/FindIndex.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <numeric>
#include <thread>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView Trimmed(QStringView s)
{
    while (!s.isEmpty() && IsBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && IsBlank(s.back()))
        s.chop(1);
    return s;
}

int DigitValue(QChar c, int base)
{
    int v = -1;
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        v = u - u'0';
    else if (u >= u'a' && u <= u'f')
        v = u - u'a' + 10;
    else if (u >= u'A' && u <= u'F')
        v = u - u'A' + 10;
    return v < base ? v : -1;
}

// Digits of `base` up to the end or a suffix character; the digits' value, at
// most 64 bits. `rest` is what follows the digits.
std::optional<quint64> ReadDigits(QStringView s, int base, QStringView* rest)
{
    quint64 value = 0;
    qsizetype i = 0;
    for (; i < s.size(); ++i) {
        const int d = DigitValue(s[i], base);
        if (d < 0)
            break;
        if (value > (std::numeric_limits<quint64>::max() - quint64(d)) / quint64(base))
            return std::nullopt;
        value = value * quint64(base) + quint64(d);
    }
    if (i == 0)
        return std::nullopt;
    *rest = s.mid(i);
    return value;
}

// A hex or octal literal after its &H or &O: Integer or Long by its size unless a
// suffix fixes the type; the bits are taken as the signed type. Past 32 bits only
// the LongLong suffix ^ of 64-bit VBA reads it; without it VB overflows.
std::optional<qint64> VbRadixLiteral(QStringView digits, int base)
{
    QStringView rest;
    const std::optional<quint64> bits = ReadDigits(digits, base, &rest);
    if (!bits)
        return std::nullopt;
    const quint64 v = *bits;
    if (rest.isEmpty()) {
        if (v <= 0xFFFF)
            return qint64(qint16(quint16(v)));
        if (v <= 0xFFFFFFFF)
            return qint64(qint32(quint32(v)));
        return std::nullopt;
    }
    if (rest.size() != 1)
        return std::nullopt;
    switch (rest[0].unicode()) {
    case u'%': return v <= 0xFFFF ? std::optional<qint64>(qint16(quint16(v))) : std::nullopt;
    case u'&': return v <= 0xFFFFFFFF ? std::optional<qint64>(qint32(quint32(v))) : std::nullopt;
    case u'^': return qint64(v);
    default: return std::nullopt;
    }
}

std::optional<qint64> DecimalLiteral(QStringView s)
{
    QStringView rest;
    const std::optional<quint64> v = ReadDigits(s, 10, &rest);
    if (!v || *v > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    if (rest.isEmpty())
        return qint64(*v);
    if (rest.size() != 1)
        return std::nullopt;
    switch (rest[0].unicode()) {
    case u'%': return *v <= 32767 ? std::optional<qint64>(qint64(*v)) : std::nullopt;
    case u'&': return *v <= 2147483647 ? std::optional<qint64>(qint64(*v)) : std::nullopt;
    case u'^':
    case u'!':
    case u'#':
    case u'@': return qint64(*v);
    default: return std::nullopt;
    }
}

// Where a trailing comment starts: the first "'" outside double quotes.
qsizetype CommentStart(QStringView s)
{
    bool quoted = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'"')
            quoted = !quoted;
        else if (s[i] == u'\'' && !quoted)
            return i;
    }
    return -1;
}

char FoldByte(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

std::string Folded(const QString& s)
{
    QByteArray utf8 = s.toUtf8();
    std::string out(utf8.constData(), std::size_t(utf8.size()));
    for (char& c : out)
        c = FoldByte(c);
    return out;
}

// Whether `size` bytes of `text` are `folded` when folded.
bool EqualFolded(const char* text, const char* folded, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        if (FoldByte(text[i]) != folded[i])
            return false;
    return true;
}

// Where folded `needle` first occurs in `size` bytes from `text`, letters
// compared without case, or null. Sixteen places at a time are tried by their
// first and last byte in both cases, which weeds out most of them before any
// comparison.
const char* FindFoldedIn(const char* text, std::size_t size, std::string_view needle)
{
    const std::size_t m = needle.size();
    if (m == 0)
        return text;
    if (m > size)
        return nullptr;
    const char first = needle[0];
    std::size_t i = 0;
#ifdef __SSE2__
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; };
    const char last = needle[m - 1];
    const __m128i first1 = _mm_set1_epi8(first);
    const __m128i first2 = _mm_set1_epi8(upper(first));
    const __m128i last1 = _mm_set1_epi8(last);
    const __m128i last2 = _mm_set1_epi8(upper(last));
    const std::size_t inner = m >= 2 ? m - 2 : 0;
    for (; i + m - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        const __m128i atFirst = _mm_or_si128(_mm_cmpeq_epi8(a, first1), _mm_cmpeq_epi8(a, first2));
        const __m128i atLast = _mm_or_si128(_mm_cmpeq_epi8(b, last1), _mm_cmpeq_epi8(b, last2));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(atFirst, atLast)));
        while (mask) {
            const unsigned bit = unsigned(__builtin_ctz(mask));
            if (EqualFolded(text + i + bit + 1, needle.data() + 1, inner))
                return text + i + bit;
            mask &= mask - 1;
        }
    }
#endif
    for (; i + m <= size; ++i)
        if (FoldByte(text[i]) == first && EqualFolded(text + i + 1, needle.data() + 1, m - 1))
            return text + i;
    return nullptr;
}

// Start of the next character of UTF-8 text after the one at `i`.
std::size_t NextChar(std::string_view s, std::size_t i)
{
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// * and ? of a folded pattern over UTF-8 text, its letters folded as they are
// compared: ? takes a whole character; a literal byte matches itself, which
// keeps both texts on character boundaries.
bool Glob(std::string_view s, std::string_view p)
{
    std::size_t si = 0;
    std::size_t pi = 0;
    std::size_t star = std::string_view::npos;
    std::size_t mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == '?') {
            si = NextChar(s, si);
            ++pi;
        } else if (pi < p.size() && p[pi] == '*') {
            star = pi++;
            mark = si;
        } else if (pi < p.size() && p[pi] == FoldByte(s[si])) {
            ++si;
            ++pi;
        } else if (star != std::string_view::npos) {
            pi = star + 1;
            mark = NextChar(s, mark);
            si = mark;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

// Names in the file's order: letters folded, then byte by byte, a name before
// the longer ones it begins.
int CompareFolded(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(FoldByte(a[i]));
        const auto y = static_cast<unsigned char>(FoldByte(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The bit of a folded byte in a mask of the bytes a text holds: its own for
// a letter, a digit, "_" or a space (ByteBitExact), else one shared with others.
quint64 ByteBit(char folded)
{
    const auto b = static_cast<unsigned char>(folded);
    if (b >= 'a' && b <= 'z')
        return quint64(1) << (b - 'a');
    if (b >= '0' && b <= '9')
        return quint64(1) << (26 + b - '0');
    if (b == '_')
        return quint64(1) << 36;
    if (b == ' ')
        return quint64(1) << 37;
    return quint64(1) << (38 + b % 26);
}

bool ByteBitExact(char folded)
{
    return (folded >= 'a' && folded <= 'z') || (folded >= '0' && folded <= '9') || folded == '_' || folded == ' ';
}

quint64 BytesMask(std::string_view s)
{
    // Every byte's bit, case folded, worked out once.
    static const std::array<quint64, 256> kBits = [] {
        std::array<quint64, 256> bits{};
        for (int b = 0; b < 256; ++b)
            bits[std::size_t(b)] = ByteBit(FoldByte(char(b)));
        return bits;
    }();
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    // Four at a time, so that the lookups do not wait for one another.
    quint64 m0 = 0;
    quint64 m1 = 0;
    quint64 m2 = 0;
    quint64 m3 = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        m0 |= kBits[b[i]];
        m1 |= kBits[b[i + 1]];
        m2 |= kBits[b[i + 2]];
        m3 |= kBits[b[i + 3]];
    }
    for (; i < n; ++i)
        m0 |= kBits[b[i]];
    return m0 | m1 | m2 | m3;
}

std::string_view Utf8View(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

std::optional<qint64> ReadVbNumber(QStringView text)
{
    QStringView s = Trimmed(text);
    while (s.size() >= 2 && s.front() == u'(' && s.back() == u')')
        s = Trimmed(s.mid(1, s.size() - 2));
    if (s.isEmpty())
        return std::nullopt;
    if (s.front() == u'-' || s.front() == u'+') {
        const bool negative = s.front() == u'-';
        const QStringView rest = Trimmed(s.mid(1));
        if (rest.isEmpty() || rest.front() == u'-' || rest.front() == u'+')
            return std::nullopt;
        const std::optional<qint64> v = ReadVbNumber(rest);
        if (!v || *v == std::numeric_limits<qint64>::min())
            return std::nullopt;
        return negative ? -*v : *v;
    }
    if (s.size() > 2 && s[0] == u'&' && (s[1] == u'H' || s[1] == u'h'))
        return VbRadixLiteral(s.mid(2), 16);
    if (s.size() > 2 && s[0] == u'&' && (s[1] == u'O' || s[1] == u'o'))
        return VbRadixLiteral(s.mid(2), 8);
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        QStringView rest;
        const std::optional<quint64> v = ReadDigits(s.mid(2), 16, &rest);
        if (!v || !rest.isEmpty())
            return std::nullopt;
        if (*v <= 0xFFFFFFFF)
            return qint64(qint32(quint32(*v)));
        // Past 32 bits C's value, which a LongLong holds up to its largest.
        if (*v > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(*v);
    }
    return DecimalLiteral(s);
}

std::optional<qint64> ConstantValue(QStringView itemText)
{
    const qsizetype equals = itemText.indexOf(u'=');
    if (equals < 0)
        return std::nullopt;
    QStringView value = itemText.mid(equals + 1);
    const qsizetype comment = CommentStart(value);
    if (comment >= 0)
        value = value.left(comment);
    return ReadVbNumber(value);
}

bool MatchesNamePattern(QStringView name, QStringView pattern)
{
    const QByteArray utf8 = name.toUtf8();
    return Glob(Utf8View(utf8), Folded(pattern.toString()));
}

qsizetype FindIndex::Hits::Total() const
{
    qsizetype total = 0;
    for (const auto& hits : byCategory)
        total += qsizetype(hits.size());
    return total;
}

FindBytes::FindBytes(const FindBytes& other)
{
    *this = other;
}

FindBytes& FindBytes::operator=(const FindBytes& other)
{
    if (this != &other) {
        Allocate(other.mSize);
        if (mSize)
            std::memcpy(mData.get(), other.mData.get(), mSize);
    }
    return *this;
}

void FindBytes::append(std::string_view s)
{
    if (mSize + s.size() > mCapacity) {
        const std::size_t capacity = std::max(mSize + s.size(), std::max<std::size_t>(64, mCapacity * 2));
        auto grown = std::make_unique_for_overwrite<char[]>(capacity);
        if (mSize)
            std::memcpy(grown.get(), mData.get(), mSize);
        mData = std::move(grown);
        mCapacity = capacity;
    }
    if (!s.empty())
        std::memcpy(mData.get() + mSize, s.data(), s.size());
    mSize += s.size();
}

void FindBytes::Allocate(std::size_t size)
{
    mData = std::make_unique_for_overwrite<char[]>(size);
    mSize = size;
    mCapacity = size;
}

void FindRows::Reserve(int rows)
{
    // A name of some 20 bytes and a text of some 100 is what declarations are.
    keys.reserve(keys.size() + std::size_t(rows));
    nameEnds.reserve(nameEnds.size() + std::size_t(rows));
    textEnds.reserve(textEnds.size() + std::size_t(rows));
    names.reserve(names.size() + std::size_t(rows) * 24);
    texts.reserve(texts.size() + std::size_t(rows) * 100);
}

void FindRows::Add(qint64 key, std::string_view name, std::string_view text)
{
    keys.push_back(key);
    names.append(name);
    nameEnds.push_back(qsizetype(names.size()));
    texts.append(text);
    textEnds.push_back(qsizetype(texts.size()));
}

namespace {

// A constant's value from its UTF-8 text. Most texts are short and plain
// ASCII: those are read without making a string of them.
std::optional<qint64> ConstantValueUtf8(std::string_view text)
{
    constexpr std::size_t kShort = 512;
    if (text.size() <= kShort) {
        char16_t wide[kShort];
        std::size_t i = 0;
        for (; i < text.size() && !(static_cast<unsigned char>(text[i]) & 0x80); ++i)
            wide[i] = char16_t(text[i]);
        if (i == text.size())
            return ConstantValue(QStringView(wide, qsizetype(i)));
    }
    return ConstantValue(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

std::string_view Slice(const FindBytes& buffer, const std::vector<qsizetype>& starts, int entry)
{
    const qsizetype from = starts[std::size_t(entry)];
    const qsizetype to = starts[std::size_t(entry) + 1] - 1; // before the NUL
    return std::string_view(buffer.data() + from, std::size_t(to - from));
}

// Runs parts 0..parts-1 of some work side by side, part 0 on the calling thread.
void RunParts(int parts, const std::function<void(int)>& part)
{
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(std::max(0, parts - 1)));
    for (int p = 1; p < parts; ++p)
        threads.emplace_back(part, p);
    part(0);
    for (std::thread& t : threads)
        t.join();
}

std::string_view RowPart(const std::string& buffer, const std::vector<qsizetype>& ends, int row)
{
    const qsizetype from = row == 0 ? 0 : ends[std::size_t(row) - 1];
    return std::string_view(buffer).substr(std::size_t(from), std::size_t(ends[std::size_t(row)] - from));
}

} // namespace

std::string_view FindIndex::Block::Name(int entry) const
{
    return Slice(names, nameStarts, entry);
}

std::string_view FindIndex::Block::Text(int entry) const
{
    return Slice(texts, textStarts, entry);
}

void FindIndex::Block::Add(int entryCategory, std::string_view name, std::string_view text)
{
    category.push_back(static_cast<unsigned char>(entryCategory));
    const std::optional<qint64> v = entryCategory == CatConstants ? ConstantValueUtf8(text) : std::nullopt;
    value.push_back(v.value_or(0));
    hasValue.push_back(v.has_value());
    // Matching never crosses into the next entry: a typed query holds no NUL.
    names.append(name);
    names.push_back('\0');
    nameStarts.push_back(qsizetype(names.size()));
    texts.append(text);
    texts.push_back('\0');
    textStarts.push_back(qsizetype(texts.size()));
    nameBytes.push_back(BytesMask(name));
    textBytes.push_back(BytesMask(text));
}

qsizetype FindIndex::Block::MemoryBytes() const
{
    const auto bytes = [](const auto& v) { return qsizetype(v.capacity() * sizeof(v[0])); };
    return bytes(category) + bytes(value) + bytes(hasValue) + qsizetype(names.capacity()) + bytes(nameStarts)
           + qsizetype(texts.capacity()) + bytes(textStarts) + bytes(nameBytes) + bytes(textBytes);
}

FindIndex::FindIndex()
    : mBase(std::make_shared<Block>())
{
}

std::optional<FindIndex> FindIndex::FromRows(const std::vector<FindRows>& pieces,
                                             const std::array<std::vector<qint64>, kTableCount>& order, int threads,
                                             const std::function<bool()>& stop)
{
    // Where each entry comes from, in the order of the entries.
    struct Source
    {
        int piece;
        int row;
    };
    const int parts = std::max(1, threads);
    const auto bound = [&](int part, std::size_t n) {
        return std::size_t(quint64(n) * quint64(part) / quint64(parts));
    };
    std::atomic<bool> stopped{false};
    const auto stopNow = [&] {
        if (!stopped.load(std::memory_order_relaxed) && stop && stop())
            stopped = true;
        return stopped.load(std::memory_order_relaxed);
    };

    // Per category where each row id is: a table over its row ids when they
    // are dense (as the file's are), else its pieces in key order to search.
    struct Lookup
    {
        std::vector<int> pieces;
        qint64 low = 0;
        std::vector<qint64> slot; // piece << 32 | row, or -1
    };
    std::array<Lookup, kTableCount> lookups;
    for (int p = 0; p < int(pieces.size()); ++p)
        if (pieces[std::size_t(p)].Count() > 0)
            lookups[std::size_t(pieces[std::size_t(p)].category)].pieces.push_back(p);
    std::vector<int> dense;
    for (Lookup& l : lookups) {
        if (l.pieces.empty())
            continue;
        std::sort(l.pieces.begin(), l.pieces.end(), [&](int a, int b) {
            return pieces[std::size_t(a)].keys.front() < pieces[std::size_t(b)].keys.front();
        });
        qint64 rows = 0;
        l.low = pieces[std::size_t(l.pieces.front())].keys.front();
        qint64 high = l.low;
        for (int p : l.pieces) {
            rows += pieces[std::size_t(p)].Count();
            high = std::max(high, pieces[std::size_t(p)].keys.back());
        }
        const quint64 span = quint64(high) - quint64(l.low);
        if (span < quint64(4 * rows + 65536)) {
            l.slot.assign(std::size_t(span + 1), -1);
            dense.insert(dense.end(), l.pieces.begin(), l.pieces.end());
        }
    }
    RunParts(std::min<int>(parts, std::max<int>(1, int(dense.size()))), [&](int part) {
        for (std::size_t d = std::size_t(part); d < dense.size(); d += std::size_t(parts)) {
            const FindRows& rows = pieces[std::size_t(dense[d])];
            Lookup& l = lookups[std::size_t(rows.category)];
            for (int r = 0; r < rows.Count(); ++r)
                l.slot[std::size_t(quint64(rows.keys[std::size_t(r)]) - quint64(l.low))] = (qint64(dense[d]) << 32) | r;
        }
    });
    const auto find = [&](int category, qint64 key) -> Source {
        const Lookup& l = lookups[std::size_t(category)];
        if (!l.slot.empty()) {
            const quint64 at = quint64(key) - quint64(l.low);
            if (key < l.low || at >= l.slot.size())
                return {-1, -1};
            const qint64 v = l.slot[std::size_t(at)];
            return v < 0 ? Source{-1, -1} : Source{int(v >> 32), int(v & 0xFFFFFFFF)};
        }
        const auto piece = std::upper_bound(l.pieces.begin(), l.pieces.end(), key,
                                            [&](qint64 k, int p) { return k < pieces[std::size_t(p)].keys.front(); });
        if (piece == l.pieces.begin())
            return {-1, -1};
        const std::vector<qint64>& rowKeys = pieces[std::size_t(*(piece - 1))].keys;
        const auto row = std::lower_bound(rowKeys.begin(), rowKeys.end(), key);
        if (row == rowKeys.end() || *row != key)
            return {-1, -1};
        return {*(piece - 1), int(row - rowKeys.begin())};
    };

    std::size_t total = 0;
    for (const auto& keys : order)
        total += keys.size();
    std::vector<Source> sources(total);
    std::vector<unsigned char> categories(total);
    // Each entry's name and text with its NUL.
    std::vector<qsizetype> nameSizes(total);
    std::vector<qsizetype> textSizes(total);
    RunParts(parts, [&](int part) {
        std::size_t at = 0;
        for (int c = 0; c < kTableCount; ++c) {
            const std::vector<qint64>& keys = order[std::size_t(c)];
            const std::size_t from = bound(part, keys.size());
            const std::size_t to = bound(part + 1, keys.size());
            for (std::size_t i = from; i < to; ++i) {
                if (((i - from) & 0xFFFF) == 0 && stopNow())
                    return;
                const Source found = find(c, keys[i]);
                sources[at + i] = found;
                categories[at + i] = static_cast<unsigned char>(c);
                if (found.piece >= 0) {
                    const FindRows& rows = pieces[std::size_t(found.piece)];
                    nameSizes[at + i] = qsizetype(RowPart(rows.names, rows.nameEnds, found.row).size()) + 1;
                    textSizes[at + i] = qsizetype(RowPart(rows.texts, rows.textEnds, found.row).size()) + 1;
                }
            }
            at += keys.size();
        }
    });
    if (stopped)
        return std::nullopt;

    // A key missing from the pieces (the file changed while it was read) is left out.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < total; ++i)
        if (sources[i].piece >= 0) {
            sources[kept] = sources[i];
            categories[kept] = categories[i];
            nameSizes[kept] = nameSizes[i];
            textSizes[kept] = textSizes[i];
            ++kept;
        }
    sources.resize(kept);
    categories.resize(kept);

    FindIndex index;
    index.mOrdered = true;
    Block& block = *index.mBase;
    block.nameStarts.resize(kept + 1);
    block.textStarts.resize(kept + 1);
    block.nameStarts[0] = 0;
    block.textStarts[0] = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        block.nameStarts[i + 1] = block.nameStarts[i] + nameSizes[i];
        block.textStarts[i + 1] = block.textStarts[i] + textSizes[i];
    }
    block.category = std::move(categories);
    block.value.assign(kept, 0);
    block.hasValue.assign(kept, 0);
    block.nameBytes.resize(kept);
    block.textBytes.resize(kept);
    block.names.Allocate(std::size_t(block.nameStarts[kept]));
    block.texts.Allocate(std::size_t(block.textStarts[kept]));

    RunParts(parts, [&](int part) {
        const std::size_t from = bound(part, kept);
        const std::size_t to = bound(part + 1, kept);
        for (std::size_t i = from; i < to; ++i) {
            if (((i - from) & 0x3FFF) == 0 && stopNow())
                return;
            const FindRows& rows = pieces[std::size_t(sources[i].piece)];
            const std::string_view name = RowPart(rows.names, rows.nameEnds, sources[i].row);
            const std::string_view text = RowPart(rows.texts, rows.textEnds, sources[i].row);
            char* n = block.names.data() + block.nameStarts[i];
            std::memcpy(n, name.data(), name.size());
            n[name.size()] = '\0';
            char* t = block.texts.data() + block.textStarts[i];
            std::memcpy(t, text.data(), text.size());
            t[text.size()] = '\0';
            block.nameBytes[i] = BytesMask(name);
            block.textBytes[i] = BytesMask(text);
            if (block.category[i] == CatConstants) {
                const std::optional<qint64> value = ConstantValueUtf8(text);
                block.value[i] = value.value_or(0);
                block.hasValue[i] = value.has_value();
            }
        }
    });
    if (stopped)
        return std::nullopt;
    return index;
}

int FindIndex::Count() const
{
    return mBase->Count() + (mAdded ? mAdded->Count() : 0);
}

int FindIndex::Size() const
{
    return Count() - mRemovedCount;
}

qsizetype FindIndex::MemoryBytes() const
{
    return mBase->MemoryBytes() + (mAdded ? mAdded->MemoryBytes() : 0)
           + (mRemoved ? qsizetype(mRemoved->capacity() / 8) : 0);
}

void FindIndex::Append(int category, const QString& name, const QString& text)
{
    const QByteArray name8 = name.toUtf8();
    const QByteArray text8 = text.toUtf8();
    AppendUtf8(category, Utf8View(name8), Utf8View(text8));
}

void FindIndex::AppendUtf8(int category, std::string_view name, std::string_view text)
{
    // A copy shares the entries; the one appended to gets its own.
    if (mBase.use_count() > 1)
        mBase = std::make_shared<Block>(*mBase);
    mBase->Add(category, name, text);
}

std::pair<const FindIndex::Block*, int> FindIndex::Locate(int entry) const
{
    const int base = mBase->Count();
    if (entry < base)
        return {mBase.get(), entry};
    return {mAdded.get(), entry - base};
}

std::string_view FindIndex::NameBytes(int entry) const
{
    const auto [block, e] = Locate(entry);
    return block->Name(e);
}

int FindIndex::Category(int entry) const
{
    const auto [block, e] = Locate(entry);
    return block->category[std::size_t(e)];
}

QString FindIndex::Name(int entry) const
{
    const std::string_view s = NameBytes(entry);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString FindIndex::Text(int entry) const
{
    const auto [block, e] = Locate(entry);
    const std::string_view s = block->Text(e);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString FindIndex::FirstLine(int entry) const
{
    const auto [block, e] = Locate(entry);
    std::string_view s = block->Text(e);
    const std::size_t end = s.find_first_of("\r\n");
    if (end != std::string_view::npos)
        s = s.substr(0, end);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<qint64> FindIndex::Value(int entry) const
{
    const auto [block, e] = Locate(entry);
    if (!block->hasValue[std::size_t(e)])
        return std::nullopt;
    return block->value[std::size_t(e)];
}

FindIndex FindIndex::Without(int category, const QString& name) const
{
    const QByteArray key8 = name.toUtf8();
    const std::string_view key = Utf8View(key8);
    FindIndex out = *this;
    if (mAdded)
        for (int e = 0; e < mAdded->Count(); ++e)
            if (mAdded->category[std::size_t(e)] == category && CompareFolded(mAdded->Name(e), key) == 0) {
                auto added = std::make_shared<Block>();
                for (int k = 0; k < mAdded->Count(); ++k)
                    if (k != e)
                        added->Add(mAdded->category[std::size_t(k)], mAdded->Name(k), mAdded->Text(k));
                out.mAdded = added->Count() > 0 ? std::move(added) : nullptr;
                return out;
            }

    const Block& base = *mBase;
    int found = -1;
    if (mOrdered) {
        // Each category's entries are in the file's name order.
        const auto begin = base.category.begin();
        const auto from = std::lower_bound(begin, base.category.end(), static_cast<unsigned char>(category));
        const auto to = std::upper_bound(from, base.category.end(), static_cast<unsigned char>(category));
        int low = int(from - begin);
        int high = int(to - begin);
        while (low < high) {
            const int mid = low + (high - low) / 2;
            if (CompareFolded(base.Name(mid), key) < 0)
                low = mid + 1;
            else
                high = mid;
        }
        if (low < int(to - begin) && CompareFolded(base.Name(low), key) == 0)
            found = low;
    } else {
        for (int e = 0; e < base.Count() && found < 0; ++e)
            if (base.category[std::size_t(e)] == category && CompareFolded(base.Name(e), key) == 0)
                found = e;
    }
    if (found < 0 || (mRemoved && (*mRemoved)[std::size_t(found)]))
        return out;
    auto removed = mRemoved ? std::make_shared<std::vector<bool>>(*mRemoved)
                            : std::make_shared<std::vector<bool>>(std::size_t(base.Count()), false);
    (*removed)[std::size_t(found)] = true;
    out.mRemoved = std::move(removed);
    ++out.mRemovedCount;
    return out;
}

FindIndex FindIndex::With(int category, const QString& name, const QString& text) const
{
    FindIndex out = Without(category, name);
    const QByteArray name8 = name.toUtf8();
    const QByteArray text8 = text.toUtf8();
    const std::string_view key = Utf8View(name8);
    auto added = std::make_shared<Block>();
    bool placed = false;
    const int count = out.mAdded ? out.mAdded->Count() : 0;
    for (int k = 0; k < count; ++k) {
        const Block& old = *out.mAdded;
        const int c = old.category[std::size_t(k)];
        if (!placed && (c > category || (c == category && CompareFolded(old.Name(k), key) > 0))) {
            added->Add(category, key, Utf8View(text8));
            placed = true;
        }
        added->Add(c, old.Name(k), old.Text(k));
    }
    if (!placed)
        added->Add(category, key, Utf8View(text8));
    out.mAdded = std::move(added);
    return out;
}

namespace {

// The longest run of plain characters in a folded pattern: every name the
// pattern matches holds it, so a scan for it finds the candidates.
std::string_view LongestLiteral(std::string_view pattern)
{
    std::string_view best;
    std::size_t from = 0;
    for (std::size_t i = 0; i <= pattern.size(); ++i) {
        if (i == pattern.size() || pattern[i] == '*' || pattern[i] == '?') {
            if (i - from > best.size())
                best = pattern.substr(from, i - from);
            from = i + 1;
        }
    }
    return best;
}

// The plain parts a folded pattern begins and ends with, which a matching
// name begins and ends with: before its first wildcard and after its last.
// Exact when stars alone stand between them (or the pattern has no wildcard,
// and a name must be the head and no more).
struct Anchors
{
    std::string_view head;
    std::string_view tail;
    bool exact = false;
};

Anchors PatternAnchors(std::string_view pattern)
{
    const std::size_t first = pattern.find_first_of("*?");
    if (first == std::string_view::npos)
        return {pattern, {}, false};
    const std::size_t last = pattern.find_last_of("*?");
    const std::string_view between = pattern.substr(first, last - first + 1);
    return {pattern.substr(0, first), pattern.substr(last + 1),
            between.find_first_not_of('*') == std::string_view::npos};
}

// Below this many entries one thread finds faster than several start.
constexpr int kEntriesPerThread = 25000;
constexpr int kMaxThreads = 8;

} // namespace

void FindIndex::Contains(bool names, std::string_view needle, std::string_view pattern, int first, int end,
                         const std::function<bool()>& cancelled, Hits* hits) const
{
    const Block& block = *mBase;
    const FindBytes& buffer = names ? block.names : block.texts;
    const std::vector<qsizetype>& starts = names ? block.nameStarts : block.textStarts;
    if (needle.size() == 1) {
        // One byte is looked up in each entry's mask of the bytes it holds,
        // which answers for most bytes without reading the text.
        const std::vector<quint64>& masks = names ? block.nameBytes : block.textBytes;
        const quint64 bit = ByteBit(needle[0]);
        const bool exact = ByteBitExact(needle[0]);
        for (int entry = first; entry < end; ++entry) {
            if (((entry - first) & 0x3FFF) == 0 && cancelled && cancelled()) {
                hits->cancelled = true;
                return;
            }
            if (!(masks[std::size_t(entry)] & bit))
                continue;
            const std::string_view text = Slice(buffer, starts, entry);
            if ((exact || FindFoldedIn(text.data(), text.size(), needle)) && (pattern.empty() || Glob(text, pattern)))
                hits->byCategory[block.category[std::size_t(entry)]].push_back(entry);
        }
        return;
    }
    const char* base = buffer.data();
    std::size_t pos = std::size_t(starts[std::size_t(first)]);
    const std::size_t stop = std::size_t(starts[std::size_t(end)]);
    int entry = first;
    int found = 0;
    while (pos < stop) {
        const char* hit = FindFoldedIn(base + pos, stop - pos, needle);
        if (!hit)
            return;
        const qsizetype at = hit - base;
        // Hits come in order, so the entry is found by walking on from the last.
        while (starts[std::size_t(entry) + 1] <= at)
            ++entry;
        if (pattern.empty() || Glob(Slice(buffer, starts, entry), pattern))
            hits->byCategory[block.category[std::size_t(entry)]].push_back(entry);
        pos = std::size_t(starts[std::size_t(entry) + 1]);
        ++entry;
        if ((++found & 0x3FF) == 0 && cancelled && cancelled()) {
            hits->cancelled = true;
            return;
        }
    }
}

void FindIndex::SearchRange(FindMode mode, const std::string& query, std::optional<qint64> value, int first, int end,
                            const std::function<bool()>& cancelled, Hits* hits) const
{
    const Block& block = *mBase;
    switch (mode) {
    case FindMode::NameContains: Contains(true, query, {}, first, end, cancelled, hits); break;
    case FindMode::TextContains: Contains(false, query, {}, first, end, cancelled, hits); break;
    case FindMode::NamePattern: {
        const Anchors anchors = PatternAnchors(query);
        const std::string_view literal = LongestLiteral(query);
        if (anchors.head.empty() && anchors.tail.empty() && !literal.empty()) {
            Contains(true, literal, query, first, end, cancelled, hits);
            break;
        }
        // A name's first and last bytes rule most names out at once; a pattern
        // that is no more than them and stars needs nothing else.
        const std::size_t shortest = anchors.head.size() + anchors.tail.size();
        for (int entry = first; entry < end; ++entry) {
            if (((entry - first) & 0x3FFF) == 0 && cancelled && cancelled()) {
                hits->cancelled = true;
                break;
            }
            const std::string_view name = block.Name(entry);
            if (name.size() < shortest || !EqualFolded(name.data(), anchors.head.data(), anchors.head.size())
                || !EqualFolded(name.data() + name.size() - anchors.tail.size(), anchors.tail.data(),
                                anchors.tail.size()))
                continue;
            if (anchors.exact || Glob(name, query))
                hits->byCategory[block.category[std::size_t(entry)]].push_back(entry);
        }
        break;
    }
    case FindMode::Value:
        for (int entry = first; entry < end; ++entry)
            if (block.hasValue[std::size_t(entry)] && block.value[std::size_t(entry)] == *value)
                hits->byCategory[block.category[std::size_t(entry)]].push_back(entry);
        break;
    }
}

bool FindIndex::Narrows(FindMode mode, const QString& previous, const QString& query)
{
    if (previous.isEmpty() || (mode != FindMode::NameContains && mode != FindMode::TextContains))
        return false;
    return Folded(query).find(Folded(previous)) != std::string::npos;
}

bool FindIndex::EntryHolds(FindMode mode, int entry, std::string_view needle) const
{
    const auto [block, e] = Locate(entry);
    const std::string_view text = mode == FindMode::NameContains ? block->Name(e) : block->Text(e);
    return FindFoldedIn(text.data(), text.size(), needle) != nullptr;
}

bool FindIndex::EntryMatches(FindMode mode, int entry, std::string_view query, std::optional<qint64> value) const
{
    const auto [block, e] = Locate(entry);
    switch (mode) {
    case FindMode::NameContains:
    case FindMode::TextContains: return EntryHolds(mode, entry, query);
    case FindMode::NamePattern: return Glob(block->Name(e), query);
    case FindMode::Value: return block->hasValue[std::size_t(e)] && block->value[std::size_t(e)] == *value;
    }
    return false;
}

void FindIndex::AddChanges(FindMode mode, std::string_view query, std::optional<qint64> value, Hits* hits) const
{
    if (mRemovedCount > 0)
        for (auto& found : hits->byCategory)
            std::erase_if(found, [&](int entry) { return (*mRemoved)[std::size_t(entry)]; });
    if (!mAdded)
        return;
    const int base = mBase->Count();
    for (int c = 0; c < kTableCount; ++c) {
        std::vector<int> added;
        for (int k = 0; k < mAdded->Count(); ++k)
            if (mAdded->category[std::size_t(k)] == c && EntryMatches(mode, base + k, query, value))
                added.push_back(base + k);
        if (added.empty())
            continue;
        // Each goes among the base's hits at its name's place.
        std::vector<int>& found = hits->byCategory[std::size_t(c)];
        std::vector<int> merged;
        merged.reserve(found.size() + added.size());
        auto from = found.begin();
        for (const int entry : added) {
            const std::string_view name = NameBytes(entry);
            const auto to =
                std::partition_point(from, found.end(), [&](int e) { return CompareFolded(NameBytes(e), name) < 0; });
            merged.insert(merged.end(), from, to);
            merged.push_back(entry);
            from = to;
        }
        merged.insert(merged.end(), from, found.end());
        found.swap(merged);
    }
}

namespace {

// How many threads search `entries` entries: one below the size where several
// pay for their start.
int SearchParts(qsizetype entries)
{
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    return int(std::clamp<qsizetype>(entries / kEntriesPerThread, 1, std::min(hardware, kMaxThreads)));
}

// The parts' hits put together in order: the hits of one search over all.
void Join(std::vector<FindIndex::Hits>& partHits, FindIndex::Hits* hits)
{
    for (int c = 0; c < kTableCount; ++c) {
        std::size_t total = 0;
        for (const FindIndex::Hits& h : partHits)
            total += h.byCategory[std::size_t(c)].size();
        auto& out = hits->byCategory[std::size_t(c)];
        out.reserve(total);
        for (const FindIndex::Hits& h : partHits)
            out.insert(out.end(), h.byCategory[std::size_t(c)].begin(), h.byCategory[std::size_t(c)].end());
    }
    for (const FindIndex::Hits& h : partHits)
        hits->cancelled = hits->cancelled || h.cancelled;
}

// A pattern that is one plain part between stars ("*part*") finds what that
// part contained finds; its part, or nullopt.
std::optional<std::string_view> ContainsPattern(std::string_view pattern)
{
    if (pattern.size() < 3 || pattern.front() != '*' || pattern.back() != '*')
        return std::nullopt;
    const std::string_view inner = pattern.substr(1, pattern.size() - 2);
    if (inner.find_first_of("*?") != std::string_view::npos)
        return std::nullopt;
    return inner;
}

} // namespace

FindIndex::Hits FindIndex::Search(FindMode mode, const QString& query, const std::function<bool()>& cancelled,
                                  const Hits* within) const
{
    Hits hits;
    if (query.isEmpty())
        return hits;
    // Looking at each earlier hit pays only while they are a small part of all.
    if (within && !within->cancelled && (mode == FindMode::NameContains || mode == FindMode::TextContains)
        && within->Total() <= Size() / 16) {
        const std::string needle = Folded(query);
        const qsizetype total = within->Total();
        const int parts = SearchParts(total);
        std::vector<Hits> partHits(static_cast<std::size_t>(parts));
        RunParts(parts, [&](int part) {
            // Part p looks at the earlier hits p * total / parts up to the next part's.
            const qsizetype from = total * part / parts;
            const qsizetype to = total * (part + 1) / parts;
            Hits& out = partHits[std::size_t(part)];
            qsizetype at = 0;
            int looked = 0;
            for (int c = 0; c < kTableCount; ++c) {
                const auto& entries = within->byCategory[std::size_t(c)];
                const qsizetype size = qsizetype(entries.size());
                const qsizetype first = std::clamp(from - at, qsizetype(0), size);
                const qsizetype last = std::clamp(to - at, qsizetype(0), size);
                at += size;
                for (qsizetype i = first; i < last; ++i) {
                    if ((++looked & 0x3FFF) == 0 && cancelled && cancelled()) {
                        out.cancelled = true;
                        return;
                    }
                    const int entry = entries[std::size_t(i)];
                    if (EntryHolds(mode, entry, needle))
                        out.byCategory[std::size_t(c)].push_back(entry);
                }
            }
        });
        Join(partHits, &hits);
        return hits;
    }
    std::optional<qint64> value;
    if (mode == FindMode::Value) {
        value = ReadVbNumber(query);
        if (!value) {
            hits.unreadable = true;
            return hits;
        }
    }
    std::string folded = Folded(query);
    const int base = mBase->Count();
    if (mode == FindMode::NamePattern) {
        if (folded.find_first_not_of('*') == std::string::npos) {
            // Stars alone match every name; an index read from a file holds
            // each category's entries in one run.
            const std::vector<unsigned char>& categories = mBase->category;
            if (mOrdered) {
                auto from = categories.begin();
                for (int c = 0; c < kTableCount; ++c) {
                    const auto to = std::upper_bound(from, categories.end(), static_cast<unsigned char>(c));
                    std::vector<int>& found = hits.byCategory[std::size_t(c)];
                    found.resize(std::size_t(to - from));
                    std::iota(found.begin(), found.end(), int(from - categories.begin()));
                    from = to;
                }
            } else {
                for (int entry = 0; entry < base; ++entry)
                    hits.byCategory[categories[std::size_t(entry)]].push_back(entry);
            }
            AddChanges(mode, folded, value, &hits);
            return hits;
        }
        if (const std::optional<std::string_view> part = ContainsPattern(folded)) {
            mode = FindMode::NameContains;
            folded = std::string(*part);
        }
    }

    // Large sets are cut into runs of entries searched side by side; the runs'
    // hits, put together in order, are the hits of one search over all.
    const int parts = SearchParts(base);
    if (parts == 1) {
        SearchRange(mode, folded, value, 0, base, cancelled, &hits);
    } else {
        std::vector<Hits> partHits(static_cast<std::size_t>(parts));
        const auto bound = [&](int part) { return int(qint64(base) * part / parts); };
        RunParts(parts, [&](int part) {
            SearchRange(mode, folded, value, bound(part), bound(part + 1), cancelled, &partHits[std::size_t(part)]);
        });
        Join(partHits, &hits);
    }
    if (!hits.cancelled)
        AddChanges(mode, folded, value, &hits);
    return hits;
}
