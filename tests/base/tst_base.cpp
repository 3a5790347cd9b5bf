#include "support/EnvGuard.h"
#include "support/TestMain.h"

#include "base/Helpers.h"
#include "base/MousePointer.h"
#include "base/ProgramDir.h"
#include "support/ScriptedBoxes.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

class TestBase : public QObject
{
    Q_OBJECT

private slots:
    void showError_data();
    void showError();
    void programDirFromHome_data();
    void programDirFromHome();
    void programDirFallsBackToUserData();
    void relativeProgramDirStaysPut();
    void importStartsAtTheSet_data();
    void importStartsAtTheSet();
    void shippedDataBesideTheProgram_data();
    void shippedDataBesideTheProgram();
    void mousePointerIsAState();
};

void TestBase::showError_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("message");

    QTest::newRow("no error pending") << QStringLiteral("Unable to locate record") << qint64(0) << QString()
                                      << QStringLiteral("Error#: 0\r\n\r\n\r\n\r\nUnable to locate record");
    QTest::newRow("failed open") << QStringLiteral("Can't open database.") << qint64(26)
                                 << QStringLiteral("file is not a database")
                                 << QStringLiteral(
                                        "Error#: 26\r\n\r\nfile is not a database\r\n\r\nCan't open database.");
    QTest::newRow("negative number") << QStringLiteral("ReadVB") << qint64(-2147467259)
                                     << QStringLiteral("Unspecified error")
                                     << QStringLiteral("Error#: -2147467259\r\n\r\nUnspecified error\r\n\r\nReadVB");
    QTest::newRow("duplicate name") << QString() << kErrDuplicateName
                                    << QStringLiteral("UNIQUE constraint failed: Constants.Name")
                                    << QStringLiteral(
                                           "Error#: 3022\r\n\r\nUNIQUE constraint failed: Constants.Name\r\n\r\n");
}

void TestBase::showError()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QFETCH(QString, description);
    QFETCH(QString, message);

    ScriptedBoxes ui;
    if (number == 0 && description.isEmpty())
        ShowError(text);
    else
        ShowError(text, ErrorInfo{number, description});
    QCOMPARE(ui.shown.size(), 1);
    const ScriptedBoxes::Shown& box = ui.shown.first();
    QCOMPARE(box.kind, QStringLiteral("message"));
    QCOMPARE(box.text, message);
    QCOMPARE(box.title, QStringLiteral("Zuveru"));
    QCOMPARE(box.icon, MsgIcon::Exclamation);
    QCOMPARE(box.buttons, MsgButtons::Ok);
}

void TestBase::programDirFromHome_data()
{
    QTest::addColumn<QString>("relative");

    QTest::newRow("existing folder") << QString();
    QTest::newRow("trailing separator") << QStringLiteral("home/");
    QTest::newRow("folder to be created") << QStringLiteral("a/b/c");
    QTest::newRow("dot segments") << QStringLiteral("x/../y");
}

void TestBase::programDirFromHome()
{
    QFETCH(QString, relative);

    QTemporaryDir dir;
    EnvGuard guard("ZUVERU_HOME");
    const QString home = relative.isEmpty() ? dir.path() : dir.path() + QLatin1Char('/') + relative;
    qputenv("ZUVERU_HOME", QFile::encodeName(home));

    const QString result = ProgramDir();
    QCOMPARE(result, QDir::cleanPath(home));
    QVERIFY(!result.endsWith(QLatin1Char('/')));
    QVERIFY(QFileInfo(result).isDir());
}

