#include "dialogs/CFileDlg.h"

#include "base/UiService.h"
#include "dialogs/IniReader.h"
#include "dialogs/WindowHelpers.h"
#include "dialogs/frmSelectFile.h"
#include "model/FileLookup.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

QString gVBPath;

namespace {

const QLatin1String kVBText("vbtext");

QString Join(const QString& folder, const QString& name)
{
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// The "winapi" folder below `folder`, found without regard to case; empty when
// there is none.
QString WinApiFolder(const QString& folder)
{
    const QString found = EntryNameNoCase(folder, QStringLiteral("winapi"), QDir::Dirs);
    return found.isEmpty() ? QString() : Join(folder, found);
}

} // namespace

CFileDlg::CFileDlg() = default;

CFileDlg::~CFileDlg() = default;

frmSelectFile* CFileDlg::Form()
{
    if (!mForm)
        mForm = std::make_unique<frmSelectFile>();
    return mForm.get();
}

void CFileDlg::FileSet(const QString& mode)
{
    Form();
    if (mode != kVBText)
        return;
    mMode = mode;
    Caption(QStringLiteral("Select VB text file"));
    FilterSet(QStringLiteral("vbtext"));
    ButtonSet(QStringLiteral("vb"));

    if (!gVBPath.isEmpty()) {
        Path = gVBPath;
    } else {
        Path = IniReader::VBPath();
        if (QFileInfo(Path).isDir()) {
            const QString winapi = WinApiFolder(Path);
            if (!winapi.isEmpty())
                Path = winapi;
        }
    }

    // Each step may fail on its own (a folder that does not exist): the dialog
    // then opens where the process is.
    if (!Path.isEmpty()) {
        QDir::setCurrent(Path);
        mForm->SetDrive(Path);
        mForm->SetFolder(Path);
    }
}

void CFileDlg::Caption(const QString& caption)
{
    Form()->setWindowTitle(caption);
}

void CFileDlg::FilterSet(const QString& set)
{
    frmSelectFile* form = Form();
    if (set != kVBText)
        return;
    form->ClearFilters();
    form->AddFilter(QStringLiteral("C headers(*.h)|*.h"));
    form->AddFilter(QStringLiteral("Text files(*.txt)|*.txt"));
    form->AddFilter(QStringLiteral("All Files(*.*)|*.*"));
    form->Pttn->setCurrentIndex(1);
}

void CFileDlg::ButtonSet(const QString& set)
{
    frmSelectFile* form = Form();
    if (set != QLatin1String("vb"))
        return;
    form->btnConvert->setText(QStringLiteral("Import"));
    form->btnClose->move(form->btnClose->x(), Twips(840));
}

qint32 CFileDlg::GetSelection()
{
    frmSelectFile* form = Form();
    form->SetHowMany(0);
    Ui().execDialog(form);
    HowMany = form->HowMany();
    if (HowMany == 0)
        return 0;
    Path = form->Folder();
    if (!Path.endsWith(QLatin1Char('/')))
        Path += QLatin1Char('/');
    if (mMode == kVBText)
        gVBPath = Path;
    mFileName = form->SelectedFile();
    return -1;
}
