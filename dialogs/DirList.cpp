#include "dialogs/DirList.h"

#include "model/TextRules.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <algorithm>

namespace {

constexpr int kPathRole = Qt::UserRole;

QString Indent(int level)
{
    return QString(level * 2, QLatin1Char(' '));
}

} // namespace

DirList::DirList(QWidget* parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirList::Open);
}

bool DirList::SetPath(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isReadable() || !info.isExecutable())
        return false;
    mPath = QDir::cleanPath(info.absoluteFilePath());
    Fill();
    emit Change(mPath);
    return true;
}

QString DirList::EntryPath(int row) const
{
    const QListWidgetItem* entry = item(row);
    return entry ? entry->data(kPathRole).toString() : QString();
}

void DirList::Fill()
{
    clear();
    // The chain of folders from the root down to this one.
    QStringList chain;
    for (QDir dir(mPath);;) {
        chain.prepend(dir.absolutePath());
        if (dir.isRoot() || !dir.cdUp())
            break;
    }
    int level = 0;
    for (const QString& folder : chain) {
        const QString name = QDir(folder).isRoot() ? folder : QFileInfo(folder).fileName();
        auto* entry = new QListWidgetItem(Indent(level) + name, this);
        entry->setData(kPathRole, folder);
        ++level;
    }
    mCurrentRow = count() - 1;
    if (QListWidgetItem* current = item(mCurrentRow)) {
        QFont bold = current->font();
        bold.setBold(true);
        current->setFont(bold);
    }

    QStringList subfolders = QDir(mPath).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(subfolders.begin(), subfolders.end(),
              [](const QString& a, const QString& b) { return CompareNoCase(a, b) < 0; });
    const QDir here(mPath);
    for (const QString& name : subfolders) {
        auto* entry = new QListWidgetItem(Indent(level) + name, this);
        entry->setData(kPathRole, here.absoluteFilePath(name));
    }
    setCurrentRow(mCurrentRow);
}

void DirList::Open(QListWidgetItem* entry)
{
    if (entry)
        SetPath(entry->data(kPathRole).toString());
}

void DirList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the folder; it must not also press the dialog's default button.
        Open(currentItem());
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}
