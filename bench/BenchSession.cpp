#include "bench/BenchSession.h"

#include "bench/BenchHarness.h"
#include "dialogs/CProgressDlg.h"
#include "dialogs/DoEvents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

QString MakeHome(const QString& folder, BenchSession::Home kind, std::unique_ptr<QTemporaryDir>& temporary)
{
    QString path = folder;
    if (kind == BenchSession::Home::Temporary) {
        temporary = std::make_unique<QTemporaryDir>(QDir(folder).filePath(QStringLiteral("home-XXXXXX")));
        path = temporary->path();
    }
    QDir().mkpath(path);
    // Set before anything asks for the program's directory.
    qputenv("ZUVERU_HOME", QFile::encodeName(path));
    return path;
}

// The offscreen platform says it cannot pass size hints on every window shown;
// that says nothing about the program, so it is not passed on.
void QuietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.contains(QLatin1String("does not support propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

BenchSession::BenchSession(const QString& folder, Home kind)
    : app(ChildArgc(), ChildArgv())
    , home{MakeHome(folder, kind, mTemporary)}
    , db(nullptr, &MakeProgressDlg, &ProgressDlgGuard())
    , browser(db)
{
    qInstallMessageHandler(QuietHandler);
    db.SetBrowser(&browser);
    browser.show();
    Settle();
}

BenchSession::~BenchSession() = default;

void BenchSession::Settle()
{
    // Layouts and paints post further events; a few rounds let them all through.
    for (int i = 0; i < 3; ++i)
        DoEvents();
}

void BenchSession::Paint()
{
    Settle();
    browser.repaint();
}

void BenchSession::KeepHome()
{
    if (mTemporary)
        mTemporary->setAutoRemove(false);
}

void RemoveDatabaseHome(const QString& dbFile)
{
    QDir(QFileInfo(dbFile).absolutePath()).removeRecursively();
}
