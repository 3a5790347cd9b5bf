#include "support/BrowserSession.h"
#include "support/TestMain.h"

#include "browser/Browser.h"
#include "browser/FindResultsModel.h"
#include "browser/frmFind.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTreeView>
#include <QtTest>

namespace {

QString TypeText(const QString& name, const QStringList& members)
{
    QString text = QStringLiteral("Type ") + name + QStringLiteral("\r\n");
    for (const QString& m : members)
        text += QStringLiteral("\t") + m + QStringLiteral("\r\n");
    return text + QStringLiteral("End Type\r\n");
}

const QString kRect = TypeText(QStringLiteral("RECT"), {QStringLiteral("Left As Long"), QStringLiteral("Top As Long")});
const QString kPoint = TypeText(QStringLiteral("POINTAPI"), {QStringLiteral("x As Long"), QStringLiteral("y As Long")});
const QString kMsg =
    TypeText(QStringLiteral("MSG"), {QStringLiteral("hwnd As Long"), QStringLiteral("pt As POINTAPI")});
const QString kPlacement = TypeText(QStringLiteral("WINDOWPLACEMENT"),
                                    {QStringLiteral("ptMinPosition As POINTAPI"), QStringLiteral("rcNormal As RECT")});

const QList<NameText> kConstants = {
    {QStringLiteral("MSG_273"), QStringLiteral("MSG_273 = 273")},
    {QStringLiteral("WM_COMMAND"), QStringLiteral("WM_COMMAND = &H111")},
    {QStringLiteral("WM_SETTEXT"), QStringLiteral("WM_SETTEXT = &HC ' sets a caption")},
    {QStringLiteral("WM_USER"), QStringLiteral("WM_USER = &H400")},
};
const QList<NameText> kTypes = {
    {QStringLiteral("MSG"), kMsg},
    {QStringLiteral("POINTAPI"), kPoint},
    {QStringLiteral("RECT"), kRect},
    {QStringLiteral("WINDOWPLACEMENT"), kPlacement},
};
const QList<NameText> kFunctions = {
    {QStringLiteral("GetCursorPos"), QStringLiteral("GetCursorPos Lib \"user32\" (lpPoint As POINTAPI) As Long")},
    {QStringLiteral("GetMessage"),
     QStringLiteral("GetMessage Lib \"user32\" Alias \"GetMessageA\" (lpMsg As MSG, ByVal hwnd As Long) As Long")},
    {QStringLiteral("GetWindowPlacement"),
     QStringLiteral("GetWindowPlacement Lib \"user32\" (ByVal hwnd As Long, lpwndpl As WINDOWPLACEMENT) As Long")},
    {QStringLiteral("GetWindowRect"),
     QStringLiteral("GetWindowRect Lib \"user32\" (ByVal hwnd As Long, lpRect As RECT) As Long")},
    {QStringLiteral("QueryIt"), QStringLiteral("QueryIt Lib \"ole32\" (p As IUnknown, r As RECT) As Long")},
};
const QList<NameText> kSubs = {
    {QStringLiteral("Sleep"), QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)")},
};

QStringList ResultRows(const frmFind& f)
{
    QStringList rows;
    const FindResultsModel* m = f.Results();
    for (int r = 0; r < m->rowCount(); ++r) {
        QString row = m->data(m->index(r, 0)).toString();
        if (m->Kind(r) == FindResultsModel::RowKind::Entry)
            row += QLatin1Char('|') + m->data(m->index(r, 1)).toString() + QLatin1Char('|')
                   + m->data(m->index(r, 2)).toString();
        rows << row;
    }
    return rows;
}

QString CurrentName(const frmFind& f)
{
    const QModelIndex current = f.lstResults()->currentIndex();
    return current.isValid() ? f.Results()->data(f.Results()->index(current.row(), 0)).toString() : QString();
}

// Types in the search box as a user does and waits for the results on screen.
bool TypeAndWait(frmFind& f, const QString& text)
{
    f.txtFind()->clear();
    QTest::keyClicks(f.txtFind(), text);
    return QTest::qWaitFor([&] { return f.Shown() == f.Issued(); }, 5000);
}

} // namespace

class TestFindDialog : public QObject
{
    Q_OBJECT

private slots:
    void newEditEntriesComeAfterTheDesignedOnes();
    void newEntriesStates_data();
    void newEntriesStates();
    void copyFor64BitVba_data();
    void copyFor64BitVba();

