#include "model/CodePage.h"

#include <array>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 0x80..0x9F; the five bytes the code page leaves unassigned keep their own value.
constexpr std::array<char16_t, 32> kHigh{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> MakeDecodeTable()
{
    std::array<char16_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        table[b] = (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : char16_t(b);
    return table;
}

// Characters from U+0080 to U+00FF: the byte of the same value, except the 27
// C1 controls whose bytes carry graphic characters instead.
constexpr std::array<char, 128> MakeLatin1Table()
{
    std::array<char, 128> table{};
    for (int c = 0x80; c < 0x100; ++c)
        table[c - 0x80] = char(c);
    for (int b = 0x80; b < 0xA0; ++b)
        if (kHigh[b - 0x80] != char16_t(b))
            table[b - 0x80] = '?';
    return table;
}

constexpr std::array<char, 128> kLatin1 = MakeLatin1Table();

char EncodeAbove255(char16_t c)
{
    switch (c) {
    case 0x20AC: return char(0x80);
    case 0x201A: return char(0x82);
    case 0x0192: return char(0x83);
    case 0x201E: return char(0x84);
    case 0x2026: return char(0x85);
    case 0x2020: return char(0x86);
    case 0x2021: return char(0x87);
    case 0x02C6: return char(0x88);
    case 0x2030: return char(0x89);
    case 0x0160: return char(0x8A);
    case 0x2039: return char(0x8B);
    case 0x0152: return char(0x8C);
    case 0x017D: return char(0x8E);
    case 0x2018: return char(0x91);
    case 0x2019: return char(0x92);
    case 0x201C: return char(0x93);
    case 0x201D: return char(0x94);
    case 0x2022: return char(0x95);
    case 0x2013: return char(0x96);
    case 0x2014: return char(0x97);
    case 0x02DC: return char(0x98);
    case 0x2122: return char(0x99);
    case 0x0161: return char(0x9A);
    case 0x203A: return char(0x9B);
    case 0x0153: return char(0x9C);
    case 0x017E: return char(0x9E);
    case 0x0178: return char(0x9F);
    default: return '?';
    }
}

} // namespace

constinit const std::array<char16_t, 256> kCp1252Chars = MakeDecodeTable();

namespace {

// `text` already holds as many characters as there are bytes.
void DecodeInto(QByteArrayView bytes, QString& text)
{
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = kCp1252Chars[in[i]];
}

} // namespace

QString DecodeCp1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    DecodeInto(bytes, text);
    return text;
}

void DecodeCp1252(QByteArrayView bytes, QString& text)
{
    text.resize(bytes.size());
    DecodeInto(bytes, text);
}

qsizetype EncodeCp1252(QStringView text, char* out)
{
    const qsizetype n = text.size();
    const char16_t* in = text.utf16();
    qsizetype o = 0;
    qsizetype i = 0;
    // Declarations are nearly all ASCII: many characters are checked at once
    // and copied while they are.
#if defined(__SSE2__)
    const __m128i nonAscii = _mm_set1_epi16(short(0xFF80));
    for (; i + 16 <= n; i += 16) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + 8));
        const __m128i high = _mm_and_si128(_mm_or_si128(first, second), nonAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + o), _mm_packus_epi16(first, second));
        o += 16;
    }
#endif
    for (; i + 4 <= n; i += 4) {
        quint64 four;
        std::memcpy(&four, in + i, sizeof four);
        if (four & 0xFF80FF80FF80FF80ULL)
            break;
        out[o++] = char(in[i]);
        out[o++] = char(in[i + 1]);
        out[o++] = char(in[i + 2]);
        out[o++] = char(in[i + 3]);
    }
    for (; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80)
            out[o++] = char(c);
        else if (c < 0x100)
            out[o++] = kLatin1[c - 0x80];
        else {
            // A character beyond the BMP is one character, so one '?'.
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]))
                ++i;
            out[o++] = EncodeAbove255(c);
        }
    }
    return o;
}

QByteArray EncodeCp1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(EncodeCp1252(text, bytes.data()));
    return bytes;
}
