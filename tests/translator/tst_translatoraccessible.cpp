#include "support/TestMain.h"

#include "translator/TranslatorList.h"
#include "translator/TranslatorListModel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <map>
#include <memory>

namespace {

QString Text(int row)
{
    return QStringLiteral("Declare Function F%1 Lib \"user32\" () As Long").arg(row, 4, 10, QLatin1Char('0'));
}

std::vector<ListItem> Items(int rows)
{
    std::vector<ListItem> items;
    for (int j = 0; j < rows; ++j)
        items.push_back({Text(j), j});
    return items;
}

QAccessibleInterface* Accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A shown window holding the list and an edit box that can take the focus
// from it. The list's viewport is ten and a half rows tall: ten rows show whole
// and the eleventh in part.
class Window
{
public:
    explicit Window(int rows)
        : edit(new QLineEdit(&window))
        , list(new TranslatorList(&window))
    {
        list->Items()->SetItems(Items(rows));
        const int h = RowHeight();
        edit->setGeometry(0, 0, 240, 30);
        list->setGeometry(0, 40, 240, 10 * h + h / 2 + 2 * list->frameWidth());
        window.resize(260, 60 + list->height());
        window.show();
    }

    bool Ready()
    {
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window) && list->viewport()->height() == 10 * RowHeight() + RowHeight() / 2;
    }

    int RowHeight() const { return list->visualRect(list->model()->index(0, 0)).height(); }
    void ScrollTo(int row, int halfRows = 0)
    {
        list->verticalScrollBar()->setValue(row * RowHeight() + halfRows * RowHeight() / 2);
    }
    QAccessibleInterface* Iface() const { return Accessible(list); }

    QWidget window;
    QLineEdit* edit;
    TranslatorList* list;
};

enum Change { NoChange, Reset, Insert, Remove, Clear, EditText };

// Where the item at `row` is after the change, -1 when it is gone.
int RowAfter(Change change, int at, int row)
{
    switch (change) {
    case Reset:
    case Clear: return -1;
    case Insert: return row >= at ? row + 1 : row;
    case Remove: return row == at ? -1 : row > at ? row - 1 : row;
    case NoChange:
    case EditText: break;
    }
    return row;
}

} // namespace

class TestTranslatorAccessible : public QObject
{
    Q_OBJECT

private slots:
    void listShowsItsRows();
    void rowsFollowTheirItems_data();
    void rowsFollowTheirItems();
    void rowStates_data();
    void rowStates();
    void rowsOutOfViewAreOffscreen_data();
    void rowsOutOfViewAreOffscreen();
    void childAtFindsTheRowUnderAPoint_data();
    void childAtFindsTheRowUnderAPoint();
    void focusChildIsTheCurrentRow();
    void toggleMakesTheRowCurrent();
    void rowsAreMadeOnceAndDeletedWithTheirItems();
};

void TestTranslatorAccessible::listShowsItsRows()
{
    TranslatorList list;
    list.setAccessibleName(QStringLiteral("Declares"));
    list.Items()->SetItems(Items(1000));
    QAccessibleInterface* iface = Accessible(&list);
    QVERIFY(iface);
    QCOMPARE(iface->object(), &list);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Declares"));
    QVERIFY(iface->state().focusable);
    QCOMPARE(iface->childCount(), 1000);

    for (int row : {0, 1, 500, 998, 999}) {
        QAccessibleInterface* child = iface->child(row);
        QVERIFY2(child, qPrintable(QString::number(row)));
        QCOMPARE(child->role(), QAccessible::ListItem);
        QCOMPARE(child->text(QAccessible::Name), Text(row));
        QCOMPARE(child->parent(), iface);
        QCOMPARE(iface->indexOfChild(child), row);
        QCOMPARE(child->childCount(), 0);
        QVERIFY(child->state().selectable);
        QCOMPARE(iface->child(row), child);
    }
    QCOMPARE(iface->child(-1), nullptr);
    QCOMPARE(iface->child(1000), nullptr);

    // Another list's rows are not this list's children.
    TranslatorList other;
    other.Items()->SetItems(Items(10));
    QAccessibleInterface* otherRow = Accessible(&other)->child(3);
    QVERIFY(otherRow);
    QCOMPARE(iface->indexOfChild(otherRow), -1);
    QCOMPARE(iface->indexOfChild(iface), -1);
}

