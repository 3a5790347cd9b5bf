#pragma once

#include "translator/PageWarmer.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <vector>

// One item of a translator list: its text and its integer tag.
struct ListItem
{
    QString text;
    qint32 tag = 0;
};

// Items read from a file, their texts kept as Windows-1252 bytes back to back:
// half the memory of a string per item and no allocation per item, which on a
// file of 100,000 declarations is most of the cost of reading it. Texts come
// as the file's bytes, or from decoded lines, which encode back to the same bytes.
class ReadListItems
{
public:
    struct Entry
    {
        qsizetype at = 0;
        qint32 length = 0;
        qint32 tag = 0;
    };

    // Room for texts of this many bytes in all, taken only as it is used.
    void Reserve(qsizetype bytes, std::size_t items);
    void Append(QStringView text, qint32 tag);
    void Append(QByteArrayView cp1252, qint32 tag);
    std::size_t Size() const { return mEntries.size(); }
    QByteArrayView Bytes(std::size_t i) const;
    std::vector<Entry>& Entries() { return mEntries; }
    // The buffers being filled, for mapping their pages ahead.
    FilledRange TextRange() const;
    FilledRange EntryRange() const;

private:
    friend class TranslatorListModel;
    QByteArray mBytes;
    std::vector<Entry> mEntries;
};

// The items of one translator list, in the order the list shows them. The text
// is the display and edit role, the tag Qt::UserRole. Filling a whole list moves
// its items in at once: no object per item.
class TranslatorListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int Count() const { return int(mRows.size()); }
    // Rows out of range give an empty text and tag 0.
    QString Text(int row) const;
    qint32 Tag(int row) const;

    // Row changes take rows in range (0..Count() for Insert) and ignore others.
    void Insert(int row, ListItem item);
    void SetText(int row, const QString& text);
    void Remove(int row);
    // Replace every item at once, in the order given.
    void SetItems(std::vector<ListItem> items);
    void SetItems(ReadListItems items);
    void Clear();

private:
    // A row's text is bytes of mBytes, or mOwned[at] when length is negative: a
    // text set one at a time may hold any character.
    using Row = ReadListItems::Entry;
    static constexpr qint32 kOwned = -1;

    bool HasRow(int row) const { return row >= 0 && row < Count(); }
    void Reset(QByteArray bytes, std::vector<Row> rows, std::vector<QString> owned);

    std::vector<Row> mRows;
    QByteArray mBytes;
    std::vector<QString> mOwned;
};
