#pragma once

#include "support/ScriptedBoxes.h"

#include <QList>
#include <functional>

// ScriptedBoxes that also shows the program's own dialogs: each is shown (not
// modal) to the next script, which may drive its widgets and returns the exec()
// result; the dialog is hidden afterwards. With no script left it is rejected.
class ScriptedUi : public ScriptedBoxes
{
public:
    QList<std::function<int(QDialog*)>> dialogScripts;

    int execDialog(QDialog* dialog) override;
};
