#include "common/TestHome.h"
#include "common/SmallFileSystem.h"
#include "common/TestMain.h"

#include "app/Globals.h"
#include "app/ProgramDir.h"
#include "app/ScriptedUi.h"
#include "database/CDatabase.h"
#include "dialogs/frmProgressDlg.h"
#include "model/Categories.h"
#include "translator/CListProcessor.h"
#include "translator/CReadVB.h"
#include "translator/ListTransforms.h"
#include "translator/TranslatorCommands.h"
#include "translator/SectionText.h"
#include "translator/TextWriter.h"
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

// Rows are written with '|' for CR LF, so a table row stays on one line.
QString Lines(const char* text)
{
    return QString::fromLatin1(text).replace(QLatin1Char('|'), CRLF);
}

QStringList Texts(const frmTranslator& w, int list)
{
    QStringList texts;
    for (int j = 0; j < w.ListCount(list); ++j)
        texts << w.ListItemText(list, j);
    return texts;
}

// Adds a Type block as the reader does: a record in gTypes and its name in the list.
void AddType(frmTranslator& w, const QString& block)
{
    const QString name = block.section(CRLF, 0, 0).mid(5);
    if (gTypeCount + 1 > TypeTableSize())
        ResizeTypeTable(gTypeCount + 50);
    ++gTypeCount;
    gTypes[std::size_t(gTypeCount)] = {name, block, 0};
    w.AddListItem(CatTypes, name, gTypeCount);
}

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

class Tst_ListTransforms : public QObject
{
    Q_OBJECT

private slots:
    void stripConstantComment_data();
    void stripConstantComment();
    void stripRoutineComment_data();
    void stripRoutineComment();
    void shortenFunctionTypes_data();
    void shortenFunctionTypes();
    void shortenSubTypes_data();
    void shortenSubTypes();
    void stripTypeComments_data();
    void stripTypeComments();
};

// The Process menu's runs over a real window.
class Tst_ListProcessor : public QObject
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

// An empty expected text means the item is removed.
void Tst_ListTransforms::stripConstantComment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("comment cut, blank kept") << "A = 1 ' one" << "A = 1 ";
    QTest::newRow("whole item a comment") << "' a remark" << "";
    QTest::newRow("apostrophe inside the quoted text") << "B = \"Can't\" ' two" << "B = \"Can't\" ' two";
    QTest::newRow("quoted text closed before comment") << "C = \"x\" ' three" << "C = \"x\" ";
    QTest::newRow("quote never closed") << "D = \"open ' x" << "D = \"open ' x";
    QTest::newRow("no comment") << "E = &H400" << "E = &H400";
    QTest::newRow("only the first apostrophe") << "F = 1 ' a ' b" << "F = 1 ";
    QTest::newRow("quote after the comment") << "G = 1 ' \"q\"" << "G = 1 ";
    QTest::newRow("only the first quoted text") << "H = \"a\" & \"b'c\"" << "H = \"a\" & \"b";
    QTest::newRow("empty item stays") << "" << "";
}

void Tst_ListTransforms::stripConstantComment()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::optional<QString> result = StripConstantComment(text);
    if (expected.isEmpty() && !text.isEmpty()) {
        QVERIFY(!result);
    } else {
        QVERIFY(result);
        QCOMPARE(*result, expected);
    }
}

void Tst_ListTransforms::stripRoutineComment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("comment cut, blank kept")
        << "F Lib \"k\" () As Long ' returns a count" << "F Lib \"k\" () As Long ";
    QTest::newRow("second line dropped") << Lines("F Lib \"k\" ()|' more|G") << "F Lib \"k\" ()";
    QTest::newRow("whole item a comment") << "' a remark" << "";
    QTest::newRow("item starting with a line break") << Lines("|F Lib \"k\" ()") << "";
    QTest::newRow("quotes not looked at") << "F Lib \"k'32\" ()" << "F Lib \"k";
    QTest::newRow("nothing to cut") << "G Lib \"k\" ()" << "G Lib \"k\" ()";
    QTest::newRow("empty item stays") << "" << "";
}

