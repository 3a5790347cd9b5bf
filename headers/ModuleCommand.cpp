#include "headers/ModuleCommand.h"

#include "headers/ModuleWriter.h"
#include "headers/OutputFile.h"
#include "model/CodePage.h"
#include "model/FileLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace headers {

namespace {

const char* kModuleUsage = "Usage: zuveru-headers module [--vb6 | --vba7 | --both] [--out FILE] NAME...\n"
                           "       zuveru-headers module [--vb6 | --vba7 | --both] --all [--out FILE]\n"
                           "\n"
                           "Prints a ready module of the named constants, Types, functions and subs, each Type\n"
                           "they use (in parameters and, recursively, in members) before its first user, each\n"
                           "once. Names ignore case and may hold * and ? wildcards ('GetWindow*').\n"
                           "\n"
                           "  --vb6          VB6 and 32-bit VBA: the forms of win32api.txt\n"
                           "  --vba7         VBA7: the forms of win64api.txt, Declare PtrSafe\n"
                           "  --both         (default) one #If VBA7 Then (64-bit forms) #Else (32-bit forms)\n"
                           "                 #End If block; Types laid out differently on 32-bit and 64-bit, and\n"
                           "                 functions exported on one side only, in #If Win64 blocks inside\n"
                           "  --all          the whole set in that form, as one .bas module to import\n"
                           "  --out FILE     write the module to FILE instead of standard output (-); a file\n"
                           "                 is replaced whole, a device or a pipe written into\n"
                           "  --set32 FILE   the 32-bit set (default: win32api.txt beside the program or in\n"
                           "                 its share/zuveru)\n"
                           "  --set64 FILE   the 64-bit set (default: win64api.txt, found the same way)\n"
                           "  --help         show this text\n"
                           "\n"
                           "The module is Windows-1252 with CR LF.\n"
                           "Exit codes: 0 written; 1 a name names nothing (the closest names are shown), or a\n"
                           "set cannot be read, or the file cannot be written; 2 wrong usage.\n";

int ModuleUsage(const QString& message)
{
    std::fprintf(stderr, "zuveru-headers module: %s\n%s", qPrintable(message), kModuleUsage);
    return 2;
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "zuveru-headers module: %s\n", qPrintable(message));
    return 1;
}

// The set the build or the installation put beside the program: a build tree
// holds it one folder above the program, an installed copy in share/zuveru.
QString DefaultSet(const QString& fileName)
{
    const QDir dir(QCoreApplication::applicationDirPath());
    for (const QString& relative :
         {fileName, QString(QStringLiteral("../") + fileName), QDir(InstalledDataDir(dir.path())).filePath(fileName)}) {
        const QString path = QDir::cleanPath(dir.filePath(relative));
        if (QFileInfo::exists(path))
            return path;
    }
    return QDir(InstalledDataDir(dir.path())).filePath(fileName);
}

} // namespace

int RunModuleCommand(const QStringList& args)
{
    ModuleRequest request;
    QString out, set32Path, set64Path;
    int forms = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kModuleUsage, stdout);
            return 0;
        }
        if (a == QLatin1String("--vb6") || a == QLatin1String("--vba7") || a == QLatin1String("--both")) {
            ++forms;
            request.form = a == QLatin1String("--vb6")    ? ModuleForm::VB6
                           : a == QLatin1String("--vba7") ? ModuleForm::VBA7
                                                          : ModuleForm::Both;
            continue;
        }
        if (a == QLatin1String("--all")) {
            request.all = true;
            continue;
        }
        if (a == QLatin1String("--out") || a == QLatin1String("--set32") || a == QLatin1String("--set64")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return ModuleUsage(a + QStringLiteral(" needs a value"));
            const QString value = args[++i];
            (a == QLatin1String("--out") ? out : a == QLatin1String("--set32") ? set32Path : set64Path) = value;
            continue;
        }
        if (a.startsWith(QLatin1String("--")))
            return ModuleUsage(QStringLiteral("unknown argument %1").arg(a));
        if (a.trimmed().isEmpty())
            return ModuleUsage(QStringLiteral("an empty name"));
        request.names << a;
    }
    if (forms > 1)
        return ModuleUsage(QStringLiteral("give one of --vb6, --vba7 and --both"));
    if (request.all && !request.names.isEmpty())
        return ModuleUsage(QStringLiteral("--all takes no names"));
    if (!request.all && request.names.isEmpty())
        return ModuleUsage(QStringLiteral("no names given (or --all)"));

    DeclarationSet set32, set64;
    QString error;
    if (request.form != ModuleForm::VBA7) {
        const QString path = set32Path.isEmpty() ? DefaultSet(QStringLiteral("win32api.txt")) : set32Path;
        if (!ReadSetFile(path, &set32, &error))
            return Fail(error);
    }
    if (request.form != ModuleForm::VB6) {
        const QString path = set64Path.isEmpty() ? DefaultSet(QStringLiteral("win64api.txt")) : set64Path;
        if (!ReadSetFile(path, &set64, &error))
            return Fail(error);
    }
    const Module module = WriteModule(request, &set32, &set64);
    if (!module.errors.isEmpty()) {
        for (const QString& e : module.errors)
            std::fprintf(stderr, "zuveru-headers module: %s\n", qPrintable(e));
        return 1;
    }
    const QByteArray bytes = EncodeCp1252(QString(module.text + QStringLiteral("\r\n")));
    if (!WriteOutputFile(out.isEmpty() ? QStringLiteral("-") : out, bytes, &error))
        return Fail(error);
    return 0;
}

} // namespace headers
