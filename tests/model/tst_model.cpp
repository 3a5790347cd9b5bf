#include "support/Files.h"
#include "support/TestHome.h"
#include "support/TestMain.h"

#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/DeclarationReader.h"
#include "model/FileError.h"
#include "model/FileLookup.h"
#include "model/LineReader.h"
#include "model/LineWriter.h"
#include "model/TextRules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <algorithm>

Q_DECLARE_METATYPE(LineKind)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

} // namespace

class TestModel : public QObject
{
    Q_OBJECT

private slots:
    void lineKinds_data();
    void lineKinds();
    void blockLines_data();
    void blockLines();
    void names_data();
    void names();
    void trimNonPrintable_data();
    void trimNonPrintable();
    void lineRulesOnBytes();
    void trimSpaces_data();
    void trimSpaces();
    void getTypeName_data();
    void getTypeName();
    void typeSuffixes();
    void boxText_data();
    void boxText();
    void categories_data();
    void categories();

    void compareNoCase_data();
    void compareNoCase();
    void compareNoCaseCp1252AgreesWithCharacters();
    void compareNoCaseAgreesWithSqlite();

    void codePageRoundTripsEveryByte();
    void codePageDecode_data();
    void codePageDecode();
    void codePageEncode_data();
    void codePageEncode();

    void lineReader_data();
    void lineReader();
    void lineReaderCrAtDefaultBlockEnd();
    void lineReaderLongLine();
    void lineReaderFindsEveryLineEnd();
    void lineReaderReopens();
    void lineReaderOpenFails_data();
    void lineReaderOpenFails();
    void lineReaderReadError();
    void declarationReader_data();
    void declarationReader();
    void importItemAgreesWithImportRecord();
    void entryNameNoCase_data();
    void entryNameNoCase();
    void everyByteButLineEndsSurvives();

    void lineWriterWritesCp1252Lines();
    void lineWriterTruncates();
    void lineWriterOpenFails();
    void lineWriterReportsFullDisk();
};

// Lines as read from a file: cleaned, classified, and the item text taken after
// the prefix; "written" is the statement a writer makes of that item again.
void TestModel::lineKinds_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<LineKind>("kind");
    QTest::addColumn<QString>("itemText");
    QTest::addColumn<QString>("written");

    QTest::newRow("empty") << QString() << LineKind::Blank << QString() << QString();
    QTest::newRow("blanks and tabs") << QStringLiteral(" \t \t") << LineKind::Blank << QString() << QString();
    QTest::newRow("comment") << QStringLiteral("' Constants") << LineKind::Comment << QString() << QString();
    QTest::newRow("indented comment") << QStringLiteral("\t' x") << LineKind::Comment << QString() << QString();
    QTest::newRow("global const") << QStringLiteral("Global Const WM_USER = &H400") << LineKind::Constant
                                  << QStringLiteral("WM_USER = &H400")
                                  << QStringLiteral("Public Const WM_USER = &H400");
    QTest::newRow("public const") << QStringLiteral("Public Const WM_USER = &H400") << LineKind::Constant
                                  << QStringLiteral("WM_USER = &H400")
                                  << QStringLiteral("Public Const WM_USER = &H400");
    QTest::newRow("const with dirt around") << QStringLiteral("\t  Global Const X = 1 \u00A0") << LineKind::Constant
                                            << QStringLiteral("X = 1") << QStringLiteral("Public Const X = 1");
    QTest::newRow("blanks after the prefix stay")
        << QStringLiteral("Public Const   X = 1") << LineKind::Constant << QStringLiteral("  X = 1")
        << QStringLiteral("Public Const   X = 1");
    QTest::newRow("sub") << QStringLiteral("Declare Sub Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)")
                         << LineKind::Sub << QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)")
                         << QStringLiteral("Declare Sub Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)");
    QTest::newRow("function") << QStringLiteral("Declare Function GetTickCount Lib \"kernel32\" () As Long")
                              << LineKind::Function << QStringLiteral("GetTickCount Lib \"kernel32\" () As Long")
                              << QStringLiteral("Declare Function GetTickCount Lib \"kernel32\" () As Long");
    QTest::newRow("type start") << QStringLiteral("Type RECT") << LineKind::TypeStart << QStringLiteral("RECT")
                                << QString();
    QTest::newRow("const without scope") << QStringLiteral("Const WM_USER = &H400") << LineKind::Other << QString()
                                         << QString();
    QTest::newRow("private declare") << QStringLiteral("Private Declare Sub Sleep Lib \"kernel32\" (ByVal n As Long)")
                                     << LineKind::Other << QString() << QString();
    QTest::newRow("declare in small letters")
        << QStringLiteral("declare function GetTickCount Lib \"kernel32\" () As Long") << LineKind::Other << QString()
        << QString();
    QTest::newRow("public type") << QStringLiteral("Public Type RECT") << LineKind::Other << QString() << QString();
    QTest::newRow("TYPE in capitals") << QStringLiteral("TYPE RECT") << LineKind::Other << QString() << QString();
    QTest::newRow("rem") << QStringLiteral("Rem Constants") << LineKind::Other << QString() << QString();
    QTest::newRow("two blanks inside the keywords")
        << QStringLiteral("Global  Const X = 1") << LineKind::Other << QString() << QString();
    QTest::newRow("tab after the keyword")
        << QStringLiteral("Declare\tSub S Lib \"k\" ()") << LineKind::Other << QString() << QString();
    QTest::newRow("keyword alone") << QStringLiteral("Declare Sub ") << LineKind::Other << QString() << QString();
    QTest::newRow("code") << QStringLiteral("x = GetTickCount()") << LineKind::Other << QString() << QString();
}

