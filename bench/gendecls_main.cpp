// zuveru-gendecls: writes a large, realistic declaration text file for trying
// Zuveru's imports and reader at scale. The same arguments give the same bytes.

#include "bench/GenerateDecls.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

namespace {

bool ParseMix(const QString& text, DeclMix* mix)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    int values[4];
    int total = 0;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || values[i] < 0)
            return false;
        total += values[i];
    }
    if (total == 0)
        return false;
    *mix = {values[0], values[1], values[2], values[3]};
    return true;
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "zuveru-gendecls: %s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zuveru-gendecls"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes a declaration text file (Windows-1252, CR LF) of COUNT declarations: constants, "
                       "Declare Function and Declare Sub statements and Type blocks, with about 1 % repeated."));
    parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Random seed (default: fixed)."),
                                        QStringLiteral("N"));
    const QCommandLineOption mixOption(QStringLiteral("mix"),
                                       QStringLiteral("Shares of constants, types, functions and subs "
                                                      "in percent (default 70,6,18,6)."),
                                       QStringLiteral("C,T,F,S"));
    const QCommandLineOption dupOption(QStringLiteral("duplicates"),
                                       QStringLiteral("Repeated declarations per thousand (default 10)."),
                                       QStringLiteral("PERMILLE"));
    parser.addOption(seedOption);
    parser.addOption(mixOption);
    parser.addOption(dupOption);
    parser.addPositionalArgument(QStringLiteral("COUNT"), QStringLiteral("Number of declarations."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("File to write."));
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        return Fail(QStringLiteral("expected COUNT and FILE (see --help)"));

    GenerateOptions options;
    bool ok = false;
    options.declarations = args[0].toLongLong(&ok);
    if (!ok || options.declarations < GenerateOptions::kMinDeclarations
        || options.declarations > GenerateOptions::kMaxDeclarations)
        return Fail(QStringLiteral("COUNT must be a whole number from %1 to %2")
                        .arg(GenerateOptions::kMinDeclarations)
                        .arg(GenerateOptions::kMaxDeclarations));
    if (parser.isSet(seedOption)) {
        options.seed = parser.value(seedOption).toULongLong(&ok, 0);
        if (!ok)
            return Fail(QStringLiteral("--seed must be a whole number"));
    }
    if (parser.isSet(mixOption) && !ParseMix(parser.value(mixOption), &options.mix))
        return Fail(QStringLiteral("--mix takes four shares, e.g. 70,6,18,6"));
    if (parser.isSet(dupOption)) {
        options.duplicatesPerMille = parser.value(dupOption).toInt(&ok);
        if (!ok || options.duplicatesPerMille < 0 || options.duplicatesPerMille > 1000)
            return Fail(QStringLiteral("--duplicates must be from 0 to 1000"));
    }

    GeneratedStats stats;
    QString error;
    if (!GenerateDecls(args[1], options, &stats, &error))
        return Fail(QStringLiteral("cannot write %1: %2").arg(args[1], error));

    std::printf("%s: %lld declarations (%lld constants, %lld types, %lld functions, %lld subs; "
                "%lld repeated), %lld lines, %lld bytes\n",
                qPrintable(args[1]), stats.declarations, stats.constants, stats.types, stats.functions, stats.subs,
                stats.duplicates, stats.lines, stats.bytes);
    return 0;
}
