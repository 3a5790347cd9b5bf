#pragma once

#include "model/ErrorInfo.h"

#include <QString>
#include <QStringList>

class QWidget;
class QComboBox;
class QListWidget;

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

// Twips per pixel of the primary screen (15 at 96 DPI) and the conversion.
double TwipsPerPixel();
int Twips(int twips); // twips to whole pixels
// Places a control at a design position given in twips.
void PlaceTwips(QWidget* w, int left, int top, int width, int height);
