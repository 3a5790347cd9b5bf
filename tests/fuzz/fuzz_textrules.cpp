// The declaration text rules on arbitrary text: the code page round trip, the
// trimming and naming rules' own promises, and the name order against SQLite's
// NOCASE collation itself, so the in-memory list and the file can never disagree.

#include "FuzzFile.h"

#include "model/CodePage.h"
#include "model/TextRules.h"

#include <sqlite3.h>

namespace {

bool Printable(QChar c)
{
    return c.unicode() >= 33 && c.unicode() <= 126;
}

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// SQLite's own verdict: -1, 0 or 1.
int SqliteNoCase(const QByteArray& a, const QByteArray& b)
{
    static sqlite3* db = [] {
        sqlite3* handle = nullptr;
        if (sqlite3_open(":memory:", &handle) != SQLITE_OK)
            FuzzFail("cannot open an in-memory database");
        return handle;
    }();
    static sqlite3_stmt* query = [] {
        sqlite3_stmt* statement = nullptr;
        const char* sql = "SELECT CASE WHEN ?1 < ?2 COLLATE NOCASE THEN -1 "
                          "WHEN ?1 = ?2 COLLATE NOCASE THEN 0 ELSE 1 END";
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
            FuzzFail("cannot prepare the comparison");
        return statement;
    }();
    sqlite3_reset(query);
    sqlite3_bind_text(query, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(query, 2, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(query) != SQLITE_ROW)
        FuzzFail("the comparison gave no row");
    return sqlite3_column_int(query, 0);
}

// Every LF is the second half of a CR LF.
bool InCrLfForm(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i)
        if (s.at(i) == QLatin1Char('\n') && (i == 0 || s.at(i - 1) != QLatin1Char('\r')))
            return false;
    return true;
}

void CheckTrim(const QString& s)
{
    const QString t = TrimmedNonPrintable(s);
    if (t.isEmpty()) {
        for (QChar c : s)
            FUZZ_CHECK(!Printable(c));
        return;
    }
    FUZZ_CHECK(Printable(t.front()) && Printable(t.back()));
    const qsizetype at = s.indexOf(t);
    FUZZ_CHECK(at >= 0);
    // Only non-printable characters went, and only from the ends.
    for (qsizetype i = 0; i < at; ++i)
        FUZZ_CHECK(!Printable(s.at(i)));
    for (qsizetype i = at + t.size(); i < s.size(); ++i)
        FUZZ_CHECK(!Printable(s.at(i)));
    FUZZ_CHECK(TrimmedNonPrintable(t) == t);
}

void CheckName(const QString& text, const std::optional<QString>& name, const QString& separator)
{
    const qsizetype at = text.indexOf(separator);
    FUZZ_CHECK(name.has_value() == (at >= 0));
    if (!name)
        return;
    QString expected = TrimSpaces(text.left(at));
    if (expected.contains(QLatin1Char('\'')))
        expected.truncate(expected.indexOf(QLatin1Char('\'')));
    FUZZ_CHECK(*name == expected);
}

void CheckLine(const QString& s)
{
    CheckTrim(s);
    const QString cleaned = TrimmedNonPrintable(s);
    const LineKind kind = ClassifyLine(cleaned);
    const int prefix = PrefixLength(kind);
    FUZZ_CHECK(prefix <= cleaned.size());
    if (kind == LineKind::Blank)
        FUZZ_CHECK(cleaned.isEmpty());
    if (kind == LineKind::Constant || kind == LineKind::Sub || kind == LineKind::Function) {
        // The writer's prefix put before the item text gives the same kind back.
        const int category = kind == LineKind::Constant ? 0 : (kind == LineKind::Function ? 2 : 3);
        FUZZ_CHECK(ClassifyLine(StatementPrefix(category) + cleaned.mid(prefix)) == kind);
    }

    CheckName(s, GetConstName(s), QStringLiteral("="));
    CheckName(s, GetFunctionName(s), QStringLiteral(" Lib "));
    CheckName(s, GetSubName(s), QStringLiteral(" Lib "));

    const QString typeName = GetTypeName(s);
    if (!typeName.isEmpty()) {
        FUZZ_CHECK(s.startsWith(QLatin1String("type "), Qt::CaseInsensitive));
        FUZZ_CHECK(s.mid(5).startsWith(typeName));
        FUZZ_CHECK(s.mid(5 + typeName.size()).startsWith(QLatin1String("\r\n")));
    }

    // A text in CR LF form survives a text box unchanged.
    const QString crlf = FromBoxText(ToBoxText(s));
    if (InCrLfForm(s))
        FUZZ_CHECK(crlf == s);
}

void CheckOrder(const QString& a, const QString& b)
{
    const int ab = CompareNoCase(a, b);
    FUZZ_CHECK(Sign(ab) == -Sign(CompareNoCase(b, a)));
    FUZZ_CHECK(CompareNoCase(a, a) == 0);
    if (a.isValidUtf16() && b.isValidUtf16())
        FUZZ_CHECK(Sign(ab) == SqliteNoCase(a.toUtf8(), b.toUtf8()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    // What every file reader hands on: byte-exact both ways.
    const QString decoded = DecodeCp1252(bytes);
    FUZZ_CHECK(decoded.size() == bytes.size());
    FUZZ_CHECK(EncodeCp1252(decoded) == bytes);
    CheckLine(decoded);

    // Two names, from the code page or as raw UTF-16 (any code unit, surrogates
    // and NULs included), cut where the second byte says.
    QString text;
    if (data[0] & 1) {
        text.resize(bytes.size() / 2);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
        CheckLine(text);
    } else {
        text = decoded;
    }
    const qsizetype cut = text.isEmpty() ? 0 : qsizetype(data[1]) % (text.size() + 1);
    CheckOrder(text.left(cut), text.mid(cut));
    return 0;
}
