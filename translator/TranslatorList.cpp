#include "translator/TranslatorList.h"

#include "translator/TranslatorListModel.h"

#include <QItemSelectionModel>

TranslatorList::TranslatorList(QWidget* parent)
    : QListView(parent)
    , mItems(new TranslatorListModel(this))
{
    setModel(mItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line per item in one font: laying out 100,000 items stays cheap.
    setUniformItemSizes(true);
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