void TestModel::lineKinds()
{
    QFETCH(QString, raw);
    QFETCH(LineKind, kind);
    QFETCH(QString, itemText);
    QFETCH(QString, written);

    const QString cleaned = TrimmedNonPrintable(raw);
    QCOMPARE(ClassifyLine(cleaned), kind);
    const int prefix = PrefixLength(kind);
    if (prefix == 0)
        return;
    QCOMPARE(cleaned.mid(prefix), itemText);
    int category = -1;
    switch (kind) {
    case LineKind::Constant: category = CatConstants; break;
    case LineKind::Function: category = CatFunctions; break;
    case LineKind::Sub: category = CatSubs; break;
    default: return;
    }
    QCOMPARE(StatementPrefix(category) + itemText, written);
    QCOMPARE(ClassifyLine(written), kind);
}

void TestModel::blockLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("breaker");
    QTest::addColumn<bool>("end");

    QTest::newRow("end type") << QStringLiteral("End Type") << false << true;
    QTest::newRow("end with a comment") << QStringLiteral("End Type ' RECT") << false << true;
    QTest::newRow("end alone") << QStringLiteral("End") << false << false;
    QTest::newRow("indented end") << QStringLiteral("    End Type") << false << false;
    QTest::newRow("endtype") << QStringLiteral("EndType") << false << false;
    QTest::newRow("member") << QStringLiteral("    Left As Long") << false << false;
    QTest::newRow("global") << QStringLiteral("Global Const X = 1") << true << false;
    QTest::newRow("declare") << QStringLiteral("Declare Function F Lib \"k\" () As Long") << true << false;
    QTest::newRow("const") << QStringLiteral("Const X = 1") << true << false;
    QTest::newRow("public const") << QStringLiteral("Public Const X = 1") << false << false;
    QTest::newRow("indented declare") << QStringLiteral("\tDeclare Sub S Lib \"k\" ()") << false << false;
    QTest::newRow("member named Constant") << QStringLiteral("Constant As Long") << false << false;
}

void TestModel::blockLines()
{
    QFETCH(QString, line);
    QFETCH(bool, breaker);
    QFETCH(bool, end);
    QCOMPARE(IsBlockBreaker(line), breaker);
    QCOMPARE(IsEndLine(line), end);
}

void TestModel::names_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QString>>("name");

    const auto some = [](const char* s) { return std::optional<QString>(QString::fromLatin1(s)); };
    const std::optional<QString> none;

    QTest::newRow("const") << int(CatConstants) << QStringLiteral("WM_USER = &H400") << some("WM_USER");
    QTest::newRow("const with a comment")
        << int(CatConstants) << QStringLiteral("WM_USER = &H400 ' private messages") << some("WM_USER");
    QTest::newRow("quote before the equals sign") << int(CatConstants) << QStringLiteral("X ' odd = 1") << some("X ");
    QTest::newRow("blanks around the name") << int(CatConstants) << QStringLiteral("   X   = 1") << some("X");
    QTest::newRow("tab stays in the name") << int(CatConstants) << QStringLiteral("\tX\t = 1") << some("\tX\t");
    QTest::newRow("first equals sign") << int(CatConstants) << QStringLiteral("A = B = C") << some("A");
    QTest::newRow("const without equals sign") << int(CatConstants) << QStringLiteral("WM_USER &H400") << none;
    QTest::newRow("const of an equals sign only") << int(CatConstants) << QStringLiteral("= 1") << some("");
    QTest::newRow("empty const") << int(CatConstants) << QString() << none;

    QTest::newRow("function") << int(CatFunctions) << QStringLiteral("GetTickCount Lib \"kernel32\" () As Long")
                              << some("GetTickCount");
    QTest::newRow("function with alias")
        << int(CatFunctions)
        << QStringLiteral("GetWindowText Lib \"user32\" Alias \"GetWindowTextA\" (ByVal h As Long) As Long")
        << some("GetWindowText");
    QTest::newRow("Lib in small letters")
        << int(CatFunctions) << QStringLiteral("GetTickCount lib \"kernel32\" ()") << none;
    QTest::newRow("Lib without the blank after it")
        << int(CatFunctions) << QStringLiteral("GetTickCount Lib\"kernel32\" ()") << none;
    QTest::newRow("function name with a quote")
        << int(CatFunctions) << QStringLiteral("F 'x Lib \"k\" ()") << some("F ");
    QTest::newRow("sub") << int(CatSubs) << QStringLiteral("Sleep Lib \"kernel32\" (ByVal n As Long)") << some("Sleep");
    QTest::newRow("sub with leading blanks")
        << int(CatSubs) << QStringLiteral("  Sleep Lib \"kernel32\" ()") << some("Sleep");
    QTest::newRow("sub without Lib") << int(CatSubs) << QStringLiteral("Sleep (ByVal n As Long)") << none;
    QTest::newRow("sub beginning with Lib") << int(CatSubs) << QStringLiteral(" Lib \"k\" ()") << some("");
}

void TestModel::names()
{
    QFETCH(int, category);
    QFETCH(QString, text);
    QFETCH(std::optional<QString>, name);

    std::optional<QString> got;
    switch (category) {
    case CatConstants: got = GetConstName(text); break;
    case CatFunctions: got = GetFunctionName(text); break;
    case CatSubs: got = GetSubName(text); break;
    }
    QCOMPARE(got.has_value(), name.has_value());
    if (name)
        QCOMPARE(*got, *name);
}

void TestModel::trimNonPrintable_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tab, blanks, code 160")
        << QStringLiteral("\t  Global Const X = 1 \u00A0") << QStringLiteral("Global Const X = 1");
    QTest::newRow("blanks and tabs only") << QStringLiteral("  \t\t  ") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("inside stays") << QStringLiteral("\tA \t B\t") << QStringLiteral("A \t B");
    QTest::newRow("controls and NUL") << QStringLiteral("\x01\x1f") + QChar(0) + QStringLiteral("x\x7f")
                                      << QStringLiteral("x");
    QTest::newRow("DEL and above") << QStringLiteral("\u007f\u0080\u00ffA\u20ac\u00a0") << QStringLiteral("A");
    QTest::newRow("printable ends") << QStringLiteral("!~") << QStringLiteral("!~");
    QTest::newRow("one character") << QStringLiteral(" x ") << QStringLiteral("x");
}

