#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Shares of the four kinds of declaration, in percent of all declarations.
struct DeclMix
{
    int constants = 70;
    int types = 6;
    int functions = 18;
    int subs = 6;
};

// A whole API set at a given size, the same bytes for the same options on every
// machine: the generator draws from its own random source and range reduction.
struct GenerateOptions
{
    static constexpr quint64 kDefaultSeed = 0x5A17C0DE2024ull;
    static constexpr qint64 kMinDeclarations = 1;
    static constexpr qint64 kMaxDeclarations = 1000000;

    qint64 declarations = 10000; // statements and Type blocks, duplicates included
    quint64 seed = kDefaultSeed;
    DeclMix mix;
    int duplicatesPerMille = 10; // declarations repeated from earlier in the file
};

struct GeneratedStats
{
    qint64 declarations = 0;
    qint64 constants = 0;
    qint64 types = 0;
    qint64 functions = 0;
    qint64 subs = 0;
    qint64 duplicates = 0; // of the counts above, how many repeat an earlier name
    qint64 lines = 0;
    qint64 bytes = 0;
};

// Writes a declaration text file in Windows-1252 with CR LF line ends: constant
// statements with hex and decimal values and trailing comments, Declare Function
// and Declare Sub statements with Lib, some with Alias, and 1 to 12 parameters,
// Type blocks of 2 to 40 indented members, section comments and blank lines.
// False, with *error set, when the file cannot be written.
bool GenerateDecls(const QString& path, const GenerateOptions& options, GeneratedStats* stats = nullptr,
                   QString* error = nullptr);

// The same text in memory.
QByteArray GenerateDeclsText(const GenerateOptions& options, GeneratedStats* stats = nullptr);
