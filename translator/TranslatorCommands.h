#pragma once

class frmTranslator;

// The File commands of the Import Declarations window.

// Lets the user choose a declaration text file and reads it into the lists.
void ReadVBText(frmTranslator& translator);
// Empties the lists and returns the window to its state before any read.
void ClearLists(frmTranslator& translator);

