#include "support/BrowserSession.h"
#include "support/TestMain.h"

#include "base/MousePointer.h"
#include "browser/Browser.h"
#include "browser/NameListModel.h"
#include "dialogs/WindowHelpers.h"
#include "translator/frmTranslator.h"
#include "widgets/AddItem.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleOptionViewItem>
#include <QtTest>
#include <functional>

namespace {

const QList<NameText> kFunctions = {
    {QStringLiteral("GetACP"), QStringLiteral("GetACP Lib \"kernel32\" () As Long")},
    {QStringLiteral("GetTickCount"), QStringLiteral("GetTickCount Lib \"kernel32\" () As Long")},
    {QStringLiteral("GetTickCount64"), QStringLiteral("GetTickCount64 Lib \"kernel32\" () As Currency")},
    {QStringLiteral("GetVersion"), QStringLiteral("GetVersion Lib \"kernel32\" () As Long")},
};

const QString kPointType = QStringLiteral("Type POINTAPI\r\n\tx As Long\r\n\ty As Long\r\nEnd Type\r\n");

QString Clipboard()
{
    return QGuiApplication::clipboard()->text();
}

} // namespace

class TestBrowser : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void startUp_data();
    void startUp();
    void searchPrefixList();

    void layout_data();
    void layout();
    void shortWindowKeepsLayout();
    void layoutIsStable_data();
    void layoutIsStable();

    void searchOnEveryKeystroke_data();
    void searchOnEveryKeystroke();
    void searchOnChosenPrefixAndEnter();
    void searchInEmptyCategoryIsQuiet();
    void windowDestroyedWhileSearchBoxHasFocus();

    void addRules_data();
    void addRules();
    void doubleClickOnNameAdds();
    void copyFormat_data();
    void copyFormat();
    void copyOnEmptyListLeavesClipboard();
    void copySays64BitVba_data();
    void copySays64BitVba();
    void removeEntries();
    void copyThisItem_data();
    void copyThisItem();
    void selectionShowsOneRowPerEntry();
    void textBoxes_data();
    void textBoxes();

    void shortcutsWinOverTextBoxes_data();
    void shortcutsWinOverTextBoxes();
    void ctrlCInItemTextCopiesSelection();
    void ctrlAInItemTextAddsItem();
    void shortcutsOfDisabledMenusStayWithTheBox();

    void itemDirtyAndItemMenu();
    void menuStates_data();
    void menuStates();
    void popups_data();
    void popups();
    void popupChoiceWithEitherButton_data();
    void popupChoiceWithEitherButton();

    void openDatabaseCommand();
    void importTextCommand();
    void importOpensOneTranslator();
    void closingEndsTheProgram();

private:
    // A started, shown window with the four functions in "Functions", which is open.
    void startWithFunctions(BrowserSession& s);
};

void TestBrowser::cleanup()
{
    SetMousePointer(MousePointer::Default);
}

void TestBrowser::startWithFunctions(BrowserSession& s)
{
    s.start();
    s.insert(QStringLiteral("Functions"), kFunctions);
    QVERIFY(s.show());
    s.chooseCategory(2);
    QCOMPARE(s.browser().ComboText(), QStringLiteral("Functions"));
    QCOMPARE(s.browser().NameListCount(), kFunctions.size());
}

// ---- Start-up ----

void TestBrowser::startUp_data()
{
    QTest::addColumn<QString>("before");      // what the program directory holds
    QTest::addColumn<QStringList>("answers"); // to the new-database prompt
    QTest::addColumn<QStringList>("shown");   // kind: text of each box, in order
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("menusEnabled");

    const QString prompt = QStringLiteral("input: Enter a name for the new database:");
    QTest::newRow("empty folder, new database")
        << QString() << QStringList{QStringLiteral("WIN32API")} << QStringList{prompt}
        << QStringLiteral("Zuveru - WIN32API") << QStringLiteral("Constants") << true;
    QTest::newRow("empty folder, prompt cancelled")
        << QString() << QStringList() << QStringList{prompt} << QStringLiteral("Zuveru") << QString() << true;
    QTest::newRow("database made by an earlier run")
        << QStringLiteral("created") << QStringList() << QStringList() << QStringLiteral("Zuveru - WIN32API.MDB")
        << QStringLiteral("Constants") << true;
    QTest::newRow("database name in small letters")
        << QStringLiteral("win32api.mdb") << QStringList() << QStringList() << QStringLiteral("Zuveru - WIN32API.MDB")
        << QStringLiteral("Constants") << true;
    QTest::newRow("file that is no database, prompt cancelled")
        << QStringLiteral("text") << QStringList()
        << QStringList{QStringLiteral("message: Can't open database."), prompt} << QStringLiteral("Zuveru") << QString()
        << false;
}

