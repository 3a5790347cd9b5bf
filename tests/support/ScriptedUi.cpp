#include "support/ScriptedUi.h"

#include "app/Helpers.h"

#include <QDialog>

namespace {
IUiService* gInstalled = nullptr;
}

ScriptedUi::ScriptedUi()
{
    mPrevious = gInstalled;
    gInstalled = this;
    SetUi(this);
}

ScriptedUi::~ScriptedUi()
{
    gInstalled = mPrevious;
    SetUi(mPrevious);
}

QStringList ScriptedUi::messages() const
{
    QStringList result;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message"))
            result << s.text;
    return result;
}

void ScriptedUi::clear()
{
    shown.clear();
}

MsgResult ScriptedUi::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon,
                                 const QString& title)
{
    shown.append({QStringLiteral("message"), text, title.isEmpty() ? AppTitle() : title, buttons, icon, {}});
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgResult::No;
    default:
        return MsgResult::Ok;
    }
}

QString ScriptedUi::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    Shown s{QStringLiteral("input"), prompt, title, MsgButtons::OkCancel, MsgIcon::None, {}};
    s.request.fileName = defaultText;
    shown.append(s);
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

QString ScriptedUi::openFile(const FileDialogRequest& request)
{
    shown.append({QStringLiteral("open"), request.folder, request.title, MsgButtons::OkCancel, MsgIcon::None, request});
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString ScriptedUi::saveFile(const FileDialogRequest& request)
{
    shown.append({QStringLiteral("save"), request.folder, request.title, MsgButtons::OkCancel, MsgIcon::None, request});
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

int ScriptedUi::execDialog(QDialog* dialog)
{
    shown.append({QStringLiteral("dialog"), dialog ? dialog->windowTitle() : QString(), QString(),
                  MsgButtons::OkCancel, MsgIcon::None, {}});
    if (!dialog || dialogScripts.isEmpty())
        return 0;
    auto script = dialogScripts.takeFirst();
    dialog->show();
    const int result = script(dialog);
    dialog->hide();
    return result;
}
