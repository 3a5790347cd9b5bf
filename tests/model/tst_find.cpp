#include "support/TestMain.h"

#include "model/FindIndex.h"
#include "model/TypeDependencies.h"

#include <QtTest>
#include <atomic>
#include <limits>

namespace {

using Value = std::optional<qint64>;

// A small database's worth of entries, in category and name order.
FindIndex SampleIndex()
{
    FindIndex index;
    index.Append(CatConstants, QStringLiteral("MSG_273"), QStringLiteral("MSG_273 = 273"));
    index.Append(CatConstants, QStringLiteral("WM_COMMAND"), QStringLiteral("WM_COMMAND = &H111"));
    index.Append(CatConstants, QStringLiteral("WM_GETTEXT"), QStringLiteral("WM_GETTEXT = &HD"));
    index.Append(CatConstants, QStringLiteral("WM_SETTEXT"), QStringLiteral("WM_SETTEXT = &HC ' sets a caption"));
    index.Append(CatConstants, QStringLiteral("ANSWER"), QStringLiteral("ANSWER = \"&H111\""));
    index.Append(CatTypes, QStringLiteral("RECT"),
                 QStringLiteral("Type RECT\r\n\tLeft As Long\r\n\tTop As Long\r\nEnd Type\r\n"));
    index.Append(CatFunctions, QStringLiteral("GetClipboardData"),
                 QStringLiteral("GetClipboardData Lib \"user32\" (ByVal wFormat As Long) As Long"));
    index.Append(CatFunctions, QStringLiteral("GetWindowRect"),
                 QStringLiteral("GetWindowRect Lib \"user32\" (ByVal hwnd As Long, lpRect As RECT) As Long"));
    index.Append(CatFunctions, QStringLiteral("SetWindowText"),
                 QStringLiteral("SetWindowText Lib \"user32\" Alias \"SetWindowTextA\" (ByVal hwnd As Long, "
                                "ByVal lpString As String) As Long"));
    index.Append(CatSubs, QStringLiteral("CopyMemory"),
                 QStringLiteral("CopyMemory Lib \"kernel32\" Alias \"RtlMoveMemory\" (Destination As Any, "
                                "Source As Any, ByVal Length As Long)"));
    index.Append(CatSubs, QStringLiteral("Größe"), QStringLiteral("Größe Lib \"x\" ()"));
    return index;
}

QStringList Names(const FindIndex& index, const FindIndex::Hits& hits)
{
    QStringList names;
    for (const auto& category : hits.byCategory)
        for (int entry : category)
            names << index.Name(entry);
    return names;
}

// A database of Types for the walk, by name without case.
using TypeTable = QList<StoredType>;

TypeClosure Walk(const TypeTable& types, const QString& item, const QStringList& listed = {}, const QString& own = {})
{
    const auto lookup = [&](const QString& name) -> std::optional<StoredType> {
        for (const StoredType& t : types)
            if (t.name.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        return std::nullopt;
    };
    const auto isListed = [&](const StoredType& t) { return listed.contains(t.name); };
    return TypesToAdd(item, lookup, isListed, own);
}

QStringList AddedNames(const TypeClosure& c)
{
    QStringList names;
    for (const StoredType& t : c.add)
        names << t.name;
    return names;
}

StoredType MakeType(const QString& name, const QStringList& members)
{
    QString text = QStringLiteral("Type ") + name + QStringLiteral("\r\n");
    for (const QString& m : members)
        text += QStringLiteral("\t") + m + QStringLiteral("\r\n");
    return {name, text + QStringLiteral("End Type\r\n")};
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    void readVbNumber_data();
    void readVbNumber();
    void constantValue_data();
    void constantValue();
    void namePattern_data();
    void namePattern();
    void search_data();
    void search();
    void searchStopsWhenSuperseded();
    void largeIndexFindsWhatOneScanFinds_data();
    void largeIndexFindsWhatOneScanFinds();
    void narrows_data();
    void narrows();
    void searchAmongEarlierHits();
    void entryParts();

    void typesNamed_data();
    void typesNamed();
    void dependencyOrder_data();
    void dependencyOrder();
    void summary_data();
    void summary();
};

void TestFind::readVbNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Value>("value");

    QTest::newRow("decimal") << QStringLiteral("273") << Value(273);
    QTest::newRow("negative decimal") << QStringLiteral("-1") << Value(-1);
    QTest::newRow("blanks around") << QStringLiteral("  42 ") << Value(42);
    QTest::newRow("parenthesized negative") << QStringLiteral("(-16)") << Value(-16);
    QTest::newRow("decimal with & suffix") << QStringLiteral("32768&") << Value(32768);
    QTest::newRow("decimal with % suffix") << QStringLiteral("12%") << Value(12);
    QTest::newRow("decimal too big for %") << QStringLiteral("40000%") << Value();
    QTest::newRow("decimal past Long stays a number") << QStringLiteral("4294967295") << Value(4294967295LL);
    QTest::newRow("&H small") << QStringLiteral("&H111") << Value(0x111);
    QTest::newRow("&h in small letters") << QStringLiteral("&hff") << Value(255);
    QTest::newRow("&H7FFF is an Integer") << QStringLiteral("&H7FFF") << Value(32767);
    QTest::newRow("&H8000 is the Integer -32768") << QStringLiteral("&H8000") << Value(-32768);
    QTest::newRow("&HFFFF is the Integer -1") << QStringLiteral("&HFFFF") << Value(-1);
    QTest::newRow("&H8000& is the Long 32768") << QStringLiteral("&H8000&") << Value(32768);
    QTest::newRow("&HFFFF& is the Long 65535") << QStringLiteral("&HFFFF&") << Value(65535);
    QTest::newRow("&H10000 is a Long") << QStringLiteral("&H10000") << Value(65536);
    QTest::newRow("&HFFFFFFFF is the Long -1") << QStringLiteral("&HFFFFFFFF") << Value(-1);
    QTest::newRow("&HFFFFFFFF& is the Long -1") << QStringLiteral("&HFFFFFFFF&") << Value(-1);
    QTest::newRow("&H80000000 is the least Long") << QStringLiteral("&H80000000") << Value(-2147483647LL - 1);
    QTest::newRow("&H8000% stays an Integer") << QStringLiteral("&H8000%") << Value(-32768);
    QTest::newRow("&H10000% does not fit") << QStringLiteral("&H10000%") << Value();
    QTest::newRow("&H100000000& does not fit") << QStringLiteral("&H100000000&") << Value();
    QTest::newRow("16 hex digits overflow without ^") << QStringLiteral("&HFFFFFFFFFFFFFFFF") << Value();
    QTest::newRow("16 hex digits with & do not fit") << QStringLiteral("&HFFFFFFFFFFFFFFFF&") << Value();
    QTest::newRow("16 hex digits with ^ are the LongLong -1") << QStringLiteral("&HFFFFFFFFFFFFFFFF^") << Value(-1);
    QTest::newRow("&H100000000 overflows without ^") << QStringLiteral("&H100000000") << Value();
    QTest::newRow("&H100000000^ is a LongLong") << QStringLiteral("&H100000000^") << Value(4294967296LL);
    QTest::newRow("&H8000000000000000^ is the least LongLong")
        << QStringLiteral("&H8000000000000000^") << Value(std::numeric_limits<qint64>::min());
    QTest::newRow("17 hex digits do not fit a LongLong") << QStringLiteral("&H10000000000000000^") << Value();
    QTest::newRow("negated LongLong") << QStringLiteral("-&HFFFFFFFFFFFFFFFF^") << Value(1);
    QTest::newRow("&O past 32 bits overflows without ^") << QStringLiteral("&O40000000000") << Value();
    QTest::newRow("&O past 32 bits with ^") << QStringLiteral("&O40000000000^") << Value(4294967296LL);
    QTest::newRow("0x past 32 bits is C's value") << QStringLiteral("0x100000000") << Value(4294967296LL);
    QTest::newRow("0x past the LongLong range") << QStringLiteral("0xFFFFFFFFFFFFFFFF") << Value();
    QTest::newRow("negated hex") << QStringLiteral("-&H1") << Value(-1);
    QTest::newRow("&O octal") << QStringLiteral("&O17") << Value(15);
    QTest::newRow("0x small") << QStringLiteral("0x111") << Value(0x111);
    QTest::newRow("0x8000 as C reads it") << QStringLiteral("0x8000") << Value(32768);
    QTest::newRow("0xFFFFFFFF is the Long -1") << QStringLiteral("0xFFFFFFFF") << Value(-1);
    QTest::newRow("0X in capitals") << QStringLiteral("0X1F") << Value(31);
    QTest::newRow("empty") << QString() << Value();
    QTest::newRow("&H alone") << QStringLiteral("&H") << Value();
    QTest::newRow("hex digit out of place") << QStringLiteral("&H11G") << Value();
    QTest::newRow("string") << QStringLiteral("\"&H111\"") << Value();
    QTest::newRow("expression") << QStringLiteral("WM_USER + 1") << Value();
    QTest::newRow("sum of numbers") << QStringLiteral("1 + 2") << Value();
    QTest::newRow("name") << QStringLiteral("WM_USER") << Value();
    QTest::newRow("fraction") << QStringLiteral("1.5") << Value();
    QTest::newRow("two signs") << QStringLiteral("--1") << Value();
    QTest::newRow("sign alone") << QStringLiteral("-") << Value();
}

void TestFind::readVbNumber()
{
    QFETCH(QString, text);
    QFETCH(Value, value);
    QCOMPARE(ReadVbNumber(text), value);
}

void TestFind::constantValue_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<Value>("value");