void TestBase::programDirFallsBackToUserData()
{
    // The test program's folder has no CMake cache, so without ZUVERU_HOME the
    // per-user data folder is used, and made when missing.
    QTemporaryDir data;
    EnvGuard home("ZUVERU_HOME");
    EnvGuard xdg("XDG_DATA_HOME");
    qunsetenv("ZUVERU_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));

    const QString result = ProgramDir();
    QVERIFY2(result.startsWith(data.path() + QLatin1Char('/')), qPrintable(result));
    QVERIFY(!result.endsWith(QLatin1Char('/')));
    QVERIFY(QFileInfo(result).isDir());
}

void TestBase::relativeProgramDirStaysPut()
{
    // The file dialogs change the current directory; the program's files stay
    // where the first call found them.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("elsewhere")));
    EnvGuard guard("ZUVERU_HOME");
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    qputenv("ZUVERU_HOME", "relative-home");

    const QString first = ProgramDir();
    QVERIFY(QDir::setCurrent(dir.filePath(QStringLiteral("elsewhere"))));
    const QString later = ProgramDir();
    QDir::setCurrent(oldCurrent);

    QCOMPARE(first, QDir(dir.path()).filePath(QStringLiteral("relative-home")));
    QCOMPARE(later, first);
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("elsewhere/relative-home"))));
}

void TestBase::importStartsAtTheSet_data()
{
    QTest::addColumn<bool>("inProgramDir");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build tree: the set beside the program") << true << false << QStringLiteral("program");
    QTest::newRow("both: the program's directory wins") << true << true << QStringLiteral("program");
    QTest::newRow("installed copy: share/zuveru") << false << true << QStringLiteral("prefix/share/zuveru");
    QTest::newRow("neither: the program's directory") << false << false << QStringLiteral("program");
}

void TestBase::importStartsAtTheSet()
{
    QFETCH(bool, inProgramDir);
    QFETCH(bool, installed);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("program")) && root.mkpath(QStringLiteral("prefix/bin"))
            && root.mkpath(QStringLiteral("prefix/share/zuveru")));
    auto touch = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };
    if (inProgramDir)
        QVERIFY(touch(root.filePath(QStringLiteral("program/win32api.txt"))));
    if (installed)
        QVERIFY(touch(root.filePath(QStringLiteral("prefix/share/zuveru/win32api.txt"))));
    QCOMPARE(ImportStartDir(root.filePath(QStringLiteral("program")), root.filePath(QStringLiteral("prefix/bin"))),
             root.filePath(expected));
}

void TestBase::shippedDataBesideTheProgram_data()
{
    QTest::addColumn<bool>("buildTree");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build tree: its own share/zuveru") << true << QStringLiteral("prefix/bin/share/zuveru");
    QTest::newRow("installed copy: the prefix's share/zuveru") << false << QStringLiteral("prefix/share/zuveru");
}

void TestBase::shippedDataBesideTheProgram()
{
    QFETCH(bool, buildTree);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QDir root(dir.path());
    QVERIFY(root.mkpath(QStringLiteral("prefix/bin")));
    if (buildTree) {
        QFile cache(root.filePath(QStringLiteral("prefix/bin/CMakeCache.txt")));
        QVERIFY(cache.open(QIODevice::WriteOnly));
    }
    QCOMPARE(ShippedDataDir(root.filePath(QStringLiteral("prefix/bin"))), root.filePath(expected));
}

void TestBase::mousePointerIsAState()
{
    QCOMPARE(CurrentMousePointer(), MousePointer::Default);
    QVERIFY(!QGuiApplication::overrideCursor());

    SetMousePointer(MousePointer::Hourglass);
    QCOMPARE(CurrentMousePointer(), MousePointer::Hourglass);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);

    SetMousePointer(MousePointer::Hourglass);
    SetMousePointer(MousePointer::Default);
    QCOMPARE(CurrentMousePointer(), MousePointer::Default);
    QVERIFY(!QGuiApplication::overrideCursor());

    SetMousePointer(MousePointer::Default);
    QVERIFY(!QGuiApplication::overrideCursor());
    SetMousePointer(MousePointer::Hourglass);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetMousePointer(MousePointer::Default);
    QVERIFY(!QGuiApplication::overrideCursor());
}

ZV_TEST_MAIN(TestBase)
#include "tst_base.moc"
