#include "common/TestMain.h"

#include <QtTest>

class Tst_translator : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

ZV_TEST_CLASS(Tst_translator)
#include "tst_translator.moc"
