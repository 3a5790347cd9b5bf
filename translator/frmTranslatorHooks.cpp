// File menu commands whose work lives with the text writer and the database.

#include "translator/frmTranslator.h"

#include "app/Globals.h"
#include "database/CDatabase.h"
#include "dialogs/CProgressDlg.h"
#include "translator/TextWriter.h"

void frmTranslator::mfSave_Click()
{
    if (RefuseWhileOperationRuns())
        return;
    SaveAsText(*this);
}

void frmTranslator::mfSaveDB_Click()
{
    if (RefuseWhileOperationRuns())
        return;
    if (gDatabase)
        gDatabase->ImportTranslationsToDB(*this);
}
