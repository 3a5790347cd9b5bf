#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class QEvent;

// Drags one horizontal splitter bar: a thin label that shares a window's height
// between the controls above and below it. While a mouse button is held on the
// label, a 3-pixel line follows the pointer; releasing the button moves the label
// to the line and lets the window lay itself out again.
//
// Units: every position is in pixels. y values given to the drag operations are
// relative to the label's top edge; heights (RangeTop, RangeBottom, LineY) are in
// the coordinates of the widget the label sits on, the host's client area.
//
// The line is an overlay widget in the client area (objectName "splitLine"),
// never drawn onto the window's contents.
class CSplit : public QObject
{
    Q_OBJECT

public:
    explicit CSplit(QObject* parent = nullptr);
    ~CSplit() override;

    // Binds the controller to its label and host window and routes the label's
    // mouse events to BeginDrag, Drag and EndDrag. formResize lays the host out
    // from the splitters' tops; it runs after every completed drag.
    void Create(QLabel* lbl, QWidget* f, std::function<void()> formResize);

    // Runs at every button-down, before BeginDrag, so the host can set the bound
    // that depends on the other controls' current positions.
    std::function<void(CSplit&)> OnButtonDown;

    // The highest and lowest client heights the pointer may reach during a drag.
    // Stored rounded to a whole pixel.
    void RangeTop(double value);
    void RangeBottom(double value);

    // x and y: the pointer relative to Split's top left corner, in pixels.
    // Only y places the line; the pointer keeps the press's x for the whole drag.
    void BeginDrag(QWidget* Frm, QLabel* Split, double x, double y);
    void Drag(QWidget* Frm, QLabel* Split, double x, double y);
    void EndDrag(QWidget* Frm, QLabel* Split, double x, double y);

    // For tests and hosts: the drag state, the height the line was last placed at
    // (its middle row), and the line widget itself.
    bool IsDragging() const { return mDragging; }
    int LineY() const { return mLineY; }
    QWidget* Line() const { return mLine; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the pointer's y (relative to Split) lands in the client area,
    // kept inside the strip the pointer may move in.
    int ClientHeightOf(QLabel* Split, double y) const;
    // Warps the pointer back into the strip when it has left it.
    void KeepPointerInStrip(QLabel* Split, double x, double y) const;
    void PlaceLine(QWidget* client);
    void ReleaseDrag();

    QPointer<QLabel> mSplitLabel;
    QPointer<QWidget> mForm;
    QPointer<QWidget> mLine;
    std::function<void()> mFormResize;

    int mRangeTop = 0;
    int mRangeBottom = 0;
    bool mDragging = false;
    int mLineY = 0;
    // Screen x of the press: the pointer moves only vertically during a drag.
    int mPressScreenX = 0;
    QPointer<QLabel> mGrabber;
};
