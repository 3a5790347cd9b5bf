#include "headers/HeaderUnits.h"

#include "headers/ClangTools.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>

namespace headers {

namespace {

const char* kProbeFile = "zuveru-headers.c";

// A location's place in clang's one sequence of source positions: the raw
// encoding of clang's SourceLocation, whose top bit marks a macro expansion.
unsigned Position(CXSourceLocation location)
{
    return location.int_data & 0x7FFFFFFFu;
}

struct Finding
{
    QStringList failed;    // in unit order
    QSet<QString> clashed; // failed on a name another header defines
    QHash<QString, QString> firstError;
    QHash<QString, QString> errorFile; // the header the first error is in, when another
    bool leadingFailed = false;
};

class UnitProbe
{
public:
    explicit UnitProbe(const GeneratorOptions& options)
        : mIncludePrefix(QDir::cleanPath(options.target.includeDir) + QLatin1Char('/'))
    {
        for (const QString& a : ClangArguments(options))
            mStorage.push_back(a.toLocal8Bit());
        for (const QByteArray& a : mStorage)
            mArgv.push_back(a.constData());
    }
    ~UnitProbe() { clang_disposeIndex(mIndex); }
    UnitProbe(const UnitProbe&) = delete;
    UnitProbe& operator=(const UnitProbe&) = delete;

    // Parses the headers in this order and finds those with an error, each by the
    // header the main file includes that brought the failing file in.
    bool Probe(const QStringList& headers, int leading, Finding* finding, QString* error);

private:
    QString Shorter(QString text) const
    {
        text.replace(mIncludePrefix, QString());
        return text;
    }