void TestModel::trimNonPrintable()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString s = input;
    TrimNonPrintable(s);
    QCOMPARE(s, expected);
    QCOMPARE(TrimmedNonPrintable(input), expected);
}

// The translator cleans and classifies lines as the file's bytes; every byte
// must read as its character would.
void TestModel::lineRulesOnBytes()
{
    const QList<QByteArray> lines{"Global Const A = 1",
                                  "Public Const B = 2",
                                  "Declare Sub S Lib \"k\" ()",
                                  "Declare Function F Lib \"k\" () As Long",
                                  "Type POINT",
                                  "' remark",
                                  "x",
                                  ""};
    for (int b = 0; b < 256; ++b)
        for (const QByteArray& line : lines)
            for (const QByteArray& bytes :
                 {QByteArray(QByteArray(1, char(b)) + line), QByteArray(line + QByteArray(1, char(b))),
                  QByteArray(QByteArray(1, char(b)) + line + QByteArray(1, char(b)))}) {
                const QString text = DecodeCp1252(bytes);
                const QByteArrayView cleaned = TrimmedNonPrintable(QByteArrayView(bytes));
                QCOMPARE(DecodeCp1252(cleaned), TrimmedNonPrintable(text));
                QCOMPARE(ClassifyLine(cleaned), ClassifyLine(TrimmedNonPrintable(text)));
            }
}

void TestModel::trimSpaces_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blanks") << QStringLiteral("  a b  ") << QStringLiteral("a b");
    QTest::newRow("tabs stay") << QStringLiteral("\t a \t") << QStringLiteral("\t a \t");
    QTest::newRow("blanks only") << QStringLiteral("   ") << QString();
    QTest::newRow("code 160 stays") << QStringLiteral("\u00a0a ") << QStringLiteral("\u00a0a");
    QTest::newRow("nothing to do") << QStringLiteral("a") << QStringLiteral("a");
}

void TestModel::trimSpaces()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(TrimSpaces(input), expected);
}

void TestModel::getTypeName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");

    QTest::newRow("small letters") << QStringLiteral("type RECT\r\n    Left As Long\r\nEnd Type\r\n")
                                   << QStringLiteral("RECT");
    QTest::newRow("trailing comment stays")
        << QStringLiteral("Type RECT ' screen area\r\n") << QStringLiteral("RECT ' screen area");
    QTest::newRow("further blanks stay") << QStringLiteral("TYPE   RECT  \r\nEnd Type\r\n")
                                         << QStringLiteral("  RECT  ");
    QTest::newRow("one line") << QStringLiteral("Type RECT") << QString();
    QTest::newRow("one line with LF only") << QStringLiteral("Type RECT\nEnd Type\n") << QString();
    QTest::newRow("public type") << QStringLiteral("Public Type RECT\r\nEnd Type\r\n") << QString();
    QTest::newRow("no blank after the keyword") << QStringLiteral("TypeRECT\r\n") << QString();
    QTest::newRow("tab after the keyword") << QStringLiteral("Type\tRECT\r\n") << QString();
    QTest::newRow("short first line") << QStringLiteral("Typ\r\nType RECT\r\n") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("keyword only") << QStringLiteral("Type \r\n") << QString();
}

void TestModel::getTypeName()
{
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(GetTypeName(text), name);
}

void TestModel::typeSuffixes()
{
    const auto& table = TypeSuffixes();
    const QStringList clauses{QStringLiteral(" As Long"),    QStringLiteral(" As String"),
                              QStringLiteral(" As Integer"), QStringLiteral(" As Single"),
                              QStringLiteral(" As Double"),  QStringLiteral(" As Currency")};
    const QString suffixes = QStringLiteral("&$%!#@");
    for (int i = 0; i < int(table.size()); ++i) {
        QCOMPARE(table[i].clause.toString(), clauses[i]);
        QCOMPARE(table[i].suffix, suffixes[i]);
    }
}

void TestModel::boxText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("box");

    QTest::newRow("type block") << QStringLiteral("Type R\r\n    L As Long\r\nEnd Type\r\n")
                                << QStringLiteral("Type R\n    L As Long\nEnd Type\n");
    QTest::newRow("one line") << QStringLiteral("X = 1") << QStringLiteral("X = 1");
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n") << QStringLiteral("\n\n");
    QTest::newRow("lone CR stays") << QStringLiteral("a\rb\r\n") << QStringLiteral("a\rb\n");
    QTest::newRow("CR before CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("lone CR at the end") << QStringLiteral("a\r\nb\r") << QStringLiteral("a\nb\r");
    QTest::newRow("empty") << QString() << QString();
}

void TestModel::boxText()
{
    QFETCH(QString, stored);
    QFETCH(QString, box);
    QCOMPARE(ToBoxText(stored), box);
    QCOMPARE(FromBoxText(ToBoxText(stored)), stored);
}

void TestModel::categories_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("processing");

    const auto row = [](int i, const char* caption, const char* table, const char* heading, const char* processing) {
        QTest::addRow("%d %s", i, caption) << i << QString::fromLatin1(caption) << QString::fromLatin1(table)
                                           << QString::fromLatin1(heading) << QString::fromLatin1(processing);
    };
    row(0, "Constants", "Constants", "Constants", "Constants");
    row(1, "Types", "Types", "Types", "Types");
    row(2, "Functions", "Functions", "Functions", "Functions");
    row(3, "Subs", "Subs", "Subs", "Subs");
    row(4, "Discarded", "", "Discards", "Discards");
    row(5, "Unresolved", "", "Unresolved", "Unresolved");
    row(6, "Data Types", "", "Data types", "");
    row(7, "", "", "", "");
    row(-1, "", "", "", "");
}

void TestModel::categories()
{
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(QString, table);
    QFETCH(QString, heading);
    QFETCH(QString, processing);
    QCOMPARE(CategoryCaption(index), caption);
    QCOMPARE(TableName(index), table);
    QCOMPARE(CategoryHeading(index), heading);
    QCOMPARE(ProcessingName(index), processing);
    QCOMPARE(TableIndex(caption), table.isEmpty() ? -1 : index);
    QCOMPARE(TableIndex(caption.toLower()), -1);
}

