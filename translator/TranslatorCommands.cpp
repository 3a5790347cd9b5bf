#include "translator/TranslatorCommands.h"

#include "app/Globals.h"
#include "dialogs/CFileDlg.h"
#include "dialogs/CProgressDlg.h"
#include "model/Categories.h"
#include "translator/CReadVB.h"
#include "translator/frmTranslator.h"

#include <QMenu>

void ReadVBText(frmTranslator& translator)
{
    if (RefuseWhileOperationRuns())
        return;
    CFileDlg dialog;
    dialog.FileSet(QStringLiteral("vbtext"));
    if (!dialog.GetSelection())
        return;
    ClearLists(translator);
    translator.setWindowTitle(QStringLiteral("Import Declarations - ") + dialog.Path);

    CReadVB reader(translator);
    reader.Path = dialog.Path;
    reader.Name = dialog.FileName();
    reader.Read();
}

void ClearLists(frmTranslator& translator)
{
    translator.setWindowTitle(QStringLiteral("Import Declarations"));
    translator.mItem()->setEnabled(false);
    translator.mEdit()->setEnabled(false);
    translator.mProcess()->setEnabled(false);
    for (int i = 0; i < kCategoryCount; ++i)
        translator.ClearList(i);
    translator.SetEditorText(QString());
    ClearTypeTable();
    translator.SetListsDirty(0);
}
