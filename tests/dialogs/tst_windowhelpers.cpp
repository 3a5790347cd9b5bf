#include "support/TestMain.h"

#include "dialogs/WindowHelpers.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QWidget>
#include <QtTest>

class TestWindowHelpers : public QObject
{
    Q_OBJECT

private slots:
    void findInList_data();
    void findInList();
    void centerForm_data();
    void centerForm();
};

void TestWindowHelpers::findInList_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");

    const QStringList abc{QStringLiteral("x"), QStringLiteral("abc"), QStringLiteral("y")};
    QTest::newRow("empty list") << QStringList() << QStringLiteral("abc") << -1;
    QTest::newRow("empty list, empty value") << QStringList() << QString() << -1;
    QTest::newRow("found") << abc << QStringLiteral("abc") << 1;
    QTest::newRow("case matters") << abc << QStringLiteral("ABC") << -1;
    QTest::newRow("no partial match") << abc << QStringLiteral("ab") << -1;
    QTest::newRow("blanks matter") << abc << QStringLiteral("abc ") << -1;
    QTest::newRow("first of duplicates") << QStringList{QStringLiteral("a"), QStringLiteral("dup"),
                                                        QStringLiteral("dup")}
                                         << QStringLiteral("dup") << 1;
    QTest::newRow("empty entry") << QStringList{QStringLiteral("a"), QString()} << QString() << 1;
    QTest::newRow("multi-line entry") << QStringList{QStringLiteral("Type R\r\nEnd Type\r\n")}
                                      << QStringLiteral("Type R\r\nEnd Type\r\n") << 0;
}

// The same answer from every kind of list the program searches.
void TestWindowHelpers::findInList()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, value);
    QFETCH(int, index);

    QCOMPARE(FindInList(value, entries), index);

    QComboBox combo;
    combo.addItems(entries);
    QCOMPARE(FindInList(value, combo), index);

    QListWidget list;
    list.addItems(entries);
    QCOMPARE(FindInList(value, list), index);
}

void TestWindowHelpers::centerForm_data()
{
    QTest::addColumn<int>("extraWidth");
    QTest::addColumn<int>("extraHeight");

    QTest::newRow("smaller than the screen") << -301 << -200;
    QTest::newRow("larger than the screen") << 201 << 101;
    QTest::newRow("wider only") << 300 << -100;
}

void TestWindowHelpers::centerForm()
{
    QFETCH(int, extraWidth);
    QFETCH(int, extraHeight);

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget frm;
    frm.resize(screen.width() + extraWidth, screen.height() + extraHeight);
    CenterForm(&frm);

    const QSize size = frm.frameGeometry().size();
    QCOMPARE(size, frm.size()); // not resized
    // Truncated toward zero: an odd overhang of 201 puts the left edge at -100.
    QCOMPARE(frm.frameGeometry().left(), screen.left() + (screen.width() - size.width()) / 2);
    QCOMPARE(frm.frameGeometry().top(), screen.top() + (screen.height() - size.height()) / 2);
    if (extraWidth > 0)
        QCOMPARE(frm.frameGeometry().left(), screen.left() - extraWidth / 2);
    if (extraHeight > 0)
        QVERIFY(frm.frameGeometry().top() < screen.top());
}

ZV_TEST_MAIN(TestWindowHelpers)
#include "tst_windowhelpers.moc"
