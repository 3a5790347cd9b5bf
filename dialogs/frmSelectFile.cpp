#include "dialogs/frmSelectFile.h"

#include "base/UiService.h"
#include "dialogs/DirList.h"
#include "dialogs/WindowHelpers.h"
#include "model/FileLookup.h"
#include "model/TextRules.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <algorithm>

namespace {

// "*.txt;*.h" as name filters.
QStringList NameFilters(const QString& pattern)
{
    QStringList filters;
    for (const QString& part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        if (!p.isEmpty())
            filters << NameFilterOf(p);
    }
    if (filters.isEmpty())
        filters << QStringLiteral("*");
    return filters;
}

bool NoCaseLess(const QString& a, const QString& b)
{
    return CompareNoCase(a, b) < 0;
}

} // namespace

frmSelectFile::frmSelectFile(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSelectFile"));
    setWindowTitle(QStringLiteral("Select File"));
    setFixedSize(Twips(6615), Twips(4185));

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    PlaceTwips(Frame2, 180, 120, 4515, 3615);

    Dir1 = new DirList(Frame2);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    PlaceTwips(Dir1, 180, 360, 2055, 2505);

    Drive1 = new QComboBox(Frame2);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    PlaceTwips(Drive1, 180, 3120, 2055, 315);

    File1 = new QListWidget(Frame2);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setSelectionMode(QAbstractItemView::SingleSelection);
    PlaceTwips(File1, 2400, 360, 1935, 2370);

    Pttn = new QComboBox(Frame2);
    Pttn->setObjectName(QStringLiteral("Pttn"));
    Pttn->setEditable(false);
    PlaceTwips(Pttn, 2400, 3120, 1935, 300);

    btnConvert = new QPushButton(QStringLiteral("OK"), this);
    btnConvert->setObjectName(QStringLiteral("btnConvert"));
    btnConvert->setDefault(true);
    PlaceTwips(btnConvert, 4860, 360, 1515, 375);

    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    PlaceTwips(btnClose, 4860, 1320, 1515, 375);

    // Tab order: folders, drives, files, types, then the buttons.
    setTabOrder(Dir1, Drive1);
    setTabOrder(Drive1, File1);
    setTabOrder(File1, Pttn);
    setTabOrder(Pttn, btnConvert);
    setTabOrder(btnConvert, btnClose);

    ClearFilters();
    FillDrives();
    // The lists start where the process is.
    const QString start = QDir::currentPath();
    SetDrive(start);
    Dir1->SetPath(start);
    RefreshFiles();

    connect(Drive1, &QComboBox::activated, this, [this](int) { Drive1_Change(); });
    connect(Dir1, &DirList::Change, this, [this](const QString&) { Dir1_Change(); });
    connect(Pttn, &QComboBox::currentIndexChanged, this, [this](int) { Pttn_Click(); });
    connect(File1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { btnConvert_Click(); });
    // Tabbing into the list makes a file current without selecting it; a keyboard
    // user would then be told to select a file they can see highlighted.
    connect(File1, &QListWidget::currentItemChanged, this, [](QListWidgetItem* current, QListWidgetItem*) {
        if (current && !current->isSelected())
            current->setSelected(true);
    });
    connect(btnConvert, &QPushButton::clicked, this, &frmSelectFile::btnConvert_Click);
    connect(btnClose, &QPushButton::clicked, this, &frmSelectFile::btnClose_Click);

    CenterForm(this);
}

frmSelectFile::~frmSelectFile() = default;

void frmSelectFile::AddFilter(const QString& s)
{
    const qsizetype bar = s.indexOf(QLatin1Char('|'));
    if (bar < 0 || mPatternCount >= kPatternRoom)
        return;
    // The pattern is in place before the new entry can become the selected one.
    mPatterns[std::size_t(mPatternCount)] = TrimSpaces(s.mid(bar + 1));
    ++mPatternCount;
    Pttn->addItem(s.left(bar));
}

void frmSelectFile::ClearFilters()
{
    Pttn->clear();
    mPatterns.fill(QString());
    mPatternCount = 0;
}

QString frmSelectFile::Pattern(int index) const
{
    return index >= 0 && index < kPatternRoom ? mPatterns[std::size_t(index)] : QString();
}

QString frmSelectFile::Folder() const
{
    return Dir1->Path();
}

bool frmSelectFile::SetFolder(const QString& path)
{
    return Dir1->SetPath(path);
}

bool frmSelectFile::SetDrive(const QString& path)
{
    const QStorageInfo volume(path);
    if (!volume.isValid() || !volume.isReady())
        return false;
    const QString root = volume.rootPath();
    int index = Drive1->findData(root);
    if (index < 0) {
        Drive1->addItem(root, root);
        index = Drive1->count() - 1;
    }
    Drive1->setCurrentIndex(index);
    return true;
}

QString frmSelectFile::SelectedFile() const
{
    const QList<QListWidgetItem*> selected = File1->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

void frmSelectFile::FillDrives()
{
    QStringList roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady() && !roots.contains(volume.rootPath()))
            roots << volume.rootPath();
    std::sort(roots.begin(), roots.end());
    roots.removeAll(QStringLiteral("/"));
    roots.prepend(QStringLiteral("/"));
    Drive1->clear();
    for (const QString& root : roots)
        Drive1->addItem(root, root);
}

void frmSelectFile::RefreshFiles()
{
    File1->clear();
    if (Dir1->Path().isEmpty())
        return;
    // Without QDir::CaseSensitive the patterns match regardless of case, as they
    // did on Windows: "*.txt" lists WIN32API.TXT too.
    QDir dir(Dir1->Path());
    dir.setNameFilters(NameFilters(mFilePattern));
    dir.setFilter(QDir::Files);
    QStringList files = dir.entryList();
    std::sort(files.begin(), files.end(), NoCaseLess);
    File1->addItems(files);
}

void frmSelectFile::Drive1_Change()
{
    const QString root = Drive1->currentData().toString();
    // The drive's "current folder" is where the process is, when that lies on it.
    const QString current = QDir::currentPath();
    QString target = root;
    if (QStorageInfo(current).rootPath() == root)
        target = current;
    // A drive that cannot be shown stays selected; the lists keep what they had.
    Dir1->SetPath(target);
}

void frmSelectFile::Dir1_Change()
{
    RefreshFiles();
    QDir::setCurrent(Dir1->Path());
}

void frmSelectFile::Pttn_Click()
{
    const int index = Pttn->currentIndex();
    if (index < 0 || index >= mPatternCount)
        return;
    mFilePattern = mPatterns[std::size_t(index)];
    RefreshFiles();
}

void frmSelectFile::btnConvert_Click()
{
    if (!SelectedFile().isEmpty()) {
        mHowMany = 1;
        done(QDialog::Accepted);
        return;
    }
    Ui().messageBox(QStringLiteral("Please select a file"), MsgButtons::Ok, MsgIcon::None);
}

void frmSelectFile::btnClose_Click()
{
    mHowMany = 0;
    done(QDialog::Rejected);
}

void frmSelectFile::reject()
{
    btnClose_Click();
}