    QTest::newRow("hex") << QStringLiteral("WM_COMMAND = &H111") << Value(273);
    QTest::newRow("trailing comment") << QStringLiteral("WM_SETTEXT = &HC ' sets a caption") << Value(12);
    QTest::newRow("comment right after the number") << QStringLiteral("X = 5'five") << Value(5);
    QTest::newRow("negative Long forms alike") << QStringLiteral("HWND_TOPMOST = -1 ' keep above") << Value(-1);
    QTest::newRow("parenthesized") << QStringLiteral("GWL_STYLE = (-16)") << Value(-16);
    QTest::newRow("string value") << QStringLiteral("CAFE = \"Café\" ' coffee") << Value();
    QTest::newRow("string that looks like a number") << QStringLiteral("ANSWER = \"42\"") << Value();
    QTest::newRow("expression") << QStringLiteral("WM_APP1 = WM_APP + 1") << Value();
    QTest::newRow("no equals sign") << QStringLiteral("NOTHING 1") << Value();
    QTest::newRow("nothing after the equals sign") << QStringLiteral("EMPTY =") << Value();
    QTest::newRow("hex that overflows") << QStringLiteral("ALL_BITS = &HFFFFFFFFFFFFFFFF") << Value();
}

void TestFind::constantValue()
{
    QFETCH(QString, item);
    QFETCH(Value, value);
    QCOMPARE(ConstantValue(item), value);
}

