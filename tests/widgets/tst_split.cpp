#include "support/TestMain.h"

#include "browser/Browser.h"
#include "dialogs/WindowHelpers.h"
#include "support/BrowserSession.h"
#include "support/ScriptedUi.h"
#include "translator/frmTranslator.h"
#include "widgets/CSplit.h"

#include <QCursor>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWindow>
#include <QtTest>
#include <cmath>
#include <memory>

namespace {

// Drives the mouse through the window system, as a hand on the mouse would:
// a press goes to the widget under the pointer, moves and the release follow
// whoever holds the mouse. Positions are relative to the splitter label.
class Hand
{
public:
    explicit Hand(QLabel* label)
        : mLabel(label)
    {
    }

    void press(QPoint local, Qt::MouseButton button = Qt::LeftButton)
    {
        mButton = button;
        QTest::mousePress(window(), button, {}, at(local));
    }
    void move(QPoint local) { QTest::mouseMove(window(), at(local)); }
    // Moves to a height in the client area; the bar stays put until the release.
    void moveToClientY(int y) { move(QPoint(100, y - mLabel->y())); }
    void releaseAtClientY(int y) { release(QPoint(100, y - mLabel->y())); }
    void release(QPoint local) { QTest::mouseRelease(window(), mButton, {}, at(local)); }

private:
    QWindow* window() const { return mLabel->window()->windowHandle(); }
    QPoint at(QPoint local) const { return mLabel->mapTo(mLabel->window(), local); }

    QLabel* mLabel;
    Qt::MouseButton mButton = Qt::LeftButton;
};

// Counts the events of some kinds that reach a widget.
class EventCounter : public QObject
{
public:
    EventCounter(QObject* target, QList<QEvent::Type> kinds)
        : mKinds(std::move(kinds))
    {
        target->installEventFilter(this);
    }
    int count(QEvent::Type kind) const { return mCounts.value(kind); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (mKinds.contains(event->type()))
            ++mCounts[event->type()];
        return false;
    }

private:
    QList<QEvent::Type> mKinds;
    QHash<QEvent::Type, int> mCounts;
};

// A window shaped like the real hosts: the client area starts below the window's
// top edge (as below a menu bar), the splitter sits between two controls, and
// the layout routine records that it ran and where the bar was.
class SplitHost : public QWidget
{
public:
    static constexpr int ClientTop = 30;
    static constexpr int ClientWidth = 400;
    static constexpr int ClientHeight = 400;
    static constexpr int SplitTop = 120;

    SplitHost()
    {
        resize(ClientWidth, ClientTop + ClientHeight);
        client = new QWidget(this);
        client->setGeometry(0, ClientTop, ClientWidth, ClientHeight);
        split = new QLabel(client);
        split->setFrameShape(QFrame::Box);
        split->setGeometry(12, SplitTop, ClientWidth - 24, 6);
        ctl = std::make_unique<CSplit>();
        ctl->Create(split, this, [this] {
            ++resizes;
            topAtResize = split->y();
        });
        // Made after the line, so the line must be raised to be seen over it.
        below = new QListWidget(client);
        below->setGeometry(12, SplitTop + 8, ClientWidth - 24, 250);
    }

    QWidget* client = nullptr;
    QLabel* split = nullptr;
    QListWidget* below = nullptr;
    std::unique_ptr<CSplit> ctl;
    int resizes = 0;
    int topAtResize = -1;
};

// Offscreen, the window system cannot grab the mouse (the widget grab still
// routes every event to the bar) nor take size hints, and QTest notes moves
// past the window's edge: all expected here, so they are kept out of the report.
QtMessageHandler gPreviousHandler = nullptr;

void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support grabbing the mouse"))
        || message.startsWith(QLatin1String("This plugin does not support propagateSizeHints"))
        || message.contains(QLatin1String("occurs outside target window")))
        return;
    gPreviousHandler(type, context, message);
}

std::unique_ptr<SplitHost> ShowHost()
{
    auto host = std::make_unique<SplitHost>();
    host->show();
    if (!QTest::qWaitForWindowExposed(host.get()))
        qWarning("host window not exposed");
    return host;
}

