#include "common/TestMain.h"

#include <QtTest>

class Tst_database : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

ZV_TEST_CLASS(Tst_database)
#include "tst_database.moc"
