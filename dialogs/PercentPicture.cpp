#include "dialogs/PercentPicture.h"

#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <limits>

PercentPicture::PercentPicture(QWidget* parent)
    : QWidget(parent)
{
    // Qt has no title-bar colours; an inactive window's highlight is the nearest
    // the palette offers.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Inactive, QPalette::Highlight));
    setPalette(pal);
    setAutoFillBackground(true);
}

void PercentPicture::DrawPercent(qint64 p)
{
    const qint64 right = qint64(width()) * p / 100;
    const int clamped = int(std::clamp<qint64>(right, 0, std::numeric_limits<int>::max()));
    if (clamped <= mRight)
        return;
    mRight = clamped;
    update();
}

void PercentPicture::Clear()
{
    mRight = 0;
    update();
}

void PercentPicture::paintEvent(QPaintEvent*)
{
    if (mRight < 1)
        return;
    QPainter painter(this);
    // Both corners belong to the bar, as the box's own fill drew them; whatever
    // lies past the right edge is cut off by the widget.
    painter.fillRect(QRect(QPoint(1, 1), QPoint(std::min(mRight, width() + 1), height() - 2)), Qt::black);
}