void Tst_ListTransforms::stripRoutineComment()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const std::optional<QString> result = StripRoutineComment(text);
    if (expected.isEmpty() && !text.isEmpty()) {
        QVERIFY(!result);
    } else {
        QVERIFY(result);
        QCOMPARE(*result, expected);
    }
}

void Tst_ListTransforms::shortenFunctionTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("return and parameters")
        << "GetSystemDirectory Lib \"kernel32\" Alias \"GetSystemDirectoryA\" (ByVal lpBuffer As String, ByVal nSize As Long) As Long"
        << "GetSystemDirectory& Lib \"kernel32\" Alias \"GetSystemDirectoryA\" (ByVal lpBuffer$, ByVal nSize&)";
    QTest::newRow("comment set aside, blank before it cleaned")
        << "F Lib \"k\" (ByVal a As Long) As Long ' count" << "F& Lib \"k\" (ByVal a&)' count";
    QTest::newRow("no Lib: return clause done as a parameter") << "F () As Long" << "F ()&";
    QTest::newRow("every suffix")
        << "F Lib \"k\" (a As Long, b As String, c As Integer, d As Single, e As Double, f As Currency) As Double"
        << "F# Lib \"k\" (a&, b$, c%, d!, e#, f@)";
    QTest::newRow("clauses without a suffix")
        << "F Lib \"k\" (p As Any, b As Boolean, c As Byte, v As Variant, r As RECT) As Boolean"
        << "F Lib \"k\" (p As Any, b As Boolean, c As Byte, v As Variant, r As RECT) As Boolean";
    QTest::newRow("small letters untouched")
        << "F Lib \"k\" (ByVal a as long) as long" << "F Lib \"k\" (ByVal a as long) as long";
    QTest::newRow("longer word after the clause")
        << "F Lib \"k\" (ByVal a As Longitude, ByVal b As Long_Ptr, ByVal c As Long2) As Long"
        << "F& Lib \"k\" (ByVal a As Longitude, ByVal b As Long_Ptr, ByVal c As Long2)";
    QTest::newRow("longer word as return type")
        << "F Lib \"k\" (ByVal a As Long) As Longitude" << "F Lib \"k\" (ByVal a&) As Longitude";
    QTest::newRow("trailing blanks and tab cleaned") << "F Lib \"k\" () As Long \t " << "F& Lib \"k\" ()";
    QTest::newRow("user type returned, parameters still done")
        << "F Lib \"k\" (ByVal a As Long) As RECT" << "F Lib \"k\" (ByVal a&) As RECT";
    QTest::newRow("further lines put back unchanged")
        << Lines("F Lib \"k\" () As Long|x As Long") << Lines("F& Lib \"k\" ()|x As Long");
    QTest::newRow("clause inside the comment stays, head still cleaned")
        << "F Lib \"k\" () ' As Long" << "F Lib \"k\" ()' As Long";
    QTest::newRow("nothing to do") << "F Lib \"k\" ()" << "F Lib \"k\" ()";
}

void Tst_ListTransforms::shortenFunctionTypes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ShortenFunctionTypes(text), expected);
}

void Tst_ListTransforms::shortenSubTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("parameter") << "Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)"
                               << "Sleep Lib \"kernel32\" (ByVal dwMilliseconds&)";
    QTest::newRow("last clause is no return clause")
        << "S Lib \"k\" (ByVal a As Long) As Long" << "S Lib \"k\" (ByVal a&)&";
    QTest::newRow("text not cleaned") << "S Lib \"k\" (ByVal a As String) " << "S Lib \"k\" (ByVal a$) ";
    QTest::newRow("longer word after the clause")
        << "S Lib \"k\" (ByVal a As Longitude)" << "S Lib \"k\" (ByVal a As Longitude)";
    QTest::newRow("comment put back") << "S Lib \"k\" (a As Integer) ' x As Long"
                                      << "S Lib \"k\" (a%) ' x As Long";
}

void Tst_ListTransforms::shortenSubTypes()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(ShortenSubTypes(text), expected);
}

