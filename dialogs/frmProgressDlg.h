#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class PercentPicture;

// The program's one progress window. Loaded on first use, unloaded (deleted) by
// CProgressDlg::CloseDlg, so every load starts from its initial state.
class frmProgressDlg : public QDialog
{
    Q_OBJECT

public:
    // The loaded window, loading it (hidden) when it is not.
    static frmProgressDlg* Load();
    // The loaded window, or null.
    static frmProgressDlg* Loaded();
    static void Unload();

    QLabel* lblCurrentFile = nullptr;
    QLabel* txtCurrentFile = nullptr;
    QLabel* lblPercent = nullptr;
    PercentPicture* picPercent = nullptr;
    QPushButton* btnCancel = nullptr;

    void btnCancel_Click();

public slots:
    // Escape does nothing: the window goes away only when its user closes it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmProgressDlg();
    ~frmProgressDlg() override;
};
