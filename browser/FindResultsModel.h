#pragma once

#include "model/FindIndex.h"

#include <QAbstractTableModel>
#include <memory>
#include <vector>

// The Find dialog's results: per category a heading with its count, then its
// entries as name, category and first line of text, then "N more" when not all
// of them are shown. At most a fixed number of entries are shown in all, shared
// out so that a category with few finds shows them all.
class FindResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kShownEntries = 5000;

    enum class RowKind { Heading, Entry, More };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void SetHits(std::shared_ptr<const FindIndex> index, const FindIndex::Hits& hits);
    void Clear();

    RowKind Kind(int row) const;
    // The row's entry of the index, or -1 for headings and "more" rows.
    int Entry(int row) const;
    const FindIndex* Index() const { return mIndex.get(); }
    const std::shared_ptr<const FindIndex>& Shared() const { return mIndex; }
    qsizetype Found() const { return mFound; }
    qsizetype Shown() const { return mShown; }

    // How many entries of each category to show when `counts` are found, at
    // most `cap` in all: every category gets an equal share, and what a small
    // one leaves goes to the others.
    static std::array<qsizetype, kTableCount> ShareOut(const std::array<qsizetype, kTableCount>& counts, qsizetype cap);

private:
    struct Row
    {
        RowKind kind;
        int category;
        int entry;       // Entry rows
        qsizetype count; // Heading: found; More: not shown
    };
    std::shared_ptr<const FindIndex> mIndex;
    std::vector<Row> mRows;
    qsizetype mFound = 0;
    qsizetype mShown = 0;
};
