#include "support/BrowserSession.h"
#include "support/TestMain.h"

#include "browser/Browser.h"
#include "browser/FindResultsModel.h"
#include "browser/frmFind.h"
#include "checker/FindingsModel.h"
#include "checker/frmCheck.h"
#include "vb/VerifiedSets.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeView>
#include <QtTest>

namespace {

const QString kModules = QStringLiteral(ZV_CHECK_DATA_DIR);

QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The sets the build made, where the program looks for them: its directory.
bool PutSets(const QString& home)
{
    return QFile::link(QStringLiteral(ZV_WIN32API_FILE), QDir(home).filePath(QStringLiteral("win32api.txt")))
           && QFile::link(QStringLiteral(ZV_WIN64API_FILE), QDir(home).filePath(QStringLiteral("win64api.txt")));
}

int RowOfLine(const FindingsModel& model, int line, const QString& name)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.At(row)->line == line && model.At(row)->name == name)
            return row;
    }
    return -1;
}

} // namespace

// The Check VB Module window and what the main window and the Find dialog gain
// with the verified sets: Copy for 64-bit VBA of the verified forms, and the
// links to each declaration's reference page. Real windows, the real sets in
// the program's directory; only the boxes and file dialogs are scripted.
class TestCheckWindow : public QObject
{
    Q_OBJECT

public slots:
    // The desktop's browser, as the tests see it.
    void openUrl(const QUrl& url) { mOpened << url.toString(); }

private:
    QStringList mOpened;

    // File, Check VB Module on `module`; the window once its check has ended.
    static frmCheck* CheckModule(BrowserSession& s, const QString& module)
    {
        s.ui.openAnswers << module;
        s.browser().mfCheck()->trigger();
        frmCheck* w = s.app().check.data();
        if (!w)
            return nullptr;
        if (!QTest::qWaitFor([w] { return !w->Busy(); }, 20000))
            return nullptr;
        return w;
    }

private slots:
    void initTestCase() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl"); }
    void cleanupTestCase() { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }

    void fileMenuEntryComesAfterTheDesignedOnes()
    {
        BrowserSession s;
        s.start();
        QStringList file;
        for (const QAction* a : s.browser().mf_File()->actions())
            file << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(file,
                 (QStringList{QStringLiteral("Create &Database..."), QStringLiteral("&Open Database"),
                              QStringLiteral("-"), QStringLiteral("&Import..."), QStringLiteral("-"),
                              QStringLiteral("&Import Text Declarations..."), QStringLiteral("-"),
                              QStringLiteral("E&xit"), QStringLiteral("-"), QStringLiteral("Check &VB Module...")}));
    }