// The main window's layout with its bars dragged to t1 and t2: the upper bar in
// the upper half, the lower one above 80 % of the height and 31 below the upper,
// the lower bar right under the name list, whose height is whole rows.
void CheckMainWindowLayout(const Browser& b, int t1, int t2)
{
    const QWidget* client = b.centralWidget();
    const int height = client->height();
    const int w = std::max(client->width(), 200);
    if (t1 > 0.5 * height)
        t1 = int(std::nearbyint(0.5 * height));
    if (t2 > 0.8 * height)
        t2 = int(std::nearbyint(0.8 * height));
    if (t2 < t1 + 31)
        t2 = t1 + 31;

    QCOMPARE(b.split(1)->geometry().topLeft(), QPoint(12, t1));
    QCOMPARE(b.txtItem()->geometry(), QRect(12, 48, w - 24, t1 - 51));
    const QRect list = b.DBList1()->geometry();
    QCOMPARE(list.topLeft(), QPoint(11, t1 + 8));
    QVERIFY2(list.height() <= t2 - t1 - 6, qPrintable(QString::number(list.height())));
    QVERIFY(list.height() > t2 - t1 - 6 - b.DBList1()->fontMetrics().height() - 8);
    QCOMPARE(b.split(2)->geometry().topLeft(), QPoint(12, list.y() + list.height() + 2));
    const int top3 = b.split(2)->y() + 9;
    QCOMPARE(b.lstAdd()->geometry(), QRect(12, top3, w - 24, height - top3 - 12));
}

CSplit* MainWindowController(const Browser& b, int bar)
{
    return b.findChild<CSplit*>(bar == 1 ? QStringLiteral("mSplit1") : QStringLiteral("mSplit2"));
}

// The Import Declarations window's layout with its bar at top.
void CheckTranslatorLayout(const frmTranslator& w, int top)
{
    const QWidget* client = w.centralWidget();
    const int a = top - 3;
    const int b = client->width() > 200 ? client->width() - 24 : 176;
    const int c = client->height() > a + 50 ? client->height() - a - 24 : 50;
    QCOMPARE(w.Text1()->geometry(), QRect(12, 36, b, a - 36));
    QCOMPARE(w.split()->geometry().topLeft(), QPoint(12, top));
    QCOMPARE(w.split()->width(), b);
    for (int i = 0; i < 7; ++i)
        QCOMPARE(w.lst(i)->geometry(), QRect(12, a + 12, b, c));
}

// Gives a window's client area (its central widget) this size.
bool SetClientSize(QWidget* window, int width, int height)
{
    auto* main = qobject_cast<QMainWindow*>(window);
    if (!main)
        return false;
    const QSize frame = main->size() - main->centralWidget()->size();
    main->resize(width + frame.width(), height + frame.height());
    Settle();
    return main->centralWidget()->size() == QSize(width, height);
}

// One of the program's splitter bars in its real, shown window: "main 1" and
// "main 2" in the main window after a real start-up, "translator" in the
// Import Declarations window.
class RealBar
{
public:
    explicit RealBar(const QString& which)
    {
        if (which.startsWith(QLatin1String("main"))) {
            mBar = which.endsWith(QLatin1Char('2')) ? 2 : 1;
            mSession = std::make_unique<BrowserSession>();
            mSession->start();
            if (!mSession->show())
                qWarning("main window not active");
            label = mSession->browser().split(mBar);
            ctl = MainWindowController(mSession->browser(), mBar);
        } else {
            mTranslator = std::make_unique<frmTranslator>();
            mTranslator->setAttribute(Qt::WA_DeleteOnClose, false);
            mTranslator->show();
            if (!QTest::qWaitForWindowExposed(mTranslator.get()))
                qWarning("translator window not exposed");
            Settle();
            label = mTranslator->split();
            ctl = mTranslator->findChild<CSplit*>(QStringLiteral("mSplit"));
        }
    }

    // The window's layout after this bar was dragged to newTop.
    void checkLayout(int newTop) const
    {
        if (mTranslator) {
            CheckTranslatorLayout(*mTranslator, newTop);
            return;
        }
        const Browser& b = mSession->browser();
        const int other = b.split(3 - mBar)->y();
        CheckMainWindowLayout(b, mBar == 1 ? newTop : other, mBar == 2 ? newTop : other);
    }

    QLabel* label = nullptr;
    CSplit* ctl = nullptr;

private:
    int mBar = 0;
    std::unique_ptr<BrowserSession> mSession;
    std::unique_ptr<frmTranslator> mTranslator;
};

} // namespace

