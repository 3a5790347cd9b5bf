// A second running copy of Zuveru for the tests: the real start-up, window and
// database in the program directory given, doing one thing and reporting on
// standard output, one line at a time:
//   browse <home>                     "names <category> <count>" for each category
//   import <home> <file>              "importing", then File > Import Text Declarations
//   add <home> <prefix> <stopfile>    Item > New "<prefix>_<n> = <n>" until stopfile exists,
//                                     each followed by "took <milliseconds>"
//   hold <home> <milliseconds>        "locked" once it holds the write lock with
//                                     one record added, "committed" when it lets go
//   replace <home> <name> <text>      Item > Delete of the constant <name>, then
//                                     Item > New "<text>"
// Then "message <text>" for every box shown, and "done".

#include "support/ReliabilityFixture.h"

#include "browser/Browser.h"
#include "model/Categories.h"
#include "storage/Dao.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace {

void Say(const QString& line)
{
    QByteArray bytes = line.toUtf8();
    bytes.replace('\n', "\\n");
    std::fprintf(stdout, "%s\n", bytes.constData());
    std::fflush(stdout);
}

int Hold(const QString& home, int millis)
{
    DaoWorkspace workspace;
    ErrorInfo error;
    auto db = workspace.OpenDatabase(QDir(home).filePath(QStringLiteral("WIN32API.mdb")), &error);
    if (!db) {
        Say(QStringLiteral("message ") + error.description);
        return 1;
    }
    DaoAppendSet set;
    if ((error = set.Open(*db, TableName(CatConstants))) || (error = db->BeginTrans())
        || (error = set.AddNew(QStringLiteral("HELD"), QStringLiteral("HELD = 1")))) {
        Say(QStringLiteral("message ") + error.description);
        return 1;
    }
    Say(QStringLiteral("locked"));
    QThread::msleep(static_cast<unsigned long>(millis));
    error = db->CommitTrans();
    set.Close();
    if (error) {
        Say(QStringLiteral("message ") + error.description);
        return 1;
    }
    Say(QStringLiteral("committed"));
    Say(QStringLiteral("done"));
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: zv_second_copy browse|import|add|hold <home> [...]\n");
        return 2;
    }
    const QString mode = args.at(0);
    const QString home = args.at(1);
    if (mode == QLatin1String("hold"))
        return Hold(home, args.value(2).toInt());

    Session session(home);
    const QStringList startMessages = session.startUpMessages;
    if (mode == QLatin1String("browse")) {
        for (int c = 0; c < kTableCount; ++c) {
            session.showCategory(c);
            Say(QStringLiteral("names %1 %2").arg(c).arg(session.browser().NameListCount()));
        }
    } else if (mode == QLatin1String("import")) {
        Say(QStringLiteral("importing"));
        session.ui.openAnswers = {args.value(2)};
        session.browser().mfImport()->trigger();
    } else if (mode == QLatin1String("add")) {
        const QString prefix = args.value(2);
        const QString stop = args.value(3);
        for (int n = 0; !QFileInfo::exists(stop); ++n) {
            QElapsedTimer timer;
            timer.start();
            const bool stored = session.addItem(CatConstants, QStringLiteral("%1_%2 = %2").arg(prefix).arg(n));
            Say(QStringLiteral("%1 %2").arg(stored ? QStringLiteral("added") : QStringLiteral("refused")).arg(n));
            Say(QStringLiteral("took %1").arg(timer.elapsed()));
            if (!stored)
                break;
        }
    } else if (mode == QLatin1String("replace")) {
        session.showCategory(CatConstants);
        session.selectName(args.value(2));
        session.ui.messageAnswers = {MsgResult::Yes};
        session.browser().miDelete()->trigger();
        Say(session.addItem(CatConstants, args.value(3)) ? QStringLiteral("replaced") : QStringLiteral("refused"));
    } else {
        std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
        return 2;
    }
    for (const QString& message : startMessages + session.ui.messages())
        Say(QStringLiteral("message ") + message);
    Say(QStringLiteral("done"));
    return 0;
}
