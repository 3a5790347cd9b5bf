#pragma once

#include <QString>
#include <QTemporaryDir>

// Every test program runs with ZUVERU_HOME pointing at a fresh temporary folder,
// so nothing is read from or written next to the build tree.
class TestHome
{
public:
    TestHome();
    QString path() const { return mDir.path(); }
    QString file(const QString& name) const { return mDir.filePath(name); }

private:
    QTemporaryDir mDir;
};

// Path of a file below tests/data.
QString testData(const QString& relative);
