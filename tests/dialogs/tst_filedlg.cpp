#include "support/TestMain.h"

#include "base/ProgramDir.h"
#include "dialogs/CFileDlg.h"
#include "dialogs/DirList.h"
#include "dialogs/IniReader.h"
#include "dialogs/WindowHelpers.h"
#include "dialogs/frmSelectFile.h"
#include "support/ScriptedUi.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList Entries(const QListWidget* list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result << list->item(i)->text();
    return result;
}

QListWidgetItem* FindItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

// The row of Dir1 whose entry is `path`.
int DirRow(const DirList* dir, const QString& path)
{
    for (int i = 0; i < dir->count(); ++i)
        if (dir->EntryPath(i) == path)
            return i;
    return -1;
}

void DoubleClick(QListWidget* list, QListWidgetItem* item)
{
    QVERIFY(item);
    list->scrollToItem(item); // lays the items out, so they have a place to click
    const QPoint at = list->visualItemRect(item).center();
    // A real double-click starts with a click; the view acts only on the item pressed.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QString Canonical(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).canonicalFilePath());
}

frmSelectFile* AsForm(QDialog* dialog)
{
    return qobject_cast<frmSelectFile*>(dialog);
}

} // namespace

class TestFileDlg : public QObject
{
    Q_OBJECT

private:
    QString mSavedCwd;
    std::unique_ptr<QTemporaryDir> mWork;   // declaration folders of one test
    std::unique_ptr<QTemporaryDir> mConfig; // stands in for ~/.config

    QString vbIniPath() const { return QDir(ProgramDir()).filePath(QStringLiteral("vb.ini")); }

    void writeVBIni(const QString& vbpath)
    {
        WriteFile(vbIniPath(), "[Visual Basic]\r\nvbpath=" + vbpath.toLocal8Bit() + "\r\n");
    }

    // A folder of declaration files in several cases.
    QString makeFolder(const QString& relative)
    {
        const QString folder = QDir(mWork->path()).filePath(relative);
        for (const char* name : {"a.txt", "B.TXT", "c.h", "D.H", "README", "notes.txt.bak"})
            WriteFile(QDir(folder).filePath(QLatin1String(name)), "x\r\n");
        QDir(folder).mkpath(QStringLiteral("sub"));
        WriteFile(QDir(folder).filePath(QStringLiteral("sub/inner.txt")), "x\r\n");
        return Canonical(folder);
    }

private slots:
    void init()
    {
        mSavedCwd = QDir::currentPath();
        mWork = std::make_unique<QTemporaryDir>();
        mConfig = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", mConfig->path().toLocal8Bit());
        QFile::remove(vbIniPath());
        gVBPath.clear();
    }

    void cleanup()
    {
        QDir::setCurrent(mSavedCwd);
        QFile::remove(vbIniPath());
        gVBPath.clear();
    }

