#include "FuzzTranslator.h"

#include "FuzzFile.h"

#include "dialogs/CProgressDlg.h"
#include "model/TextRules.h"
#include "support/ScriptedUi.h"
#include "translator/CReadVB.h"
#include "translator/TranslatorCommands.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <algorithm>

namespace {

QApplication* gApp = nullptr;
frmTranslator* gWindow = nullptr;
ScriptedUi* gUi = nullptr;

} // namespace

void FuzzTranslator::Initialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    qputenv("ZUVERU_HOME", QFile::encodeName(home.path()));
    gApp = new QApplication(*argc, *argv);
    gUi = new ScriptedUi;
    gWindow = new frmTranslator;
    // The window deletes itself on close; nothing here closes it.
    gWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    gWindow->show();
}

frmTranslator& FuzzTranslator::Window()
{
    return *gWindow;
}

ScriptedUi& FuzzTranslator::Ui()
{
    return *gUi;
}

QStringList FuzzTranslator::Read(const QByteArray& file)
{
    WriteFuzzFile(file);
    gUi->clear();
    gCancel = false;
    ClearLists(*gWindow);

    const QFileInfo info(FuzzFilePath());
    CReadVB reader(*gWindow);
    reader.Path = info.absolutePath() + QLatin1Char('/');
    reader.Name = info.fileName();
    reader.Read();
    return gUi->messages();
}

QStringList ListTexts(const frmTranslator& window, int list)
{
    QStringList texts;
    for (int j = 0; j < window.ListCount(list); ++j)
        texts << window.ListItemText(list, j);
    return texts;
}

bool ListTypes(const frmTranslator& window, std::vector<FuzzType>* types)
{
    types->clear();
    for (int j = 0; j < window.ListCount(1); ++j) {
        const qint32 n = window.ListItemTag(1, j);
        const TypeRecord* record = window.Types().At(n);
        if (!record)
            return false;
        types->push_back({window.ListItemText(1, j), record->Text});
    }
    return true;
}

bool IsSorted(const QStringList& texts)
{
    for (qsizetype i = 1; i < texts.size(); ++i)
        if (CompareNoCase(texts.at(i - 1), texts.at(i)) > 0)
            return false;
    return true;
}

QStringList SortedLikeList(QStringList texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const QString& a, const QString& b) { return CompareNoCase(a, b) < 0; });
    return texts;
}

std::vector<FuzzType> SortedLikeList(std::vector<FuzzType> types)
{
    std::stable_sort(types.begin(), types.end(),
                     [](const FuzzType& a, const FuzzType& b) { return CompareNoCase(a.name, b.name) < 0; });
    return types;
}
