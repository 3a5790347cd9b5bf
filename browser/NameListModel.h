#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The names of the open category, in the browsing set's order (CompareNoCase).
// Holds the list CDatabase hands over; handing the same shared list again is free.
class NameListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes the names. Returns false, and resets nothing, when `names` is the
    // list held already (shared with it).
    bool SetRows(const QStringList& names);
    const QStringList& Rows() const { return mRows; }
    QString Name(int row) const;

    // Row of `name`: an exact match first, else the first name equal without
    // case; -1 when the list holds neither.
    int RowOf(const QString& name) const;

private:
    QStringList mRows;
};
