#include "vb/ModuleReader.h"

#include "model/CodePage.h"
#include "vb/VbReader.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <array>
#include <cctype>

namespace vb {

namespace {

constexpr int kTargetCount = 3;
constexpr unsigned kTargetBits[kTargetCount] = {kTargetVb6, kTargetVba7Win32, kTargetVba7Win64};
// Deeper conditions than this are refused rather than followed.
constexpr int kMaxExpressionDepth = 256;

using Values = std::array<qint64, kTargetCount>;

// The compiler constants each VB defines; any other name is Empty, 0.
Values BuiltinConstant(const QString& upper, bool* known)
{
    *known = true;
    if (upper == QLatin1String("VBA7") || upper == QLatin1String("VBA6"))
        return {0, -1, -1};
    if (upper == QLatin1String("WIN64"))
        return {0, 0, -1};
    if (upper == QLatin1String("WIN32"))
        return {-1, -1, -1};
    if (upper == QLatin1String("TRUE"))
        return {-1, -1, -1};
    *known = upper == QLatin1String("FALSE") || upper == QLatin1String("WIN16") || upper == QLatin1String("MAC");
    return {0, 0, 0};
}

// An #If condition's value on each target: Not, And, Or, Xor, Eqv, Imp,
// comparisons, + and -, brackets, numbers and constants.
class Condition
{
public:
    Condition(QStringView text, const QHash<QString, Values>& constants)
        : mText(text)
        , mConstants(constants)
    {
    }

