#pragma once

#include "base/Helpers.h"

#include <QString>

class QWidget;
class QComboBox;
class QListWidget;
class QPlainTextEdit;

// Centres a window on its screen (left/top truncated toward zero, may be negative).
void CenterForm(QWidget* frm);

// FindInList over the entries of a list or combo control.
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
