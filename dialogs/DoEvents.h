#pragma once

#include <QElapsedTimer>
#include <QtGlobal>

// Lets pending window events run once, from inside a long command.
void DoEvents();

// The longest a loop that polls at every step goes without letting events run:
// a Cancel click or a repaint waits no longer than this, and the passes cost
// next to nothing against the work between them.
inline constexpr qint64 kEventPassIntervalMs = 10;

// DoEvents for a loop that would otherwise yield every few microseconds: the
// first Poll lets events run, later ones only once the interval has passed since
// the last pass ended.
class DoEventsThrottle
{
public:
    explicit DoEventsThrottle(qint64 intervalMs = kEventPassIntervalMs)
        : mInterval(intervalMs)
    {
    }

    // Returns whether events ran.
    bool Poll();
    // The next Poll lets events run whatever the time.
    void Restart() { mLastPass.invalidate(); }

private:
    QElapsedTimer mLastPass;
    qint64 mInterval;
};
