#include "database/TypedStatement.h"

#include "model/Categories.h"

namespace {

bool IsGap(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Reads the keyword at `at` when the text holds it there followed by a gap;
// `at` then moves past the gap.
bool Keyword(const QString& text, qsizetype& at, QLatin1String word)
{
    const qsizetype end = at + word.size();
    if (end >= text.size() || !IsGap(text.at(end))
        || QStringView(text).sliced(at, word.size()).compare(word, Qt::CaseInsensitive) != 0)
        return false;
    at = end;
    while (at < text.size() && IsGap(text.at(at)))
        ++at;
    return true;
}

} // namespace

TypedStatement ReadTypedStatement(const QString& text)
{
    TypedStatement statement{-1, text};
    qsizetype at = 0;
    while (at < text.size() && IsGap(text.at(at)))
        ++at;
    if (!Keyword(text, at, QLatin1String("Public")) && !Keyword(text, at, QLatin1String("Private")))
        Keyword(text, at, QLatin1String("Global"));

    const qsizetype typeAt = at;
    if (Keyword(text, at, QLatin1String("Const"))) {
        statement.category = CatConstants;
    } else if (Keyword(text, at, QLatin1String("Type"))) {
        statement.category = CatTypes;
        at = typeAt;
    } else if (Keyword(text, at, QLatin1String("Declare"))) {
        Keyword(text, at, QLatin1String("PtrSafe"));
        if (Keyword(text, at, QLatin1String("Function")))
            statement.category = CatFunctions;
        else if (Keyword(text, at, QLatin1String("Sub")))
            statement.category = CatSubs;
    }
    if (statement.category >= 0)
        statement.text = text.mid(at);
    return statement;
}