class TestSplit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { gPreviousHandler = qInstallMessageHandler(QuietHandler); }
    void cleanupTestCase() { qInstallMessageHandler(gPreviousHandler); }
    void cleanup();

    void dragFollowsPointerInsideBounds_data();
    void dragFollowsPointerInsideBounds();
    void pointerKeptInStrip_data();
    void pointerKeptInStrip();
    void pressAndReleaseInPlace();
    void moveWithoutPressDrawsNothing();
    void everyButtonDrags_data();
    void everyButtonDrags();
    void createWithoutLabel();

    void mainWindowBounds_data();
    void mainWindowBounds();
    void translatorBounds_data();
    void translatorBounds();
    void pressAndReleaseOnEveryBar_data();
    void pressAndReleaseOnEveryBar();
    void hoverDrawsNothing_data();
    void hoverDrawsNothing();
};

void TestSplit::cleanup()
{
    // Pointer warps queue window-system moves; let them land on this test's windows.
    QCoreApplication::processEvents();
}

void TestSplit::dragFollowsPointerInsideBounds_data()
{
    QTest::addColumn<double>("rangeTop");
    QTest::addColumn<double>("rangeBottom");
    QTest::addColumn<int>("pressY");
    QTest::addColumn<QList<int>>("moves");
    QTest::addColumn<int>("releaseY");
    // Client heights of the line after the press and after each move, then the bar's top.
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<int>("newTop");

    const int bottomRow = SplitHost::ClientHeight - 1;
    QTest::newRow("inside the strip") << 75.0 << 300.0 << 2 << QList<int>{30, 100} << 100 << QList<int>{122, 150, 220}
                                      << 220;
    QTest::newRow("above the top bound") << 75.0 << 300.0 << 2 << QList<int>{-30, -45, -200} << -200
                                         << QList<int>{122, 90, 75, 75} << 75;
    QTest::newRow("below the bottom bound")
        << 75.0 << 300.0 << 2 << QList<int>{150, 250} << 400 << QList<int>{122, 270, 300} << 300;
    QTest::newRow("released away from the last move")
        << 75.0 << 300.0 << 0 << QList<int>{60} << 20 << QList<int>{120, 180} << 140;
    QTest::newRow("bounds rounded to whole pixels")
        << 74.6 << 300.4 << 2 << QList<int>{-200, 400} << 400 << QList<int>{122, 75, 300} << 300;
    QTest::newRow("press outside the strip") << 130.0 << 300.0 << 2 << QList<int>{} << 2 << QList<int>{130} << 130;
    QTest::newRow("equal bounds pin the bar")
        << 150.0 << 150.0 << 2 << QList<int>{-100, 200} << 0 << QList<int>{150, 150, 150} << 150;
    QTest::newRow("crossed bounds: anywhere in the client")
        << 300.0 << 200.0 << 2 << QList<int>{-500, 50, 1000} << 1000 << QList<int>{122, 0, 170, bottomRow} << bottomRow;
}

void TestSplit::dragFollowsPointerInsideBounds()
{
    QFETCH(double, rangeTop);
    QFETCH(double, rangeBottom);
    QFETCH(int, pressY);
    QFETCH(QList<int>, moves);
    QFETCH(int, releaseY);
    QFETCH(QList<int>, lines);
    QFETCH(int, newTop);

    auto host = ShowHost();
    CSplit& ctl = *host->ctl;
    ctl.RangeTop(rangeTop);
    ctl.RangeBottom(rangeBottom);
    QWidget* line = host->client->findChild<QWidget*>(QStringLiteral("splitLine"));
    QVERIFY(line);
    QCOMPARE(line, ctl.Line());
    QVERIFY(!line->isVisible());
    QCOMPARE(host->split->cursor().shape(), Qt::SizeVerCursor);

    Hand hand(host->split);
    auto checkLine = [&](int expected) {
        QVERIFY(ctl.IsDragging());
        QCOMPARE(ctl.LineY(), expected);
        QVERIFY(line->isVisible());
        // 3 pixels thick around the height, from 12 to 12 short of the right edge.
        QCOMPARE(line->geometry(), QRect(12, expected - 1, SplitHost::ClientWidth - 24, 3));
        QCOMPARE(host->split->y(), SplitHost::SplitTop); // the bar waits for the release
        QCOMPARE(host->resizes, 0);
    };

    hand.press(QPoint(20, pressY));
    QCOMPARE(QWidget::mouseGrabber(), host->split);
    QCOMPARE(host->client->children().last(), line); // above every control
    checkLine(lines.first());
    for (qsizetype i = 0; i < moves.size(); ++i) {
        hand.move(QPoint(20, moves[i]));
        checkLine(lines[i + 1]);
    }
    hand.release(QPoint(20, releaseY));

    QVERIFY(!ctl.IsDragging());
    QVERIFY(!line->isVisible());
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
    QCOMPARE(ctl.LineY(), newTop);
    QCOMPARE(host->split->y(), newTop);
    QCOMPARE(host->split->x(), 12);
    QCOMPARE(host->resizes, 1);
    QCOMPARE(host->topAtResize, newTop);
}

