#include "ListHelpers.h"

#include "model/Categories.h"
#include "translator/frmTranslator.h"

namespace {

const QString CRLF = QStringLiteral("\r\n");

} // namespace

QString Lines(const char* text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('|'), CRLF);
}

QStringList Texts(const frmTranslator& w, int list)
{
    QStringList texts;
    for (int j = 0; j < w.ListCount(list); ++j)
        texts << w.ListItemText(list, j);
    return texts;
}

void AddType(frmTranslator& w, const QString& block)
{
    const QString name = block.section(CRLF, 0, 0).mid(5);
    w.AddListItem(CatTypes, name, w.Types().Add({name, block, 0}));
}
