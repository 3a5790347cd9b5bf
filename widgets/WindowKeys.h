#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QKeyEvent;
class QWidget;

// A window's command keys win over the focused control's own use of them, in
// every control of the window: a key whose command is live takes the
// shortcut-override step (so no text box edits with it) and runs the command on
// the key press that follows. Keys without a live command go their usual way.
class WindowKeys : public QObject
{
public:
    // The command a key runs now, or null.
    using LiveCommand = std::function<QAction*(const QKeyEvent&)>;

    // Owned by `window`.
    WindowKeys(QWidget* window, LiveCommand live);
    ~WindowKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> mWindow;
    LiveCommand mLive;
};