void TestFind::namePattern_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    QTest::newRow("star at the end") << QStringLiteral("GetWindowRect") << QStringLiteral("GetWindow*") << true;
    QTest::newRow("case ignored") << QStringLiteral("GetWindowRect") << QStringLiteral("getwindow*") << true;
    QTest::newRow("whole name, no star") << QStringLiteral("GetWindowRect") << QStringLiteral("GetWindow") << false;
    QTest::newRow("exact without wildcards") << QStringLiteral("RECT") << QStringLiteral("rect") << true;
    QTest::newRow("star both ends") << QStringLiteral("SetClipboardData") << QStringLiteral("*clip*") << true;
    QTest::newRow("star matches nothing") << QStringLiteral("Clip") << QStringLiteral("*Clip*") << true;
    QTest::newRow("question mark is one character") << QStringLiteral("WM_USER") << QStringLiteral("WM_US?R") << true;
    QTest::newRow("question mark needs a character") << QStringLiteral("WM_USR") << QStringLiteral("WM_US?R") << false;
    QTest::newRow("question mark at the end") << QStringLiteral("Rect") << QStringLiteral("Rec?") << true;
    QTest::newRow("backtracking star") << QStringLiteral("GetWindowTextLengthA") << QStringLiteral("Get*Text*A")
                                       << true;
    QTest::newRow("star then a missing tail") << QStringLiteral("GetWindowTextW") << QStringLiteral("Get*A") << false;
    QTest::newRow("question mark over a non-ASCII letter")
        << QStringLiteral("Größe") << QStringLiteral("Gr??e") << true;
    QTest::newRow("non-ASCII letters keep their case") << QStringLiteral("Größe") << QStringLiteral("GRÖSSE") << false;
    QTest::newRow("star alone") << QStringLiteral("Anything") << QStringLiteral("*") << true;
}

