#include "translator/ListTransforms.h"

#include "model/TextRules.h"

namespace {

const QLatin1Char kApostrophe('\'');
const QLatin1Char kQuote('"');
const QLatin1String kLineBreak("\r\n");
const QLatin1String kLib(" Lib ");
const QLatin1String kAs(" As ");

// A clause found at p is only the clause when no longer word goes on after it:
// " As Long" must not eat the start of " As Longitude".
bool EndsWord(const QString& s, qsizetype end)
{
    if (end >= s.size())
        return true;
    const QChar c = s.at(end);
    return !(c.isLetterOrNumber() || c == QLatin1Char('_'));
}

void ShortenParameterClauses(QString& head)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype p = head.indexOf(kAs, start);
        if (p < 0)
            break;
        for (const TypeSuffix& row : TypeSuffixes()) {
            const qsizetype len = row.clause.size();
            if (QStringView(head).mid(p, len) == row.clause && EndsWord(head, p + len)) {
                ReplaceAt(head, row.suffix, len, p);
                break;
            }
        }
        start = p + 1;
        if (start >= head.size())
            break;
    }
}

// Splits off what follows the declaration itself: from the first line break or
// the first "'", whichever comes first.
qsizetype SplitPoint(const QString& text)
{
    const qsizetype b = text.indexOf(kLineBreak);
    const qsizetype c = text.indexOf(kApostrophe);
    if (b < 0)
        return c;
    if (c < 0)
        return b;
    return std::min(b, c);
}

QString ShortenTypes(const QString& text, bool isFunction)
{
    const qsizetype split = SplitPoint(text);
    QString head = split < 0 ? text : text.left(split);
    const QString tail = split < 0 ? QString() : text.mid(split);

    if (isFunction) {
        TrimNonPrintable(head);
        for (const TypeSuffix& row : TypeSuffixes()) {
            if (head.endsWith(row.clause)) {
                InsertBeforeLib(head, row.suffix, row.clause.size());
                break;
            }
        }
    }
    ShortenParameterClauses(head);
    return head + tail;
}

} // namespace

std::optional<QString> StripConstantComment(const QString& text)
{
    const qsizetype f = text.indexOf(kApostrophe);
    if (f < 0)
        return text;
    const qsizetype q = text.indexOf(kQuote);
    if (q < 0 || q > f) {
        const QString head = text.left(f);
        if (head.isEmpty())
            return std::nullopt;
        return head;
    }
    const qsizetype q2 = text.indexOf(kQuote, q + 1);
    if (q2 < 0 || q2 > f)
        return text;
    return text.left(f);
}

std::optional<QString> StripRoutineComment(const QString& text)
{
    QString head = text;
    bool cut = false;
    const qsizetype b = head.indexOf(kLineBreak);
    if (b >= 0) {
        head.truncate(b);
        cut = true;
    }
    const qsizetype c = head.indexOf(kApostrophe);
    if (c >= 0) {
        head.truncate(c);
        cut = true;
    }
    if (!cut)
        return text;
    if (head.isEmpty())
        return std::nullopt;
    return head;
}

QString ShortenFunctionTypes(const QString& text)
{
    return ShortenTypes(text, true);
}

QString ShortenSubTypes(const QString& text)
{
    return ShortenTypes(text, false);
}

void InsertBeforeLib(QString& s, QChar ch, qsizetype len)
{
    const qsizetype p = s.indexOf(kLib);
    if (p < 0)
        return;
    s.chop(len);
    s.insert(std::min(p, s.size()), ch);
}

void ReplaceAt(QString& s, QChar ch, qsizetype len, qsizetype p)
{
    s = s.left(p) + ch + s.mid(p + len);
}

QString StripTypeComments(const QString& block)
{
    if (block.startsWith(QLatin1String("ENUM_")) || block.startsWith(QLatin1String("UNION_"))
        || block.startsWith(kApostrophe))
        return block;
    QString s = block;
    for (;;) {
        const qsizetype f = s.indexOf(kApostrophe);
        if (f < 0)
            break;
        const qsizetype b = s.indexOf(kLineBreak, f);
        if (b < 0)
            break;
        s.remove(f, b - f);
    }
    return s;
}