void TestTranslatorAccessible::rowsFollowTheirItems_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("rows");

    QTest::newRow("a reset to 3 rows") << int(Reset) << 0 << 3;
    QTest::newRow("an item inserted at the top") << int(Insert) << 0 << 1001;
    QTest::newRow("an item inserted between rows asked for") << int(Insert) << 500 << 1001;
    QTest::newRow("an item added at the end") << int(Insert) << 1000 << 1001;
    QTest::newRow("the first item removed") << int(Remove) << 0 << 999;
    QTest::newRow("an item removed between rows asked for") << int(Remove) << 500 << 999;
    QTest::newRow("an item removed that was not asked for") << int(Remove) << 700 << 999;
    QTest::newRow("the last item removed") << int(Remove) << 999 << 999;
    QTest::newRow("every item cleared") << int(Clear) << 0 << 0;
    QTest::newRow("an item's text edited") << int(EditText) << 500 << 1000;
}

void TestTranslatorAccessible::rowsFollowTheirItems()
{
    QFETCH(int, change);
    QFETCH(int, at);
    QFETCH(int, rows);

    TranslatorList list;
    TranslatorListModel& items = *list.Items();
    items.SetItems(Items(1000));
    QAccessibleInterface* iface = Accessible(&list);
    std::map<int, QAccessible::Id> asked;
    for (int row : {0, 1, 499, 500, 501, 998, 999})
        asked[row] = QAccessible::uniqueId(iface->child(row));

    const QString edited = QStringLiteral("Declare Sub Edited Lib \"kernel32\" ()");
    switch (Change(change)) {
    case Reset: items.SetItems(Items(rows)); break;
    case Insert: items.Insert(at, {QStringLiteral("Const INSERTED = 1"), -1}); break;
    case Remove: items.Remove(at); break;
    case Clear: items.Clear(); break;
    case EditText: items.SetText(at, edited); break;
    case NoChange: break;
    }
    QCOMPARE(iface->childCount(), rows);

    // A row whose item went is deleted (checked before any row is made again,
    // as a new row may take a freed id).
    for (const auto& [row, id] : asked)
        if (RowAfter(Change(change), at, row) < 0)
            QVERIFY2(!QAccessible::accessibleInterface(id), qPrintable(QStringLiteral("row %1 left behind").arg(row)));
    // Any other is the same object as before, under its item's row now.
    for (const auto& [row, id] : asked) {
        const int now = RowAfter(Change(change), at, row);
        if (now < 0)
            continue;
        QAccessibleInterface* child = QAccessible::accessibleInterface(id);
        QVERIFY2(child, qPrintable(QStringLiteral("row %1 lost").arg(row)));
        QCOMPARE(iface->indexOfChild(child), now);
        QCOMPARE(iface->child(now), child);
        QCOMPARE(child->text(QAccessible::Name), change == EditText && row == at ? edited : Text(row));
    }
    // Every row reads as the item it shows.
    for (int row = 0; row < rows; row += 37) {
        QAccessibleInterface* child = iface->child(row);
        QVERIFY(child);
        QCOMPARE(child->text(QAccessible::Name), items.Text(row));
        QCOMPARE(iface->indexOfChild(child), row);
    }
    QCOMPARE(iface->child(rows), nullptr);
}

void TestTranslatorAccessible::rowStates_data()
{
    QTest::addColumn<bool>("listFocused");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("isSelected");
    QTest::addColumn<bool>("isFocused");

    QTest::newRow("the current row of a focused list") << true << 5 << 5 << 5 << true << true;
    QTest::newRow("the current row, the focus elsewhere") << false << 5 << 5 << 5 << true << false;
    QTest::newRow("another row of a focused list") << true << 5 << 5 << 6 << false << false;
    QTest::newRow("a row selected apart from the current one") << true << 5 << 7 << 7 << true << false;
    QTest::newRow("the current row, the selection moved off it") << true << 5 << 7 << 5 << false << true;
    QTest::newRow("no current row, the focus elsewhere") << false << -1 << -1 << 0 << false << false;
    // Taking the focus, the view makes its first row current but leaves it unselected.
    QTest::newRow("no current row, then the focus") << true << -1 << -1 << 0 << false << true;
}

