#include "common/TestMain.h"

#include <QtTest>

class Tst_dialogs : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

ZV_TEST_CLASS(Tst_dialogs)
#include "tst_dialogs.moc"
