#include "dialogs/frmProgressDlg.h"

#include "base/MousePointer.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/PercentPicture.h"
#include "dialogs/WindowHelpers.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace {

QPointer<frmProgressDlg> gForm;

QFont DialogFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(9.75);
    return font;
}

} // namespace

frmProgressDlg* frmProgressDlg::Load()
{
    if (!gForm)
        gForm = new frmProgressDlg;
    return gForm;
}

frmProgressDlg* frmProgressDlg::Loaded()
{
    return gForm;
}

void frmProgressDlg::Unload()
{
    delete gForm.data();
}

frmProgressDlg::frmProgressDlg()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmProgressDlg"));
    setWindowTitle(QStringLiteral("Progress"));
    setModal(false);
    setFixedSize(Twips(5310), Twips(3210));

    lblCurrentFile = new QLabel(QStringLiteral("Reading:"), this);
    lblCurrentFile->setObjectName(QStringLiteral("lblCurrentFile"));
    PlaceTwips(lblCurrentFile, 360, 240, 3195, 255);

    txtCurrentFile = new QLabel(this);
    txtCurrentFile->setObjectName(QStringLiteral("txtCurrentFile"));
    txtCurrentFile->setFrameShape(QFrame::Box);
    txtCurrentFile->setWordWrap(true);
    // A long path wraps past the box's one line: show its first line whole, not
    // the middle of two.
    txtCurrentFile->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    txtCurrentFile->setTextFormat(Qt::PlainText);
    txtCurrentFile->setFont(DialogFont());
    PlaceTwips(txtCurrentFile, 360, 540, 4575, 315);

    lblPercent = new QLabel(this);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    lblPercent->setAlignment(Qt::AlignCenter);
    lblPercent->setFont(DialogFont());
    PlaceTwips(lblPercent, 360, 1140, 4575, 240);

    picPercent = new PercentPicture(this);
    picPercent->setObjectName(QStringLiteral("picPercent"));
    PlaceTwips(picPercent, 360, 1500, 4575, 315);

    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    PlaceTwips(btnCancel, 1860, 2220, 1515, 495);
    connect(btnCancel, &QPushButton::clicked, this, &frmProgressDlg::btnCancel_Click);

    CenterForm(this);
}

frmProgressDlg::~frmProgressDlg()
{
    SetMousePointer(MousePointer::Default);
}

void frmProgressDlg::btnCancel_Click()
{
    gCancel = true;
}

void frmProgressDlg::closeEvent(QCloseEvent* event)
{
    // No close box: a window manager's close request is refused.
    event->ignore();
}
