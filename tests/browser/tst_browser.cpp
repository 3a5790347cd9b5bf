#include "common/TestHome.h"

#include <QtTest>

class Tst_browser : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Tst_browser)
#include "tst_browser.moc"
