#include "vb/ModuleCheck.h"

#include "model/CodePage.h"
#include "vb/VbPrinter.h"
#include "vb/VbReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>

namespace vb {

namespace {

constexpr unsigned kTargets[] = {kTargetVb6, kTargetVba7Win32, kTargetVba7Win64};
// Members of a Type inside a Type: deeper than this is no Type VB takes.
constexpr int kMaxTypeDepth = 64;

Platform PlatformOf(unsigned target)
{
    return target == kTargetVb6         ? Platform::Vb6Win32
           : target == kTargetVba7Win32 ? Platform::Vba7Win32
                                        : Platform::Vba7Win64;
}

QString TargetName(unsigned target)
{
    return target == kTargetVb6         ? QStringLiteral("VB6")
           : target == kTargetVba7Win32 ? QStringLiteral("32-bit VBA")
                                        : QStringLiteral("64-bit VBA");
}

bool Is(const QString& type, const char* name)
{
    return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool PassesAddress(const Parameter& p)
{
    return !p.byVal || p.array || Is(p.type, "String") || Is(p.type, "Object");
}

// The bytes one parameter takes on a 32-bit stack.
int StackBytes(const Parameter& p)
{
    Declare one;
    one.parameters.push_back(p);
    return StdcallStackBytes(one);
}

QString Spelled(const Parameter& p)
{
    return ParameterText(p);
}

} // namespace

const char* FindingKindName(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Module: return "module";
    case FindingKind::NoEntryPoint: return "no entry point";
    case FindingKind::Stack32: return "32-bit stack";
    case FindingKind::Slot64: return "64-bit";
    case FindingKind::WideString: return "wide string";
    case FindingKind::TypeLayout: return "Type layout";
    case FindingKind::Note: return "note";
    }
    return "";
}

QString VerifiedSet::LibraryKey(const QString& library)
{
    QString key = library.trimmed();
    const qsizetype slash = std::max(key.lastIndexOf(QLatin1Char('\\')), key.lastIndexOf(QLatin1Char('/')));
    key = key.mid(slash + 1).toLower();
    if (key.endsWith(QLatin1String(".dll")))
        key.chop(4);
    return key;
}

bool VerifiedSet::Read(const QString& path, Platform platform, QString* error)
{
    mPlatform = platform;
    std::vector<Item> items;
    QStringList problems;
    QStringList headers;
    if (!ReadVbFile(path, &items, &problems, error, &headers))
        return false;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const QString& header = headers[qsizetype(i)];
        if (const Declare* d = std::get_if<Declare>(&item))
            Add(*d, header);
        else if (const Type* t = std::get_if<Type>(&item))
            Add(*t, header);
        else if (const Const* c = std::get_if<Const>(&item))
            AddConst(c->name, header);
    }
    if (mDeclares.empty()) {
        *error = QStringLiteral("%1 holds no declarations").arg(path);
        return false;
    }
    const QFileInfo info(path);
    QFile skipped(info.dir().filePath(info.completeBaseName() + QStringLiteral("-skipped.txt")));
    if (skipped.open(QIODevice::ReadOnly)) {
        while (!skipped.atEnd()) {
            const QList<QByteArray> fields = skipped.readLine().trimmed().split('\t');
            if (fields.size() >= 3)
                mSkipped.insert(QString::fromLatin1(fields[0]), QString::fromLatin1(fields[2]));
        }
    }
    return true;
}

void VerifiedSet::Add(const Declare& declare, const QString& header)
{
    const QString key = LibraryKey(declare.library);
    const qsizetype index = qsizetype(mDeclares.size());
    mDeclares.push_back(declare);
    mDeclareHeaders.push_back(header);
    auto& entries = mByEntry[key];
    if (!entries.contains(declare.ExportName())) {
        entries.insert(declare.ExportName(), index);
        mLibraries[declare.ExportName()] << key;
    }
    mByName[key].insert(declare.name.toUpper(), index);
}

void VerifiedSet::Add(const Type& type, const QString& header)
{
    const QString key = type.name.toUpper();
    if (mTypeIndex.contains(key))
        return;
    mTypeIndex.insert(key, qsizetype(mTypes.size()));
    mTypes.push_back(type);
    mTypeHeaders.push_back(header);
}

void VerifiedSet::AddConst(const QString& name, const QString& header)
{
    if (!header.isEmpty() && !mConstHeaders.contains(name.toUpper()))
        mConstHeaders.insert(name.toUpper(), header);
}

std::optional<DocPage> VerifiedSet::DeclarePage(const QString& library, const QString& entryPoint,
                                                const QString& vbName) const
{
    const Declare* d = Find(library, entryPoint);
    if (!d && !vbName.isEmpty())
        d = FindByName(library, vbName);
    if (!d)
        return std::nullopt;
    const QString& header = mDeclareHeaders[size_t(d - mDeclares.data())];
    if (header.isEmpty())
        return std::nullopt;
    return DocPage{header, DocKind::Function, d->ExportName()};
}

std::optional<DocPage> VerifiedSet::TypePage(const QString& name) const
{
    const auto it = mTypeIndex.constFind(name.toUpper());
    if (it == mTypeIndex.constEnd() || mTypeHeaders[size_t(*it)].isEmpty())
        return std::nullopt;
    QString page = mTypes[size_t(*it)].name;
    // A Type of an A/W pair stands for its ANSI struct, which the reference
    // documents under its own name, as it does the wide one.
    if (FindType(page + QLatin1Char('A')) && FindType(page + QLatin1Char('W')))
        page += QLatin1Char('A');
    return DocPage{mTypeHeaders[size_t(*it)], DocKind::Structure, page};
}

