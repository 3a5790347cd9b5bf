#pragma once

#include "translator/TranslatorListModel.h"

#include <vector>

// Sorts the items by their texts with CompareNoCase; items with equal texts keep
// their order. Fast on large lists: most comparisons look at a short key built
// from the start of each text, not at the texts on the heap.
void SortListItems(std::vector<ListItem>& items);
