#include "ListHelpers.h"
#include "support/TestMain.h"

#include "dialogs/frmProgressDlg.h"
#include "model/Categories.h"
#include "translator/CListProcessor.h"
#include "translator/frmTranslator.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// What the progress window shows the first time a long operation lets events run.
struct ProgressSeen
{
    bool seen = false;
    QString caption;
    QString label;
    QString text;
    bool ownerEnabled = true;

    void ArmFor(QWidget* owner)
    {
        QTimer::singleShot(0, [this, owner] {
            seen = true;
            if (frmProgressDlg* form = frmProgressDlg::Loaded()) {
                caption = form->windowTitle();
                label = form->lblCurrentFile->text();
                text = form->txtCurrentFile->text();
            }
            ownerEnabled = owner->isEnabled();
        });
    }
};

} // namespace

// The Process menu's runs over a real window.
class TestListProcessor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void processStripComments();
    void processSubstitute();
    void processTypeComments();
    void processReshowsEditor_data();
    void processReshowsEditor();

private:
    std::unique_ptr<frmTranslator> mWindow;
};

void TestListProcessor::init()
{
    mWindow = std::make_unique<frmTranslator>();
    mWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    mWindow->show();
}

void TestListProcessor::cleanup()
{
    mWindow.reset();
}

void TestListProcessor::processStripComments()
{
    frmTranslator& w = *mWindow;
    // Enough items for several progress reports; the comment-only items sort
    // first, so they are removed from positions that shift if taken in order.
    for (int i = 0; i < 45; ++i)
        w.AddListItem(CatConstants, QStringLiteral("C%1 = %1 ' value").arg(i, 2, 10, QLatin1Char('0')), 0);
    for (int i = 0; i < 3; ++i)
        w.AddListItem(CatConstants, QStringLiteral("' remark %1").arg(i), 0);
    w.AddListItem(CatConstants, QStringLiteral("Q = \"it's\" ' kept"), 0);
    w.AddListItem(CatFunctions, QStringLiteral("F Lib \"k\" () As Long ' returns a count"), 0);
    w.AddListItem(CatFunctions, QStringLiteral("' only a comment"), 0);
    w.AddListItem(CatSubs, QStringLiteral("S Lib \"k\" ()") + CRLF + QStringLiteral("more"), 0);
    const QString block = Lines("Type R|    a As Long ' first|End Type|");
    AddType(w, block);
    w.AddListItem(CatDiscarded, QStringLiteral("D = 1 ' not processed"), 0);

    ProgressSeen progress;
    progress.ArmFor(&w);
    CListProcessor(w).ProcessLists(1);

    QVERIFY(progress.seen);
    QCOMPARE(progress.caption, QStringLiteral("Stripping comments..."));
    QCOMPARE(progress.label, QStringLiteral("Processing:"));
    QCOMPARE(progress.text, QStringLiteral("Constants"));
    QVERIFY(!progress.ownerEnabled);

    QStringList constants;
    for (int i = 0; i < 45; ++i)
        constants << QStringLiteral("C%1 = %1 ").arg(i, 2, 10, QLatin1Char('0'));
    constants << QStringLiteral("Q = \"it's\" ' kept");
    QCOMPARE(Texts(w, CatConstants), constants);
    QCOMPARE(Texts(w, CatFunctions), QStringList{QStringLiteral("F Lib \"k\" () As Long ")});
    QCOMPARE(Texts(w, CatSubs), QStringList{QStringLiteral("S Lib \"k\" ()")});
    QCOMPARE(Texts(w, CatTypes), QStringList{QStringLiteral("R")});
    QCOMPARE(mWindow->Types().At(1)->Text, block);
    QCOMPARE(Texts(w, CatDiscarded), QStringList{QStringLiteral("D = 1 ' not processed")});

    QCOMPARE(w.ListsDirty(), -1);
    QVERIFY(w.isEnabled());
    QCOMPARE(frmProgressDlg::Loaded(), nullptr);
    QCOMPARE(w.LCount()->text(), QStringLiteral("46"));
    QCOMPARE(w.EditorText(), constants.first());
}

