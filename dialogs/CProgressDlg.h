#pragma once

#include "model/Progress.h"

#include <QString>
#include <memory>

class QWidget;

// Set by the progress window's Cancel button and by the program's end; polled
// and cleared by the one operation that may be cancelled, the translator's read.
extern bool gCancel;

// Drives the program's one progress window. Keeps no state of the window's:
// two controllers alive at once drive the same window. The setters carry the
// names of the write-only properties they stand for.
class CProgressDlg final : public IProgress
{
public:
    // Whether the window's Cancel stops the operation; where it does not, only
    // the program's end does.
    enum class Cancel { Stops, Ignored };
    explicit CProgressDlg(Cancel cancel = Cancel::Ignored)
        : mCancel(cancel)
    {
    }
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    void Caption(const QString& caption);
    void Label(const QString& label);        // then Reset
    void Text(const QString& text) override; // then Reset
    void CancelButton(qint32 visible);       // nonzero shows the Cancel button
    void PercentBar(qint32 visible);         // nonzero shows the figures and the bar

    // Disables every window, the owner (may be null) among them, shows the
    // window, hourglass pointer.
    void Init(QWidget* owner);
    // Default pointer, unloads the window, clears gCancel. The last CloseDlg of
    // nested Inits gives every window back the enabled state it had.
    void CloseDlg(QWidget* owner);

    void Reset();
    // Shows pos/total as a percentage (half to even) and a growing bar, then lets
    // pending events run: every few milliseconds, and whenever the bar has moved
    // a tenth since they last ran. False when the operation is to stop.
    bool Update(qint64 pos, qint64 total) override;

    // Init under the window that is busy with the operation, then the caption.
    void Start(const QString& caption) override;
    void End() override { CloseDlg(nullptr); }

private:
    Cancel mCancel;
};

// A window is busy with an operation: every window is disabled, each to get its
// own state back when the last nested operation ends. `owner` (may be null) is
// the window the operation runs for; the progress window stays above it.
void BeginBusy(QWidget* owner);
void EndBusy();

// Whether a long operation runs: from the first Init to its last CloseDlg.
bool OperationRunning();
// For a command that must not start while an operation runs (one that starts
// another, or touches the database or the files an operation uses): when one
// runs, says so in a box and returns true.
bool RefuseWhileOperationRuns();
// The program is ending: the running operation stops at its next step, keeping
// what it has stored. Cleared when the operation ends.
void RequestEnd();
bool EndRequested();

// The progress window for the layers that know no window: a controller whose
// Cancel is ignored (only the program's end stops the operation), and the
// guard that answers with the two checks above.
std::unique_ptr<IProgress> MakeProgressDlg();
IOperationGuard& ProgressDlgGuard();

// The whole-number percentage Update shows: pos/total*100 rounded half to even; 0 when total is 0.
qint64 ProgressPercent(qint64 pos, qint64 total);
