#pragma once

#include "model/Categories.h"
#include "model/ErrorInfo.h"
#include "model/ITranslatorView.h"
#include "model/TextRules.h"

#include <QString>
#include <QStringView>

// The text of Save As Text: each of the seven lists as a section of a
// declaration text file. Built here, written elsewhere.

// The separator line written above and below every heading: 30 hyphens.
QString SectionSeparator();

// Hands section `list` to `put` piece by piece: separator, heading, separator,
// then each entry ended by CR LF (a Types item as its record's text, the others
// as statement lines). False, with the reason in `error`, at an entry that
// cannot be built or when `put` refuses a piece.
template <typename Put>
bool PutSectionText(const ITranslatorView& view, int list, Put&& put, ErrorInfo* error = nullptr)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString separator = SectionSeparator();
    if (!put(QString(separator + crlf + CategoryHeading(list) + crlf + separator + crlf)))
        return false;

    const int count = view.ListCount(list);
    if (list == CatTypes) {
        for (int j = 0; j < count; ++j) {
            const std::optional<QString> text = view.TypeText(view.ListItemTag(list, j));
            if (!text) {
                if (error)
                    *error = SubscriptOutOfRange();
                return false;
            }
            if (!put(*text) || !put(crlf))
                return false;
        }
        return true;
    }
    const QString prefix = StatementPrefix(list);
    for (int j = 0; j < count; ++j)
        if (!PutStatementLine(prefix, view.ListItemText(list, j), put))
            return false;
    return true;
}

// Appends section `list` to `text`. False, with the reason in `error`, when an
// entry cannot be built; `text` then ends with the entries before it.
bool AppendSectionText(const ITranslatorView& view, int list, QString& text, ErrorInfo* error = nullptr);
// The whole section, or the part before a failing entry.
QString SectionText(const ITranslatorView& view, int list);