void TestFind::namePattern()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(MatchesNamePattern(name, pattern), matches);
}

void TestFind::search_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("found");

    const int contains = int(FindMode::NameContains);
    const int pattern = int(FindMode::NamePattern);
    const int value = int(FindMode::Value);
    const int text = int(FindMode::TextContains);
    QTest::newRow("name contains, case ignored")
        << contains << QStringLiteral("clip") << QStringList{QStringLiteral("GetClipboardData")};
    QTest::newRow("name contains, every category")
        << contains << QStringLiteral("e")
        << QStringList{
               QStringLiteral("WM_GETTEXT"),    QStringLiteral("WM_SETTEXT"),       QStringLiteral("ANSWER"),
               QStringLiteral("RECT"),          QStringLiteral("GetClipboardData"), QStringLiteral("GetWindowRect"),
               QStringLiteral("SetWindowText"), QStringLiteral("CopyMemory"),       QStringLiteral("Größe")};
    QTest::newRow("name contains looks at names only") << contains << QStringLiteral("user32") << QStringList{};
    QTest::newRow("empty query finds nothing") << contains << QString() << QStringList{};
    QTest::newRow("pattern") << pattern << QStringLiteral("WM_?ETTEXT")
                             << QStringList{QStringLiteral("WM_GETTEXT"), QStringLiteral("WM_SETTEXT")};
    QTest::newRow("pattern is the whole name") << pattern << QStringLiteral("Get") << QStringList{};
    QTest::newRow("value in hex finds decimal and hex")
        << value << QStringLiteral("&H111") << QStringList{QStringLiteral("MSG_273"), QStringLiteral("WM_COMMAND")};
    QTest::newRow("value in decimal") << value << QStringLiteral("273")
                                      << QStringList{QStringLiteral("MSG_273"), QStringLiteral("WM_COMMAND")};
    QTest::newRow("value in C hex") << value << QStringLiteral("0xC") << QStringList{QStringLiteral("WM_SETTEXT")};
    QTest::newRow("value that is no number") << value << QStringLiteral("WM_") << QStringList{};
    QTest::newRow("text contains a library")
        << text << QStringLiteral("KERNEL32") << QStringList{QStringLiteral("CopyMemory")};
    QTest::newRow("text contains a Type used")
        << text << QStringLiteral("as rect") << QStringList{QStringLiteral("GetWindowRect")};
    QTest::newRow("text contains, a hit once per entry")
        << text << QStringLiteral("long")
        << QStringList{QStringLiteral("RECT"), QStringLiteral("GetClipboardData"), QStringLiteral("GetWindowRect"),
                       QStringLiteral("SetWindowText"), QStringLiteral("CopyMemory")};
    QTest::newRow("text contains a comment")
        << text << QStringLiteral("caption") << QStringList{QStringLiteral("WM_SETTEXT")};
    QTest::newRow("text contains across the end of one text finds nothing")
        << text << QStringLiteral("End Type\r\nGetClip") << QStringList{};
}

