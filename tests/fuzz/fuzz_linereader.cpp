// The line reader against a plain split of the same bytes: every line, every
// read position, and the end, whatever the line ends and wherever the reader's
// blocks happen to cut the file.

#include "FuzzFile.h"

#include "model/CodePage.h"
#include "model/LineReader.h"

#include <vector>

namespace {

struct Line
{
    QByteArray bytes;
    qint64 endPos; // bytes consumed once the line and its end are read
};

// A line ends at CR, at LF or at CR LF; the last one may have no end.
std::vector<Line> Split(const QByteArray& file)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    const qsizetype n = file.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && file[end] != '\r' && file[end] != '\n')
            ++end;
        qsizetype next = end;
        if (end < n)
            next = (file[end] == '\r' && end + 1 < n && file[end + 1] == '\n') ? end + 2 : end + 1;
        lines.push_back({file.mid(start, end - start), next});
        start = next;
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the block size: small ones put every line end and
    // every CR LF pair across a block boundary somewhere.
    const qsizetype block = data[0] == 0 ? LineReader::kDefaultBlockSize : qsizetype(data[0] % 17 + 1);
    const QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    WriteFuzzFile(file);

    LineReader reader;
    reader.SetBlockSize(block);
    ErrorInfo error;
    FUZZ_CHECK(reader.Open(FuzzFilePath(), &error));
    FUZZ_CHECK(!error.failed());
    FUZZ_CHECK(reader.Size() == file.size());
    FUZZ_CHECK(reader.Pos() == 0);

    // Every third line comes as bytes into a reused buffer, as the translator
    // takes them.
    QByteArray bytes;
    int count = 0;
    for (const Line& expected : Split(file)) {
        FUZZ_CHECK(!reader.AtEnd());
        if (++count % 3 == 0) {
            reader.ReadLine(bytes);
            FUZZ_CHECK(bytes == expected.bytes);
        } else {
            const QString line = reader.ReadLine();
            FUZZ_CHECK(line == DecodeCp1252(expected.bytes));
        }
        FUZZ_CHECK(reader.Pos() == expected.endPos);
    }
    FUZZ_CHECK(reader.AtEnd());
    FUZZ_CHECK(reader.Pos() == file.size());
    FUZZ_CHECK(!reader.Error().failed());
    // Reading past the end is harmless and gives nothing.
    FUZZ_CHECK(reader.ReadLine().isEmpty());
    FUZZ_CHECK(reader.AtEnd());
    reader.Close();
    return 0;
}
