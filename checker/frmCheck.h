#pragma once

#include "checker/CheckJob.h"

#include <QString>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>

class FindingsModel;
class QAction;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace vb {
class VerifiedSets;
}

// "Check VB Module": a user's module checked against the verified sets. The
// findings by line; for the one selected, the statement as written beside the
// verified form that the mended module puts in its place, and the link to its
// reference page (F1). The mended module goes to the clipboard or to a file of
// its own. The work runs on a worker thread, with a progress line.
class frmCheck : public QWidget
{
    Q_OBJECT

public:
    explicit frmCheck(const vb::VerifiedSets& sets, QWidget* parent = nullptr);
    ~frmCheck() override;

    // Asks for a module, then shows the window and checks it; a cancelled
    // choice changes nothing.
    void ChooseAndCheck();
    // Shows the window and checks `path`.
    void CheckFile(const QString& path);

    // Whether a check is running; the result of the last one to end.
    bool Busy() const { return mBusy; }
    const CheckResult* Result() const { return mResult.get(); }
    // The targets the check is for (vb::TargetBit), as the combo box has them.
    unsigned Targets() const;
    // The page of the selected finding's declaration, if any.
    std::optional<vb::DocPage> CurrentPage() const { return mPage; }

    QLabel* lblModule() const { return mLblModule; }
    QPushButton* btnOpen() const { return mBtnOpen; }
    QComboBox* cmbTargets() const { return mCmbTargets; }
    QTreeView* lstFindings() const { return mLstFindings; }
    FindingsModel* Findings() const { return mFindings; }
    QPlainTextEdit* txtWritten() const { return mTxtWritten; }
    QPlainTextEdit* txtVerified() const { return mTxtVerified; }
    QLabel* lblDoc() const { return mLblDoc; }
    QLabel* lblStatus() const { return mLblStatus; }
    QProgressBar* barProgress() const { return mBarProgress; }
    QPushButton* btnCopyMended() const { return mBtnCopy; }
    QPushButton* btnSaveMended() const { return mBtnSave; }
    QPushButton* btnClose() const { return mBtnClose; }
    QAction* actDocumentation() const { return mActDoc; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Start(const QString& path);
    void Finished(int generation, std::shared_ptr<CheckResult> result);
    void ShowStage(int generation, const QString& stage);
    void ShowFinding();
    void UpdateButtons();
    void CopyMended();
    void SaveMended();
    void OpenDocumentation();

    const vb::VerifiedSets& mSets;
    QLabel* mLblModule = nullptr;
    QPushButton* mBtnOpen = nullptr;
    QComboBox* mCmbTargets = nullptr;
    QTreeView* mLstFindings = nullptr;
    FindingsModel* mFindings = nullptr;
    QPlainTextEdit* mTxtWritten = nullptr;
    QPlainTextEdit* mTxtVerified = nullptr;
    QLabel* mLblDoc = nullptr;
    QLabel* mLblStatus = nullptr;
    QProgressBar* mBarProgress = nullptr;
    QPushButton* mBtnCopy = nullptr;
    QPushButton* mBtnSave = nullptr;
    QPushButton* mBtnClose = nullptr;
    QAction* mActDoc = nullptr;

    QString mPath;
    QString mLastFolder;
    std::shared_ptr<CheckResult> mResult;
    std::optional<vb::DocPage> mPage;
    bool mBusy = false;
    // One worker: a new check waits for the one before, which has been told to stop.
    QThreadPool mPool;
    int mGeneration = 0;
    std::shared_ptr<std::atomic<bool>> mCancel;
};