    void addWithTypes_data();
    void addWithTypes();
    void addWithTypesFromThePopup();

    void findGroupsResults_data();
    void findGroupsResults();
    void enterShowsTheResultInTheMainWindow();
    void doubleClickSwitchesCategory();
    void addFromTheDialog();
    void upAndDownSkipHeadings();
    void resultsAreCapped();
    void shareOut_data();
    void shareOut();
    void changedDatabaseIsSearchedAnew();
    void laterKeystrokeWins();
    void placeBeside_data();
    void placeBeside();
    void opensBesideTheMainWindow();

private:
    // A shown window whose database holds the fixture's four categories.
    void startFilled(BrowserSession& s);
    // Edit, Find: by its shortcut, or from the menu.
    frmFind* openFind(Browser& b, bool shortcut = false);
};

void TestFindDialog::startFilled(BrowserSession& s)
{
    s.start();
    s.insert(QStringLiteral("Constants"), kConstants);
    s.insert(QStringLiteral("Types"), kTypes);
    s.insert(QStringLiteral("Functions"), kFunctions);
    s.insert(QStringLiteral("Subs"), kSubs);
    QVERIFY(s.show());
    s.chooseCategory(0);
}

frmFind* TestFindDialog::openFind(Browser& b, bool shortcut)
{
    if (shortcut) {
        b.activateWindow();
        QTest::keyClick(&b, Qt::Key_F, Qt::ControlModifier);
    } else {
        b.meFind()->trigger();
    }
    frmFind* f = b.FindDialog();
    if (f && !QTest::qWaitForWindowExposed(f))
        return nullptr;
    return f;
}

void TestFindDialog::newEditEntriesComeAfterTheDesignedOnes()
{
    BrowserSession s;
    s.start();
    const Browser& b = s.browser();
    QStringList edit;
    for (const QAction* a : b.me_Edit()->actions())
        edit << a->text() + QLatin1Char('=') + a->shortcut().toString();
    QCOMPARE(edit, (QStringList{QStringLiteral("&Add=Ctrl+A"), QStringLiteral("&Remove=Ctrl+R"),
                                QStringLiteral("&Copy=Ctrl+C"), QStringLiteral("Copy for 64-bit VBA="),
                                QStringLiteral("&Find...=Ctrl+F"), QStringLiteral("Add with &Types="),
                                QStringLiteral("&Documentation=F1")}));
    QStringList popup;
    for (const QAction* a : b.mp_PopText()->actions())
        popup << a->text();
    QCOMPARE(popup, (QStringList{QStringLiteral("&Add"), QStringLiteral("&Copy this item"), QStringLiteral("C&opy"),
                                 QStringLiteral("Add with &Types")}));
}

void TestFindDialog::newEntriesStates_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("copy64");
    QTest::addColumn<bool>("addTypes");

    QTest::newRow("names listed, nothing collected") << 2 << 0 << false << true;
    QTest::newRow("names listed, entries collected") << 2 << 2 << true << true;
    QTest::newRow("empty category, entries collected") << 3 << 1 << true << false;
}

void TestFindDialog::newEntriesStates()
{
    QFETCH(int, category);
    QFETCH(int, entries);
    QFETCH(bool, copy64);
    QFETCH(bool, addTypes);

    BrowserSession s;
    s.start();
    s.insert(QStringLiteral("Functions"), kFunctions);
    QVERIFY(s.show());
    Browser& b = s.browser();
    s.chooseCategory(2);
    for (int i = 0; i < entries; ++i) {
        b.SetItemText(QStringLiteral("E%1 Lib \"k\" ()").arg(i));
        b.meAdd()->trigger();
    }
    s.chooseCategory(category);
    OpenAndClose(b.me_Edit());
    QCOMPARE(b.meCopy64()->isEnabled(), copy64);
    QCOMPARE(b.meAddTypes()->isEnabled(), addTypes);
    QVERIFY(b.meFind()->isEnabled());
    OpenAndClose(b.mp_PopText());
    QCOMPARE(b.mpAddTypes()->isEnabled(), addTypes);
}

