#include "ListHelpers.h"
#include "support/TestMain.h"

#include "translator/ListTransforms.h"

#include <QtTest>

class TestListTransforms : public QObject
{
    Q_OBJECT

private slots:
    void stripConstantComment_data();
    void stripConstantComment();
    void stripRoutineComment_data();
    void stripRoutineComment();
    void shortenFunctionTypes_data();
    void shortenFunctionTypes();
    void shortenSubTypes_data();
    void shortenSubTypes();
    void stripTypeComments_data();
    void stripTypeComments();
};

// An empty expected text means the item is removed.
void TestListTransforms::stripConstantComment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("comment cut, blank kept") << "A = 1 ' one"
                                             << "A = 1 ";
    QTest::newRow("whole item a comment") << "' a remark"
                                          << "";
    QTest::newRow("apostrophe inside the quoted text") << "B = \"Can't\" ' two"
                                                       << "B = \"Can't\" ' two";
    QTest::newRow("quoted text closed before comment") << "C = \"x\" ' three"
                                                       << "C = \"x\" ";
    QTest::newRow("quote never closed") << "D = \"open ' x"
                                        << "D = \"open ' x";
    QTest::newRow("no comment") << "E = &H400"
                                << "E = &H400";
    QTest::newRow("only the first apostrophe") << "F = 1 ' a ' b"
                                               << "F = 1 ";
    QTest::newRow("quote after the comment") << "G = 1 ' \"q\""
                                             << "G = 1 ";
    QTest::newRow("only the first quoted text") << "H = \"a\" & \"b'c\""
                                                << "H = \"a\" & \"b";
    QTest::newRow("empty item stays") << ""
                                      << "";
}

void TestListTransforms::stripConstantComment()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::optional<QString> result = StripConstantComment(text);
    if (expected.isEmpty() && !text.isEmpty()) {
        QVERIFY(!result);
    } else {
        QVERIFY(result);
        QCOMPARE(*result, expected);
    }
}

void TestListTransforms::stripRoutineComment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("comment cut, blank kept") << "F Lib \"k\" () As Long ' returns a count"
                                             << "F Lib \"k\" () As Long ";
    QTest::newRow("second line dropped") << Lines("F Lib \"k\" ()|' more|G") << "F Lib \"k\" ()";
    QTest::newRow("whole item a comment") << "' a remark"
                                          << "";
    QTest::newRow("item starting with a line break") << Lines("|F Lib \"k\" ()") << "";
    QTest::newRow("quotes not looked at") << "F Lib \"k'32\" ()"
                                          << "F Lib \"k";
    QTest::newRow("nothing to cut") << "G Lib \"k\" ()"
                                    << "G Lib \"k\" ()";
    QTest::newRow("empty item stays") << ""
                                      << "";
}

void TestListTransforms::stripRoutineComment()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::optional<QString> result = StripRoutineComment(text);
    if (expected.isEmpty() && !text.isEmpty()) {
        QVERIFY(!result);
    } else {
        QVERIFY(result);
        QCOMPARE(*result, expected);
    }
}

