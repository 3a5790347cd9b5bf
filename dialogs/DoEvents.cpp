#include "dialogs/DoEvents.h"

#include <QCoreApplication>

void DoEvents()
{
    QCoreApplication::processEvents();
}

bool DoEventsThrottle::Poll()
{
    if (mLastPass.isValid() && mLastPass.elapsed() < mInterval)
        return false;
    DoEvents();
    // Counted from the end of the pass: a slow pass (a repaint of a large window)
    // still leaves the loop a whole interval of work before the next one.
    mLastPass.start();
    return true;
}