void TestBrowser::startUp()
{
    QFETCH(QString, before);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, shown);
    QFETCH(QString, caption);
    QFETCH(QString, category);
    QFETCH(bool, menusEnabled);

    BrowserSession s;
    if (before == QLatin1String("created") || before.endsWith(QLatin1String(".mdb"))) {
        s.start();
        s.stop();
        if (before.endsWith(QLatin1String(".mdb")))
            QVERIFY(QFile::rename(s.databaseFile(), s.home() + QLatin1Char('/') + before));
    } else if (before == QLatin1String("text")) {
        QFile file(s.home() + QStringLiteral("/WIN32API.MDB"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n");
    }
    s.ui.clear();

    s.start(answers);
    QStringList seen;
    for (const ScriptedUi::Shown& box : s.ui.shown) {
        // A failed open ends with the operation that failed; the rest is the engine's.
        const QString text =
            box.kind == QLatin1String("message") ? box.text.section(QStringLiteral("\r\n"), -1) : box.text;
        seen << box.kind + QStringLiteral(": ") + text;
    }
    QCOMPARE(seen, shown);
    QVERIFY(!s.browser().isVisible());
    QCOMPARE(s.browser().windowTitle(), caption);
    QCOMPARE(s.browser().ComboText(), category);
    QCOMPARE(s.browser().mi_Item()->menuAction()->isEnabled(), menusEnabled);
    QCOMPARE(s.browser().me_Edit()->menuAction()->isEnabled(), menusEnabled);
    if (!category.isEmpty()) {
        QCOMPARE(s.browser().ComboCount(), 4);
        QVERIFY(!s.databaseFile().isEmpty());
        // The file found is opened under its own name: no second file appears.
        QCOMPARE(QDir(s.home()).entryList({QStringLiteral("*")}, QDir::Files).size(), 1);
    }
}

void TestBrowser::searchPrefixList()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    QComboBox* srch = s.browser().srch();
    const QStringList expected =
        QStringLiteral("A B C D E F G GetF GetP H I J K L M N Net O P Q R Rpc S T U V W Win X Y Z")
            .split(QLatin1Char(' '));
    QStringList items;
    for (int i = 0; i < srch->count(); ++i)
        items << srch->itemText(i);
    QCOMPARE(items, expected);

    // What the user types and confirms never joins the list.
    srch->setFocus();
    QTest::keyClicks(srch, QStringLiteral("Zebra"));
    QTest::keyClick(srch, Qt::Key_Return);
    QCOMPARE(srch->count(), expected.size());
    QCOMPARE(srch->currentText(), QStringLiteral("Zebra"));
}

// ---- Layout ----

void TestBrowser::layout_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("split1");
    QTest::addColumn<int>("split2");
    QTest::addColumn<int>("t1"); // where the splitters are laid out
    QTest::addColumn<int>("t2");
    QTest::addColumn<int>("w"); // the width laid out

    QTest::newRow("design size") << QSize(530, 422) << 120 << 304 << 120 << 304 << 530;
    QTest::newRow("wide and tall") << QSize(900, 700) << 150 << 400 << 150 << 400 << 900;
    QTest::newRow("upper splitter below half the height") << QSize(530, 500) << 320 << 380 << 250 << 380 << 530;
    QTest::newRow("lower splitter below 80 percent") << QSize(530, 500) << 120 << 460 << 120 << 400 << 530;
    QTest::newRow("lower splitter too close under the upper") << QSize(530, 500) << 200 << 210 << 200 << 231 << 530;
    QTest::newRow("both clamped, then kept 31 apart") << QSize(530, 360) << 300 << 200 << 180 << 211 << 530;
    QTest::newRow("narrow window laid out as 200 wide") << QSize(150, 422) << 120 << 304 << 120 << 304 << 200;
}

void TestBrowser::layout()
{
    QFETCH(QSize, client);
    QFETCH(int, split1);
    QFETCH(int, split2);
    QFETCH(int, t1);
    QFETCH(int, t2);
    QFETCH(int, w);

    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    b.split(1)->move(12, split1);
    b.split(2)->move(12, split2);
    if (!s.setClientSize(client.width(), client.height()))
        QSKIP("the window system would not give the window this size");
    b.Form_Resize(); // the resize has run it; running it again must change nothing

    QCOMPARE(b.txtItem()->geometry(), QRect(12, 48, w - 24, t1 - 51));
    QCOMPARE(b.split(1)->geometry(), QRect(12, t1, w - 24, Twips(90)));
    const QRect list = b.DBList1()->geometry();
    QCOMPARE(list.topLeft(), QPoint(11, t1 + 8));
    QCOMPARE(list.width(), w - 22);
    // Whole rows only, so the list may end a little above t2 - 6.
    QVERIFY2(list.height() <= t2 - t1 - 6 && list.height() > t2 - t1 - 6 - 40,
             qPrintable(QString::number(list.height())));
    const int top2 = list.y() + list.height() + 2;
    QCOMPARE(b.split(2)->geometry(), QRect(12, top2, w - 24, Twips(90)));
    QCOMPARE(b.lstAdd()->geometry(), QRect(12, top2 + 9, w - 24, client.height() - top2 - 9 - 12));
    // The top row stays where it was designed.
    QCOMPARE(b.Combo1()->geometry(), QRect(Twips(180), Twips(180), Twips(2115), Twips(300)));
    QCOMPARE(b.btnCopy()->geometry(), QRect(Twips(6180), Twips(90), Twips(1215), Twips(435)));
}

void TestBrowser::shortWindowKeepsLayout()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    QVERIFY(s.setClientSize(600, 500));
    const QList<QWidget*> controls{b.txtItem(), b.split(1), b.DBList1(), b.split(2), b.lstAdd()};
    QList<QRect> before;
    for (const QWidget* c : controls)
        before << c->geometry();

    if (!s.setClientSize(600, 340))
        QSKIP("the window system would not give the window this size");
    b.Form_Resize();
    QList<QRect> after;
    for (const QWidget* c : controls)
        after << c->geometry();
    QCOMPARE(after, before);
}

