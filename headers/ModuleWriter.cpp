#include "headers/ModuleWriter.h"

#include "headers/Checks.h"
#include "headers/Target.h"
#include "model/Categories.h"
#include "model/DeclarationReader.h"
#include "model/LineReader.h"
#include "model/FindIndex.h"
#include "model/TextRules.h"
#include "model/TypeDependencies.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace headers {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

const Declaration* FindIn(const DeclarationSet* set, int category, const QString& name)
{
    if (!set)
        return nullptr;
    switch (category) {
    case 0:
        return set->Find(Declaration::Kind::Constant, name);
    case 1:
        return set->Find(Declaration::Kind::Type, name);
    default: {
        const Declaration* d = set->Find(Declaration::Kind::Function, name);
        return d ? d : set->Find(Declaration::Kind::Sub, name);
    }
    }
}

int EditDistance(const QString& a, const QString& b)
{
    std::vector<int> row(size_t(b.size()) + 1);
    for (size_t j = 0; j < row.size(); ++j)
        row[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int above = row[size_t(j)];
            row[size_t(j)] = std::min({above + 1, row[size_t(j - 1)] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row.back();
}

// A Declare line taken apart: "Declare Function " / "Declare Sub ", the name, the
// library clause, the C name (the alias, else the name) and the rest from " (".
struct DeclareParts
{
    QString prefix;
    QString name;
    QString lib;
    QString cName;
    QString rest;
};

bool SplitDeclare(const QString& line, DeclareParts* parts)
{
    static const QRegularExpression re(
        QStringLiteral("^(Declare (?:Function|Sub) )(\\S+)( Lib \"[^\"]*\")(?: Alias \"([^\"]*)\")?( \\(.*)$"));
    const auto m = re.match(line);
    if (!m.hasMatch())
        return false;
    *parts = {m.captured(1), m.captured(2), m.captured(3), m.capturedLength(4) ? m.captured(4) : m.captured(2),
              m.captured(5)};
    return true;
}

QString JoinDeclare(const DeclareParts& p)
{
    QString line = p.prefix + p.name + p.lib;
    if (p.cName != p.name)
        line += QStringLiteral(" Alias \"") + p.cName + QLatin1Char('"');
    return line + p.rest;
}

QString PtrSafe(const QString& text)
{
    return text.startsWith(QLatin1String("Declare ")) ? QStringLiteral("Declare PtrSafe ") + text.mid(8) : text;
}

bool UsesLongLong(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("\\bAs LongLong\\b"));
    return re.match(text).hasMatch();
}

// One declaration of the module in its two forms; either may be missing.
struct Entry
{
    int category = 0;
    QString name;
    const Declaration* d32 = nullptr;
    const Declaration* d64 = nullptr;
    QString renamed32; // a 64-bit-only function's 32-bit form under its name
};

class Writer
{
public:
    Writer(const ModuleRequest& request, const DeclarationSet* set32, const DeclarationSet* set64)
        : mRequest(request), mSet32(request.form == ModuleForm::VBA7 ? nullptr : set32),
          mSet64(request.form == ModuleForm::VB6 ? nullptr : set64)
    {
        mVba7On32 = Win32Target();
        mVba7On32.dialect = Target::Dialect::VBA7;
    }

    Module Write();

private:
    Entry* EntryFor(int category, const QString& name);
    void Select(Entry* e);
    void PlaceWithTypes(Entry* e);
    const VbLayout& Layout32(const QString& typeName);
    bool SameOn32(const Entry& e);
    QString Counterpart32(const Entry& e) const;
    QString FormOn32Vba7(const Entry& e) const;
    void WriteBoth(QStringList* lines);

    const ModuleRequest& mRequest;
    const DeclarationSet* mSet32;
    const DeclarationSet* mSet64;
    Target mVba7On32;

    std::vector<std::unique_ptr<Entry>> mEntries; // every name of the sets, in set order
    QHash<QString, Entry*> mByKey;
    std::vector<Entry*> mSelected;
    QSet<Entry*> mSelectedSet;
    std::vector<Entry*> mPlaced;
    QSet<Entry*> mPlacedSet;
    VbLayoutTable mLayouts32;
};

Entry* Writer::EntryFor(int category, const QString& name)
{
    return mByKey.value(QString::number(category) + name.toUpper());
}

void Writer::Select(Entry* e)
{
    if (!mSelectedSet.contains(e)) {
        mSelectedSet.insert(e);
        mSelected.push_back(e);
    }
}

void Writer::PlaceWithTypes(Entry* e)
{
    if (mPlacedSet.contains(e))
        return;
    const auto listed = [this](const StoredType& t) {
        Entry* type = EntryFor(1, t.name);
        return type && mPlacedSet.contains(type);
    };
    const QString own = e->category == 1 ? e->name : QString();
    for (const auto& [d, set] : {std::pair{e->d64, mSet64}, std::pair{e->d32, mSet32}}) {
        if (!d)
            continue;
        const DeclarationSet* from = set;
        const auto lookup = [from](const QString& name) -> std::optional<StoredType> {
            const Declaration* t = from->Find(Declaration::Kind::Type, name);
            if (!t)
                return std::nullopt;
            return StoredType{t->name, t->text};
        };
        for (const StoredType& t : TypesToAdd(d->text, lookup, listed, own).add) {
            Entry* type = EntryFor(1, t.name);
            if (type && !mPlacedSet.contains(type)) {
                mPlacedSet.insert(type);
                mPlaced.push_back(type);
            }
        }
    }
    mPlacedSet.insert(e);
    mPlaced.push_back(e);
}

const VbLayout& Writer::Layout32(const QString& typeName)
{
    const QString key = typeName.toUpper();
    auto it = mLayouts32.constFind(key);
    if (it != mLayouts32.constEnd())
        return *it;
    VbLayout pending;
    pending.error = QStringLiteral("Type uses itself");
    mLayouts32.insert(key, pending);
    const Declaration* d = mSet32->Find(Declaration::Kind::Type, typeName);
    VbLayout layout;
    if (!d) {
        layout.error = QStringLiteral("no 32-bit Type");
    } else {
        for (const QString& used : TypesNamed(d->text))
            Layout32(used);
        layout = LayOutVbType(d->text, Win32Target(), mLayouts32);
    }
    mLayouts32.insert(key, layout);
    return mLayouts32[key];
}

// Whether 32-bit VBA7 can take the 64-bit form as it is.
bool Writer::SameOn32(const Entry& e)
{
    if (!e.d32 || !e.d64)
        return false;
    if (e.category == 0)
        return e.d32->text == e.d64->text;
    if (UsesLongLong(e.d64->text))
        return false;
    if (e.category == 1) {
        // The 64-bit Type laid out as 32-bit VBA7 does (LongPtr of 4 bytes, at most
        // 4-byte alignment; member Types as the 32-bit set has them) must give the
        // 32-bit set's layout, which is clang's i686 one.
        for (const QString& used : TypesNamed(e.d64->text))
            Layout32(used);
        const VbLayout& on32 = Layout32(e.name);
        const VbLayout as64 = LayOutVbType(e.d64->text, mVba7On32, mLayouts32);
        if (!on32.error.isEmpty() || !as64.error.isEmpty() || on32.size != as64.size
            || on32.members.size() != as64.members.size())
            return false;
        for (size_t i = 0; i < on32.members.size(); ++i) {
            const VbLayout::Member& a = on32.members[i];
            const VbLayout::Member& b = as64.members[i];
            if (a.offset != b.offset || a.size != b.size || a.name.compare(b.name, Qt::CaseInsensitive) != 0)
                return false;
        }
        return true;
    }
    DeclareParts p32, p64;
    if (!SplitDeclare(e.d32->text, &p32) || !SplitDeclare(e.d64->text, &p64))
        return false;
    return p32.prefix == p64.prefix && p32.lib == p64.lib && p32.cName == p64.cName
        && VbStackBytes(e.d32->text) == VbStackBytes(e.d64->text);
}

// The 32-bit headers make a 64-bit export such as GetWindowLongPtrA a name for the
// function without "Ptr" (GetWindowLongA); the 32-bit form of the one is the
// other's under the 64-bit name, when their parameters take the same stack.
QString Writer::Counterpart32(const Entry& e) const
{
    if (e.category != 2 || e.d32 || !e.d64 || !mSet32)
        return {};
    DeclareParts p64;
    if (!SplitDeclare(e.d64->text, &p64))
        return {};
    for (qsizetype at = e.name.indexOf(QLatin1String("Ptr")); at >= 0; at = e.name.indexOf(QLatin1String("Ptr"), at + 1)) {
        const qsizetype after = at + 3;
        if (after < e.name.size() && !e.name[after].isUpper())
            continue;
        const QString other = e.name.left(at) + e.name.mid(after);
        const Declaration* d = FindIn(mSet32, 2, other);
        DeclareParts p32;
        if (!d || !SplitDeclare(d->text, &p32) || p32.prefix != p64.prefix || p32.lib != p64.lib
            || VbStackBytes(d->text) != VbStackBytes(e.d64->text))
            continue;
        p32.name = e.name;
        return JoinDeclare(p32);
    }
    return {};
}

// What 32-bit VBA7 gets where it cannot take the 64-bit form.
QString Writer::FormOn32Vba7(const Entry& e) const
{
    if (e.d32)
        return e.category == 2 ? PtrSafe(e.d32->text) : e.d32->text;
    if (e.renamed32.isEmpty())
        return {};
    // The 64-bit parameter list keeps LongPtr where C has it, if no LongLong is in it.
    DeclareParts p64, p32;
    if (!UsesLongLong(e.d64->text) && SplitDeclare(e.d64->text, &p64) && SplitDeclare(e.renamed32, &p32)) {
        p64.cName = p32.cName;
        return PtrSafe(JoinDeclare(p64));
    }
    return PtrSafe(e.renamed32);
}

void Writer::WriteBoth(QStringList* lines)
{
    // Constants the same on both sides stand before the block.
    std::vector<Entry*> inBlock;
    for (Entry* e : mPlaced) {
        if (e->category == 0 && SameOn32(*e))
            *lines << e->d64->text;
        else
            inBlock.push_back(e);
    }
    if (inBlock.empty())
        return;
    *lines << QStringLiteral("#If VBA7 Then");
    // Runs of what 32-bit VBA7 cannot take from the 64-bit form share one #If Win64.
    QStringList on64, on32;
    auto flush = [&]() {
        if (on64.isEmpty() && on32.isEmpty())
            return;
        if (on64.isEmpty()) {
            *lines << QStringLiteral("#If Not Win64 Then") << on32;
        } else {
            *lines << QStringLiteral("#If Win64 Then") << on64;
            if (!on32.isEmpty())
                *lines << QStringLiteral("#Else") << on32;
        }
        *lines << QStringLiteral("#End If");
        on64.clear();
        on32.clear();
    };
    for (Entry* e : inBlock) {
        if (SameOn32(*e)) {
            flush();
            *lines << PtrSafe(e->d64->text);
            continue;
        }
        if (e->d64)
            on64 << PtrSafe(e->d64->text);
        const QString on32Form = FormOn32Vba7(*e);
        if (!on32Form.isEmpty())
            on32 << on32Form;
    }
    flush();
    *lines << QStringLiteral("#Else");
    for (Entry* e : inBlock) {
        if (e->d32)
            *lines << e->d32->text;
        else if (!e->renamed32.isEmpty())
            *lines << e->renamed32;
    }
    *lines << QStringLiteral("#End If");
}

Module Writer::Write()
{
    Module module;
    // Every name of the sets the form reads, the 64-bit set's order first.
    QStringList allNames;
    for (const DeclarationSet* set : {mSet64, mSet32}) {
        if (!set)
            continue;
        for (const Declaration& d : set->Declarations()) {
            const int category = DeclarationSet::Category(d.kind);
            const QString key = QString::number(category) + d.name.toUpper();
            if (mByKey.contains(key))
                continue;
            auto e = std::make_unique<Entry>();
            e->category = category;
            e->name = d.name;
            e->d32 = FindIn(mSet32, category, d.name);
            e->d64 = FindIn(mSet64, category, d.name);
            e->renamed32 = Counterpart32(*e);
            mByKey.insert(key, e.get());
            allNames << d.name;
            mEntries.push_back(std::move(e));
        }
    }

    if (mRequest.all) {
        for (const auto& e : mEntries)
            Select(e.get());
    } else {
        for (const QString& wanted : mRequest.names) {
            bool found = false;
            for (const auto& e : mEntries) {
                if (MatchesNamePattern(e->name, wanted)) {
                    Select(e.get());
                    found = true;
                }
            }
            if (found)
                continue;
            QString bare = wanted;
            bare.remove(QLatin1Char('*')).remove(QLatin1Char('?'));
            const QStringList closest = ClosestNames(bare, allNames);
            QString error = QStringLiteral("no declaration named %1").arg(wanted);
            if (!closest.isEmpty())
                error += QStringLiteral("; closest: ") + closest.join(QStringLiteral(", "));
            module.errors << error;
        }
    }
    for (Entry* e : mSelected)
        PlaceWithTypes(e);

    QStringList lines;
    if (mRequest.all) {
        lines << QStringLiteral("Attribute VB_Name = \"WindowsApi\"");
        const char* what = mRequest.form == ModuleForm::VB6    ? "for Visual Basic 6 and 32-bit VBA"
                           : mRequest.form == ModuleForm::VBA7 ? "for VBA7 (Office 2010 and later)"
                                                               : "for VB6 and VBA, 32-bit and 64-bit";
        lines << QStringLiteral("' Windows API declarations %1, made by zuveru-headers from the mingw-w64 headers.")
                     .arg(QLatin1String(what));
    }
    switch (mRequest.form) {
    case ModuleForm::VB6:
        for (Entry* e : mPlaced)
            lines << e->d32->text;
        break;
    case ModuleForm::VBA7:
        for (Entry* e : mPlaced)
            lines << PtrSafe(e->d64->text);
        break;
    case ModuleForm::Both:
        WriteBoth(&lines);
        break;
    }
    module.text = lines.join(kCrLf);
    return module;
}

} // namespace

bool ReadSetFile(const QString& path, DeclarationSet* set, QString* error)
{
    // The text import's own reader, so that a module holds what an import would store.
    LineReader file;
    ErrorInfo openError;
    if (!file.Open(path, &openError)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, openError.description);
        return false;
    }
    DeclarationReader reader(file, DeclarationReader::Options{});
    while (reader.Next()) {
        const std::optional<DeclarationRecord> record = ImportRecord(reader);
        if (!record)
            continue;
        Declaration d;
        d.name = record->name;
        switch (record->table) {
        case CatConstants:
            d.kind = Declaration::Kind::Constant;
            d.text = QStringLiteral("Global Const ") + record->text;
            break;
        case CatTypes:
            d.kind = Declaration::Kind::Type;
            d.text = record->text.endsWith(kCrLf) ? record->text.chopped(2) : record->text;
            break;
        case CatFunctions:
            d.kind = Declaration::Kind::Function;
            d.text = StatementPrefix(CatFunctions) + record->text;
            break;
        default:
            d.kind = Declaration::Kind::Sub;
            d.text = StatementPrefix(CatSubs) + record->text;
            break;
        }
        d.uses = TypesNamed(d.text);
        set->Add(std::move(d));
    }
    if (file.Error()) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.Error().description);
        return false;
    }
    if (set->Declarations().empty()) {
        *error = QStringLiteral("%1 holds no declarations").arg(path);
        return false;
    }
    return true;
}

