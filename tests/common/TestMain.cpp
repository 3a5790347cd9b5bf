#include "common/TestMain.h"

#include "common/TestHome.h"

#ifdef ZV_TEST_GUILESS
#include <QCoreApplication>
#else
#include <QApplication>
#endif
#include <QtTest>
#include <memory>

namespace zvtest {

QList<Factory>& Registry()
{
    static QList<Factory> registry;
    return registry;
}

int RunAll(int argc, char* argv[])
{
#ifdef ZV_TEST_GUILESS
    QCoreApplication app(argc, argv);
#else
    QApplication app(argc, argv);
#endif
    TestHome home;
    int failures = 0;
    for (const Factory& make : Registry()) {
        std::unique_ptr<QObject> test(make());
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}

} // namespace zvtest

int main(int argc, char* argv[])
{
    return zvtest::RunAll(argc, argv);
}
