#include "model/FindIndex.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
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

template <typename Bytes>
void AppendFolded(Bytes* out, std::string_view utf8)
{
    const std::size_t at = out->size();
    out->append(utf8);
    char* folded = out->data() + at;
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if (folded[i] >= 'A' && folded[i] <= 'Z')
            folded[i] = char(folded[i] + ('a' - 'A'));
}

std::string Folded(const QString& s)
{
    std::string out;
    const QByteArray utf8 = s.toUtf8();
    AppendFolded(&out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return out;
}

// Where `needle` first occurs in `size` bytes from `text`, or null. Sixteen
// places at a time are tried by their first and last byte, which weeds out
// most of them before any comparison: faster than memmem for the short parts
// people type.
const char* FindBytesIn(const char* text, std::size_t size, std::string_view needle)
{
    const std::size_t m = needle.size();
    if (m == 0)
        return text;
    if (m > size)
        return nullptr;
    if (m == 1)
        return static_cast<const char*>(std::memchr(text, needle[0], size));
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[m - 1]);
    std::size_t i = 0;
    for (; i + m - 1 + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i + m - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (std::memcmp(text + i + unsigned(bit) + 1, needle.data() + 1, m - 2) == 0)
                return text + i + unsigned(bit);
            mask &= mask - 1;
        }
    }
    const void* rest = memmem(text + i, size - i, needle.data(), m);
    return static_cast<const char*>(rest);
#else
    return static_cast<const char*>(memmem(text, size, needle.data(), m));
#endif
}

// Start of the next character of UTF-8 text after the one at `i`.
std::size_t NextChar(std::string_view s, std::size_t i)
{
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
        ++i;
    return i;
}

