#include "storage/TextImport.h"

#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/DeclarationReader.h"
#include "model/LineReader.h"
#include "model/Progress.h"
#include "storage/DaoBatch.h"

#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr int kProgressStep = 20;

// The UTF-8 of a Windows-1252 text: its own bytes when they are all ASCII, as
// nearly every declaration's are; otherwise the text converted into `buffer`.
QByteArrayView Utf8Of(QByteArrayView cp1252, std::string& buffer)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(cp1252.data());
    const qsizetype n = cp1252.size();
    qsizetype ascii = 0;
    for (quint64 word; ascii + 8 <= n; ascii += 8) {
        std::memcpy(&word, bytes + ascii, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
    }
    while (ascii < n && bytes[ascii] < 0x80)
        ++ascii;
    if (ascii == n)
        return cp1252;
    buffer.assign(cp1252.data(), std::size_t(ascii));
    for (qsizetype i = ascii; i < n; ++i) {
        // Every character of the code page lies below U+10000, outside the surrogates.
        const char16_t c = Cp1252Char(bytes[i]);
        if (c < 0x80) {
            buffer += char(c);
        } else if (c < 0x800) {
            buffer += char(0xC0 | (c >> 6));
            buffer += char(0x80 | (c & 0x3F));
        } else {
            buffer += char(0xE0 | (c >> 12));
            buffer += char(0x80 | ((c >> 6) & 0x3F));
            buffer += char(0x80 | (c & 0x3F));
        }
    }
    return QByteArrayView(buffer.data(), qsizetype(buffer.size()));
}

// A line of the file as the import stores it: its table, or none, and its
// name and text as UTF-8 in its block's bytes.
struct ParsedLine
{
    int table = -1;
    qsizetype name = 0;
    qsizetype nameLength = 0;
    qsizetype text = 0;
    qsizetype textLength = 0;
    // The file's position once the line was taken.
    qint64 pos = 0;
};

struct ParsedBlock
{
    std::vector<ParsedLine> lines;
    std::string bytes;
    // The file ends after these lines: read to its end, or failed (`error`);
    // `failed` when a line was asked for and none came.
    bool last = false;
    bool failed = false;
    ErrorInfo error;

    QByteArrayView Name(const ParsedLine& line) const { return {bytes.data() + line.name, line.nameLength}; }
    QByteArrayView Text(const ParsedLine& line) const { return {bytes.data() + line.text, line.textLength}; }
};

// Takes the file's lines apart on a thread of its own, a few blocks ahead of
// the storing, which alone touches the database: the reading and converting
// then costs the import next to nothing. The blocks come in the file's order.
class ParseAhead
{
public:
    static constexpr std::size_t kLinesPerBlock = 512;
    static constexpr std::size_t kBlocksAhead = 4;

    explicit ParseAhead(LineReader& file)
        : mFile(file)
        , mThread([this] { Run(); })
    {
    }
    ~ParseAhead()
    {
        {
            const std::lock_guard lock(mMutex);
            mStop = true;
        }
        mChanged.notify_all();
        mThread.join();
    }
    ParseAhead(const ParseAhead&) = delete;
    ParseAhead& operator=(const ParseAhead&) = delete;