void TestListTransforms::shortenFunctionTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("return and parameters")
        << "GetSystemDirectory Lib \"kernel32\" Alias \"GetSystemDirectoryA\" (ByVal lpBuffer As String, ByVal nSize "
           "As Long) As Long"
        << "GetSystemDirectory& Lib \"kernel32\" Alias \"GetSystemDirectoryA\" (ByVal lpBuffer$, ByVal nSize&)";
    QTest::newRow("comment set aside, blank before it cleaned") << "F Lib \"k\" (ByVal a As Long) As Long ' count"
                                                                << "F& Lib \"k\" (ByVal a&)' count";
    QTest::newRow("no Lib: return clause done as a parameter") << "F () As Long"
                                                               << "F ()&";
    QTest::newRow("every suffix")
        << "F Lib \"k\" (a As Long, b As String, c As Integer, d As Single, e As Double, f As Currency) As Double"
        << "F# Lib \"k\" (a&, b$, c%, d!, e#, f@)";
    QTest::newRow("clauses without a suffix")
        << "F Lib \"k\" (p As Any, b As Boolean, c As Byte, v As Variant, r As RECT) As Boolean"
        << "F Lib \"k\" (p As Any, b As Boolean, c As Byte, v As Variant, r As RECT) As Boolean";
    QTest::newRow("small letters untouched") << "F Lib \"k\" (ByVal a as long) as long"
                                             << "F Lib \"k\" (ByVal a as long) as long";
    QTest::newRow("longer word after the clause")
        << "F Lib \"k\" (ByVal a As Longitude, ByVal b As Long_Ptr, ByVal c As Long2) As Long"
        << "F& Lib \"k\" (ByVal a As Longitude, ByVal b As Long_Ptr, ByVal c As Long2)";
    QTest::newRow("longer word as return type") << "F Lib \"k\" (ByVal a As Long) As Longitude"
                                                << "F Lib \"k\" (ByVal a&) As Longitude";
    QTest::newRow("trailing blanks and tab cleaned") << "F Lib \"k\" () As Long \t "
                                                     << "F& Lib \"k\" ()";
    QTest::newRow("user type returned, parameters still done") << "F Lib \"k\" (ByVal a As Long) As RECT"
                                                               << "F Lib \"k\" (ByVal a&) As RECT";
    QTest::newRow("further lines put back unchanged")
        << Lines("F Lib \"k\" () As Long|x As Long") << Lines("F& Lib \"k\" ()|x As Long");
    QTest::newRow("clause inside the comment stays, head still cleaned") << "F Lib \"k\" () ' As Long"
                                                                         << "F Lib \"k\" ()' As Long";
    QTest::newRow("nothing to do") << "F Lib \"k\" ()"
                                   << "F Lib \"k\" ()";
}

void TestListTransforms::shortenFunctionTypes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ShortenFunctionTypes(text), expected);
}

void TestListTransforms::shortenSubTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("parameter") << "Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)"
                               << "Sleep Lib \"kernel32\" (ByVal dwMilliseconds&)";
    QTest::newRow("last clause is no return clause") << "S Lib \"k\" (ByVal a As Long) As Long"
                                                     << "S Lib \"k\" (ByVal a&)&";
    QTest::newRow("text not cleaned") << "S Lib \"k\" (ByVal a As String) "
                                      << "S Lib \"k\" (ByVal a$) ";
    QTest::newRow("longer word after the clause") << "S Lib \"k\" (ByVal a As Longitude)"
                                                  << "S Lib \"k\" (ByVal a As Longitude)";
    QTest::newRow("comment put back") << "S Lib \"k\" (a As Integer) ' x As Long"
                                      << "S Lib \"k\" (a%) ' x As Long";
}

void TestListTransforms::shortenSubTypes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ShortenSubTypes(text), expected);
}

void TestListTransforms::stripTypeComments_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("expected");

    QTest::newRow("member comment") << Lines("Type R|    a As Long ' first|    b As Long|End Type|")
                                    << Lines("Type R|    a As Long |    b As Long|End Type|");
    QTest::newRow("every line's comment") << Lines("Type R ' rect|    a As Long 'x|    b As Long 'y|End Type|")
                                          << Lines("Type R |    a As Long |    b As Long |End Type|");
    QTest::newRow("apostrophe in quotes counts")
        << Lines("Type R|    s As String ' \"it's\"|End Type|") << Lines("Type R|    s As String |End Type|");
    QTest::newRow("comment on the last line without line break")
        << Lines("Type R|    a As Long|End Type ' end") << Lines("Type R|    a As Long|End Type ' end");
    QTest::newRow("ENUM_ record") << Lines("ENUM_X|    a ' c|") << Lines("ENUM_X|    a ' c|");
    QTest::newRow("UNION_ record") << Lines("UNION_X|    a ' c|") << Lines("UNION_X|    a ' c|");
    QTest::newRow("record starting with a comment")
        << Lines("' note|Type R|    a As Long ' c|End Type|") << Lines("' note|Type R|    a As Long ' c|End Type|");
    QTest::newRow("no comment") << Lines("Type P|    x As Long|End Type|") << Lines("Type P|    x As Long|End Type|");
}

void TestListTransforms::stripTypeComments()
{
    QFETCH(QString, block);
    QFETCH(QString, expected);
    QCOMPARE(StripTypeComments(block), expected);
}

ZV_TEST_MAIN(TestListTransforms)
#include "tst_listtransforms.moc"
