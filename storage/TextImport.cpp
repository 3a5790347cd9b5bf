#include "storage/TextImport.h"

#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/DeclarationReader.h"
#include "model/LineReader.h"
#include "model/Progress.h"
#include "storage/DaoBatch.h"

#include <cstring>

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
    // Lines are taken as the file's bytes: a declaration line goes to the
    // database from them without becoming a string; only Type blocks are decoded.
    DeclarationReader declarations(file, {.bytes = true});
    qint64 count = 0;
    // A program that is ending stops here; what was stored stays stored.
    bool goOn = true;
    while (!declarations.AtEnd() && goOn) {
        // On time, whatever the lines were: a file of duplicates stores
        // nothing but still holds the lock while it is read.
        if (const ErrorInfo error = mBatches->Stored())
            return error;
        // The lines of a Type block are not counted.
        if (!declarations.Next())
            break;
        ++count;
        // A Type cut short is dropped, but the line that cut it is read next as
        // a declaration of its own.
        if (declarations.Kind() == LineKind::TypeStart) {
            if (const std::optional<DeclarationRecord> record = ImportRecord(declarations))
                if (const ErrorInfo error = Add(record->table, record->name, record->text))
                    return error;
        } else if (const std::optional<DeclarationItem> item = ImportItem(declarations)) {
            if (const ErrorInfo error = Add(item->table, item->name, item->text))
                return error;
        }
        if (count % kProgressStep == 0)
            goOn = mProgress.Update(file.Pos(), file.Size());
    }
    // A read that failed before the first line ends the loop as if the file
    // were empty.
    return file.Error();
}

ErrorInfo TextImport::Add(int table, const QString& name, const QString& text)
{
    const ErrorInfo error = mSets[std::size_t(table)].AddNew(name, text);
    return error.number == kErrDuplicateName ? Log(text) : error;
}

ErrorInfo TextImport::Add(int table, QByteArrayView name, QByteArrayView text)
{
    const ErrorInfo error = mSets[std::size_t(table)].AddNewUtf8(Utf8Of(name, mName), Utf8Of(text, mText));
    return error.number == kErrDuplicateName ? Log(DecodeCp1252(text)) : error;
}

ErrorInfo TextImport::Log(const QString& text)
{
    return mLog.WriteLine(text) ? ErrorInfo{} : mLog.Error();
}