void TestBrowser::layoutIsStable_data()
{
    QTest::addColumn<bool>("names");
    QTest::newRow("empty category") << false;
    QTest::newRow("category with names") << true;
}

void TestBrowser::layoutIsStable()
{
    QFETCH(bool, names);
    BrowserSession s;
    if (names)
        startWithFunctions(s);
    else {
        s.start();
        QVERIFY(s.show());
    }
    Browser& b = s.browser();
    for (int height : {500, 520, 480, 560}) {
        QVERIFY(s.setClientSize(600, height));
        b.Form_Resize();
        const int upper = b.split(1)->y();
        const int lower = b.split(2)->y();
        // Laying out again, as every step of a border drag does, moves nothing.
        b.Form_Resize();
        b.Form_Resize();
        QCOMPARE(b.split(1)->y(), upper);
        QCOMPARE(b.split(2)->y(), lower);
    }
}

// ---- Search ----

void TestBrowser::searchOnEveryKeystroke_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("erased"); // backspaces after typing
    QTest::addColumn<QString>("selected");

    QTest::newRow("beginning of names") << QStringLiteral("gett") << 0 << QStringLiteral("GetTickCount");
    QTest::newRow("a whole name selects itself")
        << QStringLiteral("GetTickCount") << 0 << QStringLiteral("GetTickCount");
    QTest::newRow("a longer whole name selects itself")
        << QStringLiteral("GetTickCount64") << 0 << QStringLiteral("GetTickCount64");
    QTest::newRow("the last name keeps the selection")
        << QStringLiteral("GetVersion") << 0 << QStringLiteral("GetVersion");
    QTest::newRow("nothing after the text keeps the selection")
        << QStringLiteral("GetX") << 0 << QStringLiteral("GetACP");
    QTest::newRow("emptied text selects the first name") << QStringLiteral("gett") << 4 << QStringLiteral("GetACP");
    QTest::newRow("quote is part of the text") << QStringLiteral("Get'") << 0 << QStringLiteral("GetACP");
}

void TestBrowser::searchOnEveryKeystroke()
{
    QFETCH(QString, typed);
    QFETCH(int, erased);
    QFETCH(QString, selected);

    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    s.ui.clear();
    QComboBox* edit = b.srch();
    edit->setFocus();

    for (int i = 0; i < typed.size(); ++i) {
        QTest::keyClick(edit, typed[i].toLatin1());
        // The search box is never completed or changed by the search.
        QCOMPARE(edit->currentText(), typed.left(i + 1));
        // Each keystroke searches and shows the item the list is on.
        QCOMPARE(b.ItemText(), TextOf(kFunctions, b.NameListSelectedName()));
        QVERIFY(!b.ItemDirty());
    }
    for (int i = 0; i < erased; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);

    QCOMPARE(b.srch()->currentText(), typed.left(typed.size() - erased));
    QCOMPARE(b.NameListSelectedName(), selected);
    QCOMPARE(b.DBList1()->currentIndex().row(), b.NameList()->RowOf(selected));
    QCOMPARE(b.ItemText(), TextOf(kFunctions, selected));
    QVERIFY(!b.ItemDirty());
    QCOMPARE(s.ui.messages(), QStringList());
}

void TestBrowser::windowDestroyedWhileSearchBoxHasFocus()
{
    // Hiding the shown window as it is destroyed takes the focus from a search box
    // holding one of its own list's texts, which makes the box choose it.
    BrowserSession s;
    startWithFunctions(s);
    QVERIFY(s.activate());
    QComboBox* srch = s.browser().srch();
    srch->setFocus();
    QTest::keyClicks(srch, srch->itemText(0));
    QVERIFY(srch->hasFocus());
    s.stop();
}

void TestBrowser::searchOnChosenPrefixAndEnter()
{
    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    QComboBox* srch = b.srch();

    // Choosing "GetP" from the drop-down list searches for it.
    srch->showPopup();
    QAbstractItemView* list = srch->view();
    const QModelIndex getP = list->model()->index(srch->findText(QStringLiteral("GetP")), 0);
    list->scrollTo(getP);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(getP).center());
    QVERIFY(s.activate());
    QCOMPARE(srch->currentText(), QStringLiteral("GetP"));
    QCOMPARE(b.NameListSelectedName(), QStringLiteral("GetTickCount"));
    QCOMPARE(b.ItemText(), TextOf(kFunctions, QStringLiteral("GetTickCount")));

    // Enter searches again for the text as it stands.
    s.clickName(QStringLiteral("GetACP"));
    QCOMPARE(b.ItemText(), TextOf(kFunctions, QStringLiteral("GetACP")));
    srch->setFocus();
    QTest::keyClick(srch, Qt::Key_Return);
    QCOMPARE(b.NameListSelectedName(), QStringLiteral("GetTickCount"));
    QCOMPARE(b.ItemText(), TextOf(kFunctions, QStringLiteral("GetTickCount")));
}

void TestBrowser::searchInEmptyCategoryIsQuiet()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    s.chooseCategory(3);
    Browser& b = s.browser();
    s.ui.clear();
    b.srch()->setFocus();
    QTest::keyClicks(b.srch(), QStringLiteral("Sle"));
    // No name to look up: no error box on the keystrokes, nothing shown.
    QCOMPARE(s.ui.messages(), QStringList());
    QCOMPARE(b.ItemText(), QString());
    QVERIFY(!b.ItemDirty());
}

// ---- Selection list and clipboard ----

