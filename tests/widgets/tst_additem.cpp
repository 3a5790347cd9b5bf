#include "support/BrowserSession.h"
#include "support/TestMain.h"

#include "browser/Browser.h"
#include "browser/NameListModel.h"
#include "widgets/AddItem.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const QList<NameText> kConstants = {
    {QStringLiteral("A_VALUE"), QStringLiteral("A_VALUE = 1")},
    {QStringLiteral("WM_USER"), QStringLiteral("WM_USER = &H400")},
};

// A script for the New Declaration dialog: types `text`, then presses `button`.
std::function<int(QDialog*)> TypeAndPress(const QString& text, const QString& button, QStringList* seen = nullptr)
{
    return [text, button, seen](QDialog* dialog) {
        auto* add = qobject_cast<AddItem*>(dialog);
        if (!add)
            return -1;
        if (seen)
            *seen << add->windowTitle() << add->Prompt() << add->Text();
        if (!text.isEmpty())
            QTest::keyClicks(add->Text1(), text);
        QTest::mouseClick(add->findChild<QPushButton*>(button), Qt::LeftButton);
        return add->result();
    };
}

} // namespace

class TestAddItem : public QObject
{
    Q_OBJECT

private slots:
    void okFollowsText_data();
    void okFollowsText();
    void cancelEmptiesText_data();
    void cancelEmptiesText();
    void pasteReplacesText_data();
    void pasteReplacesText();
    void onlyButtonsLeaveIt();

    void newItemStored();
    void cancelledDialogStaysLoaded();
    void unreadableItemComesBack();
    void saveRenamesItem();
    void saveWithEmptiedTextAsksToDelete();
    void deleteItem_data();
    void deleteItem();
};

// ---- The dialog on its own ----

void TestAddItem::okFollowsText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("erased");
    QTest::addColumn<bool>("ok");

    QTest::newRow("fresh dialog") << QString() << 0 << false;
    QTest::newRow("one character") << QStringLiteral("x") << 0 << true;
    QTest::newRow("one character deleted again") << QStringLiteral("x") << 1 << false;
    QTest::newRow("spaces only") << QStringLiteral("   ") << 0 << true;
}

void TestAddItem::okFollowsText()
{
    QFETCH(QString, typed);
    QFETCH(int, erased);
    QFETCH(bool, ok);

    AddItem dialog;
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("New Declaration"));
    QCOMPARE(dialog.Label1()->text(), QStringLiteral("Enter New Declaration:"));
    QTest::keyClicks(dialog.Text1(), typed);
    for (int i = 0; i < erased; ++i)
        QTest::keyClick(dialog.Text1(), Qt::Key_Backspace);
    QCOMPARE(dialog.OK()->isEnabled(), ok);
}

void TestAddItem::cancelEmptiesText_data()
{
    QTest::addColumn<bool>("paste");
    QTest::newRow("typed") << false;
    QTest::newRow("pasted") << true;
}

void TestAddItem::cancelEmptiesText()
{
    QFETCH(bool, paste);
    AddItem dialog;
    dialog.show();
    if (paste) {
        QGuiApplication::clipboard()->setText(QStringLiteral("X = 1"));
        QTest::mouseClick(dialog.Paste(), Qt::LeftButton);
    } else {
        QTest::keyClicks(dialog.Text1(), QStringLiteral("X = 1"));
    }
    QVERIFY(dialog.OK()->isEnabled());
    QTest::mouseClick(dialog.Cancel(), Qt::LeftButton);
    QCOMPARE(dialog.Text(), QString());
    QVERIFY(!dialog.OK()->isEnabled());
    QVERIFY(!dialog.isVisible());
}

