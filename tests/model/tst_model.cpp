#include "common/TestHome.h"

#include <QtTest>

class Tst_model : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Tst_model)
#include "tst_model.moc"
