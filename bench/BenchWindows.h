#pragma once

#include "bench/BenchHarness.h"
#include "model/FindIndex.h"

#include <QString>

// The measurements, each meant to run in a child process of its own (see
// RunInChild). Those that drive the program do it through its real windows,
// offscreen, with a fresh ZUVERU_HOME below `workDir` and the scripted box
// service answering the prompts.

// A child that only starts the program's main window and shows it: the memory
// every other measurement starts from.
ChildResult MeasureIdle(const QString& workDir);

// File, Import Text Declarations into a database just made by CreateDB: the time
// of ImportTextToDB. values[0] = records stored.
ChildResult MeasureImport(const QString& declFile, const QString& workDir);
// The same records, parsed beforehand, through a bare prepared insert into a
// database made the same way. values[0] = records stored.
ChildResult MeasureImportFloor(const QString& declFile, const QString& workDir);

// The translator's Read VB text file: CReadVB into a shown frmTranslator.
// values[0..3] = items in the Constants, Types, Functions and Subs lists.
ChildResult MeasureRead(const QString& declFile, const QString& workDir);
// Reading the file and splitting it into lines. values[0] = lines.
ChildResult MeasureReadFloor(const QString& declFile);

// Makes `dbFile` (in `dbDir`, named `name`) through CreateDB and fills it from
// the declaration file by the bare insert. Not a measurement; values[0] = rows.
ChildResult PrepareDatabase(const QString& declFile, const QString& dbDir, const QString& name);

// The switch to the Constants category of an open database (combo1_Click, so
// OpenTable) until the main window has painted the list. values[0] = names listed.
ChildResult MeasureOpenTable(const QString& dbFile, const QString& workDir);
// Loading the same names in order into a list. values[0] = names.
ChildResult MeasureOpenTableFloor(const QString& dbFile);

// Keystrokes in the main window's search box over the Constants category: each
// types the next character of a prefix of a name drawn at random. values = the
// median and 99th percentile of a keystroke's handling, then the same with the
// repaint that follows it (seconds).
ChildResult MeasureKeystrokes(const QString& dbFile, const QString& workDir, int keystrokes, quint64 seed);

// The same Type's text converted for the item box and back (its line ends, CR
// LF to LF and back), without the box. values[0] = characters.
ChildResult MeasureBoxTextConversion(qint64 lines);

// A Type of `lines` member lines shown in the main window's item box and read
// back from it (the text's line ends converted both ways, and the box filled).
// values[0] = characters read back.
ChildResult MeasureItemBox(qint64 lines, const QString& workDir);

// The translator's Save As Text of the lists read from `declFile`: the time of
// SaveFile alone, its peak memory counted from the end of the read. values[0] =
// the resident memory before the save (kB, the lists' own size and the rest of
// the process), values[1] = bytes written.
ChildResult MeasureSaveAsText(const QString& declFile, const QString& workDir);

// File, Open Database of a file already in the page cache, until OpenDB returns.
// values[0] = the file's size in bytes.
ChildResult MeasureOpenDatabase(const QString& dbFile, const QString& workDir);

// Edit, Find over a database of every category: each keystroke types the next
// character of a query drawn from a random entry (a part of its name or of its
// text's first line, or a constant's value in &H form), timed until its results
// are in the dialog. seconds = median; values = 99th percentile, then the
// median and 99th percentile with the dialog's repaint, then the time from
// opening the dialog to its first results (which reads every declaration).
ChildResult MeasureFindKeystrokes(const QString& dbFile, const QString& workDir, FindMode mode, int keystrokes,
                                  quint64 seed);

// File, Check VB Module of `module` with both sets read beforehand, as the
// program reads them from start-up on: from the file chosen until the window
// shows its findings. values[0] = findings, values[1] = the sets' reading (s).
ChildResult MeasureCheckWindow(const QString& set32, const QString& set64, const QString& module,
                               const QString& workDir);
