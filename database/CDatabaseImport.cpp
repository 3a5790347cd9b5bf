#include "database/CDatabase.h"

#include "app/Helpers.h"
#include "app/ProgramDir.h"
#include "database/IBrowserView.h"
#include "dialogs/CProgressDlg.h"
#include "storage/TextImport.h"

#include <QDir>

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
        error = TextImport(*mDatabase, progress, QDir(ProgramDir()).filePath(QStringLiteral("import.log"))).Run(f);
    if (error)
        ShowError(QStringLiteral("Error reading file."), error);

    progress.End();
    if (mBrowser)
        mBrowser->SetBusy(false);
}