QStringList ClosestNames(const QString& wanted, const QStringList& names, int count)
{
    const QString w = wanted.toUpper();
    if (w.isEmpty())
        return {};
    struct Candidate
    {
        int rank; // 0: begins with the wanted text, 1: edits away
        int score;
        QString name;
    };
    std::vector<Candidate> candidates;
    const int maxEdits = std::max(2, int(w.size()) / 4);
    QSet<QString> seen;
    for (const QString& name : names) {
        const QString n = name.toUpper();
        if (seen.contains(n))
            continue;
        seen.insert(n);
        if (n.startsWith(w)) {
            candidates.push_back({0, int(std::abs(n.size() - w.size())), name});
            continue;
        }
        if (std::abs(n.size() - w.size()) > maxEdits)
            continue;
        const int d = EditDistance(w, n);
        if (d <= maxEdits)
            candidates.push_back({1, d, name});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.score != b.score)
            return a.score < b.score;
        return a.name < b.name;
    });
    QStringList out;
    for (const Candidate& c : candidates) {
        if (out.size() == count)
            break;
        out << c.name;
    }
    return out;
}

Module WriteModule(const ModuleRequest& request, const DeclarationSet* set32, const DeclarationSet* set64)
{
    return Writer(request, set32, set64).Write();
}

} // namespace headers