void TestFindDialog::copyFor64BitVba_data()
{
    QTest::addColumn<QList<int>>("categories");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("function, constant, type, sub in the order added")
        << QList<int>{2, 0, 1, 3}
        << QStringList{QStringLiteral("F Lib \"k\" () As Long"), QStringLiteral("C = 1"), kPoint,
                       QStringLiteral("S Lib \"k\" ()")}
        << QStringLiteral("Declare PtrSafe Function F Lib \"k\" () As Long\r\nPublic Const C = 1\r\n") + kPoint
               + QStringLiteral("\r\nDeclare PtrSafe Sub S Lib \"k\" ()\r\n");
    QTest::newRow("added with no category: nothing")
        << QList<int>{-1, 3} << QStringList{QStringLiteral("X"), QStringLiteral("S Lib \"k\" ()")}
        << QStringLiteral("Declare PtrSafe Sub S Lib \"k\" ()\r\n");
}

void TestFindDialog::copyFor64BitVba()
{
    QFETCH(QList<int>, categories);
    QFETCH(QStringList, texts);
    QFETCH(QString, clipboard);

    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    for (int i = 0; i < texts.size(); ++i)
        b.AddEntry(texts[i], categories[i]);
    b.meCopy64()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    QCOMPARE(b.lstAdd()->count(), 0);
    QVERIFY(!b.btnCopy()->isEnabled());

    // On an empty list it leaves the clipboard alone, as Copy does.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    b.meCopy64()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

void TestFindDialog::addWithTypes_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("listedBefore"); // Types in the selection list already
    QTest::addColumn<QStringList>("entries");      // the selection list afterwards
    QTest::addColumn<QString>("status");

    const QString rect = TextOf(kFunctions, QStringLiteral("GetWindowRect"));
    QTest::newRow("a function and the Type it takes") << 2 << QStringLiteral("GetWindowRect") << QStringList{}
                                                      << QStringList{kRect, rect} << QStringLiteral("1 Type added");
    QTest::newRow("a Type used by a Type used by a function")
        << 2 << QStringLiteral("GetMessage") << QStringList{}
        << QStringList{kPoint, kMsg, TextOf(kFunctions, QStringLiteral("GetMessage"))}
        << QStringLiteral("2 Types added");
    QTest::newRow("a Type already in the list is not added again")
        << 2 << QStringLiteral("GetWindowPlacement") << QStringList{kRect}
        << QStringList{kRect, kPoint, kPlacement, TextOf(kFunctions, QStringLiteral("GetWindowPlacement"))}
        << QStringLiteral("2 Types added, 1 listed already");
    QTest::newRow("a Type missing from the database")
        << 2 << QStringLiteral("QueryIt") << QStringList{}
        << QStringList{kRect, TextOf(kFunctions, QStringLiteral("QueryIt"))}
        << QStringLiteral("1 Type added, 1 not in the database: IUnknown");
    QTest::newRow("a Type and the Types of its members")
        << 1 << QStringLiteral("WINDOWPLACEMENT") << QStringList{} << QStringList{kPoint, kRect, kPlacement}
        << QStringLiteral("2 Types added");
    QTest::newRow("nothing used") << 3 << QStringLiteral("Sleep") << QStringList{}
                                  << QStringList{TextOf(kSubs, QStringLiteral("Sleep"))}
                                  << QStringLiteral("0 Types added");
}

void TestFindDialog::addWithTypes()
{
    QFETCH(int, category);
    QFETCH(QString, name);
    QFETCH(QStringList, listedBefore);
    QFETCH(QStringList, entries);
    QFETCH(QString, status);

    BrowserSession s;
    startFilled(s);
    Browser& b = s.browser();
    for (const QString& type : listedBefore)
        b.AddEntry(type, 1);
    s.chooseCategory(category);
    s.clickName(name);
    b.meAddTypes()->trigger();
    QCOMPARE(SelectionEntries(b), entries);
    QCOMPARE(b.StatusText(), status);
    for (int i = 0; i < b.lstAdd()->count() - 1; ++i)
        QCOMPARE(b.lstAdd()->item(i)->data(Qt::UserRole).toInt(), 1);
    QCOMPARE(b.lstAdd()->item(b.lstAdd()->count() - 1)->data(Qt::UserRole).toInt(), category);
    QVERIFY(b.btnCopy()->isEnabled());
}

