#include "checker/FindingsModel.h"

int FindingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(mFindings.size());
}

int FindingsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString FindingsModel::Problem(const vb::Finding& finding)
{
    // FindingText's "FILE:LINE: NAME: " is in the other columns.
    const QString whole = vb::FindingText(QString(), finding);
    const QString lead = QStringLiteral(":%1: %2: ").arg(finding.line).arg(finding.name);
    return whole.startsWith(lead) ? whole.mid(lead.size()) : whole;
}

QVariant FindingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(mFindings.size()))
        return {};
    const vb::Finding& f = mFindings[size_t(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case ColLine: return f.line;
        case ColName: return f.name;
        case ColProblem: return Problem(f);
        default: return {};
        }
    }
    if (role == Qt::ToolTipRole)
        return QStringLiteral("%1: %2").arg(QLatin1String(vb::FindingKindName(f.kind)), Problem(f));
    if (role == Qt::TextAlignmentRole && index.column() == ColLine)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant FindingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case ColLine: return QStringLiteral("Line");
    case ColName: return QStringLiteral("Declaration");
    case ColProblem: return QStringLiteral("Problem");
    default: return {};
    }
}

void FindingsModel::SetFindings(std::vector<vb::Finding> findings)
{
    beginResetModel();
    mFindings = std::move(findings);
    endResetModel();
}

const vb::Finding* FindingsModel::At(int row) const
{
    return row >= 0 && row < int(mFindings.size()) ? &mFindings[size_t(row)] : nullptr;
}