// * and ? over folded UTF-8: ? takes a whole character; a literal byte matches
// itself, which keeps both texts on character boundaries.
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
        } else if (pi < p.size() && p[pi] == s[si]) {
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

std::string_view Slice(std::string_view buffer, const std::vector<qsizetype>& starts, int entry)
{
    const qsizetype from = starts[std::size_t(entry)];
    const qsizetype to = starts[std::size_t(entry) + 1] - 1; // before the NUL
    return buffer.substr(std::size_t(from), std::size_t(to - from));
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
    return Glob(Folded(name.toString()), Folded(pattern.toString()));
}

qsizetype FindIndex::Hits::Total() const
{
    qsizetype total = 0;
    for (const auto& hits : byCategory)
        total += qsizetype(hits.size());
    return total;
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

void CopyFolded(char* to, std::string_view from)
{
    for (const char c : from)
        *to++ = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

} // namespace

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
    std::vector<std::vector<int>> byCategory(kTableCount);
    for (int p = 0; p < int(pieces.size()); ++p)
        if (pieces[std::size_t(p)].Count() > 0)
            byCategory[std::size_t(pieces[std::size_t(p)].category)].push_back(p);
    for (auto& list : byCategory)
        std::sort(list.begin(), list.end(), [&](int a, int b) {
            return pieces[std::size_t(a)].keys.front() < pieces[std::size_t(b)].keys.front();
        });
    std::size_t total = 0;
    for (const auto& keys : order)
        total += keys.size();
    std::vector<Source> sources(total);
    std::vector<unsigned char> categories(total);
    // Each entry's name and text with its NUL.
    std::vector<qsizetype> nameSizes(total);
    std::vector<qsizetype> textSizes(total);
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

    RunParts(parts, [&](int part) {
        std::size_t at = 0;
        for (int c = 0; c < kTableCount; ++c) {
            const std::vector<qint64>& keys = order[std::size_t(c)];
            const std::vector<int>& list = byCategory[std::size_t(c)];
            const std::size_t from = bound(part, keys.size());
            const std::size_t to = bound(part + 1, keys.size());
            for (std::size_t i = from; i < to; ++i) {
                if (((i - from) & 0xFFFF) == 0 && stopNow())
                    return;
                const qint64 key = keys[i];
                Source found{-1, -1};
                const auto piece = std::upper_bound(list.begin(), list.end(), key, [&](qint64 k, int p) {
                    return k < pieces[std::size_t(p)].keys.front();
                });
                if (piece != list.begin()) {
                    const std::vector<qint64>& rowKeys = pieces[std::size_t(*(piece - 1))].keys;
                    const auto row = std::lower_bound(rowKeys.begin(), rowKeys.end(), key);
                    if (row != rowKeys.end() && *row == key)
                        found = {*(piece - 1), int(row - rowKeys.begin())};
                }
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
    index.mNameStarts.resize(kept + 1);
    index.mTextStarts.resize(kept + 1);
    index.mNameStarts[0] = 0;
    index.mTextStarts[0] = 0;
    for (std::size_t i = 0; i < kept; ++i) {
        index.mNameStarts[i + 1] = index.mNameStarts[i] + nameSizes[i];
        index.mTextStarts[i + 1] = index.mTextStarts[i] + textSizes[i];
    }
    index.mCategory = std::move(categories);
    index.mValue.assign(kept, 0);
    std::vector<unsigned char> hasValue(kept, 0);
    index.mNames.Allocate(std::size_t(index.mNameStarts[kept]));
    index.mFoldedNames.Allocate(index.mNames.size());
    index.mTexts.Allocate(std::size_t(index.mTextStarts[kept]));
    index.mFoldedTexts.Allocate(index.mTexts.size());

    RunParts(parts, [&](int part) {
        const std::size_t from = bound(part, kept);
        const std::size_t to = bound(part + 1, kept);
        for (std::size_t i = from; i < to; ++i) {
            if (((i - from) & 0x3FFF) == 0 && stopNow())
                return;
            const FindRows& rows = pieces[std::size_t(sources[i].piece)];
            const std::string_view name = RowPart(rows.names, rows.nameEnds, sources[i].row);
            const std::string_view text = RowPart(rows.texts, rows.textEnds, sources[i].row);
            const std::size_t n = std::size_t(index.mNameStarts[i]);
            std::memcpy(index.mNames.data() + n, name.data(), name.size());
            CopyFolded(index.mFoldedNames.data() + n, name);
            index.mNames[n + name.size()] = '\0';
            index.mFoldedNames[n + name.size()] = '\0';
            const std::size_t t = std::size_t(index.mTextStarts[i]);
            std::memcpy(index.mTexts.data() + t, text.data(), text.size());
            CopyFolded(index.mFoldedTexts.data() + t, text);
            index.mTexts[t + text.size()] = '\0';
            index.mFoldedTexts[t + text.size()] = '\0';
            if (index.mCategory[i] == CatConstants) {
                const std::optional<qint64> value =
                    ConstantValue(QString::fromUtf8(text.data(), qsizetype(text.size())));
                index.mValue[i] = value.value_or(0);
                hasValue[i] = value.has_value();
            }
        }
    });
    if (stopped)
        return std::nullopt;
    index.mHasValue.assign(hasValue.begin(), hasValue.end());
    return index;
}

qsizetype FindIndex::MemoryBytes() const
{
    const auto bytes = [](const auto& v) { return qsizetype(v.capacity() * sizeof(v[0])); };
    return bytes(mCategory) + bytes(mValue) + qsizetype(mHasValue.capacity() / 8) + qsizetype(mNames.capacity())
           + qsizetype(mFoldedNames.capacity()) + bytes(mNameStarts) + qsizetype(mTexts.capacity())
           + qsizetype(mFoldedTexts.capacity()) + bytes(mTextStarts);
}

void FindIndex::Append(int category, const QString& name, const QString& text)
{
    const QByteArray name8 = name.toUtf8();
    const QByteArray text8 = text.toUtf8();
    AppendUtf8(category, std::string_view(name8.constData(), std::size_t(name8.size())),
               std::string_view(text8.constData(), std::size_t(text8.size())));
}

void FindIndex::AppendUtf8(int category, std::string_view name, std::string_view text)
{
    mCategory.push_back(static_cast<unsigned char>(category));
    const std::optional<qint64> value =
        category == CatConstants ? ConstantValue(QString::fromUtf8(text.data(), qsizetype(text.size()))) : std::nullopt;
    mValue.push_back(value.value_or(0));
    mHasValue.push_back(value.has_value());

    // Matching never crosses into the next entry: a typed query holds no NUL.
    mNames.append(name);
    mNames.push_back('\0');
    AppendFolded(&mFoldedNames, name);
    mFoldedNames.push_back('\0');
    mNameStarts.push_back(qsizetype(mNames.size()));

    mTexts.append(text);
    mTexts.push_back('\0');
    AppendFolded(&mFoldedTexts, text);
    mFoldedTexts.push_back('\0');
    mTextStarts.push_back(qsizetype(mTexts.size()));
}

QString FindIndex::Name(int entry) const
{
    const std::string_view s = Slice(mNames, mNameStarts, entry);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString FindIndex::Text(int entry) const
{
    const std::string_view s = Slice(mTexts, mTextStarts, entry);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString FindIndex::FirstLine(int entry) const
{
    std::string_view s = Slice(mTexts, mTextStarts, entry);
    const std::size_t end = s.find_first_of("\r\n");
    if (end != std::string_view::npos)
        s = s.substr(0, end);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

std::optional<qint64> FindIndex::Value(int entry) const
{
    if (!mHasValue[std::size_t(entry)])
        return std::nullopt;
    return mValue[std::size_t(entry)];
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

// Below this many entries one thread finds faster than several start.
constexpr int kEntriesPerThread = 25000;
constexpr int kMaxThreads = 8;

} // namespace

void FindIndex::Contains(std::string_view folded, const std::vector<qsizetype>& starts, std::string_view needle,
                         std::string_view pattern, int first, int end, const std::function<bool()>& cancelled,
                         Hits* hits) const
{
    const char* base = folded.data();
    std::size_t pos = std::size_t(starts[std::size_t(first)]);
    const std::size_t stop = std::size_t(starts[std::size_t(end)]);
    int entry = first;
    int found = 0;
    while (pos < stop) {
        const char* hit = FindBytesIn(base + pos, stop - pos, needle);
        if (!hit)
            return;
        const qsizetype at = hit - base;
        // Hits come in order, so the entry is found by walking on from the last.
        while (starts[std::size_t(entry) + 1] <= at)
            ++entry;
        if (pattern.empty() || Glob(Slice(folded, starts, entry), pattern))
            hits->byCategory[mCategory[std::size_t(entry)]].push_back(entry);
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
    switch (mode) {
    case FindMode::NameContains: Contains(mFoldedNames, mNameStarts, query, {}, first, end, cancelled, hits); break;
    case FindMode::TextContains: Contains(mFoldedTexts, mTextStarts, query, {}, first, end, cancelled, hits); break;
    case FindMode::NamePattern: {
        const std::string_view literal = LongestLiteral(query);
        if (!literal.empty()) {
            Contains(mFoldedNames, mNameStarts, literal, query, first, end, cancelled, hits);
            break;
        }
        for (int entry = first; entry < end; ++entry) {
            if (((entry - first) & 0x3FFF) == 0 && cancelled && cancelled()) {
                hits->cancelled = true;
                break;
            }
            if (Glob(Slice(mFoldedNames, mNameStarts, entry), query))
                hits->byCategory[mCategory[std::size_t(entry)]].push_back(entry);
        }
        break;
    }
    case FindMode::Value:
        for (int entry = first; entry < end; ++entry)
            if (mHasValue[std::size_t(entry)] && mValue[std::size_t(entry)] == *value)
                hits->byCategory[mCategory[std::size_t(entry)]].push_back(entry);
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
    const std::string_view text = mode == FindMode::NameContains ? Slice(mFoldedNames, mNameStarts, entry)
                                                                 : Slice(mFoldedTexts, mTextStarts, entry);
    return FindBytesIn(text.data(), text.size(), needle) != nullptr;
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
        && within->Total() <= Count() / 16) {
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
    if (mode == FindMode::NamePattern) {
        if (folded.find_first_not_of('*') == std::string::npos) {
            // Stars alone match every name.
            for (int entry = 0; entry < Count(); ++entry)
                hits.byCategory[mCategory[std::size_t(entry)]].push_back(entry);
            return hits;
        }
        if (const std::optional<std::string_view> part = ContainsPattern(folded)) {
            mode = FindMode::NameContains;
            folded = std::string(*part);
        }
    }

    // Large sets are cut into runs of entries searched side by side; the runs'
    // hits, put together in order, are the hits of one search over all.
    const int parts = SearchParts(Count());
    if (parts == 1) {
        SearchRange(mode, folded, value, 0, Count(), cancelled, &hits);
        return hits;
    }
    std::vector<Hits> partHits(static_cast<std::size_t>(parts));
    const auto bound = [&](int part) { return int(qint64(Count()) * part / parts); };
    RunParts(parts, [&](int part) {
        SearchRange(mode, folded, value, bound(part), bound(part + 1), cancelled, &partHits[std::size_t(part)]);
    });
    Join(partHits, &hits);
    return hits;
}
