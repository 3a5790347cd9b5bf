#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The Types a declaration needs: those its text names in "As X" clauses
// (parameters, the return, a Type's members), and the Types those name in turn.

// The names an item's text gives after "As" (any case), each once in the order
// they first appear, without the built-in types (Long, String, Any...). Comments
// and quoted texts are left out.
QStringList TypesNamed(const QString& itemText);

struct StoredType
{
    QString name; // as stored
    QString text;
};

struct TypeClosure
{
    // Every Type to add, each once, each after the Types it uses.
    QList<StoredType> add;
    // Named somewhere but not held by the database, in the order met.
    QStringList missing;
    // Held already by the selection list, so not added again.
    QStringList listed;
};

// Walks the Types `itemText` uses, depth first. `lookup` gives the stored Type
// of a name (without case) or nullopt; `isListed` says whether the selection
// list holds that Type already. A Type met again, or met while its own members
// are being walked, is not walked again, so a cycle in damaged data ends.
// `ownName` is the item's own name when it is a Type itself: it is never added.
TypeClosure TypesToAdd(const QString& itemText, const std::function<std::optional<StoredType>(const QString&)>& lookup,
                       const std::function<bool(const StoredType&)>& isListed, const QString& ownName = {});

// "3 Types added", with what was already listed or is missing: the main window's
// status after Add with Types.
QString TypeClosureSummary(const TypeClosure& closure);
