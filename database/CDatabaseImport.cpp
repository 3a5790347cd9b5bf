#include "database/CDatabase.h"

#include "base/Helpers.h"
#include "base/ProgramDir.h"
#include "database/IBrowserView.h"
#include "storage/TextImport.h"

#include <QDir>

void CDatabase::ImportTextToDB(const QString& f)
{
    if (mGuard->RefuseWhileOperationRuns())
        return;
    if (mBrowser)
        mBrowser->SetBusy(true);
    // Reading the index while every batch changes the file would be work thrown away.
    mFind.Hold();
    const std::unique_ptr<IProgress> progress = NewProgress();
    progress->Start(QStringLiteral("Importing Declarations to database"));
    progress->Text(f);

    ErrorInfo error;
    if (!mDatabase)
        error = NoDatabaseError();
    else
        error = TextImport(*mDatabase, *progress, QDir(ProgramDir()).filePath(QStringLiteral("import.log"))).Run(f);
    if (error)
        ShowError(QStringLiteral("Error reading file."), error);

    progress->End();
    mFind.Changed();
    if (mBrowser)
        mBrowser->SetBusy(false);
}
