#include "base/MousePointer.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
MousePointer gPointer = MousePointer::Default;
}

void SetMousePointer(MousePointer pointer)
{
    if (pointer == gPointer)
        return;
    gPointer = pointer;
    // A program without windows keeps the state only.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (pointer == MousePointer::Hourglass)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
}

MousePointer CurrentMousePointer()
{
    return gPointer;
}
