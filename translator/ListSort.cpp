#include "translator/ListSort.h"

#include "model/CodePage.h"
#include "model/TextRules.h"

#include <QtEndian>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <barrier>
#include <future>
#include <thread>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::size_t kPrefetchAhead = 16;

// Eight key bytes that are each an ASCII character other than NUL: texts whose
// keys tie on such bytes hold the same characters there, but for case.
bool PlainAscii(quint64 bytes)
{
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHighBits = 0x8080808080808080ULL;
    const bool hasZero = ((bytes - kOnes) & ~bytes & kHighBits) != 0;
    return (bytes & kHighBits) == 0 && !hasZero;
}

// Keys are put into buckets by their first 13 bits, in one pass that keeps the
// order of their indexes; the buckets are then sorted each on its own. Names
// spread over a few hundred buckets, each small enough to sort within the cache.
// A large list is cut into parts that count, place and sort side by side.
constexpr int kBucketShift = 51;
constexpr std::size_t kBuckets = std::size_t(1) << (64 - kBucketShift);
// Below this many keys a part is not worth a thread of its own.
constexpr std::size_t kKeysPerTask = 16384;
constexpr unsigned kMostTasks = 8;

std::size_t Bucket(const ListSortKey& key)
{
    return std::size_t(key.high >> kBucketShift);
}

unsigned TasksFor(std::size_t n)
{
    const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
    return unsigned(std::clamp<std::size_t>(std::min(n / kKeysPerTask, threads), 1, kMostTasks));
}

// Runs work(0) .. work(tasks - 1), all at once, the first on this thread.
template <typename Work>
void OnThreads(unsigned tasks, const Work& work)
{
    std::vector<std::future<void>> running;
    for (unsigned t = 1; t < tasks; ++t)
        running.push_back(std::async(std::launch::async, [&work, t] { work(t); }));
    work(0);
    for (std::future<void>& task : running)
        task.get();
}

} // namespace

ListSortKey::ListSortKey(QStringView text, quint32 at)
    : index(at)
{
    // Nearly every name is plain ASCII up to its 16th character: each character
    // is then its own folded byte, put straight into its word.
    const char16_t* chars = text.utf16();
#if defined(__SSE2__)
    if (text.size() >= 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars + 8));
        const __m128i bytes = _mm_packus_epi16(first, second);
        // ASCII without NUL: every code unit from 1 to 0x7F, so the packed bytes
        // are the characters and have no high bit.
        const bool plain =
            _mm_movemask_epi8(bytes) == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())) == 0
            && _mm_movemask_epi8(_mm_cmpeq_epi16(
                   _mm_and_si128(_mm_or_si128(first, second), _mm_set1_epi16(short(0xFF80))), _mm_setzero_si128()))
                   == 0xFFFF;
        if (plain) {
            const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                                _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
            const __m128i folded = _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
            alignas(16) unsigned char out[16];
            _mm_store_si128(reinterpret_cast<__m128i*>(out), folded);
            for (int k = 0; k < 8; ++k) {
                high = (high << 8) | out[k];
                low = (low << 8) | out[8 + k];
            }
            return;
        }
    }
#endif
    const qsizetype ascii = std::min<qsizetype>(text.size(), 16);
    quint64 words[2] = {0, 0};
    qsizetype i = 0;
    for (; i < ascii; ++i) {
        const char16_t c = chars[i];
        if (c == 0 || c >= 0x80)
            break;
        const quint64 folded = c | (unsigned(c - u'A') < 26u ? 0x20u : 0u);
        words[i >> 3] |= folded << (56 - 8 * (i & 7));
    }
    if (i == ascii || chars[i] == 0) {
        high = words[0];
        low = words[1];
        return;
    }

    unsigned char bytes[16] = {};
    int used = 0;
    for (qsizetype i = 0; i < text.size() && used < 16; ++i) {
        char16_t c = text[i].unicode();
        if (c == 0)
            break;
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + (u'a' - u'A'));
        else if (c >= 0xD800)
            c = c < 0xE000 ? char16_t(c + 0x2000) : char16_t(c - 0x800);
        if (c < 0x80) {
            bytes[used++] = static_cast<unsigned char>(c);
            continue;
        }
        const unsigned char coded[3] = {static_cast<unsigned char>(0x80 | (c >> 10)),
                                        static_cast<unsigned char>((c >> 2) & 0xFF), static_cast<unsigned char>(c & 3)};
        for (int k = 0; k < 3 && used < 16; ++k)
            bytes[used++] = coded[k];
    }
    for (int k = 0; k < 8; ++k) {
        high = (high << 8) | bytes[k];
        low = (low << 8) | bytes[8 + k];
    }
}

void ListSortKeys::Append(QStringView text)
{
    mKeys.emplace_back(text, quint32(mKeys.size()));
}

void ListSortKeys::Append(QByteArrayView cp1252)
{
#if defined(__SSE2__)
    // Sixteen bytes or more that are ASCII without NUL, as nearly every name's
    // are: each byte is its own character and its own folded key byte.
    if (cp1252.size() >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cp1252.data()));
        if (_mm_movemask_epi8(bytes) == 0 && _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())) == 0) {
            const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)),
                                                _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
            const __m128i folded = _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
            alignas(16) quint64 words[2];
            _mm_store_si128(reinterpret_cast<__m128i*>(words), folded);
            ListSortKey& key = mKeys.emplace_back();
            key.high = qFromBigEndian(words[0]);
            key.low = qFromBigEndian(words[1]);
            key.index = quint32(mKeys.size() - 1);
            return;
        }
    }
