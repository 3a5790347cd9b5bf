#include "common/TestMain.h"

#include <QtTest>

class Tst_app : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

ZV_TEST_CLASS(Tst_app)
#include "tst_app.moc"
