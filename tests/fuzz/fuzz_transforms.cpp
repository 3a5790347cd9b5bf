// The Process menu's text transforms on arbitrary item texts: each keeps the
// promise it makes about what it cuts, what it sets aside and what it leaves.

#include "FuzzFile.h"

#include "model/CodePage.h"
#include "translator/ListTransforms.h"

#include <QStringList>

namespace {

const QLatin1String kCrLf("\r\n");
const QLatin1Char kApostrophe('\'');

void CheckConstantComment(const QString& text)
{
    const std::optional<QString> result = StripConstantComment(text);
    const qsizetype f = text.indexOf(kApostrophe);
    if (f < 0) {
        FUZZ_CHECK(result == text);
        return;
    }
    FUZZ_CHECK(result.has_value() == (f > 0));
    if (result)
        FUZZ_CHECK(*result == text || *result == text.left(f));
}

void CheckRoutineComment(const QString& text)
{
    const std::optional<QString> result = StripRoutineComment(text);
    QString head = text;
    if (head.contains(kCrLf))
        head.truncate(head.indexOf(kCrLf));
    if (head.contains(kApostrophe))
        head.truncate(head.indexOf(kApostrophe));
    if (head == text) {
        FUZZ_CHECK(result == text);
        return;
    }
    FUZZ_CHECK(result.has_value() == !head.isEmpty());
    if (result)
        FUZZ_CHECK(*result == head);
}

void CheckShorten(const QString& text, bool isFunction)
{
    const QString result = isFunction ? ShortenFunctionTypes(text) : ShortenSubTypes(text);
    const qsizetype b = text.indexOf(kCrLf);
    const qsizetype c = text.indexOf(kApostrophe);
    const qsizetype split = b < 0 ? c : (c < 0 ? b : std::min(b, c));
    const QString tail = split < 0 ? QString() : text.mid(split);
    // The comment and further lines come back unchanged; clauses only shrink.
    FUZZ_CHECK(result.endsWith(tail));
    FUZZ_CHECK(result.size() <= text.size());
    const QString head = split < 0 ? text : text.left(split);
    if (!isFunction && !head.contains(QLatin1String(" As ")))
        FUZZ_CHECK(result == text);
}

void CheckTypeComments(const QString& block)
{
    const QString result = StripTypeComments(block);
    if (block.startsWith(QLatin1String("ENUM_")) || block.startsWith(QLatin1String("UNION_"))
        || block.startsWith(kApostrophe)) {
        FUZZ_CHECK(result == block);
        return;
    }
    // Line by line: a comment goes up to its line's end, the line break stays,
    // and the last line (with no break after it) keeps its comment.
    const QStringList before = block.split(kCrLf);
    const QStringList after = result.split(kCrLf);
    FUZZ_CHECK(before.size() == after.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const QString& line = before.at(i);
        const bool last = i + 1 == before.size();
        const qsizetype f = line.indexOf(kApostrophe);
        FUZZ_CHECK(after.at(i) == (f < 0 || last ? line : line.left(f)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QString text;
    if (data[0] & 1) {
        // Typed or pasted text: any UTF-16 code unit.
        text.resize(bytes.size() / 2);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
    } else {
        text = DecodeCp1252(bytes);
    }
    CheckConstantComment(text);
    CheckRoutineComment(text);
    CheckShorten(text, true);
    CheckShorten(text, false);
    CheckTypeComments(text);
    return 0;
}