void Tst_ListTransforms::stripTypeComments_data()
{
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("expected");

    QTest::newRow("member comment")
        << Lines("Type R|    a As Long ' first|    b As Long|End Type|")
        << Lines("Type R|    a As Long |    b As Long|End Type|");
    QTest::newRow("every line's comment")
        << Lines("Type R ' rect|    a As Long 'x|    b As Long 'y|End Type|")
        << Lines("Type R |    a As Long |    b As Long |End Type|");
    QTest::newRow("apostrophe in quotes counts")
        << Lines("Type R|    s As String ' \"it's\"|End Type|") << Lines("Type R|    s As String |End Type|");
    QTest::newRow("comment on the last line without line break")
        << Lines("Type R|    a As Long|End Type ' end") << Lines("Type R|    a As Long|End Type ' end");
    QTest::newRow("ENUM_ record") << Lines("ENUM_X|    a ' c|") << Lines("ENUM_X|    a ' c|");
    QTest::newRow("UNION_ record") << Lines("UNION_X|    a ' c|") << Lines("UNION_X|    a ' c|");
    QTest::newRow("record starting with a comment")
        << Lines("' note|Type R|    a As Long ' c|End Type|") << Lines("' note|Type R|    a As Long ' c|End Type|");
    QTest::newRow("no comment") << Lines("Type P|    x As Long|End Type|") << Lines("Type P|    x As Long|End Type|");
}

void Tst_ListTransforms::stripTypeComments()
{
    QFETCH(QString, block);
    QFETCH(QString, expected);
    QCOMPARE(StripTypeComments(block), expected);
}

void Tst_ListProcessor::init()
{
    ClearTypeTable();
    mWindow = std::make_unique<frmTranslator>();
    mWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    mWindow->show();
}

void Tst_ListProcessor::cleanup()
{
    mWindow.reset();
    ClearTypeTable();
}

void Tst_ListProcessor::processStripComments()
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
    QCOMPARE(gTypes[1].Text, block);
    QCOMPARE(Texts(w, CatDiscarded), QStringList{QStringLiteral("D = 1 ' not processed")});

    QCOMPARE(w.ListsDirty(), -1);
    QVERIFY(w.isEnabled());
    QCOMPARE(frmProgressDlg::Loaded(), nullptr);
    QCOMPARE(w.LCount()->text(), QStringLiteral("46"));
    QCOMPARE(w.EditorText(), constants.first());
}

void Tst_ListProcessor::processSubstitute()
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

void Tst_ListProcessor::processTypeComments()
{
    frmTranslator& w = *mWindow;
    AddType(w, Lines("Type R|    a As Long ' first|    b As Long|End Type|"));
    AddType(w, Lines("Type Q ' queue|    s As String ' \"it's\"|End Type|"));
    w.AddListItem(CatTypes, QStringLiteral("ORPHAN"), 999); // a tag past the table
    w.AddListItem(CatConstants, QStringLiteral("A = 1 ' kept"), 0);
    w.cmb()->setCurrentIndex(CatTypes);
    w.cmb_Click();

    CListProcessor(w).ProcessLists(3);

    QCOMPARE(gTypes[1].Text, Lines("Type R|    a As Long |    b As Long|End Type|"));
    QCOMPARE(gTypes[2].Text, Lines("Type Q |    s As String |End Type|"));
    QCOMPARE(Texts(w, CatTypes),
             (QStringList{QStringLiteral("ORPHAN"), QStringLiteral("Q ' queue"), QStringLiteral("R")}));
    QCOMPARE(Texts(w, CatConstants), QStringList{QStringLiteral("A = 1 ' kept")});
    QCOMPARE(w.ListsDirty(), -1);
    QVERIFY(w.isEnabled());
    QCOMPARE(frmProgressDlg::Loaded(), nullptr);
}

// Whatever the run changed, the shown list comes back with its selected item in
// the editor and an unsaved edit gone.
void Tst_ListProcessor::processReshowsEditor_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("shown");

    QTest::newRow("strip comments") << 1 << "B = 2 ";
    QTest::newRow("substitute") << 2 << "B = 2 ' two";
    QTest::newRow("strip type comments") << 3 << "B = 2 ' two";
    QTest::newRow("unknown code") << 7 << "B = 2 ' two";
}