void TestAddItem::pasteReplacesText_data()
{
    QTest::addColumn<bool>("hasText");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    QTest::newRow("clipboard without text") << false << QString() << QString() << false;
    QTest::newRow("one line") << true << QStringLiteral("WM_USER = &H400") << QStringLiteral("WM_USER = &H400") << true;
    QTest::newRow("CR LF lines come back as they were")
        << true << QStringLiteral("Type P\r\n\tx As Long\r\nEnd Type\r\n")
        << QStringLiteral("Type P\r\n\tx As Long\r\nEnd Type\r\n") << true;
    QTest::newRow("LF lines come back with CR LF") << true << QStringLiteral("Type P\n\tx As Long\nEnd Type\n")
                                                   << QStringLiteral("Type P\r\n\tx As Long\r\nEnd Type\r\n") << true;
}

void TestAddItem::pasteReplacesText()
{
    QFETCH(bool, hasText);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(bool, ok);

    AddItem dialog;
    dialog.show();
    QTest::keyClicks(dialog.Text1(), QStringLiteral("typed before"));
    if (hasText) {
        QGuiApplication::clipboard()->setText(clipboard);
    } else {
        auto* image = new QMimeData;
        image->setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02", 2));
        QGuiApplication::clipboard()->setMimeData(image);
    }
    QTest::mouseClick(dialog.Paste(), Qt::LeftButton);
    QCOMPARE(dialog.Text(), text);
    QCOMPARE(dialog.OK()->isEnabled(), ok);
}

void TestAddItem::onlyButtonsLeaveIt()
{
    AddItem dialog;
    QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClicks(dialog.Text1(), QStringLiteral("a"));
    QTest::keyClick(dialog.Text1(), Qt::Key_Return);
    QTest::keyClicks(dialog.Text1(), QStringLiteral("b"));
    QTest::keyClick(dialog.Text1(), Qt::Key_Escape);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    // Enter makes a new line; the text comes back with CR LF.
    QCOMPARE(dialog.Text(), QStringLiteral("a\r\nb"));
    dialog.close();
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.OK(), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.Text(), QStringLiteral("a\r\nb"));
}

// ---- New, Save and Delete Item through the window ----

void TestAddItem::newItemStored()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    QStringList seen;
    s.ui.dialogScripts << TypeAndPress(QStringLiteral("  MY_FLAG = &H10 ' a flag "), QStringLiteral("OK"), &seen);
    b.txtItem()->setFocus();
    QTest::keyClick(b.txtItem(), Qt::Key_F6);

    QCOMPARE(seen, (QStringList{QStringLiteral("New Constant Declaration"),
                                QStringLiteral("Enter new Constant declaration"), QString()}));
    QCOMPARE(s.namesInFile(QStringLiteral("Constants")), QStringList{QStringLiteral("MY_FLAG")});
    QCOMPARE(s.textInFile(QStringLiteral("Constants"), QStringLiteral("MY_FLAG")),
             QStringLiteral("MY_FLAG = &H10 ' a flag"));
    QCOMPARE(s.ui.messages(), QStringList());
    // Unloaded after a successful add: the next New Item starts afresh.
    QCOMPARE(b.NewItemDialog(), nullptr);
}

void TestAddItem::cancelledDialogStaysLoaded()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    s.chooseCategory(2);
    s.ui.dialogScripts << TypeAndPress(QStringLiteral("F Lib \"k\" ()"), QStringLiteral("Cancel"));
    b.miNew()->trigger();
    AddItem* dialog = b.NewItemDialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    const QPoint place = dialog->pos();

    QStringList seen;
    s.ui.dialogScripts << TypeAndPress(QString(), QStringLiteral("Cancel"), &seen);
    b.miNew()->trigger();
    QCOMPARE(b.NewItemDialog(), dialog);
    QCOMPARE(dialog->pos(), place);
    QCOMPARE(seen, (QStringList{QStringLiteral("New Function Declaration"),
                                QStringLiteral("Enter new Function declaration"), QString()}));
    QCOMPARE(s.namesInFile(QStringLiteral("Functions")), QStringList());
}

