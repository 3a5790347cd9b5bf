#include "translator/ListSort.h"

#include "model/CodePage.h"
#include "model/TextRules.h"

#include <QtGlobal>
#include <algorithm>
#include <array>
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

// A sort of the keys by (high, low), least significant digit first: it makes no
// comparisons, so no branch that the data decides, and it is stable, so keys
// that tie keep the order of their indexes.
void RadixSort(std::vector<ListSortKey>& keys)
{
    constexpr int kBits = 11;
    constexpr int kPassesPerWord = (64 + kBits - 1) / kBits;
    constexpr int kPasses = 2 * kPassesPerWord;
    constexpr quint64 kMask = (quint64(1) << kBits) - 1;
    const auto digit = [](const ListSortKey& key, int pass) {
        const quint64 word = pass < kPassesPerWord ? key.low : key.high;
        return std::size_t((word >> (kBits * (pass % kPassesPerWord))) & kMask);
    };

    const std::size_t n = keys.size();
    std::vector<std::array<quint32, kMask + 1>> counts(kPasses);
    for (const ListSortKey& key : keys)
        for (int pass = 0; pass < kPasses; ++pass)
            ++counts[std::size_t(pass)][digit(key, pass)];

    std::vector<ListSortKey> other(n);
    for (int pass = 0; pass < kPasses; ++pass) {
        std::array<quint32, kMask + 1>& count = counts[std::size_t(pass)];
        // A digit that every key shares moves nothing.
        if (count[digit(keys.front(), pass)] == n)
            continue;
        quint32 start = 0;
        for (quint32& c : count)
            start += std::exchange(c, start);
        for (const ListSortKey& key : keys)
            other[count[digit(key, pass)]++] = key;
        keys.swap(other);
    }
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
    // A key looks at 16 characters at most, and each byte is one character.
    char16_t chars[16];
    const qsizetype n = std::min<qsizetype>(cp1252.size(), 16);
    for (qsizetype k = 0; k < n; ++k)
        chars[k] = Cp1252Char(static_cast<unsigned char>(cp1252[k]));
    mKeys.emplace_back(QStringView(chars, n), quint32(mKeys.size()));
}

void ListSortKeys::Sort(const std::function<int(quint32, quint32, qsizetype)>& compare)
{
    if (mKeys.empty())
        return;
    RadixSort(mKeys);
    // Keys that tie hold texts whose first characters agree: the texts decide
    // those, and equal texts stay in the order they came.
    for (auto run = mKeys.begin(); run != mKeys.end();) {
        auto end = std::find_if(run + 1, mKeys.end(), [&run](const ListSortKey& key) {
            return key.high != run->high || key.low != run->low;
        });
        if (end - run > 1) {
            const qsizetype from = PlainAscii(run->high) && PlainAscii(run->low) ? 16 : 0;
            std::sort(run, end, [&compare, from](const ListSortKey& a, const ListSortKey& b) {
                const int order = compare(a.index, b.index, from);
                return order != 0 ? order < 0 : a.index < b.index;
            });
        }
        run = end;
    }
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
    keys.Apply(items.Entries());
}
