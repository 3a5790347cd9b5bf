#include "model/TextRules.h"

#include "model/Categories.h"
#include "model/CodePage.h"

namespace {

// A line's code units: characters, or the Windows-1252 bytes of a line not yet
// decoded. A byte equals an ASCII character exactly when its character does.
char16_t Unit(const QString& s, qsizetype i)
{
    return s.constData()[i].unicode();
}

char16_t Unit(QByteArrayView s, qsizetype i)
{
    return static_cast<unsigned char>(s.data()[i]);
}

// The keyword tests run on every line of files of many thousands of lines: an
// inline compare of a few code units, not a call into Qt's general comparison.
template <typename Text, std::size_t N>
bool StartsWith(const Text& s, const char16_t (&prefix)[N])
{
    constexpr qsizetype length = qsizetype(N - 1);
    if (s.size() < length)
        return false;
    for (qsizetype i = 0; i < length; ++i)
        if (Unit(s, i) != prefix[i])
            return false;
    return true;
}

template <typename Text>
LineKind Classify(const Text& cleaned)
{
    if (cleaned.isEmpty())
        return LineKind::Blank;
    switch (Unit(cleaned, 0)) {
    case u'\'': return LineKind::Comment;
    case u'G': return StartsWith(cleaned, u"Global Const ") ? LineKind::Constant : LineKind::Other;
    case u'P': return StartsWith(cleaned, u"Public Const ") ? LineKind::Constant : LineKind::Other;
    case u'D':
        if (StartsWith(cleaned, u"Declare Sub "))
            return LineKind::Sub;
        return StartsWith(cleaned, u"Declare Function ") ? LineKind::Function : LineKind::Other;
    case u'T': return StartsWith(cleaned, u"Type ") ? LineKind::TypeStart : LineKind::Other;
    default: return LineKind::Other;
    }
}

constexpr bool IsPrintable(QChar c)
{
    return c.unicode() >= 33 && c.unicode() <= 126;
}

constexpr char16_t FoldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// UTF-16 orders U+E000..U+FFFF after the surrogates; UTF-8 (and so SQLite) orders
// every supplementary character after them. Shifting the two ranges puts code
// units in code point order wherever the strings first differ.
constexpr char16_t InCodePointOrder(char16_t c)
{
    if (c < 0xD800)
        return c;
    return c < 0xE000 ? char16_t(c + 0x2000) : char16_t(c - 0x800);
}

qsizetype Utf8Length(QStringView s)
{
    qsizetype n = 0;
    const char16_t* p = s.utf16();
    const char16_t* end = p + s.size();
    for (; p < end; ++p) {
        const char16_t c = *p;
        if (c < 0x80)
            n += 1;
        else if (c < 0x800)
            n += 2;
        else if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            n += 4;
            ++p;
        } else
            n += 3;
    }
    return n;
}

std::optional<QString> NameBefore(const QString& text, QStringView separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return std::nullopt;
    QString name = TrimSpaces(text.left(at));
    const qsizetype quote = name.indexOf(QLatin1Char('\''));
    if (quote >= 0)
        name.truncate(quote);
    return name;
}

} // namespace

void TrimNonPrintable(QString& s)
{
    const qsizetype n = s.size();
    qsizetype first = 0;
    while (first < n && !IsPrintable(s.at(first)))
        ++first;
    if (first == n) {
        s.clear();
        return;
    }
    qsizetype last = n - 1;
    while (!IsPrintable(s.at(last)))
        --last;
    if (last + 1 < n)
        s.truncate(last + 1);
    if (first > 0)
        s.remove(0, first);
}

QByteArrayView TrimmedNonPrintable(QByteArrayView bytes)
{
    const auto printable = [](char b) { return b >= 33 && b <= 126; };
    qsizetype first = 0;
    qsizetype end = bytes.size();
    while (first < end && !printable(bytes[first]))
        ++first;
    while (end > first && !printable(bytes[end - 1]))
        --end;
    return bytes.sliced(first, end - first);
}

QString TrimmedNonPrintable(QString s)
{
    TrimNonPrintable(s);
    return s;
}

