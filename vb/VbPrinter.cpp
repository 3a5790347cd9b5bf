#include "vb/VbPrinter.h"

#include <algorithm>

namespace vb {

namespace {

QString DeclareText(const Declare& d, bool ptrSafe)
{
    QString line = QStringLiteral("Declare ");
    if (ptrSafe)
        line += QStringLiteral("PtrSafe ");
    line += (d.IsSub() ? QStringLiteral("Sub ") : QStringLiteral("Function ")) + d.name + QStringLiteral(" Lib \"")
            + d.library + QLatin1Char('"');
    if (!d.alias.isEmpty())
        line += QStringLiteral(" Alias \"") + d.alias + QLatin1Char('"');
    if (d.hasParameterList) {
        line += QStringLiteral(" (");
        for (size_t i = 0; i < d.parameters.size(); ++i) {
            if (i > 0)
                line += QStringLiteral(", ");
            line += ParameterText(d.parameters[i]);
        }
        line += QLatin1Char(')');
    }
    if (!d.IsSub())
        line += QStringLiteral(" As ") + d.result;
    return line;
}

} // namespace

QString ParameterText(const Parameter& p)
{
    QString text;
    if (p.optional)
        text += QStringLiteral("Optional ");
    if (p.passingWritten)
        text += p.byVal ? QStringLiteral("ByVal ") : QStringLiteral("ByRef ");
    text += p.name;
    if (p.array)
        text += QStringLiteral("()");
    if (!p.type.isEmpty())
        text += QStringLiteral(" As ") + p.type;
    return text;
}

QString SetLine(const Declare& declare)
{
    return DeclareText(declare, false);
}

QString Vba7Line(const Declare& declare)
{
    return DeclareText(declare, true);
}

QString SetLine(const Const& constant)
{
    return QStringLiteral("Global Const ") + constant.name + QStringLiteral(" = ") + constant.value;
}

QString MemberText(const Member& m)
{
    QString text = m.name;
    if (m.count > 0)
        text += QStringLiteral("(%1 To %2)").arg(m.lowerBound).arg(m.lowerBound + m.count - 1);
    if (m.fixedLength > 0)
        return text + QStringLiteral(" As String * ") + QString::number(m.fixedLength);
    return text + QStringLiteral(" As ") + m.type;
}

QString SetText(const Type& type)
{
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("Type ") + type.name + crlf;
    if (type.cSize > 0)
        text += QStringLiteral("\t' C size %1").arg(type.cSize) + crlf;
    for (const Member& m : type.members)
        text += QLatin1Char('\t') + MemberText(m) + crlf;
    return text + QStringLiteral("End Type");
}

QString PrivateText(const QString& statement)
{
    const QString globalConst = QStringLiteral("Global Const ");
    if (statement.startsWith(globalConst))
        return QStringLiteral("Private Const ") + statement.mid(globalConst.size());
    if (statement.startsWith(QLatin1String("Declare ")) || statement.startsWith(QLatin1String("Type ")))
        return QStringLiteral("Private ") + statement;
    return statement;
}

QString WithinLineLimit(const QString& statement)
{
    if (statement.size() <= kMaxLineLength || statement.contains(QLatin1Char('\n')))
        return statement;
    const qsizetype equals = statement.indexOf(QLatin1String(" = \""));
    if (equals < 0 || !statement.endsWith(QLatin1Char('"')))
        return statement;
    // Pieces short enough for a line with its quotes and " & _", never cutting a
    // doubled quote in two.
    const qsizetype piece = kMaxLineLength - 8;
    const QString literal = statement.mid(equals + 4, statement.size() - equals - 5);
    QStringList lines;
    QString line = statement.left(equals + 3);
    qsizetype at = 0;
    while (at < literal.size()) {
        qsizetype take = std::min<qsizetype>(piece - (lines.isEmpty() ? line.size() : 0), literal.size() - at);
        qsizetype quotes = 0;
        for (qsizetype i = at + take - 1; i >= at && literal[i] == u'"'; --i)
            ++quotes;
        if (quotes % 2 == 1 && at + take < literal.size())
            --take;
        lines << (lines.isEmpty() ? line : QString()) + QLatin1Char('"') + literal.mid(at, take) + QLatin1Char('"');
        at += take;
    }
    if (lines.size() - 1 > kMaxContinuations)
        return statement;
    return lines.join(QStringLiteral(" & _\r\n"));
}

QStringList BothText(const std::vector<BothForms>& declarations)
{
    QStringList lines;
    std::vector<const BothForms*> inBlock;
    for (const BothForms& d : declarations) {
        if (!d.everywhere.isEmpty())
            lines << d.everywhere;
        else
            inBlock.push_back(&d);
    }
    if (inBlock.empty())
        return lines;
    lines << QStringLiteral("#If VBA7 Then");
    QStringList on64, on32;
    auto flush = [&]() {
        if (on64.isEmpty() && on32.isEmpty())
            return;
        if (on64.isEmpty()) {
            lines << QStringLiteral("#If Not Win64 Then") << on32;
        } else {
            lines << QStringLiteral("#If Win64 Then") << on64;
            if (!on32.isEmpty())
                lines << QStringLiteral("#Else") << on32;
        }
        lines << QStringLiteral("#End If");
        on64.clear();
        on32.clear();
    };
    for (const BothForms* d : inBlock) {
        if (d->sameOn32) {
            flush();
            lines << d->vba7;
            continue;
        }
        if (!d->vba7.isEmpty())
            on64 << d->vba7;
        if (!d->vba7On32.isEmpty())
            on32 << d->vba7On32;
    }
    flush();
    QStringList vb6;
    for (const BothForms* d : inBlock) {
        if (!d->vb6.isEmpty())
            vb6 << d->vb6;
    }
    if (!vb6.isEmpty())
        lines << QStringLiteral("#Else") << vb6;
    lines << QStringLiteral("#End If");
    return lines;
}

} // namespace vb
