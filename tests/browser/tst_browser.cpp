#include "common/TestMain.h"

#include <QtTest>

class Tst_browser : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

ZV_TEST_CLASS(Tst_browser)
#include "tst_browser.moc"
