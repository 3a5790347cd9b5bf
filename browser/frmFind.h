#pragma once

#include "model/FindIndex.h"
#include "storage/FindSource.h"

#include <QDialog>
#include <QThreadPool>
#include <atomic>
#include <memory>

class Browser;
class DaoDatabase;
class FindResultsModel;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeView;

// Where a dialog's frame goes beside its owner's frame, inside `room` (the
// screen's available geometry): on the right where its whole width fits, else
// on the left; else narrowed to the room on the right, or else on the left,
// where that is at least `minimum` wide; over the owner only when neither side
// is. Higher than `room`, it is cut to it.
QRect PlaceBeside(const QRect& owner, const QSize& size, int minimum, const QRect& room);

// "Find Declarations": a modeless dialog of the main window that finds
// declarations in all four categories as the user types. The declarations are
// read into memory when it first searches and again whenever the file has
// changed; each search runs on a worker thread, and a new keystroke stops the
// one still running. Enter or a double-click shows the chosen result in the main
// window; Add puts it in the selection list.
class frmFind : public QDialog
{
    Q_OBJECT

public:
    explicit frmFind(Browser* browser);
    ~frmFind() override;

    // Shows the dialog (again) with its search text selected, searching anew
    // when the database has changed.
    void Open();

    FindMode Mode() const;
    void SetMode(FindMode mode);

    // Searches issued and the last one whose results are shown; equal once the
    // results of the current text are on screen.
    int Issued() const { return mGeneration->load(); }
    int Shown() const { return mShownGeneration; }

    QLineEdit* txtFind() const { return mTxtFind; }
    QRadioButton* optMode(FindMode mode) const;
    QTreeView* lstResults() const { return mLstResults; }
    FindResultsModel* Results() const { return mResults; }
    QLabel* lblStatus() const { return mLblStatus; }
    QPushButton* btnShow() const { return mBtnShow; }
    QPushButton* btnAdd() const { return mBtnAdd; }
    QPushButton* btnClose() const { return mBtnClose; }
    // The current result's link to its reference page, and F1, which opens it.
    QLabel* lblDoc() const { return mLblDoc; }
    QAction* actDocumentation() const { return mActDoc; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceBesideOwner();
    void Search();
    void ShowHits(int generation, const std::shared_ptr<const FindIndex>& index,
                  const std::shared_ptr<const FindIndex::Hits>& hits, FindMode mode, const QString& query);
    // The index of the open database, read again when the file has changed; null
    // when no database is open or it cannot be read.
    std::shared_ptr<const FindIndex> CurrentIndex();
    void MoveCurrent(int step);
    void SelectRow(int row);
    int CurrentEntry() const;
    void UpdateButtons();
    void Show_Click();
    void Add_Click();
    void UpdateDocLink();
    void OpenDocumentation();

    Browser* mBrowser;
    QLineEdit* mTxtFind = nullptr;
    QRadioButton* mOpt[4] = {};
    QTreeView* mLstResults = nullptr;
    FindResultsModel* mResults = nullptr;
    QLabel* mLblStatus = nullptr;
    QPushButton* mBtnShow = nullptr;
    QPushButton* mBtnAdd = nullptr;
    QPushButton* mBtnClose = nullptr;
    QLabel* mLblDoc = nullptr;
    QAction* mActDoc = nullptr;

    std::shared_ptr<const FindIndex> mIndex;
    const DaoDatabase* mIndexDb = nullptr;
    QString mIndexFile;
    DataVersion mIndexVersion;

    // One worker: a search waits for the one before it, which has stopped.
    QThreadPool mPool;
    std::shared_ptr<std::atomic<int>> mGeneration = std::make_shared<std::atomic<int>>(0);
    int mShownGeneration = 0;
    bool mPlaced = false;
    // The search whose results are shown: a longer text searches among them.
    std::shared_ptr<const FindIndex::Hits> mShownHits;
    FindMode mShownMode = FindMode::NameContains;
    QString mShownQuery;
};
