#include "headers/HeaderList.h"

#include <QHash>

namespace headers {

std::vector<QStringList> DefaultHeaderUnits()
{
    auto list = [](const char* names) {
        return QString::fromLatin1(names).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    };
    // winsock2.h comes before windows.h, which would otherwise bring in the older
    // winsock.h. Headers that define the same names differently get units of their
    // own: winhttp.h (against wininet.h), the audio interfaces (against wlanapi.h).
    // clusapi.h is left out: it redefines winnt.h's CLUSTER_RESOURCE_STATE.
    return {
        list("winsock2.h ws2tcpip.h windows.h commctrl.h commdlg.h shellapi.h shlobj.h shlwapi.h wininet.h "
             "setupapi.h richedit.h uxtheme.h dwmapi.h psapi.h tlhelp32.h iphlpapi.h winspool.h mmsystem.h "
             "wincrypt.h winioctl.h dbghelp.h lm.h winsvc.h wtsapi32.h imm.h wincred.h aclapi.h winnetwk.h "
             "cfgmgr32.h winerror.h "
             // More of the API: status codes, multimedia, ODBC, telephony, dial-up, security,
             // LDAP, OLE controls, installer, performance data, power, DirectX, networking.
             "ntstatus.h mmreg.h msacm.h vfw.h digitalv.h sqlext.h odbcinst.h tapi.h ras.h raserror.h "
             "security.h winldap.h oledlg.h olectl.h richole.h mprapi.h ntsecapi.h sddl.h msi.h msiquery.h "
             "wintrust.h softpub.h mscat.h pdh.h pdhmsg.h userenv.h powrprof.h shellscalingapi.h usp10.h "
             "dbt.h winsafer.h dsound.h ddraw.h dinput.h d3d9.h xinput.h wlanapi.h netioapi.h winscard.h "
             "evntrace.h tdh.h winusb.h hidsdi.h newdev.h wincodec.h virtdisk.h ktmw32.h fci.h fdi.h winevt.h "
             "dhcpcsdk.h lmshare.h ntdsapi.h dsgetdc.h activeds.h icmpapi.h oleacc.h winternl.h"),
        list("windows.h winhttp.h"),
        list("windows.h mmdeviceapi.h endpointvolume.h audioclient.h"),
    };
}

QStringList HeaderDefines()
{
    return {QStringLiteral("_WIN32_WINNT=0x0A00"), QStringLiteral("WINVER=0x0A00"),
            QStringLiteral("NTDDI_VERSION=0x0A000000"), QStringLiteral("_WIN32_IE=0x0A00"),
            // Asked for by security.h and dinput.h before they declare anything.
            QStringLiteral("SECURITY_WIN32"), QStringLiteral("DIRECTINPUT_VERSION=0x0800")};
}

QStringList HeaderDlls(const QString& header)
{
    // Where a header's name is not its DLL's and several DLLs export its functions.
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("sspi.h"), {QStringLiteral("secur32")}},
        {QStringLiteral("security.h"), {QStringLiteral("secur32")}},
        {QStringLiteral("secext.h"), {QStringLiteral("secur32")}},
        {QStringLiteral("ntsecapi.h"), {QStringLiteral("secur32")}},
        {QStringLiteral("psdk_inc/_dbg_common.h"), {QStringLiteral("dbghelp")}},
        {QStringLiteral("rpcdce.h"), {QStringLiteral("rpcrt4")}},
        {QStringLiteral("rpcdcep.h"), {QStringLiteral("rpcrt4")}},
        {QStringLiteral("adshlp.h"), {QStringLiteral("activeds")}},
        {QStringLiteral("mssip.h"), {QStringLiteral("crypt32")}},
        {QStringLiteral("mscat.h"), {QStringLiteral("wintrust")}},
        {QStringLiteral("winsock.h"), {QStringLiteral("mswsock")}},
        {QStringLiteral("sql.h"), {QStringLiteral("odbc32")}},
        {QStringLiteral("sqlext.h"), {QStringLiteral("odbc32")}},
        {QStringLiteral("sqlucode.h"), {QStringLiteral("odbc32")}},
        {QStringLiteral("xinput.h"), {QStringLiteral("xinput1_4"), QStringLiteral("xinput9_1_0")}},
        {QStringLiteral("icmpapi.h"), {QStringLiteral("iphlpapi")}},
        {QStringLiteral("winver.h"), {QStringLiteral("version")}},
    };
    QStringList dlls = table.value(header);
    QString stem = header.section(QLatin1Char('/'), -1).toLower();
    stem.truncate(stem.lastIndexOf(QLatin1Char('.')));
    if (stem.startsWith(QLatin1String("gdiplus")))
        stem = QStringLiteral("gdiplus");
    if (!dlls.contains(stem))
        dlls << stem;
    return dlls;
}

} // namespace headers