void TestBrowser::addRules_data()
{
    QTest::addColumn<QStringList>("added"); // item texts, each added in turn
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("enables"); // Copy and Edit > Remove

    const QString c = QStringLiteral("WM_USER = &H400");
    QTest::newRow("same text twice keeps one") << QStringList{c, c} << QStringList{c} << true;
    QTest::newRow("one character edited adds a second") << QStringList{c, QStringLiteral("WM_USER = &H401")}
                                                        << QStringList{c, QStringLiteral("WM_USER = &H401")} << true;
    QTest::newRow("case counts") << QStringList{c, c.toLower()} << QStringList{c, c.toLower()} << true;
    QTest::newRow("spaces only: nothing at all") << QStringList{QStringLiteral("   ")} << QStringList() << false;
    QTest::newRow("empty text: nothing at all") << QStringList{QString()} << QStringList() << false;
    QTest::newRow("surrounding spaces are kept") << QStringList{QStringLiteral("  ") + c + QStringLiteral(" ")}
                                                 << QStringList{QStringLiteral("  ") + c + QStringLiteral(" ")} << true;
    QTest::newRow("a type block whole") << QStringList{kPointType} << QStringList{kPointType} << true;
}

void TestBrowser::addRules()
{
    QFETCH(QStringList, added);
    QFETCH(QStringList, entries);
    QFETCH(bool, enables);

    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    b.btnCopy()->setEnabled(false);
    b.meRemove()->setEnabled(false);
    for (const QString& text : added) {
        b.SetItemText(text);
        QTest::mouseClick(b.btnAdd(), Qt::LeftButton);
    }
    QCOMPARE(SelectionEntries(b), entries);
    // Adding a text, taken or already listed, makes Copy available again; a
    // blank text does nothing.
    QCOMPARE(b.btnCopy()->isEnabled(), enables);
    QCOMPARE(b.meRemove()->isEnabled(), enables);
}

void TestBrowser::doubleClickOnNameAdds()
{
    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    s.doubleClickName(QStringLiteral("GetTickCount"));
    QCOMPARE(SelectionEntries(b), QStringList{TextOf(kFunctions, QStringLiteral("GetTickCount"))});
    QCOMPARE(b.lstAdd()->item(0)->data(Qt::UserRole).toInt(), 2);
    QCOMPARE(s.ui.messages(), QStringList());
}

void TestBrowser::copyFormat_data()
{
    QTest::addColumn<QList<int>>("categories"); // Combo1's index when each was added
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("function, constant, type in the order added")
        << QList<int>{2, 0, 1} << QStringList{QStringLiteral("F"), QStringLiteral("C"), QStringLiteral("T")}
        << QStringLiteral("Declare Function F\r\nPublic Const C\r\nT\r\n");
    QTest::newRow("sub") << QList<int>{3} << QStringList{QStringLiteral("S Lib \"user32\" ()")}
                         << QStringLiteral("Declare Sub S Lib \"user32\" ()\r\n");
    QTest::newRow("type block keeps its own line ends")
        << QList<int>{1, 0} << QStringList{kPointType, QStringLiteral("C = 1")}
        << kPointType + QStringLiteral("\r\nPublic Const C = 1\r\n");
    QTest::newRow("added with no category: nothing")
        << QList<int>{0, -1, 2} << QStringList{QStringLiteral("A = 1"), QStringLiteral("X"), QStringLiteral("F")}
        << QStringLiteral("Public Const A = 1\r\nDeclare Function F\r\n");
}

void TestBrowser::copyFormat()
{
    QFETCH(QList<int>, categories);
    QFETCH(QStringList, texts);
    QFETCH(QString, clipboard);

    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    for (int i = 0; i < texts.size(); ++i) {
        if (categories[i] < 0)
            b.SetComboIndex(-1);
        else
            s.chooseCategory(categories[i]);
        b.SetItemText(texts[i]);
        QTest::mouseClick(b.btnAdd(), Qt::LeftButton);
    }
    QCOMPARE(b.lstAdd()->count(), texts.size());

    QTest::mouseClick(b.btnCopy(), Qt::LeftButton);
    QCOMPARE(Clipboard(), clipboard);
    QCOMPARE(b.lstAdd()->count(), 0);
    QVERIFY(!b.btnCopy()->isEnabled());
}

void TestBrowser::copyOnEmptyListLeavesClipboard()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    s.browser().meCopy()->trigger();
    QCOMPARE(Clipboard(), QStringLiteral("kept"));
    QVERIFY(s.browser().btnCopy()->isEnabled());
}

void TestBrowser::copySays64BitVba_data()
{
    QTest::addColumn<QList<int>>("categories");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("for64"); // Copy for 64-bit VBA instead of Copy
    QTest::addColumn<bool>("warned");

    const QString longPtr = QStringLiteral("GetWindowLongPtr Lib \"user32\" (ByVal hWnd As LongPtr) As LongPtr");
    const QString longLong = QStringLiteral("S Lib \"k\" (ByVal n As LongLong)");
    const QString plain = QStringLiteral("GetTickCount Lib \"kernel32\" () As Long");
    const QString wideType = QStringLiteral("Type T\r\n\th As LongPtr\r\nEnd Type\r\n");

    QTest::newRow("32-bit function") << QList<int>{2} << QStringList{plain} << false << false;
    QTest::newRow("LongPtr function among others")
        << QList<int>{0, 2, 2} << QStringList{QStringLiteral("C = 1"), plain, longPtr} << false << true;
    QTest::newRow("LongLong sub") << QList<int>{3} << QStringList{longLong} << false << true;
    QTest::newRow("LongPtr type member") << QList<int>{1} << QStringList{wideType} << false << true;
    QTest::newRow("longptr in small letters")
        << QList<int>{2} << QStringList{QStringLiteral("F Lib \"k\" () As longptr")} << false << true;
    QTest::newRow("a name that holds the word")
        << QList<int>{2} << QStringList{QStringLiteral("F Lib \"k\" (ByVal LongPtrs As Long)")} << false << false;
    QTest::newRow("copied for 64-bit VBA") << QList<int>{2} << QStringList{longPtr} << true << false;
}

