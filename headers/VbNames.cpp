#include "headers/VbNames.h"

#include "model/CodePage.h"

#include <QHash>

#include <utility>

namespace headers {

namespace {

enum class Word {
    Reserved, // a keyword or built-in type: no name at all may be spelled so
    Library,  // a function or statement of VB's own library: a module-level name would hide it
};

// VB's reserved identifiers (statement and marker keywords, operators, special
// forms, reserved names and types, literals, those kept for the implementation)
// and the functions and statements of the VBA and VB6 libraries, case ignored.
const std::pair<const char*, Word> kWords[] = {
    {"ADDRESSOF", Word::Reserved},
    {"ALIAS", Word::Reserved},
    {"AND", Word::Reserved},
    {"ANY", Word::Reserved},
    {"ARRAY", Word::Reserved},
    {"AS", Word::Reserved},
    {"ATTRIBUTE", Word::Reserved},
    {"BOOLEAN", Word::Reserved},
    {"BYREF", Word::Reserved},
    {"BYTE", Word::Reserved},
    {"BYVAL", Word::Reserved},
    {"CALL", Word::Reserved},
    {"CASE", Word::Reserved},
    {"CDECL", Word::Reserved},
    {"CIRCLE", Word::Reserved},
    {"CLOSE", Word::Reserved},
    {"CONST", Word::Reserved},
    {"CURRENCY", Word::Reserved},
    {"DATE", Word::Reserved},
    {"DEBUG", Word::Reserved},
    {"DECIMAL", Word::Reserved},
    {"DECLARE", Word::Reserved},
    {"DEFBOOL", Word::Reserved},
    {"DEFBYTE", Word::Reserved},
    {"DEFCUR", Word::Reserved},
    {"DEFDATE", Word::Reserved},
    {"DEFDBL", Word::Reserved},
    {"DEFDEC", Word::Reserved},
    {"DEFINT", Word::Reserved},
    {"DEFLNG", Word::Reserved},
    {"DEFLNGLNG", Word::Reserved},
    {"DEFLNGPTR", Word::Reserved},
    {"DEFOBJ", Word::Reserved},
    {"DEFSNG", Word::Reserved},
    {"DEFSTR", Word::Reserved},
    {"DEFVAR", Word::Reserved},
    {"DIM", Word::Reserved},
    {"DO", Word::Reserved},
    {"DOEVENTS", Word::Reserved},
    {"DOUBLE", Word::Reserved},
    {"EACH", Word::Reserved},
    {"ELSE", Word::Reserved},
    {"ELSEIF", Word::Reserved},
    {"EMPTY", Word::Reserved},
    {"END", Word::Reserved},
    {"ENDIF", Word::Reserved},
    {"ENUM", Word::Reserved},
    {"EQV", Word::Reserved},
    {"ERASE", Word::Reserved},
    {"ERROR", Word::Reserved},
    {"EVENT", Word::Reserved},
    {"EXIT", Word::Reserved},
    {"FALSE", Word::Reserved},
    {"FIX", Word::Reserved},
    {"FOR", Word::Reserved},
    {"FRIEND", Word::Reserved},
    {"FUNCTION", Word::Reserved},
    {"GET", Word::Reserved},
    {"GLOBAL", Word::Reserved},
    {"GOSUB", Word::Reserved},
    {"GOTO", Word::Reserved},
    {"IF", Word::Reserved},
    {"IMP", Word::Reserved},
    {"IMPLEMENTS", Word::Reserved},
    {"IN", Word::Reserved},
    {"INPUT", Word::Reserved},
    {"INPUTB", Word::Reserved},
    {"INT", Word::Reserved},
    {"INTEGER", Word::Reserved},
    {"IS", Word::Reserved},
    {"LBOUND", Word::Reserved},
    {"LEN", Word::Reserved},
    {"LENB", Word::Reserved},
    {"LET", Word::Reserved},
    {"LIB", Word::Reserved},
    {"LIKE", Word::Reserved},
    {"LINE", Word::Reserved},
    {"LINEINPUT", Word::Reserved},
    {"LOCK", Word::Reserved},
    {"LONG", Word::Reserved},
    {"LONGLONG", Word::Reserved},
    {"LONGPTR", Word::Reserved},
    {"LOOP", Word::Reserved},
    {"LSET", Word::Reserved},
    {"ME", Word::Reserved},
    {"MOD", Word::Reserved},
    {"NEW", Word::Reserved},
    {"NEXT", Word::Reserved},
    {"NOT", Word::Reserved},
    {"NOTHING", Word::Reserved},
    {"NULL", Word::Reserved},
    {"OBJECT", Word::Reserved},
    {"ON", Word::Reserved},
    {"OPEN", Word::Reserved},
    {"OPTION", Word::Reserved},
    {"OPTIONAL", Word::Reserved},
    {"OR", Word::Reserved},
    {"PARAMARRAY", Word::Reserved},
    {"PRESERVE", Word::Reserved},
    {"PRINT", Word::Reserved},
    {"PRIVATE", Word::Reserved},
    {"PROPERTY", Word::Reserved},
    {"PSET", Word::Reserved},
    {"PTRSAFE", Word::Reserved},
    {"PUBLIC", Word::Reserved},
    {"PUT", Word::Reserved},
    {"RAISEEVENT", Word::Reserved},
    {"REDIM", Word::Reserved},
    {"REM", Word::Reserved},
    {"RESUME", Word::Reserved},
    {"RETURN", Word::Reserved},
    {"RSET", Word::Reserved},
    {"SCALE", Word::Reserved},
    {"SEEK", Word::Reserved},
    {"SELECT", Word::Reserved},
    {"SET", Word::Reserved},
    {"SGN", Word::Reserved},
    {"SHARED", Word::Reserved},
    {"SINGLE", Word::Reserved},
    {"SPC", Word::Reserved},
    {"STATIC", Word::Reserved},
    {"STEP", Word::Reserved},
    {"STOP", Word::Reserved},
    {"STRING", Word::Reserved},
    {"SUB", Word::Reserved},
    {"TAB", Word::Reserved},
    {"THEN", Word::Reserved},
    {"TO", Word::Reserved},
    {"TRUE", Word::Reserved},
    {"TYPE", Word::Reserved},
    {"TYPEOF", Word::Reserved},
    {"UBOUND", Word::Reserved},
    {"UNLOCK", Word::Reserved},
    {"UNTIL", Word::Reserved},
    {"VARIANT", Word::Reserved},
    {"VB_NAME", Word::Reserved},
    {"WEND", Word::Reserved},
    {"WHILE", Word::Reserved},
    {"WITH", Word::Reserved},
    {"WITHEVENTS", Word::Reserved},
    {"WRITE", Word::Reserved},
    {"XOR", Word::Reserved},
    {"ABS", Word::Reserved},
    {"CBOOL", Word::Reserved},
    {"CBYTE", Word::Reserved},
    {"CCUR", Word::Reserved},
    {"CDATE", Word::Reserved},
    {"CDBL", Word::Reserved},
    {"CDEC", Word::Reserved},
    {"CINT", Word::Reserved},
    {"CLNG", Word::Reserved},
    {"CLNGLNG", Word::Reserved},
    {"CLNGPTR", Word::Reserved},
    {"CSNG", Word::Reserved},
    {"CSTR", Word::Reserved},
    {"CVAR", Word::Reserved},
    {"CVERR", Word::Reserved},
    // VBA.Strings
    {"ASC", Word::Library},
    {"ASCB", Word::Library},
    {"ASCW", Word::Library},
    {"CHR", Word::Library},
    {"CHRB", Word::Library},
    {"CHRW", Word::Library},
    {"FILTER", Word::Library},
    {"FORMAT", Word::Library},
    {"FORMATCURRENCY", Word::Library},
    {"FORMATDATETIME", Word::Library},
    {"FORMATNUMBER", Word::Library},
    {"FORMATPERCENT", Word::Library},
    {"INSTR", Word::Library},
    {"INSTRB", Word::Library},
    {"INSTRREV", Word::Library},
    {"JOIN", Word::Library},
    {"LCASE", Word::Library},
    {"LEFT", Word::Library},
    {"LEFTB", Word::Library},
    {"LTRIM", Word::Library},
    {"MID", Word::Library},
    {"MIDB", Word::Library},
    {"MONTHNAME", Word::Library},
    {"REPLACE", Word::Library},
    {"RIGHT", Word::Library},
    {"RIGHTB", Word::Library},
    {"RTRIM", Word::Library},
    {"SPACE", Word::Library},
    {"SPLIT", Word::Library},
    {"STR", Word::Library},
    {"STRCOMP", Word::Library},
    {"STRCONV", Word::Library},
    {"STRREVERSE", Word::Library},
    {"TRIM", Word::Library},
    {"UCASE", Word::Library},
    {"WEEKDAYNAME", Word::Library},
    // VBA.Math, VBA.Conversion
    {"ATN", Word::Library},
    {"COS", Word::Library},
    {"EXP", Word::Library},
    {"LOG", Word::Library},
    {"RANDOMIZE", Word::Library},
    {"RND", Word::Library},
    {"ROUND", Word::Library},
    {"SIN", Word::Library},
    {"SQR", Word::Library},
    {"TAN", Word::Library},
    {"HEX", Word::Library},
    {"OCT", Word::Library},
    {"VAL", Word::Library},
    {"CVDATE", Word::Library},
    // VBA.DateTime
    {"CALENDAR", Word::Library},
    {"DATEADD", Word::Library},
    {"DATEDIFF", Word::Library},
    {"DATEPART", Word::Library},
    {"DATESERIAL", Word::Library},
    {"DATEVALUE", Word::Library},
    {"DAY", Word::Library},
    {"HOUR", Word::Library},
    {"MINUTE", Word::Library},
    {"MONTH", Word::Library},
    {"NOW", Word::Library},
    {"SECOND", Word::Library},
    {"TIME", Word::Library},
    {"TIMER", Word::Library},
    {"TIMESERIAL", Word::Library},
    {"TIMEVALUE", Word::Library},
    {"WEEKDAY", Word::Library},
    {"YEAR", Word::Library},
    // VBA.FileSystem and the file statements
    {"CHDIR", Word::Library},
    {"CHDRIVE", Word::Library},
    {"CURDIR", Word::Library},
    {"DIR", Word::Library},
    {"EOF", Word::Library},
    {"FILEATTR", Word::Library},
    {"FILECOPY", Word::Library},
    {"FILEDATETIME", Word::Library},
    {"FILELEN", Word::Library},
    {"FREEFILE", Word::Library},
    {"GETATTR", Word::Library},
    {"KILL", Word::Library},
    {"LOC", Word::Library},
    {"LOF", Word::Library},
    {"MKDIR", Word::Library},
    {"NAME", Word::Library},
    {"RESET", Word::Library},
    {"RMDIR", Word::Library},
    {"SETATTR", Word::Library},
    {"WIDTH", Word::Library},
    // VBA.Information
    {"ERL", Word::Library},
    {"ERR", Word::Library},
    {"IMESTATUS", Word::Library},
    {"ISARRAY", Word::Library},
    {"ISDATE", Word::Library},
    {"ISEMPTY", Word::Library},
    {"ISERROR", Word::Library},
    {"ISMISSING", Word::Library},
    {"ISNULL", Word::Library},
    {"ISNUMERIC", Word::Library},
    {"ISOBJECT", Word::Library},
    {"QBCOLOR", Word::Library},
    {"RGB", Word::Library},
    {"TYPENAME", Word::Library},
    {"VARTYPE", Word::Library},
    // VBA.Interaction
    {"APPACTIVATE", Word::Library},
    {"BEEP", Word::Library},
    {"CALLBYNAME", Word::Library},
    {"CHOOSE", Word::Library},
    {"COMMAND", Word::Library},
    {"CREATEOBJECT", Word::Library},
    {"DELETESETTING", Word::Library},
    {"ENVIRON", Word::Library},
    {"GETALLSETTINGS", Word::Library},
    {"GETOBJECT", Word::Library},
    {"GETSETTING", Word::Library},
    {"IIF", Word::Library},
    {"INPUTBOX", Word::Library},
    {"MSGBOX", Word::Library},
    {"PARTITION", Word::Library},
    {"SAVESETTING", Word::Library},
    {"SENDKEYS", Word::Library},
    {"SHELL", Word::Library},
    {"SWITCH", Word::Library},
    // VBA.Financial
    {"DDB", Word::Library},
    {"FV", Word::Library},
    {"IPMT", Word::Library},
    {"IRR", Word::Library},
    {"MIRR", Word::Library},
    {"NPER", Word::Library},
    {"NPV", Word::Library},
    {"PMT", Word::Library},
    {"PPMT", Word::Library},
    {"PV", Word::Library},
    {"RATE", Word::Library},
    {"SLN", Word::Library},
    {"SYD", Word::Library},
    // Pointers, and VB6's global functions and statements
    {"OBJPTR", Word::Library},
    {"STRPTR", Word::Library},
    {"VARPTR", Word::Library},
    {"LOAD", Word::Library},
    {"UNLOAD", Word::Library},
    {"LOADPICTURE", Word::Library},
    {"SAVEPICTURE", Word::Library},
    {"LOADRESDATA", Word::Library},
    {"LOADRESPICTURE", Word::Library},
    {"LOADRESSTRING", Word::Library},
};

const QHash<QString, Word>& Words()
{
    static const QHash<QString, Word> words = [] {
        QHash<QString, Word> hash;
        for (const auto& [w, kind] : kWords)
            hash.insert(QString::fromLatin1(w), kind);
        return hash;
    }();
    return words;
}

} // namespace

bool IsVbReserved(const QString& name)
{
    const auto it = Words().constFind(name.toUpper());
    return it != Words().constEnd() && *it == Word::Reserved;
}

bool IsVbLibraryName(const QString& name)
{
    const auto it = Words().constFind(name.toUpper());
    return it != Words().constEnd() && *it == Word::Library;
}

QString VbName(const QString& cName)
{
    if (cName.startsWith(QLatin1Char('_')) || IsVbReserved(cName))
        return QLatin1Char('v') + cName;
    return cName;
}

QString VbIntegerLiteral(qint64 value, bool hex)
{
    const quint32 bits = quint32(value);
    // VB reads 2147483648 as a Double before negating it, so -2147483648 is no Long.
    if (!hex && value > INT32_MIN && value <= INT32_MAX)
        return QString::number(value);
    QString text = QStringLiteral("&H") + QString::number(bits, 16).toUpper();
    if (bits >= 0x8000 && bits <= 0xFFFF)
        text += QLatin1Char('&');
    return text;
}

QString VbLongLongLiteral(qint64 value)
{
    return QStringLiteral("&H") + QString::number(quint64(value), 16).toUpper() + QLatin1Char('^');
}

QString VbStringLiteral(const QString& text)
{
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return {};
    }
    if (DecodeCp1252(EncodeCp1252(text)) != text)
        return {};
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace headers