void TestModel::compareNoCase_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");

    QTest::newRow("underscore before small letters") << QStringLiteral("A_") << QStringLiteral("Aa") << -1;
    QTest::newRow("case ignored") << QStringLiteral("GetTickCount") << QStringLiteral("GETTICKCOUNT") << 0;
    QTest::newRow("prefix first") << QStringLiteral("WM_") << QStringLiteral("wm_user") << -1;
    QTest::newRow("empty first") << QString() << QStringLiteral("a") << -1;
    QTest::newRow("both empty") << QString() << QString() << 0;
    QTest::newRow("bracket after capitals") << QStringLiteral("[") << QStringLiteral("Z") << -1;
    QTest::newRow("backquote before small letters") << QStringLiteral("`") << QStringLiteral("A") << -1;
    QTest::newRow("accents not folded") << QStringLiteral("\u00e9") << QStringLiteral("\u00c9") << 1;
    QTest::newRow("accent after letters") << QStringLiteral("\u00c9") << QStringLiteral("z") << 1;
    QTest::newRow("supplementary after private use") << QStringLiteral("\U0001F600") << QStringLiteral("\uE000") << 1;
    QTest::newRow("supplementary after the last BMP character")
        << QStringLiteral("a\U00010000") << QStringLiteral("a\uFFFD") << 1;
    QTest::newRow("euro sign after latin-1") << QStringLiteral("\u20ac") << QStringLiteral("\u00ff") << 1;
}

// Texts read from a file are compared as their bytes; the order must be the
// one of their characters.
void TestModel::compareNoCaseCp1252AgreesWithCharacters()
{
    QList<QByteArray> samples;
    for (int b = 0; b < 256; ++b)
        samples << QByteArray(1, char(b));
    for (const char* s : {"", "a", "A", "ab", "aB", "a_", "\x80", "\xE9t\xE9", "\xC9T\xC9"})
        samples << QByteArray(s);
    samples << QByteArray("a\0b", 3) << QByteArray("A\0bc", 4) << QByteArray("a\0\x80", 3) << QByteArray("a\0", 2);
    for (const QByteArray& a : samples)
        for (const QByteArray& b : samples) {
            const int bytes = Sign(CompareNoCaseCp1252(a, b));
            const int chars = Sign(CompareNoCase(DecodeCp1252(a), DecodeCp1252(b)));
            if (bytes != chars)
                QFAIL(qPrintable(QStringLiteral("%1 vs %2: %3, characters say %4")
                                     .arg(QString::fromLatin1(a.toHex()), QString::fromLatin1(b.toHex()))
                                     .arg(bytes)
                                     .arg(chars)));
        }
}

void TestModel::compareNoCase()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    QCOMPARE(Sign(CompareNoCase(a, b)), sign);
    QCOMPARE(Sign(CompareNoCase(b, a)), -sign);
}

// The in-memory order must be the database's order exactly, or finding a name
// in the list and in the table would disagree.
void TestModel::compareNoCaseAgreesWithSqlite()
{
    const QChar nul(0);
    const QStringList samples{
        QString(),
        QStringLiteral("a"),
        QStringLiteral("A"),
        QStringLiteral("A_"),
        QStringLiteral("Aa"),
        QStringLiteral("aA"),
        QStringLiteral("AB"),
        QStringLiteral("ab_"),
        QStringLiteral("Z"),
        QStringLiteral("z"),
        QStringLiteral("["),
        QStringLiteral("_"),
        QStringLiteral("`"),
        QStringLiteral("{"),
        QStringLiteral("~"),
        QStringLiteral("0"),
        QStringLiteral(" "),
        QStringLiteral("\t"),
        QStringLiteral("\u007f"),
        QStringLiteral("\u0080"),
        QStringLiteral("\u00a0"),
        QStringLiteral("\u00c9"),
        QStringLiteral("\u00e9"),
        QStringLiteral("\u00ff"),
        QStringLiteral("\u0178"),
        QStringLiteral("\u20ac"),
        QStringLiteral("\ud7ff"),
        QStringLiteral("\ue000"),
        QStringLiteral("\ufffd"),
        QStringLiteral("\U00010000"),
        QStringLiteral("\U0001F600"),
        QStringLiteral("x\U0001F600y"),
        QStringLiteral("x\uffffy"),
        QStringLiteral("WM_USER"),
        QStringLiteral("wm_user2"),
        QStringLiteral("a") + nul + QStringLiteral("b"),
        QStringLiteral("a") + nul + QStringLiteral("C"),
        QStringLiteral("a") + nul + QStringLiteral("\u00e9"),
        QStringLiteral("a") + nul,
        QStringLiteral("A") + nul + QStringLiteral("bc"),
        nul + QStringLiteral("z"),
    };

    SQLite::Database db(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    SQLite::Statement query(db, "SELECT CASE WHEN ?1 < ?2 COLLATE NOCASE THEN -1 "
                                "WHEN ?1 = ?2 COLLATE NOCASE THEN 0 ELSE 1 END");
    for (const QString& a : samples) {
        for (const QString& b : samples) {
            query.reset();
            query.bind(1, Utf8(a));
            query.bind(2, Utf8(b));
            QVERIFY(query.executeStep());
            const int expected = query.getColumn(0).getInt();
            if (Sign(CompareNoCase(a, b)) != expected)
                QFAIL(qPrintable(
                    QStringLiteral("%1 vs %2: SQLite says %3")
                        .arg(QString::fromLatin1(a.toUtf8().toHex()), QString::fromLatin1(b.toUtf8().toHex()))
                        .arg(expected)));
        }
    }

    // And sorting by it gives SQLite's ORDER BY.
    db.exec("CREATE TABLE t (x TEXT)");
    SQLite::Statement insert(db, "INSERT INTO t VALUES (?)");
    for (const QString& s : samples) {
        insert.reset();
        insert.bind(1, Utf8(s));
        insert.exec();
    }
    QStringList fromSqlite;
    SQLite::Statement select(db, "SELECT x FROM t ORDER BY x COLLATE NOCASE, x");
    while (select.executeStep()) {
        const SQLite::Column column = select.getColumn(0);
        fromSqlite << QString::fromUtf8(static_cast<const char*>(column.getBlob()), column.getBytes());
    }
    QStringList sorted = samples;
    std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        const int c = CompareNoCase(a, b);
        if (c != 0)
            return c < 0;
        return a.toUtf8() < b.toUtf8(); // the BINARY tie-break of the query
    });
    QCOMPARE(sorted, fromSqlite);
}

void TestModel::codePageRoundTripsEveryByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeCp1252(all);
    QCOMPARE(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // The printable rule reads the same on decoded text.
        QCOMPARE(text.at(b).unicode() >= 0x80, b >= 0x80);
        QCOMPARE(text.at(b).unicode() >= 33 && text.at(b).unicode() <= 126, b >= 33 && b <= 126);
    }
    QCOMPARE(EncodeCp1252(text), all);
    QCOMPARE(QSet<QChar>(text.begin(), text.end()).size(), 256);
}

void TestModel::codePageDecode_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("code");

    QTest::newRow("euro") << 0x80 << 0x20ac;
    QTest::newRow("unassigned 81") << 0x81 << 0x81;
    QTest::newRow("low quote") << 0x82 << 0x201a;
    QTest::newRow("unassigned 8D") << 0x8d << 0x8d;
    QTest::newRow("unassigned 8F") << 0x8f << 0x8f;
    QTest::newRow("unassigned 90") << 0x90 << 0x90;
    QTest::newRow("unassigned 9D") << 0x9d << 0x9d;
    QTest::newRow("Y diaeresis 9F") << 0x9f << 0x178;
    QTest::newRow("no-break space") << 0xa0 << 0xa0;
    QTest::newRow("y diaeresis FF") << 0xff << 0xff;
    QTest::newRow("NUL") << 0 << 0;
    QTest::newRow("DEL") << 0x7f << 0x7f;
}

void TestModel::codePageDecode()
{
    QFETCH(int, byte);
    QFETCH(int, code);
    QCOMPARE(int(DecodeCp1252(QByteArray(1, char(byte))).at(0).unicode()), code);
}

void TestModel::codePageEncode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("ascii") << QStringLiteral("Type R") << QByteArray("Type R");
    QTest::newRow("euro and quotes") << QStringLiteral("\u20ac\u201c\u201d") << QByteArray("\x80\x93\x94");
    QTest::newRow("latin-1") << QStringLiteral("\u00e9\u00a0") << QByteArray("\xe9\xa0");
    QTest::newRow("C1 control under a graphic byte") << QStringLiteral("\u0080\u0099") << QByteArray("??");
    QTest::newRow("outside the code page") << QStringLiteral("a\u0100b\u4e2d") << QByteArray("a?b?");
    QTest::newRow("supplementary character is one") << QStringLiteral("a\U0001F600b") << QByteArray("a?b");
    QTest::newRow("lone surrogate") << QStringLiteral("a") + QChar(0xd800) << QByteArray("a?");
    QTest::newRow("empty") << QString() << QByteArray();
    // Long texts go many characters at a time while they are ASCII; whatever
    // breaks a run must still come out right, wherever it falls.
    const QString ascii = QStringLiteral("Declare Function GetTickCount Lib \"kernel32\" () As Long");
    QTest::newRow("long ascii") << ascii << ascii.toLatin1();
    for (int at : {0, 3, 7, 8, 15, 16, 17, 31, 40}) {
        QString text = ascii;
        text[at] = QChar(0x20ac);
        QByteArray bytes = ascii.toLatin1();
        bytes[at] = '\x80';
        QTest::addRow("euro at %d of a long text", at) << text << bytes;
    }
    QTest::newRow("supplementary inside a long text")
        << QStringLiteral("0123456789abcde\U0001F600fghijklmnopq") << QByteArray("0123456789abcde?fghijklmnopq");
}

void TestModel::codePageEncode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(EncodeCp1252(text), bytes);
}

void TestModel::lineReader_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qsizetype>("blockSize");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<qint64>>("ends");
    QTest::addColumn<int>("into");

    struct Case
    {
        const char* name;
        QStringList lines;
        QList<qint64> ends;
    };
    const QChar nul(0);
    const QList<Case> cases{
        {"crlf", {QStringLiteral("Global Const A = 1"), QStringLiteral("Declare Sub S Lib \"k\" ()")}, {20, 46}},
        {"cr_only", {QStringLiteral("a"), QStringLiteral("b")}, {2, 4}},
        {"lf_only", {QStringLiteral("a"), QStringLiteral("b")}, {2, 4}},
        {"mixed",
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QString(),
          QStringLiteral("e"), QString(), QStringLiteral("f")},
         {3, 5, 7, 9, 10, 12, 14, 15}},
        {"no_final_break", {QStringLiteral("a"), QStringLiteral("b")}, {3, 4}},
        {"empty", {}, {}},
        {"blank_lines", {QString(), QString()}, {2, 4}},
        {"high_bytes",
         {QStringLiteral("\tType R\u00a0\u20ac") + nul + QStringLiteral("\u00ff"), QStringLiteral("\u009d x")},
         {13, 18}},
    };
    // Block size 1 puts every CR at the end of a block; 2 puts the first CR of
    // "a\r\n" there.
    // Lines come as new strings, or into one reused string or byte array whose
    // last value is still held elsewhere, so each read must leave the earlier
    // lines as they were.
    const char* const into[] = {"", ", reused string", ", reused bytes"};
    for (const Case& c : cases)
        for (qsizetype blockSize : {qsizetype(1), qsizetype(2), qsizetype(3), LineReader::kDefaultBlockSize})
            for (int i = 0; i < 3; ++i)
                QTest::addRow("%s, block %lld%s", c.name, qlonglong(blockSize), into[i])
                    << testData(QStringLiteral("model_reader/%1.txt").arg(QLatin1String(c.name))) << blockSize
                    << c.lines << c.ends << i;
}

