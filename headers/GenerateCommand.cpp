#include "headers/GenerateCommand.h"

#include "headers/Generator.h"
#include "headers/ImportLibraries.h"
#include "headers/OutputFile.h"
#include "headers/SetFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <unistd.h>

namespace headers {

namespace {

const char* kUsage = "Usage: zuveru-headers [--target win32|win64] [--out FILE] [--report FILE] [--headers LIST]\n"
                     "       zuveru-headers [--target win32|win64] --all-headers [--out FILE] [--report FILE]\n"
                     "       zuveru-headers module --help\n"
                     "\n"
                     "Makes win32api.txt: VB declarations (constants, Types, Declare Function/Sub) of the\n"
                     "Windows API, read from the mingw-w64 headers and import libraries by libclang. Every\n"
                     "Type's layout and every function's stack size is checked against the C compiler's;\n"
                     "what does not map faithfully is listed in the skipped report instead, and so is each\n"
                     "name renamed for VB's one namespace of a module (vPrintDlg beside Type PRINTDLG).\n"
                     "With --target win64, win64api.txt: the same for 64-bit VBA from the x86_64 headers\n"
                     "(LongPtr, LongLong, x64 layouts; each argument's size checked instead of @N).\n"
                     "\n"
                     "  --target NAME   win32 (default: mingw-w64-i686-dev) or win64 (mingw-w64-x86-64-dev)\n"
                     "  --out FILE      the declaration file (default: win32api.txt or win64api.txt; -:\n"
                     "                  standard output); a file is replaced whole, a device or a pipe\n"
                     "                  written into\n"
                     "  --report FILE   the skipped report: name, header, reason (default:\n"
                     "                  win32api-skipped.txt beside the declaration file, or in the\n"
                     "                  current folder when that is standard output, a device or a pipe)\n"
                     "  --headers LIST  read these headers (comma-separated) instead of the built-in list\n"
                     "  --all-headers   read every header of the include folder that compiles as C, in\n"
                     "                  units found from clang's errors; the others are lines of the report.\n"
                     "                  Slow: it tries each header, a few minutes a target\n"
                     "  --help          show this text\n"
                     "\n"
                     "Exit codes: 0 written; 1 the headers or libraries cannot be read or a file cannot\n"
                     "be written; 2 wrong usage.\n";

int Usage(const QString& message)
{
    std::fprintf(stderr, "zuveru-headers: %s\n%s", qPrintable(message), kUsage);
    return 2;
}

} // namespace

int RunGenerateCommand(const QStringList& args)
{
    QString out;
    QString report;
    const std::vector<Target> targets = Targets();
    Target target = targets.front();
    QStringList headerList;
    bool allHeaders = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == QLatin1String("--all-headers")) {
            allHeaders = true;
            continue;
        }
        if (a == QLatin1String("--out") || a == QLatin1String("--report") || a == QLatin1String("--headers")
            || a == QLatin1String("--target")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return Usage(a + QStringLiteral(" needs a value"));
            const QString value = args[++i];
            if (a == QLatin1String("--out"))
                out = value;
            else if (a == QLatin1String("--report"))
                report = value;
            else if (a == QLatin1String("--target")) {
                const Target* named = FindTarget(targets, value);
                if (!named) {
                    QStringList names;
                    for (const Target& t : targets)
                        names << t.name;
                    return Usage(
                        QStringLiteral("unknown target %1 (%2)").arg(value, names.join(QStringLiteral(" or "))));
                }
                target = *named;
            } else
                headerList = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            continue;
        }
        return Usage(QStringLiteral("unknown argument %1").arg(a));
    }
    if (out.isEmpty())
        out = target.name + QStringLiteral("api.txt");
    if (report.isEmpty()) {
        // Nothing is made beside a device or a pipe (as root, in /dev).
        const QFileInfo info(IsStreamOutput(out) ? target.name + QStringLiteral("api.txt") : out);
        report = info.dir().filePath(info.completeBaseName() + QStringLiteral("-skipped.txt"));
    }

    GeneratorOptions options;
    options.target = target;
    options.clangInclude = DefaultClangInclude();
    if (allHeaders && !headerList.isEmpty())
        return Usage(QStringLiteral("--all-headers and --headers exclude each other"));
    if (!headerList.isEmpty())
        options.units = {headerList};
    else if (allHeaders)
        options.units.clear();
    const bool terminal = isatty(fileno(stderr));
    if (terminal) {
        options.progress = [](const QString& step) {
            std::fprintf(stderr, "\r\033[Kzuveru-headers: %s", qPrintable(step));
            std::fflush(stderr);
        };
    }
    auto fail = [terminal](const QString& message) {
        if (terminal)
            std::fputs("\r\033[K", stderr);
        std::fprintf(stderr, "zuveru-headers: %s\n", qPrintable(message));
        return 1;
    };

    if (options.progress)
        options.progress(QStringLiteral("reading the import libraries"));
    ImportLibraries libraries;
    QString error;
    if (!QFileInfo(target.libDir).isDir())
        return fail(QStringLiteral("no import libraries in %1: install the Debian package %2")
                        .arg(target.libDir, target.package));
    if (!libraries.Load(target.libDir, &error))
        return fail(QStringLiteral("cannot read the import libraries in %1: %2").arg(target.libDir, error));

    // The other targets' libraries, so that every set names the same DLL for a function.
    std::vector<std::unique_ptr<ImportLibraries>> others;
    std::vector<const ImportLibraries*> otherPointers;
    for (const Target& t : targets) {
        if (t.name == target.name || !QFileInfo(t.libDir).isDir())
            continue;
        others.push_back(std::make_unique<ImportLibraries>());
        if (!others.back()->Load(t.libDir, &error))
            return fail(QStringLiteral("cannot read the import libraries in %1: %2").arg(t.libDir, error));
        otherPointers.push_back(others.back().get());
    }
    const ExportChooser chooser(&libraries, otherPointers);
    DeclarationSet set;
    const SymbolLookup lookup = [&chooser](const QString& name, const QStringList& dlls, QString* why) {
        return chooser.Choose(name, dlls, why);
    };
    if (!Generate(options, lookup, &set, &error))
        return fail(error);
    if (options.progress)
        options.progress(QStringLiteral("writing ") + out);
    if (!WriteSetFiles(set, target, out, report, &error))
        return fail(error);
    if (terminal)
        std::fputs("\r\033[K", stderr);

    // The summary never goes into a file just written to standard output.
    FILE* summary = IsStandardOutput(out) || IsStandardOutput(report) ? stderr : stdout;
    const QLocale c(QLocale::English);
    const qsizetype declares = set.Count(Declaration::Kind::Function) + set.Count(Declaration::Kind::Sub);
    std::fprintf(summary, "%s: %s constants, %s Types, %s functions and subs; %s renamed, %s skipped (%s)\n",
                 qPrintable(out), qPrintable(c.toString(set.Count(Declaration::Kind::Constant))),
                 qPrintable(c.toString(set.Count(Declaration::Kind::Type))), qPrintable(c.toString(declares)),
                 qPrintable(c.toString(qsizetype(set.RenamedList().size()))),
                 qPrintable(c.toString(qsizetype(set.SkippedList().size()))), qPrintable(report));
    return 0;
}

} // namespace headers