    bool Evaluate(Values* values, QString* error)
    {
        *values = Imp(0);
        SkipSpace();
        if (mError.isEmpty() && mPos < mText.size())
            mError = QStringLiteral("unexpected ") + mText.mid(mPos).toString().left(40).trimmed();
        *error = mError;
        return mError.isEmpty();
    }

private:
    void SkipSpace()
    {
        while (mPos < mText.size() && mText[mPos].isSpace())
            ++mPos;
    }
    bool Word(const char* word)
    {
        SkipSpace();
        const qsizetype n = qsizetype(qstrlen(word));
        if (mText.mid(mPos, n).compare(QLatin1String(word), Qt::CaseInsensitive) != 0)
            return false;
        if (mPos + n < mText.size() && (mText[mPos + n].isLetterOrNumber() || mText[mPos + n] == QLatin1Char('_')))
            return false;
        mPos += n;
        return true;
    }
    bool Symbol(const char* symbol)
    {
        SkipSpace();
        const qsizetype n = qsizetype(qstrlen(symbol));
        if (mText.mid(mPos, n) != QLatin1String(symbol))
            return false;
        mPos += n;
        return true;
    }
    template <typename F>
    static Values Map(const Values& a, const Values& b, F f)
    {
        Values r{};
        for (int i = 0; i < kTargetCount; ++i)
            r[size_t(i)] = f(a[size_t(i)], b[size_t(i)]);
        return r;
    }
    bool TooDeep(int depth)
    {
        if (depth <= kMaxExpressionDepth)
            return false;
        if (mError.isEmpty())
            mError = QStringLiteral("condition nested too deep");
        return true;
    }
    Values Imp(int depth)
    {
        if (TooDeep(depth))
            return {};
        Values a = Eqv(depth + 1);
        while (mError.isEmpty() && Word("Imp"))
            a = Map(a, Eqv(depth + 1), [](qint64 x, qint64 y) { return ~x | y; });
        return a;
    }
    Values Eqv(int depth)
    {
        Values a = Xor(depth + 1);
        while (mError.isEmpty() && Word("Eqv"))
            a = Map(a, Xor(depth + 1), [](qint64 x, qint64 y) { return ~(x ^ y); });
        return a;
    }
    Values Xor(int depth)
    {
        Values a = Or(depth + 1);
        while (mError.isEmpty() && Word("Xor"))
            a = Map(a, Or(depth + 1), [](qint64 x, qint64 y) { return x ^ y; });
        return a;
    }
    Values Or(int depth)
    {
        Values a = And(depth + 1);
        while (mError.isEmpty() && (Word("Or") || Word("OrElse")))
            a = Map(a, And(depth + 1), [](qint64 x, qint64 y) { return x | y; });
        return a;
    }
    Values And(int depth)
    {
        Values a = Not(depth + 1);
        while (mError.isEmpty() && (Word("And") || Word("AndAlso")))
            a = Map(a, Not(depth + 1), [](qint64 x, qint64 y) { return x & y; });
        return a;
    }
    Values Not(int depth)
    {
        if (TooDeep(depth))
            return {};
        if (Word("Not")) {
            Values a = Not(depth + 1);
            for (qint64& v : a)
                v = ~v;
            return a;
        }
        return Compare(depth + 1);
    }
    Values Compare(int depth)
    {
        Values a = Sum(depth + 1);
        for (;;) {
            if (!mError.isEmpty())
                return a;
            auto truth = [](bool b) { return b ? qint64(-1) : qint64(0); };
            if (Symbol("<>"))
                a = Map(a, Sum(depth + 1), [&](qint64 x, qint64 y) { return truth(x != y); });
            else if (Symbol("<="))
                a = Map(a, Sum(depth + 1), [&](qint64 x, qint64 y) { return truth(x <= y); });
            else if (Symbol(">="))
                a = Map(a, Sum(depth + 1), [&](qint64 x, qint64 y) { return truth(x >= y); });
            else if (Symbol("="))
                a = Map(a, Sum(depth + 1), [&](qint64 x, qint64 y) { return truth(x == y); });
            else if (Symbol("<"))
                a = Map(a, Sum(depth + 1), [&](qint64 x, qint64 y) { return truth(x < y); });
            else if (Symbol(">"))
                a = Map(a, Sum(depth + 1), [&](qint64 x, qint64 y) { return truth(x > y); });
            else
                return a;
        }
    }
    Values Sum(int depth)
    {
        Values a = Unary(depth + 1);
        for (;;) {
            if (!mError.isEmpty())
                return a;
            if (Symbol("+"))
                a = Map(a, Unary(depth + 1), [](qint64 x, qint64 y) { return qint64(quint64(x) + quint64(y)); });
            else if (Symbol("-"))
                a = Map(a, Unary(depth + 1), [](qint64 x, qint64 y) { return qint64(quint64(x) - quint64(y)); });
            else
                return a;
        }
    }
    Values Unary(int depth)
    {
        if (TooDeep(depth))
            return {};
        if (Symbol("-")) {
            Values a = Unary(depth + 1);
            for (qint64& v : a)
                v = qint64(0 - quint64(v));
            return a;
        }
        if (Symbol("(")) {
            const Values a = Imp(depth + 1);
            if (mError.isEmpty() && !Symbol(")"))
                mError = QStringLiteral("')' missing");
            return a;
        }
        SkipSpace();
        const qsizetype start = mPos;
        if (mPos < mText.size() && mText[mPos].isDigit()) {
            while (mPos < mText.size() && mText[mPos].isDigit())
                ++mPos;
            const qint64 v = mText.mid(start, mPos - start).toLongLong();
            return {v, v, v};
        }
        if (mText.mid(mPos, 2).compare(QLatin1String("&H"), Qt::CaseInsensitive) == 0) {
            mPos += 2;
            while (mPos < mText.size() && isxdigit(mText[mPos].unicode() < 128 ? int(mText[mPos].unicode()) : 0))
                ++mPos;
            const qint64 v = qint64(mText.mid(start + 2, mPos - start - 2).toULongLong(nullptr, 16));
            return {v, v, v};
        }
        while (mPos < mText.size() && (mText[mPos].isLetterOrNumber() || mText[mPos] == QLatin1Char('_')))
            ++mPos;
        if (mPos == start) {
            if (mError.isEmpty())
                mError = mPos < mText.size() ? QStringLiteral("unexpected ") + mText.mid(mPos).toString().left(40)
                                             : QStringLiteral("condition incomplete");
            return {};
        }
        const QString upper = mText.mid(start, mPos - start).toString().toUpper();
        bool known = false;
        const Values builtin = BuiltinConstant(upper, &known);
        if (known)
            return builtin;
        return mConstants.value(upper, Values{});
    }