void TestFind::search()
{
    QFETCH(int, mode);
    QFETCH(QString, query);
    QFETCH(QStringList, found);

    const FindIndex index = SampleIndex();
    const FindIndex::Hits hits = index.Search(FindMode(mode), query);
    QCOMPARE(Names(index, hits), found);
    QCOMPARE(hits.Total(), found.size());
    QVERIFY(!hits.cancelled);
    QCOMPARE(hits.unreadable, mode == int(FindMode::Value) && query == QLatin1String("WM_"));
    for (int c = 0; c < kTableCount; ++c)
        for (int entry : hits.byCategory[std::size_t(c)])
            QCOMPARE(index.Category(entry), c);
}

void TestFind::searchStopsWhenSuperseded()
{
    FindIndex index;
    for (int i = 0; i < 5000; ++i)
        index.Append(CatConstants, QStringLiteral("C%1").arg(i), QStringLiteral("C%1 = %1").arg(i));
    int asked = 0;
    const auto superseded = [&] { return ++asked > 0; };
    const auto current = [] { return false; };
    for (FindMode mode : {FindMode::NameContains, FindMode::NamePattern, FindMode::TextContains}) {
        const QString query = mode == FindMode::NamePattern ? QStringLiteral("c*") : QStringLiteral("c");
        asked = 0;
        const FindIndex::Hits stopped = index.Search(mode, query, superseded);
        QVERIFY(stopped.cancelled);
        QVERIFY(asked > 0);
        QVERIFY(stopped.Total() < 5000);
        const FindIndex::Hits whole = index.Search(mode, query, current);
        QVERIFY(!whole.cancelled);
        QCOMPARE(whole.Total(), 5000);
    }
}

void TestFind::largeIndexFindsWhatOneScanFinds_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("query");

    QTest::newRow("name contains") << int(FindMode::NameContains) << QStringLiteral("7_");
    QTest::newRow("name contains, one letter") << int(FindMode::NameContains) << QStringLiteral("b");
    QTest::newRow("text contains") << int(FindMode::TextContains) << QStringLiteral("lib3\"");
    QTest::newRow("text contains, one sign") << int(FindMode::TextContains) << QStringLiteral("=");
    QTest::newRow("text contains, a quote") << int(FindMode::TextContains) << QStringLiteral("\"");
    QTest::newRow("name contains, an underscore") << int(FindMode::NameContains) << QStringLiteral("_");
    QTest::newRow("pattern, one letter between stars and more")
        << int(FindMode::NamePattern) << QStringLiteral("*c*_2");
    QTest::newRow("pattern with a literal") << int(FindMode::NamePattern) << QStringLiteral("*1?3*");
    QTest::newRow("pattern without a literal") << int(FindMode::NamePattern) << QStringLiteral("????????");
    QTest::newRow("pattern, a name's start") << int(FindMode::NamePattern) << QStringLiteral("b12*");
    QTest::newRow("pattern, a name's end") << int(FindMode::NamePattern) << QStringLiteral("*9_0");
    QTest::newRow("pattern, start and end") << int(FindMode::NamePattern) << QStringLiteral("C1*_1");
    QTest::newRow("pattern, start, end and one character") << int(FindMode::NamePattern) << QStringLiteral("d2?*4_?");
    QTest::newRow("pattern, start and end overlapping") << int(FindMode::NamePattern) << QStringLiteral("a1*1_1");
    QTest::newRow("pattern, a whole name") << int(FindMode::NamePattern) << QStringLiteral("a12_3");
    QTest::newRow("value") << int(FindMode::Value) << QStringLiteral("&H11");
}

