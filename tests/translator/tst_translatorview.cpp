#include "support/TestMain.h"

#include "translator/TranslatorList.h"
#include "translator/TranslatorListModel.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QtTest>
#include <memory>

namespace {

// Rows "p0000" to "q0999": the first half starts with p, the second with q.
std::vector<ListItem> Items(int rows)
{
    std::vector<ListItem> items;
    for (int j = 0; j < rows; ++j)
        items.push_back({QStringLiteral("%1%2").arg(j < rows / 2 ? 'p' : 'q').arg(j, 4, 10, QLatin1Char('0')), j});
    return items;
}

// Notes every row it is asked to paint, with the rectangle and state it was given.
class RecordingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    struct Painted
    {
        int row;
        QRect rect;
        QStyle::State state;
    };
    mutable QList<Painted> painted;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        painted.append({index.row(), option.rect, option.state});
        QStyledItemDelegate::paint(painter, option, index);
    }

    QList<int> Rows() const
    {
        QList<int> rows;
        for (const Painted& p : painted)
            rows << p.row;
        return rows;
    }

    // The state a row was last painted with; -1 when it was not painted.
    int LastState(int row) const
    {
        for (qsizetype j = painted.size() - 1; j >= 0; --j)
            if (painted[j].row == row)
                return int(painted[j].state);
        return -1;
    }
};

QList<int> Range(int first, int last)
{
    QList<int> rows;
    for (int r = first; r <= last; ++r)
        rows << r;
    return rows;
}

// Where a row is expected after scrolling or moving to it.
enum Placement { Unmoved, AtTop, AtBottom, AtCenter, AtStart, AtEnd };

// A shown list whose viewport is ten and a half rows tall: ten rows show whole
// and the eleventh in part.
class ShownList
{
public:
    explicit ShownList(int rows)
    {
        list.Items()->SetItems(Items(rows));
        const int h = RowHeight();
        list.resize(240, 10 * h + h / 2 + 2 * list.frameWidth());
        list.show();
    }

    bool Ready()
    {
        return QTest::qWaitForWindowExposed(&list) && ViewportHeight() == 10 * RowHeight() + RowHeight() / 2;
    }

    QModelIndex Index(int row) const { return list.model()->index(row, 0); }
    int RowHeight() const { return list.visualRect(Index(0)).height(); }
    int ViewportHeight() const { return list.viewport()->height(); }
    int Offset() const { return list.verticalScrollBar()->value(); }
    int MaxOffset() const { return list.verticalScrollBar()->maximum(); }
    // Scrolls by the scroll bar alone, so that row `row` starts `halfRows` half rows above the top.
    void ScrollTo(int row, int halfRows = 0)
    {
        list.verticalScrollBar()->setValue(row * RowHeight() + halfRows * RowHeight() / 2);
    }

    bool Shown(int row) const { return list.viewport()->rect().contains(list.visualRect(Index(row))); }

    QString Check(int row, Placement placement, int before) const
    {
        const QRect rect = list.visualRect(Index(row));
        const QRect view = list.viewport()->rect();
        const QString where = QStringLiteral("row %1 at %2..%3, offset %4 of %5 (was %6)")
                                  .arg(row)
                                  .arg(rect.top())
                                  .arg(rect.bottom())
                                  .arg(Offset())
                                  .arg(MaxOffset())
                                  .arg(before);
        bool ok = false;
        switch (placement) {
        case Unmoved: ok = Offset() == before; break;
        case AtTop: ok = rect.top() == 0; break;
        case AtBottom: ok = rect.bottom() == view.bottom(); break;
        case AtCenter: ok = qAbs(rect.center().y() - view.center().y()) <= 1; break;
        case AtStart: ok = Offset() == 0; break;
        case AtEnd:
            ok = Offset() == MaxOffset() && list.visualRect(Index(list.count() - 1)).bottom() == view.bottom();
            break;
        }
        return ok ? QString() : where;
    }

    TranslatorList list;
};

} // namespace

class TestTranslatorView : public QObject
{
    Q_OBJECT

private slots:
    void scrollToHints_data();
    void scrollToHints();
    void keysMoveTheCurrentRow_data();
    void keysMoveTheCurrentRow();
    void indexAtAndVisualRectAgree_data();
    void indexAtAndVisualRectAgree();
    void paintsOnlyTheRowsInView_data();
    void paintsOnlyTheRowsInView();
    void clickingARowMakesItCurrent();
    void selectionChangesRedrawTheirRows();
    void typingFindsAnItem_data();
    void typingFindsAnItem();
    void resetToFewerRows();
    void scrollRangeFollowsRowChanges();
    void rowsAreOneLineTall_data();
    void rowsAreOneLineTall();
    void fontChangesTheRowHeight();
};

