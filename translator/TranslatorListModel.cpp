#include "translator/TranslatorListModel.h"

#include <iterator>
#include <utility>

int TranslatorListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TranslatorListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ListItem& item = mItems[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return item.text;
    case Qt::UserRole:
        return item.tag;
    default:
        return {};
    }
}

Qt::ItemFlags TranslatorListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

const ListItem& TranslatorListModel::Item(int row) const
{
    static const ListItem none;
    return HasRow(row) ? mItems[std::size_t(row)] : none;
}

void TranslatorListModel::Insert(int row, ListItem item)
{
    if (row < 0 || row > Count())
        return;
    beginInsertRows(QModelIndex(), row, row);
    mItems.insert(mItems.begin() + row, std::move(item));
    endInsertRows();
}

void TranslatorListModel::SetText(int row, const QString& text)
{
    if (!HasRow(row))
        return;
    mItems[std::size_t(row)].text = text;
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void TranslatorListModel::Remove(int row)
{
    if (!HasRow(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    mItems.erase(mItems.begin() + row);
    endRemoveRows();
}

void TranslatorListModel::SetItems(std::vector<ListItem> items)
{
    beginResetModel();
    mItems = std::move(items);
    endResetModel();
}

void TranslatorListModel::Clear()
{
    SetItems({});
}
