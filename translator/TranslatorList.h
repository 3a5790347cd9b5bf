#pragma once

#include <QAbstractItemView>

class TranslatorListModel;

// One of the translator's seven lists: a view over its own items, with the
// current-row calls of a list widget. Every row is one line of the list's font,
// so where a row sits is one multiplication: showing or resetting a list of
// 100,000 items costs nothing per item. Rows are as wide as the list; a longer
// text is cut, and the editor shows it whole.
class TranslatorList : public QAbstractItemView
{
    Q_OBJECT

public:
    explicit TranslatorList(QWidget* parent = nullptr);

    TranslatorListModel* Items() const { return mItems; }

    int count() const;
    // The current row is the list's one selection; -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);

    void setModel(QAbstractItemModel* model) override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void reset() override;

signals:
    void currentRowChanged(int row);

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;

    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    int RowCount() const;
    QModelIndex Row(int row) const;
    bool IsRow(const QModelIndex& index) const;
    // The row at a viewport y: -1 above the first row, RowCount() or more below the last.
    int RowAt(int y) const;
    // A row's top in viewport coordinates; wide, as rows far off the viewport
    // may lie beyond the range of int.
    qint64 RowTop(int row) const;
    void UpdateRowHeight();
    void RowCountChanged();

    TranslatorListModel* mItems = nullptr;
    int mRowHeight = 1;
    QMetaObject::Connection mRowsRemoved;
};
