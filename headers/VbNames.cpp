#include "headers/VbNames.h"

#include "model/CodePage.h"

#include <QSet>

namespace headers {

bool IsVbReserved(const QString& name)
{
    static const QSet<QString> words = [] {
        const char* list[] = {
            "ADDRESSOF", "ALIAS",      "AND",      "ANY",        "AS",      "BOOLEAN",    "BYREF",    "BYTE",
            "BYVAL",     "CALL",       "CASE",     "CDECL",      "CLOSE",   "CONST",      "CURRENCY", "DATE",
            "DECIMAL",   "DECLARE",    "DEFBOOL",  "DEFBYTE",    "DEFCUR",  "DEFDATE",    "DEFDBL",   "DEFINT",
            "DEFLNG",    "DEFOBJ",     "DEFSNG",   "DEFSTR",     "DEFVAR",  "DIM",        "DO",       "DOUBLE",
            "EACH",      "ELSE",       "ELSEIF",   "EMPTY",      "END",     "ENUM",       "EQV",      "ERASE",
            "ERROR",     "EVENT",      "EXIT",     "FALSE",      "FOR",     "FRIEND",     "FUNCTION", "GET",
            "GLOBAL",    "GOSUB",      "GOTO",     "IF",         "IMP",     "IMPLEMENTS", "IN",       "INPUT",
            "INTEGER",   "IS",         "LET",      "LIB",        "LIKE",    "LINE",       "LOCK",     "LONG",
            "LONGLONG",  "LONGPTR",    "LOOP",     "LSET",       "ME",      "MOD",        "NEW",      "NEXT",
            "NOT",       "NOTHING",    "NULL",     "OBJECT",     "ON",      "OPEN",       "OPTION",   "OPTIONAL",
            "OR",        "PARAMARRAY", "PRESERVE", "PRINT",      "PRIVATE", "PROPERTY",   "PTRSAFE",  "PUBLIC",
            "PUT",       "RAISEEVENT", "REDIM",    "REM",        "RESUME",  "RETURN",     "RSET",     "SEEK",
            "SELECT",    "SET",        "SINGLE",   "STATIC",     "STEP",    "STOP",       "STRING",   "SUB",
            "THEN",      "TO",         "TRUE",     "TYPE",       "TYPEOF",  "UNLOCK",     "UNTIL",    "VARIANT",
            "WEND",      "WHILE",      "WITH",     "WITHEVENTS", "WRITE",   "XOR"};
        QSet<QString> set;
        for (const char* w : list)
            set.insert(QString::fromLatin1(w));
        return set;
    }();
    return words.contains(name.toUpper());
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
    if (!hex && value >= INT32_MIN && value <= INT32_MAX)
        return QString::number(value);
    QString text = QStringLiteral("&H") + QString::number(bits, 16).toUpper();
    if (bits >= 0x8000 && bits <= 0xFFFF)
        text += QLatin1Char('&');
    return text;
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