    // The next block, valid until the next call; waits for it.
    const ParsedBlock& Next()
    {
        {
            std::unique_lock lock(mMutex);
            if (mCurrent)
                mSpare.push_back(std::move(mCurrent));
            mChanged.wait(lock, [this] { return !mReady.empty(); });
            mCurrent = std::move(mReady.front());
            mReady.pop_front();
        }
        // There is room for another block ahead.
        mChanged.notify_all();
        return *mCurrent;
    }

private:
    void Run()
    {
        DeclarationReader declarations(mFile, {.bytes = true});
        std::string name;
        std::string text;
        for (;;) {
            std::unique_ptr<ParsedBlock> block;
            {
                std::unique_lock lock(mMutex);
                mChanged.wait(lock, [this] { return mStop || mReady.size() < kBlocksAhead; });
                if (mStop)
                    return;
                if (!mSpare.empty()) {
                    block = std::move(mSpare.back());
                    mSpare.pop_back();
                }
            }
            if (!block)
                block = std::make_unique<ParsedBlock>();
            block->last = false;
            block->failed = false;
            block->error = {};
            block->lines.clear();
            block->bytes.clear();
            while (block->lines.size() < kLinesPerBlock) {
                const bool atEnd = declarations.AtEnd();
                if (atEnd || !declarations.Next()) {
                    block->last = true;
                    block->failed = !atEnd;
                    block->error = mFile.Error();
                    break;
                }
                ParsedLine& line = block->lines.emplace_back();
                line.pos = mFile.Pos();
                const auto keep = [&line, &block](QByteArrayView n, QByteArrayView t) {
                    line.name = qsizetype(block->bytes.size());
                    line.nameLength = n.size();
                    block->bytes.append(n.data(), std::size_t(n.size()));
                    line.text = qsizetype(block->bytes.size());
                    line.textLength = t.size();
                    block->bytes.append(t.data(), std::size_t(t.size()));
                };
                // A Type cut short is dropped, but the line that cut it is read
                // next as a declaration of its own.
                if (declarations.Kind() == LineKind::TypeStart) {
                    if (const std::optional<DeclarationRecord> record = ImportRecord(declarations)) {
                        line.table = record->table;
                        keep(QByteArrayView(record->name.toUtf8()), QByteArrayView(record->text.toUtf8()));
                    }
                } else if (const std::optional<DeclarationItem> item = ImportItem(declarations)) {
                    line.table = item->table;
                    keep(Utf8Of(item->name, name), Utf8Of(item->text, text));
                }
            }
            const bool last = block->last;
            {
                const std::lock_guard lock(mMutex);
                mReady.push_back(std::move(block));
            }
            mChanged.notify_all();
            if (last)
                return;
        }
    }

    LineReader& mFile;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::unique_ptr<ParsedBlock>> mReady;
    std::vector<std::unique_ptr<ParsedBlock>> mSpare;
    std::unique_ptr<ParsedBlock> mCurrent;
    bool mStop = false;
    std::thread mThread;
};

} // namespace

TextImport::TextImport(DaoDatabase& db, IProgress& progress, QString logFile)
    : mDb(db)
    , mProgress(progress)
    , mLogFile(std::move(logFile))
{
}

ErrorInfo TextImport::Run(const QString& f)
{
    ErrorInfo error;
    for (int c = CatConstants; c <= CatSubs && !error; ++c)
        error = mSets[std::size_t(c)].Open(mDb, TableName(c));
    if (!error)
        mLog.Open(mLogFile, &error);
    LineReader file;
    if (!error)
        file.Open(f, &error);
    if (!error) {
        DaoBatch batches(mDb);
        mBatches = &batches;
        error = ReadLines(file);
        // Whatever was stored before a failure stays stored.
        const ErrorInfo committed = batches.Finish();
        if (!error)
            error = committed;
        mBatches = nullptr;
    }
    file.Close();
    if (!mLog.Close() && !error)
        error = mLog.Error();
    for (DaoAppendSet& set : mSets)
        set.Close();
    return error;
}

ErrorInfo TextImport::ReadLines(LineReader& file)
{
    const qint64 size = file.Size();
    ParseAhead lines(file);
    qint64 count = 0;
    // A program that is ending stops here; what was stored stays stored.
    bool goOn = true;
    while (goOn) {
        const ParsedBlock& block = lines.Next();
        for (const ParsedLine& line : block.lines) {
            // On time, whatever the lines were: a file of duplicates stores
            // nothing but still holds the lock while it is read.
            if (const ErrorInfo error = mBatches->Stored())
                return error;
            // The lines of a Type block are not counted.
            ++count;
            if (line.table >= 0)
                if (const ErrorInfo error = Add(line.table, block.Name(line), block.Text(line)))
                    return error;
            if (count % kProgressStep == 0 && !(goOn = mProgress.Update(line.pos, size)))
                break;
        }
        if (!goOn)
            return {};
        if (block.last) {
            if (block.failed)
                if (const ErrorInfo error = mBatches->Stored())
                    return error;
            // A read that failed before the first line ends the loop as if the
            // file were empty.
            return block.error;
        }
    }
    return {};
}

ErrorInfo TextImport::Add(int table, QByteArrayView name, QByteArrayView text)
{
    const ErrorInfo error = mSets[std::size_t(table)].AddNewUtf8(name, text);
    return error.number == kErrDuplicateName ? Log(QString::fromUtf8(text)) : error;
}

ErrorInfo TextImport::Log(const QString& text)
{
    return mLog.WriteLine(text) ? ErrorInfo{} : mLog.Error();
}
