#pragma once

#include <QListWidget>

// The folder list: the folders from the root down to the current one, then the
// current folder's subfolders. Double-click or Enter on an entry opens it.
class DirList : public QListWidget
{
    Q_OBJECT

public:
    explicit DirList(QWidget* parent = nullptr);

    QString Path() const { return mPath; }
    // Moves to (or re-reads) an existing, readable folder and emits Change; false,
    // and nothing changes, otherwise.
    bool SetPath(const QString& path);
    // Path of the entry at a row.
    QString EntryPath(int row) const;
    // Row of the current folder's entry.
    int CurrentFolderRow() const { return mCurrentRow; }

signals:
    void Change(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Fill();
    void Open(QListWidgetItem* item);

    QString mPath;
    int mCurrentRow = -1;
};