void TestModel::lineReader()
{
    QFETCH(QString, file);
    QFETCH(qsizetype, blockSize);
    QFETCH(QStringList, lines);
    QFETCH(QList<qint64>, ends);
    QFETCH(int, into);

    LineReader reader;
    reader.SetBlockSize(blockSize);
    ErrorInfo error{1, QStringLiteral("stale")};
    QVERIFY(reader.Open(file, &error));
    QVERIFY(!error.failed());
    QVERIFY(reader.IsOpen());
    QCOMPARE(reader.Size(), QFileInfo(file).size());
    QCOMPARE(reader.Pos(), 0);

    QStringList got;
    QList<qint64> positions;
    QString line = QStringLiteral("a longer line read before this file");
    QByteArray bytes("a longer line read before this file");
    QList<QByteArray> held;
    while (!reader.AtEnd()) {
        if (into == 1) {
            reader.ReadLine(line);
            got << line;
        } else if (into == 2) {
            reader.ReadLine(bytes);
            held << bytes;
            got << DecodeCp1252(bytes);
        } else {
            got << reader.ReadLine();
        }
        positions << reader.Pos();
        QVERIFY(got.size() <= lines.size());
    }
    QCOMPARE(got, lines);
    if (into == 2) {
        QStringList kept;
        for (const QByteArray& b : held)
            kept << DecodeCp1252(b);
        QCOMPARE(kept, lines);
    }
    QCOMPARE(positions, ends);
    QCOMPARE(reader.Pos(), reader.Size());
    QVERIFY(!reader.Error().failed());

    // Reading past the end gives nothing and moves nothing.
    QCOMPARE(reader.ReadLine(), QString());
    QCOMPARE(reader.Pos(), reader.Size());
    reader.Close();
    QVERIFY(!reader.IsOpen());
}

void TestModel::lineReaderCrAtDefaultBlockEnd()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("boundary.txt"));
    const qsizetype block = LineReader::kDefaultBlockSize;
    const QByteArray first(block - 1, 'x');
    QVERIFY(WriteBytes(path, first + "\r\nsecond\r\n"));

    LineReader reader;
    QVERIFY(reader.Open(path));
    QCOMPARE(reader.ReadLine(), QString::fromLatin1(first));
    QCOMPARE(reader.Pos(), qint64(block + 1));
    QCOMPARE(reader.ReadLine(), QStringLiteral("second"));
    QVERIFY(reader.AtEnd());
}

void TestModel::lineReaderLongLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.txt"));
    QByteArray longLine;
    for (int i = 0; longLine.size() < 3 * LineReader::kDefaultBlockSize + 5; ++i)
        longLine += QByteArray::number(i) + ' ';
    QVERIFY(WriteBytes(path, "short\r\n" + longLine + "\rlast"));

    for (qsizetype blockSize : {qsizetype(7), LineReader::kDefaultBlockSize}) {
        LineReader reader;
        reader.SetBlockSize(blockSize);
        QVERIFY(reader.Open(path));
        QCOMPARE(reader.ReadLine(), QStringLiteral("short"));
        QCOMPARE(reader.ReadLine(), QString::fromLatin1(longLine));
        QCOMPARE(reader.Pos(), 7 + longLine.size() + 1);
        QCOMPARE(reader.ReadLine(), QStringLiteral("last"));
        QVERIFY(reader.AtEnd());
    }
}

// Opening another file mid-way forgets the first one's buffered bytes.
// Lines of every length up to a few times the reader's scanning step, each
// ended by CR, LF or CR LF, and blocks that end anywhere inside them.
void TestModel::lineReaderFindsEveryLineEnd()
{
    QByteArray file;
    QList<QByteArray> lines;
    const QByteArray ends[] = {"\r", "\n", "\r\n"};
    for (int length = 0; length < 70; ++length)
        for (const QByteArray& end : ends) {
            // An empty line ended by LF after one ended by CR would be one CR LF.
            if (length == 0 && end == "\n")
                continue;
            QByteArray line;
            for (int i = 0; i < length; ++i)
                line += char(i == 0 ? '\xe9' : i % 13 == 0 ? '\0' : 'a' + i % 26);
            lines << line;
            file += line + end;
        }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ends.txt"));
    QVERIFY(WriteBytes(path, file));

    for (qsizetype blockSize :
         {qsizetype(5), qsizetype(16), qsizetype(17), qsizetype(31), LineReader::kDefaultBlockSize}) {
        LineReader reader;
        reader.SetBlockSize(blockSize);
        QVERIFY(reader.Open(path));
        QByteArray bytes;
        for (const QByteArray& line : lines) {
            reader.ReadLine(bytes);
            QCOMPARE(bytes, line);
        }
        QVERIFY(reader.AtEnd());
        QCOMPARE(reader.Pos(), file.size());
    }
}

void TestModel::lineReaderReopens()
{
    LineReader reader;
    reader.SetBlockSize(2);
    QVERIFY(reader.Open(testData(QStringLiteral("model_reader/mixed.txt"))));
    QCOMPARE(reader.ReadLine(), QStringLiteral("a"));
    QVERIFY(reader.Open(testData(QStringLiteral("model_reader/cr_only.txt"))));
    QCOMPARE(reader.Pos(), 0);
    QCOMPARE(reader.Size(), 4);
    QCOMPARE(reader.ReadLine(), QStringLiteral("a"));
    QCOMPARE(reader.ReadLine(), QStringLiteral("b"));
    QVERIFY(reader.AtEnd());
    QCOMPARE(reader.Pos(), 4);
}

void TestModel::lineReaderOpenFails_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<qint64>("number");

    QTest::newRow("missing file") << QStringLiteral("missing.txt") << kErrFileNotFound;
    QTest::newRow("missing folder") << QStringLiteral("nowhere/missing.txt") << kErrPathNotFound;
    QTest::newRow("a folder") << QStringLiteral("folder") << kErrPathFileAccess;
}

