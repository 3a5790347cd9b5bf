#include "common/TestHome.h"

#include <QDir>

TestHome::TestHome()
{
    qputenv("ZUVERU_HOME", mDir.path().toLocal8Bit());
}

QString testData(const QString& relative)
{
    const QString root = qEnvironmentVariable("ZUVERU_TESTDATA");
    return QDir(root).filePath(relative);
}