void TestTranslatorView::scrollToHints_data()
{
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("placement");

    const int ensure = QAbstractItemView::EnsureVisible;
    const int top = QAbstractItemView::PositionAtTop;
    const int bottom = QAbstractItemView::PositionAtBottom;
    const int center = QAbstractItemView::PositionAtCenter;
    QTest::newRow("EnsureVisible: a row in view stays where it is") << 100 << 105 << ensure << int(Unmoved);
    QTest::newRow("EnsureVisible: the row shown in part comes up to the bottom")
        << 100 << 110 << ensure << int(AtBottom);
    QTest::newRow("EnsureVisible: a row far below comes up to the bottom") << 100 << 600 << ensure << int(AtBottom);
    QTest::newRow("EnsureVisible: the row just above comes down to the top") << 100 << 99 << ensure << int(AtTop);
    QTest::newRow("EnsureVisible: a row far above comes down to the top") << 500 << 40 << ensure << int(AtTop);
    QTest::newRow("EnsureVisible: the last row") << 0 << 999 << ensure << int(AtEnd);
    QTest::newRow("PositionAtTop") << 0 << 500 << top << int(AtTop);
    QTest::newRow("PositionAtTop of the row already at the top") << 500 << 500 << top << int(Unmoved);
    QTest::newRow("PositionAtTop near the end stops at the last row") << 0 << 995 << top << int(AtEnd);
    QTest::newRow("PositionAtBottom") << 0 << 500 << bottom << int(AtBottom);
    QTest::newRow("PositionAtBottom of an early row stops at the first row") << 500 << 3 << bottom << int(AtStart);
    QTest::newRow("PositionAtCenter") << 0 << 500 << center << int(AtCenter);
    QTest::newRow("PositionAtCenter of the first row") << 500 << 0 << center << int(AtStart);
    QTest::newRow("PositionAtCenter of the last row") << 0 << 999 << center << int(AtEnd);
}

void TestTranslatorView::scrollToHints()
{
    QFETCH(int, topRow);
    QFETCH(int, row);
    QFETCH(int, hint);
    QFETCH(int, placement);

    ShownList s(1000);
    QVERIFY(s.Ready());
    s.ScrollTo(topRow);
    const int before = s.Offset();
    s.list.scrollTo(s.Index(row), QAbstractItemView::ScrollHint(hint));
    QCOMPARE(s.Check(row, Placement(placement), before), QString());
    QVERIFY(s.Shown(row));
}

void TestTranslatorView::keysMoveTheCurrentRow_data()
{
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("placement");

    // Ten rows show whole: a page is nine rows.
    QTest::newRow("Down within the view") << 0 << 3 << int(Qt::Key_Down) << 4 << int(Unmoved);
    QTest::newRow("Down onto the row shown in part brings it into view")
        << 0 << 9 << int(Qt::Key_Down) << 10 << int(AtBottom);
    QTest::newRow("Down on the last row stays there") << 995 << 999 << int(Qt::Key_Down) << 999 << int(AtEnd);
    QTest::newRow("Down with nothing current starts at the first row")
        << 0 << -1 << int(Qt::Key_Down) << 0 << int(AtStart);
    QTest::newRow("Up onto the row above the view") << 100 << 100 << int(Qt::Key_Up) << 99 << int(AtTop);
    QTest::newRow("Up on the first row stays there") << 0 << 0 << int(Qt::Key_Up) << 0 << int(AtStart);
    QTest::newRow("PageDown within the view") << 0 << 0 << int(Qt::Key_PageDown) << 9 << int(Unmoved);
    QTest::newRow("PageDown from the bottom row scrolls") << 0 << 9 << int(Qt::Key_PageDown) << 18 << int(AtBottom);
    QTest::newRow("PageDown near the end stops at the last row")
        << 985 << 995 << int(Qt::Key_PageDown) << 999 << int(AtEnd);
    QTest::newRow("PageUp within the view") << 100 << 109 << int(Qt::Key_PageUp) << 100 << int(Unmoved);
    QTest::newRow("PageUp from the top row scrolls") << 100 << 100 << int(Qt::Key_PageUp) << 91 << int(AtTop);
    QTest::newRow("PageUp near the start stops at the first row") << 0 << 4 << int(Qt::Key_PageUp) << 0 << int(AtStart);
    QTest::newRow("Home") << 500 << 505 << int(Qt::Key_Home) << 0 << int(AtStart);
    QTest::newRow("End") << 0 << 5 << int(Qt::Key_End) << 999 << int(AtEnd);
    QTest::newRow("Left changes nothing") << 0 << 5 << int(Qt::Key_Left) << 5 << int(Unmoved);
}

