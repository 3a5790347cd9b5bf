#include "model/Categories.h"

#include <array>

namespace {

struct CategoryWords
{
    const char* caption;
    const char* table;
    const char* heading;
    const char* processing;
};

constexpr std::array<CategoryWords, kCategoryCount> kWords{{
    {"Constants", "Constants", "Constants", "Constants"},
    {"Types", "Types", "Types", "Types"},
    {"Functions", "Functions", "Functions", "Functions"},
    {"Subs", "Subs", "Subs", "Subs"},
    {"Discarded", "", "Discards", "Discards"},
    {"Unresolved", "", "Unresolved", "Unresolved"},
    {"Data Types", "", "Data types", ""},
}};

bool InRange(int index)
{
    return index >= 0 && index < kCategoryCount;
}

} // namespace

QString CategoryCaption(int index)
{
    return InRange(index) ? QLatin1String(kWords[index].caption) : QString();
}

QString TableName(int index)
{
    return InRange(index) ? QLatin1String(kWords[index].table) : QString();
}

QString CategoryHeading(int index)
{
    return InRange(index) ? QLatin1String(kWords[index].heading) : QString();
}

QString ProcessingName(int index)
{
    return InRange(index) ? QLatin1String(kWords[index].processing) : QString();
}

int TableIndex(const QString& tableName)
{
    for (int i = 0; i < kTableCount; ++i)
        if (tableName == QLatin1String(kWords[i].table))
            return i;
    return -1;
}
