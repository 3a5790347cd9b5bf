#include "common/TestMain.h"
#include "database/RecordingView.h"

#include "app/ProgramDir.h"
#include "app/ScriptedUi.h"
#include "database/CDatabase.h"
#include "model/Categories.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <SQLiteCpp/SQLiteCpp.h>

// The set the build made goes through the product's own text import unchanged.
class TestSetImport : public QObject
{
    Q_OBJECT

private slots:
    void importsIntoAFreshDatabase()
    {
        ScriptedUi ui;
        RecordingView view;
        CDatabase db(&view);
        ui.inputAnswers << QStringLiteral("fromheaders");
        db.CreateDB();
        QVERIFY(db.IsOpen());
        ui.clear();
        db.ImportTextToDB(QStringLiteral(ZV_WIN32API_FILE));
        QCOMPARE(ui.messages(), QStringList());
        // Every name is unique in its table, so nothing is refused.
        QFile log(QDir(ProgramDir()).filePath(QStringLiteral("import.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.size(), 0);
        db.CloseDB();

        SQLite::Database file(QDir(ProgramDir()).filePath(QStringLiteral("fromheaders.mdb")).toStdString(),
                              SQLite::OPEN_READONLY);
        auto text = [&](int category, const char* name) {
            SQLite::Statement q(file, "SELECT Text FROM " + TableName(category).toStdString() + " WHERE Name = ?");
            q.bind(1, name);
            return q.executeStep() ? QString::fromStdString(q.getColumn(0).getString()) : QString();
        };
        auto count = [&](int category) {
            return file.execAndGet("SELECT count(*) FROM " + TableName(category).toStdString()).getInt();
        };
        QCOMPARE(text(CatConstants, "WM_USER"), QStringLiteral("WM_USER = &H400"));
        QCOMPARE(text(CatTypes, "RECT"),
                 QStringLiteral("Type RECT\r\n\tleft As Long\r\n\ttop As Long\r\n\tright As Long\r\n\tbottom As Long\r\nEnd Type\r\n"));
        QCOMPARE(text(CatFunctions, "GetWindowRect"),
                 QStringLiteral("GetWindowRect Lib \"user32\" (ByVal hWnd As Long, ByRef lpRect As RECT) As Long"));
        QCOMPARE(text(CatFunctions, "MessageBox"),
                 QStringLiteral("MessageBox Lib \"user32\" Alias \"MessageBoxA\" (ByVal hWnd As Long, ByVal lpText As String, "
                                "ByVal lpCaption As String, ByVal uType As Long) As Long"));
        QCOMPARE(text(CatFunctions, "SendMessage"),
                 QStringLiteral("SendMessage Lib \"user32\" Alias \"SendMessageA\" (ByVal hWnd As Long, ByVal Msg As Long, "
                                "ByVal wParam As Long, ByVal lParam As Long) As Long"));
        QCOMPARE(text(CatSubs, "Sleep"), QStringLiteral("Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)"));

        QFile set(QStringLiteral(ZV_WIN32API_FILE));
        QVERIFY(set.open(QIODevice::ReadOnly));
        const QByteArray bytes = set.readAll();
        QCOMPARE(count(CatConstants), int(bytes.count("\r\nGlobal Const ")));
        QCOMPARE(count(CatTypes), int(bytes.count("\r\nType ")));
        QCOMPARE(count(CatFunctions), int(bytes.count("\r\nDeclare Function ")));
        QCOMPARE(count(CatSubs), int(bytes.count("\r\nDeclare Sub ")));
    }
};

ZV_TEST_CLASS(TestSetImport)
#include "tst_setimport.moc"
