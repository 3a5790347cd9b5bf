#pragma once

#include "model/ErrorInfo.h"

#include <QtGlobal>

class ITranslatorView;
class QIODevice;

// Writes section i of Save As Text (see SectionText.h) to f in Windows-1252,
// piece by piece, so the file is never held whole in memory. 100 when the whole
// list was written; 0 after showing the "SaveList" error, with the error in `error`.
qint32 SaveList(const ITranslatorView& view, int i, QIODevice& f, ErrorInfo* error = nullptr);
