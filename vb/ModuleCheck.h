#pragma once

#include "vb/DocLinks.h"
#include "vb/ModuleReader.h"
#include "vb/VbLayout.h"
#include "vb/VbPlatform.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// A user's module checked against a verified declaration set: each Declare by its
// DLL and entry point, on each target its #If blocks compile it for.
namespace vb {

// One verified set (win32api.txt or win64api.txt) indexed for the check.
class VerifiedSet
{
public:
    // Reads the set, and the skipped report beside it when there is one
    // (NAME-skipped.txt), so that what the set leaves out is not called missing.
    bool Read(const QString& path, Platform platform, QString* error);
    // `header` is the one that declares it ("winuser.h"), where known.
    void Add(const Declare& declare, const QString& header = {});
    void Add(const Type& type, const QString& header = {});
    void AddConst(const QString& name, const QString& header);

    Platform SetPlatform() const { return mPlatform; }
    bool KnowsLibrary(const QString& library) const;
    const Declare* Find(const QString& library, const QString& entryPoint) const;
    const Declare* FindByName(const QString& library, const QString& vbName) const;
    QString EntryIgnoringCase(const QString& library, const QString& entryPoint) const;
    QStringList LibrariesExporting(const QString& entryPoint) const;
    const Type* FindType(const QString& name) const;
    // The Type as the set's platform lays it out; nullptr when the set has none.
    const Layout* TypeLayout(const QString& name) const;
    QString SkippedReason(const QString& name) const;

    // The reference pages of the set's declarations, from the headers its comment
    // lines name; nullopt for a name the set does not know or knows no header of.
    // A Declare by its DLL and entry point, else by its VB name in that DLL.
    std::optional<DocPage> DeclarePage(const QString& library, const QString& entryPoint,
                                       const QString& vbName = {}) const;
    std::optional<DocPage> TypePage(const QString& name) const;
    std::optional<DocPage> ConstPage(const QString& name) const;

    // "kernel32" for "KERNEL32.DLL", "C:\Windows\System32\kernel32.dll" and "kernel32".
    static QString LibraryKey(const QString& library);

private:
    Platform mPlatform = Platform::Vb6Win32;
    std::vector<Declare> mDeclares;
    std::vector<Type> mTypes;
    QHash<QString, QHash<QString, qsizetype>> mByEntry; // library key -> entry point -> declare
    QHash<QString, QHash<QString, qsizetype>> mByName;  // library key -> upper-case VB name -> declare
    QHash<QString, QStringList> mLibraries;             // entry point -> library keys
    QHash<QString, qsizetype> mTypeIndex;               // upper-case name -> Type
    QHash<QString, QString> mSkipped;                   // name -> reason
    std::vector<QString> mDeclareHeaders;               // per declare
    std::vector<QString> mTypeHeaders;                  // per Type
    QHash<QString, QString> mConstHeaders;              // upper-case name -> header
    mutable LayoutTable mLayouts;
};

enum class FindingKind {
    Module,       // VB would not compile the module as read: an open #If, a Type without End Type
    NoEntryPoint, // the DLL exports no such entry point
    Stack32,      // 32-bit: the stack the call takes differs
    Slot64,       // 64-bit: PtrSafe, or an argument or result of the wrong size
    WideString,   // ByVal String to a function taking wide strings
    TypeLayout,   // a Type laid out unlike the verified one, or Len for LenB
    Note,         // not a fault: a DLL the sets do not know, a function they leave out
};

const char* FindingKindName(FindingKind kind);

struct Finding
{
    int line = 0; // 1-based, where the statement starts
    QString name;
    FindingKind kind = FindingKind::Note;
    QString text;
    unsigned targets = 0; // the targets it holds on; 0 when it holds everywhere
};

struct CheckOptions
{
    unsigned targets = kAllTargets;
    const VerifiedSet* set32 = nullptr; // VB6 and 32-bit VBA
    const VerifiedSet* set64 = nullptr; // 64-bit VBA
};

// The findings in order of harm, then of line.
std::vector<Finding> CheckModule(const UserModule& module, const CheckOptions& options);

// "FILE:LINE: NAME: text (on 64-bit VBA)"
QString FindingText(const QString& file, const Finding& finding);
// "3 findings: 1 no entry point, 2 64-bit; 1 note"
QString SummaryText(const std::vector<Finding>& findings);

// The module with every Declare that has findings replaced by its verified forms
// for the targets it compiles on (#If VBA7 / #If Win64 where they differ), and
// the Types they need added before their first use or, where the module defines
// them unlike the verified ones, mended in place. Everything else stays as read,
// byte for byte. *unmended gets a text for each faulty Declare left as it was.
// With `replacements`, what each replaced statement becomes, in the order of the file.
struct Replacement
{
    int firstLine = 0; // 0-based, the statement's lines in the module as read
    int lastLine = 0;
    QString text; // its lines joined by LF, indented as the statement was
};
QByteArray FixModule(const UserModule& module, const CheckOptions& options, QStringList* unmended,
                     std::vector<Replacement>* replacements = nullptr);

// The verified Declare under the user's own name, with the Alias its entry point
// then needs, and, where the counts match, the user's parameter names.
Declare UnderUsersName(const Declare& verified, const Declare& mine);

} // namespace vb
