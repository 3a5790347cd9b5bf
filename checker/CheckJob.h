#pragma once

#include "model/ErrorInfo.h"
#include "vb/ModuleCheck.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <vector>

namespace vb {
class VerifiedSets;
}

// One module checked as the Check VB Module window shows it: read, checked for
// the targets asked and mended, on any thread. Everything the window needs
// afterwards is in the result.
struct CheckResult
{
    QString path;
    // The file could not be read, or it is no module; the window shows this box.
    ErrorInfo error;
    // No set to check against: why (the window says so, the findings are empty).
    QString noSets;
    vb::UserModule module;
    std::vector<vb::Finding> findings; // by line, then in order of harm
    QByteArray mended;                 // the bytes of the mended module
    QStringList unmended;
    std::vector<vb::Replacement> replacements;
    bool cancelled = false;

    bool Mends() const { return error.number == 0 && mended != module.bytes; }
    // The statement a finding's line starts, as the file has it; the line alone
    // where no Declare or Type starts there.
    QString Written(const vb::Finding& finding) const;
    // What the mended module has in its place; empty where it is left as it was.
    QString Verified(const vb::Finding& finding) const;
    // The reference page of the finding's declaration, where the sets know it.
    std::optional<vb::DocPage> Documentation(const vb::Finding& finding, const vb::VerifiedSets& sets) const;
    // The mended module's code as the clipboard takes it: from the first line
    // after a form's or class's header, every line ended by CR LF.
    QString MendedCode() const;

private:
    const vb::ModuleStatement* StatementAt(int line) const;
};

// Says what the check is doing ("Reading Module1.bas (12 MB)"), from the worker.
using CheckStage = std::function<void(const QString& stage)>;

// Reads `path` and checks it against `sets` for `targets` (vb::TargetBit), waiting
// for the sets to be read. `cancel` is looked at between the steps.
CheckResult RunCheck(const QString& path, unsigned targets, const vb::VerifiedSets& sets,
                     const std::atomic<bool>& cancel, const CheckStage& stage = {});
