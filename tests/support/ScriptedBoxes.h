#pragma once

#include "base/UiService.h"

#include <QList>
#include <QStringList>

// The tests' stand-in for every modal box: answers come from queues, and
// everything shown is logged. Installs itself on construction and removes itself
// on destruction. Without widgets it rejects the program's own dialogs
// (ScriptedUi shows and drives them).
class ScriptedBoxes : public IUiService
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

    ScriptedBoxes();
    ~ScriptedBoxes() override;

    // Answers, taken from the front. An empty queue answers Ok, No for Yes/No
    // questions, Cancel (empty) for input and file boxes.
    QList<MsgResult> messageAnswers;
    QStringList inputAnswers;
    QStringList openAnswers;
    QStringList saveAnswers;
    QList<Shown> shown;

    // Messages shown so far, in order.
    QStringList messages() const;
    void clear();

    MsgResult messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title = {}) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const FileDialogRequest& request) override;
    QString saveFile(const FileDialogRequest& request) override;
    int execDialog(QDialog* dialog) override;

private:
    IUiService* mPrevious = nullptr;
};
