#pragma once

#include "app/UiService.h"

#include <QList>
#include <QStringList>
#include <functional>

// The tests' stand-in for every modal box and dialog: answers come from queues,
// and everything shown is logged. Installs itself on construction and removes
// itself on destruction.
class ScriptedUi : public IUiService
{
public:
    struct Shown
    {
        QString kind; // "message", "input", "open", "save", "dialog"
        QString text; // message or prompt text; for file dialogs the start path
        QString title;
        MsgButtons buttons = MsgButtons::Ok;
        MsgIcon icon = MsgIcon::None;
        FileDialogRequest request;
    };

    ScriptedUi();
    ~ScriptedUi() override;

    // Answers, taken from the front. An empty queue answers Ok, No for Yes/No
    // questions, Cancel (empty) for input and file boxes, and rejects dialogs.
    QList<MsgResult> messageAnswers;
    QStringList inputAnswers;
    QStringList openAnswers;
    QStringList saveAnswers;
    // Each script gets the dialog, may drive its widgets (it is shown, not modal)
    // and returns the exec() result. The dialog is hidden afterwards.
    QList<std::function<int(QDialog*)>> dialogScripts;

    QList<Shown> shown;

    // Messages shown so far, in order.
    QStringList messages() const;
    void clear();

    MsgResult messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                         const QString& title = {}) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    int execDialog(QDialog* dialog) override;

private:
    IUiService* mPrevious = nullptr;
};
