#include "support/ScriptedBoxes.h"

#include "base/Helpers.h"

namespace {
IUiService* gInstalled = nullptr;
}

ScriptedBoxes::ScriptedBoxes()
{
    mPrevious = gInstalled;
    gInstalled = this;
    SetUi(this);
}

ScriptedBoxes::~ScriptedBoxes()
{
    gInstalled = mPrevious;
    SetUi(mPrevious);
}

QStringList ScriptedBoxes::messages() const
{
    QStringList result;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message"))
            result << s.text;
    return result;
}

void ScriptedBoxes::clear()
{
    shown.clear();
}

MsgResult ScriptedBoxes::messageBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title)
{
    shown.append({QStringLiteral("message"), text, title.isEmpty() ? AppTitle() : title, buttons, icon, {}});
    if (!messageAnswers.isEmpty())
        return messageAnswers.takeFirst();
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel: return MsgResult::No;
    default: return MsgResult::Ok;
    }
}

QString ScriptedBoxes::inputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    Shown s{QStringLiteral("input"), prompt, title, MsgButtons::OkCancel, MsgIcon::None, {}};
    s.request.fileName = defaultText;
    shown.append(s);
    return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
}

QString ScriptedBoxes::openFile(const FileDialogRequest& request)
{
    shown.append({QStringLiteral("open"), request.folder, request.title, MsgButtons::OkCancel, MsgIcon::None, request});
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QString ScriptedBoxes::saveFile(const FileDialogRequest& request)
{
    shown.append({QStringLiteral("save"), request.folder, request.title, MsgButtons::OkCancel, MsgIcon::None, request});
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}

int ScriptedBoxes::execDialog(QDialog*)
{
    shown.append({QStringLiteral("dialog"), QString(), QString(), MsgButtons::OkCancel, MsgIcon::None, {}});
    return 0;
}
