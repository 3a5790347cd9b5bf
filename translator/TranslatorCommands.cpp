#include "translator/TranslatorCommands.h"

#include "base/Helpers.h"
#include "base/ProgramDir.h"
#include "base/UiService.h"
#include "database/CDatabase.h"
#include "dialogs/CFileDlg.h"
#include "dialogs/CProgressDlg.h"
#include "model/Categories.h"
#include "model/FileError.h"
#include "translator/CReadVB.h"
#include "translator/TextWriter.h"
#include "translator/frmTranslator.h"

#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QSaveFile>

namespace {

QString ListCaption(const frmTranslator& translator, int i)
{
    const QComboBox* combo = translator.cmb();
    if (combo && i < combo->count())
        return combo->itemText(i);
    return CategoryCaption(i);
}

} // namespace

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

void ImportListsToDatabase(frmTranslator& translator)
{
    if (RefuseWhileOperationRuns())
        return;
    if (CDatabase* database = translator.Database())
        database->ImportTranslationsToDB(translator);
}

void SaveFile(frmTranslator& translator)
{
    const QString folder = QDir(ProgramDir()).filePath(QStringLiteral("Saved"));
    QDir().mkdir(folder);

    FileDialogRequest request;
    request.folder = folder;
    request.fileName = QStringLiteral("win32sdk.txt");
    request.title = QStringLiteral("Save File");
    request.filter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
    const QString path = Ui().saveFile(request);
    if (path.isEmpty())
        return;

    translator.SetBusy(true);
    CProgressDlg progress;
    progress.Start(QStringLiteral("Saving Translations"));
    progress.Label(QStringLiteral("Saving:"));
    progress.CancelButton(0);
    progress.PercentBar(0);

    // The new text goes to a temporary file beside the old one and replaces it
    // only when complete, so a failure part way never costs the user the old file.
    QSaveFile file(path);
    // Where no temporary file can be made beside it (a folder the user may not
    // write in, holding a file they may), write the file itself as before.
    file.setDirectWriteFallback(true);
    ErrorInfo failure;
    bool failed = false;
    bool listFailed = false;
    // Unbuffered: the lists write in large pieces of their own, and every write's
    // failure then comes back from that write, with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failure = OpenFileError(file);
        failed = true;
    } else {
        for (int i = 0; i < kCategoryCount; ++i) {
            progress.Text(ListCaption(translator, i));
            ErrorInfo listError;
            if (SaveList(translator, i, file, &listError) == 0) {
                if (!listFailed)
                    failure = listError;
                listFailed = true;
                // A file that takes no more (a full disk) fails every list after it alike.
                if (file.error() != QFileDevice::NoError)
                    break;
            }
        }
        // Anything still buffered would fail only now on a full disk: the old
        // file must not be replaced by a short one.
        if (!listFailed && !file.flush()) {
            failure = WriteFileError(file);
            listFailed = true;
        }
        if (listFailed) {
            file.cancelWriting();
            file.commit();
            failed = true;
        } else if (!file.commit()) {
            failure = WriteFileError(file);
            failed = true;
        }
    }

    progress.End();
    translator.SetBusy(false);
    if (failed)
        ShowError(QStringLiteral("SaveFile"), failure);
    translator.SetListsDirty(0);
}

void SaveAsText(frmTranslator& translator)
{
    if (RefuseWhileOperationRuns())
        return;
    if (translator.ItemDirty())
        translator.QuerySaveChanges();
    SaveFile(translator);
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
    translator.Types().Clear();
    translator.SetListsDirty(0);
}