void TestFind::largeIndexFindsWhatOneScanFinds()
{
    QFETCH(int, mode);
    QFETCH(QString, query);

    // Large enough to be searched in several parts at once; made once for all rows.
    struct Large
    {
        FindIndex index;
        QList<QPair<int, QString>> entries;
    };
    static const Large large = [] {
        Large made;
        for (int c = 0; c < kTableCount; ++c)
            for (int i = 0; i < 30000; ++i) {
                const QString name = QStringLiteral("%1%2_%3").arg(QChar(u'A' + c)).arg(i).arg(i % 9);
                const QString text = c == CatConstants ? name + QStringLiteral(" = %1").arg(i % 40)
                                                       : name + QStringLiteral(" Lib \"lib%1\" ()").arg(i % 5);
                made.index.Append(c, name, text);
                made.entries << qMakePair(c, text);
            }
        return made;
    }();
    const FindIndex& index = large.index;
    const QList<QPair<int, QString>>& entries = large.entries;
    const auto matches = [&](int entry) {
        const QString name = index.Name(entry);
        switch (FindMode(mode)) {
        case FindMode::NameContains: return name.contains(query, Qt::CaseInsensitive);
        case FindMode::TextContains: return entries[entry].second.contains(query, Qt::CaseInsensitive);
        case FindMode::NamePattern: return MatchesNamePattern(name, query);
        case FindMode::Value: return index.Value(entry) == ReadVbNumber(query);
        }
        return false;
    };
    std::array<std::vector<int>, kTableCount> expected;
    for (int entry = 0; entry < index.Count(); ++entry)
        if (matches(entry))
            expected[std::size_t(index.Category(entry))].push_back(entry);

    const FindIndex::Hits hits = index.Search(FindMode(mode), query, [] { return false; });
    QVERIFY(!hits.cancelled);
    QVERIFY(hits.Total() > 0);
    for (int c = 0; c < kTableCount; ++c)
        QCOMPARE(hits.byCategory[std::size_t(c)], expected[std::size_t(c)]);
}

void TestFind::narrows_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("narrows");

    const int name = int(FindMode::NameContains);
    const int text = int(FindMode::TextContains);
    QTest::newRow("one more letter") << name << QStringLiteral("get") << QStringLiteral("getw") << true;
    QTest::newRow("a letter in front") << text << QStringLiteral("rect") << QStringLiteral("Arect") << true;
    QTest::newRow("case ignored") << name << QStringLiteral("GET") << QStringLiteral("getw") << true;
    QTest::newRow("a letter taken away") << name << QStringLiteral("getw") << QStringLiteral("get") << false;
    QTest::newRow("another text") << name << QStringLiteral("get") << QStringLiteral("set") << false;
    QTest::newRow("no earlier text") << name << QString() << QStringLiteral("get") << false;
    QTest::newRow("patterns never") << int(FindMode::NamePattern) << QStringLiteral("get*") << QStringLiteral("get*w")
                                    << false;
    QTest::newRow("values never") << int(FindMode::Value) << QStringLiteral("1") << QStringLiteral("12") << false;
}

void TestFind::narrows()
{
    QFETCH(int, mode);
    QFETCH(QString, previous);
    QFETCH(QString, query);
    QFETCH(bool, narrows);
    QCOMPARE(FindIndex::Narrows(FindMode(mode), previous, query), narrows);
}

void TestFind::searchAmongEarlierHits()
{
    FindIndex index;
    for (int i = 0; i < 2000; ++i)
        index.Append(i % kTableCount, QStringLiteral("N%1").arg(i),
                     QStringLiteral("N%1 Lib \"k%2\" ()").arg(i).arg(i % 13));
    for (FindMode mode : {FindMode::NameContains, FindMode::TextContains}) {
        const FindIndex::Hits earlier = index.Search(mode, QStringLiteral("77"));
        QVERIFY(earlier.Total() <= index.Count() / 4);
        const FindIndex::Hits within = index.Search(mode, QStringLiteral("177"), {}, &earlier);
        const FindIndex::Hits whole = index.Search(mode, QStringLiteral("177"));
        QVERIFY(whole.Total() > 0);
        for (int c = 0; c < kTableCount; ++c)
            QCOMPARE(within.byCategory[std::size_t(c)], whole.byCategory[std::size_t(c)]);
    }
}

