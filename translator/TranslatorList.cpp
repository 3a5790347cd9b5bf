#include "translator/TranslatorList.h"

#include "translator/TranslatorListAccessible.h"
#include "translator/TranslatorListModel.h"

#include <QAccessible>
#include <QCursor>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <limits>

namespace {

int ClampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

TranslatorList::TranslatorList(QWidget* parent)
    : QAbstractItemView(parent)
    , mItems(new TranslatorListModel(this))
{
    InstallTranslatorListAccessible();
    setModel(mItems);
    UpdateRowHeight();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { emit currentRowChanged(current.row()); });
}

int TranslatorList::count() const
{
    return mItems->Count();
}

int TranslatorList::currentRow() const
{
    return currentIndex().row();
}

void TranslatorList::setCurrentRow(int row)
{
    selectionModel()->setCurrentIndex(mItems->index(row), QItemSelectionModel::ClearAndSelect);
}

void TranslatorList::setModel(QAbstractItemModel* model)
{
    disconnect(mRowsRemoved);
    QAbstractItemView::setModel(model);
    // The base view has no hook after rows are gone; the scroll range must
    // shrink with them.
    mRowsRemoved = connect(this->model(), &QAbstractItemModel::rowsRemoved, this, &TranslatorList::RowCountChanged);
    RowCountChanged();
}

int TranslatorList::RowCount() const
{
    return model()->rowCount(rootIndex());
}

QModelIndex TranslatorList::Row(int row) const
{
    return model()->index(row, 0, rootIndex());
}

bool TranslatorList::IsRow(const QModelIndex& index) const
{
    return index.isValid() && index.model() == model() && index.column() == 0 && index.parent() == rootIndex();
}

int TranslatorList::RowAt(int y) const
{
    const qint64 content = qint64(y) + verticalOffset();
    return content < 0 ? -1 : ClampToInt(content / mRowHeight);
}

qint64 TranslatorList::RowTop(int row) const
{
    return qint64(row) * mRowHeight - verticalOffset();
}

void TranslatorList::UpdateRowHeight()
{
    // What the style makes of a one-line item in this font, as the delegate
    // would ask it for any row holding a single line. No row's own text counts:
    // an item edited into several lines must not make every row taller.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("X");
    const int height = std::max(1, style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
    if (height == mRowHeight)
        return;
    // The row at the top stays at the top when the rows grow or shrink.
    const int top = verticalOffset() / mRowHeight;
    mRowHeight = height;
    updateGeometries();
    verticalScrollBar()->setValue(ClampToInt(qint64(top) * mRowHeight));
    viewport()->update();
}

void TranslatorList::RowCountChanged()
{
    updateGeometries();
    viewport()->update();
}

void TranslatorList::updateGeometries()
{
    // Scrolled by pixels; an arrow or a wheel step moves whole rows.
    const int height = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    bar->setSingleStep(mRowHeight);
    bar->setPageStep(height);
    bar->setRange(0, ClampToInt(std::max<qint64>(0, qint64(RowCount()) * mRowHeight - height)));
    QAbstractItemView::updateGeometries();
}

void TranslatorList::reset()
{
    QAbstractItemView::reset();
    RowCountChanged();
}

void TranslatorList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    if (parent == rootIndex())
        RowCountChanged();
}

void TranslatorList::changeEvent(QEvent* event)
{
    QAbstractItemView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateRowHeight();
}

void TranslatorList::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base view scrolls the new row into view first, so that it is on the
    // screen when assistive technology looks.
    QAbstractItemView::currentChanged(current, previous);
    // Unlike a list view, the base view tells assistive technology nothing of
    // its rows. The list's accessible children are its rows, child i row i.
    if (QAccessible::isActive() && IsRow(current) && (hasFocus() || viewport()->hasFocus())) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(current.row());
        QAccessible::updateAccessibility(&event);
    }
}

void TranslatorList::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
    if (!QAccessible::isActive())
        return;
    // The first row of each change: all there is in a list of one selection,
    // and no event per row when a range of many rows changes.
    const auto tell = [this](const QItemSelection& rows, QAccessible::Event type) {
        const QModelIndex first = rows.isEmpty() ? QModelIndex() : QModelIndex(rows.first().topLeft());
        if (!IsRow(first))
            return;
        QAccessibleEvent event(this, type);
        event.setChild(first.row());
        QAccessible::updateAccessibility(&event);
    };
    tell(selected, QAccessible::SelectionAdd);
    tell(deselected, QAccessible::SelectionRemove);
}

