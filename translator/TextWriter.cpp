#include "translator/TextWriter.h"

#include "app/Globals.h"
#include "app/Helpers.h"
#include "app/ProgramDir.h"
#include "app/UiService.h"
#include "database/ITranslatorView.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/DoEvents.h"
#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/FileError.h"
#include "model/TextRules.h"
#include "translator/frmTranslator.h"

#include <QComboBox>
#include <QDir>
#include <QSaveFile>

namespace {

// Visual Basic's number for an index outside an array.
ErrorInfo SubscriptOutOfRange()
{
    return {9, QStringLiteral("Subscript out of range")};
}

QString ListCaption(const frmTranslator& translator, int i)
{
    const QComboBox* combo = translator.cmb();
    if (combo && i < combo->count())
        return combo->itemText(i);
    return CategoryCaption(i);
}

} // namespace

QString SectionSeparator()
{
    return QString(30, QLatin1Char('-'));
}

bool AppendSectionText(const ITranslatorView& view, int list, QString& text, ErrorInfo* error)
{
    const QString separator = SectionSeparator();
    text += separator + gCRLF + CategoryHeading(list) + gCRLF + separator + gCRLF;

    const int count = view.ListCount(list);
    if (list == CatTypes) {
        for (int j = 0; j < count; ++j) {
            const qint32 n = view.ListItemTag(list, j);
            if (n < 1 || n > TypeTableSize()) {
                if (error)
                    *error = SubscriptOutOfRange();
                return false;
            }
            text += gTypes[std::size_t(n)].Text + gCRLF;
        }
        return true;
    }
    const QString prefix = StatementPrefix(list);
    for (int j = 0; j < count; ++j)
        text += prefix + view.ListItemText(list, j) + gCRLF;
    return true;
}

QString SectionText(const ITranslatorView& view, int list)
{
    QString text;
    AppendSectionText(view, list, text);
    return text;
}

qint32 SaveList(const ITranslatorView& view, int i, QIODevice& f, ErrorInfo* error)
{
    DoEvents();

    QString text;
    ErrorInfo failure;
    bool ok = AppendSectionText(view, i, text, &failure);
    // What could be built is still written, as a list writes entry by entry.
    const QByteArray bytes = EncodeCp1252(text);
    if (f.write(bytes) != bytes.size() && ok) {
        ok = false;
        const auto* file = qobject_cast<const QFileDevice*>(&f);
        failure = file ? WriteFileError(*file) : ErrorInfo{kErrDeviceIO, f.errorString()};
    }
    if (ok)
        return 100;
    if (error)
        *error = failure;
    ShowError(QStringLiteral("SaveList"), failure);
    return 0;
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

    CProgressDlg progress;
    progress.Init(translator.Window());
    progress.Caption(QStringLiteral("Saving Translations"));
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
    if (!file.open(QIODevice::WriteOnly)) {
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
            }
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

    progress.CloseDlg(translator.Window());
    if (failed)
        ShowError(QStringLiteral("SaveFile"), failure);
    translator.SetListsDirty(0);
}

void SaveAsText(frmTranslator& translator)
{
    if (translator.ItemDirty())
        translator.QuerySaveChanges();
    SaveFile(translator);
}
