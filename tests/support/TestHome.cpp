#include "support/TestHome.h"

#include <QDir>

TestHome::TestHome()
{
    qputenv("ZUVERU_HOME", mDir.path().toLocal8Bit());
}

QString testData(const QString& relative)
{
    return QDir(QStringLiteral(ZV_TEST_DATA)).filePath(relative);
}
