#pragma once

#include "vb/DocLinks.h"
#include "vb/ModuleCheck.h"

#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>

// The two verified sets, win32api.txt and win64api.txt, as the program uses
// them: read once on a worker thread, so that neither start-up nor the first
// check waits for them, and then shared read-only.
namespace vb {

class VerifiedSets
{
public:
    VerifiedSets();
    ~VerifiedSets();
    VerifiedSets(const VerifiedSets&) = delete;
    VerifiedSets& operator=(const VerifiedSets&) = delete;

    // Starts reading each set from the first of `folders` that holds it as
    // zuveru-headers made it (a declaration file of another origin is not
    // taken for a verified one).
    void Start(const QStringList& folders);
    // Takes sets read already (tests); either may be null.
    void Use(std::unique_ptr<VerifiedSet> set32, std::unique_ptr<VerifiedSet> set64);

    // Whether the reading has ended; the getters below wait for it.
    bool Ready() const;
    // Null where no folder holds the set or it cannot be read.
    const VerifiedSet* Set32() const;
    const VerifiedSet* Set64() const;
    // Why a set is missing, one line each; empty when both are there.
    QString Missing() const;

    // The reference page of a declaration of the database by its category
    // (model/Categories.h), name and item text: a Declare's DLL and entry point
    // come from its text. The 32-bit set is asked first, then the 64-bit one.
    std::optional<DocPage> Documentation(int category, const QString& name, const QString& text) const;

    // "win32api.txt" in the first of `folders` that holds it made by
    // zuveru-headers; empty when none does.
    static QString FindSetFile(const QStringList& folders, const QString& fileName);

private:
    struct Loaded
    {
        std::unique_ptr<VerifiedSet> set32;
        std::unique_ptr<VerifiedSet> set64;
        QStringList missing;
    };
    const Loaded* Get() const;

    std::shared_future<std::shared_ptr<const Loaded>> mLoaded;
};

} // namespace vb