void TestModel::lineReaderOpenFails()
{
    QFETCH(QString, relative);
    QFETCH(qint64, number);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const QString path = dir.filePath(relative);
    LineReader reader;
    ErrorInfo error;
    QVERIFY(!reader.Open(path, &error));
    QCOMPARE(error.number, number);
    QVERIFY2(error.description.contains(QDir::toNativeSeparators(path)), qPrintable(error.description));
    QCOMPARE(reader.Error().number, number);
    QVERIFY(!reader.IsOpen());
    QVERIFY(reader.AtEnd());
    QCOMPARE(reader.ReadLine(), QString());
}

void TestModel::lineReaderReadError()
{
    // The process's own memory file opens, but reading its first page fails.
    const QString path = QStringLiteral("/proc/self/mem");
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        QSKIP("no /proc/self/mem to fail on");
    probe.close();

    LineReader reader;
    QVERIFY(reader.Open(path));
    while (!reader.AtEnd())
        reader.ReadLine();
    QCOMPARE(reader.Error().number, kErrDeviceIO);
}

void TestModel::everyByteButLineEndsSurvives()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes.append(char(b));
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.txt"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(WriteBytes(in, bytes + "\n" + bytes));

    LineReader reader;
    QVERIFY(reader.Open(in));
    LineWriter writer;
    QVERIFY(writer.Open(out));
    while (!reader.AtEnd())
        QVERIFY(writer.WriteLine(reader.ReadLine()));
    QVERIFY(writer.Close());
    QCOMPARE(ReadBytes(out), bytes + "\r\n" + bytes + "\r\n");
}

void TestModel::lineWriterWritesCp1252Lines()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    LineWriter writer;
    QVERIFY(writer.Open(path));
    QVERIFY(writer.Write(QStringLiteral("Public Const ")));
    QVERIFY(writer.WriteLine(QStringLiteral("EURO = \"\u20ac\"")));
    QVERIFY(writer.WriteLine(QString()));
    QVERIFY(writer.WriteLine(QStringLiteral("' \u4e2d\u00e9")));
    QVERIFY(writer.Close());
    QVERIFY(!writer.Error().failed());
    QCOMPARE(ReadBytes(path), QByteArray("Public Const EURO = \"\x80\"\r\n\r\n' ?\xe9\r\n"));
}

void TestModel::lineWriterTruncates()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    QVERIFY(WriteBytes(path, QByteArray(1000, 'x')));
    LineWriter writer;
    QVERIFY(writer.Open(path));
    QVERIFY(writer.WriteLine(QStringLiteral("a")));
    QVERIFY(writer.Close());
    QCOMPARE(ReadBytes(path), QByteArray("a\r\n"));
}

void TestModel::lineWriterOpenFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nowhere/out.txt"));
    LineWriter writer;
    ErrorInfo error;
    QVERIFY(!writer.Open(path, &error));
    QCOMPARE(error.number, kErrPathNotFound);
    QVERIFY(!writer.WriteLine(QStringLiteral("a")));
    QVERIFY(!writer.Close());
    QCOMPARE(writer.Error().number, kErrPathNotFound);
    QVERIFY(!QFileInfo::exists(path));
}

// A full disk shows only when the buffered data reaches it: Close must say so.
void TestModel::lineWriterReportsFullDisk()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full");
    LineWriter writer;
    QVERIFY(writer.Open(QStringLiteral("/dev/full")));
    writer.WriteLine(QStringLiteral("Public Const X = 1"));
    QVERIFY(!writer.Close());
    QCOMPARE(writer.Error().number, kErrDeviceIO);
    QVERIFY(!writer.WriteLine(QStringLiteral("later")));
}

void TestModel::declarationReader_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("bytes");
    QTest::addColumn<bool>("cleanMembers");
    // One entry a line taken: "kind:item" for a declaration line, "Type:name|text"
    // (and "|cut" when cut short) for a Type block.
    QTest::addColumn<QStringList>("taken");

    const QByteArray declarations = "\tGlobal Const A = 1 \r\n'note\r\n\r\nDeclare Sub S Lib \"k\" ()\x01\n"
                                    "Declare Function F Lib \"k\" () As Long";
    const QStringList declared{QStringLiteral("Constant:A = 1"), QStringLiteral("Comment:'note"),
                               QStringLiteral("Blank:"), QStringLiteral("Sub:S Lib \"k\" ()"),
                               QStringLiteral("Function:F Lib \"k\" () As Long")};
    QTest::newRow("declarations as strings") << declarations << false << true << declared;
    QTest::newRow("declarations as bytes") << declarations << true << false << declared;
    QTest::newRow("bytes kept past ASCII")
        << QByteArray("Global Const \xe9 = 1") << true << false << QStringList{QStringLiteral("Constant:\u00e9 = 1")};

    const QByteArray type = " Type  T \r\n  a As Long \r\n\r\n End Type\r\nGlobal Const B = 2\r\n";
    QTest::newRow("members cleaned and indented")
        << type << false << true
        << QStringList{QStringLiteral("Type: T|Type  T\r\n\ta As Long\r\n\t\r\nEnd Type\r\n"),
                       QStringLiteral("Constant:B = 2")};
    // Read as is, " End Type" is no end line, and the next declaration cuts the block short.
    QTest::newRow("members as read") << type << true << false
                                     << QStringList{
                                            QStringLiteral("Type: T|Type  T\r\n  a As Long \r\n\r\n End Type\r\n|cut"),
                                            QStringLiteral("Constant:B = 2")};
    QTest::newRow("block ended by the file") << QByteArray("Type T\n a As Long") << false << false
                                             << QStringList{QStringLiteral("Type:T|Type T\r\n a As Long\r\n")};

    const QByteArray cut = "Type T\r\na As Long\r\n Declare Sub S Lib \"k\" ()\r\nEnd Type\r\n";
    QTest::newRow("cut short, cleaned") << cut << false << true
                                        << QStringList{QStringLiteral("Type:T|Type T\r\n\ta As Long\r\n|cut"),
                                                       QStringLiteral("Sub:S Lib \"k\" ()"),
                                                       QStringLiteral("Other:End Type")};
    QTest::newRow("cut short as read") << QByteArray("Type T\r\nDeclare Sub S Lib \"k\" ()\r\n") << true << false
                                       << QStringList{QStringLiteral("Type:T|Type T\r\n|cut"),
                                                      QStringLiteral("Sub:S Lib \"k\" ()")};
}