void TestListProcessor::processSubstitute()
{
    frmTranslator& w = *mWindow;
    w.AddListItem(CatConstants, QStringLiteral("A = 1 ' As Long"), 0);
    w.AddListItem(CatFunctions, QStringLiteral("F Lib \"k\" (ByVal a As Long) As Long ' count"), 0);
    w.AddListItem(CatFunctions, QStringLiteral("G Lib \"k\" (ByVal lat As Longitude) As String"), 0);
    w.AddListItem(CatSubs, QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)"), 0);
    w.cmb()->setCurrentIndex(CatFunctions);
    w.cmb_Click();

    ProgressSeen progress;
    progress.ArmFor(&w);
    CListProcessor(w).ProcessLists(2);

    QVERIFY(progress.seen);
    QCOMPARE(progress.caption, QStringLiteral("Shortening types..."));
    QCOMPARE(progress.text, QStringLiteral("Functions"));
    QCOMPARE(Texts(w, CatConstants), QStringList{QStringLiteral("A = 1 ' As Long")});
    QCOMPARE(Texts(w, CatFunctions), (QStringList{QStringLiteral("F& Lib \"k\" (ByVal a&)' count"),
                                                  QStringLiteral("G$ Lib \"k\" (ByVal lat As Longitude)")}));
    QCOMPARE(Texts(w, CatSubs), QStringList{QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds&)")});
    QCOMPARE(w.ListsDirty(), -1);
    QCOMPARE(w.EditorText(), QStringLiteral("F& Lib \"k\" (ByVal a&)' count"));
}

void TestListProcessor::processTypeComments()
{
    frmTranslator& w = *mWindow;
    AddType(w, Lines("Type R|    a As Long ' first|    b As Long|End Type|"));
    AddType(w, Lines("Type Q ' queue|    s As String ' \"it's\"|End Type|"));
    w.AddListItem(CatTypes, QStringLiteral("ORPHAN"), 999); // a tag past the table
    w.AddListItem(CatConstants, QStringLiteral("A = 1 ' kept"), 0);
    w.cmb()->setCurrentIndex(CatTypes);
    w.cmb_Click();

    CListProcessor(w).ProcessLists(3);

    QCOMPARE(mWindow->Types().At(1)->Text, Lines("Type R|    a As Long |    b As Long|End Type|"));
    QCOMPARE(mWindow->Types().At(2)->Text, Lines("Type Q |    s As String |End Type|"));
    QCOMPARE(Texts(w, CatTypes),
             (QStringList{QStringLiteral("ORPHAN"), QStringLiteral("Q ' queue"), QStringLiteral("R")}));
    QCOMPARE(Texts(w, CatConstants), QStringList{QStringLiteral("A = 1 ' kept")});
    QCOMPARE(w.ListsDirty(), -1);
    QVERIFY(w.isEnabled());
    QCOMPARE(frmProgressDlg::Loaded(), nullptr);
}

// Whatever the run changed, the shown list comes back with its selected item in
// the editor and an unsaved edit gone.
void TestListProcessor::processReshowsEditor_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");

    QTest::newRow("strip comments") << 1 << "B = 2 ";
    QTest::newRow("substitute") << 2 << "B = 2 ' two";
    QTest::newRow("strip type comments") << 3 << "B = 2 ' two";
    QTest::newRow("unknown code") << 7 << "B = 2 ' two";
}

void TestListProcessor::processReshowsEditor()
{
    QFETCH(int, code);
    QFETCH(QString, shown);
    frmTranslator& w = *mWindow;
    w.AddListItem(CatConstants, QStringLiteral("A = 1"), 0);
    w.AddListItem(CatConstants, QStringLiteral("B = 2 ' two"), 0);
    w.lst(CatConstants)->setCurrentRow(1);
    w.cmb_Click();
    w.Text1()->setPlainText(QStringLiteral("typed but not saved"));
    QVERIFY(w.ItemDirty());

    CListProcessor(w).ProcessLists(code);

    QCOMPARE(w.EditorText(), shown);
    QCOMPARE(w.ItemDirty(), 0);
    for (int i = 0; i < kCategoryCount; ++i)
        QCOMPARE(w.lst(i)->isVisible(), i == CatConstants);
    QCOMPARE(w.LCount()->text(), QStringLiteral("2"));
    QCOMPARE(w.ListsDirty(), -1);
}

ZV_TEST_MAIN(TestListProcessor)
#include "tst_listprocessor.moc"
