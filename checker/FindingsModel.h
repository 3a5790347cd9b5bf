#pragma once

#include "vb/ModuleCheck.h"

#include <QAbstractTableModel>
#include <vector>

// The Check VB Module window's findings: line, declaration and problem, in the
// order given (by line). The problem says the targets it holds on.
class FindingsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ColLine, ColName, ColProblem, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void SetFindings(std::vector<vb::Finding> findings);
    const vb::Finding* At(int row) const;

    // "no PtrSafe: ... (on 64-bit VBA)"
    static QString Problem(const vb::Finding& finding);

private:
    std::vector<vb::Finding> mFindings;
};
