#pragma once

#include <QString>

class frmTranslator;

// What File > Read VB text file does once the file is chosen: the lists are
// emptied, then the file is read into them.
void ReadIntoLists(frmTranslator& window, const QString& path);