void TestFindDialog::addWithTypesFromThePopup()
{
    BrowserSession s;
    startFilled(s);
    Browser& b = s.browser();
    s.chooseCategory(2);
    s.clickName(QStringLiteral("GetWindowRect"));
    b.mpAddTypes()->trigger();
    // Twice: the Type and the function are each in the list once.
    b.mpAddTypes()->trigger();
    QCOMPARE(b.StatusText(), QStringLiteral("0 Types added, 1 listed already"));
    b.meCopy()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), kRect + QStringLiteral("\r\nDeclare Function ")
                                                       + TextOf(kFunctions, QStringLiteral("GetWindowRect"))
                                                       + QStringLiteral("\r\n"));
}

void TestFindDialog::findGroupsResults_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("status");

    QTest::newRow("value in hex finds decimal and hex")
        << int(FindMode::Value) << QStringLiteral("&H111")
        << QStringList{QStringLiteral("Constants (2)"), QStringLiteral("MSG_273|Constants|MSG_273 = 273"),
                       QStringLiteral("WM_COMMAND|Constants|WM_COMMAND = &H111")}
        << QStringLiteral("2 found");
    QTest::newRow("value that is no number") << int(FindMode::Value) << QStringLiteral("&H11X") << QStringList{}
                                             << QStringLiteral("Not a number: type it as 273, &H111 or 0x111.");
    QTest::newRow("name contains, grouped by category")
        << int(FindMode::NameContains) << QStringLiteral("msg")
        << QStringList{QStringLiteral("Constants (1)"), QStringLiteral("MSG_273|Constants|MSG_273 = 273"),
                       QStringLiteral("Types (1)"), QStringLiteral("MSG|Types|Type MSG")}
        << QStringLiteral("2 found");
    QTest::newRow("pattern") << int(FindMode::NamePattern) << QStringLiteral("get*rect")
                             << QStringList{QStringLiteral("Functions (1)"),
                                            QStringLiteral("GetWindowRect|Functions|")
                                                + TextOf(kFunctions, QStringLiteral("GetWindowRect"))}
                             << QStringLiteral("1 found");
    QTest::newRow("text contains a Type used")
        << int(FindMode::TextContains) << QStringLiteral("as rect")
        << QStringList{QStringLiteral("Types (1)"), QStringLiteral("WINDOWPLACEMENT|Types|Type WINDOWPLACEMENT"),
                       QStringLiteral("Functions (2)"),
                       QStringLiteral("GetWindowRect|Functions|") + TextOf(kFunctions, QStringLiteral("GetWindowRect")),
                       QStringLiteral("QueryIt|Functions|") + TextOf(kFunctions, QStringLiteral("QueryIt"))}
        << QStringLiteral("3 found");
    QTest::newRow("nothing found") << int(FindMode::NameContains) << QStringLiteral("zzz") << QStringList{}
                                   << QStringLiteral("Nothing found.");
}

void TestFindDialog::findGroupsResults()
{
    QFETCH(int, mode);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFETCH(QString, status);

    BrowserSession s;
    startFilled(s);
    frmFind* f = openFind(s.browser(), true);
    QVERIFY(f);
    QCOMPARE(f->windowTitle(), QStringLiteral("Find Declarations"));
    QVERIFY(!f->isModal());
    QCOMPARE(f->Mode(), FindMode::NameContains);
    f->optMode(FindMode(mode))->click();
    QVERIFY(TypeAndWait(*f, query));
    QCOMPARE(ResultRows(*f), rows);
    QCOMPARE(f->lblStatus()->text(), status);
    // The first result is current, so Enter can show it.
    QCOMPARE(f->btnShow()->isEnabled(), !rows.isEmpty());
    if (!rows.isEmpty())
        QCOMPARE(CurrentName(*f), rows.at(1).section(QLatin1Char('|'), 0, 0));
}

void TestFindDialog::enterShowsTheResultInTheMainWindow()
{
    BrowserSession s;
    startFilled(s);
    Browser& b = s.browser();
    s.chooseCategory(2);
    frmFind* f = openFind(b);
    QVERIFY(f);
    f->optMode(FindMode::Value)->click();
    QVERIFY(TypeAndWait(*f, QStringLiteral("&H111")));
    QTest::keyClick(f->txtFind(), Qt::Key_Down);
    QCOMPARE(CurrentName(*f), QStringLiteral("WM_COMMAND"));
    QTest::keyClick(f->txtFind(), Qt::Key_Return);

    QCOMPARE(b.ComboIndex(), 0);
    QCOMPARE(b.NameListSelectedName(), QStringLiteral("WM_COMMAND"));
    QCOMPARE(b.ItemText(), QStringLiteral("WM_COMMAND = &H111"));
    QVERIFY(!b.ItemDirty());
    QVERIFY(s.ui.messages().isEmpty());
    // The dialog stays, for the next search.
    QVERIFY(f->isVisible());
}

