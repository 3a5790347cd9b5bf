#include "dialogs/DoEvents.h"

#include <QCoreApplication>

void DoEvents()
{
    QCoreApplication::processEvents();
}