void TestSplit::pointerKeptInStrip_data()
{
    QTest::addColumn<QPoint>("moveTo"); // relative to the bar; the press is at (40, 2)
    QTest::addColumn<int>("expectedY"); // client height the pointer is put back to

    QTest::newRow("above the top bound") << QPoint(40, -200) << 75;
    QTest::newRow("below the bottom bound") << QPoint(40, 500) << 300;
    QTest::newRow("sideways inside the strip") << QPoint(250, 30) << 150;
    QTest::newRow("sideways and below") << QPoint(-30, 500) << 300;
}

void TestSplit::pointerKeptInStrip()
{
    QFETCH(QPoint, moveTo);
    QFETCH(int, expectedY);

    auto host = ShowHost();
    host->ctl->RangeTop(75);
    host->ctl->RangeBottom(300);
    Hand hand(host->split);
    hand.press(QPoint(40, 2));
    hand.move(moveTo);

    const int pressX = host->split->x() + 40;
    QCOMPARE(QCursor::pos(), host->client->mapToGlobal(QPoint(pressX, expectedY)));
    hand.release(moveTo);
    QCOMPARE(host->split->y(), expectedY);
}

void TestSplit::pressAndReleaseInPlace()
{
    auto host = ShowHost();
    host->ctl->RangeTop(75);
    host->ctl->RangeBottom(300);
    QWidget* line = host->ctl->Line();
    EventCounter shown(line, {QEvent::Show, QEvent::Hide});

    Hand hand(host->split);
    hand.press(QPoint(5, 3));
    hand.release(QPoint(5, 3));

    QCOMPARE(shown.count(QEvent::Show), 1);
    QCOMPARE(shown.count(QEvent::Hide), 1);
    // The bar goes to the pointer's height, not corrected by where it was grabbed.
    QCOMPARE(host->split->y(), SplitHost::SplitTop + 3);
    QCOMPARE(host->resizes, 1);
}

void TestSplit::moveWithoutPressDrawsNothing()
{
    auto host = ShowHost();
    host->ctl->RangeTop(75);
    host->ctl->RangeBottom(300);
    QWidget* line = host->ctl->Line();
    EventCounter shown(line, {QEvent::Show});
    QWindow* window = host->windowHandle();
    const QPoint overBar = host->split->mapTo(host.get(), QPoint(30, 3));

    // Hovering across the bar.
    QTest::mouseMove(window, overBar - QPoint(0, 20));
    QTest::mouseMove(window, overBar);
    QTest::mouseMove(window, overBar + QPoint(0, 20));
    // A drag begun on another control that passes over the bar.
    const QPoint onList = host->below->mapTo(host.get(), QPoint(30, 40));
    QTest::mousePress(window, Qt::LeftButton, {}, onList);
    QTest::mouseMove(window, overBar);
    QTest::mouseRelease(window, Qt::LeftButton, {}, overBar);
    // Moves and a release reaching the controller while it is idle: the pointer
    // is left alone, nothing is placed, nothing is laid out.
    const QPoint pointer = QCursor::pos();
    host->ctl->Drag(host.get(), host->split, 30, -100);
    host->ctl->EndDrag(host.get(), host->split, 30, -100);

    QCOMPARE(QCursor::pos(), pointer);
    QCOMPARE(host->ctl->LineY(), 0);
    QCOMPARE(shown.count(QEvent::Show), 0);
    QVERIFY(!host->ctl->IsDragging());
    QCOMPARE(host->split->y(), SplitHost::SplitTop);
    QCOMPARE(host->resizes, 0);
}