void TestFindDialog::doubleClickSwitchesCategory()
{
    BrowserSession s;
    startFilled(s);
    Browser& b = s.browser();
    frmFind* f = openFind(b);
    QVERIFY(f);
    QVERIFY(TypeAndWait(*f, QStringLiteral("getcursor")));
    const QModelIndex result = f->Results()->index(1, 0);
    const QRect rect = f->lstResults()->visualRect(result);
    DoubleClick(f->lstResults()->viewport(), rect.center());
    QCOMPARE(b.ComboText(), QStringLiteral("Functions"));
    QCOMPARE(b.NameListSelectedName(), QStringLiteral("GetCursorPos"));
    QCOMPARE(b.ItemText(), TextOf(kFunctions, QStringLiteral("GetCursorPos")));

    // A double-click on a heading shows nothing.
    s.chooseCategory(3);
    const QRect heading = f->lstResults()->visualRect(f->Results()->index(0, 0));
    DoubleClick(f->lstResults()->viewport(), heading.center());
    QCOMPARE(b.ComboText(), QStringLiteral("Subs"));
}

void TestFindDialog::addFromTheDialog()
{
    BrowserSession s;
    startFilled(s);
    Browser& b = s.browser();
    frmFind* f = openFind(b);
    QVERIFY(f);
    QVERIFY(TypeAndWait(*f, QStringLiteral("rect")));
    QCOMPARE(CurrentName(*f), QStringLiteral("RECT"));
    QTest::mouseClick(f->btnAdd(), Qt::LeftButton);
    QTest::keyClick(f->txtFind(), Qt::Key_Down);
    QCOMPARE(CurrentName(*f), QStringLiteral("GetWindowRect"));
    QTest::keyClick(f, Qt::Key_A, Qt::AltModifier);
    // The same result again is not a second entry.
    QTest::mouseClick(f->btnAdd(), Qt::LeftButton);
    QCOMPARE(f->lblStatus()->text(), QStringLiteral("GetWindowRect added to the selection list"));
    QCOMPARE(b.lstAdd()->count(), 2);
    QVERIFY(b.btnCopy()->isEnabled());
    b.meCopy()->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), kRect + QStringLiteral("\r\nDeclare Function ")
                                                       + TextOf(kFunctions, QStringLiteral("GetWindowRect"))
                                                       + QStringLiteral("\r\n"));
}

void TestFindDialog::upAndDownSkipHeadings()
{
    BrowserSession s;
    startFilled(s);
    frmFind* f = openFind(s.browser());
    QVERIFY(f);
    f->optMode(FindMode::NamePattern)->click();
    QVERIFY(TypeAndWait(*f, QStringLiteral("*s*")));
    QStringList visited{CurrentName(*f)};
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(f->txtFind(), Qt::Key_Down);
        if (visited.last() != CurrentName(*f))
            visited << CurrentName(*f);
    }
    QCOMPARE(visited, (QStringList{QStringLiteral("MSG_273"), QStringLiteral("WM_SETTEXT"), QStringLiteral("WM_USER"),
                                   QStringLiteral("MSG"), QStringLiteral("GetCursorPos"), QStringLiteral("GetMessage"),
                                   QStringLiteral("Sleep")}));
    QTest::keyClick(f->lstResults(), Qt::Key_Up);
    QCOMPARE(CurrentName(*f), QStringLiteral("GetMessage"));
    QCOMPARE(f->txtFind()->text(), QStringLiteral("*s*"));
}

