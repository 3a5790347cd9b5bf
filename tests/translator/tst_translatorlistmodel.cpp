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

class TestTranslatorListModel : public QObject
{
    Q_OBJECT

private slots:
    void rowChangesKeepTheModelSound();
    void rolesAndRowsOutOfRange();
    void currentRowFollowsTheSelection();
};

void TestTranslatorListModel::rowChangesKeepTheModelSound()
{
    TranslatorListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    model.SetItems({{QStringLiteral("a"), 0}, {QStringLiteral("c"), 3}});
    model.Insert(1, {QStringLiteral("b"), 2});
    model.Insert(3, {QStringLiteral("d"), 0});
    model.Insert(5, {QStringLiteral("past the end"), 0});
    model.SetText(0, QStringLiteral("A"));
    model.Remove(2);
    model.Remove(-1);
    QCOMPARE(resets.size(), 1);

    QStringList texts;
    QList<int> tags;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts << model.data(model.index(row), Qt::DisplayRole).toString();
        tags << model.data(model.index(row), Qt::UserRole).toInt();
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("d")}));
    QCOMPARE(tags, (QList<int>{0, 2, 0}));

    // Items read from a file, then changed one at a time: a changed text may
    // hold characters the code page lacks, and removing rows leaves the others'
    // texts where they were.
    ReadListItems read;
    read.Append(QStringLiteral("\u20ac = 1"), 1);
    read.Append(QStringLiteral("F Lib \"k\" ()"), 2);
    read.Append(QString(), 3);
    read.Append(QStringLiteral("last"), 4);
    model.SetItems(std::move(read));
    QCOMPARE(resets.size(), 2);
    model.SetText(1, QStringLiteral("\u4e2d\U0001F600"));
    model.Insert(0, {QStringLiteral("first"), 5});
    model.Remove(3);
    model.SetText(1, QStringLiteral("\u20ac = 2"));
    model.SetText(2, QStringLiteral("again"));
    QStringList after;
    QList<int> afterTags;
    for (int row = 0; row < model.Count(); ++row) {
        after << model.Text(row);
        afterTags << model.Tag(row);
    }
    QCOMPARE(after, (QStringList{QStringLiteral("first"), QStringLiteral("\u20ac = 2"), QStringLiteral("again"),
                                 QStringLiteral("last")}));
    QCOMPARE(afterTags, (QList<int>{5, 1, 2, 4}));

    model.Clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(resets.size(), 3);
}

void TestTranslatorListModel::rolesAndRowsOutOfRange()
{
    TranslatorListModel model;
    model.SetItems({{QStringLiteral("Type POINT"), 7}});
    const QModelIndex first = model.index(0);
    QCOMPARE(model.data(first, Qt::EditRole).toString(), QStringLiteral("Type POINT"));
    QVERIFY(!model.data(first, Qt::DecorationRole).isValid());
    QVERIFY(!(model.flags(first) & Qt::ItemIsEditable));
    QCOMPARE(model.Text(1), QString());
    QCOMPARE(model.Tag(-1), 0);
}

void TestTranslatorListModel::currentRowFollowsTheSelection()
{
    TranslatorList list;
    list.Items()->SetItems({{QStringLiteral("a"), 0}, {QStringLiteral("b"), 0}, {QStringLiteral("c"), 0}});
    QSignalSpy rows(&list, &TranslatorList::currentRowChanged);

    list.setCurrentRow(2);
    QCOMPARE(list.currentRow(), 2);
    QVERIFY(list.selectionModel()->isRowSelected(2, QModelIndex()));
    list.setCurrentRow(2);
    // The current item removed: its neighbour becomes current, as in a list box.
    list.Items()->Remove(2);
    list.setCurrentRow(-1);
    QCOMPARE(list.currentRow(), -1);
    QVERIFY(!list.selectionModel()->hasSelection());

    QList<int> seen;
    for (const QList<QVariant>& args : rows)
        seen << args.at(0).toInt();
    QCOMPARE(seen, (QList<int>{2, 1, -1}));
}

ZV_TEST_MAIN(TestTranslatorListModel)
#include "tst_translatorlistmodel.moc"