void TestTranslatorAccessible::rowStates()
{
    QFETCH(bool, listFocused);
    QFETCH(int, current);
    QFETCH(int, selected);
    QFETCH(int, row);
    QFETCH(bool, isSelected);
    QFETCH(bool, isFocused);

    Window w(1000);
    QVERIFY(w.Ready());
    w.list->setCurrentRow(current);
    if (selected != current)
        w.list->selectionModel()->select(w.list->model()->index(selected, 0), QItemSelectionModel::ClearAndSelect);
    if (listFocused)
        w.list->setFocus();
    else
        w.edit->setFocus();
    QCOMPARE(w.list->hasFocus(), listFocused);

    const QAccessible::State state = w.Iface()->child(row)->state();
    QCOMPARE(bool(state.selected), isSelected);
    QCOMPARE(bool(state.focused), isFocused);
    QVERIFY(state.selectable);
    QVERIFY(state.focusable);
    QVERIFY(!state.multiSelectable);
    QVERIFY(!state.disabled);
    QVERIFY(!state.invisible);
}

void TestTranslatorAccessible::rowsOutOfViewAreOffscreen_data()
{
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("halfRows");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("offscreen");

    QTest::newRow("the top row") << 100 << 0 << 100 << false << false;
    QTest::newRow("the row above the view") << 100 << 0 << 99 << false << true;
    QTest::newRow("the top row shown in part") << 100 << 1 << 100 << false << false;
    QTest::newRow("the bottom row shown in part") << 100 << 0 << 110 << false << false;
    QTest::newRow("the row below the view") << 100 << 0 << 111 << false << true;
    QTest::newRow("the last row, far below") << 100 << 0 << 999 << false << true;
    QTest::newRow("the first row, far above") << 500 << 0 << 0 << false << true;
    QTest::newRow("the top row of a hidden list") << 100 << 0 << 100 << true << true;
}

void TestTranslatorAccessible::rowsOutOfViewAreOffscreen()
{
    QFETCH(int, topRow);
    QFETCH(int, halfRows);
    QFETCH(int, row);
    QFETCH(bool, hidden);
    QFETCH(bool, offscreen);

    Window w(1000);
    QVERIFY(w.Ready());
    w.ScrollTo(topRow, halfRows);
    if (hidden)
        w.list->hide();

    QAccessibleInterface* child = w.Iface()->child(row);
    const QAccessible::State state = child->state();
    QCOMPARE(bool(state.offscreen), offscreen);
    QCOMPARE(bool(state.invisible), offscreen);
    // It can still be read.
    QCOMPARE(child->text(QAccessible::Name), Text(row));
    if (!hidden) {
        const QRect shown(w.list->viewport()->mapToGlobal(QPoint(0, 0)), w.list->viewport()->size());
        QCOMPARE(shown.intersects(child->rect()), !offscreen);
        QCOMPARE(child->rect().height(), w.RowHeight());
    }
}

void TestTranslatorAccessible::childAtFindsTheRowUnderAPoint_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("halfRows");
    // Where, in the viewport: a share of its width, and rows down from its top.
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("down");
    QTest::addColumn<int>("expected");

    QTest::newRow("the centre of a row") << 1000 << 300 << 0 << 0.5 << 5.5 << 305;
    QTest::newRow("the left edge of a row") << 1000 << 300 << 0 << 0.0 << 2.5 << 302;
    QTest::newRow("the top row shown in part") << 1000 << 300 << 1 << 0.5 << 0.25 << 300;
    QTest::newRow("the bottom row shown in part") << 1000 << 300 << 0 << 0.5 << 10.25 << 310;
    QTest::newRow("below the viewport, where the next row would be") << 1000 << 300 << 0 << 0.5 << 10.75 << -1;
    QTest::newRow("left of the viewport") << 1000 << 300 << 0 << -0.05 << 2.5 << -1;
    QTest::newRow("right of the viewport") << 1000 << 300 << 0 << 1.05 << 2.5 << -1;
    QTest::newRow("below the last row") << 3 << 0 << 0 << 0.5 << 3.5 << -1;
}

