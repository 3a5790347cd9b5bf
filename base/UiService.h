#pragma once

#include <QString>

class QDialog;

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgResult { Ok, Cancel, Yes, No };

// What a common open or save dialog is asked to show. The filter is written the
// old way, "Text files (*.txt)|*.txt|All files (*.*)|*.*".
struct FileDialogRequest
{
    QString title;
    QString folder;
    QString fileName;
    QString filter;
};

// Modal boxes and dialogs go through this service, so tests can script them.
class IUiService
{
public:
    virtual ~IUiService() = default;

    // An empty title means the application title.
    virtual MsgResult messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title = {}) = 0;
    // Returns the answer; empty when the user cancelled or cleared it.
    virtual QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) = 0;
    // Return the chosen path; empty when cancelled. Save asks before replacing a file.
    virtual QString openFile(const FileDialogRequest& request) = 0;
    virtual QString saveFile(const FileDialogRequest& request) = 0;
    // Shows one of the program's own dialogs modally; returns when it hides itself.
    virtual int execDialog(QDialog* dialog) = 0;
};

// The service in force: the one the program or a test set; until then every box
// closes at once, unseen.
IUiService& Ui();
// Sets the service; nullptr takes it away again. The caller keeps ownership.
void SetUi(IUiService* service);