std::optional<DocPage> VerifiedSet::ConstPage(const QString& name) const
{
    // The set does not say which enumeration an enumerator belongs to: a
    // constant's page is its header's.
    const QString header = mConstHeaders.value(name.toUpper());
    if (header.isEmpty())
        return std::nullopt;
    return DocPage{header, DocKind::Header, {}};
}

bool VerifiedSet::KnowsLibrary(const QString& library) const
{
    return mByEntry.contains(LibraryKey(library));
}

const Declare* VerifiedSet::Find(const QString& library, const QString& entryPoint) const
{
    const auto lib = mByEntry.constFind(LibraryKey(library));
    if (lib == mByEntry.constEnd())
        return nullptr;
    const auto it = lib->constFind(entryPoint);
    return it == lib->constEnd() ? nullptr : &mDeclares[size_t(*it)];
}

const Declare* VerifiedSet::FindByName(const QString& library, const QString& vbName) const
{
    const auto lib = mByName.constFind(LibraryKey(library));
    if (lib == mByName.constEnd())
        return nullptr;
    const auto it = lib->constFind(vbName.toUpper());
    return it == lib->constEnd() ? nullptr : &mDeclares[size_t(*it)];
}

QString VerifiedSet::EntryIgnoringCase(const QString& library, const QString& entryPoint) const
{
    const auto lib = mByEntry.constFind(LibraryKey(library));
    if (lib == mByEntry.constEnd())
        return {};
    // The VB name index holds the entry points' names too where they are the same.
    if (const Declare* d = FindByName(library, entryPoint);
        d && d->ExportName().compare(entryPoint, Qt::CaseInsensitive) == 0)
        return d->ExportName();
    for (auto it = lib->constBegin(); it != lib->constEnd(); ++it) {
        if (it.key().compare(entryPoint, Qt::CaseInsensitive) == 0)
            return it.key();
    }
    return {};
}

QStringList VerifiedSet::LibrariesExporting(const QString& entryPoint) const
{
    return mLibraries.value(entryPoint);
}

const Type* VerifiedSet::FindType(const QString& name) const
{
    const auto it = mTypeIndex.constFind(name.toUpper());
    return it == mTypeIndex.constEnd() ? nullptr : &mTypes[size_t(*it)];
}

const Layout* VerifiedSet::TypeLayout(const QString& name) const
{
    // Laid out on demand, members' Types first; a cycle or a missing member Type
    // leaves the Layout's error set.
    struct Local
    {
        static const Layout* Get(const VerifiedSet& s, const QString& upper, int depth)
        {
            if (auto it = s.mLayouts.constFind(upper); it != s.mLayouts.constEnd())
                return &*it;
            const Type* type = s.FindType(upper);
            if (!type)
                return nullptr;
            if (depth > kMaxTypeDepth)
                return nullptr;
            Layout cycle;
            cycle.error = QStringLiteral("a Type inside itself");
            s.mLayouts.insert(upper, cycle);
            for (const QString& used : TypesUsed(*type))
                Get(s, used.toUpper(), depth + 1);
            s.mLayouts.insert(upper, LayOut(*type, s.mPlatform, s.mLayouts));
            return &s.mLayouts[upper];
        }
    };
    return Local::Get(*this, name.toUpper(), 0);
}

QString VerifiedSet::SkippedReason(const QString& name) const
{
    return mSkipped.value(name);
}

namespace {

// What the check found for one Declare statement, for the mending.
struct DeclareResult
{
    bool faulty = false;
    const Declare* verified[3] = {nullptr, nullptr, nullptr}; // per target, in kTargets order
};

int TargetIndex(unsigned target)
{
    return target == kTargetVb6 ? 0 : target == kTargetVba7Win32 ? 1 : 2;
}

struct LenUse
{
    qsizetype offset = 0; // of "Len" in the text
    QString variable;
};

// The "Name.Member = Len(variable)" of a statement: a structure's size given as Len.
std::vector<LenUse> LenUses(const QString& text)
{
    static const QRegularExpression use(QStringLiteral("[A-Za-z][A-Za-z0-9_]*\\s*\\.\\s*[A-Za-z][A-Za-z0-9_]*\\s*=\\s*("
                                                       "Len)\\s*\\(\\s*([A-Za-z][A-Za-z0-9_]*)\\s*\\)"),
                                        QRegularExpression::CaseInsensitiveOption);
    std::vector<LenUse> uses;
    for (auto it = use.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        uses.push_back({m.capturedStart(1), m.captured(2)});
    }
    return uses;
}

class Checker
{
public:
    Checker(const UserModule& module, const CheckOptions& options)
        : m(module)
        , o(options)
    {
        for (size_t i = 0; i < m.statements.size(); ++i) {
            const ModuleStatement& st = m.statements[i];
            if (st.kind == ModuleStatement::Kind::Type)
                mTypesByName[st.type.name.toUpper()].push_back(i);
        }
    }

