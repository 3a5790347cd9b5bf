#include "support/TestMain.h"

#include "model/CodePage.h"
#include "support/VbModules.h"
#include "vb/VbReader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A row of the README's table of calls: the call as VB code writes it and the Dim
// of the variables it passes.
struct CallRow
{
    QString call;
    QString variables;
};

std::vector<CallRow> ReadmeCalls(QString* error)
{
    QFile file(QStringLiteral(ZV_README_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + file.fileName();
        return {};
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const qsizetype head = lines.indexOf(QStringLiteral("| A call as VB code writes it | Its variables |"));
    if (head < 0) {
        *error = QStringLiteral("no table of calls in the README");
        return {};
    }
    static const QRegularExpression row(QStringLiteral("^\\| `([^`]+)` \\| (?:`Dim ([^`]+)`)? ?\\|$"));
    std::vector<CallRow> rows;
    for (qsizetype i = head + 2; i < lines.size() && lines[i].startsWith(QLatin1Char('|')); ++i) {
        const auto m = row.match(lines[i]);
        if (!m.hasMatch()) {
            *error = QStringLiteral("a row of the table of calls that is not a call: ") + lines[i];
            return {};
        }
        rows.push_back({m.captured(1), m.captured(2)});
    }
    return rows;
}

// Splits at the commas outside parentheses and quotes.
QStringList SplitArguments(const QString& text)
{
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('('))
            ++depth;
        else if (!quoted && c == QLatin1Char(')'))
            --depth;
        if (c == QLatin1Char(',') && depth == 0 && !quoted) {
            parts << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty() || !parts.isEmpty())
        parts << current.trimmed();
    return parts;
}

enum class Branch { Vba7Win64, Vba7Win32, Vb6 };

// A VB type as the branch compiles it, in one spelling: LongPtr is LongLong on
// 64-bit and Long on 32-bit; a Type's name in upper case (VB ignores case).
QString Resolved(const QString& type, Branch branch)
{
    static const QStringList builtins = {
        QStringLiteral("Byte"),     QStringLiteral("Boolean"), QStringLiteral("Integer"), QStringLiteral("Long"),
        QStringLiteral("LongLong"), QStringLiteral("Single"),  QStringLiteral("Double"),  QStringLiteral("Currency"),
        QStringLiteral("Date"),     QStringLiteral("String"),  QStringLiteral("Variant"), QStringLiteral("Any")};
    if (type.compare(QLatin1String("LongPtr"), Qt::CaseInsensitive) == 0)
        return branch == Branch::Vba7Win64 ? QStringLiteral("LongLong") : QStringLiteral("Long");
    for (const QString& b : builtins)
        if (b.compare(type, Qt::CaseInsensitive) == 0)
            return b;
    return type.toUpper();
}

bool IsNumeric(const QString& resolved)
{
    static const QStringList numeric = {QStringLiteral("Byte"),   QStringLiteral("Boolean"),  QStringLiteral("Integer"),
                                        QStringLiteral("Long"),   QStringLiteral("LongLong"), QStringLiteral("Single"),
                                        QStringLiteral("Double"), QStringLiteral("Currency")};
    return numeric.contains(resolved);
}

struct Variable
{
    QString type;
    bool array = false;
};

// "dst(0 To 15) As Byte, src As RECT" by upper-case name.
QHash<QString, Variable> ReadDim(const QString& dim, QString* error)
{
    QHash<QString, Variable> variables;
    static const QRegularExpression one(QStringLiteral("^(\\w+)(\\([^)]*\\))? As (\\w+)$"));
    for (const QString& part : SplitArguments(dim)) {
        const auto m = one.match(part);
        if (!m.hasMatch()) {
            *error = QStringLiteral("not a variable: ") + part;
            return {};
        }
        variables.insert(m.captured(1).toUpper(), {m.captured(3), m.capturedLength(2) > 0});
    }
    return variables;
}

// Why VB would not take `argument` for `p` in `branch`; empty when it does.
QString ArgumentFault(const QString& argument, const vb::Parameter& p, const QHash<QString, Variable>& variables,
                      Branch branch)
{
    const QString param = Resolved(p.type, branch);
    const bool byRef = !p.byVal;
    // NULL for an optional pointer: VB passes a value ByVal only to As Any.
    if (argument.startsWith(QLatin1String("ByVal "), Qt::CaseInsensitive))
        return byRef && param == QLatin1String("Any") ? QString() : QStringLiteral("ByVal in the call needs As Any");

    static const QRegularExpression element(QStringLiteral("^(\\w+)(\\(.*\\))?$"));
    const auto m = element.match(argument);
    const auto var = m.hasMatch() ? variables.constFind(m.captured(1).toUpper()) : variables.constEnd();
    if (var != variables.constEnd() && var->array == (m.capturedLength(2) > 0)) {
        // A variable or an array's element: ByRef passes its address, so its type
        // must be the parameter's; ByVal converts a number to a number.
        const QString own = Resolved(var->type, branch);
        if (byRef)
            return param == QLatin1String("Any") || param == own
                       ? QString()
                       : QStringLiteral("ByRef %1 given a %2").arg(param, own);
        if ((IsNumeric(own) && IsNumeric(param)) || own == param || param == QLatin1String("Variant"))
            return {};
        return QStringLiteral("ByVal %1 given a %2").arg(param, own);
    }
    // A value: a number, a constant, a function's result, a string literal.
    const bool text = argument.startsWith(QLatin1Char('"'))
                      || argument.compare(QLatin1String("vbNullString"), Qt::CaseInsensitive) == 0;
    if (byRef)
        return QStringLiteral("ByRef %1 given a value, whose address VB makes up").arg(param);
    if (text ? param == QLatin1String("String") : IsNumeric(param))
        return {};
    return QStringLiteral("ByVal %1 given %2")
        .arg(param, text ? QStringLiteral("a string") : QStringLiteral("a number"));
}

} // namespace

