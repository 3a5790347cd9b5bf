#pragma once

#include <QString>
#include <QStringList>

class frmTranslator;

// What the list tests share: table rows written on one line, and the lists of a
// real window read and filled as the reader does.

// Rows are written with '|' for CR LF, so a table row stays on one line.
QString Lines(const char* text);

// The texts of one of the window's lists, in order.
QStringList Texts(const frmTranslator& w, int list);

// Adds a Type block as the reader does: a record in the type table and its name in the list.
void AddType(frmTranslator& w, const QString& block);
