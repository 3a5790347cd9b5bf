#include "support/TestMain.h"

#include "vb/ModuleReader.h"

#include <QtTest>

namespace {

// "first-last targets: text" per statement; targets as the letters 6 (VB6), 3
// (32-bit VBA7) and 4 (64-bit VBA7).
QStringList Statements(const vb::UserModule& m)
{
    QStringList out;
    for (const vb::ModuleStatement& st : m.statements) {
        QString targets;
        if (st.targets & vb::kTargetVb6)
            targets += QLatin1Char('6');
        if (st.targets & vb::kTargetVba7Win32)
            targets += QLatin1Char('3');
        if (st.targets & vb::kTargetVba7Win64)
            targets += QLatin1Char('4');
        QString line = QStringLiteral("%1-%2 %3: %4").arg(st.firstLine + 1).arg(st.lastLine + 1).arg(targets, st.text);
        if (st.kind == vb::ModuleStatement::Kind::Type)
            line += QStringLiteral(" [%1 members]").arg(st.type.members.size());
        out << line;
    }
    for (const vb::ModuleProblem& p : m.problems)
        out << QStringLiteral("problem %1: %2").arg(p.line + 1).arg(p.text);
    return out;
}

} // namespace

// A user's module read as VB reads it: the header, continuations, comments,
// statements, and the targets that #If blocks leave each statement.
class TestModuleReader : public QObject
{
    Q_OBJECT

private slots:
    void statements_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("continuations, comments and strings")
            << QByteArray("Declare Sub A Lib \"k\" ( _\r\n   ByVal x As Long) ' it's\r\n"
                          "s = \"a ' b: c\" : t = 1 Rem no\r\nRem Declare Sub B Lib \"k\" ()\r\n"
                          "' a comment goes on _\r\nDeclare Sub C Lib \"k\" ()\r\n")
            << QStringList{QStringLiteral("1-2 634: Declare Sub A Lib \"k\" ( ByVal x As Long)"),
                           QStringLiteral("3-3 634: s = \"a ' b: c\""), QStringLiteral("3-3 634: t = 1 Rem no")};
        QTest::newRow("a class's header and Attribute lines")
            << QByteArray("VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1  'True\nEND\nAttribute VB_Name = \"c\"\n"
                          "Option Explicit\n")
            << QStringList{QStringLiteral("6-6 634: Option Explicit")};
        QTest::newRow("a form's nested Begin blocks")
            << QByteArray("VERSION 5.00\nBegin VB.Form f\n Begin VB.Label l\n  Caption = \"End\"\n End\nEnd\nx = 1\n")
            << QStringList{QStringLiteral("7-7 634: x = 1")};
        QTest::newRow("#If VBA7, #ElseIf, #Else")
            << QByteArray("#If VBA7 Then\na\n#ElseIf Win32 Then\nb\n#Else\nc\n#End If\n")
            << QStringList{QStringLiteral("2-2 34: a"), QStringLiteral("4-4 6: b"), QStringLiteral("6-6 : c")};
        QTest::newRow("nested Win64, Not, And, Or, comparisons")
            << QByteArray("#If VBA7 Then\n#If Win64 Then\na\n#Else\nb\n#End If\n#End If\n"
                          "#If Not VBA7 Or Win64 = False Then\nc\n#End If\n#If VBA7 And Not Win64 Then\nd\n#End If\n"
                          "#If (Win64 Xor VBA7) Then\ne\n#End If\n")
            << QStringList{QStringLiteral("3-3 4: a"), QStringLiteral("5-5 3: b"), QStringLiteral("9-9 63: c"),
                           QStringLiteral("12-12 3: d"), QStringLiteral("15-15 3: e")};
        QTest::newRow("#Const where its line compiles")
            << QByteArray("#If Win64 Then\n#Const BIG = 1\n#End If\n#If BIG Then\na\n#End If\n")
            << QStringList{QStringLiteral("5-5 4: a")};
        QTest::newRow("a Type with an array, a fixed string and a comment")
            << QByteArray("Private Type T ' mine\n  a(1 To 4) As Byte\n  ' gap\n  s As String * 8\nEnd Type\n")
            << QStringList{QStringLiteral("1-5 634: Private Type T [2 members]")};
        QTest::newRow("a Type that ends without End Type")
            << QByteArray("Type T\n  a As Long\nPrivate Sub S()\n")
            << QStringList{QStringLiteral("1-2 634: Type T"), QStringLiteral("3-3 634: Private Sub S()"),
                           QStringLiteral("problem 1: Type without End Type (line 3 ends it)")};
        QTest::newRow("#End If, #Else without #If")
            << QByteArray("#End If\n#Else\n#If VBA7 Then\n")
            << QStringList{QStringLiteral("problem 1: #End If without #If"),
                           QStringLiteral("problem 2: #Else without #If"),
                           QStringLiteral("problem 3: #If without #End If (1 blocks open at the end of the file)")};
        QTest::newRow("a condition VB would not read")
            << QByteArray("#If VBA7 Then Then\na\n#End If\n")
            << QStringList{QStringLiteral("2-2 : a"),
                           QStringLiteral("problem 1: condition not understood: unexpected Then")};
    }
    void statements()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        vb::UserModule m;
        QString error;
        QVERIFY2(vb::ReadModule(bytes, &m, &error), qPrintable(error));
        QCOMPARE(Statements(m), expected);
    }

    // The encoding and line ends as the file has them, type characters as VB reads them.
    void encodingAndDeclares()
    {
        vb::UserModule m;
        QString error;
        QVERIFY(
            vb::ReadModule(QByteArray("' caf\xC3\xA9\nDeclare Function F& Lib \"k\" (ByVal a%, b$)\r\n"), &m, &error));
        QVERIFY(m.utf8);
        QCOMPARE(m.lines.size(), size_t(2));
        QCOMPARE(m.lines[0].lineEnd, QByteArray("\n"));
        QCOMPARE(m.lines[1].lineEnd, QByteArray("\r\n"));
        QCOMPARE(m.statements.size(), size_t(1));
        const vb::Declare& d = m.statements[0].declare;
        QCOMPARE(d.name, QStringLiteral("F"));
        QCOMPARE(d.result, QStringLiteral("Long"));
        QCOMPARE(d.parameters[0].type, QStringLiteral("Integer"));
        QCOMPARE(d.parameters[1].type, QStringLiteral("String"));
        QVERIFY(!d.parameters[1].byVal);

        QVERIFY(vb::ReadModule(QByteArray("' caf\xE9\r\n"), &m, &error));
        QVERIFY(!m.utf8);
        QCOMPARE(m.Encode(QStringLiteral("\u00e9")), QByteArray("\xE9"));
        QCOMPARE(m.LineEnd(), QByteArray("\r\n"));

        QVERIFY(!vb::ReadModule(QByteArray("a\0b", 3), &m, &error));
        QVERIFY2(error.contains(QStringLiteral("NUL byte at offset 1")), qPrintable(error));
    }
};

ZV_TEST_MAIN(TestModuleReader)
#include "tst_modulereader.moc"
