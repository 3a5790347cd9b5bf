#include "dialogs/CProgressDlg.h"

#include "base/MousePointer.h"
#include "base/UiService.h"
#include "dialogs/DoEvents.h"
#include "dialogs/PercentPicture.h"
#include "dialogs/frmProgressDlg.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWindow>
#include <cmath>
#include <cstdlib>
#include <vector>

bool gCancel = false;

namespace {

// A pass also comes whenever the bar has moved this far since the last one, so
// that a short operation still shows its steps.
constexpr qint64 kPassEveryPercent = 10;

// When Update last let events run, for the window loaded now: a new load starts
// afresh, so every operation's first report lets events through.
struct UpdatePasses
{
    QPointer<frmProgressDlg> form;
    qint64 percent = 0;
    DoEventsThrottle throttle;
    // The figure the label shows, written by Update on that window; an operation
    // reports many times per percent, and the label need not be set again.
    QPointer<frmProgressDlg> labelled;
    qint64 shown = 0;
};

UpdatePasses& Passes()
{
    static UpdatePasses passes;
    return passes;
}

// The windows an operation disabled, each with the state to give back.
struct RunningOperation
{
    struct Window
    {
        QPointer<QWidget> widget;
        bool enabled = true;
    };
    int depth = 0;
    std::vector<Window> windows;
    QPointer<QWidget> owner; // the window the outermost operation runs for
    bool endRequested = false;
};

RunningOperation& Running()
{
    static RunningOperation running;
    return running;
}

void DisableEveryWindow(QWidget* owner)
{
    RunningOperation& running = Running();
    if (running.depth++ > 0)
        return;
    running.windows.clear();
    running.owner = owner;
    QWidgetList windows = QApplication::topLevelWidgets();
    if (owner && !windows.contains(owner->window()))
        windows.append(owner->window());
    for (QWidget* window : windows) {
        const Qt::WindowType type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop || window == frmProgressDlg::Loaded())
            continue;
        running.windows.push_back({window, window->isEnabled()});
        window->setEnabled(false);
    }
}

void GiveWindowsBack()
{
    RunningOperation& running = Running();
    if (running.depth == 0 || --running.depth > 0)
        return;
    for (const RunningOperation::Window& window : running.windows)
        if (window.widget)
            window.widget->setEnabled(window.enabled);
    running.windows.clear();
    running.owner = nullptr;
    running.endRequested = false;
}

} // namespace

void BeginBusy(QWidget* owner)
{
    DisableEveryWindow(owner);
}

void EndBusy()
{
    GiveWindowsBack();
}

bool OperationRunning()
{
    return Running().depth > 0;
}

bool RefuseWhileOperationRuns()
{
    if (!OperationRunning())
        return false;
    Ui().messageBox(QStringLiteral("Another operation is still running. Try again when it has finished."),
                    MsgButtons::Ok, MsgIcon::Exclamation);
    return true;
}

void RequestEnd()
{
    if (!OperationRunning())
        return;
    Running().endRequested = true;
    // The reader stops as on Cancel.
    gCancel = true;
}

bool EndRequested()
{
    return Running().endRequested;
}

std::unique_ptr<IProgress> MakeProgressDlg()
{
    return std::make_unique<CProgressDlg>(CProgressDlg::Cancel::Ignored);
}

IOperationGuard& ProgressDlgGuard()
{
    class Guard final : public IOperationGuard
    {
    public:
        bool RefuseWhileOperationRuns() override { return ::RefuseWhileOperationRuns(); }
        bool EndRequested() const override { return ::EndRequested(); }
    };
    static Guard guard;
    return guard;
}

qint64 ProgressPercent(qint64 pos, qint64 total)
{
    if (total == 0)
        return 0;
    // pos * 100 first: an exact half (1 of 8 is 12.5) stays exact and rounds to even.
    const double p = double(pos) * 100.0 / double(total);
    if (!std::isfinite(p))
        return 0;
    const double lower = std::floor(p);
    const double diff = p - lower;
    qint64 result = qint64(lower);
    if (diff > 0.5 || (diff == 0.5 && result % 2 != 0))
        ++result;
    return result;
}

void CProgressDlg::Caption(const QString& caption)
{
    frmProgressDlg::Load()->setWindowTitle(caption);
}

void CProgressDlg::Label(const QString& label)
{
    frmProgressDlg::Load()->lblCurrentFile->setText(label);
    Reset();
}

void CProgressDlg::Text(const QString& text)
{
    frmProgressDlg::Load()->txtCurrentFile->setText(text);
    Reset();
}

void CProgressDlg::CancelButton(qint32 visible)
{
    frmProgressDlg::Load()->btnCancel->setVisible(visible != 0);
}

void CProgressDlg::PercentBar(qint32 visible)
{
    frmProgressDlg* form = frmProgressDlg::Load();
    form->lblPercent->setVisible(visible != 0);
    form->picPercent->setVisible(visible != 0);
}

void CProgressDlg::Init(QWidget* owner)
{
    // Every window, not only the owner: a command from another window would
    // start a second operation, or close the database under this one.
    DisableEveryWindow(owner);
    frmProgressDlg* form = frmProgressDlg::Load();
    if (!owner)
        owner = Running().owner;
    if (owner) {
        // Keep the progress window above the window it reports for.
        form->winId();
        QWindow* ownerWindow = owner->window()->windowHandle();
        if (ownerWindow && form->windowHandle())
            form->windowHandle()->setTransientParent(ownerWindow);
    }
    form->show();
    SetMousePointer(MousePointer::Hourglass);
}

void CProgressDlg::CloseDlg(QWidget* owner)
{
    Q_UNUSED(owner);
    SetMousePointer(MousePointer::Default);
    frmProgressDlg::Unload();
    GiveWindowsBack();
    gCancel = false;
}

void CProgressDlg::Reset()
{
    frmProgressDlg* form = frmProgressDlg::Load();
    form->lblPercent->setText(QStringLiteral("0%"));
    form->picPercent->Clear();
    Passes().labelled = nullptr;
}

void CProgressDlg::Start(const QString& caption)
{
    Init(nullptr);
    Caption(caption);
}

bool CProgressDlg::Update(qint64 pos, qint64 total)
{
    frmProgressDlg* form = frmProgressDlg::Load();
    const qint64 p = ProgressPercent(pos, total);
    UpdatePasses& passes = Passes();
    if (passes.labelled != form || passes.shown != p) {
        form->lblPercent->setText((p >= 0 ? QStringLiteral(" ") : QString()) + QString::number(p) + QLatin1Char('%'));
        passes.labelled = form;
        passes.shown = p;
    }
    form->picPercent->DrawPercent(p);

    // Events run every few milliseconds, not at every call: each pass repaints
    // the window, which cost more than the work between two calls.
    if (passes.form != form || std::abs(p - passes.percent) >= kPassEveryPercent) {
        passes.form = form;
        passes.throttle.Restart();
    }
    if (passes.throttle.Poll())
        passes.percent = p;
    // The program's end sets gCancel too.
    return mCancel == Cancel::Stops ? !gCancel : !EndRequested();
}