void Tst_ListProcessor::processReshowsEditor()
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

// Save As Text over a real window, with only the save dialog and the boxes scripted.
class Tst_TextWriter : public QObject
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

void Tst_TextWriter::init()
{
    ClearTypeTable();
    mUi = std::make_unique<ScriptedUi>();
    mWindow = std::make_unique<frmTranslator>();
    mWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    mWindow->show();
    mDir = std::make_unique<QTemporaryDir>();
}

void Tst_TextWriter::cleanup()
{
    mWindow.reset();
    mUi.reset();
    mDir.reset();
    ClearTypeTable();
}

// Saves through the window's command and returns the file's bytes.
QByteArray Tst_TextWriter::Save(const QString& path)
{
    mUi->saveAnswers << path;
    mWindow->mfSave()->trigger();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void Tst_TextWriter::Read(const QString& file)
{
    ClearLists(*mWindow);
    const QFileInfo info(file);
    CReadVB reader(*mWindow);
    reader.Path = info.absolutePath() + QLatin1Char('/');
    reader.Name = info.fileName();
    reader.Read();
}

void Tst_TextWriter::savedText_data()
{
    QTest::addColumn<QStringList>("constants");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<QStringList>("freeText"); // one item in each of the last three lists
    QTest::addColumn<QStringList>("expected");

    const QString rule(30, QLatin1Char('-'));
    auto heading = [&](const char* name) { return QStringList{rule, QLatin1String(name), rule}; };
    const QStringList tail = heading("Subs") + heading("Discards") + heading("Unresolved") + heading("Data types");

    QTest::newRow("one of each")
        << QStringList{QStringLiteral("A = 1")}
        << QStringList{Lines("Type POINTAPI|    x As Long|    y As Long|End Type|")}
        << QStringList{QStringLiteral("F Lib \"k\" () As Long")} << QStringList()
        << heading("Constants") + QStringList{QStringLiteral("Public Const A = 1")} + heading("Types")
               + QStringList{QStringLiteral("Type POINTAPI"), QStringLiteral("    x As Long"),
                             QStringLiteral("    y As Long"), QStringLiteral("End Type"), QString()}
               + heading("Functions") + QStringList{QStringLiteral("Declare Function F Lib \"k\" () As Long")}
               + tail;
    QTest::newRow("empty lists") << QStringList() << QStringList() << QStringList() << QStringList()
                                 << heading("Constants") + heading("Types") + heading("Functions") + tail;
    QTest::newRow("free text written unchanged")
        << QStringList() << QStringList() << QStringList()
        << QStringList{QStringLiteral("Const X = 1"), QStringLiteral("? unsure"), QStringLiteral("HANDLE")}
        << heading("Constants") + heading("Types") + heading("Functions") + heading("Subs") + heading("Discards")
               + QStringList{QStringLiteral("Const X = 1")} + heading("Unresolved")
               + QStringList{QStringLiteral("? unsure")} + heading("Data types") + QStringList{QStringLiteral("HANDLE")};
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

void Tst_TextWriter::savedText()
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

void Tst_TextWriter::dialogAndProgress()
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

void Tst_TextWriter::cancelled()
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

void Tst_TextWriter::replacesExistingFile()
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
    QVERIFY(first.startsWith(QByteArray(30, '-') + "\r\nConstants\r\n"));
    QVERIFY(!first.contains('x'));
    QCOMPARE(Save(path), first);
    QCOMPARE(mUi->messages(), QStringList());
    QCOMPARE(QDir(mDir->path()).entryList(QDir::Files), QStringList{QStringLiteral("old.txt")});
}

void Tst_TextWriter::failedSaveKeepsOldFile_data()
{
    QTest::addColumn<QString>("target");   // relative to the temporary folder
    QTest::addColumn<bool>("badTypeItem"); // a Types item whose record is missing
    QTest::addColumn<QStringList>("boxes"); // how each box ends

    QTest::newRow("a list fails part way") << "old.txt" << true
                                           << QStringList{QStringLiteral("SaveList"), QStringLiteral("SaveFile")};
    QTest::newRow("folder gone") << "gone/win32sdk.txt" << false << QStringList{QStringLiteral("SaveFile")};
    QTest::newRow("folder in the way") << "taken.txt" << false << QStringList{QStringLiteral("SaveFile")};
}

void Tst_TextWriter::failedSaveKeepsOldFile()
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

void Tst_TextWriter::fullDiskKeepsOldFile_data()
{
    QTest::addColumn<int>("entries"); // in each of the first six lists
    QTest::addColumn<int>("length");  // of each entry's text
    // 64 KB in all, the old file taking 40 of them: the new one does not fit.
    QTest::newRow("small lists, the last bytes fail") << 60 << 80;
    QTest::newRow("one list larger than the room left") << 1 << 30000;
}

void Tst_TextWriter::fullDiskKeepsOldFile()
{
    QFETCH(int, entries);
    QFETCH(int, length);
    SmallFileSystem disk(64);
    if (!disk.Available())
        QSKIP(qPrintable(disk.Reason()));

    frmTranslator& w = *mWindow;
    for (int list : {CatConstants, CatFunctions, CatSubs, CatDiscarded, CatUnresolved, CatDataTypes})
        for (int j = 0; j < entries; ++j)
            w.AddListItem(list, QStringLiteral("L%1_%2 = ").arg(list).arg(j, 4, 10, QLatin1Char('0')) + QString(length, u'v'), 0);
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
    QCOMPARE(QDir(disk.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("win32sdk.txt")});
    QVERIFY(w.isEnabled());
}

void Tst_TextWriter::unsavedEdit_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<MsgResult>("answer");
    QTest::addColumn<QString>("written");

    QTest::newRow("kept") << true << MsgResult::Yes << "Public Const A = 2";
    QTest::newRow("dropped") << true << MsgResult::No << "Public Const A = 1";
    QTest::newRow("no edit, no question") << false << MsgResult::Yes << "Public Const A = 1";
}

