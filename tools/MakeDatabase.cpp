// zuveru-makedb SET_FILE DATABASE_FILE: a new database holding the declarations
// of a set, stored by the same text import File > Import Text Declarations runs.
// The build makes the shipped databases with it.

#include "model/Categories.h"
#include "model/Progress.h"
#include "storage/Dao.h"
#include "storage/TextImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

const char kUsage[] = "usage: zuveru-makedb SET_FILE DATABASE_FILE\n"
                      "Makes DATABASE_FILE anew from the declaration text file SET_FILE. The file\n"
                      "appears complete or not at all; one that was there is replaced.\n";

void Say(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("zuveru-makedb: ") + text + QLatin1Char('\n')), stderr);
}

// The set imported into a new database at `file`; `refused` tells whether a
// declaration was left out because its name was there already.
ErrorInfo Make(const QString& set, const QString& file, bool* refused)
{
    ErrorInfo error;
    DaoWorkspace workspace;
    std::unique_ptr<DaoDatabase> db = workspace.CreateDatabase(file, QString(), 0, &error);
    if (!db)
        return error;
    error = db->InTransaction([&db] {
        ErrorInfo made;
        for (int i = 0; i < kTableCount && !made; ++i)
            made = db->AppendTable(CategoryTable(TableName(i)));
        return made;
    });
    if (error)
        return error;
    // The import's log lives in a folder of its own, gone afterwards: nothing
    // but the database is left where it goes.
    QTemporaryDir logDir;
    if (!logDir.isValid())
        return {kErrPathFileAccess, logDir.errorString()};
    const QString log = logDir.filePath(QStringLiteral("import.log"));
    NoProgress progress;
    error = TextImport(*db, progress, log).Run(set);
    *refused = QFileInfo(log).size() > 0;
    return error;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments().mid(1);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args.size() != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const QString set = args[0];
    const QString target = QFileInfo(args[1]).absoluteFilePath();
    if (!QFileInfo(set).isFile()) {
        Say(QStringLiteral("%1: no such file").arg(set));
        return 1;
    }
    if (!QDir().mkpath(QFileInfo(target).path())) {
        Say(QStringLiteral("%1: the folder cannot be made").arg(QFileInfo(target).path()));
        return 1;
    }
    // Made under a name of its own and renamed when complete, so an interrupted
    // build never leaves half a database under the real name.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    bool refused = false;
    const ErrorInfo error = Make(set, part, &refused);
    if (error) {
        QFile::remove(part);
        Say(QStringLiteral("%1: %2 (error %3)").arg(set, error.description).arg(error.number));
        return 1;
    }
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(part);
        Say(QStringLiteral("%1: cannot be written").arg(target));
        return 1;
    }
    if (refused)
        Say(QStringLiteral("%1: declarations were left out, their names were there already").arg(set));
    return 0;
}