void TestTranslatorView::keysMoveTheCurrentRow()
{
    QFETCH(int, topRow);
    QFETCH(int, current);
    QFETCH(int, key);
    QFETCH(int, expected);
    QFETCH(int, placement);

    ShownList s(1000);
    QVERIFY(s.Ready());
    s.list.setCurrentRow(current);
    s.ScrollTo(topRow);
    const int before = s.Offset();
    QSignalSpy rows(&s.list, &TranslatorList::currentRowChanged);

    QTest::keyClick(&s.list, Qt::Key(key));
    QCOMPARE(s.list.currentRow(), expected);
    QVERIFY(s.list.selectionModel()->isRowSelected(expected, QModelIndex()));
    QCOMPARE(s.Check(expected, Placement(placement), before), QString());
    QVERIFY(s.Shown(expected));
    QCOMPARE(rows.size(), expected == current ? 0 : 1);
}

void TestTranslatorView::indexAtAndVisualRectAgree_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("halfRows");

    QTest::newRow("at the start") << 1000 << 0 << 0;
    QTest::newRow("the top row shown in part") << 1000 << 300 << 1;
    QTest::newRow("at the end") << 1000 << 1000 << 0;
    QTest::newRow("fewer rows than the view holds") << 3 << 0 << 0;
}

void TestTranslatorView::indexAtAndVisualRectAgree()
{
    QFETCH(int, rows);
    QFETCH(int, topRow);
    QFETCH(int, halfRows);

    ShownList s(rows);
    QVERIFY(s.Ready());
    s.ScrollTo(topRow, halfRows);
    const int width = s.list.viewport()->width();

    // Every point of the view, a little past its edges, is in the row whose
    // rectangle holds it, or in none when no rectangle does.
    int seen = 0;
    for (int y = -2; y < s.ViewportHeight() + 2; ++y) {
        for (int x : {-1, 0, width / 2, width - 1, width}) {
            const QPoint p(x, y);
            const QModelIndex index = s.list.indexAt(p);
            if (index.isValid()) {
                ++seen;
                QVERIFY2(s.list.visualRect(index).contains(p), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
                const QModelIndex above = s.Index(index.row() - 1);
                const QModelIndex below = s.Index(index.row() + 1);
                QVERIFY(!s.list.visualRect(above).contains(p));
                QVERIFY(!s.list.visualRect(below).contains(p));
            } else {
                const bool inside = x >= 0 && x < width && y >= s.list.visualRect(s.Index(0)).top()
                                    && y <= s.list.visualRect(s.Index(rows - 1)).bottom();
                QVERIFY2(!inside, qPrintable(QStringLiteral("no row at %1,%2").arg(x).arg(y)));
            }
        }
    }
    QVERIFY(seen > 0);

    // The rows lie one under the other, as wide as the view.
    for (int r = 0; r + 1 < rows; ++r) {
        const QRect rect = s.list.visualRect(s.Index(r));
        QCOMPARE(rect.left(), 0);
        QCOMPARE(rect.width(), width);
        QCOMPARE(s.list.visualRect(s.Index(r + 1)).top(), rect.bottom() + 1);
    }
    QCOMPARE(s.list.visualRect(QModelIndex()), QRect());
}

void TestTranslatorView::paintsOnlyTheRowsInView_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("topRow");
    QTest::addColumn<int>("halfRows");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");

    QTest::newRow("at the start") << 1000 << 0 << 0 << 0 << 10;
    QTest::newRow("the top row shown in part") << 1000 << 300 << 1 << 300 << 310;
    QTest::newRow("at the end") << 1000 << 1000 << 0 << 989 << 999;
    QTest::newRow("nothing past the last row") << 3 << 0 << 0 << 0 << 2;
}

void TestTranslatorView::paintsOnlyTheRowsInView()
{
    QFETCH(int, rows);
    QFETCH(int, topRow);
    QFETCH(int, halfRows);
    QFETCH(int, first);
    QFETCH(int, last);

    ShownList s(rows);
    QVERIFY(s.Ready());
    auto* delegate = new RecordingDelegate(&s.list);
    s.list.setItemDelegate(delegate);
    s.ScrollTo(topRow, halfRows);
    const int current = first + 1;
    s.list.setCurrentRow(current);
    QCoreApplication::processEvents();

    delegate->painted.clear();
    s.list.viewport()->repaint();
    QCOMPARE(delegate->Rows(), Range(first, last));
    for (const RecordingDelegate::Painted& p : delegate->painted) {
        QCOMPARE(p.rect, s.list.visualRect(s.Index(p.row)));
        QCOMPARE(bool(p.state & QStyle::State_Selected), p.row == current);
        QVERIFY(p.state & QStyle::State_Enabled);
    }
}