void TestSplit::everyButtonDrags_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestSplit::everyButtonDrags()
{
    QFETCH(Qt::MouseButton, button);

    auto host = ShowHost();
    host->ctl->RangeTop(75);
    host->ctl->RangeBottom(300);
    // Nothing behind the bar hears the press: no menu pops up over it.
    EventCounter behind(host->client, {QEvent::MouseButtonPress, QEvent::ContextMenu});
    EventCounter window(host.get(), {QEvent::MouseButtonPress, QEvent::ContextMenu});

    Hand hand(host->split);
    hand.press(QPoint(10, 2), button);
    QVERIFY(host->ctl->IsDragging());
    hand.move(QPoint(10, 62));
    QCOMPARE(host->ctl->LineY(), SplitHost::SplitTop + 62);
    hand.release(QPoint(10, 62));

    QCOMPARE(host->split->y(), SplitHost::SplitTop + 62);
    QCOMPARE(host->resizes, 1);
    for (QEvent::Type kind : {QEvent::MouseButtonPress, QEvent::ContextMenu}) {
        QCOMPARE(behind.count(kind), 0);
        QCOMPARE(window.count(kind), 0);
    }
}

void TestSplit::createWithoutLabel()
{
    ScriptedUi ui;
    QWidget window;
    bool resized = false;
    CSplit ctl;
    ctl.Create(nullptr, &window, [&] { resized = true; });

    QCOMPARE(ui.messages(), QStringList{QStringLiteral("91")});
    QCOMPARE(ui.shown.first().title, QStringLiteral("Zuveru"));
    QCOMPARE(ctl.Line(), nullptr);
    QVERIFY(!resized);
}

void TestSplit::mainWindowBounds_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("direction"); // -1 far up, 1 far down, 0 a little way inside the strip
    QTest::addColumn<int>("grow");      // extra client height given after start-up
    QTest::addColumn<QString>("bound"); // where the line stops

    QTest::newRow("upper bar moved inside its strip") << 1 << 0 << 0 << "pointer";
    QTest::newRow("upper bar stops at 75") << 1 << -1 << 0 << "75";
    QTest::newRow("upper bar stops 40 above the lower") << 1 << 1 << 0 << "lower - 40";
    QTest::newRow("upper bar in a taller window stops 40 above the lower") << 1 << 1 << 300 << "lower - 40";
    QTest::newRow("lower bar moved inside its strip") << 2 << 0 << 0 << "pointer";
    QTest::newRow("lower bar stops 40 below the upper") << 2 << -1 << 0 << "upper + 40";
    QTest::newRow("lower bar stops 48 short of the height at start") << 2 << 1 << 0 << "load - 48";
    QTest::newRow("lower bar in a taller window keeps the bound from start") << 2 << 1 << 300 << "load - 48";
}

void TestSplit::mainWindowBounds()
{
    QFETCH(int, bar);
    QFETCH(int, direction);
    QFETCH(int, grow);
    QFETCH(QString, bound);

    BrowserSession session;
    session.start();
    QVERIFY(session.show());
    Browser& b = session.browser();
    QWidget* client = b.centralWidget();
    // The window starts at its design size; the lower bar's bound is fixed then.
    QCOMPARE(client->height(), Twips(6330));
    if (grow)
        QVERIFY(session.setClientSize(client->width(), client->height() + grow));
    CSplit* ctl = MainWindowController(b, bar);
    QVERIFY(ctl);
    QLabel* label = b.split(bar);
    const int top1 = b.split(1)->y();
    const int top2 = b.split(2)->y();

    int target = client->height() + 100;
    if (direction < 0)
        target = -50;
    else if (direction == 0)
        target = bar == 1 ? top1 + 30 : top2 - 30;
    int expected = target;
    if (bound == QLatin1String("75"))
        expected = 75;
    else if (bound == QLatin1String("lower - 40"))
        expected = top2 - 40;
    else if (bound == QLatin1String("upper + 40"))
        expected = top1 + 40;
    else if (bound == QLatin1String("load - 48"))
        expected = Twips(6330) - 48;

    Hand hand(label);
    hand.press(QPoint(100, 3));
    hand.moveToClientY(target);
    QCOMPARE(ctl->LineY(), expected);
    QVERIFY(ctl->Line()->isVisible());
    QCOMPARE(ctl->Line()->geometry(), QRect(12, expected - 1, client->width() - 24, 3));
    hand.releaseAtClientY(target);
    Settle();

    QVERIFY(!ctl->IsDragging());
    QVERIFY(!ctl->Line()->isVisible());
    CheckMainWindowLayout(b, bar == 1 ? expected : top1, bar == 2 ? expected : top2);
}

