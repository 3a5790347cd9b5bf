#include "support/TestMain.h"

#include "base/MousePointer.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/PercentPicture.h"
#include "dialogs/frmProgressDlg.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

bool IsBlack(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) == QColor(Qt::black);
}

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        frmProgressDlg::Unload();
        SetMousePointer(MousePointer::Default);
        gCancel = false;
    }

    void update_data()
    {
        QTest::addColumn<qint64>("pos");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("percent");
        QTest::addColumn<QString>("label");
        QTest::newRow("empty file counts as nothing read")
            << qint64(0) << qint64(0) << qint64(0) << QStringLiteral(" 0%");
        QTest::newRow("a quarter") << qint64(50) << qint64(200) << qint64(25) << QStringLiteral(" 25%");
        QTest::newRow("12.5 rounds down to even") << qint64(1) << qint64(8) << qint64(12) << QStringLiteral(" 12%");
        QTest::newRow("37.5 rounds up to even") << qint64(3) << qint64(8) << qint64(38) << QStringLiteral(" 38%");
        QTest::newRow("one past the end") << qint64(101) << qint64(100) << qint64(101) << QStringLiteral(" 101%");
        QTest::newRow("all of a large file")
            << qint64(5'000'000'000) << qint64(5'000'000'000) << qint64(100) << QStringLiteral(" 100%");
    }

    void update()
    {
        QFETCH(qint64, pos);
        QFETCH(qint64, total);
        QFETCH(qint64, percent);
        QFETCH(QString, label);

        QCOMPARE(ProgressPercent(pos, total), percent);

        CProgressDlg progress;
        progress.Init(nullptr);
        progress.Text(QStringLiteral("file.txt"));
        progress.Update(pos, total);
        frmProgressDlg* form = frmProgressDlg::Loaded();
        QVERIFY(form);
        QCOMPARE(form->lblPercent->text(), label);

        PercentPicture* bar = form->picPercent;
        const int w = bar->width();
        const int mid = bar->height() / 2;
        const QImage image = bar->grab().toImage();
        const qint64 right = w * percent / 100;
        if (right >= 2) {
            QVERIFY(IsBlack(image, 1, mid));
            QVERIFY(IsBlack(image, int(std::min<qint64>(right, w - 1)), mid));
        } else {
            QVERIFY(!IsBlack(image, 1, mid));
        }
        if (right + 2 < w)
            QVERIFY(!IsBlack(image, int(right) + 2, mid));
        // The bar keeps a one-pixel margin at the top and the bottom.
        QVERIFY(!IsBlack(image, w / 2, 0));
        QVERIFY(!IsBlack(image, w / 2, bar->height() - 1));
        progress.CloseDlg(nullptr);
    }

    void barGrowsUntilTextResetsIt()
    {
        CProgressDlg progress;
        progress.Init(nullptr);
        progress.Update(50, 100);
        frmProgressDlg* form = frmProgressDlg::Loaded();
        const int half = form->picPercent->BarRight();
        QCOMPARE(half, form->picPercent->width() / 2);

        progress.Update(10, 100);
        QCOMPARE(form->lblPercent->text(), QStringLiteral(" 10%"));
        QCOMPARE(form->picPercent->BarRight(), half);

        progress.Text(QStringLiteral("next.txt"));
        QCOMPARE(form->lblPercent->text(), QStringLiteral("0%"));
        QCOMPARE(form->txtCurrentFile->text(), QStringLiteral("next.txt"));
        QCOMPARE(form->picPercent->BarRight(), 0);
        QVERIFY(!IsBlack(form->picPercent->grab().toImage(), 2, form->picPercent->height() / 2));

        progress.Update(30, 100);
        progress.Label(QStringLiteral("Processing:"));
        QCOMPARE(form->lblCurrentFile->text(), QStringLiteral("Processing:"));
        QCOMPARE(form->lblPercent->text(), QStringLiteral("0%"));
        QCOMPARE(form->picPercent->BarRight(), 0);
        // The figure shown before the reset comes back when it is reached again.
        progress.Update(30, 100);
        QCOMPARE(form->lblPercent->text(), QStringLiteral(" 30%"));
        progress.CloseDlg(nullptr);

        // A new window shows the figure even when it equals the last one shown.
        CProgressDlg next;
        next.Init(nullptr);
        next.Update(30, 100);
        QCOMPARE(frmProgressDlg::Loaded()->lblPercent->text(), QStringLiteral(" 30%"));
        next.CloseDlg(nullptr);
    }

    void hiddenCancelAndBar()
    {
        CProgressDlg progress;
        progress.Init(nullptr);
        progress.Caption(QStringLiteral("Saving Translations"));
        progress.CancelButton(0);
        progress.PercentBar(0);
        frmProgressDlg* form = frmProgressDlg::Loaded();
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Saving Translations"));
        QVERIFY(form->lblCurrentFile->isVisible());
        QVERIFY(form->txtCurrentFile->isVisible());
        QVERIFY(!form->btnCancel->isVisible());
        QVERIFY(!form->lblPercent->isVisible());
        QVERIFY(!form->picPercent->isVisible());

        progress.CancelButton(-1);
        progress.PercentBar(1);
        QVERIFY(form->btnCancel->isVisible());
        QVERIFY(form->lblPercent->isVisible());
        QVERIFY(form->picPercent->isVisible());
        progress.CloseDlg(nullptr);
    }

    void initAndCloseDlg()
    {
        QWidget owner;
        owner.show();
        CProgressDlg progress;

        progress.Init(&owner);
        frmProgressDlg* form = frmProgressDlg::Loaded();
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QVERIFY(!form->isModal());
        QVERIFY(!owner.isEnabled());
        QCOMPARE(CurrentMousePointer(), MousePointer::Hourglass);
        QVERIFY(QGuiApplication::overrideCursor());

        QTest::mouseClick(form->btnCancel, Qt::LeftButton);
        QVERIFY(gCancel);

        progress.CloseDlg(&owner);
        QVERIFY(owner.isEnabled());
        QCOMPARE(CurrentMousePointer(), MousePointer::Default);
        QVERIFY(!QGuiApplication::overrideCursor());
        QVERIFY(!frmProgressDlg::Loaded());
        QVERIFY(!gCancel);
    }

    void windowCannotBeClosedByTheUser()
    {
        CProgressDlg progress;
        progress.Init(nullptr);
        frmProgressDlg* form = frmProgressDlg::Loaded();
        QVERIFY(!(form->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!(form->windowFlags() & Qt::WindowSystemMenuHint));
        QTest::keyClick(form, Qt::Key_Escape);
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
        QCOMPARE(frmProgressDlg::Loaded(), form);
        progress.CloseDlg(nullptr);
    }

    void propertyBeforeInitLoadsHidden()
    {
        QVERIFY(!frmProgressDlg::Loaded());
        CProgressDlg progress;
        progress.Caption(QStringLiteral("Reading VB Declarations"));
        frmProgressDlg* form = frmProgressDlg::Loaded();
        QVERIFY(form);
        QVERIFY(!form->isVisible());
        // An update on a hidden window draws but does not show it.
        progress.Update(1, 2);
        QVERIFY(!form->isVisible());
        QCOMPARE(form->lblPercent->text(), QStringLiteral(" 50%"));
        progress.Init(nullptr);
        QVERIFY(form->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Reading VB Declarations"));
        progress.CloseDlg(nullptr);
    }

    void everyLoadStartsFromTheDesign()
    {
        {
            CProgressDlg first;
            first.Init(nullptr);
            first.Caption(QStringLiteral("Stripping comments..."));
            first.Label(QStringLiteral("Processing:"));
            first.Text(QStringLiteral("Constants"));
            first.CancelButton(0);
            first.PercentBar(0);
            first.Update(3, 4);
            first.CloseDlg(nullptr);
        }
        CProgressDlg second;
        second.Init(nullptr);
        frmProgressDlg* form = frmProgressDlg::Loaded();
        QCOMPARE(form->windowTitle(), QStringLiteral("Progress"));
        QCOMPARE(form->lblCurrentFile->text(), QStringLiteral("Reading:"));
        QVERIFY(form->txtCurrentFile->text().isEmpty());
        QVERIFY(form->btnCancel->isVisible());
        QVERIFY(form->lblPercent->isVisible());
        QVERIFY(form->picPercent->isVisible());
        QCOMPARE(form->picPercent->BarRight(), 0);
        second.CloseDlg(nullptr);
    }

    void twoControllersShareOneWindow()
    {
        CProgressDlg outer;
        outer.Init(nullptr);
        outer.Text(QStringLiteral("outer.txt"));
        CProgressDlg inner;
        inner.Init(nullptr);
        inner.Text(QStringLiteral("inner"));
        frmProgressDlg* form = frmProgressDlg::Loaded();
        QCOMPARE(form->txtCurrentFile->text(), QStringLiteral("inner"));
        inner.CloseDlg(nullptr);
        QVERIFY(!frmProgressDlg::Loaded());
        // The outer operation's next update loads the window again without showing it.
        outer.Update(1, 4);
        QVERIFY(frmProgressDlg::Loaded());
        QVERIFY(!frmProgressDlg::Loaded()->isVisible());
        outer.CloseDlg(nullptr);
    }
};

ZV_TEST_MAIN(TestProgress)
#include "tst_progress.moc"
