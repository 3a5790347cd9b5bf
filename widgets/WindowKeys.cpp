#include "widgets/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

WindowKeys::WindowKeys(QWidget* window, LiveCommand live)
    : QObject(window)
    , mWindow(window)
    , mLive(std::move(live))
{
    // The keys reach the focused control first: only an application-wide
    // filter sees them before any control of the window does.
    qApp->installEventFilter(this);
}

WindowKeys::~WindowKeys()
{
    qApp->removeEventFilter(this);
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !mWindow || widget->window() != mWindow)
        return false;
    QAction* action = mLive(*static_cast<QKeyEvent*>(event));
    if (!action)
        return false;
    if (type == QEvent::ShortcutOverride) {
        // Claiming the key keeps the focused control's own editing out; the key
        // press that follows runs the command.
        event->accept();
        return true;
    }
    action->trigger();
    return true;
}
