#include "browser/NameListModel.h"

#include "model/TextRules.h"

#include <algorithm>

int NameListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return mRows.at(index.row());
    return {};
}

Qt::ItemFlags NameListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

bool NameListModel::SetRows(const QStringList& names)
{
    if (names.isSharedWith(mRows))
        return false;
    beginResetModel();
    mRows = names;
    endResetModel();
    return true;
}

QString NameListModel::Name(int row) const
{
    return row >= 0 && row < mRows.size() ? mRows.at(row) : QString();
}

int NameListModel::RowOf(const QString& name) const
{
    // The rows come in CompareNoCase order, so the names equal without case form
    // one run found by bisection.
    const auto first =
        std::lower_bound(mRows.cbegin(), mRows.cend(), name,
                         [](const QString& row, const QString& value) { return CompareNoCase(row, value) < 0; });
    int caseless = -1;
    for (auto it = first; it != mRows.cend() && CompareNoCase(*it, name) == 0; ++it) {
        if (*it == name)
            return int(it - mRows.cbegin());
        if (caseless < 0)
            caseless = int(it - mRows.cbegin());
    }
    if (caseless >= 0)
        return caseless;
    // A list out of order (never handed by the database) is still searched.
    const qsizetype exact = mRows.indexOf(name);
    return int(exact);
}