void Tst_TextWriter::unsavedEdit()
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

void Tst_TextWriter::readsBackTheSameLists()
{
    frmTranslator& w = *mWindow;
    Read(testData(QStringLiteral("writer-roundtrip/api.txt")));
    QCOMPARE(mUi->messages(), QStringList());

    std::array<QStringList, 4> lists;
    for (int c = CatConstants; c <= CatSubs; ++c)
        lists[std::size_t(c)] = Texts(w, c);
    QStringList blocks;
    for (int j = 0; j < w.ListCount(CatTypes); ++j)
        blocks << gTypes[std::size_t(w.ListItemTag(CatTypes, j))].Text;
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
        blocksAgain << gTypes[std::size_t(w.ListItemTag(CatTypes, j))].Text;
    QCOMPARE(blocksAgain, blocks);

    QCOMPARE(Save(mDir->filePath(QStringLiteral("second.txt"))), saved);
    QCOMPARE(mUi->messages(), QStringList());
}

// The File menu's other list command hands the window to the database as it is.
void Tst_TextWriter::importToDatabase()
{
    frmTranslator& w = *mWindow;
    w.AddListItem(CatConstants, QStringLiteral("WM_USER = &H400"), 0);
    AddType(w, Lines("Type POINTAPI|    x As Long|End Type|"));
    w.AddListItem(CatSubs, QStringLiteral("Sleep Lib \"kernel32\" (ByVal n As Long)"), 0);
    w.cmb_Click();
    w.Text1()->setPlainText(QStringLiteral("WM_USER = 1"));
    w.SetListsDirty(-1);

    CDatabase db(nullptr);
    mUi->inputAnswers << QStringLiteral("fromwindow");
    db.CreateDB();
    QVERIFY(db.IsOpen());
    mUi->clear();
    gDatabase = &db;
    w.mfSaveDB()->trigger();
    gDatabase = nullptr;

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
}

ZV_TEST_CLASS(Tst_ListTransforms)
ZV_TEST_CLASS(Tst_ListProcessor)
ZV_TEST_CLASS(Tst_TextWriter)
#include "tst_listprocessor.moc"
