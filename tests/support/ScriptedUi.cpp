#include "support/ScriptedUi.h"

#include <QDialog>

int ScriptedUi::execDialog(QDialog* dialog)
{
    shown.append({QStringLiteral("dialog"),
                  dialog ? dialog->windowTitle() : QString(),
                  QString(),
                  MsgButtons::OkCancel,
                  MsgIcon::None,
                  {}});
    if (!dialog || dialogScripts.isEmpty())
        return 0;
    auto script = dialogScripts.takeFirst();
    dialog->show();
    const int result = script(dialog);
    dialog->hide();
    return result;
}