    std::vector<Finding> Run()
    {
        for (const ModuleProblem& p : m.problems)
            Add({p.line + 1, p.name, FindingKind::Module, p.text, 0});
        for (size_t i = 0; i < m.statements.size(); ++i) {
            const ModuleStatement& st = m.statements[i];
            if (st.kind == ModuleStatement::Kind::Declare)
                CheckDeclare(i);
        }
        CheckLen();
        std::vector<Finding> out;
        out.reserve(mFindings.size());
        for (auto& [key, f] : mFindings)
            out.push_back(f);
        std::stable_sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) {
            if (a.kind != b.kind)
                return int(a.kind) < int(b.kind);
            return a.line < b.line;
        });
        return out;
    }

    std::map<size_t, DeclareResult> results;

    // The module's Type of that name visible on a target.
    const ModuleStatement* ModuleType(const QString& name, unsigned target) const
    {
        const auto it = mTypesByName.constFind(name.toUpper());
        if (it == mTypesByName.constEnd())
            return nullptr;
        for (size_t i : *it) {
            if (m.statements[i].targets & target)
                return &m.statements[i];
        }
        return nullptr;
    }

    // A module's Type as `target` lays it out, its member Types from the module.
    std::optional<Layout> ModuleLayout(const ModuleStatement& st, unsigned target, int depth = 0) const
    {
        if (depth > kMaxTypeDepth)
            return std::nullopt;
        Type visible;
        visible.name = st.type.name;
        for (size_t i = 0; i < st.type.members.size(); ++i) {
            if (st.memberTargets[i] & target)
                visible.members.push_back(st.type.members[i]);
        }
        LayoutTable table;
        for (const QString& used : TypesUsed(visible)) {
            const ModuleStatement* inner = ModuleType(used, target);
            if (!inner || inner == &st)
                return std::nullopt;
            const std::optional<Layout> l = ModuleLayout(*inner, target, depth + 1);
            if (!l)
                return std::nullopt;
            table.insert(used.toUpper(), *l);
        }
        Layout layout = LayOut(visible, PlatformOf(target), table);
        if (!layout.error.isEmpty())
            return std::nullopt;
        return layout;
    }

