#include "model/LineReader.h"

#include "model/CodePage.h"
#include "model/FileError.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The first CR or LF from `from` on, or `size`. Every byte of every file passes
// here: sixteen at a time, a line of declaration costs a few steps, not one a byte.
qsizetype FindLineEnd(const char* data, qsizetype from, qsizetype size)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; from + 16 <= size; from += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + from));
        const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, cr), _mm_cmpeq_epi8(chunk, lf)));
        if (ends != 0)
            return from + __builtin_ctz(unsigned(ends));
    }
#endif
    while (from < size && data[from] != '\r' && data[from] != '\n')
        ++from;
    return from;
}

} // namespace

bool LineReader::Open(const QString& path, ErrorInfo* error)
{
    Close();
    mFile.setFileName(path);
    if (QFileInfo(path).isDir() || !mFile.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (QFileInfo(path).isDir())
            mError = {kErrPathFileAccess, QStringLiteral("Cannot open ") + path + QStringLiteral(": it is a folder")};
        else
            mError = OpenFileError(mFile);
        mEof = true;
        if (error)
            *error = mError;
        return false;
    }
    mSize = mFile.size();
    Fill();
    if (error)
        *error = {};
    return true;
}

void LineReader::Close()
{
    if (mFile.isOpen())
        mFile.close();
    mBuffer.clear();
    mStart = 0;
    mConsumed = 0;
    mSize = 0;
    mEof = false;
    mError = {};
}

bool LineReader::IsOpen() const
{
    return mFile.isOpen();
}

bool LineReader::AtEnd() const
{
    return mStart >= mBuffer.size() && mEof;
}

void LineReader::SetBlockSize(qsizetype bytes)
{
    mBlockSize = std::max<qsizetype>(bytes, 1);
}

// Drops the consumed bytes and appends the next block. False when nothing more
// could be read (end of file or a read error).
bool LineReader::Fill()
{
    if (mEof)
        return false;
    if (mStart > 0) {
        const qsizetype rest = mBuffer.size() - mStart;
        if (rest > 0)
            std::memmove(mBuffer.data(), mBuffer.constData() + mStart, size_t(rest));
        mBuffer.resize(rest);
        mStart = 0;
    }
    const qsizetype have = mBuffer.size();
    // Grow by doubling, so a single huge line costs linear time.
    if (mBuffer.capacity() < have + mBlockSize)
        mBuffer.reserve(std::max(mBuffer.capacity() * 2, have + mBlockSize));
    mBuffer.resize(have + mBlockSize);
    const qint64 got = mFile.isOpen() ? mFile.read(mBuffer.data() + have, mBlockSize) : 0;
    if (got < 0) {
        mBuffer.resize(have);
        mError = ReadFileError(mFile);
        mEof = true;
        return false;
    }
    mBuffer.resize(have + qsizetype(got));
    if (got == 0 || mFile.atEnd())
        mEof = true;
    return got > 0;
}

template <typename Take>
void LineReader::Next(Take&& take)
{
    qsizetype scan = mStart;
    for (;;) {
        const char* data = mBuffer.constData();
        const qsizetype size = mBuffer.size();
        qsizetype end = FindLineEnd(data, scan, size);
        if (end == size) {
            const qsizetype scanned = end - mStart;
            if (Fill()) {
                scan = mStart + scanned;
                continue;
            }
            // The last line, without a line end (or nothing left at all).
            const qsizetype length = mBuffer.size() - mStart;
            take(QByteArrayView(mBuffer.constData() + mStart, length));
            mStart = mBuffer.size();
            mConsumed += length;
            return;
        }

        const qsizetype length = end - mStart;
        take(QByteArrayView(data + mStart, length));
        qsizetype terminator = 1;
        if (data[end] == '\r') {
            if (end + 1 == size && !mEof) {
                // The LF that may follow this CR is in the next block.
                const qsizetype offset = end - mStart;
                Fill();
                end = mStart + offset;
            }
            if (end + 1 < mBuffer.size() && mBuffer.at(end + 1) == '\n')
                terminator = 2;
        }
        mStart = end + terminator;
        mConsumed += length + terminator;
        if (mStart >= mBuffer.size())
            Fill();
        return;
    }
}

QString LineReader::ReadLine()
{
    QString line;
    Next([&line](QByteArrayView bytes) { line = DecodeCp1252(bytes); });
    return line;
}

void LineReader::ReadLine(QString& line)
{
    Next([&line](QByteArrayView bytes) { DecodeCp1252(bytes, line); });
}

void LineReader::ReadLine(QByteArray& bytes)
{
    Next([&bytes](QByteArrayView line) {
        bytes.resize(line.size());
        if (!line.isEmpty())
            std::memcpy(bytes.data(), line.data(), std::size_t(line.size()));
    });
}