    QStringView mText;
    const QHash<QString, Values>& mConstants;
    qsizetype mPos = 0;
    QString mError;
};

unsigned Mask(const Values& v)
{
    unsigned m = 0;
    for (int i = 0; i < kTargetCount; ++i) {
        if (v[size_t(i)] != 0)
            m |= kTargetBits[i];
    }
    return m;
}

struct Frame
{
    unsigned parent = 0;
    unsigned taken = 0;
    unsigned current = 0;
    bool sawElse = false;
    int line = 0;
};

// One logical line: physical lines joined at their continuations.
struct Logical
{
    int first = 0;
    int last = 0;
    QString text;
};

// The statements of a logical line split at ':' outside strings, and the comment
// after the last one.
void SplitStatements(const QString& text, QStringList* statements, QString* comment)
{
    bool inString = false;
    bool atStart = true;
    qsizetype start = 0;
    qsizetype end = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            inString = !inString;
            atStart = false;
            continue;
        }
        if (inString)
            continue;
        if (c == QLatin1Char('\'')) {
            end = i;
            break;
        }
        if (c == QLatin1Char(':')) {
            *statements << text.mid(start, i - start).trimmed();
            start = i + 1;
            atStart = true;
            continue;
        }
        if (atStart && (c == QLatin1Char('R') || c == QLatin1Char('r'))
            && text.mid(i, 3).compare(QLatin1String("Rem"), Qt::CaseInsensitive) == 0
            && (i + 3 == text.size() || text[i + 3].isSpace())) {
            end = i;
            break;
        }
        if (!c.isSpace())
            atStart = false;
    }
    *comment = text.mid(end);
    *statements << text.mid(start, end - start).trimmed();
    statements->removeAll(QString());
}

bool StartsWithWord(QStringView text, const char* word)
{
    const qsizetype n = qsizetype(qstrlen(word));
    return text.size() >= n && text.left(n).compare(QLatin1String(word), Qt::CaseInsensitive) == 0
           && (text.size() == n || text[n].isSpace());
}

// A name with a type character: the type it stands for.
QString SuffixType(QString* name)
{
    if (name->isEmpty())
        return {};
    static const char* const kSuffixes[][2] = {{"%", "Integer"},  {"&", "Long"},   {"!", "Single"},  {"#", "Double"},
                                               {"@", "Currency"}, {"$", "String"}, {"^", "LongLong"}};
    for (const auto& s : kSuffixes) {
        if (name->endsWith(QLatin1String(s[0]))) {
            name->chop(1);
            return QLatin1String(s[1]);
        }
    }
    return {};
}

class Reader
{
public:
    explicit Reader(UserModule* module)
        : m(*module)
    {
    }

    void Read(const std::vector<QString>& lines)
    {
        mLines = &lines;
        const int count = int(lines.size());
        // Mostly a statement a line: one allocation, not a doubling that holds
        // two copies at once.
        m.statements.reserve(lines.size());
        int i = SkipHeader(lines);
        m.codeLine = i;
        while (m.codeLine < count && IsAttribute(lines[size_t(m.codeLine)]))
            ++m.codeLine;
        while (i < count) {
            Logical logical = Next(&i);
            Handle(logical, &i);
        }
        if (mInType)
            CloseType(count > 0 ? count - 1 : 0, true);
        if (!mFrames.empty()) {
            m.problems.push_back(
                {mFrames.front().line, QStringLiteral("#If"),
                 QStringLiteral("#If without #End If (%1 blocks open at the end of the file)").arg(mFrames.size())});
        }
    }

private:
    bool IsAttribute(const QString& line) const { return StartsWithWord(line.trimmed(), "Attribute"); }

    // The header of a form, class or control: VERSION, Object lines and the
    // designer's Begin ... End block.
    int SkipHeader(const std::vector<QString>& lines)
    {
        const int count = int(lines.size());
        int i = 0;
        while (i < count && lines[size_t(i)].trimmed().isEmpty())
            ++i;
        if (i >= count || !StartsWithWord(lines[size_t(i)].trimmed(), "VERSION"))
            return 0;
        m.classLike = true;
        int depth = 0;
        int beginLine = 0;
        for (++i; i < count; ++i) {
            const QString t = lines[size_t(i)].trimmed();
            if (depth == 0) {
                if (t.isEmpty() || StartsWithWord(t, "Object") || t.startsWith(QLatin1String("Object=")))
                    continue;
                if (!StartsWithWord(t, "Begin") && t.compare(QLatin1String("Begin"), Qt::CaseInsensitive) != 0)
                    return i;
                beginLine = i;
                depth = 1;
                continue;
            }
            if (StartsWithWord(t, "Begin") || t.compare(QLatin1String("Begin"), Qt::CaseInsensitive) == 0)
                ++depth;
            else if (t.compare(QLatin1String("End"), Qt::CaseInsensitive) == 0)
                --depth;
        }
        if (depth > 0)
            m.problems.push_back({beginLine, QStringLiteral("Begin"), QStringLiteral("Begin without End")});
        return count;
    }