namespace {

// The characters of a text compared as a name: UTF-16 code units, or the
// Windows-1252 bytes of a text kept as read.
char16_t CharAt(QStringView s, qsizetype i)
{
    return s.utf16()[i];
}

char16_t CharAt(QByteArrayView s, qsizetype i)
{
    return Cp1252Char(static_cast<unsigned char>(s[i]));
}

qsizetype Utf8LengthFrom(QStringView s, qsizetype i)
{
    return Utf8Length(s.sliced(i));
}

qsizetype Utf8LengthFrom(QByteArrayView s, qsizetype i)
{
    return Utf8Length(DecodeCp1252(s.sliced(i)));
}

template <typename Text>
int Compare(Text a, Text b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t ca = FoldAscii(CharAt(a, i));
        const char16_t cb = FoldAscii(CharAt(b, i));
        if (ca != cb)
            return InCodePointOrder(ca) < InCodePointOrder(cb) ? -1 : 1;
        // SQLite stops comparing at a NUL in the first string; equal up to there
        // (both NUL), the byte lengths decide.
        if (ca == 0) {
            const qsizetype la = Utf8LengthFrom(a, i);
            const qsizetype lb = Utf8LengthFrom(b, i);
            return la < lb ? -1 : (la > lb ? 1 : 0);
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

} // namespace

int CompareNoCase(QStringView a, QStringView b)
{
    return Compare(a, b);
}

int CompareNoCaseCp1252(QByteArrayView a, QByteArrayView b)
{
    return Compare(a, b);
}

QString TrimSpaces(const QString& s)
{
    qsizetype first = 0;
    qsizetype end = s.size();
    while (first < end && s.at(first) == QLatin1Char(' '))
        ++first;
    while (end > first && s.at(end - 1) == QLatin1Char(' '))
        --end;
    if (first == 0 && end == s.size())
        return s;
    return s.mid(first, end - first);
}

QString GetTypeName(const QString& text)
{
    const qsizetype lineEnd = text.indexOf(QLatin1String("\r\n"));
    if (lineEnd < 0)
        return {};
    const QStringView firstLine = QStringView(text).left(lineEnd);
    if (!firstLine.startsWith(QLatin1String("TYPE "), Qt::CaseInsensitive))
        return {};
    return firstLine.mid(5).toString();
}

QString TypeNameOf(const QString& text)
{
    QString name = GetTypeName(text);
    const qsizetype comment = name.indexOf(QLatin1Char('\''));
    if (comment >= 0)
        name.truncate(comment);
    return TrimSpaces(name);
}

LineKind ClassifyLine(const QString& cleaned)
{
    return Classify(cleaned);
}

LineKind ClassifyLine(QByteArrayView cleaned)
{
    return Classify(cleaned);
}

int PrefixLength(LineKind kind)
{
    switch (kind) {
    case LineKind::Constant: return 13;
    case LineKind::Sub: return 12;
    case LineKind::Function: return 17;
    case LineKind::TypeStart: return 5;
    default: return 0;
    }
}

bool IsBlockBreaker(const QString& line)
{
    return StartsWith(line, u"Global ") || StartsWith(line, u"Declare ") || StartsWith(line, u"Const ");
}

bool IsEndLine(const QString& line)
{
    return StartsWith(line, u"End ");
}

bool IsBlockBreaker(QByteArrayView line)
{
    return StartsWith(line, u"Global ") || StartsWith(line, u"Declare ") || StartsWith(line, u"Const ");
}

bool IsEndLine(QByteArrayView line)
{
    return StartsWith(line, u"End ");
}

std::optional<QString> GetConstName(const QString& text)
{
    return NameBefore(text, u"=");
}

std::optional<QString> GetFunctionName(const QString& text)
{
    return NameBefore(text, u" Lib ");
}

std::optional<QString> GetSubName(const QString& text)
{
    return NameBefore(text, u" Lib ");
}

QString StatementPrefix(int category)
{
    switch (category) {
    case 0: return QStringLiteral("Public Const ");
    case 2: return QStringLiteral("Declare Function ");
    case 3: return QStringLiteral("Declare Sub ");
    default: return {};
    }
}

QString PtrSafeStatementPrefix(int category)
{
    switch (category) {
    case 2: return QStringLiteral("Declare PtrSafe Function ");
    case 3: return QStringLiteral("Declare PtrSafe Sub ");
    default: return StatementPrefix(category);
    }
}

const std::array<TypeSuffix, 6>& TypeSuffixes()
{
    static const std::array<TypeSuffix, 6> table{{
        {u" As Long", QLatin1Char('&')},
        {u" As String", QLatin1Char('$')},
        {u" As Integer", QLatin1Char('%')},
        {u" As Single", QLatin1Char('!')},
        {u" As Double", QLatin1Char('#')},
        {u" As Currency", QLatin1Char('@')},
    }};
    return table;
}

// Both in one pass into a string of the final size: replacing line end after
// line end costs time by the square of a large Type's length.
QString ToBoxText(const QString& crlfText)
{
    if (!crlfText.contains(QLatin1Char('\r')))
        return crlfText;
    QString box(crlfText.size(), Qt::Uninitialized);
    QChar* out = box.data();
    const QChar* in = crlfText.constData();
    const QChar* end = in + crlfText.size();
    while (in < end) {
        if (*in == QLatin1Char('\r') && in + 1 < end && in[1] == QLatin1Char('\n'))
            ++in;
        *out++ = *in++;
    }
    box.truncate(out - box.constData());
    return box;
}

QString FromBoxText(const QString& boxText)
{
    const qsizetype lineEnds = boxText.count(QLatin1Char('\n'));
    if (lineEnds == 0)
        return boxText;
    QString crlf(boxText.size() + lineEnds, Qt::Uninitialized);
    QChar* out = crlf.data();
    for (const QChar c : boxText) {
        if (c == QLatin1Char('\n'))
            *out++ = QLatin1Char('\r');
        *out++ = c;
    }
    return crlf;
}

int DeclarationCategory(LineKind kind)
{
    switch (kind) {
    case LineKind::Constant: return CatConstants;
    case LineKind::Sub: return CatSubs;
    case LineKind::Function: return CatFunctions;
    default: return -1;
    }
}

std::optional<QString> DeclarationName(LineKind kind, const QString& text)
{
    switch (kind) {
    case LineKind::Constant: return GetConstName(text);
    case LineKind::Sub: return GetSubName(text);
    case LineKind::Function: return GetFunctionName(text);
    default: return std::nullopt;
    }
}
