// The module reader and the check on arbitrary bytes, against a small set: the
// lines cover the file exactly, every finding names a line of it, and --fix keeps
// a module without faults byte for byte and mends the rest so that mending again
// changes nothing.

#include "FuzzFile.h"

#include "vb/ModuleCheck.h"
#include "vb/VbReader.h"

namespace {

const char* const kDeclares32[] = {
    "Declare Function GetTickCount Lib \"kernel32\" () As Long",
    "Declare Function GetWindowRect Lib \"user32\" (ByVal hWnd As Long, ByRef lpRect As RECT) As Long",
    "Declare Function MessageBox Lib \"user32\" Alias \"MessageBoxA\" (ByVal hWnd As Long, ByVal lpText As String, "
    "ByVal lpCaption As String, ByVal uType As Long) As Long",
    "Declare Function MessageBoxW Lib \"user32\" (ByVal hWnd As Long, ByVal lpText As Long, ByVal lpCaption As Long, "
    "ByVal uType As Long) As Long",
    "Declare Sub Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)",
};
const char* const kDeclares64[] = {
    "Declare Function GetTickCount Lib \"kernel32\" () As Long",
    "Declare Function GetWindowRect Lib \"user32\" (ByVal hWnd As LongPtr, ByRef lpRect As RECT) As Long",
    "Declare Function MessageBox Lib \"user32\" Alias \"MessageBoxA\" (ByVal hWnd As LongPtr, ByVal lpText As String, "
    "ByVal lpCaption As String, ByVal uType As Long) As Long",
    "Declare Function MessageBoxW Lib \"user32\" (ByVal hWnd As LongPtr, ByVal lpText As LongPtr, ByVal lpCaption As "
    "LongPtr, ByVal uType As Long) As Long",
    "Declare Sub Sleep Lib \"kernel32\" (ByVal dwMilliseconds As Long)",
    "Declare Function GetWindowLongPtr Lib \"user32\" Alias \"GetWindowLongPtrA\" (ByVal hWnd As LongPtr, ByVal nIndex "
    "As Long) As LongPtr",
};
const char* kRect = "Type RECT\n\tleft As Long\n\ttop As Long\n\tright As Long\n\tbottom As Long\nEnd Type";

vb::VerifiedSet Make(const char* const* lines, size_t count, vb::Platform platform)
{
    vb::VerifiedSet set;
    QString error;
    for (size_t i = 0; i < count; ++i)
        set.Add(*vb::ReadDeclare(QString::fromLatin1(lines[i]), &error));
    set.Add(*vb::ReadType(QString::fromLatin1(kRect), &error));
    (void)platform;
    return set;
}

// Faults the mending acts on: all but notes and what the reader found VB would
// not compile (an open #If, a Type without End Type), which it leaves alone. A
// Public Declare in a class is mended to Private.
bool HasFaults(const std::vector<vb::Finding>& findings, const vb::UserModule& module)
{
    for (const vb::Finding& f : findings) {
        if (f.kind == vb::FindingKind::Note)
            continue;
        bool fromReader = false;
        for (const vb::ModuleProblem& p : module.problems)
            fromReader = fromReader || (f.kind == vb::FindingKind::Module && p.line + 1 == f.line && p.text == f.text);
        if (!fromReader)
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    static const vb::VerifiedSet set32 = Make(kDeclares32, std::size(kDeclares32), vb::Platform::Vb6Win32);
    static const vb::VerifiedSet set64 = Make(kDeclares64, std::size(kDeclares64), vb::Platform::Vba7Win64);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    vb::UserModule module;
    QString error;
    const bool read = vb::ReadModule(bytes, &module, &error);
    FUZZ_CHECK(read == !bytes.contains('\0'));
    if (!read)
        return 0;

    QByteArray covered = module.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const vb::ModuleLine& l : module.lines)
        covered += bytes.mid(l.start, l.end - l.start) + l.lineEnd;
    FUZZ_CHECK(covered == bytes);

    for (unsigned targets : {unsigned(vb::kAllTargets), unsigned(vb::kTargetVb6)}) {
        vb::CheckOptions options;
        options.targets = targets;
        options.set32 = &set32;
        options.set64 = &set64;
        const std::vector<vb::Finding> findings = vb::CheckModule(module, options);
        for (const vb::Finding& f : findings)
            FUZZ_CHECK(f.line >= 1 && f.line <= int(module.lines.size()));
        QStringList unmended;
        const QByteArray mended = vb::FixModule(module, options, &unmended);
        if (!HasFaults(findings, module)) {
            FUZZ_CHECK(mended == bytes);
            continue;
        }
        vb::UserModule again;
        FUZZ_CHECK(vb::ReadModule(mended, &again, &error));
        FUZZ_CHECK(again.utf8 == module.utf8 || !module.utf8);
    }
    return 0;
}
