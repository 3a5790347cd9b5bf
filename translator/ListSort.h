#pragma once

#include "translator/TranslatorListModel.h"

#include <QStringView>
#include <functional>
#include <vector>

// The start of a text as a byte string that sorts as CompareNoCase sorts the
// texts, in two words compared as numbers. Each character is folded and put in
// code point order as CompareNoCase does, then written as one byte below 0x80 or
// as three bytes from 0x80 up, so that an ASCII name fills 16 bytes. A NUL ends
// the key, as CompareNoCase decides by length after a NUL; an ended key is
// zeros, below every character. Keys that differ order their texts; equal keys
// leave the order to CompareNoCase.
struct ListSortKey
{
    quint64 high = 0;
    quint64 low = 0;
    quint32 index = 0;

    ListSortKey() = default;
    ListSortKey(QStringView text, quint32 at);
};

// The sort keys of a list's items, in item order. Made as the items are read,
// while each text is still in the cache, they spare the sort a pass over texts
// spread all over the heap.
class ListSortKeys
{
public:
    void Reserve(std::size_t n) { mKeys.reserve(n); }
    // The key of the next item, whose text is `text`.
    void Append(QStringView text);
    // The same for a text given as its Windows-1252 bytes.
    void Append(QByteArrayView cp1252);
    std::size_t Size() const { return mKeys.size(); }
    // The keys' buffer, for mapping its pages ahead.
    FilledRange Range() const
    {
        return {mKeys.data(), mKeys.capacity() * sizeof(ListSortKey), mKeys.size() * sizeof(ListSortKey)};
    }

    // Puts the keys in the order of their items' texts by CompareNoCase, equal
    // texts in item order. `compare(i, j, from)` compares the texts of items i
    // and j from character `from` on; it is asked only about items whose keys
    // tie, and their texts agree, but for case, on the characters before `from`.
    void Sort(const std::function<int(quint32, quint32, qsizetype)>& compare);
    // After Sort: moves the items (one per key) to their places, in place, one
    // cycle at a time (a second vector of 100,000 items is memory touched for nothing).
    template <typename T>
    void Apply(std::vector<T>& items);
    // The same into a new vector: the items are read in the keys' order, each
    // asked for a little ahead, where following the cycles waits on the memory
    // for every item; a large list in parts side by side. The keys are spent:
    // none are left.
    void Gather(std::vector<ReadListItems::Entry>& items);

private:
    std::vector<ListSortKey> mKeys;
};

template <typename T>
void ListSortKeys::Apply(std::vector<T>& items)
{
    for (std::size_t start = 0; start < mKeys.size(); ++start) {
        if (mKeys[start].index == start)
            continue;
        T carried = std::move(items[start]);
        std::size_t at = start;
        while (mKeys[at].index != start) {
            const std::size_t from = mKeys[at].index;
            items[at] = std::move(items[from]);
            mKeys[at].index = quint32(at);
            at = from;
        }
        items[at] = std::move(carried);
        mKeys[at].index = quint32(at);
    }
}

// Sorts the items by their texts with CompareNoCase; items with equal texts keep
// their order. Fast on large lists: most comparisons look at a short key built
// from the start of each text, not at the texts on the heap.
void SortListItems(std::vector<ListItem>& items);
// The same for items read from a file, with their keys already made, one per
// item in order; keys that do not match the items in number are made again.
void SortListItems(ReadListItems& items, ListSortKeys keys);
