#pragma once

#include "headers/DeclarationSet.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace headers {

// Reads a declaration file (as the generator writes it) back into a set, each
// declaration as the text import would store it, written again as a statement.
// False with the reason in *error when the file cannot be read or holds none.
bool ReadSetFile(const QString& path, DeclarationSet* set, QString* error);

// The names closest to `wanted` among `names`, best first: those that begin with
// it (case ignored), shortest first, then those a few letters' edits away (at most
// a quarter of its length, at least 2), fewest first.
QStringList ClosestNames(const QString& wanted, const QStringList& names, int count = 5);

// ClosestNames over one list asked many times: the names indexed once, sorted for
// those that begin with the wanted one and by their pairs of letters for those a
// few edits away, so that a question looks at a few names, not at all of them.
class NameHints
{
public:
    explicit NameHints(const QStringList& names);
    QStringList Closest(const QString& wanted, int count = 5);

private:
    struct Name
    {
        QString upper;
        QString name; // the first spelling met
    };
    void AddEdited(const QString& upper, int maxEdits, std::vector<quint32>* found);

    std::vector<Name> mNames;         // each once, case ignored, shortest first
    std::vector<quint32> mLengthAt;   // the first of mNames as long as the index
    std::vector<quint32> mAlphabetic; // mNames by `upper`
    // For each pair of letters, the names holding it, once for each time they do.
    QHash<quint32, std::vector<quint32>> mPairs;
    std::vector<quint32> mShared; // per name, while a question is asked
};

enum class ModuleForm {
    VB6,  // the 32-bit set as it is
    VBA7, // the 64-bit set with Declare PtrSafe
    Both, // #If VBA7 (64-bit forms) #Else (32-bit forms) #End If
};

struct ModuleRequest
{
    ModuleForm form = ModuleForm::Both;
    // Names of constants, Types, functions and subs, case ignored; * and ? as
    // wildcards. Ignored when `all` is set.
    QStringList names;
    // The whole set, as one .bas module with its VB_Name attribute.
    bool all = false;
};

struct Module
{
    QString text;       // CR LF, no line end after the last line
    QStringList errors; // one per name that names nothing, with the closest names
};

// Writes the named declarations, each Type they use (in parameters, the result and,
// recursively, in members) before its first user and each once. `set32` serves
// VB6 and `set64` VBA7; Both needs the two. In Both, what a 32-bit VBA7 cannot
// take from the 64-bit form - a Type whose 32-bit layout differs, LongLong, a
// function exported on one side only or under another name there (GetWindowLongPtr
// on 64-bit is GetWindowLong on 32-bit) - stands in an #If Win64 block inside.
Module WriteModule(const ModuleRequest& request, const DeclarationSet* set32, const DeclarationSet* set64);

} // namespace headers