void TestFind::entryParts()
{
    const FindIndex index = SampleIndex();
    QCOMPARE(index.Count(), 11);
    QCOMPARE(index.Name(5), QStringLiteral("RECT"));
    QCOMPARE(index.FirstLine(5), QStringLiteral("Type RECT"));
    QCOMPARE(index.Text(5), QStringLiteral("Type RECT\r\n\tLeft As Long\r\n\tTop As Long\r\nEnd Type\r\n"));
    QCOMPARE(index.Value(1), Value(273));
    QCOMPARE(index.Value(4), Value());
    QCOMPARE(index.Name(10), QStringLiteral("Größe"));
}

void TestFind::typesNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("types");

    QTest::newRow("parameter and return") << QStringLiteral("F Lib \"k\" (p As POINTAPI, ByVal n As Long) As RECT")
                                          << QStringList{QStringLiteral("POINTAPI"), QStringLiteral("RECT")};
    QTest::newRow("built-in types left out")
        << QStringLiteral("F Lib \"k\" (a As Any, b As String, c As Integer, d As LongPtr) As Boolean")
        << QStringList{};
    QTest::newRow("each once, any case") << QStringLiteral("F Lib \"k\" (a As RECT, b as rect) As Rect")
                                         << QStringList{QStringLiteral("RECT")};
    QTest::newRow("members of a Type, arrays too") << QStringLiteral(
        "Type W\r\n\trc As RECT\r\n\tpts(1 To 4) As POINTAPI\r\n\tname As String * 20\r\nEnd Type\r\n")
                                                   << QStringList{QStringLiteral("RECT"), QStringLiteral("POINTAPI")};
    QTest::newRow("comments and quoted texts name nothing")
        << QStringLiteral("F Lib \"As FAKE\" (a As Long) As Long ' As COMMENTED") << QStringList{};
    QTest::newRow("a name ending in as is no As")
        << QStringLiteral("F Lib \"k\" (ByVal alias As Long, pAs As X)") << QStringList{QStringLiteral("X")};
}

void TestFind::typesNamed()
{
    QFETCH(QString, text);
    QFETCH(QStringList, types);
    QCOMPARE(TypesNamed(text), types);
}

