#include "common/TestMain.h"

#include <QtTest>

class Tst_model : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

ZV_TEST_CLASS(Tst_model)
#include "tst_model.moc"