    Logical Next(int* i)
    {
        const std::vector<QString>& lines = *mLines;
        Logical l;
        l.first = *i;
        for (;;) {
            const QString& line = lines[size_t(*i)];
            qsizetype end = line.size();
            while (end > 0 && line[end - 1].isSpace())
                --end;
            const bool continued =
                end >= 2 && line[end - 1] == QLatin1Char('_') && line[end - 2].isSpace() && *i + 1 < int(lines.size());
            if (!continued) {
                l.text += l.text.isEmpty() ? QStringView(line) : QStringView(line).trimmed();
                l.last = *i;
                ++*i;
                return l;
            }
            qsizetype pieceEnd = end - 1;
            while (pieceEnd > 0 && line[pieceEnd - 1].isSpace())
                --pieceEnd;
            const QStringView piece = QStringView(line).left(pieceEnd);
            l.text += l.text.isEmpty() ? piece : piece.trimmed();
            l.text += QLatin1Char(' ');
            ++*i;
        }
    }

    unsigned Current() const { return mFrames.empty() ? kAllTargets : mFrames.back().current; }

    void Directive(const Logical& l, QStringView text)
    {
        QString directive = text.mid(1).trimmed().toString();
        const qsizetype quote = directive.indexOf(QLatin1Char('\''));
        if (quote >= 0)
            directive = directive.left(quote).trimmed();
        auto condition = [&](QStringView expr) {
            QStringView e = expr.trimmed();
            if (e.endsWith(QLatin1String("Then"), Qt::CaseInsensitive))
                e = e.chopped(4);
            Values v{};
            QString error;
            if (!Condition(e, mConstants).Evaluate(&v, &error)) {
                m.problems.push_back(
                    {l.first, QStringLiteral("#If"), QStringLiteral("condition not understood: ") + error});
                return 0u;
            }
            return Mask(v);
        };
        if (StartsWithWord(directive, "If")) {
            Frame f;
            f.parent = Current();
            f.current = f.parent & condition(QStringView(directive).mid(2));
            f.taken = f.current;
            f.line = l.first;
            mFrames.push_back(f);
        } else if (StartsWithWord(directive, "ElseIf")) {
            if (mFrames.empty() || mFrames.back().sawElse) {
                m.problems.push_back({l.first, QStringLiteral("#ElseIf"), QStringLiteral("#ElseIf without #If")});
                return;
            }
            Frame& f = mFrames.back();
            f.current = f.parent & condition(QStringView(directive).mid(6)) & ~f.taken;
            f.taken |= f.current;
        } else if (directive.compare(QLatin1String("Else"), Qt::CaseInsensitive) == 0) {
            if (mFrames.empty() || mFrames.back().sawElse) {
                m.problems.push_back({l.first, QStringLiteral("#Else"), QStringLiteral("#Else without #If")});
                return;
            }
            Frame& f = mFrames.back();
            f.current = f.parent & ~f.taken;
            f.taken = f.parent;
            f.sawElse = true;
        } else if (directive.simplified().compare(QLatin1String("End If"), Qt::CaseInsensitive) == 0
                   || directive.compare(QLatin1String("EndIf"), Qt::CaseInsensitive) == 0) {
            if (mFrames.empty()) {
                m.problems.push_back({l.first, QStringLiteral("#End If"), QStringLiteral("#End If without #If")});
                return;
            }
            mFrames.pop_back();
        } else if (StartsWithWord(directive, "Const")) {
            const QString rest = directive.mid(5).trimmed();
            const qsizetype eq = rest.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return;
            Values v{};
            QString error;
            if (Condition(QStringView(rest).mid(eq + 1), mConstants).Evaluate(&v, &error)) {
                // A #Const holds only where its line compiles.
                const QString name = rest.left(eq).trimmed().toUpper();
                Values old = mConstants.value(name, Values{});
                for (int t = 0; t < kTargetCount; ++t) {
                    if (Current() & kTargetBits[t])
                        old[size_t(t)] = v[size_t(t)];
                }
                mConstants.insert(name, old);
            }
        }
    }

