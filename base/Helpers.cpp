#include "base/Helpers.h"

#include "base/Globals.h"
#include "base/UiService.h"

QString AppTitle()
{
    return QStringLiteral("Zuveru");
}

QString ErrorMessage(const QString& text, const ErrorInfo& error)
{
    return QStringLiteral("Error#: ") + QString::number(error.number) + gCRLF + gCRLF + error.description + gCRLF
           + gCRLF + text;
}

void ShowError(const QString& text, const ErrorInfo& error)
{
    Ui().messageBox(ErrorMessage(text, error), MsgButtons::Ok, MsgIcon::Exclamation, AppTitle());
}

qint32 FindInList(const QString& value, const QStringList& entries)
{
    return qint32(entries.indexOf(value));
}
