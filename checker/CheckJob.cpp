#include "checker/CheckJob.h"

#include "model/CodePage.h"
#include "model/FileError.h"
#include "vb/VerifiedSets.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace {

QString Megabytes(qint64 bytes)
{
    return QLocale(QLocale::English).toString(double(bytes) / (1024 * 1024), 'f', bytes < 10 * 1024 * 1024 ? 1 : 0);
}

QString Decode(const vb::UserModule& module, QByteArrayView bytes)
{
    return module.utf8 ? QString::fromUtf8(bytes) : DecodeCp1252(bytes);
}

} // namespace

const vb::ModuleStatement* CheckResult::StatementAt(int line) const
{
    // The statements are in file order: the first that starts on the line.
    const auto it = std::lower_bound(module.statements.begin(), module.statements.end(), line - 1,
                                     [](const vb::ModuleStatement& st, int l) { return st.firstLine < l; });
    for (auto i = it; i != module.statements.end() && i->firstLine == line - 1; ++i) {
        if (i->kind != vb::ModuleStatement::Kind::Code)
            return &*i;
    }
    return nullptr;
}

QString CheckResult::Written(const vb::Finding& finding) const
{
    if (finding.line < 1 || size_t(finding.line) > module.lines.size())
        return {};
    int first = finding.line - 1;
    int last = first;
    if (const vb::ModuleStatement* st = StatementAt(finding.line))
        last = st->lastLine;
    QStringList lines;
    for (int i = first; i <= last; ++i) {
        const vb::ModuleLine& l = module.lines[size_t(i)];
        lines << Decode(module, QByteArrayView(module.bytes).sliced(l.start, l.end - l.start));
    }
    return lines.join(QLatin1Char('\n'));
}

QString CheckResult::Verified(const vb::Finding& finding) const
{
    const int line = finding.line - 1;
    for (const vb::Replacement& r : replacements) {
        if (line >= r.firstLine && line <= r.lastLine)
            return r.text;
    }
    return {};
}

std::optional<vb::DocPage> CheckResult::Documentation(const vb::Finding& finding, const vb::VerifiedSets& sets) const
{
    const vb::ModuleStatement* st = StatementAt(finding.line);
    if (!st)
        return std::nullopt;
    for (const vb::VerifiedSet* set : {sets.Set32(), sets.Set64()}) {
        if (!set)
            continue;
        std::optional<vb::DocPage> page;
        if (st->kind == vb::ModuleStatement::Kind::Type) {
            page = set->TypePage(st->type.name);
        } else {
            const vb::Declare& d = st->declare;
            page = set->DeclarePage(d.library, d.ExportName(), d.name);
            // A name without its A or W: the reference documents both.
            if (!page)
                page = set->DeclarePage(d.library, d.ExportName() + QLatin1Char('A'));
        }
        if (page)
            return page;
    }
    return std::nullopt;
}

QString CheckResult::MendedCode() const
{
    qsizetype from = 0;
    if (module.codeLine > 0 && size_t(module.codeLine) < module.lines.size())
        from = module.lines[size_t(module.codeLine)].start;
    else if (module.codeLine > 0)
        from = mended.size();
    if (module.bom && from == 0)
        from = 3;
    // The header is the same in the mended module: the edits come after it.
    QString text = Decode(module, QByteArrayView(mended).sliced(std::min(from, mended.size())));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

CheckResult RunCheck(const QString& path, unsigned targets, const vb::VerifiedSets& sets,
                     const std::atomic<bool>& cancel, const CheckStage& stage)
{
    CheckResult r;
    r.path = path;
    const QString name = QFileInfo(path).fileName();
    auto say = [&](const QString& text) {
        if (stage)
            stage(text);
    };

    QFile file(path);
    if (QFileInfo(path).isDir()) {
        r.error = {kErrPathFileAccess, QStringLiteral("Cannot open %1: Is a folder").arg(path)};
        return r;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        r.error = OpenFileError(file);
        return r;
    }
    const qint64 size = file.size();
    if (size > vb::kMaxModuleBytes) {
        r.error = {kErrBadFileFormat, QStringLiteral("Cannot read %1: too big for a VB module (%2 MB; a module holds "
                                                     "at most 65,534 lines)")
                                          .arg(path, Megabytes(size))};
        return r;
    }
    say(QStringLiteral("Reading %1 (%2 MB)...").arg(name, Megabytes(size)));
    const QByteArray bytes = file.read(vb::kMaxModuleBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        r.error = ReadFileError(file);
        return r;
    }
    if (cancel.load()) {
        r.cancelled = true;
        return r;
    }
    QString why;
    if (!vb::ReadModule(bytes, &r.module, &why)) {
        r.error = {kErrBadFileFormat, QStringLiteral("Cannot read %1: %2").arg(path, why)};
        return r;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("cls") || suffix == QLatin1String("frm") || suffix == QLatin1String("ctl"))
        r.module.classLike = true;
    if (cancel.load()) {
        r.cancelled = true;
        return r;
    }

    if (!sets.Ready())
        say(QStringLiteral("Reading the verified sets..."));
    vb::CheckOptions options;
    options.targets = targets;
    if (targets & (vb::kTargetVb6 | vb::kTargetVba7Win32))
        options.set32 = sets.Set32();
    if (targets & vb::kTargetVba7Win64)
        options.set64 = sets.Set64();
    const bool need32 = targets & (vb::kTargetVb6 | vb::kTargetVba7Win32);
    const bool need64 = targets & vb::kTargetVba7Win64;
    if ((need32 && !options.set32) || (need64 && !options.set64)) {
        r.noSets = sets.Missing();
        r.mended = r.module.bytes;
        return r;
    }

    say(QStringLiteral("Checking %1 lines...").arg(QLocale(QLocale::English).toString(qint64(r.module.lines.size()))));
    r.findings = vb::CheckModule(r.module, options);
    std::stable_sort(r.findings.begin(), r.findings.end(),
                     [](const vb::Finding& a, const vb::Finding& b) { return a.line < b.line; });
    if (cancel.load()) {
        r.cancelled = true;
        return r;
    }
    say(QStringLiteral("Mending %1...").arg(name));
    r.mended = vb::FixModule(r.module, options, &r.unmended, &r.replacements);
    return r;
}
