#pragma once

#include <QString>

// Where the vendor's Win32 API reference documents a declaration: one page per
// header, and below it one per function, structure and enumeration, named after
// the header and the lower-case C name.
namespace vb {

enum class DocKind { Function, Structure, Enumeration, Header };

struct DocPage
{
    QString header; // as the set's comment line names it: "winuser.h", "psdk_inc/_wsadata.h"
    DocKind kind = DocKind::Header;
    QString name; // the C name: an entry point, a struct's typedef; empty for a header's page

    // https://learn.microsoft.com/en-us/windows/win32/api/winuser/nf-winuser-getwindowrect
    QString Url() const;
    // "GetWindowRect (winuser.h)"; the header alone for a header's page.
    QString Caption() const;
};

} // namespace vb
