#include "support/BrowserSession.h"
#include "support/TestMain.h"

#include "browser/Browser.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

// The set the build made, imported with File > Import Text Declarations into the
// real main window: the search box finds each declaration and Copy writes it as a
// statement ready to paste.
class TestSetBrowse : public QObject
{
    Q_OBJECT

private slots:
    void searchFindsAndCopyWritesTheSet()
    {
        BrowserSession s;
        s.start();
        QVERIFY(s.show());
        Browser& b = s.browser();
        s.ui.clear();
        s.ui.openAnswers << QStringLiteral(ZV_WIN32API_FILE);
        b.mfImport()->trigger();
        QCOMPARE(s.ui.messages(), QStringList());

        // The search moves to the first name after the text typed, so each is found
        // by typing its start.
        struct Wanted
        {
            int category;
            const char* typed;
            const char* text;
        };
        const Wanted wanted[] = {
            {2, "GetWindowRec", "GetWindowRect Lib \"user32\" (ByVal hWnd As Long, ByRef lpRect As RECT) As Long"},
            {2, "MessageBo",
             "MessageBox Lib \"user32\" Alias \"MessageBoxA\" (ByVal hWnd As Long, ByVal lpText As String, "
             "ByVal lpCaption As String, ByVal uType As Long) As Long"},
            {2, "SendMessag",
             "SendMessage Lib \"user32\" Alias \"SendMessageA\" (ByVal hWnd As Long, ByVal Msg As Long, "
             "ByVal wParam As Long, ByVal lParam As Long) As Long"},
            {0, "WM_USE", "WM_USER = &H400"},
            {1, "RECS",
             "Type RECT\r\n\tleft As Long\r\n\ttop As Long\r\n\tright As Long\r\n\tbottom As Long\r\nEnd Type\r\n"},
        };
        for (const Wanted& w : wanted) {
            s.chooseCategory(w.category);
            b.srch()->setFocus();
            b.srch()->setEditText(QString());
            QTest::keyClicks(b.srch(), QString::fromLatin1(w.typed));
            QCOMPARE(b.ItemText(), QString::fromLatin1(w.text));
            QTest::mouseClick(b.btnAdd(), Qt::LeftButton);
        }
        QCOMPARE(b.lstAdd()->count(), 5);
        QTest::mouseClick(b.btnCopy(), Qt::LeftButton);
        QCOMPARE(
            QGuiApplication::clipboard()->text(),
            QStringLiteral(
                "Declare Function GetWindowRect Lib \"user32\" (ByVal hWnd As Long, ByRef lpRect As RECT) As Long\r\n"
                "Declare Function MessageBox Lib \"user32\" Alias \"MessageBoxA\" (ByVal hWnd As Long, "
                "ByVal lpText As String, ByVal lpCaption As String, ByVal uType As Long) As Long\r\n"
                "Declare Function SendMessage Lib \"user32\" Alias \"SendMessageA\" (ByVal hWnd As Long, "
                "ByVal Msg As Long, ByVal wParam As Long, ByVal lParam As Long) As Long\r\n"
                "Public Const WM_USER = &H400\r\n"
                "Type RECT\r\n\tleft As Long\r\n\ttop As Long\r\n\tright As Long\r\n\tbottom As Long\r\nEnd "
                "Type\r\n\r\n"));
    }
};

ZV_TEST_MAIN(TestSetBrowse)
#include "tst_setbrowse.moc"
