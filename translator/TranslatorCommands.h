#pragma once

class frmTranslator;

// The File commands of the Import Declarations window.

// Lets the user choose a declaration text file and reads it into the lists.
void ReadVBText(frmTranslator& translator);
// "Import to &Database": stores the four declaration lists in the open database.
void ImportListsToDatabase(frmTranslator& translator);
// Asks for the file and writes all seven lists into it. The chosen file is
// replaced only once every list has been written: a failure leaves it as it was.
void SaveFile(frmTranslator& translator);
// The "&Save As Text..." command: offers to store an unsaved edit first.
void SaveAsText(frmTranslator& translator);
// Empties the lists and returns the window to its state before any read.
void ClearLists(frmTranslator& translator);
