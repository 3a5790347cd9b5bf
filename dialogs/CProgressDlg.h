#pragma once

#include <QString>

class QWidget;

// Drives the program's one progress window. Keeps no state of its own: two
// controllers alive at once drive the same window. The setters carry the names
// of the write-only properties they stand for.
class CProgressDlg
{
public:
    CProgressDlg() = default;
    CProgressDlg(const CProgressDlg&) = delete;
    CProgressDlg& operator=(const CProgressDlg&) = delete;

    void Caption(const QString& caption);
    void Label(const QString& label);   // then Reset
    void Text(const QString& text);     // then Reset
    void CancelButton(qint32 visible);  // nonzero shows the Cancel button
    void PercentBar(qint32 visible);    // nonzero shows the figures and the bar

    // Disables the owner (may be null), shows the window, hourglass pointer.
    void Init(QWidget* owner);
    // Default pointer, enables the owner, unloads the window, clears gCancel.
    void CloseDlg(QWidget* owner);

    void Reset();
    // Shows pos/total as a percentage (half to even) and a growing bar, then lets
    // pending events run: every few milliseconds, and whenever the bar has moved
    // a tenth since they last ran.
    void Update(qint64 pos, qint64 total);
};

// The whole-number percentage Update shows: pos/total*100 rounded half to even; 0 when total is 0.
qint64 ProgressPercent(qint64 pos, qint64 total);
