#pragma once

class frmTranslator;
class QWidget;

// The File commands of the Import Declarations window.

// Lets the user choose a declaration text file and reads it into the lists.
void ReadVBText(frmTranslator& translator);
// Empties the lists and returns the window to its state before any read.
void ClearLists(frmTranslator& translator);

// The program's one Import Declarations window: shown without blocking the
// caller, brought to the front when open already, loaded afresh after a close.
frmTranslator* ShowTranslator();
// The open window, or null.
frmTranslator* OpenTranslator();
// Closes the window if it is open (the program is ending).
void CloseTranslator();