void TestFindDialog::resultsAreCapped()
{
    BrowserSession s;
    s.start();
    QList<NameText> many;
    for (int i = 0; i < 6000; ++i)
        many << NameText{QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("C%1 = %1").arg(i)};
    s.insert(QStringLiteral("Constants"), many);
    s.insert(QStringLiteral("Functions"), kFunctions);
    QVERIFY(s.show());
    s.chooseCategory(0);
    frmFind* f = openFind(s.browser());
    QVERIFY(f);
    // 6,000 constants and GetCursorPos, GetWindowPlacement, GetWindowRect.
    QVERIFY(TypeAndWait(*f, QStringLiteral("c")));
    const FindResultsModel* m = f->Results();
    QCOMPARE(m->Found(), 6003);
    QCOMPARE(m->Shown(), FindResultsModel::kShownEntries);
    QCOMPARE(f->lblStatus()->text(), QStringLiteral("6,003 found, 5,000 shown"));
    const QStringList rows = ResultRows(*f);
    QCOMPARE(rows.size(), 1 + 4997 + 1 + 1 + 3);
    QCOMPARE(rows.first(), QStringLiteral("Constants (6,000)"));
    QCOMPARE(rows.at(1), QStringLiteral("C0000|Constants|C0 = 0"));
    QCOMPARE(rows.at(4998), QStringLiteral("1,003 more"));
    QCOMPARE(rows.at(4999), QStringLiteral("Functions (3)"));
    QVERIFY(f->lstResults()->isFirstColumnSpanned(4998, QModelIndex()));
    QVERIFY(!f->lstResults()->isFirstColumnSpanned(1, QModelIndex()));
}

void TestFindDialog::shareOut_data()
{
    QTest::addColumn<QList<qsizetype>>("counts");
    QTest::addColumn<QList<qsizetype>>("shown");

    QTest::newRow("all fit") << QList<qsizetype>{10, 0, 3, 4} << QList<qsizetype>{10, 0, 3, 4};
    QTest::newRow("one large, the small shown whole")
        << QList<qsizetype>{6000, 12, 30, 0} << QList<qsizetype>{4958, 12, 30, 0};
    QTest::newRow("all large, equal shares")
        << QList<qsizetype>{9000, 9000, 9000, 9000} << QList<qsizetype>{1250, 1250, 1250, 1250};
    QTest::newRow("two large, what the small leave goes to them")
        << QList<qsizetype>{9000, 100, 9000, 1} << QList<qsizetype>{2449, 100, 2450, 1};
}

void TestFindDialog::shareOut()
{
    QFETCH(QList<qsizetype>, counts);
    QFETCH(QList<qsizetype>, shown);
    std::array<qsizetype, kTableCount> in{};
    for (int i = 0; i < kTableCount; ++i)
        in[std::size_t(i)] = counts[i];
    const auto out = FindResultsModel::ShareOut(in, FindResultsModel::kShownEntries);
    QList<qsizetype> got(out.begin(), out.end());
    QCOMPARE(got, shown);
}

void TestFindDialog::changedDatabaseIsSearchedAnew()
{
    BrowserSession s;
    startFilled(s);
    frmFind* f = openFind(s.browser());
    QVERIFY(f);
    QVERIFY(TypeAndWait(*f, QStringLiteral("msg")));
    QVERIFY(f->lstResults()->isFirstColumnSpanned(2, QModelIndex())); // "Types (1)"
    QVERIFY(TypeAndWait(*f, QStringLiteral("wm_")));
    QCOMPARE(f->Results()->Found(), 3);
    // The rows of the last results have the spans of their own kind only.
    QVERIFY(!f->lstResults()->isFirstColumnSpanned(2, QModelIndex()));
    // Another copy of the program adds a constant; the next keystroke finds it.
    s.insert(QStringLiteral("Constants"), {{QStringLiteral("WM_APP"), QStringLiteral("WM_APP = &H8000")}});
    QVERIFY(TypeAndWait(*f, QStringLiteral("wm_")));
    QCOMPARE(f->Results()->Found(), 4);
    // Closing and opening the dialog searches again with the text it kept.
    f->close();
    s.insert(QStringLiteral("Constants"), {{QStringLiteral("WM_NULL"), QStringLiteral("WM_NULL = 0")}});
    QVERIFY(openFind(s.browser()) == f);
    QVERIFY(QTest::qWaitFor([&] { return f->Shown() == f->Issued(); }, 5000));
    QCOMPARE(f->Results()->Found(), 5);
    QVERIFY(f->txtFind()->hasSelectedText());
}

