// While a long operation runs (a read, a Process command, Save As Text, either
// import) the user can still close windows and pick commands in other windows.
// Nothing may be freed under the operation, no second operation may start or
// touch the database and its files, and closing the main window ends the program
// with the database file sound.

#include "support/ReadIntoLists.h"
#include "support/ReliabilityFixture.h"
#include "support/TestMain.h"

#include "browser/Browser.h"
#include "database/CDatabase.h"
#include "model/Categories.h"
#include "translator/CReadVB.h"
#include "translator/TranslatorCommands.h"
#include "translator/frmTranslator.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

namespace {

const QString kRefused = QStringLiteral("Another operation is still running. Try again when it has finished.");

// `count` groups of a constant, a function, a sub and a type, each named after
// `prefix` and its number.
QByteArray Declarations(const QString& prefix, int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QStringLiteral("Public Const %1_C%2 = %2 ' c\r\n"
                                "Declare Function %1_F%2 Lib \"k\" (ByVal a As Long) As Long ' f\r\n"
                                "Declare Sub %1_S%2 Lib \"k\" (ByVal a As Long) ' s\r\n"
                                "Type %1_T%2\r\n    x As Long ' x\r\nEnd Type\r\n")
                     .arg(prefix)
                     .arg(i)
                     .toLatin1();
    return bytes;
}

qint64 CountInFile(const QString& file)
{
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
    qint64 count = 0;
    for (int c = 0; c < kTableCount; ++c)
        count += db.execAndGet("SELECT count(*) FROM \"" + TableName(c).toStdString() + "\"").getInt64();
    return count;
}

QString IntegrityOf(const QString& file)
{
    SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
    return QString::fromStdString(db.execAndGet("PRAGMA integrity_check").getString());
}

} // namespace

class TestLongOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void translatorStaysWhileItWorks_data();
    void translatorStaysWhileItWorks();
    void noSecondOperationDuringAnImport();
    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();

private:
    std::unique_ptr<QTemporaryDir> mHome;
    std::unique_ptr<Session> mSession;
    QString mDatabase;
};

void TestLongOperations::init()
{
    mHome = std::make_unique<QTemporaryDir>();
    mSession = std::make_unique<Session>(mHome->path());
    mDatabase = mHome->filePath(QStringLiteral("WIN32API.mdb"));
    QVERIFY(QFileInfo::exists(mDatabase));
}

void TestLongOperations::cleanup()
{
    mSession.reset();
    mHome.reset();
}

void TestLongOperations::translatorStaysWhileItWorks_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("read") << QStringLiteral("read");
    QTest::newRow("strip comments") << QStringLiteral("strip");
    QTest::newRow("substitute") << QStringLiteral("substitute");
    QTest::newRow("save as text") << QStringLiteral("save");
    QTest::newRow("import to database") << QStringLiteral("import");
}

// The window manager's close box reaches a disabled window too.
void TestLongOperations::translatorStaysWhileItWorks()
{
    QFETCH(QString, operation);

    constexpr int kGroups = 3000;
    const QString file = mHome->filePath(QStringLiteral("decls.txt"));
    QVERIFY(WriteBytes(file, Declarations(QStringLiteral("X"), kGroups)));
    QPointer<frmTranslator> translator = &mSession->translator();
    if (operation != QLatin1String("read"))
        ReadIntoLists(*translator, file);

    bool closedDuring = false;
    bool disabledDuring = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        closedDuring = true;
        disabledDuring = translator && !translator->isEnabled();
        if (translator)
            translator->close();
    });

    if (operation == QLatin1String("read")) {
        ReadIntoLists(*translator, file);
    } else if (operation == QLatin1String("strip")) {
        translator->moStrip()->trigger();
    } else if (operation == QLatin1String("substitute")) {
        translator->moSubstitute()->trigger();
    } else if (operation == QLatin1String("save")) {
        mSession->ui.saveAnswers = {mHome->filePath(QStringLiteral("saved.txt"))};
        translator->mfSave()->trigger();
    } else {
        translator->mfSaveDB()->trigger();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();

    QVERIFY(closedDuring);
    QVERIFY(disabledDuring);
    QVERIFY2(translator, "the window closed under the running operation");
    QVERIFY(translator->isVisible());
    QVERIFY(translator->isEnabled());
    QCOMPARE(translator->ListCount(CatSubs), kGroups);
    if (operation == QLatin1String("import"))
        QCOMPARE(CountInFile(mDatabase), qint64(4 * kGroups));
    if (operation == QLatin1String("save"))
        QVERIFY(QFileInfo(mHome->filePath(QStringLiteral("saved.txt"))).size() > 0);
    QCOMPARE(mSession->ui.messages(), QStringList());
}

