#include "translator/TranslatorListModel.h"

#include "model/CodePage.h"

#include <limits>
#include <utility>

void ReadListItems::Reserve(qsizetype bytes, std::size_t items)
{
    mBytes.reserve(bytes);
    mEntries.reserve(items);
}

namespace {

// Entries keep 32-bit lengths so that each stays at 16 bytes; a longer text is
// more than such a list can hold.
void CheckLength(qsizetype length)
{
    if (length > std::numeric_limits<qint32>::max())
        qBadAlloc();
}

} // namespace

void ReadListItems::Append(QStringView text, qint32 tag)
{
    CheckLength(text.size());
    const qsizetype at = mBytes.size();
    mBytes.resize(at + text.size());
    const qsizetype length = EncodeCp1252(text, mBytes.data() + at);
    mBytes.truncate(at + length);
    mEntries.push_back({at, qint32(length), tag});
}

void ReadListItems::Append(QByteArrayView cp1252, qint32 tag)
{
    CheckLength(cp1252.size());
    const qsizetype at = mBytes.size();
    mBytes.append(cp1252);
    mEntries.push_back({at, qint32(cp1252.size()), tag});
}

FilledRange ReadListItems::TextRange() const
{
    return {mBytes.constData(), std::size_t(mBytes.capacity()), std::size_t(mBytes.size())};
}

FilledRange ReadListItems::EntryRange() const
{
    return {mEntries.data(), mEntries.capacity() * sizeof(Entry), mEntries.size() * sizeof(Entry)};
}

QByteArrayView ReadListItems::Bytes(std::size_t i) const
{
    const Entry& e = mEntries[i];
    return QByteArrayView(mBytes.constData() + e.at, e.length);
}

int TranslatorListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

QVariant TranslatorListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return Text(index.row());
    case Qt::UserRole: return Tag(index.row());
    default: return {};
    }
}

Qt::ItemFlags TranslatorListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QString TranslatorListModel::Text(int row) const
{
    if (!HasRow(row))
        return {};
    const Row& r = mRows[std::size_t(row)];
    if (r.length == kOwned)
        return mOwned[std::size_t(r.at)];
    return DecodeCp1252(QByteArrayView(mBytes.constData() + r.at, r.length));
}

qint32 TranslatorListModel::Tag(int row) const
{
    return HasRow(row) ? mRows[std::size_t(row)].tag : 0;
}

void TranslatorListModel::Insert(int row, ListItem item)
{
    if (row < 0 || row > Count())
        return;
    beginInsertRows(QModelIndex(), row, row);
    mOwned.push_back(std::move(item.text));
    mRows.insert(mRows.begin() + row, Row{qsizetype(mOwned.size() - 1), kOwned, item.tag});
    endInsertRows();
}

void TranslatorListModel::SetText(int row, const QString& text)
{
    if (!HasRow(row))
        return;
    Row& r = mRows[std::size_t(row)];
    if (r.length == kOwned) {
        mOwned[std::size_t(r.at)] = text;
    } else {
        mOwned.push_back(text);
        r = Row{qsizetype(mOwned.size() - 1), kOwned, r.tag};
    }
    const QModelIndex changed = index(row);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
}

void TranslatorListModel::Remove(int row)
{
    if (!HasRow(row))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    const Row& r = mRows[std::size_t(row)];
    // The slot stays, so the other rows' slots keep their numbers; its text goes.
    if (r.length == kOwned)
        mOwned[std::size_t(r.at)] = QString();
    mRows.erase(mRows.begin() + row);
    endRemoveRows();
}

void TranslatorListModel::SetItems(std::vector<ListItem> items)
{
    std::vector<Row> rows;
    std::vector<QString> owned;
    rows.reserve(items.size());
    owned.reserve(items.size());
    for (ListItem& item : items) {
        rows.push_back(Row{qsizetype(owned.size()), kOwned, item.tag});
        owned.push_back(std::move(item.text));
    }
    Reset({}, std::move(rows), std::move(owned));
}

void TranslatorListModel::SetItems(ReadListItems items)
{
    Reset(std::move(items.mBytes), std::move(items.mEntries), {});
}

void TranslatorListModel::Clear()
{
    Reset({}, {}, {});
}

void TranslatorListModel::Reset(QByteArray bytes, std::vector<Row> rows, std::vector<QString> owned)
{
    beginResetModel();
    mBytes = std::move(bytes);
    mRows = std::move(rows);
    mOwned = std::move(owned);
    endResetModel();
}