void TestBrowser::copySays64BitVba()
{
    QFETCH(QList<int>, categories);
    QFETCH(QStringList, texts);
    QFETCH(bool, for64);
    QFETCH(bool, warned);
    const QString warning = QStringLiteral("These declarations are for 64-bit VBA: use Copy for 64-bit VBA");

    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    // The new database's hint goes first: what is left is Copy's own message.
    b.statusBar()->clearMessage();
    for (int i = 0; i < texts.size(); ++i)
        b.AddEntry(texts[i], categories[i]);
    (for64 ? b.meCopy64() : b.meCopy())->trigger();

    QCOMPARE(b.lstAdd()->count(), 0);
    // Copy for 64-bit VBA says instead which entries no 64-bit set checked
    // (there is none here).
    QCOMPARE(b.StatusText(), warned  ? warning
                             : for64 ? QStringLiteral("Not checked, copied with PtrSafe as they stand (no 64-bit set "
                                                      "(win64api.txt) was found): GetWindowLongPtr")
                                     : QString());
    // The two commands say which VBA each writes for.
    QVERIFY(b.meCopy()->statusTip().contains(QLatin1String("32-bit VBA")));
    QVERIFY(b.meCopy64()->statusTip().contains(QLatin1String("LongPtr")));

    // The next copy of 32-bit declarations takes the warning away.
    b.AddEntry(QStringLiteral("GetTickCount Lib \"kernel32\" () As Long"), 2);
    b.meCopy()->trigger();
    QCOMPARE(b.StatusText(), QString());
}

void TestBrowser::removeEntries()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    for (const QString& text : {QStringLiteral("A = 1"), QStringLiteral("B = 2"), QStringLiteral("C = 3")}) {
        b.SetItemText(text);
        b.meAdd()->trigger();
    }

    // Nothing selected: Remove does nothing.
    b.lstAdd()->setCurrentItem(nullptr);
    b.meRemove()->trigger();
    QCOMPARE(SelectionEntries(b).size(), 3);

    b.lstAdd()->setCurrentRow(1);
    b.lstAdd()->setFocus();
    QTest::keyClick(b.lstAdd(), Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(SelectionEntries(b), (QStringList{QStringLiteral("A = 1"), QStringLiteral("C = 3")}));

    QListWidget* list = b.lstAdd();
    DoubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
    QCOMPARE(SelectionEntries(b), QStringList{QStringLiteral("A = 1")});

    // The Copy button keeps its state when the list runs empty.
    list->setCurrentRow(0);
    b.meRemove()->trigger();
    QCOMPARE(list->count(), 0);
    QVERIFY(b.btnCopy()->isEnabled());
}

void TestBrowser::copyThisItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("type block unchanged") << kPointType;
    QTest::newRow("no keyword added") << QStringLiteral("GetACP Lib \"kernel32\" () As Long");
    QTest::newRow("empty text") << QString();
}

void TestBrowser::copyThisItem()
{
    QFETCH(QString, text);
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    b.SetItemText(QStringLiteral("X = 1"));
    b.meAdd()->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    b.SetItemText(text);
    b.mpCopyOne()->trigger();
    QCOMPARE(Clipboard(), text);
    QCOMPARE(b.lstAdd()->count(), 1);
}

void TestBrowser::selectionShowsOneRowPerEntry()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    s.chooseCategory(1);
    b.SetItemText(kPointType);
    b.meAdd()->trigger();
    s.chooseCategory(0);
    b.SetItemText(QStringLiteral("C = 1"));
    b.meAdd()->trigger();
    Settle();

    QListWidget* list = b.lstAdd();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->visualItemRect(list->item(0)).height(), list->visualItemRect(list->item(1)).height());
    QCOMPARE(list->itemDelegate()->sizeHint(QStyleOptionViewItem(), list->model()->index(0, 0)).height(),
             list->itemDelegate()->sizeHint(QStyleOptionViewItem(), list->model()->index(1, 0)).height());
    // The entry keeps its whole text for Copy.
    QCOMPARE(SelectionEntries(b), (QStringList{kPointType, QStringLiteral("C = 1")}));
    QTest::mouseClick(b.btnCopy(), Qt::LeftButton);
    QCOMPARE(Clipboard(), kPointType + QStringLiteral("\r\nPublic Const C = 1\r\n"));
}

void TestBrowser::textBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("item text") << QStringLiteral("item");
    QTest::newRow("New Declaration dialog") << QStringLiteral("new");
    QTest::newRow("translator's editor") << QStringLiteral("translator");
}

