#include "headers/HeaderList.h"

namespace headers {

std::vector<QStringList> DefaultHeaderUnits()
{
    // winsock2.h comes before windows.h, which would otherwise bring in the older
    // winsock.h. wininet.h and winhttp.h define each other's types differently, so
    // winhttp.h has a unit of its own.
    return {
        {
            QStringLiteral("winsock2.h"), QStringLiteral("ws2tcpip.h"), QStringLiteral("windows.h"),
            QStringLiteral("commctrl.h"), QStringLiteral("commdlg.h"), QStringLiteral("shellapi.h"),
            QStringLiteral("shlobj.h"), QStringLiteral("shlwapi.h"), QStringLiteral("wininet.h"),
            QStringLiteral("setupapi.h"), QStringLiteral("richedit.h"), QStringLiteral("uxtheme.h"),
            QStringLiteral("dwmapi.h"), QStringLiteral("psapi.h"), QStringLiteral("tlhelp32.h"),
            QStringLiteral("iphlpapi.h"), QStringLiteral("winspool.h"), QStringLiteral("mmsystem.h"),
            QStringLiteral("wincrypt.h"), QStringLiteral("winioctl.h"), QStringLiteral("dbghelp.h"),
            QStringLiteral("lm.h"), QStringLiteral("winsvc.h"), QStringLiteral("wtsapi32.h"),
            QStringLiteral("imm.h"), QStringLiteral("wincred.h"), QStringLiteral("aclapi.h"),
            QStringLiteral("winnetwk.h"), QStringLiteral("cfgmgr32.h"), QStringLiteral("winerror.h"),
        },
        {QStringLiteral("windows.h"), QStringLiteral("winhttp.h")},
    };
}

QStringList HeaderDefines()
{
    return {QStringLiteral("_WIN32_WINNT=0x0A00"), QStringLiteral("WINVER=0x0A00"),
            QStringLiteral("NTDDI_VERSION=0x0A000000"), QStringLiteral("_WIN32_IE=0x0A00")};
}

} // namespace headers