    void Handle(const Logical& l, int* next)
    {
        const QString trimmed = l.text.trimmed();
        if (trimmed.startsWith(QLatin1Char('#'))) {
            Directive(l, trimmed);
            return;
        }
        if (IsAttribute(trimmed))
            return;
        QStringList statements;
        QString comment;
        SplitStatements(l.text, &statements, &comment);
        if (mInType) {
            TypeLine(l, statements, next);
            return;
        }
        for (const QString& s : statements) {
            ModuleStatement st;
            st.firstLine = l.first;
            st.lastLine = l.last;
            st.targets = Current();
            st.text = s;
            st.comment = comment;
            st.sharesLine = statements.size() > 1;
            Classify(&st);
            // Only a Declare's comment goes into its mended form; a large module
            // keeps no others.
            if (st.kind == ModuleStatement::Kind::Code)
                st.comment.clear();
            if (st.kind == ModuleStatement::Kind::Type) {
                m.statements.push_back(std::move(st));
                mInType = true;
                mTypeIndex = m.statements.size() - 1;
                continue;
            }
            m.statements.push_back(std::move(st));
        }
    }

    void Classify(ModuleStatement* st)
    {
        static const QRegularExpression declare(
            QStringLiteral("^(?:(Public|Private|Global)\\s+)?Declare\\s+(PtrSafe\\s+)?"),
            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression type(
            QStringLiteral("^(?:(Public|Private)\\s+)?Type\\s+([A-Za-z][A-Za-z0-9_]*)$"),
            QRegularExpression::CaseInsensitiveOption);
        if (const auto d = declare.match(st->text); d.hasMatch()) {
            st->kind = ModuleStatement::Kind::Declare;
            st->isPrivate = d.capturedView(1).compare(QLatin1String("Private"), Qt::CaseInsensitive) == 0;
            st->isPublic = d.capturedLength(1) > 0 && !st->isPrivate;
            st->ptrSafe = d.capturedLength(2) > 0;
            QString error;
            std::optional<Declare> read =
                ReadDeclare(QString(QStringLiteral("Declare ") + st->text.mid(d.capturedEnd(0))), &error);
            if (!read) {
                m.problems.push_back(
                    {st->firstLine, QStringLiteral("Declare"), QStringLiteral("Declare not understood: ") + error});
                st->kind = ModuleStatement::Kind::Code;
                return;
            }
            const QString resultSuffix = SuffixType(&read->name);
            if (!resultSuffix.isEmpty() && !read->IsSub() && read->result == QLatin1String("Variant"))
                read->result = resultSuffix;
            for (Parameter& p : read->parameters) {
                const QString suffix = SuffixType(&p.name);
                if (p.type.isEmpty())
                    p.type = suffix.isEmpty() ? QStringLiteral("Variant") : suffix;
            }
            st->declare = std::move(*read);
            return;
        }
        if (const auto t = type.match(st->text); t.hasMatch()) {
            st->kind = ModuleStatement::Kind::Type;
            st->isPrivate = t.capturedView(1).compare(QLatin1String("Private"), Qt::CaseInsensitive) == 0;
            st->isPublic = t.capturedLength(1) > 0 && !st->isPrivate;
            st->type.name = t.captured(2);
        }
    }

    void CloseType(int line, bool atEnd)
    {
        ModuleStatement& st = m.statements[mTypeIndex];
        st.lastLine = line;
        m.problems.push_back({st.firstLine, st.type.name,
                              atEnd ? QStringLiteral("Type without End Type")
                                    : QStringLiteral("Type without End Type (line %1 ends it)").arg(line + 2)});
        st.kind = ModuleStatement::Kind::Code;
        mInType = false;
    }

    void TypeLine(const Logical& l, const QStringList& statements, int* next)
    {
        ModuleStatement& st = m.statements[mTypeIndex];
        if (statements.isEmpty())
            return;
        const QString& s = statements.front();
        if (s.simplified().compare(QLatin1String("End Type"), Qt::CaseInsensitive) == 0) {
            st.lastLine = l.last;
            mInType = false;
            return;
        }
        QString error;
        const std::optional<Type> member =
            ReadType(QString(QStringLiteral("Type T\n") + s + QStringLiteral("\nEnd Type")), &error);
        if (!member || member->members.size() != 1) {
            // Not a member: the Type has ended without its End Type, and this line
            // is read again as a statement of its own.
            CloseType(l.first - 1, false);
            *next = l.first;
            Logical again = Next(next);
            Handle(again, next);
            return;
        }
        st.type.members.push_back(member->members.front());
        st.memberTargets.push_back(Current());
        st.memberLines.push_back(l.first);
    }

    UserModule& m;
    const std::vector<QString>* mLines = nullptr;
    std::vector<Frame> mFrames;
    QHash<QString, Values> mConstants;
    bool mInType = false;
    size_t mTypeIndex = 0;
};

} // namespace

