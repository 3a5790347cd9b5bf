#include "ListHelpers.h"
#include "support/ReadIntoLists.h"
#include "support/SmallFileSystem.h"
#include "support/TestHome.h"
#include "support/TestMain.h"

#include "base/ProgramDir.h"
#include "database/CDatabase.h"
#include "dialogs/frmProgressDlg.h"
#include "model/Categories.h"
#include "support/ScriptedUi.h"
#include "translator/CReadVB.h"
#include "translator/SectionText.h"
#include "translator/TextWriter.h"
#include "translator/TranslatorCommands.h"
#include "translator/frmTranslator.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>
#include <memory>

namespace {

const QString CRLF = QStringLiteral("\r\n");

} // namespace

// Save As Text over a real window, with only the save dialog and the boxes scripted.
class TestTextWriter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void savedText_data();
    void savedText();
    void dialogAndProgress();
    void cancelled();
    void replacesExistingFile();
    void failedSaveKeepsOldFile_data();
    void failedSaveKeepsOldFile();
    void fullDiskKeepsOldFile_data();
    void fullDiskKeepsOldFile();
    void unsavedEdit_data();
    void unsavedEdit();
    void readsBackTheSameLists();
    void importToDatabase();

private:
    QByteArray Save(const QString& path);
    void Read(const QString& file);

    std::unique_ptr<ScriptedUi> mUi;
    std::unique_ptr<frmTranslator> mWindow;
    std::unique_ptr<QTemporaryDir> mDir;
};

void TestTextWriter::init()
{
    mUi = std::make_unique<ScriptedUi>();
    mWindow = std::make_unique<frmTranslator>();
    mWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    mWindow->show();
    mDir = std::make_unique<QTemporaryDir>();
}

void TestTextWriter::cleanup()
{
    mWindow.reset();
    mUi.reset();
    mDir.reset();
}

