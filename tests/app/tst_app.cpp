#include "common/TestHome.h"

#include <QtTest>

class Tst_app : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Tst_app)
#include "tst_app.moc"
