#include "common/TestHome.h"

#include <QtTest>

class Tst_translator : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Tst_translator)
#include "tst_translator.moc"
