#include "translator/TextWriter.h"

#include "base/Helpers.h"
#include "dialogs/DoEvents.h"
#include "model/CodePage.h"
#include "model/FileError.h"
#include "translator/SectionText.h"

#include <QIODevice>

namespace {

// Pieces are encoded into one buffer, written whenever it holds this much: the
// file is never held whole in memory, as text or as bytes.
constexpr qsizetype kWriteBuffer = 64 * 1024;

} // namespace

qint32 SaveList(const ITranslatorView& view, int i, QIODevice& f, ErrorInfo* error)
{
    DoEvents();

    QByteArray buffer;
    buffer.reserve(kWriteBuffer);
    ErrorInfo failure;
    bool writeFailed = false;
    const auto flush = [&] {
        writeFailed = !WriteAll(f, buffer, &failure);
        buffer.resize(0); // keeps its room
        return !writeFailed;
    };
    bool ok = PutSectionText(
        view, i,
        [&](QStringView piece) {
            const qsizetype at = buffer.size();
            buffer.resize(at + piece.size());
            buffer.resize(at + EncodeCp1252(piece, buffer.data() + at));
            return buffer.size() < kWriteBuffer || flush();
        },
        &failure);
    // What could be built is still written, as a list writes entry by entry.
    if (!writeFailed && !flush())
        ok = false;
    if (ok)
        return 100;
    if (error)
        *error = failure;
    ShowError(QStringLiteral("SaveList"), failure);
    return 0;
}