QByteArray UserModule::LineEnd() const
{
    int crlf = 0, lf = 0, cr = 0;
    for (const ModuleLine& l : lines) {
        if (l.lineEnd == "\r\n")
            ++crlf;
        else if (l.lineEnd == "\n")
            ++lf;
        else if (l.lineEnd == "\r")
            ++cr;
    }
    if (lf > crlf && lf >= cr)
        return "\n";
    if (cr > crlf && cr > lf)
        return "\r";
    return "\r\n";
}

QByteArray UserModule::Encode(const QString& text) const
{
    return utf8 ? text.toUtf8() : EncodeCp1252(text);
}

bool ReadModule(const QByteArray& bytes, UserModule* module, QString* error)
{
    *module = UserModule{};
    if (bytes.size() > kMaxModuleBytes) {
        *error = QStringLiteral("too big for a VB module (%1 MB; a module holds at most 65,534 lines)")
                     .arg(bytes.size() / (1024 * 1024));
        return false;
    }
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        *error = QStringLiteral("not a text file (a NUL byte at offset %1)").arg(nul);
        return false;
    }
    module->bytes = bytes;
    module->bom = bytes.startsWith("\xEF\xBB\xBF");
    {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(decoder(bytes));
        bool nonAscii = false;
        for (char c : bytes) {
            if (uchar(c) >= 0x80) {
                nonAscii = true;
                break;
            }
        }
        module->utf8 = module->bom || (nonAscii && !decoder.hasError());
    }
    // Shared, so that a line's end costs no allocation of its own.
    static const QByteArray kCrLf = QByteArray::fromRawData("\r\n", 2);
    static const QByteArray kCr = QByteArray::fromRawData("\r", 1);
    static const QByteArray kLf = QByteArray::fromRawData("\n", 1);
    std::vector<QString> texts;
    qsizetype start = module->bom ? 3 : 0;
    const qsizetype size = bytes.size();
    QStringDecoder utf8(QStringDecoder::Utf8);
    while (start < size || (start == size && start > 0 && module->lines.empty())) {
        qsizetype end = start;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        ModuleLine line;
        line.start = start;
        line.end = end;
        if (end < size)
            line.lineEnd = bytes[end] == '\r' && end + 1 < size && bytes[end + 1] == '\n' ? kCrLf
                           : bytes[end] == '\r'                                           ? kCr
                                                                                          : kLf;
        const QByteArrayView raw(bytes.constData() + start, end - start);
        if (qsizetype(module->lines.size()) >= kMaxModuleLines) {
            *module = UserModule{};
            *error = QStringLiteral("too many lines for a VB module (more than %1; a module holds at most 65,534)")
                         .arg(QLocale(QLocale::English).toString(kMaxModuleLines));
            return false;
        }
        texts.push_back(module->utf8 ? QString(utf8(raw)) : DecodeCp1252(raw));
        module->lines.push_back(line);
        start = end + line.lineEnd.size();
        if (line.lineEnd.isEmpty())
            break;
    }
    Reader(module).Read(texts);
    return true;
}

bool ReadModuleFile(const QString& path, UserModule* module, QString* error)
{
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        *error = QStringLiteral("cannot read %1: Is a directory").arg(path);
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.size() > kMaxModuleBytes) {
        *error = QStringLiteral("cannot read %1: too big for a VB module (%2 MB; a module holds at most 65,534 lines)")
                     .arg(path)
                     .arg(file.size() / (1024 * 1024));
        return false;
    }
    const QByteArray bytes = file.read(kMaxModuleBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QString why;
    if (!ReadModule(bytes, module, &why)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, why);
        return false;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("cls") || suffix == QLatin1String("frm") || suffix == QLatin1String("ctl"))
        module->classLike = true;
    return true;
}

} // namespace vb
