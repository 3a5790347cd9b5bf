#pragma once

#include "base/UiService.h"

// The real boxes: QMessageBox, QInputDialog, QFileDialog, QDialog::exec.
class QtUiService : public IUiService
{
public:
    MsgResult messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title = {}) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    int execDialog(QDialog* dialog) override;
};

// "Text files (*.txt)|*.txt|All files (*.*)|*.*" as Qt name filters.
QString QtNameFilters(const QString& vbFilter);