void TestTranslatorView::clickingARowMakesItCurrent()
{
    ShownList s(1000);
    QVERIFY(s.Ready());
    auto* delegate = new RecordingDelegate(&s.list);
    s.list.setItemDelegate(delegate);
    s.ScrollTo(300, 1);
    const int before = s.Offset();
    QSignalSpy rows(&s.list, &TranslatorList::currentRowChanged);

    QTest::mouseClick(s.list.viewport(), Qt::LeftButton, {}, s.list.visualRect(s.Index(305)).center());
    QCOMPARE(s.list.currentRow(), 305);
    QVERIFY(s.list.selectionModel()->isRowSelected(305, QModelIndex()));
    QCOMPARE(s.Offset(), before);

    // The row left and the row clicked are both drawn again, in their new states.
    QCoreApplication::processEvents();
    delegate->painted.clear();
    QTest::mouseClick(s.list.viewport(), Qt::LeftButton, {}, s.list.visualRect(s.Index(306)).center());
    QCoreApplication::processEvents();
    QCOMPARE(s.list.currentRow(), 306);
    QCOMPARE(s.list.selectionModel()->selectedRows().size(), 1);
    QVERIFY(delegate->LastState(305) >= 0);
    QVERIFY(!(delegate->LastState(305) & QStyle::State_Selected));
    QVERIFY(delegate->LastState(306) & QStyle::State_Selected);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0).toInt(), 305);
    QCOMPARE(rows.at(1).at(0).toInt(), 306);

    // Below the last row there is nothing to click.
    ShownList few(3);
    QVERIFY(few.Ready());
    few.list.setCurrentRow(1);
    QSignalSpy fewRows(&few.list, &TranslatorList::currentRowChanged);
    QTest::mouseClick(few.list.viewport(), Qt::LeftButton, {},
                      few.list.visualRect(few.Index(2)).bottomLeft() + QPoint(10, 5));
    QCOMPARE(few.list.currentRow(), 1);
    QVERIFY(fewRows.isEmpty());
}

void TestTranslatorView::selectionChangesRedrawTheirRows()
{
    ShownList s(1000);
    QVERIFY(s.Ready());
    auto* delegate = new RecordingDelegate(&s.list);
    s.list.setItemDelegate(delegate);
    s.ScrollTo(300, 1);
    s.list.setCurrentRow(305);
    QCoreApplication::processEvents();

    // The selection moves while the current row stays: only the selection
    // tells which rows look different now.
    delegate->painted.clear();
    s.list.selectionModel()->select(s.Index(307), QItemSelectionModel::ClearAndSelect);
    QCoreApplication::processEvents();
    QCOMPARE(s.list.currentRow(), 305);
    QVERIFY(delegate->LastState(305) >= 0);
    QVERIFY(!(delegate->LastState(305) & QStyle::State_Selected));
    QVERIFY(delegate->LastState(307) & QStyle::State_Selected);

    delegate->painted.clear();
    s.list.clearSelection();
    QCoreApplication::processEvents();
    QVERIFY(delegate->LastState(307) >= 0);
    QVERIFY(!(delegate->LastState(307) & QStyle::State_Selected));
}

void TestTranslatorView::typingFindsAnItem_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<char>("key");
    QTest::addColumn<int>("expected");

    QTest::newRow("the first item below that starts with the letter") << 0 << 'q' << 500;
    QTest::newRow("past the last item, round to the first") << 700 << 'p' << 0;
    QTest::newRow("with nothing current, from the top") << -1 << 'q' << 500;
}

void TestTranslatorView::typingFindsAnItem()
{
    QFETCH(int, current);
    QFETCH(char, key);
    QFETCH(int, expected);

    ShownList s(1000);
    QVERIFY(s.Ready());
    s.list.setCurrentRow(current);
    QTest::keyClick(&s.list, key);
    QCOMPARE(s.list.currentRow(), expected);
    QVERIFY(s.Shown(expected));
}