// Saves through the window's command and returns the file's bytes.
QByteArray TestTextWriter::Save(const QString& path)
{
    mUi->saveAnswers << path;
    mWindow->mfSave()->trigger();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void TestTextWriter::Read(const QString& file)
{
    ReadIntoLists(*mWindow, file);
}

void TestTextWriter::savedText_data()
{
    QTest::addColumn<QStringList>("constants");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<QStringList>("freeText"); // one item in each of the last three lists
    QTest::addColumn<QStringList>("expected");

    const QString rule(30, QLatin1Char('-'));
    auto heading = [&](const char* name) { return QStringList{rule, QLatin1String(name), rule}; };
    const QStringList tail = heading("Subs") + heading("Discards") + heading("Unresolved") + heading("Data types");

    QTest::newRow("one of each") << QStringList{QStringLiteral("A = 1")}
                                 << QStringList{Lines("Type POINTAPI|    x As Long|    y As Long|End Type|")}
                                 << QStringList{QStringLiteral("F Lib \"k\" () As Long")} << QStringList()
                                 << heading("Constants") + QStringList{QStringLiteral("Public Const A = 1")}
                                        + heading("Types")
                                        + QStringList{QStringLiteral("Type POINTAPI"), QStringLiteral("    x As Long"),
                                                      QStringLiteral("    y As Long"), QStringLiteral("End Type"),
                                                      QString()}
                                        + heading("Functions")
                                        + QStringList{QStringLiteral("Declare Function F Lib \"k\" () As Long")} + tail;
    QTest::newRow("empty lists") << QStringList() << QStringList() << QStringList() << QStringList()
                                 << heading("Constants") + heading("Types") + heading("Functions") + tail;
    QTest::newRow("free text written unchanged")
        << QStringList() << QStringList() << QStringList()
        << QStringList{QStringLiteral("Const X = 1"), QStringLiteral("? unsure"), QStringLiteral("HANDLE")}
        << heading("Constants") + heading("Types") + heading("Functions") + heading("Subs") + heading("Discards")
               + QStringList{QStringLiteral("Const X = 1")} + heading("Unresolved")
               + QStringList{QStringLiteral("? unsure")} + heading("Data types")
               + QStringList{QStringLiteral("HANDLE")};
    QTest::newRow("type entered without final line break")
        << QStringList() << QStringList{Lines("Type P|End Type")} << QStringList() << QStringList()
        << heading("Constants") + heading("Types") + QStringList{QStringLiteral("Type P"), QStringLiteral("End Type")}
               + heading("Functions") + tail;
    QTest::newRow("Windows-1252 bytes")
        << QStringList{QString::fromUtf8("CAF\u00C9 = \"caf\u00E9\""), QString::fromUtf8("ARROW = \"\u2192\"")}
        << QStringList() << QStringList() << QStringList()
        << heading("Constants")
               + QStringList{QString::fromUtf8("Public Const ARROW = \"?\""),
                             QString::fromUtf8("Public Const CAF\u00C9 = \"caf\u00E9\"")}
               + heading("Types") + heading("Functions") + tail;
}

void TestTextWriter::savedText()
{
    QFETCH(QStringList, constants);
    QFETCH(QStringList, types);
    QFETCH(QStringList, functions);
    QFETCH(QStringList, freeText);
    QFETCH(QStringList, expected);
    frmTranslator& w = *mWindow;
    for (const QString& text : constants)
        w.AddListItem(CatConstants, text, 0);
    for (const QString& block : types)
        AddType(w, block);
    for (const QString& text : functions)
        w.AddListItem(CatFunctions, text, 0);
    for (int i = 0; i < freeText.size(); ++i)
        w.AddListItem(CatDiscarded + i, freeText.at(i), 0);

    const QByteArray bytes = Save(mDir->filePath(QStringLiteral("out.txt")));

    // Latin-1 and Windows-1252 agree on every character of these rows.
    QCOMPARE(bytes, (expected.join(CRLF) + CRLF).toLatin1());
    QCOMPARE(mUi->messages(), QStringList());
}

void TestTextWriter::dialogAndProgress()
{
    frmTranslator& w = *mWindow;
    w.SetListsDirty(-1);
    const QString saved = QDir(ProgramDir()).filePath(QStringLiteral("Saved"));
    QDir(saved).removeRecursively();

    // The list being written, each time the writer lets events run.
    QStringList texts;
    bool hidden = true;
    bool ownerDisabled = true;
    QString caption;
    QString label;
    QTimer watch;
    watch.setInterval(0);
    connect(&watch, &QTimer::timeout, this, [&] {
        frmProgressDlg* form = frmProgressDlg::Loaded();
        if (!form || !form->isVisible())
            return;
        if (texts.isEmpty() || texts.last() != form->txtCurrentFile->text())
            texts << form->txtCurrentFile->text();
        caption = form->windowTitle();
        label = form->lblCurrentFile->text();
        hidden = hidden && !form->btnCancel->isVisible() && !form->lblPercent->isVisible();
        ownerDisabled = ownerDisabled && !w.isEnabled();
    });
    watch.start();
    Save(QDir(saved).filePath(QStringLiteral("win32sdk.txt")));
    watch.stop();

    QCOMPARE(mUi->shown.size(), 1);
    const ScriptedUi::Shown& dialog = mUi->shown.first();
    QCOMPARE(dialog.kind, QStringLiteral("save"));
    QCOMPARE(dialog.request.title, QStringLiteral("Save File"));
    QCOMPARE(dialog.request.folder, saved);
    QCOMPARE(dialog.request.fileName, QStringLiteral("win32sdk.txt"));
    QCOMPARE(dialog.request.filter, QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*"));
    QVERIFY(QFileInfo(saved).isDir());

    QCOMPARE(caption, QStringLiteral("Saving Translations"));
    QCOMPARE(label, QStringLiteral("Saving:"));
    QCOMPARE(texts, (QStringList{QStringLiteral("Constants"), QStringLiteral("Types"), QStringLiteral("Functions"),
                                 QStringLiteral("Subs"), QStringLiteral("Discarded"), QStringLiteral("Unresolved"),
                                 QStringLiteral("Data Types")}));
    QVERIFY(hidden);
    QVERIFY(ownerDisabled);

    QVERIFY(w.isEnabled());
    QCOMPARE(frmProgressDlg::Loaded(), nullptr);
    QCOMPARE(w.ListsDirty(), 0);
}

void TestTextWriter::cancelled()
{
    frmTranslator& w = *mWindow;
    w.AddListItem(CatConstants, QStringLiteral("A = 1"), 0);
    w.SetListsDirty(-1);
    const QStringList before = QDir(mDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    w.mfSave()->trigger(); // no answer queued: the dialog is cancelled

    QCOMPARE(mUi->shown.size(), 1);
    QCOMPARE(QDir(mDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);
    QCOMPARE(w.ListsDirty(), -1);
    QVERIFY(w.isEnabled());
}

void TestTextWriter::replacesExistingFile()
{
    frmTranslator& w = *mWindow;
    w.AddListItem(CatConstants, QStringLiteral("A = 1"), 0);
    const QString path = mDir->filePath(QStringLiteral("old.txt"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'x'));
    }

    const QByteArray first = Save(path);
    QVERIFY(first.startsWith(QByteArray(QByteArray(30, '-') + "\r\nConstants\r\n")));
    QVERIFY(!first.contains('x'));
    QCOMPARE(Save(path), first);
    QCOMPARE(mUi->messages(), QStringList());
    QCOMPARE(QDir(mDir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});
}

void TestTextWriter::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("target");    // relative to the temporary folder
    QTest::addColumn<bool>("badTypeItem");  // a Types item whose record is missing
    QTest::addColumn<QStringList>("boxes"); // how each box ends

    QTest::newRow("a list fails part way")
        << "old.txt" << true << QStringList{QStringLiteral("SaveList"), QStringLiteral("SaveFile")};
    QTest::newRow("folder gone") << "gone/win32sdk.txt" << false << QStringList{QStringLiteral("SaveFile")};
    QTest::newRow("folder in the way") << "taken.txt" << false << QStringList{QStringLiteral("SaveFile")};
}

void TestTextWriter::failedSaveKeepsOldFile()
{
    QFETCH(QString, target);
    QFETCH(bool, badTypeItem);
    QFETCH(QStringList, boxes);
    frmTranslator& w = *mWindow;
    w.AddListItem(CatConstants, QStringLiteral("A = 1"), 0);
    if (badTypeItem)
        w.AddListItem(CatTypes, QStringLiteral("LOST"), 77);
    w.AddListItem(CatFunctions, QStringLiteral("F Lib \"k\" ()"), 0);
    w.SetListsDirty(-1);

    const QByteArray old = "Public Const KEEP = 1\r\n";
    {
        QFile file(mDir->filePath(QStringLiteral("old.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    QVERIFY(QDir(mDir->path()).mkdir(QStringLiteral("taken.txt")));
    const QStringList before = QDir(mDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);

    mUi->saveAnswers << mDir->filePath(target);
    w.mfSave()->trigger();

    const QStringList messages = mUi->messages();
    QCOMPARE(messages.size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(messages.at(i).endsWith(boxes.at(i)), qPrintable(messages.at(i)));
    QVERIFY2(!messages.first().startsWith(QStringLiteral("Error#: 0")), qPrintable(messages.first()));

    QFile file(mDir->filePath(QStringLiteral("old.txt")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QVERIFY(QFileInfo(mDir->filePath(QStringLiteral("taken.txt"))).isDir());
    // Nothing half-written is left behind.
    QCOMPARE(QDir(mDir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), before);

    QVERIFY(w.isEnabled());
    QCOMPARE(frmProgressDlg::Loaded(), nullptr);
    QCOMPARE(w.ListsDirty(), 0);
}

void TestTextWriter::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("entries"); // in each of the first six lists
    QTest::addColumn<int>("length");  // of each entry's text
    // 64 KB in all, the old file taking 40 of them: the new one does not fit.
    QTest::newRow("small lists, the last bytes fail") << 60 << 80;
    QTest::newRow("one list larger than the room left") << 1 << 30000;
}

void TestTextWriter::fullDiskKeepsOldFile()
{
    QFETCH(int, entries);
    QFETCH(int, length);
    SmallFileSystem disk(64);
    if (!disk.Available())
        QSKIP(qPrintable(disk.Reason()));

    frmTranslator& w = *mWindow;
    for (int list : {CatConstants, CatFunctions, CatSubs, CatDiscarded, CatUnresolved, CatDataTypes})
        for (int j = 0; j < entries; ++j)
            w.AddListItem(
                list, QStringLiteral("L%1_%2 = ").arg(list).arg(j, 4, 10, QLatin1Char('0')) + QString(length, u'v'), 0);
    w.SetListsDirty(-1);
    const QString path = disk.filePath(QStringLiteral("win32sdk.txt"));
    const QByteArray old(40 * 1024, 'o');
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
        QVERIFY(file.flush());
    }

    mUi->saveAnswers << path;
    w.mfSave()->trigger();

    const QStringList messages = mUi->messages();
    QCOMPARE(messages.size(), 2);
    QVERIFY2(messages.at(0).endsWith(QLatin1String("SaveList")), qPrintable(messages.at(0)));
    QVERIFY2(messages.at(1).endsWith(QLatin1String("SaveFile")), qPrintable(messages.at(1)));
    for (const QString& message : messages)
        QVERIFY2(message.contains(QLatin1String("No space left on device")), qPrintable(message));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
    QCOMPARE(QDir(disk.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("win32sdk.txt")});
    QVERIFY(w.isEnabled());
}

void TestTextWriter::unsavedEdit_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("written");

    QTest::newRow("kept") << true << MsgResult::Yes << "Public Const A = 2";
    QTest::newRow("dropped") << true << MsgResult::No << "Public Const A = 1";
    QTest::newRow("no edit, no question") << false << MsgResult::Yes << "Public Const A = 1";
}

void TestTextWriter::unsavedEdit()
{
    QFETCH(bool, edit);
    QFETCH(MsgResult, answer);
    QFETCH(QString, written);
    frmTranslator& w = *mWindow;
    w.AddListItem(CatConstants, QStringLiteral("A = 1"), 0);
    w.cmb_Click();
    if (edit)
        w.Text1()->setPlainText(QStringLiteral("A = 2"));
    mUi->messageAnswers << answer;

    const QByteArray bytes = Save(mDir->filePath(QStringLiteral("out.txt")));

    QCOMPARE(bytes.split('\n').at(3), written.toLatin1() + '\r');
    const QStringList messages = mUi->messages();
    if (edit) {
        QCOMPARE(messages, QStringList{QStringLiteral("Save changes to current item?")});
        QCOMPARE(mUi->shown.first().title, QStringLiteral("New Item"));
    } else {
        QCOMPARE(messages, QStringList());
    }
}

void TestTextWriter::readsBackTheSameLists()
{
    frmTranslator& w = *mWindow;
    Read(testData(QStringLiteral("writer-roundtrip/api.txt")));
    QCOMPARE(mUi->messages(), QStringList());

    std::array<QStringList, 4> lists;
    for (int c = CatConstants; c <= CatSubs; ++c)
        lists[std::size_t(c)] = Texts(w, c);
    QStringList blocks;
    for (int j = 0; j < w.ListCount(CatTypes); ++j)
        blocks << w.Types().At(w.ListItemTag(CatTypes, j))->Text;
    QCOMPARE(lists[CatConstants].size(), 4);
    QCOMPARE(blocks.size(), 2);

    const QString first = mDir->filePath(QStringLiteral("first.txt"));
    const QByteArray saved = Save(first);
    QVERIFY(saved.contains("\r\nPublic Const WM_USER = &H400\r\n"));
    QVERIFY(!saved.contains("Global Const"));

    Read(first);
    for (int c = CatConstants; c <= CatSubs; ++c)
        QCOMPARE(Texts(w, c), lists[std::size_t(c)]);
    QStringList blocksAgain;
    for (int j = 0; j < w.ListCount(CatTypes); ++j)
        blocksAgain << w.Types().At(w.ListItemTag(CatTypes, j))->Text;
    QCOMPARE(blocksAgain, blocks);

    QCOMPARE(Save(mDir->filePath(QStringLiteral("second.txt"))), saved);
    QCOMPARE(mUi->messages(), QStringList());
}

// The File menu's other list command hands the window to the database as it is.
void TestTextWriter::importToDatabase()
{
    CDatabase db(nullptr);
    mUi->inputAnswers << QStringLiteral("fromwindow");
    db.CreateDB();
    QVERIFY(db.IsOpen());
    mUi->clear();
    // The window the program opens is handed the database as it is made.
    mWindow = std::make_unique<frmTranslator>(&db);
    mWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    mWindow->show();
    frmTranslator& w = *mWindow;
    w.AddListItem(CatConstants, QStringLiteral("WM_USER = &H400"), 0);
    AddType(w, Lines("Type POINTAPI|    x As Long|End Type|"));
    w.AddListItem(CatSubs, QStringLiteral("Sleep Lib \"kernel32\" (ByVal n As Long)"), 0);
    w.cmb_Click();
    w.Text1()->setPlainText(QStringLiteral("WM_USER = 1"));
    w.SetListsDirty(-1);

    w.mfSaveDB()->trigger();

    // No question about the unsaved edit, which stays in the editor only.
    QCOMPARE(mUi->messages(), QStringList());
    QCOMPARE(w.EditorText(), QStringLiteral("WM_USER = 1"));
    QCOMPARE(w.ListsDirty(), -1);
    QCOMPARE(Texts(w, CatConstants), QStringList{QStringLiteral("WM_USER = &H400")});
    QVERIFY(w.isEnabled());

    SQLite::Database file(QDir(ProgramDir()).filePath(QStringLiteral("fromwindow.mdb")).toStdString(),
                          SQLite::OPEN_READONLY);
    QCOMPARE(QString::fromStdString(file.execAndGet("SELECT Text FROM Constants WHERE Name = 'WM_USER'").getString()),
             QStringLiteral("WM_USER = &H400"));
    QCOMPARE(QString::fromStdString(file.execAndGet("SELECT Text FROM Types WHERE Name = 'POINTAPI'").getString()),
             Lines("Type POINTAPI|    x As Long|End Type|"));
    QCOMPARE(file.execAndGet("SELECT count(*) FROM Subs").getInt(), 1);
    mWindow.reset();
}

ZV_TEST_MAIN(TestTextWriter)
#include "tst_textwriter.moc"
