#include "support/TestMain.h"

#include "model/CodePage.h"
#include "model/TextRules.h"
#include "translator/ListSort.h"
#include "translator/TranslatorList.h"
#include "translator/TranslatorListModel.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

namespace {

// The texts with their positions as tags, so that an order shows where each
// item came from.
std::vector<ListItem> Numbered(const QStringList& texts)
{
    std::vector<ListItem> items;
    for (int j = 0; j < texts.size(); ++j)
        items.push_back({texts[j], j});
    return items;
}

QStringList Described(const std::vector<ListItem>& items)
{
    QStringList out;
    for (const ListItem& item : items) {
        QString shown;
        for (QChar c : item.text)
            shown += c.unicode() >= 0x20 && c.unicode() < 0x7F
                         ? QString(c)
                         : QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        out << QStringLiteral("%1#%2").arg(shown).arg(item.tag);
    }
    return out;
}

// Texts from a small alphabet that holds every kind of character the keys code
// differently, most of them sharing long starts, so that ties on the key and
// codes cut at its end come up often.
QStringList RandomTexts(int count)
{
    const QString alphabet = QStringLiteral("aAbBzZ@[_ 0~\u007f\u0080\u00e9\u00c9\u07ff\u0800\ud7ff\ue000\uffff")
                             + QChar(0xD83D) + QChar(0xDE00) + QChar(0);
    const QStringList starts{QString(),
                             QStringLiteral("ERROR_INVALID_"),
                             QStringLiteral("error_invalid_"),
                             QStringLiteral("WM_"),
                             QStringLiteral("aaaaaaaaaaaaaaa"),
                             QStringLiteral("Declare_A_Long_Name_Shared_By_Many_Items_"),
                             QStringLiteral("declare_a_long_name_shared_by_many_items_and_longer_than_four_keys_")};
    QRandomGenerator random(20240229);
    QStringList texts;
    for (int i = 0; i < count; ++i) {
        QString text = starts[random.bounded(int(starts.size()))];
        const int length = random.bounded(6);
        for (int k = 0; k < length; ++k)
            text += alphabet[random.bounded(int(alphabet.size()))];
        texts << text;
    }
    return texts;
}

} // namespace

class TestListSort : public QObject
{
    Q_OBJECT

private slots:
    void sameOrderAsCompareNoCase_data();
    void sameOrderAsCompareNoCase();
};

void TestListSort::sameOrderAsCompareNoCase_data()
{
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("empty list") << QStringList();
    QTest::newRow("ASCII letters without case, the rest by code")
        << QStringList{QStringLiteral("b"), QStringLiteral("A"), QStringLiteral("_"), QStringLiteral("Z"),
                       QStringLiteral("a"), QStringLiteral("["), QStringLiteral("`"), QStringLiteral("{")};
    QTest::newRow("equal names keep their order")
        << QStringList{QStringLiteral("Abc"), QStringLiteral("abc"), QStringLiteral("ABC"), QStringLiteral("ab"),
                       QStringLiteral("abc")};
    QTest::newRow("a shorter name first, the empty one before all") << QStringList{
        QStringLiteral("abc"), QStringLiteral("ab"), QString(), QStringLiteral("a"), QStringLiteral("ab ")};
    QTest::newRow("names alike beyond the key")
        << QStringList{QStringLiteral("ERROR_INVALID_PARAMETER_Z"), QStringLiteral("ERROR_INVALID_PARAMETER"),
                       QStringLiteral("error_invalid_parameter_b"), QStringLiteral("ERROR_INVALID_PARAMETER_a"),
                       QStringLiteral("ERROR_INVALID_PARAMETEQ"),   QStringLiteral("ERROR_INVALID_PARAMETER_A")};
    QTest::newRow("beyond ASCII, surrogates after the private use area")
        << QStringList{QStringLiteral("\u00e9"),
                       QStringLiteral("\u007f"),
                       QStringLiteral("\u0080"),
                       QStringLiteral("\uffff"),
                       QString(QChar(0xD83D)) + QChar(0xDE00),
                       QStringLiteral("\ue000"),
                       QStringLiteral("\u00c9"),
                       QStringLiteral("z"),
                       QStringLiteral("\u07ff"),
                       QStringLiteral("\u0800")};
    QTest::newRow("a character cut at the end of the key")
        << QStringList{QStringLiteral("aaaaaaaaaaaaaaa\u00e9"), QStringLiteral("aaaaaaaaaaaaaaa\u00e8z"),
                       QStringLiteral("aaaaaaaaaaaaaa\u00e9a"), QStringLiteral("aaaaaaaaaaaaaaa\u00e9a"),
                       QStringLiteral("aaaaaaaaaaaaaaa\u01e9"), QStringLiteral("aaaaaaaaaaaaaaaz")};
    QTest::newRow("a NUL, then the length decides")
        << QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("\u00e9"), QStringLiteral("a"),
                       QStringLiteral("a") + QChar(0) + QStringLiteral("zz"),     QStringLiteral("a") + QChar(0),
                       QStringLiteral("a") + QChar(0) + QStringLiteral("b"),      QStringLiteral("a\u0001")};
    QTest::newRow("many random names") << RandomTexts(20000);
    // Enough to be sorted on several threads.
    QTest::newRow("a large list of random names") << RandomTexts(70000);
}

void TestListSort::sameOrderAsCompareNoCase()
{
    QFETCH(QStringList, texts);

    std::vector<ListItem> sorted = Numbered(texts);
    SortListItems(sorted);

    std::vector<ListItem> expected = Numbered(texts);
    std::stable_sort(expected.begin(), expected.end(),
                     [](const ListItem& a, const ListItem& b) { return CompareNoCase(a.text, b.text) < 0; });
    QCOMPARE(Described(sorted), Described(expected));

    // Texts read from a file sort the same, kept as the code page's bytes; the
    // texts are first put into the code page, as a file would give them.
    QStringList read;
    for (const QString& text : texts)
        read << DecodeCp1252(EncodeCp1252(text));
    ReadListItems items;
    ListSortKeys keys;
    for (int j = 0; j < read.size(); ++j) {
        items.Append(read[j], j);
        keys.Append(read[j]);
    }
    SortListItems(items, std::move(keys));
    std::vector<ListItem> fromBytes;
    for (std::size_t j = 0; j < items.Size(); ++j)
        fromBytes.push_back({DecodeCp1252(items.Bytes(j)), items.Entries()[j].tag});
    std::vector<ListItem> expectedRead = Numbered(read);
    std::stable_sort(expectedRead.begin(), expectedRead.end(),
                     [](const ListItem& a, const ListItem& b) { return CompareNoCase(a.text, b.text) < 0; });
    QCOMPARE(Described(fromBytes), Described(expectedRead));

    // Keys made from the bytes themselves, as a read makes them, sort the same.
    ReadListItems byBytes;
    ListSortKeys bytesKeys;
    for (int j = 0; j < read.size(); ++j) {
        const QByteArray bytes = EncodeCp1252(read[j]);
        byBytes.Append(QByteArrayView(bytes), j);
        bytesKeys.Append(QByteArrayView(bytes));
    }
    SortListItems(byBytes, std::move(bytesKeys));
    std::vector<ListItem> fromKeysOfBytes;
    for (std::size_t j = 0; j < byBytes.Size(); ++j)
        fromKeysOfBytes.push_back({DecodeCp1252(byBytes.Bytes(j)), byBytes.Entries()[j].tag});
    QCOMPARE(Described(fromKeysOfBytes), Described(expectedRead));
}

ZV_TEST_MAIN(TestListSort)
#include "tst_listsort.moc"