    QString mIncludePrefix;
    CXIndex mIndex = clang_createIndex(0, 0);
    std::vector<QByteArray> mStorage;
    std::vector<const char*> mArgv;
};

bool UnitProbe::Probe(const QStringList& headers, int leading, Finding* finding, QString* error)
{
    // After each #include a mark whose name a macro makes: clang takes the source
    // positions of files and macro expansions one after another as it reads, so
    // a diagnostic belongs to the header included before the first mark after it.
    QByteArray main = "#define ZUVERU_MARK(n) zuveru_mark_##n\n";
    for (qsizetype i = 0; i < headers.size(); ++i)
        main += "#include <" + headers[i].toUtf8() + ">\nint ZUVERU_MARK(" + QByteArray::number(i) + ");\n";
    CXUnsavedFile file{kProbeFile, main.constData(), static_cast<unsigned long>(main.size())};
    CXTranslationUnit tu = nullptr;
    const CXErrorCode rc =
        clang_parseTranslationUnit2(mIndex, kProbeFile, mArgv.data(), int(mArgv.size()), &file, 1,
                                    CXTranslationUnit_SkipFunctionBodies | CXTranslationUnit_KeepGoing, &tu);
    if (rc != CXError_Success || !tu) {
        *error = QStringLiteral("clang could not parse the headers (error %1)").arg(int(rc));
        return false;
    }
    std::unique_ptr<CXTranslationUnitImpl, void (*)(CXTranslationUnit)> owner(tu, clang_disposeTranslationUnit);

    struct Context
    {
        CXFile main;
        std::vector<unsigned> marks;
    } ctx{clang_getFile(tu, kProbeFile), std::vector<unsigned>(size_t(headers.size()), 0u)};
    clang_visitChildren(
        clang_getTranslationUnitCursor(tu),
        [](CXCursor c, CXCursor, CXClientData data) {
            auto* ctx = static_cast<Context*>(data);
            if (clang_getCursorKind(c) != CXCursor_VarDecl)
                return CXChildVisit_Continue;
            const QString name = Spelling(c);
            if (!name.startsWith(QLatin1String("zuveru_mark_")))
                return CXChildVisit_Continue;
            const CXSourceLocation at = clang_getCursorLocation(c);
            CXFile file = nullptr;
            clang_getExpansionLocation(at, &file, nullptr, nullptr, nullptr);
            const size_t i = name.mid(12).toULong();
            if (file && clang_File_isEqual(file, ctx->main) && i < ctx->marks.size())
                ctx->marks[i] = Position(at);
            return CXChildVisit_Continue;
        },
        &ctx);
    // A header that leaves a declaration open swallows the mark after it: what
    // follows up to the next mark is its.
    for (size_t i = ctx.marks.size(); i-- > 0;) {
        if (ctx.marks[i] == 0)
            ctx.marks[i] = i + 1 < ctx.marks.size() ? ctx.marks[i + 1] : ~0u;
    }
    CXFile mainFile = ctx.main;

    // A missing include file is a fatal error, after which clang would report
    // nothing more; kept going, it reports every header's errors in one probe.
    std::vector<bool> failed(size_t(headers.size()), false);
    const unsigned count = clang_getNumDiagnostics(tu);
    for (unsigned i = 0; i < count; ++i) {
        CXDiagnostic diag = clang_getDiagnostic(tu, i);
        const CXDiagnosticSeverity severity = clang_getDiagnosticSeverity(diag);
        if (severity >= CXDiagnostic_Error) {
            const CXSourceLocation location = clang_getDiagnosticLocation(diag);
            CXFile at = nullptr;
            unsigned line = 0;
            clang_getExpansionLocation(location, &at, &line, nullptr, nullptr);
            qsizetype index = -1;
            if (at && !clang_File_isEqual(at, mainFile)) {
                const auto after = std::upper_bound(ctx.marks.begin(), ctx.marks.end(), Position(location));
                index = after - ctx.marks.begin();
            } else {
                index = (qsizetype(line) - 2) / 2; // the line of its #include
            }
            if (index < 0 || index >= headers.size()) {
                *error = QStringLiteral("the headers do not compile: ")
                         + Shorter(TakeString(clang_formatDiagnostic(diag, CXDiagnostic_DisplaySourceLocation)));
                clang_disposeDiagnostic(diag);
                return false;
            }
            if (index < leading) {
                finding->leadingFailed = true;
                *error = QStringLiteral("the headers do not compile: ")
                         + Shorter(TakeString(clang_formatDiagnostic(diag, CXDiagnostic_DisplaySourceLocation)));
            }
            if (!failed[size_t(index)]) {
                failed[size_t(index)] = true;
                const QString file = at ? Shorter(QDir::cleanPath(TakeString(clang_getFileName(at)))) : QString();
                const QString text = TakeString(clang_getDiagnosticSpelling(diag));
                const bool clash =
                    text.contains(QLatin1String("redefinition")) || text.startsWith(QLatin1String("conflicting types"));
                if (clash)
                    finding->clashed.insert(headers[index]);
                if (clash && !file.isEmpty() && file != headers[index] && headers.contains(file))
                    finding->errorFile.insert(headers[index], file);
                finding->firstError.insert(
                    headers[index],
                    Shorter(TakeString(clang_formatDiagnostic(diag, CXDiagnostic_DisplaySourceLocation))));
            }
        }
        clang_disposeDiagnostic(diag);
    }
    if (finding->leadingFailed)
        return false;
    for (qsizetype i = 0; i < headers.size(); ++i)
        if (failed[size_t(i)])
            finding->failed << headers[i];
    return true;
}

} // namespace

bool FindHeaderUnits(const GeneratorOptions& options, HeaderUnits* found, QString* error)
{
    std::vector<std::pair<QString, QString>> excluded;
    QStringList pending = CandidateHeaders(options.target.includeDir, &excluded);
    for (const auto& [name, reason] : excluded)
        found->skipped.push_back({name, name, QStringLiteral("header not read: ") + reason});
    const QStringList leading = LeadingHeaders();
    for (const QString& h : leading)
        pending.removeOne(h);

    UnitProbe probe(options);
    QHash<QString, QString> lastError;
    QSet<QString> secondTry;
    while (!pending.isEmpty()) {
        QStringList unit = pending;
        QStringList removed;
        QSet<QString> tried;
        QSet<QString> promoted;
        QSet<QString> clashed;
        for (;;) {
            Finding finding;
            if (!probe.Probe(leading + unit, int(leading.size()), &finding, error))
                return false;
            if (finding.failed.isEmpty())
                break;
            for (auto it = finding.firstError.cbegin(); it != finding.firstError.cend(); ++it)
                lastError.insert(it.key(), it.value());
            clashed += finding.clashed;
            // A header that fails inside another it includes has found a clash of
            // that one with a header before it; others include it too, so it goes
            // first, where the clash shows at the other header.
            QStringList promote;
            for (const QString& h : finding.failed) {
                const QString inner = finding.errorFile.value(h);
                if (!inner.isEmpty() && !promoted.contains(inner) && !leading.contains(inner)) {
                    promoted.insert(inner);
                    promote << inner;
                }
            }
            for (const QString& h : finding.failed) {
                unit.removeOne(h);
                if (tried.contains(h)) {
                    removed << h;
                } else {
                    tried.insert(h);
                    unit << h;
                }
            }
            for (qsizetype i = promote.size() - 1; i >= 0; --i) {
                unit.removeOne(promote[i]);
                removed.removeOne(promote[i]);
                unit.prepend(promote[i]);
            }
        }
        // A header that failed otherwise than on a clash gets one more unit, in case
        // what it needs clashed here; then it does not compile.
        QStringList next;
        for (const QString& h : removed) {
            if (unit.isEmpty() || (!clashed.contains(h) && secondTry.contains(h)))
                found->skipped.push_back({h, h, QStringLiteral("header does not compile as C: ") + lastError.value(h)});
            else
                next << h;
            if (!clashed.contains(h))
                secondTry.insert(h);
        }
        if (unit.isEmpty())
            break;
        found->units.push_back(leading + unit);
        pending = next;
    }
    return true;
}

} // namespace headers
