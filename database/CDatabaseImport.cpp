#include "database/CDatabase.h"

#include "app/Helpers.h"
#include "database/IBrowserView.h"
#include "database/TextImport.h"
#include "dialogs/CProgressDlg.h"

void CDatabase::ImportTextToDB(const QString& f)
{
    if (RefuseWhileOperationRuns())
        return;
    if (mBrowser)
        mBrowser->SetBusy(true);
    CProgressDlg progress;
    progress.Start(QStringLiteral("Importing Declarations to database"));
    progress.Text(f);

    ErrorInfo error;
    if (!mDatabase)
        error = NoDatabaseError();
    else
        error = TextImport(*mDatabase, progress).Run(f);
    if (error)
        ShowError(QStringLiteral("Error reading file."), error);

    progress.End();
    if (mBrowser)
        mBrowser->SetBusy(false);
}
