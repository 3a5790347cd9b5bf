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

namespace {

// Hands section `list` to `put` piece by piece: separator, heading, separator,
// then each entry and its CR LF. False, with the reason in `error`, at an entry
// that cannot be built or when `put` refuses a piece.
template <typename Put>
bool ForEachPiece(const ITranslatorView& view, int list, Put&& put, ErrorInfo* error)
{
    const QString separator = SectionSeparator();
    if (!put(separator + gCRLF + CategoryHeading(list) + gCRLF + separator + gCRLF))
        return false;

    const int count = view.ListCount(list);
    if (list == CatTypes) {
        for (int j = 0; j < count; ++j) {
            const qint32 n = view.ListItemTag(list, j);
            if (n < 1 || n > TypeTableSize()) {
                if (error)
                    *error = SubscriptOutOfRange();
                return false;
            }
            if (!put(gTypes[std::size_t(n)].Text) || !put(gCRLF))
                return false;
        }
        return true;
    }
    const QString prefix = StatementPrefix(list);
    for (int j = 0; j < count; ++j)
        if (!put(prefix) || !put(view.ListItemText(list, j)) || !put(gCRLF))
            return false;
    return true;
}

// Pieces are encoded into one buffer, written whenever it holds this much: the
// file is never held whole in memory, as text or as bytes.
constexpr qsizetype kWriteBuffer = 64 * 1024;

} // namespace

bool AppendSectionText(const ITranslatorView& view, int list, QString& text, ErrorInfo* error)
{
    return ForEachPiece(
        view, list,
        [&text](QStringView piece) {
            text += piece;
            return true;
        },
        error);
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

    QByteArray buffer;
    buffer.reserve(kWriteBuffer);
    ErrorInfo failure;
    bool writeFailed = false;
    const auto flush = [&] {
        writeFailed = !WriteAll(f, buffer, &failure);
        buffer.resize(0); // keeps its room
        return !writeFailed;
    };
    bool ok = ForEachPiece(
        view, i,
        [&](QStringView piece) {
            const qsizetype at = buffer.size();
            buffer.resize(at + piece.size());
            buffer.resize(at + EncodeCp1252(piece, buffer.data() + at));
            return buffer.size() < kWriteBuffer || flush();
        },
        &failure);
    // What could be built is still written, as a list writes entry by entry.
    if (!writeFailed && !flush())
        ok = false;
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