// The README's calls against the Declares zuveru-headers writes for them: each as
// VB would compile it in each branch of a --both module.
class TestVbCalls : public QObject
{
    Q_OBJECT

private:
    QString mModule;

private slots:
    void initTestCase()
    {
        QString error;
        const std::vector<CallRow> rows = ReadmeCalls(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(rows.size() >= 30);
        static const QRegularExpression called(QStringLiteral("^(?:\\w+ = )?(\\w+)"));
        QStringList names;
        for (const CallRow& r : rows)
            names << called.match(r.call).captured(1);
        names.removeDuplicates();
        QProcess p;
        p.start(QStringLiteral(ZV_HEADERS_PROGRAM),
                QStringList{QStringLiteral("module"), QStringLiteral("--both"), QStringLiteral("--set32"),
                            QStringLiteral(ZV_WIN32API_FILE), QStringLiteral("--set64"),
                            QStringLiteral(ZV_WIN64API_FILE)}
                    + names);
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        mModule = DecodeCp1252(p.readAllStandardOutput());
    }

    void callsAsWritten_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("variables");
        QString error;
        for (const CallRow& r : ReadmeCalls(&error))
            QTest::newRow(qPrintable(r.call)) << r.call << r.variables;
    }
    void callsAsWritten()
    {
        QFETCH(QString, call);
        QFETCH(QString, variables);
        QString error;
        const QHash<QString, Variable> vars = ReadDim(variables, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // "x = F(a, b)" or "F a, b"
        static const QRegularExpression function(QStringLiteral("^(\\w+) = (\\w+)\\((.*)\\)$"));
        static const QRegularExpression statement(QStringLiteral("^(\\w+)(?: (.*))?$"));
        const auto f = function.match(call);
        const auto s = statement.match(call);
        QVERIFY2(f.hasMatch() || s.hasMatch(), qPrintable(call));
        const QString result = f.hasMatch() ? f.captured(1) : QString();
        const QString name = f.hasMatch() ? f.captured(2) : s.captured(1);
        const QStringList arguments = SplitArguments(f.hasMatch() ? f.captured(3) : s.captured(2));

        for (const auto& [branch, vba7, win64, label] : {std::tuple{Branch::Vba7Win64, true, true, "64-bit VBA7"},
                                                         std::tuple{Branch::Vba7Win32, true, false, "32-bit VBA7"},
                                                         std::tuple{Branch::Vb6, false, false, "VB6"}}) {
            const QRegularExpression declare(QStringLiteral("^Declare (PtrSafe )?(?:Function|Sub) %1 Lib ").arg(name),
                                             QRegularExpression::CaseInsensitiveOption);
            QStringList forms;
            for (const QString& line : CompiledLines(mModule, vba7, win64).split(QStringLiteral("\r\n")))
                if (declare.match(line).hasMatch())
                    forms << line;
            QVERIFY2(forms.size() == 1, qPrintable(QStringLiteral("%1: %2 Declares of %3 in\n%4")
                                                       .arg(QLatin1String(label))
                                                       .arg(forms.size())
                                                       .arg(name, mModule)));
            const QString& line = forms.front();
            QVERIFY2(line.startsWith(QLatin1String("Declare PtrSafe ")) == vba7, qPrintable(line));
            const std::optional<vb::Declare> d = vb::ReadDeclare(line, &error);
            QVERIFY2(d, qPrintable(line + QStringLiteral(": ") + error));
            QStringList faults;
            if (d->parameters.size() != size_t(arguments.size()))
                faults
                    << QStringLiteral("%1 arguments for %2 parameters").arg(arguments.size()).arg(d->parameters.size());
            for (qsizetype i = 0; i < arguments.size() && size_t(i) < d->parameters.size(); ++i) {
                const QString why = ArgumentFault(arguments[i], d->parameters[size_t(i)], vars, branch);
                if (!why.isEmpty())
                    faults << QStringLiteral("%1 for %2: %3").arg(arguments[i], d->parameters[size_t(i)].name, why);
            }
            if (!result.isEmpty()) {
                const auto var = vars.constFind(result.toUpper());
                if (d->IsSub())
                    faults << QStringLiteral("a Sub has no result");
                else if (var == vars.constEnd())
                    faults << result + QStringLiteral(" is not among the variables");
                else if (Resolved(var->type, branch) != Resolved(d->result, branch))
                    faults << QStringLiteral("%1 As %2 takes the result As %3").arg(result, var->type, d->result);
            }
            QVERIFY2(faults.isEmpty(),
                     qPrintable(
                         QStringLiteral("%1: %2\n%3").arg(QLatin1String(label), line, faults.join(QLatin1Char('\n')))));
        }
    }
};

ZV_TEST_MAIN(TestVbCalls)
#include "tst_vbcalls.moc"
