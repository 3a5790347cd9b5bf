#include "model/FindIndex.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <thread>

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

void AppendFolded(std::string* out, std::string_view utf8)
{
    const qsizetype at = qsizetype(out->size());
    out->append(utf8);
    for (auto it = out->begin() + at; it != out->end(); ++it)
        if (*it >= 'A' && *it <= 'Z')
            *it = char(*it + ('a' - 'A'));
}

std::string Folded(const QString& s)
{
    std::string out;
    const QByteArray utf8 = s.toUtf8();
    AppendFolded(&out, std::string_view(utf8.constData(), std::size_t(utf8.size())));
    return out;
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

std::string_view Slice(const std::string& buffer, const std::vector<qsizetype>& starts, int entry)
{
    const qsizetype from = starts[std::size_t(entry)];
    const qsizetype to = starts[std::size_t(entry) + 1] - 1; // before the NUL
    return std::string_view(buffer).substr(std::size_t(from), std::size_t(to - from));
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

void FindIndex::Contains(const std::string& folded, const std::vector<qsizetype>& starts, std::string_view needle,
                         std::string_view pattern, int first, int end, const std::function<bool()>& cancelled,
                         Hits* hits) const
{
    const char* base = folded.data();
    std::size_t pos = std::size_t(starts[std::size_t(first)]);
    const std::size_t stop = std::size_t(starts[std::size_t(end)]);
    int entry = first;
    int found = 0;
    while (pos < stop) {
        const void* hit = memmem(base + pos, stop - pos, needle.data(), needle.size());
        if (!hit)
            return;
        const qsizetype at = static_cast<const char*>(hit) - base;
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
    return text.find(needle) != std::string_view::npos;
}

FindIndex::Hits FindIndex::Search(FindMode mode, const QString& query, const std::function<bool()>& cancelled,
                                  const Hits* within) const
{
    Hits hits;
    if (query.isEmpty())
        return hits;
    // Looking at each earlier hit pays only while they are a small part of all.
    if (within && !within->cancelled && (mode == FindMode::NameContains || mode == FindMode::TextContains)
        && within->Total() <= Count() / 4) {
        const std::string needle = Folded(query);
        int looked = 0;
        for (int c = 0; c < kTableCount; ++c)
            for (int entry : within->byCategory[std::size_t(c)]) {
                if ((++looked & 0x3FFF) == 0 && cancelled && cancelled()) {
                    hits.cancelled = true;
                    return hits;
                }
                if (EntryHolds(mode, entry, needle))
                    hits.byCategory[std::size_t(c)].push_back(entry);
            }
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
    const std::string folded = Folded(query);

    // Large sets are cut into runs of entries searched side by side; the runs'
    // hits, put together in order, are the hits of one search over all.
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    const int parts = std::clamp(Count() / kEntriesPerThread, 1, std::min(hardware, kMaxThreads));
    if (parts == 1) {
        SearchRange(mode, folded, value, 0, Count(), cancelled, &hits);
        return hits;
    }
    std::vector<Hits> partHits(static_cast<std::size_t>(parts));
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(parts) - 1);
    const auto bound = [&](int part) { return int(qint64(Count()) * part / parts); };
    for (int part = 1; part < parts; ++part)
        threads.emplace_back([&, part] {
            SearchRange(mode, folded, value, bound(part), bound(part + 1), cancelled, &partHits[std::size_t(part)]);
        });
    SearchRange(mode, folded, value, 0, bound(1), cancelled, &partHits[0]);
    for (std::thread& t : threads)
        t.join();
    for (int c = 0; c < kTableCount; ++c) {
        std::size_t total = 0;
        for (const Hits& h : partHits)
            total += h.byCategory[std::size_t(c)].size();
        auto& out = hits.byCategory[std::size_t(c)];
        out.reserve(total);
        for (const Hits& h : partHits)
            out.insert(out.end(), h.byCategory[std::size_t(c)].begin(), h.byCategory[std::size_t(c)].end());
    }
    for (const Hits& h : partHits)
        hits.cancelled = hits.cancelled || h.cancelled;
    return hits;
}
