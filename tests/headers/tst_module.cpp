#include "support/TestMain.h"

#include "headers/DeclarationSet.h"
#include "headers/ModuleWriter.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <numeric>
#include <tuple>

using namespace headers;

namespace {

// Two small sets in the generator's file format, as the 32-bit and the 64-bit
// headers give them.
const char* kSet32 =
    "' fix.h\r\n"
    "Global Const SAME = 1\r\n"
    "Global Const WIDE = 4\r\n"
    "Type POINT\r\n\tx As Long\r\n\ty As Long\r\nEnd Type\r\n"
    "Type RECT\r\n\ttopLeft As POINT\r\n\tbottomRight As POINT\r\nEnd Type\r\n"
    "Type HOLDER\r\n\tr As RECT\r\n\th As Long\r\nEnd Type\r\n"
    "Type TIMED\r\n\tn As Long\r\n\tPadding As Long\r\n\td As Double\r\nEnd Type\r\n"
    "Declare Function GetA Lib \"fix\" (ByRef r As RECT) As Long\r\n"
    "Declare Function GetB Lib \"fix\" (ByVal h As Long, ByRef r As RECT) As Long\r\n"
    "Declare Sub SetHolder Lib \"fix\" (ByRef p As HOLDER)\r\n"
    "Declare Function GetLong Lib \"fix\" Alias \"GetLongA\" (ByVal h As Long, ByVal i As Long) As Long\r\n"
    "Declare Function Old32 Lib \"fix\" () As Long\r\n"
    "Declare Function Sized Lib \"fix\" (ByVal n As Currency) As Long\r\n"
    "Declare Function Timed Lib \"fix\" (ByRef t As TIMED) As Long\r\n"
    "\r\n";
const char* kSet64 =
    "' fix.h\r\n"
    "Global Const SAME = 1\r\n"
    "Global Const WIDE = 8\r\n"
    "Type POINT\r\n\tx As Long\r\n\ty As Long\r\nEnd Type\r\n"
    "Type RECT\r\n\ttopLeft As POINT\r\n\tbottomRight As POINT\r\nEnd Type\r\n"
    "Type HOLDER\r\n\tr As RECT\r\n\th As LongPtr\r\nEnd Type\r\n"
    "Type TIMED\r\n\tn As Long\r\n\td As Double\r\nEnd Type\r\n"
    "Declare Function GetA Lib \"fix\" (ByRef r As RECT) As Long\r\n"
    "Declare Function GetB Lib \"fix\" (ByVal h As LongPtr, ByRef r As RECT) As Long\r\n"
    "Declare Sub SetHolder Lib \"fix\" (ByRef p As HOLDER)\r\n"
    "Declare Function GetLong Lib \"fix\" Alias \"GetLongA\" (ByVal h As LongPtr, ByVal i As Long) As Long\r\n"
    "Declare Function GetLongPtr Lib \"fix\" Alias \"GetLongPtrA\" (ByVal h As LongPtr, ByVal i As Long) As LongPtr\r\n"
    "Declare Function Sized Lib \"fix\" (ByVal n As LongLong) As Long\r\n"
    "Declare Function Timed Lib \"fix\" (ByRef t As TIMED) As Long\r\n"
    "\r\n";

const QString kPoint32 = QStringLiteral("Type POINT\r\n\tx As Long\r\n\ty As Long\r\nEnd Type");
const QString kRect = QStringLiteral("Type RECT\r\n\ttopLeft As POINT\r\n\tbottomRight As POINT\r\nEnd Type");

} // namespace

class TestModule : public QObject
{
    Q_OBJECT

private:
    DeclarationSet mSet32, mSet64;

private slots:
    void initTestCase()
    {
        QTemporaryDir dir;
        for (const auto& [text, set] : {std::pair{kSet32, &mSet32}, std::pair{kSet64, &mSet64}}) {
            QFile file(dir.filePath(QStringLiteral("set.txt")));
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
            file.close();
            QString error;
            QVERIFY2(ReadSetFile(file.fileName(), set, &error), qPrintable(error));
        }
        QCOMPARE(mSet32.Count(Declaration::Kind::Type), 4);
        QCOMPARE(mSet64.Count(Declaration::Kind::Function), 6);
    }