void TestModel::declarationReader()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, bytes);
    QFETCH(bool, cleanMembers);
    QFETCH(QStringList, taken);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("decl.txt"));
    QVERIFY(WriteBytes(path, file));
    LineReader reader;
    QVERIFY(reader.Open(path));
    DeclarationReader declarations(reader, {.bytes = bytes, .cleanMembers = cleanMembers});
    const auto kindName = [](LineKind kind) {
        const char* names[] = {"Blank", "Comment", "Constant", "Sub", "Function", "Type", "Other"};
        return QString::fromLatin1(names[int(kind)]);
    };
    QStringList got;
    while (declarations.Next()) {
        QString entry = kindName(declarations.Kind()) + QLatin1Char(':');
        if (declarations.Kind() == LineKind::TypeStart) {
            entry += declarations.TypeName();
            entry += QLatin1Char('|');
            entry += declarations.TypeText();
            if (declarations.TypeCutShort())
                entry += QStringLiteral("|cut");
        } else {
            entry += bytes ? DecodeCp1252(declarations.ItemBytes()) : declarations.Item().toString();
        }
        got << entry;
    }
    QVERIFY(!reader.Error());
    QVERIFY(declarations.AtEnd());
    QCOMPARE(got, taken);
}

// The text import takes declaration lines as bytes and applies the name rules
// to them: every line gives what the same line read as a string gives.
void TestModel::importItemAgreesWithImportRecord()
{
    const QList<QByteArray> prefixes{"Global Const ",     "Public Const ", "Declare Sub ",
                                     "Declare Function ", "Public const ", "Declare  Sub "};
    const QList<QByteArray> texts{"WM_USER = &H400",
                                  "WM_USER = &H400 ' private messages",
                                  "X ' odd = 1",
                                  "   X   = 1  ",
                                  "\tX\t = 1",
                                  "A = B = C",
                                  "= 1",
                                  "",
                                  "GetTickCount Lib \"kernel32\" () As Long",
                                  "F 'x Lib \"k\" ()",
                                  "  Sleep Lib \"kernel32\" ()  ",
                                  " Lib \"k\" ()",
                                  "Sleep lib \"k\" ()"};
    QByteArray file;
    for (const QByteArray& prefix : prefixes)
        for (const QByteArray& text : texts) {
            file += prefix + text + "\r\n";
            // Every byte but the line ends, before, inside and after the name and at the end.
            for (int b = 1; b < 256; ++b) {
                if (b == '\r' || b == '\n')
                    continue;
                const QByteArray c(1, char(b));
                file += prefix + c + text + "\r\n";
                file += prefix + text.left(1) + c + text.mid(1) + "\r\n";
                file += prefix + text + c + "\r\n";
                const qsizetype at = std::max(text.indexOf('='), text.indexOf(" Lib "));
                if (at > 0)
                    file += prefix + text.left(at) + c + text.mid(at) + "\r\n";
            }
        }

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("decl.txt"));
    QVERIFY(WriteBytes(path, file));
    LineReader asStrings;
    LineReader asBytes;
    QVERIFY(asStrings.Open(path));
    QVERIFY(asBytes.Open(path));
    DeclarationReader strings(asStrings, {});
    DeclarationReader bytes(asBytes, {.bytes = true});
    int lines = 0;
    while (strings.Next()) {
        QVERIFY(bytes.Next());
        ++lines;
        const std::optional<DeclarationRecord> record = ImportRecord(strings);
        const std::optional<DeclarationItem> item = ImportItem(bytes);
        const QString line = QStringLiteral("line %1").arg(lines);
        QVERIFY2(record.has_value() == item.has_value(), qPrintable(line));
        if (!record)
            continue;
        QVERIFY2(record->table == item->table, qPrintable(line));
        QVERIFY2(record->name == DecodeCp1252(item->name), qPrintable(line));
        QVERIFY2(record->text == DecodeCp1252(item->text), qPrintable(line));
    }
    QVERIFY(!bytes.Next());
    QVERIFY(lines > 10000);
}

void TestModel::entryNameNoCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kinds");
    QTest::addColumn<QString>("found");
    const int files = int(QDir::Files | QDir::Hidden);
    QTest::newRow("file in other case") << "vb.ini" << files << "VB.INI";
    QTest::newRow("exact name first") << "Mixed.txt" << files << "Mixed.txt";
    QTest::newRow("first in name order") << "MIXED.txt" << files << "MIXED.TXT";
    QTest::newRow("hidden file") << ".Hidden" << files << ".hidden";
    QTest::newRow("folder is no file") << "winapi" << files << "";
    QTest::newRow("folder in other case") << "winapi" << int(QDir::Dirs) << "WinApi";
    QTest::newRow("file is no folder") << "vb.ini" << int(QDir::Dirs) << "";
    QTest::newRow("any entry") << "WINAPI" << int(QDir::AllEntries) << "WinApi";
    QTest::newRow("none") << "other" << int(QDir::AllEntries) << "";
}

void TestModel::entryNameNoCase()
{
    QFETCH(QString, name);
    QFETCH(int, kinds);
    QFETCH(QString, found);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("WinApi")));
    for (const char* file : {"VB.INI", "Mixed.txt", "MIXED.TXT", "mixed.TXT", ".hidden"})
        QVERIFY(WriteBytes(dir.filePath(QString::fromLatin1(file)), "x"));
    QCOMPARE(EntryNameNoCase(dir.path(), name, QDir::Filters(kinds)), found);
    QCOMPARE(EntryNameNoCase(QString(), name, QDir::Filters(kinds)), QString());
}

ZV_TEST_MAIN(TestModel)
#include "tst_model.moc"