void TestAddItem::unreadableItemComesBack()
{
    BrowserSession s;
    s.start();
    QVERIFY(s.show());
    Browser& b = s.browser();
    QStringList second;
    s.ui.dialogScripts << TypeAndPress(QStringLiteral("NO_EQUALS &H10"), QStringLiteral("OK"))
                       << TypeAndPress(QString(), QStringLiteral("Cancel"), &second);
    b.miNew()->trigger();

    QCOMPARE(s.ui.messages(),
             QStringList{QStringLiteral("An error occured when trying to read this item as a Constant")});
    QCOMPARE(second.value(2), QStringLiteral("NO_EQUALS &H10"));
    QCOMPARE(s.namesInFile(QStringLiteral("Constants")), QStringList());
    QVERIFY(b.NewItemDialog());
}

void TestAddItem::saveRenamesItem()
{
    BrowserSession s;
    s.start();
    s.insert(QStringLiteral("Constants"), kConstants);
    QVERIFY(s.show());
    Browser& b = s.browser();
    s.chooseCategory(0);
    s.clickName(QStringLiteral("A_VALUE"));
    QCOMPARE(b.ItemText(), QStringLiteral("A_VALUE = 1"));

    QPlainTextEdit* box = b.txtItem();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, QStringLiteral("B"));
    QTest::keyClick(box, Qt::Key_F7);

    QCOMPARE(s.namesInFile(QStringLiteral("Constants")),
             (QStringList{QStringLiteral("B_VALUE"), QStringLiteral("WM_USER")}));
    QCOMPARE(s.textInFile(QStringLiteral("Constants"), QStringLiteral("B_VALUE")), QStringLiteral("B_VALUE = 1"));
    QCOMPARE(b.NameList()->Rows(), (QStringList{QStringLiteral("B_VALUE"), QStringLiteral("WM_USER")}));
    QCOMPARE(s.ui.messages(), QStringList());
}

void TestAddItem::saveWithEmptiedTextAsksToDelete()
{
    BrowserSession s;
    s.start();
    s.insert(QStringLiteral("Constants"), kConstants);
    QVERIFY(s.show());
    Browser& b = s.browser();
    s.chooseCategory(0);
    s.clickName(QStringLiteral("WM_USER"));
    QPlainTextEdit* box = b.txtItem();
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(b.ItemText(), QString());
    s.ui.messageAnswers << MsgResult::Yes;
    QTest::keyClick(box, Qt::Key_F7);

    QCOMPARE(s.ui.messages(),
             QStringList{QStringLiteral("Delete the following item from the database?\r\n\r\nWM_USER")});
    QCOMPARE(s.namesInFile(QStringLiteral("Constants")), QStringList{QStringLiteral("A_VALUE")});
}

void TestAddItem::deleteItem_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("text");

    QTest::newRow("answered Yes") << int(MsgResult::Yes) << QStringList{QStringLiteral("WM_USER")} << QString();
    QTest::newRow("answered No") << int(MsgResult::No)
                                 << QStringList{QStringLiteral("A_VALUE"), QStringLiteral("WM_USER")}
                                 << QStringLiteral("A_VALUE = 1");
}

void TestAddItem::deleteItem()
{
    QFETCH(int, answer);
    QFETCH(QStringList, left);
    QFETCH(QString, text);

    BrowserSession s;
    s.start();
    s.insert(QStringLiteral("Constants"), kConstants);
    QVERIFY(s.show());
    Browser& b = s.browser();
    s.chooseCategory(0);
    s.clickName(QStringLiteral("A_VALUE"));
    s.ui.clear();
    s.ui.messageAnswers << MsgResult(answer);
    b.DBList1()->setFocus();
    QTest::keyClick(b.DBList1(), Qt::Key_F8);

    QCOMPARE(s.ui.shown.size(), 1);
    QCOMPARE(s.ui.shown[0].title, QStringLiteral("Confirm Delete"));
    QCOMPARE(s.ui.shown[0].text, QStringLiteral("Delete the following item from the database?\r\n\r\nA_VALUE"));
    QCOMPARE(s.namesInFile(QStringLiteral("Constants")), left);
    QCOMPARE(b.NameList()->Rows(), left);
    QCOMPARE(b.ItemText(), text);
}

ZV_TEST_MAIN(TestAddItem)
#include "tst_additem.moc"
