#include "common/TestHome.h"

#include <QtTest>

class Tst_database : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Tst_database)
#include "tst_database.moc"