void TestTranslatorAccessible::childAtFindsTheRowUnderAPoint()
{
    QFETCH(int, rows);
    QFETCH(int, topRow);
    QFETCH(int, halfRows);
    QFETCH(double, across);
    QFETCH(double, down);
    QFETCH(int, expected);

    Window w(rows);
    QVERIFY(w.Ready());
    w.ScrollTo(topRow, halfRows);
    const QPoint local(int(across * w.list->viewport()->width()), int(down * w.RowHeight()));
    const QPoint global = w.list->viewport()->mapToGlobal(local);

    QAccessibleInterface* iface = w.Iface();
    QAccessibleInterface* hit = iface->childAt(global.x(), global.y());
    if (expected < 0) {
        QCOMPARE(hit, nullptr);
        return;
    }
    QVERIFY(hit);
    QCOMPARE(hit, iface->child(expected));
    QCOMPARE(iface->indexOfChild(hit), expected);
    QVERIFY(hit->rect().contains(global));
    // The centre of what shows of a row leads back to it.
    const QRect shown(w.list->viewport()->mapToGlobal(QPoint(0, 0)), w.list->viewport()->size());
    const QPoint centre = hit->rect().intersected(shown).center();
    QCOMPARE(iface->childAt(centre.x(), centre.y()), hit);
}

void TestTranslatorAccessible::focusChildIsTheCurrentRow()
{
    Window w(1000);
    QVERIFY(w.Ready());
    QAccessibleInterface* iface = w.Iface();
    w.list->setFocus();
    QVERIFY(w.list->hasFocus());
    // Taking the focus, the view made a row current.
    QVERIFY(w.list->currentRow() >= 0);
    QCOMPARE(iface->focusChild(), iface->child(w.list->currentRow()));

    w.list->setCurrentRow(420);
    QAccessibleInterface* current = iface->child(420);
    QCOMPARE(iface->focusChild(), current);
    // Made current, the row was scrolled into view.
    QVERIFY(!current->state().offscreen);

    // With no row current the list itself has the focus.
    w.list->Items()->Clear();
    QCOMPARE(w.list->currentRow(), -1);
    QCOMPARE(iface->focusChild(), iface);

    w.list->Items()->SetItems(Items(10));
    w.list->setCurrentRow(3);
    w.edit->setFocus();
    QVERIFY(!w.list->hasFocus());
    QAccessibleInterface* focus = iface->focusChild();
    QVERIFY(!focus || iface->indexOfChild(focus) < 0);
}

void TestTranslatorAccessible::toggleMakesTheRowCurrent()
{
    Window w(1000);
    QVERIFY(w.Ready());
    QAccessibleInterface* iface = w.Iface();
    QSignalSpy rows(w.list, &TranslatorList::currentRowChanged);

    QAccessibleActionInterface* seven = iface->child(7)->actionInterface();
    QVERIFY(seven);
    QCOMPARE(seven->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
    seven->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(w.list->currentRow(), 7);
    QCOMPARE(rows.size(), 1);
    QVERIFY(iface->child(7)->state().selected);

    // The list's one selection stays on its row.
    seven->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(iface->child(7)->state().selected);

    iface->child(8)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(w.list->currentRow(), 8);
    QCOMPARE(rows.size(), 2);
    QVERIFY(iface->child(8)->state().selected);
    QVERIFY(!iface->child(7)->state().selected);
    QCOMPARE(w.list->selectionModel()->selectedRows().size(), 1);

    // Other names do nothing.
    iface->child(9)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(w.list->currentRow(), 8);
}

void TestTranslatorAccessible::rowsAreMadeOnceAndDeletedWithTheirItems()
{
    auto list = std::make_unique<TranslatorList>();
    QAccessibleInterface* iface = Accessible(list.get());
    const QAccessible::Id listId = QAccessible::uniqueId(iface);

    QList<QAccessible::Id> made;
    for (int round = 0; round < 5; ++round) {
        list->Items()->SetItems(Items(1000));
        made.clear();
        for (int row = 0; row < 1000; ++row) {
            QAccessibleInterface* child = iface->child(row);
            QCOMPARE(iface->child(row), child);
            QCOMPARE(child->text(QAccessible::Name), Text(row));
            QVERIFY(child->state().selectable);
            child->rect();
            made << QAccessible::uniqueId(child);
        }
        list->Items()->SetItems(Items(3));
        for (QAccessible::Id id : std::as_const(made))
            QVERIFY(!QAccessible::accessibleInterface(id));
        QCOMPARE(iface->childCount(), 3);
    }

    // The list's interface goes with the list, and its rows with it.
    made = {QAccessible::uniqueId(iface->child(0)), QAccessible::uniqueId(iface->child(2))};
    list.reset();
    QVERIFY(!QAccessible::accessibleInterface(listId));
    for (QAccessible::Id id : std::as_const(made))
        QVERIFY(!QAccessible::accessibleInterface(id));
}

ZV_TEST_MAIN(TestTranslatorAccessible)
#include "tst_translatoraccessible.moc"