void TestBrowser::textBoxes()
{
    QFETCH(QString, box);

    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    AddItem dialog;
    frmTranslator translator;
    QPlainTextEdit* edit = nullptr;
    std::function<void(const QString&)> set;
    std::function<QString()> get;
    if (box == QLatin1String("item")) {
        edit = b.txtItem();
        set = [&b](const QString& t) { b.SetItemText(t); };
        get = [&b] { return b.ItemText(); };
    } else if (box == QLatin1String("new")) {
        edit = dialog.Text1();
        set = [&dialog](const QString& t) { dialog.SetText(t); };
        get = [&dialog] { return dialog.Text(); };
    } else {
        edit = translator.Text1();
        set = [&translator](const QString& t) { translator.SetEditorText(t); };
        get = [&translator] { return translator.EditorText(); };
    }

    // Tab stops every 8 average characters of the box's font, as a text box has them.
    QCOMPARE(edit->tabStopDistance(), 8 * QFontMetricsF(edit->font()).averageCharWidth());
    QFont larger = edit->font();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    edit->setFont(larger);
    QCOMPARE(edit->tabStopDistance(), 8 * QFontMetricsF(larger).averageCharWidth());

    // Read back character for character: no-break spaces (byte 0xA0) included.
    const QString text = QStringLiteral("Type NB\r\n\tname\u00A0x As String * 4 ' a\u00A0b\r\nEnd Type\r\n");
    set(text);
    QCOMPARE(get(), text);
}

// ---- Shortcuts ----

void TestBrowser::shortcutsWinOverTextBoxes_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("action");

    const int ctrl = int(Qt::ControlModifier);
    QTest::newRow("Ctrl+C in the item text")
        << QStringLiteral("txtItem") << int(Qt::Key_C) << ctrl << QStringLiteral("meCopy");
    QTest::newRow("Ctrl+A in the item text")
        << QStringLiteral("txtItem") << int(Qt::Key_A) << ctrl << QStringLiteral("meAdd");
    QTest::newRow("Ctrl+R in the item text")
        << QStringLiteral("txtItem") << int(Qt::Key_R) << ctrl << QStringLiteral("meRemove");
    QTest::newRow("F6 in the item text") << QStringLiteral("txtItem") << int(Qt::Key_F6) << 0
                                         << QStringLiteral("miNew");
    QTest::newRow("F7 in the item text") << QStringLiteral("txtItem") << int(Qt::Key_F7) << 0
                                         << QStringLiteral("miReplace");
    QTest::newRow("F8 in the item text") << QStringLiteral("txtItem") << int(Qt::Key_F8) << 0
                                         << QStringLiteral("miDelete");
    QTest::newRow("Ctrl+A in the search box")
        << QStringLiteral("srch") << int(Qt::Key_A) << ctrl << QStringLiteral("meAdd");
    QTest::newRow("Ctrl+C in the search box")
        << QStringLiteral("srch") << int(Qt::Key_C) << ctrl << QStringLiteral("meCopy");
    QTest::newRow("Ctrl+A in the name list")
        << QStringLiteral("DBList1") << int(Qt::Key_A) << ctrl << QStringLiteral("meAdd");
    QTest::newRow("Ctrl+C in the selection list")
        << QStringLiteral("lstAdd") << int(Qt::Key_C) << ctrl << QStringLiteral("meCopy");
}

void TestBrowser::shortcutsWinOverTextBoxes()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, action);

    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    QWidget* target = b.findChild<QWidget*>(focus);
    QVERIFY(target);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);

    const QList<QAction*> actions{b.miNew(), b.miReplace(), b.miDelete(), b.meAdd(), b.meRemove(), b.meCopy()};
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAction* a : actions)
        spies << std::make_shared<QSignalSpy>(a, &QAction::triggered);

    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    for (int i = 0; i < actions.size(); ++i)
        QCOMPARE(spies[i]->count(), actions[i]->objectName() == action ? 1 : 0);
}

void TestBrowser::ctrlCInItemTextCopiesSelection()
{
    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    s.clickName(QStringLiteral("GetACP"));
    b.meAdd()->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    QPlainTextEdit* box = b.txtItem();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ShiftModifier); // some text selected
    QVERIFY(box->textCursor().hasSelection());
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(Clipboard(), QStringLiteral("Declare Function ") + TextOf(kFunctions, QStringLiteral("GetACP"))
                              + QStringLiteral("\r\n"));
    QCOMPARE(b.lstAdd()->count(), 0);
}

void TestBrowser::ctrlAInItemTextAddsItem()
{
    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    s.clickName(QStringLiteral("GetVersion"));
    QPlainTextEdit* box = b.txtItem();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(SelectionEntries(b), QStringList{TextOf(kFunctions, QStringLiteral("GetVersion"))});
    QCOMPARE(b.lstAdd()->item(0)->data(Qt::UserRole).toInt(), 2);
    QVERIFY(!box->textCursor().hasSelection());
}

void TestBrowser::shortcutsOfDisabledMenusStayWithTheBox()
{
    BrowserSession s;
    s.start(QStringList()); // no database: the prompt is cancelled
    QVERIFY(s.show());
    Browser& b = s.browser();
    b.SetEditItemMenusEnabled(false);
    b.SetItemText(QStringLiteral("abc"));
    QSignalSpy added(b.meAdd(), &QAction::triggered);
    QPlainTextEdit* box = b.txtItem();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(b.lstAdd()->count(), 0);
    QCOMPARE(box->textCursor().selectedText(), QStringLiteral("abc"));
}

// ---- Menu states and popups ----

