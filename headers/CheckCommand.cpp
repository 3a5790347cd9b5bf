#include "headers/CheckCommand.h"

#include "headers/ModuleCommand.h"
#include "headers/OutputFile.h"
#include "vb/ModuleCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

namespace headers {

namespace {

const char* kCheckUsage = "Usage: zuveru-headers check [--vb6 | --vba7] [--fix FILE | --fix-dir DIR] FILE...\n"
                          "\n"
                          "Checks VB6 and VBA modules (.bas, .cls, .frm, .ctl, .txt; Windows-1252 or UTF-8)\n"
                          "against the verified declaration sets: each Declare by its DLL and entry point, on\n"
                          "each target its #If blocks compile it for, and the Types it uses. Prints one line a\n"
                          "finding, FILE:LINE: NAME: text, the most harmful kinds first, then a summary.\n"
                          "\n"
                          "  --vb6          check for VB6 and 32-bit VBA6 only\n"
                          "  --vba7         check for 32-bit and 64-bit VBA7 only (default: all three)\n"
                          "  --fix FILE     write the module mended to FILE: each faulty Declare replaced by its\n"
                          "                 verified forms, the Types they need added; the rest byte for byte.\n"
                          "                 FILE may be the input itself only when named so explicitly\n"
                          "  --fix-dir DIR  the same for several modules, each to DIR under its own name; never\n"
                          "                 over an input file\n"
                          "  --set32 FILE   the 32-bit set (default: win32api.txt beside the program or in\n"
                          "                 its share/zuveru)\n"
                          "  --set64 FILE   the 64-bit set (default: win64api.txt, found the same way)\n"
                          "  --help         show this text\n"
                          "\n"
                          "Exit codes: 0 nothing found; 1 findings; 2 wrong usage, or a file or set that\n"
                          "cannot be read or written.\n";

int CheckUsage(const QString& message)
{
    std::fprintf(stderr, "zuveru-headers check: %s\n%s", qPrintable(message), kCheckUsage);
    return 2;
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "zuveru-headers check: %s\n", qPrintable(message));
    return 2;
}

bool SamePath(const QString& a, const QString& b)
{
    const QFileInfo x(a), y(b);
    if (x.exists() && y.exists())
        return x.canonicalFilePath() == y.canonicalFilePath();
    return x.absoluteFilePath() == y.absoluteFilePath();
}

} // namespace

int RunCheckCommand(const QStringList& args)
{
    QStringList files;
    QString fix, fixDir, set32Path, set64Path;
    unsigned targets = vb::kAllTargets;
    int forms = 0;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            std::fputs(kCheckUsage, stdout);
            return 0;
        }
        if (a == QLatin1String("--vb6") || a == QLatin1String("--vba7")) {
            ++forms;
            targets = a == QLatin1String("--vb6") ? unsigned(vb::kTargetVb6)
                                                  : unsigned(vb::kTargetVba7Win32 | vb::kTargetVba7Win64);
            continue;
        }
        if (a == QLatin1String("--fix") || a == QLatin1String("--fix-dir") || a == QLatin1String("--set32")
            || a == QLatin1String("--set64")) {
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return CheckUsage(a + QStringLiteral(" needs a value"));
            const QString value = args[++i];
            (a == QLatin1String("--fix")       ? fix
             : a == QLatin1String("--fix-dir") ? fixDir
             : a == QLatin1String("--set32")   ? set32Path
                                               : set64Path) = value;
            continue;
        }
        if (a.startsWith(QLatin1String("--")))
            return CheckUsage(QStringLiteral("unknown argument %1").arg(a));
        files << a;
    }
    if (forms > 1)
        return CheckUsage(QStringLiteral("give one of --vb6 and --vba7"));
    if (files.isEmpty())
        return CheckUsage(QStringLiteral("no module given"));
    if (!fix.isEmpty() && !fixDir.isEmpty())
        return CheckUsage(QStringLiteral("give one of --fix and --fix-dir"));
    if (!fix.isEmpty() && files.size() > 1)
        return CheckUsage(QStringLiteral("--fix takes one module; for several, --fix-dir DIR"));
    if (!fixDir.isEmpty()) {
        if (!QFileInfo(fixDir).isDir())
            return CheckUsage(QStringLiteral("--fix-dir %1 is no folder").arg(fixDir));
        QSet<QString> names;
        for (const QString& f : files) {
            const QString name = QFileInfo(f).fileName();
            if (names.contains(name))
                return CheckUsage(QStringLiteral("two modules named %1 for one --fix-dir").arg(name));
            names.insert(name);
            if (SamePath(QDir(fixDir).filePath(name), f))
                return CheckUsage(QStringLiteral("--fix-dir %1 would write over the module %2").arg(fixDir, f));
        }
    }

    vb::VerifiedSet set32, set64;
    vb::CheckOptions options;
    options.targets = targets;
    QString error;
    if (targets & (vb::kTargetVb6 | vb::kTargetVba7Win32)) {
        if (!set32.Read(set32Path.isEmpty() ? DefaultSet(QStringLiteral("win32api.txt")) : set32Path,
                        vb::Platform::Vb6Win32, &error))
            return Fail(error);
        options.set32 = &set32;
    }
    if (targets & vb::kTargetVba7Win64) {
        if (!set64.Read(set64Path.isEmpty() ? DefaultSet(QStringLiteral("win64api.txt")) : set64Path,
                        vb::Platform::Vba7Win64, &error))
            return Fail(error);
        options.set64 = &set64;
    }

    std::vector<vb::Finding> all;
    bool unreadable = false;
    for (const QString& file : files) {
        vb::UserModule module;
        if (!vb::ReadModuleFile(file, &module, &error)) {
            std::fprintf(stderr, "zuveru-headers check: %s\n", qPrintable(error));
            unreadable = true;
            continue;
        }
        const std::vector<vb::Finding> findings = vb::CheckModule(module, options);
        for (const vb::Finding& f : findings)
            std::fprintf(stdout, "%s\n", qPrintable(vb::FindingText(file, f)));
        all.insert(all.end(), findings.begin(), findings.end());
        const QString out = !fix.isEmpty()      ? fix
                            : !fixDir.isEmpty() ? QDir(fixDir).filePath(QFileInfo(file).fileName())
                                                : QString();
        if (out.isEmpty())
            continue;
        QStringList unmended;
        const QByteArray mended = vb::FixModule(module, options, &unmended);
        for (const QString& u : unmended)
            std::fprintf(stderr, "zuveru-headers check: %s: not mended: %s\n", qPrintable(file), qPrintable(u));
        if (!WriteOutputFile(out, mended, &error)) {
            std::fprintf(stderr, "zuveru-headers check: %s\n", qPrintable(error));
            unreadable = true;
        }
    }
    std::fflush(stdout);
    std::fprintf(stdout, "%s\n", qPrintable(vb::SummaryText(all)));
    if (unreadable)
        return 2;
    for (const vb::Finding& f : all) {
        if (f.kind != vb::FindingKind::Note)
            return 1;
    }
    return 0;
}

} // namespace headers
