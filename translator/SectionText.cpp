#include "translator/SectionText.h"

QString SectionSeparator()
{
    return QString(30, QLatin1Char('-'));
}

bool AppendSectionText(const ITranslatorView& view, int list, QString& text, ErrorInfo* error)
{
    return PutSectionText(
        view, list,
        [&text](QStringView piece) {
            text += piece;
            return true;
        },
        error);
}

QString SectionText(const ITranslatorView& view, int list)
{
    QString text;
    AppendSectionText(view, list, text);
    return text;
}