void TestBrowser::itemDirtyAndItemMenu()
{
    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    s.clickName(QStringLiteral("GetACP"));
    OpenAndClose(b.mi_Item());
    QVERIFY(!b.miReplace()->isEnabled());

    QTest::keyClicks(b.txtItem(), QStringLiteral("x"));
    OpenAndClose(b.mi_Item());
    QVERIFY(b.miReplace()->isEnabled());

    // Clicking the name again shows the stored text: nothing left to save.
    s.clickName(QStringLiteral("GetACP"));
    QCOMPARE(b.ItemText(), TextOf(kFunctions, QStringLiteral("GetACP")));
    OpenAndClose(b.mi_Item());
    QVERIFY(!b.miReplace()->isEnabled());

    // Switching category empties the text: that counts as a change.
    s.chooseCategory(0);
    QCOMPARE(b.ItemText(), QString());
    OpenAndClose(b.mi_Item());
    QVERIFY(b.miReplace()->isEnabled());
}

void TestBrowser::menuStates_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("entries");   // in the selection list
    QTest::addColumn<bool>("selected"); // an entry of it selected
    QTest::addColumn<bool>("listed");   // Add and Delete Item: the name list has names
    QTest::addColumn<bool>("remove");
    QTest::addColumn<bool>("copy");

    QTest::newRow("empty category, empty selection") << 3 << 0 << false << false << false << false;
    QTest::newRow("names listed") << 2 << 0 << false << true << false << false;
    QTest::newRow("entries, none selected") << 2 << 2 << false << true << false << true;
    QTest::newRow("entry selected") << 3 << 2 << true << false << true << true;
}

void TestBrowser::menuStates()
{
    QFETCH(int, category);
    QFETCH(int, entries);
    QFETCH(bool, selected);
    QFETCH(bool, listed);
    QFETCH(bool, remove);
    QFETCH(bool, copy);

    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    for (int i = 0; i < entries; ++i) {
        b.SetItemText(QStringLiteral("E%1 = 1").arg(i));
        b.meAdd()->trigger();
    }
    if (selected)
        b.lstAdd()->setCurrentRow(0);
    else
        b.lstAdd()->setCurrentItem(nullptr);
    s.chooseCategory(category);

    OpenAndClose(b.mi_Item());
    QVERIFY(b.miNew()->isEnabled());
    QCOMPARE(b.miDelete()->isEnabled(), listed);
    OpenAndClose(b.me_Edit());
    QCOMPARE(b.meAdd()->isEnabled(), listed);
    QCOMPARE(b.meRemove()->isEnabled(), remove);
    QCOMPARE(b.meCopy()->isEnabled(), copy);
}

void TestBrowser::popups_data()
{
    QTest::addColumn<QString>("over");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("menu"); // empty: none pops up

    const int right = int(Qt::RightButton);
    QTest::newRow("right on the item text") << QStringLiteral("txtItem") << right << QStringLiteral("mp_PopText");
    QTest::newRow("middle on the item text")
        << QStringLiteral("txtItem") << int(Qt::MiddleButton) << QStringLiteral("mp_PopText");
    QTest::newRow("right on the name list") << QStringLiteral("DBList1") << right << QStringLiteral("me_Edit");
    QTest::newRow("right on the selection list") << QStringLiteral("lstAdd") << right << QStringLiteral("me_Edit");
    QTest::newRow("right on the background") << QStringLiteral("client") << right << QStringLiteral("me_Edit");
    QTest::newRow("middle on the background")
        << QStringLiteral("client") << int(Qt::MiddleButton) << QStringLiteral("me_Edit");
    QTest::newRow("left on the background") << QStringLiteral("client") << int(Qt::LeftButton) << QString();
    QTest::newRow("left on the item text") << QStringLiteral("txtItem") << int(Qt::LeftButton) << QString();
    // The background's menu is for the background alone, not for the controls on it.
    QTest::newRow("right on the category box") << QStringLiteral("Combo1") << right << QString();
    QTest::newRow("right on Add") << QStringLiteral("btnAdd") << right << QString();
    QTest::newRow("right on Copy") << QStringLiteral("btnCopy") << right << QString();
}

void TestBrowser::popups()
{
    QFETCH(QString, over);
    QFETCH(int, button);
    QFETCH(QString, menu);

    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    QWidget* widget = b.findChild<QWidget*>(over);
    QVERIFY(widget);
    QPoint at(widget->width() / 2, widget->height() / 2);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        widget = area->viewport();
    if (over == QLatin1String("client"))
        at = QPoint(4, 4); // above the top row: free background

    QTest::mousePress(widget, Qt::MouseButton(button), {}, at);
    Settle();
    QWidget* popup = QApplication::activePopupWidget();
    QCOMPARE(popup ? popup->objectName() : QString(), menu);
    if (popup) {
        // Popped up beside the pointer, with its states computed as it opened.
        QVERIFY(popup->geometry().contains(widget->mapToGlobal(at) + QPoint(1, 1)));
        if (menu == QLatin1String("me_Edit"))
            QCOMPARE(b.meCopy()->isEnabled(), false);
        popup->hide();
    }
    QTest::mouseRelease(widget, Qt::MouseButton(button), {}, at);
}

void TestBrowser::popupChoiceWithEitherButton_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
}

void TestBrowser::popupChoiceWithEitherButton()
{
    QFETCH(int, button);
    BrowserSession s;
    startWithFunctions(s);
    Browser& b = s.browser();
    s.clickName(QStringLiteral("GetTickCount"));
    QWidget* viewport = b.txtItem()->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(10, 10));
    Settle();
    QMenu* menu = b.mp_PopText();
    QCOMPARE(QApplication::activePopupWidget(), menu);
    const QPoint item = menu->actionGeometry(b.mpAdd()).center();
    QTest::mouseClick(menu, Qt::MouseButton(button), {}, item);
    Settle();
    QCOMPARE(SelectionEntries(b), QStringList{TextOf(kFunctions, QStringLiteral("GetTickCount"))});
    QVERIFY(!menu->isVisible());
}

