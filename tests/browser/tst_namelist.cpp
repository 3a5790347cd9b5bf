#include "support/TestMain.h"

#include "browser/NameListModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

class TestNameList : public QObject
{
    Q_OBJECT

private slots:
    void modelIsConsistent();
    void sameListIsNoReset();
    void rowOf_data();
    void rowOf();
};

void TestNameList::modelIsConsistent()
{
    NameListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.SetRows({QStringLiteral("GetACP"), QStringLiteral("GetVersion")});
    model.SetRows({});
    model.SetRows({QStringLiteral("A")});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0)).toString(), QStringLiteral("A"));
}

void TestNameList::sameListIsNoReset()
{
    NameListModel model;
    QStringList names{QStringLiteral("A"), QStringLiteral("B")};
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QVERIFY(model.SetRows(names));
    // The database hands its own list again after every search.
    QVERIFY(!model.SetRows(names));
    QCOMPARE(resets.count(), 1);

    // Changed since: a new list, shown anew.
    names << QStringLiteral("C");
    QVERIFY(model.SetRows(names));
    QCOMPARE(resets.count(), 2);
    QCOMPARE(model.rowCount(), 3);
}

void TestNameList::rowOf_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");

    const QStringList names{QStringLiteral("_under"), QStringLiteral("GetACP"), QStringLiteral("GetTickCount"),
                            QStringLiteral("GetTickCount64"), QStringLiteral("wm_user")};
    QTest::newRow("exact") << names << QStringLiteral("GetTickCount") << 2;
    QTest::newRow("other case") << names << QStringLiteral("WM_USER") << 4;
    QTest::newRow("first row") << names << QStringLiteral("_under") << 0;
    QTest::newRow("absent") << names << QStringLiteral("GetVersion") << -1;
    QTest::newRow("empty list") << QStringList() << QStringLiteral("A") << -1;
    QTest::newRow("prefix is not the name") << names << QStringLiteral("GetTick") << -1;
}

void TestNameList::rowOf()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, name);
    QFETCH(int, row);
    NameListModel model;
    model.SetRows(rows);
    QCOMPARE(model.RowOf(name), row);
}

ZV_TEST_MAIN(TestNameList)
#include "tst_namelist.moc"
