#pragma once

#include <QAbstractListModel>
#include <QString>
#include <vector>

// One item of a translator list: its text and its integer tag.
struct ListItem
{
    QString text;
    qint32 tag = 0;
};

// The items of one translator list, in the order the list shows them. The text
// is the display and edit role, the tag Qt::UserRole. Filling a whole list moves
// one vector in: no object per item.
class TranslatorListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int Count() const { return int(mItems.size()); }
    // Rows out of range give an empty item.
    const ListItem& Item(int row) const;

    // Row changes take rows in range (0..Count() for Insert) and ignore others.
    void Insert(int row, ListItem item);
    void SetText(int row, const QString& text);
    void Remove(int row);
    // Replaces every item at once.
    void SetItems(std::vector<ListItem> items);
    void Clear();

private:
    bool HasRow(int row) const { return row >= 0 && row < Count(); }

    std::vector<ListItem> mItems;
};