    // A set whose declaration the model cannot read is refused with its name, so
    // that no module leaves it out unsaid.
    void setWithADeclarationNotUnderstood()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("set.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Global Const A = 1\r\nDeclare Function Broken Lib \"k\" (ByVal a As Long\r\n");
        file.close();
        DeclarationSet set;
        QString error;
        QVERIFY(!ReadSetFile(file.fileName(), &set, &error));
        QVERIFY2(error.contains(QLatin1String("Broken: parameter list not closed")), qPrintable(error));
    }

    // Which declarations a module holds and in what order: each Type before its
    // first user (through parameters and members), each once; names by pattern.
    void order_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("text");

        QTest::newRow("a Type's Types before it, each once")
            << QStringLiteral("vb6") << QStringList{QStringLiteral("GetA"), QStringLiteral("GetB")}
            << QStringList{kPoint32, kRect,
                           QStringLiteral("Declare Function GetA Lib \"fix\" (ByRef r As RECT) As Long"),
                           QStringLiteral(
                               "Declare Function GetB Lib \"fix\" (ByVal h As Long, ByRef r As RECT) As Long")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("through members, two levels down")
            << QStringLiteral("vb6") << QStringList{QStringLiteral("SetHolder")}
            << QStringList{kPoint32, kRect, QStringLiteral("Type HOLDER\r\n\tr As RECT\r\n\th As Long\r\nEnd Type"),
                           QStringLiteral("Declare Sub SetHolder Lib \"fix\" (ByRef p As HOLDER)")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("a Type named after its user is not written again")
            << QStringLiteral("vb6")
            << QStringList{QStringLiteral("GetA"), QStringLiteral("rect"), QStringLiteral("POINT")}
            << QStringList{kPoint32, kRect,
                           QStringLiteral("Declare Function GetA Lib \"fix\" (ByRef r As RECT) As Long")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("a Type named first keeps its place")
            << QStringLiteral("vb6") << QStringList{QStringLiteral("RECT"), QStringLiteral("SAME")}
            << QStringList{kPoint32, kRect, QStringLiteral("Global Const SAME = 1")}.join(QStringLiteral("\r\n"));
        QTest::newRow("wildcard, case ignored, set order")
            << QStringLiteral("vb6") << QStringList{QStringLiteral("get?")}
            << QStringList{kPoint32, kRect,
                           QStringLiteral("Declare Function GetA Lib \"fix\" (ByRef r As RECT) As Long"),
                           QStringLiteral(
                               "Declare Function GetB Lib \"fix\" (ByVal h As Long, ByRef r As RECT) As Long")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("wildcard matching a name already met")
            << QStringLiteral("vb6") << QStringList{QStringLiteral("GetLong"), QStringLiteral("*Long*")}
            << QStringLiteral("Declare Function GetLong Lib \"fix\" Alias \"GetLongA\" (ByVal h As Long, ByVal i As "
                              "Long) As Long");
        QTest::newRow("a name that begins longer ones names itself only")
            << QStringLiteral("vba7") << QStringList{QStringLiteral("getlong")}
            << QStringLiteral("Declare PtrSafe Function GetLong Lib \"fix\" Alias \"GetLongA\" (ByVal h As LongPtr, "
                              "ByVal i As Long) As Long");
        // One namespace: the function after the Type of its name is vTimed, calling Timed.
        QTest::newRow("a Type and a function of one name: the function renamed")
            << QStringLiteral("vb6") << QStringList{QStringLiteral("timed"), QStringLiteral("vtimed")}
            << QStringList{QStringLiteral(
                               "Type TIMED\r\n\tn As Long\r\n\tPadding As Long\r\n\td As Double\r\nEnd Type"),
                           QStringLiteral(
                               "Declare Function vTimed Lib \"fix\" Alias \"Timed\" (ByRef t As TIMED) As Long")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("a wildcard first: every name looked at, set order")
            << QStringLiteral("vb6") << QStringList{QStringLiteral("?et*")}
            << QStringList{kPoint32,
                           kRect,
                           QStringLiteral("Declare Function GetA Lib \"fix\" (ByRef r As RECT) As Long"),
                           QStringLiteral(
                               "Declare Function GetB Lib \"fix\" (ByVal h As Long, ByRef r As RECT) As Long"),
                           QStringLiteral("Type HOLDER\r\n\tr As RECT\r\n\th As Long\r\nEnd Type"),
                           QStringLiteral("Declare Sub SetHolder Lib \"fix\" (ByRef p As HOLDER)"),
                           QStringLiteral("Declare Function GetLong Lib \"fix\" Alias \"GetLongA\" (ByVal h As Long, "
                                          "ByVal i As Long) As Long")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("vba7: the 64-bit forms with PtrSafe")
            << QStringLiteral("vba7") << QStringList{QStringLiteral("GetLong*")}
            << QStringList{QStringLiteral("Declare PtrSafe Function GetLong Lib \"fix\" Alias \"GetLongA\" (ByVal h As "
                                          "LongPtr, ByVal i As Long) As Long"),
                           QStringLiteral("Declare PtrSafe Function GetLongPtr Lib \"fix\" Alias \"GetLongPtrA\" "
                                          "(ByVal h As LongPtr, ByVal i As Long) As LongPtr")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("both: one VBA7 block; a constant the same on both sides before it")
            << QStringLiteral("both")
            << QStringList{QStringLiteral("SAME"), QStringLiteral("WIDE"), QStringLiteral("GetB")}
            << QStringList{QStringLiteral("Global Const SAME = 1"),
                           QStringLiteral("#If VBA7 Then"),
                           QStringLiteral("#If Win64 Then"),
                           QStringLiteral("Global Const WIDE = 8"),
                           QStringLiteral("#Else"),
                           QStringLiteral("Global Const WIDE = 4"),
                           QStringLiteral("#End If"),
                           kPoint32,
                           kRect,
                           QStringLiteral("Declare PtrSafe Function GetB Lib \"fix\" (ByVal h As LongPtr, ByRef r As "
                                          "RECT) As Long"),
                           QStringLiteral("#Else"),
                           QStringLiteral("Global Const WIDE = 4"),
                           kPoint32,
                           kRect,
                           QStringLiteral(
                               "Declare Function GetB Lib \"fix\" (ByVal h As Long, ByRef r As RECT) As Long"),
                           QStringLiteral("#End If")}
                   .join(QStringLiteral("\r\n"));
        // 32-bit VBA7 lays TIMED's 64-bit form out with d at 4, the i686 struct has it at 8.
        QTest::newRow("both: a Type whose 32-bit layout differs")
            << QStringLiteral("both") << QStringList{QStringLiteral("vTimed")}
            << QStringList{QStringLiteral("#If VBA7 Then"),
                           QStringLiteral("#If Win64 Then"),
                           QStringLiteral("Type TIMED\r\n\tn As Long\r\n\td As Double\r\nEnd Type"),
                           QStringLiteral("#Else"),
                           QStringLiteral(
                               "Type TIMED\r\n\tn As Long\r\n\tPadding As Long\r\n\td As Double\r\nEnd Type"),
                           QStringLiteral("#End If"),
                           QStringLiteral("Declare PtrSafe Function vTimed Lib \"fix\" Alias \"Timed\" (ByRef t As "
                                          "TIMED) As Long"),
                           QStringLiteral("#Else"),
                           QStringLiteral(
                               "Type TIMED\r\n\tn As Long\r\n\tPadding As Long\r\n\td As Double\r\nEnd Type"),
                           QStringLiteral(
                               "Declare Function vTimed Lib \"fix\" Alias \"Timed\" (ByRef t As TIMED) As Long"),
                           QStringLiteral("#End If")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("both: LongLong, and a function on one side or under another name there")
            << QStringLiteral("both")
            << QStringList{QStringLiteral("Sized"), QStringLiteral("GetLongPtr"), QStringLiteral("Old32")}
            << QStringList{QStringLiteral("#If VBA7 Then"),
                           QStringLiteral("#If Win64 Then"),
                           QStringLiteral("Declare PtrSafe Function Sized Lib \"fix\" (ByVal n As LongLong) As Long"),
                           QStringLiteral("Declare PtrSafe Function GetLongPtr Lib \"fix\" Alias \"GetLongPtrA\" "
                                          "(ByVal h As LongPtr, ByVal i As Long) As LongPtr"),
                           QStringLiteral("#Else"),
                           QStringLiteral("Declare PtrSafe Function Sized Lib \"fix\" (ByVal n As Currency) As Long"),
                           QStringLiteral("Declare PtrSafe Function GetLongPtr Lib \"fix\" Alias \"GetLongA\" (ByVal h "
                                          "As LongPtr, ByVal i As Long) As LongPtr"),
                           QStringLiteral("Declare PtrSafe Function Old32 Lib \"fix\" () As Long"),
                           QStringLiteral("#End If"),
                           QStringLiteral("#Else"),
                           QStringLiteral("Declare Function Sized Lib \"fix\" (ByVal n As Currency) As Long"),
                           QStringLiteral("Declare Function GetLongPtr Lib \"fix\" Alias \"GetLongA\" (ByVal h As "
                                          "Long, ByVal i As Long) As Long"),
                           QStringLiteral("Declare Function Old32 Lib \"fix\" () As Long"),
                           QStringLiteral("#End If")}
                   .join(QStringLiteral("\r\n"));
        QTest::newRow("both: only on 32-bit")
            << QStringLiteral("both") << QStringList{QStringLiteral("Old32")}
            << QStringList{QStringLiteral("#If VBA7 Then"),
                           QStringLiteral("#If Not Win64 Then"),
                           QStringLiteral("Declare PtrSafe Function Old32 Lib \"fix\" () As Long"),
                           QStringLiteral("#End If"),
                           QStringLiteral("#Else"),
                           QStringLiteral("Declare Function Old32 Lib \"fix\" () As Long"),
                           QStringLiteral("#End If")}
                   .join(QStringLiteral("\r\n"));
    }

    void order()
    {
        QFETCH(QString, form);
        QFETCH(QStringList, names);
        QFETCH(QString, text);
        ModuleRequest request;
        request.form = form == QLatin1String("vb6")    ? ModuleForm::VB6
                       : form == QLatin1String("vba7") ? ModuleForm::VBA7
                                                       : ModuleForm::Both;
        request.names = names;
        const Module module = WriteModule(request, &mSet32, &mSet64);
        QCOMPARE(module.errors, QStringList());
        QCOMPARE(module.text, text);
    }

    void all()
    {
        ModuleRequest request;
        request.form = ModuleForm::VB6;
        request.all = true;
        const Module module = WriteModule(request, &mSet32, &mSet64);
        QVERIFY(module.text.startsWith(QStringLiteral("Attribute VB_Name = \"WindowsApi\"\r\n'")));
        // Everything once, each Type after its members' Types.
        QCOMPARE(module.text.count(QStringLiteral("\r\nType ")), 4);
        QCOMPARE(module.text.count(QStringLiteral("\r\nDeclare ")), 7);
        QVERIFY(module.text.indexOf(QStringLiteral("Type POINT")) < module.text.indexOf(QStringLiteral("Type RECT")));
        QVERIFY(module.text.indexOf(QStringLiteral("Type RECT")) < module.text.indexOf(QStringLiteral("Type HOLDER")));
    }

    void unknownNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("a typo") << QStringList{QStringLiteral("GetLonq"), QStringLiteral("GetA")}
                                << QStringList{QStringLiteral("no declaration named GetLonq; closest: GetLong")};
        QTest::newRow("a beginning") << QStringList{QStringLiteral("getl")}
                                     << QStringList{QStringLiteral(
                                            "no declaration named getl; closest: GetLong, GetLongPtr, GetA, GetB")};
        QTest::newRow("a pattern matching nothing, nothing near")
            << QStringList{QStringLiteral("Zebra*")} << QStringList{QStringLiteral("no declaration named Zebra*")};
    }
    void unknownNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, errors);
        ModuleRequest request;
        request.names = names;
        QCOMPARE(WriteModule(request, &mSet32, &mSet64).errors, errors);
    }

    void closestNames_data()
    {
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<QStringList>("closest");
        QTest::newRow("beginnings first, nearest length first")
            << QStringLiteral("getwindowr")
            << QStringList{QStringLiteral("GetWindowRgn"), QStringLiteral("GetWindowRect"),
                           QStringLiteral("GetWindow")};
        QTest::newRow("one letter off, then two")
            << QStringLiteral("GetWindowRecd")
            << QStringList{QStringLiteral("GetWindowRect"), QStringLiteral("SetWindowRect"),
                           QStringLiteral("GetWindowRgn")};
        QTest::newRow("nothing near") << QStringLiteral("Zz") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void closestNames()
    {
        QFETCH(QString, wanted);
        QFETCH(QStringList, closest);
        const QStringList names{QStringLiteral("GetWindowRect"), QStringLiteral("GetWindow"),
                                QStringLiteral("GetWindowRgn"),  QStringLiteral("SetWindowRect"),
                                QStringLiteral("GetClientRect"), QStringLiteral("RECT")};
        QCOMPARE(ClosestNames(wanted, names), closest);
    }

    // The index behind the hints finds what looking at every name finds, over the
    // whole 32-bit set: names a letter off, one short or long, two letters swapped,
    // as many letters off as still count (apart, so that each spoils two pairs of
    // letters), a beginning, a short piece.
    void closestNamesOverTheWholeSet()
    {
        DeclarationSet set;
        QString error;
        QVERIFY2(ReadSetFile(QStringLiteral(ZV_WIN32API_FILE), &set, &error), qPrintable(error));
        QStringList names;
        std::vector<std::pair<QString, QString>> unique; // upper case, first spelling
        QSet<QString> seen;
        for (const Declaration& d : set.Declarations()) {
            names << d.name;
            if (!seen.contains(d.name.toUpper())) {
                seen.insert(d.name.toUpper());
                unique.emplace_back(d.name.toUpper(), d.name);
            }
        }
        const auto other = [](QChar c) { return c == u'Q' ? u'X' : u'Q'; };
        QStringList wanted;
        for (qsizetype i = 0; i < names.size(); i += names.size() / 20) {
            const QString& n = names[i];
            const qsizetype at = n.size() / 2;
            wanted << QString(n).replace(at, 1, other(n[at])) << QString(n).remove(n.size() / 3, 1)
                   << QString(n).insert(2 * n.size() / 3, u'E') << QString(n).left(n.size() / 2) << n.mid(at, 3);
            if (n.size() > 2)
                wanted << n.left(1) + n[2] + n[1] + n.mid(3);
            QString spread = n;
            for (qsizetype k = 0, j = 1; k < std::max<qsizetype>(2, n.size() / 4) && j + 1 < n.size(); ++k, j += 2)
                spread[j] = other(spread[j]);
            wanted << spread;
        }
        NameHints hints(names);
        for (const QString& w : std::as_const(wanted))
            QCOMPARE(hints.Closest(w), ClosestByLookingAtAll(w, unique));
    }

private:
    // The rule as ClosestNames states it, over every name.
    static QStringList ClosestByLookingAtAll(const QString& wanted,
                                             const std::vector<std::pair<QString, QString>>& names)
    {
        const QString w = wanted.toUpper();
        const int maxEdits = std::max(2, int(w.size()) / 4);
        std::vector<std::tuple<int, int, QString>> found;
        for (const auto& [n, name] : names) {
            if (n.startsWith(w)) {
                found.emplace_back(0, int(n.size() - w.size()), name);
                continue;
            }
            if (std::abs(n.size() - w.size()) > maxEdits)
                continue;
            std::vector<int> row(size_t(n.size()) + 1);
            std::iota(row.begin(), row.end(), 0);
            for (qsizetype i = 1; i <= w.size(); ++i) {
                int diagonal = row[0];
                row[0] = int(i);
                for (qsizetype j = 1; j <= n.size(); ++j) {
                    const int above = row[size_t(j)];
                    row[size_t(j)] =
                        std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (w[i - 1] == n[j - 1] ? 0 : 1)});
                    diagonal = above;
                }
            }
            if (row.back() <= maxEdits)
                found.emplace_back(1, row.back(), name);
        }
        std::sort(found.begin(), found.end());
        QStringList out;
        for (qsizetype i = 0; i < qsizetype(found.size()) && i < 5; ++i)
            out << std::get<2>(found[size_t(i)]);
        return out;
    }
};

ZV_TEST_MAIN(TestModule)
#include "tst_module.moc"