    // A module with faults: its findings by line, the statement as written beside
    // its verified form, the reference page, and the mended module saved beside
    // it, which checks clean.
    void checksAModuleAndSavesItMended()
    {
        QTemporaryDir dir;
        const QString module = dir.filePath(QStringLiteral("legacy.bas"));
        QVERIFY(QFile::copy(QDir(kModules).filePath(QStringLiteral("fix-input.bas")), module));
        BrowserSession s;
        QVERIFY(PutSets(s.home()));
        s.start();
        frmCheck* w = CheckModule(s, module);
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->lblStatus()->text(), QStringLiteral("7 findings: 1 no entry point, 6 64-bit; 1 note"));
        QAbstractItemModelTester tester(w->Findings(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const FindingsModel& findings = *w->Findings();
        QCOMPARE(findings.rowCount(), 8);
        for (int row = 1; row < findings.rowCount(); ++row)
            QVERIFY(findings.At(row - 1)->line <= findings.At(row)->line);
        QCOMPARE(findings.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Line"));

        // MessageBox: no such entry point, the A form put in its place.
        const int row = RowOfLine(findings, 14, QStringLiteral("MessageBox"));
        QVERIFY(row >= 0);
        w->lstFindings()->setCurrentIndex(findings.index(row, 0));
        QVERIFY(w->txtWritten()->toPlainText().startsWith(
            QStringLiteral("  Public Declare Function MessageBox Lib \"user32\" (ByVal hWnd As Long")));
        QVERIFY2(w->txtVerified()->toPlainText().contains(
                     QStringLiteral("Public Declare PtrSafe Function MessageBox Lib \"user32\" Alias \"MessageBoxA\" "
                                    "(ByVal hWnd As LongPtr")),
                 qPrintable(w->txtVerified()->toPlainText()));
        QVERIFY(w->lblDoc()->text().contains(
            QStringLiteral("https://learn.microsoft.com/en-us/windows/win32/api/winuser/nf-winuser-messageboxa")));
        mOpened.clear();
        w->actDocumentation()->trigger();
        QCOMPARE(mOpened, QStringList{QStringLiteral(
                              "https://learn.microsoft.com/en-us/windows/win32/api/winuser/nf-winuser-messageboxa")});

        // Copy: the code as a code window takes it, the Attribute line left out.
        QVERIFY(w->btnCopyMended()->isEnabled());
        w->btnCopyMended()->click();
        const QString expected =
            QString::fromLatin1(ReadBytes(QDir(kModules).filePath(QStringLiteral("fix-expected.bas"))));
        QCOMPARE(QGuiApplication::clipboard()->text(), expected.mid(expected.indexOf(QLatin1Char('\n')) + 1));

        // Saved beside the original under a name of its own, offered first.
        const QString mended = dir.filePath(QStringLiteral("legacy-mended.bas"));
        s.ui.saveAnswers << mended;
        w->btnSaveMended()->click();
        QCOMPARE(s.ui.shown.last().kind, QStringLiteral("save"));
        QCOMPARE(s.ui.shown.last().request.fileName, QStringLiteral("legacy-mended.bas"));
        QCOMPARE(QDir(s.ui.shown.last().request.folder).canonicalPath(), QDir(dir.path()).canonicalPath());
        QCOMPARE(ReadBytes(mended), ReadBytes(QDir(kModules).filePath(QStringLiteral("fix-expected.bas"))));
        QCOMPARE(ReadBytes(module), ReadBytes(QDir(kModules).filePath(QStringLiteral("fix-input.bas"))));

        // The saved module, checked in the same window: only the note is left.
        w->CheckFile(mended);
        QVERIFY(QTest::qWaitFor([w] { return !w->Busy(); }, 20000));
        QCOMPARE(w->lblStatus()->text(), QStringLiteral("0 findings; 1 note"));
        QVERIFY(!w->btnSaveMended()->isEnabled());
        QVERIFY(s.ui.messages().isEmpty());
    }

    // The original is replaced only when the user says so.
    void savingOverTheOriginalAsksFirst()
    {
        QTemporaryDir dir;
        const QString module = dir.filePath(QStringLiteral("legacy.bas"));
        QVERIFY(QFile::copy(QDir(kModules).filePath(QStringLiteral("fix-input.bas")), module));
        const QByteArray before = ReadBytes(module);
        BrowserSession s;
        QVERIFY(PutSets(s.home()));
        s.start();
        frmCheck* w = CheckModule(s, module);
        QVERIFY(w);
        s.ui.saveAnswers << module;
        s.ui.messageAnswers << MsgResult::No;
        w->btnSaveMended()->click();
        QCOMPARE(s.ui.shown.last().kind, QStringLiteral("message"));
        QVERIFY(s.ui.shown.last().text.startsWith(QStringLiteral("Replace the module")));
        QCOMPARE(ReadBytes(module), before);

        s.ui.saveAnswers << module;
        s.ui.messageAnswers << MsgResult::Yes;
        w->btnSaveMended()->click();
        QCOMPARE(ReadBytes(module), ReadBytes(QDir(kModules).filePath(QStringLiteral("fix-expected.bas"))));
    }

    // A file that cannot be read: the error box with the system's reason, and
    // the window stays usable.
    void unreadableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("No such file or directory");
        QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("Is a folder");
        QTest::newRow("binary") << QStringLiteral("binary") << QStringLiteral("not a text file (a NUL byte");
        QTest::newRow("600,000 lines") << QStringLiteral("lines") << QStringLiteral("too many lines");
        QTest::newRow("1 GB") << QStringLiteral("huge") << QStringLiteral("too big for a VB module");
    }
    void unreadableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("module.bas"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("module.bas")));
        } else if (kind == QLatin1String("binary")) {
            QVERIFY(WriteBytes(path, QByteArray("Attribute\0\x01\x02", 12)));
        } else if (kind == QLatin1String("lines")) {
            QVERIFY(WriteBytes(path, QByteArray(1200000, '\n')));
        } else if (kind == QLatin1String("huge")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            if (!f.resize(qint64(1) << 30))
                QSKIP(qPrintable(QStringLiteral("no room for a 1 GB file: %1").arg(f.errorString())));
        }
        BrowserSession s;
        QVERIFY(PutSets(s.home()));
        s.start();
        frmCheck* w = CheckModule(s, path);
        QVERIFY(w);
        const QStringList messages = s.ui.messages();
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages[0].startsWith(QStringLiteral("Error#: ")), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(reason), qPrintable(messages[0]));
        QVERIFY2(messages[0].contains(QDir::toNativeSeparators(path)), qPrintable(messages[0]));
        QVERIFY(messages[0].endsWith(QStringLiteral("Error reading file.")));
        QCOMPARE(s.ui.shown.last().icon, MsgIcon::Exclamation);
        QCOMPARE(w->Findings()->rowCount(), 0);
        QVERIFY(!w->btnSaveMended()->isEnabled());

        // The next module is checked as usual.
        const QString good = dir.filePath(QStringLiteral("good.bas"));
        QVERIFY(QFile::copy(QDir(kModules).filePath(QStringLiteral("fix-input.bas")), good));
        w->CheckFile(good);
        QVERIFY(QTest::qWaitFor([w] { return !w->Busy(); }, 20000));
        QCOMPARE(w->Findings()->rowCount(), 8);
    }

    // A large module: the progress line while it is checked, then its findings;
    // closing the window in the middle drops a check's late result.
    void progressLineOfALargeModule()
    {
        QTemporaryDir dir;
        const QString module = dir.filePath(QStringLiteral("large.bas"));
        QByteArray bytes = "Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n";
        for (int i = 0; i < 200000; ++i)
            bytes += "    n = n + 1 ' a step of the work\r\n";
        QVERIFY(WriteBytes(module, bytes));
        BrowserSession s;
        QVERIFY(PutSets(s.home()));
        s.start();
        s.browser().mfCheck()->trigger(); // nothing chosen: no window
        QVERIFY(!s.app().check || !s.app().check->isVisible());
        frmCheck* w = s.app().check.data();
        QVERIFY(w);
        w->CheckFile(module);
        QVERIFY(w->Busy());
        QVERIFY(w->barProgress()->isVisible());
        QCOMPARE(w->lblStatus()->text(), QStringLiteral("Checking large.bas..."));
        QVERIFY(!w->btnSaveMended()->isEnabled());
        QVERIFY(QTest::qWaitFor([w] { return !w->Busy(); }, 30000));
        QVERIFY(!w->barProgress()->isVisible());
        QCOMPARE(w->lblStatus()->text(), QStringLiteral("1 finding: 1 64-bit"));

        w->CheckFile(module);
        w->close();
        QVERIFY(!w->Busy());
        QTest::qWait(1500);
        QVERIFY(!w->Result());
        QCOMPARE(w->Findings()->rowCount(), 0);
    }

    // Without sets the window says so instead of calling everything right.
    void withoutSetsNothingIsCalledRight()
    {
        QTemporaryDir dir;
        const QString module = dir.filePath(QStringLiteral("legacy.bas"));
        QVERIFY(QFile::copy(QDir(kModules).filePath(QStringLiteral("fix-input.bas")), module));
        BrowserSession s;
        s.start();
        frmCheck* w = CheckModule(s, module);
        QVERIFY(w);
        QVERIFY2(w->lblStatus()->text().startsWith(QStringLiteral("Nothing to check against: win32api.txt")),
                 qPrintable(w->lblStatus()->text()));
        QVERIFY(!w->btnCopyMended()->isEnabled());
    }

    // The other targets of the combo box check the module again for them.
    void targetsOfTheCheck()
    {
        QTemporaryDir dir;
        const QString module = dir.filePath(QStringLiteral("legacy.bas"));
        QVERIFY(QFile::copy(QDir(kModules).filePath(QStringLiteral("fix-input.bas")), module));
        BrowserSession s;
        QVERIFY(PutSets(s.home()));
        s.start();
        frmCheck* w = CheckModule(s, module);
        QVERIFY(w);
        w->cmbTargets()->setCurrentIndex(1);
        emit w->cmbTargets()->activated(1);
        QVERIFY(QTest::qWaitFor([w] { return !w->Busy(); }, 20000));
        QCOMPARE(w->Targets(), unsigned(vb::kTargetVb6));
        // VB6 has no PtrSafe to miss: the wrong entry point is what is left.
        QCOMPARE(w->lblStatus()->text(), QStringLiteral("1 finding: 1 no entry point; 1 note"));
    }

    // Copy for 64-bit VBA: what the 64-bit set knows in its verified form under
    // the entry's name; the rest with PtrSafe as before, named on the status line.
    void copyFor64BitVba_data()
    {
        QTest::addColumn<QList<int>>("categories");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("status");

        QTest::newRow("a hand-written 32-bit Declare")
            << QList<int>{2} << QStringList{QStringLiteral("GetParent Lib \"user32\" (ByVal hWnd As Long) As Long")}
            << QStringLiteral(
                   "Declare PtrSafe Function GetParent Lib \"user32\" (ByVal hWnd As LongPtr) As LongPtr\r\n")
            << QString();
        QTest::newRow("renamed, with the user's parameter names")
            << QList<int>{2}
            << QStringList{QStringLiteral("apiGetWindowRect Lib \"user32\" Alias \"GetWindowRect\" (ByVal h As Long, r "
                                          "As RECT) As Long")}
            << QStringLiteral(
                   "Declare PtrSafe Function apiGetWindowRect Lib \"user32\" Alias \"GetWindowRect\" (ByVal h "
                   "As LongPtr, ByRef r As RECT) As Long\r\n")
            << QString();
        QTest::newRow("a Type, a constant and the user's own DLL")
            << QList<int>{1, 0, 3}
            << QStringList{QStringLiteral("Type RECT\r\n\tLeft As Long\r\n\tTop As Long\r\n\tRight As Long\r\n\tBottom "
                                          "As Long\r\nEnd Type"),
                           QStringLiteral("WM_USER = &H400"), QStringLiteral("Mine Lib \"myown\" (ByVal h As Long)")}
            << QStringLiteral(
                   "Type RECT\r\n\tleft As Long\r\n\ttop As Long\r\n\tright As Long\r\n\tbottom As "
                   "Long\r\nEnd Type\r\nPublic Const WM_USER = &H400\r\nDeclare PtrSafe Sub Mine Lib \"myown\" "
                   "(ByVal h As Long)\r\n")
            << QStringLiteral("Not checked, copied with PtrSafe as they stand (not in the 64-bit set): Mine");
    }
    void copyFor64BitVba()
    {
        QFETCH(QList<int>, categories);
        QFETCH(QStringList, texts);
        QFETCH(QString, clipboard);
        QFETCH(QString, status);
        BrowserSession s;
        QVERIFY(PutSets(s.home()));
        s.start();
        QVERIFY(s.show());
        Browser& b = s.browser();
        b.statusBar()->clearMessage();
        for (int i = 0; i < texts.size(); ++i)
            b.AddEntry(texts[i], categories[i]);
        b.meCopy64()->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(b.StatusText(), status);
        QCOMPARE(b.lstAdd()->count(), 0);
    }

    // The reference page of each kind of declaration, from the header the set
    // names, in the main window (F1) and the Find dialog.
    void documentationLinks_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("url"); // empty: no link
        const QString api = QStringLiteral("https://learn.microsoft.com/en-us/windows/win32/api/");
        QTest::newRow("a function") << 2 << QStringLiteral("GetWindowRect")
                                    << QStringLiteral(
                                           "GetWindowRect Lib \"user32\" (ByVal hWnd As Long, lpRect As RECT) As Long")
                                    << api + QStringLiteral("winuser/nf-winuser-getwindowrect");
        QTest::newRow("an ANSI function by its alias")
            << 2 << QStringLiteral("MessageBox")
            << QStringLiteral("MessageBox Lib \"user32\" Alias \"MessageBoxA\" (ByVal hWnd As Long, ByVal lpText As "
                              "String, ByVal lpCaption As String, ByVal uType As Long) As Long")
            << api + QStringLiteral("winuser/nf-winuser-messageboxa");
        QTest::newRow("a sub") << 3 << QStringLiteral("Sleep")
                               << QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)")
                               << api + QStringLiteral("synchapi/nf-synchapi-sleep");
        QTest::newRow("a structure") << 1 << QStringLiteral("RECT")
                                     << QStringLiteral("Type RECT\r\n\tleft As Long\r\nEnd Type")
                                     << api + QStringLiteral("windef/ns-windef-rect");
        QTest::newRow("a constant: its header's page")
            << 0 << QStringLiteral("WM_COMMAND") << QStringLiteral("WM_COMMAND = &H111")
            << api + QStringLiteral("winuser/");
        QTest::newRow("the user's own") << 2 << QStringLiteral("Mine")
                                        << QStringLiteral("Mine Lib \"myown\" () As Long") << QString();
    }
    void documentationLinks()
    {
        QFETCH(int, category);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, url);
        static const char* const kTables[] = {"Constants", "Types", "Functions", "Subs"};
        BrowserSession s;
        QVERIFY(PutSets(s.home()));
        s.start();
        s.insert(QString::fromLatin1(kTables[category]), {{name, text}});
        QVERIFY(s.show());
        Browser& b = s.browser();
        QVERIFY(s.app().sets->Set32());
        // The category is read again with the row just written.
        b.SetComboIndex(category);
        b.combo1_Click();
        b.ShowFoundItem(category, name);
        QCOMPARE(b.ItemText(), text);
        QTRY_COMPARE(b.lblDoc()->text().contains(url) && !url.isEmpty(), !url.isEmpty());
        mOpened.clear();
        b.meDocumentation()->trigger();
        QCOMPARE(mOpened, url.isEmpty() ? QStringList() : QStringList{url});

        // The same in the Find dialog, for its current result.
        b.meFind()->trigger();
        frmFind* f = b.FindDialog();
        QVERIFY(f);
        f->txtFind()->setText(name);
        QTRY_COMPARE(f->Shown(), f->Issued());
        QTRY_VERIFY(f->btnShow()->isEnabled());
        QCOMPARE(f->lblDoc()->text().contains(url) && !url.isEmpty(), !url.isEmpty());
        mOpened.clear();
        f->actDocumentation()->trigger();
        QCOMPARE(mOpened, url.isEmpty() ? QStringList() : QStringList{url});
    }
};

ZV_TEST_MAIN(TestCheckWindow)
#include "tst_checkwindow.moc"