private:
    const VerifiedSet* SetFor(unsigned target) const { return target == kTargetVba7Win64 ? o.set64 : o.set32; }

    void Add(Finding f)
    {
        const QString key = QStringLiteral("%1\x1f%2\x1f%3\x1f%4")
                                .arg(int(f.kind))
                                .arg(f.line, 9, 10, QLatin1Char('0'))
                                .arg(f.name, f.text);
        auto it = mFindings.find(key);
        if (it == mFindings.end())
            mFindings.emplace(key, std::move(f));
        else
            it->second.targets |= f.targets;
    }

    void Fault(size_t statement, FindingKind kind, const QString& text, unsigned target)
    {
        const ModuleStatement& st = m.statements[statement];
        Add({st.firstLine + 1, st.declare.name, kind, text, target});
        if (kind != FindingKind::Note)
            results[statement].faulty = true;
    }

    void CheckDeclare(size_t index)
    {
        const ModuleStatement& st = m.statements[index];
        const Declare& d = st.declare;
        const unsigned targets = st.targets & o.targets;
        results[index];
        if (m.classLike && !st.isPrivate)
            Fault(index, FindingKind::Module,
                  QStringLiteral("a class, form or control takes only Private Declare statements"), 0);
        for (unsigned t : kTargets) {
            if (!(targets & t) || !SetFor(t))
                continue;
            const VerifiedSet& set = *SetFor(t);
            const bool knownAnywhere =
                (o.set32 && o.set32->KnowsLibrary(d.library)) || (o.set64 && o.set64->KnowsLibrary(d.library));
            if (!knownAnywhere) {
                const QString key = VerifiedSet::LibraryKey(d.library);
                if (!mNotedLibraries.contains(key)) {
                    mNotedLibraries.insert(key);
                    Fault(index, FindingKind::Note,
                          QStringLiteral("%1 is no DLL of the verified sets (your own?): not checked").arg(d.library),
                          0);
                }
                return;
            }
            const Declare* v = set.Find(d.library, d.ExportName());
            if (!v) {
                MissingEntry(index, set, t);
                continue;
            }
            results[index].verified[TargetIndex(t)] = v;
            if (t == kTargetVba7Win64)
                Check64(index, *v, t);
            else
                Check32(index, *v, t);
            CheckWide(index, set);
            CheckTypes(index, *v, set, t);
        }
    }

    void MissingEntry(size_t index, const VerifiedSet& set, unsigned t)
    {
        const Declare& d = m.statements[index].declare;
        const QString entry = d.ExportName();
        const QString skipped = set.SkippedReason(entry);
        if (!skipped.isEmpty()) {
            Fault(index, FindingKind::Note, QStringLiteral("%1 is not in the verified set: %2").arg(entry, skipped), t);
            return;
        }
        QString text = QStringLiteral("%1 exports no entry point %2").arg(d.library, entry);
        const Declare* resolved = nullptr;
        const QStringList others = set.LibrariesExporting(entry);
        const QString ignoringCase = set.EntryIgnoringCase(d.library, entry);
        if (!others.isEmpty()) {
            text += QStringLiteral("; %1 does").arg(others.join(QStringLiteral(", ")));
            if (others.size() == 1)
                resolved = set.Find(others.front(), entry);
        } else if (!ignoringCase.isEmpty()) {
            text += QStringLiteral("; it exports %1 (an entry point's case counts)").arg(ignoringCase);
            resolved = set.Find(d.library, ignoringCase);
        } else if (const Declare* byName = set.FindByName(d.library, entry)) {
            text += QStringLiteral("; it exports %1 (Alias \"%1\")").arg(byName->ExportName());
            resolved = byName;
        } else if (set.Find(d.library, entry + QLatin1Char('A'))) {
            text += QStringLiteral("; it exports %1A and %1W").arg(entry);
            resolved = set.Find(d.library, entry + QLatin1Char('A'));
        } else {
            const VerifiedSet* other = t == kTargetVba7Win64 ? o.set32 : o.set64;
            if (other && other->Find(d.library, entry))
                text += t == kTargetVba7Win64 ? QStringLiteral(" on 64-bit (only on 32-bit)")
                                              : QStringLiteral(" on 32-bit (only on 64-bit)");
        }
        Fault(index, FindingKind::NoEntryPoint, text, t);
        if (resolved)
            results[index].verified[TargetIndex(t)] = resolved;
    }

    bool CheckTypeNames(size_t index, unsigned t, FindingKind kind)
    {
        const Declare& d = m.statements[index].declare;
        const Platform platform = PlatformOf(t);
        bool ok = true;
        auto available = [&](const QString& type, const QString& where) {
            if (IsBuiltinType(type) && !Is(type, "Any") && !BuiltinStorage(type, platform)) {
                Fault(index, kind,
                      QStringLiteral("%1 %2 does not exist there, so the module does not compile").arg(where, type), t);
                ok = false;
            }
        };
        for (const Parameter& p : d.parameters) {
            available(p.type, QStringLiteral("parameter %1:").arg(p.name));
            if (p.byVal && !p.array && !IsBuiltinType(p.type)) {
                Fault(index, kind,
                      QStringLiteral("%1: a Type passed ByVal; C takes its address (ByRef %2 As %3)")
                          .arg(p.name, p.name, p.type),
                      t);
                ok = false;
            }
        }
        if (!d.IsSub())
            available(d.result, QStringLiteral("result"));
        return ok;
    }

    void Check32(size_t index, const Declare& v, unsigned t)
    {
        const Declare& d = m.statements[index].declare;
        if (!CheckTypeNames(index, t, FindingKind::Stack32))
            return;
        const int mine = StdcallStackBytes(d);
        const int verified = StdcallStackBytes(v);
        if (mine == verified || verified < 0)
            return;
        if (d.parameters.size() != v.parameters.size()) {
            Fault(index, FindingKind::Stack32,
                  QStringLiteral("%1 parameters where the DLL takes %2 (%3 bytes, not %4): Bad DLL calling convention")
                      .arg(d.parameters.size())
                      .arg(v.parameters.size())
                      .arg(verified)
                      .arg(mine < 0 ? 0 : mine),
                  t);
            return;
        }
        for (size_t i = 0; i < d.parameters.size(); ++i) {
            const int a = StackBytes(d.parameters[i]);
            const int b = StackBytes(v.parameters[i]);
            if (a != b) {
                Fault(index, FindingKind::Stack32,
                      QStringLiteral("%1 takes %2 bytes where C takes %3 (%4): Bad DLL calling convention")
                          .arg(Spelled(d.parameters[i]))
                          .arg(a)
                          .arg(b)
                          .arg(Spelled(v.parameters[i])),
                      t);
                return;
            }
        }
    }

    struct Slot
    {
        qint64 size = 0;
        bool address = false;
        bool any = false; // ByVal As Any: whatever the argument is
    };

    static Slot SlotOf(const Parameter& p)
    {
        if (PassesAddress(p))
            return {8, true, false};
        if (Is(p.type, "Any"))
            return {8, false, true};
        const std::optional<Storage> s = BuiltinStorage(p.type, Platform::Vba7Win64);
        return {s ? s->size : 8, false, false};
    }

    void Check64(size_t index, const Declare& v, unsigned t)
    {
        const ModuleStatement& st = m.statements[index];
        const Declare& d = st.declare;
        if (!st.ptrSafe)
            Fault(index, FindingKind::Slot64, QStringLiteral("no PtrSafe: 64-bit VBA does not compile the Declare"), t);
        if (!CheckTypeNames(index, t, FindingKind::Slot64))
            return;
        if (v.hasParameterList && d.parameters.size() != v.parameters.size()) {
            Fault(index, FindingKind::Slot64,
                  QStringLiteral("%1 parameters where the DLL takes %2")
                      .arg(d.parameters.size())
                      .arg(v.parameters.size()),
                  t);
        } else {
            for (size_t i = 0; i < d.parameters.size() && i < v.parameters.size(); ++i) {
                const Parameter& p = d.parameters[i];
                const Parameter& q = v.parameters[i];
                const Slot a = SlotOf(p);
                const Slot b = SlotOf(q);
                if (a.any || b.any || a.size == b.size)
                    continue;
                QString text;
                if (!a.address && b.address)
                    text =
                        QStringLiteral("%1 passes a value where C takes an address (%2)").arg(Spelled(p), Spelled(q));
                else if (a.address && !b.address)
                    text = QStringLiteral("%1 passes an address where C takes a %2-byte value (%3)")
                               .arg(Spelled(p))
                               .arg(b.size)
                               .arg(Spelled(q));
                else if (a.size < b.size && Is(q.type, "LongPtr"))
                    text = QStringLiteral("%1 where C passes a pointer-sized value (%2): it compiles and truncates at "
                                          "run time")
                               .arg(Spelled(p), Spelled(q));
                else
                    text = QStringLiteral("%1 passes %2 bytes where C passes %3 (%4)")
                               .arg(Spelled(p))
                               .arg(a.size)
                               .arg(b.size)
                               .arg(Spelled(q));
                Fault(index, FindingKind::Slot64, text, t);
            }
        }
        if (!d.IsSub() && !v.IsSub()) {
            const std::optional<Storage> a = BuiltinStorage(d.result, Platform::Vba7Win64);
            const std::optional<Storage> b = BuiltinStorage(v.result, Platform::Vba7Win64);
            if (a && b && a->size != b->size) {
                Fault(index, FindingKind::Slot64,
                      a->size < b->size && Is(v.result, "LongPtr")
                          ? QStringLiteral("As %1 result where C returns a pointer-sized value (As LongPtr): it "
                                           "compiles and truncates at run time")
                                .arg(d.result)
                          : QStringLiteral("As %1 result (%2 bytes) where C returns %3 bytes (As %4)")
                                .arg(d.result)
                                .arg(a->size)
                                .arg(b->size)
                                .arg(v.result),
                      t);
            }
        }
    }

    void CheckWide(size_t index, const VerifiedSet& set)
    {
        const Declare& d = m.statements[index].declare;
        const QString entry = d.ExportName();
        if (!entry.endsWith(QLatin1Char('W')) || !set.Find(d.library, entry.chopped(1) + QLatin1Char('A')))
            return;
        for (const Parameter& p : d.parameters) {
            if (p.byVal && !p.array && Is(p.type, "String")) {
                Fault(index, FindingKind::WideString,
                      QStringLiteral("%1 to a wide-string function: VB passes an ANSI copy (pass StrPtr(%2) ByVal "
                                     "As Long, or LongPtr in VBA7)")
                          .arg(Spelled(p), p.name),
                      0);
                return;
            }
        }
    }

    void CheckTypes(size_t index, const Declare& v, const VerifiedSet& set, unsigned t)
    {
        const Declare& d = m.statements[index].declare;
        for (size_t i = 0; i < d.parameters.size(); ++i) {
            const QString& name = d.parameters[i].type;
            if (IsBuiltinType(name))
                continue;
            // The set's Type of the same name, else the one the verified Declare
            // takes there (a module's POINTAPI for the set's POINT).
            QString verifiedName = name;
            if (!set.FindType(name) && i < v.parameters.size() && d.parameters.size() == v.parameters.size())
                verifiedName = v.parameters[i].type;
            const ModuleStatement* st = ModuleType(name, t);
            const Layout* verified = IsBuiltinType(verifiedName) ? nullptr : set.TypeLayout(verifiedName);
            if (!st || !verified || !verified->error.isEmpty())
                continue;
            const QString key = QStringLiteral("%1/%2").arg(st->firstLine).arg(t);
            if (mCheckedTypes.contains(key))
                continue;
            mCheckedTypes.insert(key);
            const std::optional<Layout> mine = ModuleLayout(*st, t);
            if (!mine)
                continue;
            const QString difference = LayoutDifference(*mine, *verified, *set.FindType(verifiedName));
            if (!difference.isEmpty()) {
                Add({st->firstLine + 1, st->type.name, FindingKind::TypeLayout, difference, t});
                mFaultyTypes.insert(st->firstLine, set.FindType(verifiedName)->name);
            }
        }
    }

    // "x.cbSize = Len(x)" for a Type whose padded size differs from the sum of its
    // members', which is what Len counts: the structure's size is LenB.
    void CheckLen()
    {
        static const QRegularExpression dim(
            QStringLiteral("^(?:Dim|Private|Public|Static|Global)\\s+(?:WithEvents\\s+)?(.+)$"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression variable(
            QStringLiteral(
                "^\\s*([A-Za-z][A-Za-z0-9_]*)(?:\\s*\\([^)]*\\))?\\s+As\\s+(?:New\\s+)?([A-Za-z][A-Za-z0-9_]*)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        QHash<QString, QString> types; // upper-case variable -> its Type
        for (const ModuleStatement& st : m.statements) {
            if (st.kind != ModuleStatement::Kind::Code)
                continue;
            if (const auto d = dim.match(st.text); d.hasMatch()) {
                for (QStringView part : d.capturedView(1).split(QLatin1Char(','))) {
                    if (const auto v = variable.match(part); v.hasMatch())
                        types.insert(v.captured(1).toUpper(), v.captured(2));
                }
            }
        }
        for (size_t i = 0; i < m.statements.size(); ++i) {
            const ModuleStatement& st = m.statements[i];
            if (st.kind != ModuleStatement::Kind::Code || !st.text.contains(QLatin1String("Len"), Qt::CaseInsensitive))
                continue;
            for (const LenUse& use : LenUses(st.text)) {
                const QString type = types.value(use.variable.toUpper());
                if (type.isEmpty())
                    continue;
                for (unsigned t : kTargets) {
                    const VerifiedSet* set = SetFor(t);
                    const ModuleStatement* def = ModuleType(type, t);
                    if (!(st.targets & o.targets & t) || !set || !def)
                        continue;
                    const std::optional<Layout> mine = ModuleLayout(*def, t);
                    if (!mine)
                        continue;
                    qint64 len = 0;
                    for (const Layout::Member& member : mine->members)
                        len += member.size;
                    if (len == mine->size)
                        continue;
                    Add({st.firstLine + 1, use.variable, FindingKind::TypeLayout,
                         QStringLiteral("Len(%1) is %2 bytes, the structure %3 with its padding: LenB(%1)")
                             .arg(use.variable)
                             .arg(len)
                             .arg(mine->size),
                         t});
                    mLenFixes[i] << use.offset;
                }
            }
        }
        for (auto it = mLenFixes.begin(); it != mLenFixes.end(); ++it) {
            std::sort(it->begin(), it->end());
            it->erase(std::unique(it->begin(), it->end()), it->end());
        }
    }

    static QString LayoutDifference(const Layout& mine, const Layout& verified, const Type& type)
    {
        const size_t n = std::min(mine.members.size(), verified.members.size());
        for (size_t i = 0; i < n; ++i) {
            const Layout::Member& a = mine.members[i];
            const Layout::Member& b = verified.members[i];
            if (a.offset != b.offset || a.size != b.size)
                return QStringLiteral("member %1 at offset %2, %3 bytes; the verified %4 is at %5, %6 bytes")
                    .arg(a.name)
                    .arg(a.offset)
                    .arg(a.size)
                    .arg(MemberText(type.members[i]))
                    .arg(b.offset)
                    .arg(b.size);
        }
        if (mine.members.size() != verified.members.size() || mine.size != verified.size)
            return QStringLiteral("%1 members, %2 bytes; the verified Type has %3 members, %4 bytes")
                .arg(mine.members.size())
                .arg(mine.size)
                .arg(verified.members.size())
                .arg(verified.size);
        return {};
    }

public:
    QHash<int, QString> mFaultyTypes;
    // Per statement, the offsets in its text of "Len(" to write as "LenB(".
    QHash<size_t, QList<qsizetype>> mLenFixes; // the module's faulty Types by first line: the verified Type's name

private:
    const UserModule& m;
    const CheckOptions& o;
    std::map<QString, Finding> mFindings;
    // The module's Types by upper-case name, in file order.
    QHash<QString, std::vector<size_t>> mTypesByName;
    QSet<QString> mNotedLibraries;
    QSet<QString> mCheckedTypes;
};

} // namespace

std::vector<Finding> CheckModule(const UserModule& module, const CheckOptions& options)
{
    return Checker(module, options).Run();
}

QString FindingText(const QString& file, const Finding& f)
{
    QString text = QStringLiteral("%1:%2: %3: %4").arg(file).arg(f.line).arg(f.name, f.text);
    if (f.targets != 0 && f.targets != kAllTargets) {
        QStringList on;
        for (unsigned t : kTargets) {
            if (f.targets & t)
                on << TargetName(t);
        }
        text += QStringLiteral(" (on %1)").arg(on.join(QStringLiteral(" and ")));
    }
    return text;
}

QString SummaryText(const std::vector<Finding>& findings)
{
    std::map<int, int> counts;
    int faults = 0;
    int notes = 0;
    for (const Finding& f : findings) {
        if (f.kind == FindingKind::Note)
            ++notes;
        else {
            ++faults;
            ++counts[int(f.kind)];
        }
    }
    QString text = faults == 1 ? QStringLiteral("1 finding") : QStringLiteral("%1 findings").arg(faults);
    QStringList parts;
    for (const auto& [kind, count] : counts)
        parts << QStringLiteral("%1 %2").arg(count).arg(QLatin1String(FindingKindName(FindingKind(kind))));
    if (!parts.isEmpty())
        text += QStringLiteral(": ") + parts.join(QStringLiteral(", "));
    if (notes > 0)
        text += notes == 1 ? QStringLiteral("; 1 note") : QStringLiteral("; %1 notes").arg(notes);
    return text;
}

namespace {

struct Edit
{
    qsizetype start = 0;
    qsizetype end = 0;
    QStringList lines;
    QByteArray raw; // bytes as they go in, instead of lines
};

// The lines of one statement for the targets asked, under #If VBA7 / #If Win64
// where their forms differ.
QStringList Branches(const QString (&forms)[3], unsigned targets)
{
    QStringList present;
    for (int i = 0; i < 3; ++i) {
        if (targets & kTargets[i])
            present << forms[i];
    }
    present.removeDuplicates();
    if (present.size() <= 1)
        return present;
    const unsigned vba7 = targets & (kTargetVba7Win32 | kTargetVba7Win64);
    if ((targets & kTargetVb6) && vba7) {
        QStringList lines{QStringLiteral("#If VBA7 Then")};
        lines << Branches(forms, vba7) << QStringLiteral("#Else") << forms[0] << QStringLiteral("#End If");
        return lines;
    }
    QStringList lines{QStringLiteral("#If Win64 Then")};
    lines << forms[2] << QStringLiteral("#Else") << forms[1] << QStringLiteral("#End If");
    return lines;
}

QStringList SplitLines(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

Declare UnderUsersName(const Declare& verified, const Declare& mine)
{
    Declare form = verified;
    form.name = mine.name;
    form.alias = verified.ExportName() == form.name ? QString() : verified.ExportName();
    if (form.parameters.size() == mine.parameters.size()) {
        for (size_t i = 0; i < form.parameters.size(); ++i)
            form.parameters[i].name = mine.parameters[i].name;
    }
    return form;
}

QByteArray FixModule(const UserModule& module, const CheckOptions& options, QStringList* unmended,
                     std::vector<Replacement>* replacements)
{
    auto replaced = [&](int first, int last, const QStringList& lines) {
        if (replacements)
            replacements->push_back({first, last, lines.join(QLatin1Char('\n'))});
    };
    Checker checker(module, options);
    checker.Run();
    std::vector<Edit> edits;
    QSet<QString> typesPresent;
    for (const ModuleStatement& st : module.statements) {
        if (st.kind == ModuleStatement::Kind::Type)
            typesPresent.insert(st.type.name.toUpper());
    }
    auto indentOf = [&](int line) {
        const ModuleLine& l = module.lines[size_t(line)];
        qsizetype i = l.start;
        while (i < l.end && (module.bytes[i] == ' ' || module.bytes[i] == '\t'))
            ++i;
        return QString::fromLatin1(module.bytes.mid(l.start, i - l.start));
    };
    auto setFor = [&](unsigned t) { return t == kTargetVba7Win64 ? options.set64 : options.set32; };
    // The verified Types a form needs, members' Types first, each once.
    std::function<void(const QString&, const VerifiedSet*, QStringList*, int)> needed =
        [&](const QString& name, const VerifiedSet* set, QStringList* out, int depth) {
            const Type* type = set ? set->FindType(name) : nullptr;
            if (!type || depth > kMaxTypeDepth || out->contains(type->name, Qt::CaseInsensitive))
                return;
            for (const QString& inner : TypesUsed(*type))
                needed(inner, set, out, depth + 1);
            out->append(type->name);
        };
    auto typeForms = [&](const QString& name, unsigned targets, const QString& prefix) {
        QString forms[3];
        for (int i = 0; i < 3; ++i) {
            const VerifiedSet* set = setFor(kTargets[i]);
            const Type* type = set ? set->FindType(name) : nullptr;
            if (type)
                forms[i] = prefix + SetText(*type);
        }
        // 32-bit VBA7 takes the 64-bit form where it lays out as the 32-bit one.
        if ((targets & kTargetVba7Win64) && options.set32 && options.set64) {
            const Type* t64 = options.set64->FindType(name);
            const Layout* l32 = options.set32->TypeLayout(name);
            if (t64 && l32) {
                const Layout l = LayOut(*t64, Platform::Vba7Win32, LayoutTable{});
                bool same = l.error.isEmpty() && l.size == l32->size && l.members.size() == l32->members.size();
                for (size_t i = 0; same && i < l.members.size(); ++i)
                    same = l.members[i].offset == l32->members[i].offset && l.members[i].size == l32->members[i].size;
                if (same)
                    forms[1] = forms[2];
                else if (targets & kTargetVb6)
                    forms[1] = forms[0];
            }
        } else if (targets & kTargetVb6) {
            forms[1] = forms[0];
        }
        QStringList lines;
        for (const QString& line : Branches(forms, targets))
            lines << SplitLines(line);
        return lines;
    };

    QSet<QString> typesAdded;
    for (const auto& [index, result] : checker.results) {
        if (!result.faulty)
            continue;
        const ModuleStatement& st = module.statements[index];
        const unsigned targets = st.targets & options.targets;
        const QString prefix = st.isPrivate || module.classLike ? QStringLiteral("Private ")
                               : st.isPublic                    ? QStringLiteral("Public ")
                                                                : QString();
        // The verified Declare under the user's name, with their parameters' names
        // and their own Types where the module defines them (mended if need be).
        auto formOf = [&](const Declare& v) {
            Declare form = UnderUsersName(v, st.declare);
            if (form.parameters.size() == st.declare.parameters.size()) {
                for (size_t p = 0; p < form.parameters.size(); ++p) {
                    const Parameter& mine = st.declare.parameters[p];
                    if (!IsBuiltinType(mine.type) && !IsBuiltinType(form.parameters[p].type)
                        && typesPresent.contains(mine.type.toUpper()))
                        form.parameters[p].type = mine.type;
                }
            }
            return form;
        };
        Declare chosen[3];
        QString forms[3];
        bool complete = true;
        for (int i = 0; i < 3; ++i) {
            if (!(targets & kTargets[i]) || !setFor(kTargets[i]))
                continue;
            const Declare* v = result.verified[i];
            if (!v) {
                complete = false;
                break;
            }
            chosen[i] = formOf(*v);
            forms[i] = prefix + (kTargets[i] == kTargetVb6 ? SetLine(chosen[i]) : Vba7Line(chosen[i]));
        }
        if (!complete || st.sharesLine) {
            unmended->append(QStringLiteral("line %1: %2: %3")
                                 .arg(st.firstLine + 1)
                                 .arg(st.declare.name, st.sharesLine
                                                           ? QStringLiteral("shares its line with other statements")
                                                           : QStringLiteral("no verified form on every target")));
            continue;
        }
        if (targets & kTargetVba7Win32) {
            // 32-bit VBA7 takes the 64-bit form where its stack is the 32-bit one,
            // else the VB6 form, which it compiles as well.
            const Declare* v32 = result.verified[1];
            const Declare* v64 = options.set64 ? options.set64->Find(v32->library, v32->ExportName()) : nullptr;
            if (v64 && StdcallStackBytes(*v64) == StdcallStackBytes(*v32) && TypesUsed(*v64) == TypesUsed(*v32)
                && !Vba7Line(*v64).contains(QLatin1String("LongLong"))) {
                chosen[1] = formOf(*v64);
                forms[1] = prefix + Vba7Line(chosen[1]);
            } else if (targets & kTargetVb6) {
                chosen[1] = chosen[0];
                forms[1] = forms[0];
            }
        }
        const QString indent = indentOf(st.firstLine);
        QStringList lines;
        if (!st.comment.isEmpty())
            lines << st.comment;
        QStringList types;
        for (int i = 0; i < 3; ++i) {
            if (result.verified[i] && (targets & kTargets[i])) {
                for (const QString& name : TypesUsed(chosen[i]))
                    needed(name, setFor(kTargets[i]), &types, 0);
            }
        }
        const QString typePrefix = module.classLike || st.isPrivate ? QStringLiteral("Private ") : QString();
        for (const QString& name : types) {
            if (typesPresent.contains(name.toUpper()) || typesAdded.contains(name.toUpper()))
                continue;
            typesAdded.insert(name.toUpper());
            lines << typeForms(name, targets, typePrefix);
        }
        lines << Branches(forms, targets);
        for (QString& line : lines)
            line.prepend(indent);
        const ModuleLine& first = module.lines[size_t(st.firstLine)];
        const ModuleLine& last = module.lines[size_t(st.lastLine)];
        edits.push_back({first.start, last.end, lines, {}});
        replaced(st.firstLine, st.lastLine, lines);
    }
    // The module's own Types laid out unlike the verified ones, mended in place
    // under their own names and members' names.
    for (const ModuleStatement& st : module.statements) {
        if (st.kind != ModuleStatement::Kind::Type || !checker.mFaultyTypes.contains(st.firstLine))
            continue;
        const unsigned targets = st.targets & options.targets;
        QString forms[3];
        bool complete = true;
        const QString prefix = st.isPrivate  ? QStringLiteral("Private ")
                               : st.isPublic ? QStringLiteral("Public ")
                                             : QString();
        for (int i = 0; i < 3; ++i) {
            if (!(targets & kTargets[i]))
                continue;
            const VerifiedSet* set = setFor(kTargets[i]);
            const Type* v = set ? set->FindType(checker.mFaultyTypes.value(st.firstLine)) : nullptr;
            if (!v) {
                complete = false;
                break;
            }
            Type form = *v;
            form.name = st.type.name;
            if (form.members.size() == st.type.members.size()) {
                for (size_t k = 0; k < form.members.size(); ++k)
                    form.members[k].name = st.type.members[k].name;
            }
            forms[i] = prefix + SetText(form);
        }
        if (!complete)
            continue;
        if (targets & kTargetVb6)
            forms[1] = forms[0];
        QStringList lines;
        for (const QString& form : Branches(forms, targets))
            lines << SplitLines(form);
        const QString indent = indentOf(st.firstLine);
        for (QString& line : lines)
            line.prepend(indent);
        edits.push_back({module.lines[size_t(st.firstLine)].start, module.lines[size_t(st.lastLine)].end, lines, {}});
        replaced(st.firstLine, st.lastLine, lines);
    }
    // Len written as LenB where the statement sits on one line of its own: the
    // text's offsets are then the line's, after its indent.
    std::vector<std::pair<qsizetype, QByteArray>> insertions;
    for (auto it = checker.mLenFixes.constBegin(); it != checker.mLenFixes.constEnd(); ++it) {
        const ModuleStatement& st = module.statements[it.key()];
        if (st.firstLine != st.lastLine) {
            unmended->append(
                QStringLiteral("line %1: Len: the statement goes on over several lines").arg(st.firstLine + 1));
            continue;
        }
        const ModuleLine& l = module.lines[size_t(st.firstLine)];
        const QString line = module.utf8 ? QString::fromUtf8(module.bytes.mid(l.start, l.end - l.start))
                                         : DecodeCp1252(module.bytes.mid(l.start, l.end - l.start));
        const qsizetype at = line.indexOf(st.text);
        if (at < 0)
            continue;
        QString mendedLine = line;
        for (auto offset = it->crbegin(); offset != it->crend(); ++offset) {
            // "Len" ends here; the B goes after it.
            const qsizetype bytes = module.Encode(line.left(at + *offset + 3)).size();
            insertions.push_back({l.start + bytes, QByteArray("B")});
            mendedLine.insert(at + *offset + 3, QLatin1Char('B'));
        }
        replaced(st.firstLine, st.lastLine, {mendedLine});
    }
    for (const auto& [at, text] : insertions)
        edits.push_back({at, at, {}, text});
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start < b.start; });
    const QByteArray lineEnd = module.LineEnd();
    QByteArray out;
    out.reserve(module.bytes.size() + qsizetype(edits.size()) * 400);
    qsizetype at = 0;
    for (const Edit& e : edits) {
        if (e.start < at)
            continue;
        out += module.bytes.mid(at, e.start - at);
        out += e.raw.isEmpty() ? module.Encode(e.lines.join(QString::fromLatin1(lineEnd))) : e.raw;
        at = e.end;
    }
    out += module.bytes.mid(at);
    if (replacements)
        std::stable_sort(replacements->begin(), replacements->end(),
                         [](const Replacement& a, const Replacement& b) { return a.firstLine < b.firstLine; });
    return out;
}

} // namespace vb