void TestTranslatorView::resetToFewerRows()
{
    ShownList s(1000);
    QVERIFY(s.Ready());
    s.list.setCurrentRow(999);
    QCOMPARE(s.Check(999, AtEnd, 0), QString());
    QVERIFY(s.MaxOffset() > 0);

    s.list.Items()->SetItems(Items(3));
    QCOMPARE(s.MaxOffset(), 0);
    QCOMPARE(s.Offset(), 0);
    QCOMPARE(s.list.currentRow(), -1);
    QVERIFY(!s.list.selectionModel()->hasSelection());
    QVERIFY(!s.list.indexAt(s.list.visualRect(s.Index(2)).bottomLeft() + QPoint(0, 1)).isValid());

    auto* delegate = new RecordingDelegate(&s.list);
    s.list.setItemDelegate(delegate);
    s.list.viewport()->repaint();
    QCOMPARE(delegate->Rows(), Range(0, 2));
}

void TestTranslatorView::scrollRangeFollowsRowChanges()
{
    ShownList s(5);
    QVERIFY(s.Ready());
    TranslatorListModel& items = *s.list.Items();

    // At the end of the range the last row sits at the bottom of the view; a
    // list shorter than the view does not scroll.
    auto rangeFits = [&s] {
        const int rows = s.list.count();
        if (rows * s.RowHeight() <= s.ViewportHeight())
            return s.MaxOffset() == 0 ? QString()
                                      : QStringLiteral("scrolls %1 with %2 rows").arg(s.MaxOffset()).arg(rows);
        return s.Check(rows - 1, AtEnd, 0);
    };

    for (int j = 0; j < 20; ++j) {
        items.Insert(j % 2 == 0 ? 0 : items.Count(), {QStringLiteral("added %1").arg(j), j});
        s.list.verticalScrollBar()->setValue(s.MaxOffset());
        QCOMPARE(rangeFits(), QString());
    }
    s.list.setCurrentRow(items.Count() - 1);
    while (items.Count() > 0) {
        items.Remove(items.Count() > 2 ? items.Count() - 2 : 0);
        QCOMPARE(rangeFits(), QString());
        QVERIFY(s.list.currentRow() < s.list.count());
        QVERIFY(s.Offset() <= s.MaxOffset());
    }
    QCOMPARE(s.list.currentRow(), -1);
    QVERIFY(!s.list.indexAt(QPoint(0, 0)).isValid());
}

void TestTranslatorView::rowsAreOneLineTall_data()
{
    QTest::addColumn<QString>("firstText");

    QTest::newRow("a short text") << QStringLiteral("Type POINT");
    QTest::newRow("an empty text") << QString();
    QTest::newRow("a text far wider than the list") << QString(500, QLatin1Char('W'));
    QTest::newRow("a text edited into two lines") << QStringLiteral("Declare Sub A ()\r\nDeclare Sub B ()");
}

void TestTranslatorView::rowsAreOneLineTall()
{
    QFETCH(QString, firstText);

    ShownList s(100);
    QVERIFY(s.Ready());
    // As tall as the delegate makes an item of one line.
    const int line = s.list.sizeHintForIndex(s.Index(1)).height();
    QCOMPARE(s.RowHeight(), line);

    s.list.Items()->SetText(0, firstText);
    QCOMPARE(s.list.visualRect(s.Index(1)).top(), line);
    std::vector<ListItem> items = Items(100);
    items[0].text = firstText;
    s.list.Items()->SetItems(std::move(items));
    QCOMPARE(s.list.visualRect(s.Index(0)).height(), line);
    QCOMPARE(s.list.visualRect(s.Index(99)).top(), 99 * line);
}

void TestTranslatorView::fontChangesTheRowHeight()
{
    ShownList s(1000);
    QVERIFY(s.Ready());
    const int before = s.RowHeight();
    s.ScrollTo(500);
    s.list.setCurrentRow(505);

    QFont font = s.list.font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 2);
    else
        font.setPixelSize(font.pixelSize() * 2);
    s.list.setFont(font);
    const int after = s.RowHeight();
    QVERIFY2(after > before, qPrintable(QStringLiteral("%1 then %2").arg(before).arg(after)));
    QCOMPARE(after, s.list.sizeHintForIndex(s.Index(1)).height());
    QCOMPARE(s.list.visualRect(s.Index(1)).top() - s.list.visualRect(s.Index(0)).top(), after);
    QCOMPARE(s.list.verticalScrollBar()->singleStep(), after);
    // The row at the top stays there.
    QCOMPARE(s.list.indexAt(QPoint(0, 0)).row(), 500);
    QCOMPARE(s.Check(500, AtTop, 0), QString());
    s.list.verticalScrollBar()->setValue(s.MaxOffset());
    QCOMPARE(s.Check(999, AtEnd, 0), QString());
    QCOMPARE(s.list.currentRow(), 505);
}

ZV_TEST_MAIN(TestTranslatorView)
#include "tst_translatorview.moc"