#endif
    // A key looks at 16 characters at most, and each byte is one character.
    char16_t chars[16];
    const qsizetype n = std::min<qsizetype>(cp1252.size(), 16);
    for (qsizetype k = 0; k < n; ++k)
        chars[k] = Cp1252Char(static_cast<unsigned char>(cp1252[k]));
    mKeys.emplace_back(QStringView(chars, n), quint32(mKeys.size()));
}

void ListSortKeys::Sort(const std::function<int(quint32, quint32, qsizetype)>& compare)
{
    const std::size_t n = mKeys.size();
    if (n == 0)
        return;
    // Keys that differ order their texts; keys that tie hold texts whose first
    // characters agree, and the texts decide, equal texts in the order they came.
    const auto less = [&compare](const ListSortKey& a, const ListSortKey& b) {
        if (a.high != b.high)
            return a.high < b.high;
        if (a.low != b.low)
            return a.low < b.low;
        const qsizetype from = PlainAscii(a.high) && PlainAscii(a.low) ? 16 : 0;
        const int order = compare(a.index, b.index, from);
        return order != 0 ? order < 0 : a.index < b.index;
    };

    const unsigned tasks = TasksFor(n);
    // counts[t][b]: the keys of part t in bucket b, then where the first of them goes.
    std::vector<std::array<quint32, kBuckets>> counts(tasks);
    std::vector<ListSortKey> bucketed(n);
    std::array<quint32, kBuckets + 1> starts{};
    std::barrier counted(std::ptrdiff_t(tasks), [&counts, &starts]() noexcept {
        quint32 at = 0;
        for (std::size_t b = 0; b < kBuckets; ++b) {
            starts[b] = at;
            for (std::array<quint32, kBuckets>& part : counts)
                at += std::exchange(part[b], at);
        }
        starts[kBuckets] = at;
    });
    std::barrier placed{std::ptrdiff_t(tasks)};
    OnThreads(tasks, [&](unsigned t) {
        const auto first = mKeys.begin() + std::ptrdiff_t(n * t / tasks);
        const auto last = mKeys.begin() + std::ptrdiff_t(n * (t + 1) / tasks);
        std::array<quint32, kBuckets>& count = counts[t];
        count.fill(0);
        for (auto key = first; key != last; ++key)
            ++count[Bucket(*key)];
        counted.arrive_and_wait();
        for (auto key = first; key != last; ++key)
            bucketed[count[Bucket(*key)]++] = *key;
        placed.arrive_and_wait();
        // Runs of buckets of about as many keys each; a bucket is never split.
        const auto bucketAt = [&starts](std::size_t goal) {
            return std::size_t(std::lower_bound(starts.begin(), starts.end() - 1, quint32(goal)) - starts.begin());
        };
        const std::size_t from = t == 0 ? 0 : bucketAt(n * t / tasks);
        const std::size_t to = t + 1 == tasks ? kBuckets : bucketAt(n * (t + 1) / tasks);
        for (std::size_t b = from; b < to; ++b)
            if (starts[b + 1] - starts[b] > 1)
                std::sort(bucketed.begin() + starts[b], bucketed.begin() + starts[b + 1], less);
    });
    mKeys.swap(bucketed);
}

void ListSortKeys::Gather(std::vector<ReadListItems::Entry>& items)
{
    const std::size_t n = mKeys.size();
    std::vector<ReadListItems::Entry> sorted(n);
    OnThreads(TasksFor(n), [&, tasks = TasksFor(n)](unsigned t) {
        const std::size_t last = n * (t + 1) / tasks;
        for (std::size_t i = n * t / tasks; i < last; ++i) {
            if (i + kPrefetchAhead < last)
                __builtin_prefetch(&items[mKeys[i + kPrefetchAhead].index]);
            sorted[i] = items[mKeys[i].index];
        }
    });
    items.swap(sorted);
    mKeys = {};
}

void SortListItems(std::vector<ListItem>& items)
{
    ListSortKeys keys;
    keys.Reserve(items.size());
    for (std::size_t j = 0; j < items.size(); ++j) {
        // The texts lie all over the heap: asking for the ones a little ahead
        // lets their loads overlap instead of waiting for each in turn.
        if (j + kPrefetchAhead < items.size())
            __builtin_prefetch(items[j + kPrefetchAhead].text.constData());
        keys.Append(items[j].text);
    }
    keys.Sort([&items](quint32 a, quint32 b, qsizetype from) {
        return CompareNoCase(QStringView(items[a].text).sliced(from), QStringView(items[b].text).sliced(from));
    });
    keys.Apply(items);
}

void SortListItems(ReadListItems& items, ListSortKeys keys)
{
    if (keys.Size() != items.Size()) {
        keys = {};
        keys.Reserve(items.Size());
        for (std::size_t j = 0; j < items.Size(); ++j)
            keys.Append(items.Bytes(j));
    }
    keys.Sort([&items](quint32 a, quint32 b, qsizetype from) {
        return CompareNoCaseCp1252(items.Bytes(a).sliced(from), items.Bytes(b).sliced(from));
    });
    keys.Gather(items.Entries());
}