QRect TranslatorList::visualRect(const QModelIndex& index) const
{
    if (!IsRow(index))
        return {};
    return QRect(0, ClampToInt(RowTop(index.row())), viewport()->width(), mRowHeight);
}

QModelIndex TranslatorList::indexAt(const QPoint& point) const
{
    if (point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const int row = RowAt(point.y());
    return row >= 0 && row < RowCount() ? Row(row) : QModelIndex();
}

void TranslatorList::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!IsRow(index))
        return;
    const qint64 top = qint64(index.row()) * mRowHeight;
    const qint64 height = viewport()->height();
    const qint64 now = verticalOffset();
    qint64 offset = now;
    switch (hint) {
    case EnsureVisible:
        if (top < now)
            offset = top;
        else if (top + mRowHeight > now + height)
            offset = std::min(top, top + mRowHeight - height);
        break;
    case PositionAtTop: offset = top; break;
    case PositionAtBottom: offset = top + mRowHeight - height; break;
    case PositionAtCenter: offset = top - (height - mRowHeight) / 2; break;
    }
    // The scroll bar keeps the offset within the rows.
    verticalScrollBar()->setValue(ClampToInt(offset));
}

QModelIndex TranslatorList::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = RowCount();
    if (rows == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return Row(0);
    // A page is the rows the viewport shows whole, less one that stays in view.
    const int page = std::max(1, viewport()->height() / mRowHeight - 1);
    int row = current.row();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: row -= 1; break;
    case MoveDown:
    case MoveNext: row += 1; break;
    case MovePageUp: row -= page; break;
    case MovePageDown: row += page; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = rows - 1; break;
    default: return current;
    }
    return Row(std::clamp(row, 0, rows - 1));
}

int TranslatorList::horizontalOffset() const
{
    return 0;
}

int TranslatorList::verticalOffset() const
{
    return verticalScrollBar()->value();
}

bool TranslatorList::isIndexHidden(const QModelIndex&) const
{
    return false;
}

void TranslatorList::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel())
        return;
    const QRect area = rect.normalized();
    const int first = std::max(0, RowAt(area.top()));
    const int last = std::min(RowCount() - 1, RowAt(area.bottom()));
    QItemSelection selection;
    if (first <= last && area.right() >= 0 && area.left() < viewport()->width())
        selection.select(Row(first), Row(last));
    selectionModel()->select(selection, command);
}

QRegion TranslatorList::visualRegionForSelection(const QItemSelection& selection) const
{
    const QRect shown = viewport()->rect();
    QRegion region;
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid() || range.parent() != rootIndex() || range.left() > 0 || range.right() < 0)
            continue;
        const qint64 top = std::max<qint64>(RowTop(range.top()), shown.top());
        const qint64 bottom = std::min<qint64>(RowTop(range.bottom() + 1), qint64(shown.bottom()) + 1);
        if (top < bottom)
            region += QRect(0, int(top), shown.width(), int(bottom - top));
    }
    return region;
}

void TranslatorList::scrollContentsBy(int dx, int dy)
{
    scrollDirtyRegion(dx, dy);
    viewport()->scroll(dx, dy);
}

void TranslatorList::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    const int first = std::max(0, RowAt(area.top()));
    const int last = std::min(RowCount() - 1, RowAt(area.bottom()));
    if (first > last)
        return;

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    const QModelIndex current = currentIndex();
    const bool focus = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    const bool editing = this->state() == EditingState;
    const QItemSelectionModel* selections = selectionModel();
    // Styles that show the row under the mouse ask for hover events; the row is
    // found where the mouse is now, so it is right after a scroll too.
    QModelIndex hover;
    if (viewport()->testAttribute(Qt::WA_Hover) && viewport()->underMouse())
        hover = indexAt(viewport()->mapFromGlobal(QCursor::pos()));

    QPainter painter(viewport());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = Row(row);
        QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
        if (!delegate)
            continue;
        option.rect = QRect(0, int(RowTop(row)), viewport()->width(), mRowHeight);
        option.state = state;
        if (selections && selections->isSelected(index))
            option.state |= QStyle::State_Selected;
        if (enabled) {
            const bool itemEnabled = model()->flags(index) & Qt::ItemIsEnabled;
            option.state.setFlag(QStyle::State_Enabled, itemEnabled);
            option.palette.setCurrentColorGroup(itemEnabled ? QPalette::Normal : QPalette::Disabled);
        }
        if (focus && index == current) {
            option.state |= QStyle::State_HasFocus;
            if (editing)
                option.state |= QStyle::State_Editing;
        }
        option.state.setFlag(QStyle::State_MouseOver, index == hover);
        delegate->paint(&painter, option, index);
    }
}
