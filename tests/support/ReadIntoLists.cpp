#include "support/ReadIntoLists.h"

#include "translator/CReadVB.h"
#include "translator/TranslatorCommands.h"
#include "translator/frmTranslator.h"

#include <QFileInfo>

void ReadIntoLists(frmTranslator& window, const QString& path)
{
    ClearLists(window);
    const QFileInfo info(path);
    CReadVB reader(window);
    reader.Path = info.absolutePath() + QLatin1Char('/');
    reader.Name = info.fileName();
    reader.Read();
}
