#pragma once

#include <QWidget>

// The progress window's bar: a box in the inactive-title colour with a black bar
// from (1, 1) that only grows until Clear.
class PercentPicture : public QWidget
{
    Q_OBJECT

public:
    explicit PercentPicture(QWidget* parent = nullptr);

    // Draws the bar for p percent; a smaller p than before leaves the bar as it is.
    void DrawPercent(qint64 p);
    void Clear();

    // Right edge of the bar in pixels, 0 when nothing is drawn.
    int BarRight() const { return mRight; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int mRight = 0;
};
