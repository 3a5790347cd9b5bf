#include "database/CDatabase.h"

#include "app/Helpers.h"
#include "database/IBrowserView.h"
#include "database/TextImport.h"
#include "dialogs/CProgressDlg.h"

#include <QWidget>

void CDatabase::ImportTextToDB(const QString& f)
{
    if (RefuseWhileOperationRuns())
        return;
    QWidget* owner = mBrowser ? mBrowser->Window() : nullptr;
    // A local controller: another window's command, run while this one lets
    // events through, may replace mProgress with its own.
    CProgressDlg progress;
    progress.Init(owner);
    progress.Caption(QStringLiteral("Importing Declarations to database"));
    progress.Text(f);

    ErrorInfo error;
    if (!mDatabase)
        error = NoDatabaseError();
    else
        error = TextImport(*mDatabase, progress).Run(f);
    if (error)
        ShowError(QStringLiteral("Error reading file."), error);

    progress.CloseDlg(owner);
}