// ---- File menu ----

void TestBrowser::openDatabaseCommand()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    const QString filter = QStringLiteral("Database files (*.mdb)|*.mdb|All files (*.*)|*.*");

    // Cancelled: nothing changes.
    s.ui.clear();
    b.mfOpenDB()->trigger();
    QCOMPARE(s.ui.shown.size(), 1);
    QCOMPARE(s.ui.shown[0].kind, QStringLiteral("open"));
    QCOMPARE(s.ui.shown[0].request.title, QStringLiteral("Open Database"));
    QCOMPARE(s.ui.shown[0].request.filter, filter);
    QCOMPARE(s.ui.shown[0].request.folder, s.home());
    QCOMPARE(s.ui.shown[0].request.fileName, QString());
    QCOMPARE(b.windowTitle(), QStringLiteral("Zuveru - WIN32API"));

    // A second database, opened by the command; Types was open before.
    s.ui.inputAnswers << QStringLiteral("Other");
    b.mfCreateDB()->trigger();
    QCOMPARE(b.windowTitle(), QStringLiteral("Zuveru - OTHER"));
    s.chooseCategory(1);
    const QString first = s.home() + QStringLiteral("/WIN32API.mdb");
    s.ui.clear();
    s.ui.openAnswers << first;
    b.mfOpenDB()->trigger();
    QCOMPARE(b.windowTitle(), QStringLiteral("Zuveru - WIN32API.MDB"));
    QCOMPARE(b.ComboText(), QStringLiteral("Constants"));

    // The next time it offers the file chosen last.
    s.ui.clear();
    b.mfOpenDB()->trigger();
    QCOMPARE(s.ui.shown.size(), 1);
    QCOMPARE(s.ui.shown[0].request.fileName, first);

    // A file that is no database: reported by the open, the window shows none open.
    const QString text = s.home() + QStringLiteral("/notes.mdb");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database\r\n");
    file.close();
    s.ui.clear();
    s.ui.openAnswers << text;
    b.mfOpenDB()->trigger();
    QCOMPARE(s.ui.messages().size(), 1);
    QVERIFY(s.ui.messages()[0].endsWith(QStringLiteral("Can't open database.")));
    QCOMPARE(b.windowTitle(), QStringLiteral("Zuveru"));
    QVERIFY(!b.mi_Item()->menuAction()->isEnabled());
    QVERIFY(!b.me_Edit()->menuAction()->isEnabled());
}

void TestBrowser::importTextCommand()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    s.chooseCategory(2);
    const QString path = s.home() + QStringLiteral("/decls.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Public Const WM_USER = &H400\r\n"
               "Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n");
    file.close();

    s.ui.clear();
    s.ui.openAnswers << path;
    b.mfImport()->trigger();
    QVERIFY(!s.ui.shown.isEmpty());
    const FileDialogRequest request = s.ui.shown[0].request;
    QCOMPARE(request.title, QStringLiteral("Import declarations"));
    QCOMPARE(request.filter, QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"));
    QCOMPARE(request.folder, s.home());
    QCOMPARE(request.fileName, QString());
    // The first category is open again and shows what came in.
    QCOMPARE(b.ComboText(), QStringLiteral("Constants"));
    QCOMPARE(b.NameList()->Rows(), QStringList{QStringLiteral("WM_USER")});
    QCOMPARE(s.namesInFile(QStringLiteral("Functions")), QStringList{QStringLiteral("GetTickCount")});

    // Open Database then offers the text file, the last file chosen.
    s.ui.clear();
    b.mfOpenDB()->trigger();
    QCOMPARE(s.ui.shown[0].request.fileName, path);
}

QList<frmTranslator*> Translators()
{
    QList<frmTranslator*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<frmTranslator*>(w); t && t->isVisible())
            found << t;
    return found;
}

void TestBrowser::importOpensOneTranslator()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    QCOMPARE(b.mfTranslator()->text(), QStringLiteral("&Import..."));

    b.mfTranslator()->trigger();
    QCOMPARE(Translators().size(), 1);
    QPointer<frmTranslator> first = Translators().first();
    QVERIFY(!first->isModal());
    QVERIFY(b.isEnabled());

    // Open already: the same window comes to the front.
    b.mfTranslator()->trigger();
    QCOMPARE(Translators(), QList<frmTranslator*>{first.data()});

    // Closed, it is loaded afresh the next time.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    b.mfTranslator()->trigger();
    QCOMPARE(Translators().size(), 1);
    QPointer<frmTranslator> second = Translators().first();

    // Ending the program takes it along.
    s.stop();
    QVERIFY(second.isNull());
}

void TestBrowser::closingEndsTheProgram()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    s.browser().SetItemText(QStringLiteral("unsaved = 1"));
    s.browser().mfExit()->trigger();
    QVERIFY(!s.browser().isVisible());
    QCOMPARE(CurrentMousePointer(), MousePointer::Hourglass);
    QCOMPARE(s.ui.messages(), QStringList()); // nothing is asked on the way out
}

ZV_TEST_MAIN(TestBrowser)
#include "tst_browser.moc"