void TestFindDialog::laterKeystrokeWins()
{
    BrowserSession s;
    s.start();
    QList<NameText> many;
    for (int i = 0; i < 40000; ++i)
        many << NameText{QStringLiteral("K%1").arg(i),
                         QStringLiteral("K%1 Lib \"lib%2\" () As Long").arg(i).arg(i % 7)};
    s.insert(QStringLiteral("Functions"), many);
    QVERIFY(s.show());
    frmFind* f = openFind(s.browser());
    QVERIFY(f);
    f->optMode(FindMode::TextContains)->click();
    // Typed without waiting: what is shown at the end is the last text's results.
    QTest::keyClicks(f->txtFind(), QStringLiteral("lib3\""));
    QVERIFY(QTest::qWaitFor([&] { return f->Shown() == f->Issued(); }, 5000));
    QCOMPARE(f->Results()->Found(), 40000 / 7 + (40000 % 7 > 3 ? 1 : 0));
    QCOMPARE(f->lblStatus()->text(), QStringLiteral("5,714 found, 5,000 shown"));
}

ZV_TEST_MAIN(TestFindDialog)
void TestFindDialog::placeBeside_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("room");
    QTest::addColumn<QRect>("place");

    const QSize dialog(640, 420); // at least 400 wide
    const QRect wide(0, 0, 1600, 1160);
    QTest::newRow("right where it fits") << QRect(100, 100, 530, 470) << dialog << wide << QRect(630, 100, 640, 420);
    QTest::newRow("left where only the left has room")
        << QRect(930, 100, 530, 470) << dialog << wide << QRect(290, 100, 640, 420);
    QTest::newRow("centred owner on 1600: right, narrowed")
        << QRect(535, 345, 530, 470) << dialog << wide << QRect(1065, 345, 535, 420);
    QTest::newRow("narrowed on the right though the left has more room")
        << QRect(600, 100, 530, 470) << dialog << wide << QRect(1130, 100, 470, 420);
    QTest::newRow("narrowed on the left when the right has less than the least width")
        << QRect(500, 100, 800, 470) << dialog << wide << QRect(0, 100, 500, 420);
    QTest::newRow("over when no side has the least width")
        << QRect(135, 65, 530, 470) << dialog << QRect(0, 0, 800, 600) << QRect(80, 65, 640, 420);
    QTest::newRow("over and inside a screen narrower than the dialog")
        << QRect(50, 0, 530, 470) << dialog << QRect(0, 0, 600, 500) << QRect(0, 0, 600, 420);
    QTest::newRow("moved up to stay on the screen")
        << QRect(100, 900, 530, 470) << dialog << wide << QRect(630, 740, 640, 420);
    QTest::newRow("cut to the screen's height")
        << QRect(100, 100, 530, 470) << QSize(640, 1300) << wide << QRect(630, 0, 640, 1160);
    QTest::newRow("a screen right of another")
        << QRect(1700, 100, 530, 470) << dialog << QRect(1600, 0, 1280, 1024) << QRect(2230, 100, 640, 420);
    QTest::newRow("room below the panel")
        << QRect(100, 10, 530, 470) << dialog << QRect(0, 30, 1600, 1130) << QRect(630, 30, 640, 420);
}

void TestFindDialog::placeBeside()
{
    QFETCH(QRect, owner);
    QFETCH(QSize, size);
    QFETCH(QRect, room);
    QFETCH(QRect, place);
    QCOMPARE(PlaceBeside(owner, size, 400, room), place);
}

// On a screen of 1600 pixels or more (the test runs there too, through the
// offscreen platform's screen configuration) the main window leaves room beside it.
void TestFindDialog::opensBesideTheMainWindow()
{
    BrowserSession s;
    startFilled(s);
    Browser& b = s.browser();
    frmFind* f = openFind(b);
    QVERIFY(f);
    const QRect room = b.screen()->availableGeometry();
    const QRect owner = b.frameGeometry();
    const QRect dialog = f->frameGeometry();
    QVERIFY2(room.contains(dialog), qPrintable(QStringLiteral("%1,%2 %3x%4 off the screen")
                                                   .arg(dialog.x())
                                                   .arg(dialog.y())
                                                   .arg(dialog.width())
                                                   .arg(dialog.height())));
    const int side = std::max(room.right() - owner.right(), owner.left() - room.left());
    const bool besideFits = side >= f->minimumSizeHint().width() + (owner.width() - b.width());
    if (room.width() >= 1600)
        QVERIFY(besideFits);
    QCOMPARE(dialog.intersects(owner), !besideFits);
}

#include "tst_finddialog.moc"
