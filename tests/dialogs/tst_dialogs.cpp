#include "common/TestHome.h"

#include <QtTest>

class Tst_dialogs : public QObject
{
    Q_OBJECT

private slots:
    void placeholder() { QVERIFY(true); }
};

QTEST_MAIN(Tst_dialogs)
#include "tst_dialogs.moc"
