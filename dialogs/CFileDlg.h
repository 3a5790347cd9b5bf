#pragma once

#include <QString>
#include <memory>

class frmSelectFile;

// The folder of the last declaration text file chosen in the dialog, where the
// next one starts; empty until then.
extern QString gVBPath;

// Controller of the file selection dialog, created for one use: prepare it with
// FileSet, show it with GetSelection, then read Path and FileName. Destroying it
// unloads the form.
class CFileDlg
{
public:
    CFileDlg();
    ~CFileDlg();
    CFileDlg(const CFileDlg&) = delete;
    CFileDlg& operator=(const CFileDlg&) = delete;

    // Prepares the form for a mode; the one mode is "vbtext". Comes first.
    void FileSet(const QString& mode);
    void Caption(const QString& caption);
    // Loads a named set of file-type filters; the one set is "vbtext".
    void FilterSet(const QString& set);
    // Arranges the buttons for a named set; the one set is "vb".
    void ButtonSet(const QString& set);

    // Shows the form modally; -1 when the user chose a file, 0 otherwise.
    qint32 GetSelection();
    // The chosen file's name, without its folder.
    QString FileName() const { return mFileName; }

    // The folder the dialog starts in; after a choice, the chosen file's folder,
    // always ending with "/".
    QString Path;
    // 0: closed without a choice; 1: one file chosen.
    qint32 HowMany = 0;

    // The form, loaded on first touch.
    frmSelectFile* Form();

private:
    std::unique_ptr<frmSelectFile> mForm;
    QString mFileName;
    QString mMode;
};