void TestFind::dependencyOrder_data()
{
    QTest::addColumn<QList<StoredType>>("types");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("alreadyListed");

    const StoredType point =
        MakeType(QStringLiteral("POINTAPI"), {QStringLiteral("x As Long"), QStringLiteral("y As Long")});
    const StoredType rect = MakeType(QStringLiteral("RECT"), {QStringLiteral("Left As Long")});
    const StoredType msg =
        MakeType(QStringLiteral("MSG"), {QStringLiteral("hwnd As Long"), QStringLiteral("pt As POINTAPI")});
    const StoredType wp = MakeType(QStringLiteral("WINDOWPLACEMENT"),
                                   {QStringLiteral("ptMin As POINTAPI"), QStringLiteral("rcNormal As RECT")});

    QTest::newRow("a Type used by a Type used by a function")
        << QList<StoredType>{point, msg} << QStringLiteral("GetMessage Lib \"user32\" (lpMsg As MSG) As Long")
        << QStringList{} << QStringList{QStringLiteral("POINTAPI"), QStringLiteral("MSG")} << QStringList{}
        << QStringList{};

    // TOP uses LEFT and RIGHT, both of which use BASE: BASE once, first.
    const StoredType base = MakeType(QStringLiteral("BASE"), {QStringLiteral("v As Long")});
    const StoredType left = MakeType(QStringLiteral("LEFTT"), {QStringLiteral("b As BASE")});
    const StoredType right = MakeType(QStringLiteral("RIGHTT"), {QStringLiteral("b As BASE")});
    const StoredType top =
        MakeType(QStringLiteral("TOPT"), {QStringLiteral("l As LEFTT"), QStringLiteral("r As RIGHTT")});
    QTest::newRow("a diamond gives its base once, first")
        << QList<StoredType>{base, left, right, top} << QStringLiteral("F Lib \"k\" (t As TOPT)") << QStringList{}
        << QStringList{QStringLiteral("BASE"), QStringLiteral("LEFTT"), QStringLiteral("RIGHTT"),
                       QStringLiteral("TOPT")}
        << QStringList{} << QStringList{};

    QTest::newRow("a missing Type skipped and counted")
        << QList<StoredType>{rect} << QStringLiteral("F Lib \"k\" (a As NOWHERE, b As RECT) As Long") << QStringList{}
        << QStringList{QStringLiteral("RECT")} << QStringList{QStringLiteral("NOWHERE")} << QStringList{};
    QTest::newRow("a missing member Type")
        << QList<StoredType>{MakeType(QStringLiteral("OUTER"), {QStringLiteral("i As INNER")})}
        << QStringLiteral("F Lib \"k\" (o As OUTER)") << QStringList{} << QStringList{QStringLiteral("OUTER")}
        << QStringList{QStringLiteral("INNER")} << QStringList{};
    QTest::newRow("a Type already in the list")
        << QList<StoredType>{point, rect, wp}
        << QStringLiteral("GetWindowPlacement Lib \"user32\" (ByVal hwnd As Long, lpwndpl As WINDOWPLACEMENT) As Long")
        << QStringList{QStringLiteral("RECT")}
        << QStringList{QStringLiteral("POINTAPI"), QStringLiteral("WINDOWPLACEMENT")} << QStringList{}
        << QStringList{QStringLiteral("RECT")};
    QTest::newRow("names found without case, added as stored")
        << QList<StoredType>{rect} << QStringLiteral("F Lib \"k\" (r As Rect)") << QStringList{}
        << QStringList{QStringLiteral("RECT")} << QStringList{} << QStringList{};
    QTest::newRow("nothing used") << QList<StoredType>{rect}
                                  << QStringLiteral("GetTickCount Lib \"kernel32\" () As Long") << QStringList{}
                                  << QStringList{} << QStringList{} << QStringList{};

    const StoredType a = MakeType(QStringLiteral("CYA"), {QStringLiteral("b As CYB")});
    const StoredType b = MakeType(QStringLiteral("CYB"), {QStringLiteral("a As CYA")});
    QTest::newRow("a cycle in damaged data ends")
        << QList<StoredType>{a, b} << QStringLiteral("F Lib \"k\" (x As CYA)") << QStringList{}
        << QStringList{QStringLiteral("CYB"), QStringLiteral("CYA")} << QStringList{} << QStringList{};
}

void TestFind::dependencyOrder()
{
    QFETCH(QList<StoredType>, types);
    QFETCH(QString, item);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, added);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, alreadyListed);

    const TypeClosure closure = Walk(types, item, listed);
    QCOMPARE(AddedNames(closure), added);
    QCOMPARE(closure.missing, missing);
    QCOMPARE(closure.listed, alreadyListed);
    for (const StoredType& t : closure.add)
        for (const StoredType& stored : types)
            if (stored.name == t.name)
                QCOMPARE(t.text, stored.text);
}

void TestFind::summary_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("text");

    QTest::newRow("three") << 3 << QStringList{} << QStringList{} << QStringLiteral("3 Types added");
    QTest::newRow("one") << 1 << QStringList{} << QStringList{} << QStringLiteral("1 Type added");
    QTest::newRow("none") << 0 << QStringList{} << QStringList{} << QStringLiteral("0 Types added");
    QTest::newRow("listed and missing") << 1 << QStringList{QStringLiteral("RECT")}
                                        << QStringList{QStringLiteral("GUID"), QStringLiteral("IUnknown")}
                                        << QStringLiteral(
                                               "1 Type added, 1 listed already, 2 not in the database: GUID, IUnknown");
}

void TestFind::summary()
{
    QFETCH(int, added);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, missing);
    QFETCH(QString, text);
    TypeClosure closure;
    for (int i = 0; i < added; ++i)
        closure.add << StoredType{QStringLiteral("T%1").arg(i), QString()};
    closure.listed = listed;
    closure.missing = missing;
    QCOMPARE(TypeClosureSummary(closure), text);
}

ZV_TEST_MAIN(TestFind)
#include "tst_find.moc"
