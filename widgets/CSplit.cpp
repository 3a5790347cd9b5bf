#include "widgets/CSplit.h"

#include "base/UiService.h"
#include "model/ErrorInfo.h"

#include <QCursor>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int LineMargin = 12;
constexpr int LineThickness = 3;

int WholePixels(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double clamped = std::clamp(value, double(INT_MIN), double(INT_MAX));
    // Rounds half to even, as the stored bounds always were.
    return int(std::nearbyint(clamped));
}

// The area the host lays out: the widget the splitter sits on.
QWidget* ClientOf(QWidget* Frm, QLabel* Split)
{
    if (Split && Split->parentWidget())
        return Split->parentWidget();
    return Frm;
}

} // namespace

CSplit::CSplit(QObject* parent)
    : QObject(parent)
{
}

CSplit::~CSplit()
{
    ReleaseDrag();
    if (mSplitLabel)
        mSplitLabel->removeEventFilter(this);
    delete mLine.data();
}

void CSplit::Create(QLabel* lbl, QWidget* f, std::function<void()> formResize)
{
    if (!lbl || !f) {
        Ui().messageBox(QString::number(kErrObjectNotSet), MsgButtons::Ok, MsgIcon::None);
        return;
    }
    if (mSplitLabel)
        mSplitLabel->removeEventFilter(this);
    delete mLine.data();

    mSplitLabel = lbl;
    mForm = f;
    mFormResize = std::move(formResize);

    lbl->setCursor(Qt::SizeVerCursor);
    // Every button drags; none may open a menu of the window behind the bar.
    lbl->setContextMenuPolicy(Qt::PreventContextMenu);
    lbl->installEventFilter(this);

    QWidget* client = ClientOf(f, lbl);
    auto* line = new QWidget(client);
    line->setObjectName(QStringLiteral("splitLine"));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, client->palette().color(QPalette::WindowText));
    line->setPalette(pal);
    line->hide();
    mLine = line;
}

void CSplit::RangeTop(double value)
{
    mRangeTop = WholePixels(value);
}

void CSplit::RangeBottom(double value)
{
    mRangeBottom = WholePixels(value);
}

int CSplit::ClientHeightOf(QLabel* Split, double y) const
{
    int top = mRangeTop;
    int bottom = mRangeBottom;
    if (top > bottom) {
        // The bounds have crossed (the other splitter is too close): the pointer
        // may go anywhere in the client area, and the host's layout sorts it out.
        const QWidget* client = ClientOf(mForm, Split);
        top = 0;
        bottom = client ? std::max(0, client->height() - 1) : 0;
    }
    return std::clamp(Split->y() + WholePixels(y), top, bottom);
}

void CSplit::KeepPointerInStrip(QLabel* Split, double x, double y) const
{
    QWidget* client = ClientOf(mForm, Split);
    if (!client)
        return;
    const QPoint pointer = Split->mapToGlobal(QPointF(x, y)).toPoint();
    const int clientY = ClientHeightOf(Split, y);
    const QPoint inStrip(mPressScreenX, client->mapToGlobal(QPoint(0, clientY)).y());
    if (pointer != inStrip)
        QCursor::setPos(Split->screen(), inStrip);
}

void CSplit::PlaceLine(QWidget* client)
{
    if (!mLine || !client)
        return;
    const int width = std::max(0, client->width() - 2 * LineMargin);
    // The line's middle row is mLineY, as a 3-pixel pen centred on it would draw.
    mLine->setGeometry(LineMargin, mLineY - LineThickness / 2, width, LineThickness);
}

void CSplit::BeginDrag(QWidget* Frm, QLabel* Split, double x, double y)
{
    if (!Split || mDragging)
        return;
    QWidget* client = ClientOf(Frm, Split);
    mDragging = true;
    mPressScreenX = Split->mapToGlobal(QPointF(x, y)).toPoint().x();

    Split->grabMouse();
    mGrabber = Split;

    KeepPointerInStrip(Split, x, y);
    mLineY = ClientHeightOf(Split, y);
    if (mLine && client) {
        PlaceLine(client);
        mLine->raise();
        mLine->show();
    }
}

void CSplit::Drag(QWidget* Frm, QLabel* Split, double x, double y)
{
    if (!mDragging || !Split)
        return;
    KeepPointerInStrip(Split, x, y);
    mLineY = ClientHeightOf(Split, y);
    PlaceLine(ClientOf(Frm, Split));
}

void CSplit::EndDrag(QWidget* Frm, QLabel* Split, double x, double y)
{
    Q_UNUSED(Frm);
    Q_UNUSED(x);
    if (!mDragging)
        return;
    if (mLine)
        mLine->hide();
    if (Split) {
        mLineY = ClientHeightOf(Split, y);
        Split->move(Split->x(), mLineY);
    }
    ReleaseDrag();
    if (mFormResize)
        mFormResize();
}

void CSplit::ReleaseDrag()
{
    if (mGrabber)
        mGrabber->releaseMouse();
    mGrabber = nullptr;
    if (mLine)
        mLine->hide();
    mDragging = false;
}

bool CSplit::eventFilter(QObject* watched, QEvent* event)
{
    // A label being destroyed is no QLabel any more: mSplitLabel must not be read.
    if (event->type() == QEvent::Destroy || watched != mSplitLabel)
        return QObject::eventFilter(watched, event);
    QLabel* split = mSplitLabel;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        if (!mDragging) {
            if (OnButtonDown)
                OnButtonDown(*this);
            BeginDrag(mForm, split, pos.x(), pos.y());
        }
        return true;
    }
    case QEvent::MouseMove: {
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        Drag(mForm, split, pos.x(), pos.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const QPointF pos = static_cast<QMouseEvent*>(event)->position();
        EndDrag(mForm, split, pos.x(), pos.y());
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}