    void profileString_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("expected");
        const QByteArray longValue(600, 'a');
        QTest::newRow("names without case")
            << QByteArray("[visual BASIC]\r\nVBPath=/opt/vb\r\n") << QStringLiteral("/opt/vb");
        QTest::newRow("value and key trimmed")
            << QByteArray("[Visual Basic]\r\n  vbpath \t=  /opt/vb \t\r\n") << QStringLiteral("/opt/vb");
        QTest::newRow("blanks inside the value stay")
            << QByteArray("[Visual Basic]\nvbpath=/opt/my vb\n") << QStringLiteral("/opt/my vb");
        QTest::newRow("missing key") << QByteArray("[Visual Basic]\r\nvbpathx=/opt\r\n") << QStringLiteral("none");
        QTest::newRow("key of another section")
            << QByteArray("[Other]\r\nvbpath=/opt\r\n[Visual Basic]\r\n") << QStringLiteral("none");
        QTest::newRow("key before any section") << QByteArray("vbpath=/opt\r\n") << QStringLiteral("none");
        QTest::newRow("first of two entries")
            << QByteArray("[Visual Basic]\r\nvbpath=/one\r\nvbpath=/two\r\n") << QStringLiteral("/one");
        QTest::newRow("empty value is not the default") << QByteArray("[Visual Basic]\r\nvbpath=\r\n") << QString();
        QTest::newRow("value holding an equals sign")
            << QByteArray("[Visual Basic]\r\nvbpath=/a=b\r\n") << QStringLiteral("/a=b");
        QTest::newRow("CR line ends") << QByteArray("[Visual Basic]\rvbpath=/cr\r") << QStringLiteral("/cr");
        QTest::newRow("no final line end") << QByteArray("[Visual Basic]\nvbpath=/end") << QStringLiteral("/end");
        QTest::newRow("cut at 511 characters")
            << QByteArray("[Visual Basic]\r\nvbpath=" + longValue + "\r\n") << QString(511, QLatin1Char('a'));
        QTest::newRow("Windows-1252 bytes")
            << QByteArray("[Visual Basic]\r\nvbpath=/caf\xe9\r\n") << QStringLiteral("/caf\u00e9");
        QTest::newRow("UTF-8 bytes") << QByteArray("[Visual Basic]\r\nvbpath=/home/x/vb\xc3\xa9\r\n")
                                     << QStringLiteral("/home/x/vb\u00e9");
        QTest::newRow("UTF-8 and Windows-1252 lines")
            << QByteArray("[Visual Basic]\r\n; caf\xe9\r\nvbpath=/home/x/vb\xc3\xa9 \xe2\x82\xac\r\n")
            << QStringLiteral("/home/x/vb\u00e9 \u20ac");
    }

    void profileString()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, expected);
        const QString path = QDir(mWork->path()).filePath(QStringLiteral("test.ini"));
        WriteFile(path, ini);
        QCOMPARE(IniReader::GetProfileString(path, QStringLiteral("Visual Basic"), QStringLiteral("vbpath"),
                                             QStringLiteral("none"), 512),
                 expected);
    }

    void profileStringWithoutFile()
    {
        QCOMPARE(IniReader::GetProfileString(QDir(mWork->path()).filePath(QStringLiteral("missing.ini")),
                                             QStringLiteral("Visual Basic"), QStringLiteral("vbpath"),
                                             QStringLiteral("none")),
                 QStringLiteral("none"));
    }

    void settingsFileLookup_data()
    {
        QTest::addColumn<QString>("inProgramDir");
        QTest::addColumn<QString>("inConfig");
        QTest::addColumn<QString>("expected");
        QTest::newRow("program directory first") << "vb.ini"
                                                 << "vb.ini"
                                                 << "program";
        QTest::newRow("then the configuration folder") << QString() << "vb.ini"
                                                       << "config";
        QTest::newRow("name without case") << QString() << "VB.INI"
                                           << "config";
        QTest::newRow("nowhere") << QString() << QString() << "none";
    }

    void settingsFileLookup()
    {
        QFETCH(QString, inProgramDir);
        QFETCH(QString, inConfig);
        QFETCH(QString, expected);
        const QString programFile = QDir(ProgramDir()).filePath(inProgramDir);
        if (!inProgramDir.isEmpty())
            WriteFile(programFile, "[Visual Basic]\r\nvbpath=program\r\n");
        if (!inConfig.isEmpty())
            WriteFile(QDir(mConfig->path()).filePath(inConfig), "[Visual Basic]\r\nvbpath=config\r\n");
        QCOMPARE(IniReader::VBPath(), expected);
        if (!inProgramDir.isEmpty())
            QFile::remove(programFile);
    }

    void opensInTheCurrentFolderWithoutVBPath()
    {
        const QString folder = makeFolder(QStringLiteral("here"));
        QDir::setCurrent(folder);
        ScriptedUi ui;
        CFileDlg dlg;
        dlg.FileSet(QStringLiteral("vbtext"));
        QCOMPARE(dlg.Path, QStringLiteral("none"));

        frmSelectFile* form = dlg.Form();
        QCOMPARE(form->windowTitle(), QStringLiteral("Select VB text file"));
        QCOMPARE(form->btnConvert->text(), QStringLiteral("Import"));
        QVERIFY(form->btnConvert->isDefault());
        QCOMPARE(form->btnClose->y(), Twips(840));
        QCOMPARE(Canonical(form->Folder()), folder);
        QCOMPARE(form->Pttn->count(), 3);
        QCOMPARE(form->Pttn->currentText(), QStringLiteral("Text files(*.txt)"));
        QCOMPARE(form->FilePattern(), QStringLiteral("*.txt"));
        QCOMPARE(Entries(form->File1), (QStringList{QStringLiteral("a.txt"), QStringLiteral("B.TXT")}));
        QCOMPARE(form->Drive1->itemData(0).toString(), QStringLiteral("/"));
    }

    void startFolder_data()
    {
        QTest::addColumn<QString>("vbpath");    // relative to the test's folder
        QTest::addColumn<QString>("subfolder"); // created below it, when not empty
        QTest::addColumn<QString>("expected");  // relative; empty means the current folder
        QTest::newRow("winapi subfolder") << "vb"
                                          << "winapi"
                                          << "vb/winapi";
        QTest::newRow("winapi in capitals") << "vb"
                                            << "WINAPI"
                                            << "vb/WINAPI";
        QTest::newRow("no winapi subfolder") << "vb"
                                             << "other"
                                             << "vb";
        QTest::newRow("vbpath names no folder") << "missing" << QString() << QString();
    }

    void startFolder()
    {
        QFETCH(QString, vbpath);
        QFETCH(QString, subfolder);
        QFETCH(QString, expected);
        const QString here = makeFolder(QStringLiteral("here"));
        QDir::setCurrent(here);
        const QDir work(Canonical(mWork->path()));
        QDir().mkpath(work.filePath(vbpath == QLatin1String("missing") ? QStringLiteral("unrelated") : vbpath));
        if (!subfolder.isEmpty())
            makeFolder(vbpath + QLatin1Char('/') + subfolder);
        writeVBIni(work.filePath(vbpath));

        ScriptedUi ui;
        CFileDlg dlg;
        dlg.FileSet(QStringLiteral("vbtext"));
        const QString want = expected.isEmpty() ? here : work.filePath(expected);
        QCOMPARE(Canonical(dlg.Form()->Folder()), want);
        QCOMPARE(Canonical(QDir::currentPath()), want);
        if (expected.isEmpty())
            QCOMPARE(dlg.Path, work.filePath(vbpath));
    }

    void choosingRemembersTheFolder()
    {
        const QString chosen = makeFolder(QStringLiteral("decl"));
        const QString other = makeFolder(QStringLiteral("elsewhere"));
        writeVBIni(chosen);
        ScriptedUi ui;
        ui.dialogScripts << [](QDialog* dialog) {
            frmSelectFile* form = AsForm(dialog);
            form->File1->setCurrentItem(FindItem(form->File1, QStringLiteral("B.TXT")));
            QTest::mouseClick(form->btnConvert, Qt::LeftButton);
            return dialog->result();
        };
        {
            CFileDlg dlg;
            dlg.FileSet(QStringLiteral("vbtext"));
            QCOMPARE(dlg.GetSelection(), -1);
            QCOMPARE(dlg.HowMany, 1);
            QCOMPARE(dlg.FileName(), QStringLiteral("B.TXT"));
            QCOMPARE(dlg.Path, chosen + QLatin1Char('/'));
            QCOMPARE(gVBPath, dlg.Path);
        }
        QVERIFY(ui.messages().isEmpty());

        // The next dialog of the run opens there, whatever vb.ini says now.
        writeVBIni(other);
        CFileDlg next;
        next.FileSet(QStringLiteral("vbtext"));
        QCOMPARE(next.Path, chosen + QLatin1Char('/'));
        QCOMPARE(Canonical(next.Form()->Folder()), chosen);
    }

    void keyboardReachesTheFileList()
    {
        const QString folder = makeFolder(QStringLiteral("decl"));
        writeVBIni(folder);
        ScriptedUi ui;
        ui.dialogScripts << [&](QDialog* dialog) {
            frmSelectFile* form = AsForm(dialog);
            form->File1->clearSelection();
            form->File1->setCurrentItem(nullptr);
            // Tabbing in makes a file current: it must count as selected.
            form->File1->setFocus(Qt::TabFocusReason);
            form->File1->selectionModel()->setCurrentIndex(form->File1->model()->index(0, 0),
                                                           QItemSelectionModel::NoUpdate);
            QTest::mouseClick(form->btnConvert, Qt::LeftButton);
            return dialog->result();
        };
        CFileDlg dlg;
        dlg.FileSet(QStringLiteral("vbtext"));
        QCOMPARE(dlg.GetSelection(), -1);
        QVERIFY(ui.messages().isEmpty());
        QVERIFY(!dlg.FileName().isEmpty());
    }

    void importNeedsASelectedFile()
    {
        const QString folder = makeFolder(QStringLiteral("decl"));
        writeVBIni(folder);
        ScriptedUi ui;
        bool stayedOpen = false;
        ui.dialogScripts << [&](QDialog* dialog) {
            frmSelectFile* form = AsForm(dialog);
            form->File1->clearSelection();
            QTest::mouseClick(form->btnConvert, Qt::LeftButton);
            stayedOpen = form->isVisible() && form->HowMany() == 0;
            DoubleClick(form->File1, FindItem(form->File1, QStringLiteral("a.txt")));
            return dialog->result();
        };
        CFileDlg dlg;
        dlg.FileSet(QStringLiteral("vbtext"));
        QCOMPARE(dlg.GetSelection(), -1);
        QVERIFY(stayedOpen);
        QCOMPARE(ui.messages(), QStringList{QStringLiteral("Please select a file")});
        const ScriptedUi::Shown& box = ui.shown.last();
        QCOMPARE(box.kind, QStringLiteral("message"));
        QCOMPARE(box.title, AppTitle());
        QCOMPARE(box.buttons, MsgButtons::Ok);
        QCOMPARE(dlg.FileName(), QStringLiteral("a.txt"));
    }

    void closeChoosesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Close button") << false;
        QTest::newRow("Escape key") << true;
    }

    void closeChoosesNothing()
    {
        QFETCH(bool, escape);
        const QString folder = makeFolder(QStringLiteral("decl"));
        gVBPath = folder + QLatin1Char('/');
        ScriptedUi ui;
        ui.dialogScripts << [escape](QDialog* dialog) {
            frmSelectFile* form = AsForm(dialog);
            form->File1->setCurrentRow(0);
            if (escape)
                QTest::keyClick(form->File1, Qt::Key_Escape);
            else
                QTest::mouseClick(form->btnClose, Qt::LeftButton);
            return dialog->result();
        };
        CFileDlg dlg;
        dlg.FileSet(QStringLiteral("vbtext"));
        QCOMPARE(dlg.GetSelection(), 0);
        QCOMPARE(dlg.HowMany, 0);
        QVERIFY(dlg.FileName().isEmpty());
        QCOMPARE(dlg.Path, folder + QLatin1Char('/'));
        QCOMPARE(gVBPath, folder + QLatin1Char('/'));
        QVERIFY(!dlg.Form()->isVisible());
    }

    void folderListGoesDownAndUp()
    {
        const QString folder = makeFolder(QStringLiteral("decl"));
        writeVBIni(folder);
        ScriptedUi ui;
        CFileDlg dlg;
        dlg.FileSet(QStringLiteral("vbtext"));
        frmSelectFile* form = dlg.Form();
        form->show();

        const QString sub = folder + QStringLiteral("/sub");
        DoubleClick(form->Dir1, form->Dir1->item(DirRow(form->Dir1, sub)));
        QCOMPARE(form->Folder(), sub);
        QCOMPARE(Entries(form->File1), QStringList{QStringLiteral("inner.txt")});
        QCOMPARE(Canonical(QDir::currentPath()), sub);

        // Enter on the parent's entry goes up without pressing Import.
        form->Dir1->setFocus();
        form->Dir1->setCurrentRow(DirRow(form->Dir1, folder));
        QTest::keyClick(form->Dir1, Qt::Key_Return);
        QCOMPARE(form->Folder(), folder);
        QCOMPARE(Entries(form->File1), (QStringList{QStringLiteral("a.txt"), QStringLiteral("B.TXT")}));
        QVERIFY(ui.messages().isEmpty());
        QVERIFY(form->isVisible());
        form->hide();
    }

    void fileTypes_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("C headers in either case") << 0 << QStringList{QStringLiteral("c.h"), QStringLiteral("D.H")};
        QTest::newRow("text files in either case")
            << 1 << QStringList{QStringLiteral("a.txt"), QStringLiteral("B.TXT")};
        QTest::newRow("all files, with or without a dot")
            << 2 << QStringList{QStringLiteral("a.txt"), QStringLiteral("B.TXT"),         QStringLiteral("c.h"),
                                QStringLiteral("D.H"),   QStringLiteral("notes.txt.bak"), QStringLiteral("README")};
    }

    void fileTypes()
    {
        QFETCH(int, index);
        QFETCH(QStringList, files);
        const QString folder = makeFolder(QStringLiteral("decl"));
        writeVBIni(folder);
        CFileDlg dlg;
        dlg.FileSet(QStringLiteral("vbtext"));
        frmSelectFile* form = dlg.Form();
        form->Pttn->setCurrentIndex(index);
        QCOMPARE(Entries(form->File1), files);
    }

    void addFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("entry"); // empty: nothing is added
        QTest::addColumn<QString>("pattern");
        QTest::newRow("no bar adds nothing") << "Text files(*.txt)" << QString() << QString();
        QTest::newRow("pattern trimmed of blanks") << "Basic(*.bas)|  *.bas "
                                                   << "Basic(*.bas)"
                                                   << "*.bas";
        QTest::newRow("only the first bar splits") << "Two|*.a|*.b"
                                                   << "Two"
                                                   << "*.a|*.b";
    }

    void addFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QString, entry);
        QFETCH(QString, pattern);
        frmSelectFile form;
        form.AddFilter(QStringLiteral("First|*.1"));
        form.AddFilter(filter);
        if (entry.isEmpty()) {
            QCOMPARE(form.Pttn->count(), 1);
            QCOMPARE(form.PatternCount(), 1);
            QVERIFY(form.Pattern(1).isEmpty());
        } else {
            QCOMPARE(form.Pttn->count(), 2);
            QCOMPARE(form.Pttn->itemText(1), entry);
            QCOMPARE(form.Pattern(1), pattern);
        }
    }

    void filterTableHoldsEleven()
    {
        frmSelectFile form;
        for (int i = 0; i < 12; ++i)
            form.AddFilter(QStringLiteral("Type %1|*.%1").arg(i));
        QCOMPARE(form.PatternCount(), 11);
        QCOMPARE(form.Pttn->count(), 11);
        QCOMPARE(form.Pattern(10), QStringLiteral("*.10"));
        form.ClearFilters();
        QCOMPARE(form.PatternCount(), 0);
        QCOMPARE(form.Pttn->count(), 0);
        QVERIFY(form.Pattern(0).isEmpty());
    }

    void rootFolderEndsWithOneSlash()
    {
        QStringList rootFiles = QDir(QStringLiteral("/")).entryList(QDir::Files);
        if (rootFiles.isEmpty())
            QSKIP("the root folder holds no file to choose");
        writeVBIni(QStringLiteral("/"));
        ScriptedUi ui;
        ui.dialogScripts << [](QDialog* dialog) {
            frmSelectFile* form = AsForm(dialog);
            form->Pttn->setCurrentIndex(2);
            form->File1->setCurrentRow(0);
            QTest::mouseClick(form->btnConvert, Qt::LeftButton);
            return dialog->result();
        };
        CFileDlg dlg;
        dlg.FileSet(QStringLiteral("vbtext"));
        QCOMPARE(dlg.GetSelection(), -1);
        QCOMPARE(dlg.Path, QStringLiteral("/"));
        QCOMPARE(gVBPath, QStringLiteral("/"));
    }
};

ZV_TEST_MAIN(TestFileDlg)
#include "tst_filedlg.moc"
