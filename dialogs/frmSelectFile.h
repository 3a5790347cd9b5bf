#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class DirList;

// Picks one file by drive, folder and file-type pattern. Driven by CFileDlg;
// its buttons hide it and leave HowMany for the controller to read.
class frmSelectFile : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kPatternRoom = 11;

    explicit frmSelectFile(QWidget* parent = nullptr);
    ~frmSelectFile() override;

    // 0: closed without a choice; 1: a file was chosen.
    qint32 HowMany() const { return mHowMany; }
    void SetHowMany(qint32 n) { mHowMany = n; }

    // "description|pattern"; a string without "|" is ignored, and so is a filter
    // beyond the table's room.
    void AddFilter(const QString& s);
    void ClearFilters();
    QString Pattern(int index) const;
    int PatternCount() const { return mPatternCount; }

    // The folder the file list shows (no trailing "/" except for the root).
    QString Folder() const;
    // Moves the folder list; false when the folder cannot be shown.
    bool SetFolder(const QString& path);
    // Sets the drive list to the volume that holds path; false when none does.
    bool SetDrive(const QString& path);
    // The file list's pattern, as the file-type box set it.
    QString FilePattern() const { return mFilePattern; }
    // The selected file's name, without its folder; empty when none is selected.
    QString SelectedFile() const;

    QGroupBox* Frame2 = nullptr;
    DirList* Dir1 = nullptr;
    QComboBox* Drive1 = nullptr;
    QListWidget* File1 = nullptr;
    QComboBox* Pttn = nullptr;
    QPushButton* btnConvert = nullptr;
    QPushButton* btnClose = nullptr;

    void Drive1_Change();
    void Dir1_Change();
    void Pttn_Click();
    void btnConvert_Click();
    void btnClose_Click();

public slots:
    // Escape and a window manager's close request mean Close.
    void reject() override;

private:
    void FillDrives();
    void RefreshFiles();

    qint32 mHowMany = 0;
    std::array<QString, kPatternRoom> mPatterns;
    int mPatternCount = 0;
    QString mFilePattern = QStringLiteral("*.*");
};
