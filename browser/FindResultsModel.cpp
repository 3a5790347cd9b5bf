#include "browser/FindResultsModel.h"

#include <QFont>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace {

QString Count(qsizetype n)
{
    return QLocale(QLocale::English).toString(qint64(n));
}

} // namespace

int FindResultsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mRows.size());
}

int FindResultsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant FindResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0: return QStringLiteral("Name");
    case 1: return QStringLiteral("Category");
    case 2: return QStringLiteral("Text");
    default: return {};
    }
}

QVariant FindResultsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(mRows.size()))
        return {};
    const Row& row = mRows[std::size_t(index.row())];
    if (role == Qt::FontRole && row.kind == RowKind::Heading) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (row.kind) {
    case RowKind::Heading:
        if (index.column() != 0)
            return {};
        return QStringLiteral("%1 (%2)").arg(TableName(row.category), Count(row.count));
    case RowKind::More:
        if (index.column() != 0)
            return {};
        return QStringLiteral("%1 more").arg(Count(row.count));
    case RowKind::Entry:
        switch (index.column()) {
        case 0: return mIndex->Name(row.entry);
        case 1: return TableName(row.category);
        case 2: return mIndex->FirstLine(row.entry);
        default: return {};
        }
    }
    return {};
}

Qt::ItemFlags FindResultsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (Kind(index.row()) == RowKind::Entry)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return Qt::ItemIsEnabled;
}

std::array<qsizetype, kTableCount> FindResultsModel::ShareOut(const std::array<qsizetype, kTableCount>& counts,
                                                              qsizetype cap)
{
    std::array<qsizetype, kTableCount> shown{};
    std::array<int, kTableCount> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return counts[std::size_t(a)] < counts[std::size_t(b)]; });
    qsizetype left = cap;
    for (int i = 0; i < kTableCount; ++i) {
        const int c = order[std::size_t(i)];
        const qsizetype share = left / (kTableCount - i);
        shown[std::size_t(c)] = std::min(counts[std::size_t(c)], share);
        left -= shown[std::size_t(c)];
    }
    // What integer division left over goes to the first that can take it.
    for (int c = 0; c < kTableCount && left > 0; ++c) {
        const qsizetype more = std::min(left, counts[std::size_t(c)] - shown[std::size_t(c)]);
        shown[std::size_t(c)] += more;
        left -= more;
    }
    return shown;
}

void FindResultsModel::SetHits(std::shared_ptr<const FindIndex> index, const FindIndex::Hits& hits)
{
    beginResetModel();
    mIndex = std::move(index);
    mRows.clear();
    std::array<qsizetype, kTableCount> counts{};
    for (int c = 0; c < kTableCount; ++c)
        counts[std::size_t(c)] = qsizetype(hits.byCategory[std::size_t(c)].size());
    const auto shown = ShareOut(counts, kShownEntries);
    mFound = 0;
    mShown = 0;
    for (int c = 0; c < kTableCount; ++c) {
        const auto& entries = hits.byCategory[std::size_t(c)];
        if (entries.empty())
            continue;
        mRows.push_back({RowKind::Heading, c, -1, counts[std::size_t(c)]});
        const qsizetype n = shown[std::size_t(c)];
        for (qsizetype i = 0; i < n; ++i)
            mRows.push_back({RowKind::Entry, c, entries[std::size_t(i)], 0});
        if (n < counts[std::size_t(c)])
            mRows.push_back({RowKind::More, c, -1, counts[std::size_t(c)] - n});
        mFound += counts[std::size_t(c)];
        mShown += n;
    }
    endResetModel();
}

void FindResultsModel::Clear()
{
    beginResetModel();
    mRows.clear();
    mFound = 0;
    mShown = 0;
    endResetModel();
}

FindResultsModel::RowKind FindResultsModel::Kind(int row) const
{
    if (row < 0 || row >= int(mRows.size()))
        return RowKind::More;
    return mRows[std::size_t(row)].kind;
}

int FindResultsModel::Entry(int row) const
{
    if (Kind(row) != RowKind::Entry)
        return -1;
    return mRows[std::size_t(row)].entry;
}
