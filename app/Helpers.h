#pragma once

#include "model/ErrorInfo.h"

#include <QString>
#include <QStringList>

class QWidget;
class QComboBox;
class QListWidget;
class QPlainTextEdit;

// Application title of every box that has none of its own.
QString AppTitle();

// Centres a window on its screen (left/top truncated toward zero, may be negative).
void CenterForm(QWidget* frm);

// The error report box: "Error#: ", number, two line breaks, description, two line
// breaks, text; exclamation icon, OK, titled "Zuveru".
void ShowError(const QString& text, const ErrorInfo& error = {});
QString ErrorMessage(const QString& text, const ErrorInfo& error);

// Index of the first entry equal to value (exact, case-sensitive), or -1.
qint32 FindInList(const QString& value, const QStringList& entries);
qint32 FindInList(const QString& value, const QComboBox& list);
qint32 FindInList(const QString& value, const QListWidget& list);

// A text box's text as typed, line ends as '\n' and every other character as
// it is: toPlainText() turns a no-break space into a blank.
QString PlainTextOf(const QPlainTextEdit& box);
// Tab stops every 8 average characters of the box's font, as a Windows text box
// has them, kept so when the font changes.
void UseTextBoxTabStops(QPlainTextEdit* box);

// Twips per pixel of the primary screen (15 at 96 DPI) and the conversion.
double TwipsPerPixel();
int Twips(int twips); // twips to whole pixels
// Places a control at a design position given in twips.
void PlaceTwips(QWidget* w, int left, int top, int width, int height);
