#pragma once

#include "model/ErrorInfo.h"

#include <QString>
#include <QtGlobal>

class ITranslatorView;
class QIODevice;
class frmTranslator;

// Save As Text: the seven lists as one declaration text file, written piece by
// piece, so the file is never held whole in memory.

// The separator line written above and below every heading: 30 hyphens.
QString SectionSeparator();

// Appends section `list` to `text`: separator, heading, separator, then one entry
// per item, each ended by CR LF. False, with the reason in `error`, when an entry
// cannot be built (a Types item whose record does not exist); `text` then ends
// with the entries before it.
bool AppendSectionText(const ITranslatorView& view, int list, QString& text, ErrorInfo* error = nullptr);
// The whole section, or the part before a failing entry.
QString SectionText(const ITranslatorView& view, int list);

// Writes section i to f in Windows-1252. 100 when the whole list was written;
// 0 after showing the "SaveList" error, with the error in `error`.
qint32 SaveList(const ITranslatorView& view, int i, QIODevice& f, ErrorInfo* error = nullptr);

// Asks for the file and writes all seven lists into it. The chosen file is
// replaced only once every list has been written: a failure leaves it as it was.
void SaveFile(frmTranslator& translator);

// The "&Save As Text..." command: offers to store an unsaved edit first.
void SaveAsText(frmTranslator& translator);
