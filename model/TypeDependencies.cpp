#include "model/TypeDependencies.h"

#include "model/TextRules.h"

#include <QRegularExpression>
#include <QSet>

namespace {

bool IsBuiltIn(const QString& name)
{
    static const QStringList builtIn = {
        QStringLiteral("Any"),    QStringLiteral("Boolean"),  QStringLiteral("Byte"),    QStringLiteral("Currency"),
        QStringLiteral("Date"),   QStringLiteral("Decimal"),  QStringLiteral("Double"),  QStringLiteral("Integer"),
        QStringLiteral("Long"),   QStringLiteral("LongLong"), QStringLiteral("LongPtr"), QStringLiteral("Object"),
        QStringLiteral("Single"), QStringLiteral("String"),   QStringLiteral("Variant"),
    };
    for (const QString& b : builtIn)
        if (CompareNoCase(b, name) == 0)
            return true;
    return false;
}

// The text without comments and quoted texts: a library name or a comment that
// says "As RECT" names no Type.
QString CodeOnly(const QString& text)
{
    QString code;
    code.reserve(text.size());
    bool quoted = false;
    bool comment = false;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n') {
            quoted = comment = false;
            code += c;
            continue;
        }
        if (comment)
            continue;
        if (c == u'"') {
            quoted = !quoted;
            code += u' ';
            continue;
        }
        if (quoted)
            continue;
        if (c == u'\'') {
            comment = true;
            continue;
        }
        code += c;
    }
    return code;
}

QString Key(const QString& name)
{
    QString key = name;
    for (QChar& c : key)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return key;
}

} // namespace

QStringList TypesNamed(const QString& itemText)
{
    static const QRegularExpression as(QStringLiteral("(?<![A-Za-z0-9_])As\\s+(?:New\\s+)?([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList names;
    QSet<QString> seen;
    const QString code = CodeOnly(itemText);
    for (auto it = as.globalMatch(code); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (IsBuiltIn(name) || seen.contains(Key(name)))
            continue;
        seen.insert(Key(name));
        names << name;
    }
    return names;
}

TypeClosure TypesToAdd(const QString& itemText, const std::function<std::optional<StoredType>(const QString&)>& lookup,
                       const std::function<bool(const StoredType&)>& isListed, const QString& ownName)
{
    TypeClosure closure;
    QSet<QString> met;
    if (!ownName.isEmpty())
        met.insert(Key(ownName));

    std::function<void(const QString&)> visit = [&](const QString& name) {
        const QString key = Key(name);
        if (met.contains(key))
            return;
        met.insert(key);
        const std::optional<StoredType> type = lookup(name);
        if (!type) {
            closure.missing << name;
            return;
        }
        // What a listed Type uses may be missing from the list all the same.
        for (const QString& used : TypesNamed(type->text))
            visit(used);
        if (isListed(*type))
            closure.listed << type->name;
        else
            closure.add << *type;
    };
    for (const QString& name : TypesNamed(itemText))
        visit(name);
    return closure;
}

QString TypeClosureSummary(const TypeClosure& closure)
{
    const auto count = [](qsizetype n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QString summary = count(closure.add.size(), "Type added", "Types added");
    if (!closure.listed.isEmpty())
        summary += QStringLiteral(", %1 listed already").arg(closure.listed.size());
    if (!closure.missing.isEmpty())
        summary += QStringLiteral(", %1 not in the database: %2")
                       .arg(closure.missing.size())
                       .arg(closure.missing.join(QStringLiteral(", ")));
    return summary;
}