void TestSplit::translatorBounds_data()
{
    QTest::addColumn<int>("direction"); // -1 far up, 1 far down, 0 a little way down
    QTest::addColumn<int>("grow");      // client height added (or taken) after opening
    QTest::addColumn<QString>("bound");

    QTest::newRow("moved inside its strip") << 0 << 0 << "pointer";
    QTest::newRow("stops at 75") << -1 << 0 << "75";
    QTest::newRow("stops 48 short of the height") << 1 << 0 << "height - 48";
    QTest::newRow("in a taller window stops 48 short of the new height") << 1 << 250 << "height - 48";
    QTest::newRow("in a shorter window stops 48 short of the new height") << 1 << -150 << "height - 48";
    QTest::newRow("in a shorter window still stops at 75") << -1 << -150 << "75";
}

void TestSplit::translatorBounds()
{
    QFETCH(int, direction);
    QFETCH(int, grow);
    QFETCH(QString, bound);

    RealBar bar(QStringLiteral("translator"));
    QVERIFY(bar.ctl);
    QWidget* client = bar.label->parentWidget();
    if (grow)
        QVERIFY(SetClientSize(bar.label->window(), client->width(), client->height() + grow));
    const int top = bar.label->y();

    int target = client->height() + 100;
    if (direction < 0)
        target = -50;
    else if (direction == 0)
        target = top + 30;
    int expected = target;
    if (bound == QLatin1String("75"))
        expected = 75;
    else if (bound == QLatin1String("height - 48"))
        expected = client->height() - 48;

    Hand hand(bar.label);
    hand.press(QPoint(100, 3));
    hand.moveToClientY(target);
    QCOMPARE(bar.ctl->LineY(), expected);
    QCOMPARE(bar.ctl->Line()->geometry(), QRect(12, expected - 1, client->width() - 24, 3));
    hand.releaseAtClientY(target);
    Settle();

    QVERIFY(!bar.ctl->IsDragging());
    QVERIFY(!bar.ctl->Line()->isVisible());
    bar.checkLayout(expected);
}

void TestSplit::pressAndReleaseOnEveryBar_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("main window, upper bar") << "main 1";
    QTest::newRow("main window, lower bar") << "main 2";
    QTest::newRow("Import Declarations") << "translator";
}

void TestSplit::pressAndReleaseOnEveryBar()
{
    QFETCH(QString, which);

    RealBar bar(which);
    QVERIFY(bar.ctl);
    EventCounter shown(bar.ctl->Line(), {QEvent::Show, QEvent::Hide});
    const int top = bar.label->y();

    Hand hand(bar.label);
    hand.press(QPoint(100, 4));
    hand.release(QPoint(100, 4));
    Settle();

    QCOMPARE(shown.count(QEvent::Show), 1);
    QCOMPARE(shown.count(QEvent::Hide), 1);
    bar.checkLayout(top + 4);
}

void TestSplit::hoverDrawsNothing_data()
{
    pressAndReleaseOnEveryBar_data();
}

void TestSplit::hoverDrawsNothing()
{
    QFETCH(QString, which);

    RealBar bar(which);
    QVERIFY(bar.ctl);
    QWidget* window = bar.label->window();
    const QList<QWidget*> controls = bar.label->parentWidget()->findChildren<QWidget*>();
    QList<QRect> before;
    for (QWidget* w : controls)
        before << w->geometry();
    EventCounter shown(bar.ctl->Line(), {QEvent::Show});

    for (int dy : {-10, 2, 12})
        QTest::mouseMove(window->windowHandle(), bar.label->mapTo(window, QPoint(100, dy)));
    Settle();

    QCOMPARE(shown.count(QEvent::Show), 0);
    QVERIFY(!bar.ctl->IsDragging());
    for (qsizetype i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), before[i]);
}

ZV_TEST_MAIN(TestSplit)
#include "tst_split.moc"