// During File > Import Text Declarations in the main window, the translator
// (open, with lists read) and the main window are both disabled; commands that
// still reach them refuse, and each window gets back its own state.
void TestLongOperations::noSecondOperationDuringAnImport()
{
    constexpr int kGroups = 20000;
    const QString big = mHome->filePath(QStringLiteral("big.txt"));
    // Every declaration twice: the second copies go to import.log.
    const QByteArray once = Declarations(QStringLiteral("B"), kGroups);
    QVERIFY(WriteBytes(big, once + once));
    const QString small = mHome->filePath(QStringLiteral("small.txt"));
    QVERIFY(WriteBytes(small, Declarations(QStringLiteral("S"), 1) + Declarations(QStringLiteral("S"), 1)));
    const QString translated = mHome->filePath(QStringLiteral("translated.txt"));
    QVERIFY(WriteBytes(translated, Declarations(QStringLiteral("T"), 50)));

    frmTranslator& translator = mSession->translator();
    ReadIntoLists(translator, translated);
    Browser& browser = mSession->browser();
    QVERIFY(browser.isEnabled());
    QVERIFY(translator.isEnabled());
    // A window that was disabled before stays so.
    QWidget other;
    other.show();
    other.setEnabled(false);

    bool ran = false;
    bool browserDisabled = false;
    bool translatorDisabled = false;
    bool browserStillDisabled = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        ran = true;
        browserDisabled = !browser.isEnabled();
        translatorDisabled = !translator.isEnabled();
        translator.mfSaveDB()->trigger();
        browserStillDisabled = !browser.isEnabled();
        mSession->ui.saveAnswers = {mHome->filePath(QStringLiteral("saved.txt"))};
        translator.mfSave()->trigger();
        mSession->ui.openAnswers = {small};
        browser.mfImport()->trigger();
        mSession->ui.openAnswers = {mDatabase};
        browser.mfOpenDB()->trigger();
    });
    mSession->ui.openAnswers = {big};
    browser.mfImport()->trigger();

    QVERIFY(ran);
    QVERIFY(browserDisabled);
    QVERIFY(translatorDisabled);
    QVERIFY(browserStillDisabled);
    QCOMPARE(mSession->ui.messages(), (QStringList{kRefused, kRefused, kRefused, kRefused}));
    // No file dialog but the big import's own.
    QStringList kinds;
    for (const ScriptedUi::Shown& shown : mSession->ui.shown)
        kinds << shown.kind;
    QCOMPARE(kinds.count(QStringLiteral("open")), 1);
    QCOMPARE(kinds.count(QStringLiteral("save")), 0);
    QVERIFY(!QFileInfo::exists(mHome->filePath(QStringLiteral("saved.txt"))));
    QCOMPARE(CountInFile(mDatabase), qint64(4 * kGroups));
    const QByteArray log = ReadBytes(mHome->filePath(QStringLiteral("import.log")));
    QVERIFY(log.startsWith("B_C0 = 0"));
    QVERIFY(!log.contains('\0'));
    QCOMPARE(log.count('\n'), qint64(7 * kGroups));
    QVERIFY(browser.isEnabled());
    QVERIFY(translator.isEnabled());
    QVERIFY(!other.isEnabled());
}

void TestLongOperations::closingTheMainWindowEndsTheProgram_data()
{
    QTest::addColumn<bool>("fromTranslator");
    QTest::newRow("main window's text import") << false;
    QTest::newRow("translator's import to database") << true;
}

// The progress window refuses every close, which must not keep the program alive.
void TestLongOperations::closingTheMainWindowEndsTheProgram()
{
    QFETCH(bool, fromTranslator);

    constexpr int kGroups = 20000;
    const QString file = mHome->filePath(QStringLiteral("big.txt"));
    QVERIFY(WriteBytes(file, Declarations(QStringLiteral("B"), kGroups)));
    Browser& browser = mSession->browser();
    browser.show();
    if (fromTranslator)
        ReadIntoLists(mSession->translator(), file);

    bool stillRunning = false;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        QTimer::singleShot(0, &context, [&] { browser.close(); });
        if (fromTranslator) {
            mSession->translator().mfSaveDB()->trigger();
        } else {
            mSession->ui.openAnswers = {file};
            browser.mfImport()->trigger();
        }
        // Runs only when the program goes on after the operation.
        QTimer::singleShot(0, &context, [&] {
            stillRunning = true;
            QCoreApplication::exit(1);
        });
    });
    const int code = QApplication::exec();

    QVERIFY(!stillRunning);
    QCOMPARE(code, 0);
    mSession.reset();
    QCOMPARE(IntegrityOf(mDatabase), QStringLiteral("ok"));
    QVERIFY(!QFileInfo::exists(mDatabase + QStringLiteral("-journal")));
    const qint64 stored = CountInFile(mDatabase);
    QVERIFY2(stored > 0 && stored < 4 * kGroups, qPrintable(QString::number(stored)));
}

ZV_TEST_MAIN(TestLongOperations)
#include "tst_longoperations.moc"
