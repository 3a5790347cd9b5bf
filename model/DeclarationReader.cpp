#include "model/DeclarationReader.h"

#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/LineReader.h"

#include <utility>

namespace {
bool HoldsItem(LineKind kind)
{
    return kind == LineKind::Constant || kind == LineKind::Sub || kind == LineKind::Function;
}

QByteArrayView TrimmedSpaces(QByteArrayView s)
{
    qsizetype first = 0;
    qsizetype end = s.size();
    while (first < end && s[first] == ' ')
        ++first;
    while (end > first && s[end - 1] == ' ')
        --end;
    return s.sliced(first, end - first);
}

// The name rules of GetConstName, GetSubName and GetFunctionName on the bytes,
// which spares the import a string per line. Every character they look for is
// ASCII, and a Windows-1252 byte is an ASCII character exactly when its
// character is, so they find the same places.
std::optional<QByteArrayView> NameBefore(QByteArrayView text, QByteArrayView separator)
{
    const qsizetype at = text.indexOf(separator);
    if (at < 0)
        return std::nullopt;
    QByteArrayView name = TrimmedSpaces(text.first(at));
    const qsizetype quote = name.indexOf('\'');
    if (quote >= 0)
        name.truncate(quote);
    return name;
}
} // namespace

DeclarationReader::DeclarationReader(LineReader& file, Options options)
    : mFile(file)
    , mOptions(options)
{
}

bool DeclarationReader::Next()
{
    mCutShort = false;
    if (AtEnd())
        return false;

    if (mOptions.bytes) {
        if (mPending) {
            mBytes = EncodeCp1252(*std::exchange(mPending, std::nullopt));
        } else {
            mFile.ReadLine(mBytes);
            if (mFile.Error())
                return false;
        }
        // The cleaning and the line kinds read the same on bytes, and an item
        // keeps its bytes: only a Type's lines are ever decoded.
        const QByteArrayView cleaned = TrimmedNonPrintable(QByteArrayView(mBytes));
        mKind = ClassifyLine(cleaned);
        if (mKind == LineKind::TypeStart) {
            DecodeCp1252(cleaned, mLine);
            mItemBytes = {};
        } else {
            mItemBytes = HoldsItem(mKind) ? cleaned.sliced(PrefixLength(mKind)) : cleaned;
            return true;
        }
    } else {
        if (mPending) {
            mLine = *std::exchange(mPending, std::nullopt);
        } else {
            mFile.ReadLine(mLine);
            if (mFile.Error())
                return false;
        }
        TrimNonPrintable(mLine);
        mKind = ClassifyLine(mLine);
        if (mKind != LineKind::TypeStart) {
            mItem = HoldsItem(mKind) ? QStringView(mLine).sliced(PrefixLength(mKind)) : QStringView(mLine);
            return true;
        }
    }
    mItem = QStringView(mLine).sliced(PrefixLength(LineKind::TypeStart));
    return ReadType();
}

inline void DeclarationReader::AddBlockLine(QStringView line)
{
    mBlock.append(line.utf16(), std::size_t(line.size()));
    mBlock.append(u"\r\n", 2);
}

// A member line decoded straight into the block: nearly every line of a large
// file's Type blocks comes this way, and none needs a string of its own.
inline void DeclarationReader::AddBlockLine(QByteArrayView cp1252)
{
    const std::size_t at = mBlock.size();
    mBlock.resize(at + std::size_t(cp1252.size()) + 2);
    char16_t* out = mBlock.data() + at;
    for (const char byte : cp1252)
        *out++ = Cp1252Char(static_cast<unsigned char>(byte));
    *out++ = u'\r';
    *out = u'\n';
}

bool DeclarationReader::ReadType()
{
    mBlock.clear();
    AddBlockLine(mLine);
    while (!mFile.AtEnd()) {
        if (mOptions.bytes) {
            mFile.ReadLine(mBytes);
            if (mFile.Error())
                return false;
            const QByteArrayView member =
                mOptions.cleanMembers ? TrimmedNonPrintable(QByteArrayView(mBytes)) : QByteArrayView(mBytes);
            if (IsBlockBreaker(member)) {
                mCutShort = true;
                mPending = DecodeCp1252(member);
                return true;
            }
            if (IsEndLine(member)) {
                AddBlockLine(member);
                return true;
            }
            if (mOptions.cleanMembers)
                mBlock += u'\t';
            AddBlockLine(member);
            continue;
        }
        mFile.ReadLine(mMember);
        if (mFile.Error())
            return false;
        if (mOptions.cleanMembers)
            TrimNonPrintable(mMember);
        if (IsBlockBreaker(mMember)) {
            mCutShort = true;
            mPending = mMember;
            return true;
        }
        if (IsEndLine(mMember)) {
            AddBlockLine(mMember);
            return true;
        }
        if (mOptions.cleanMembers)
            mBlock += u'\t';
        AddBlockLine(mMember);
    }
    return true;
}

QStringView DeclarationReader::TypeName() const
{
    return mKind == LineKind::TypeStart ? mItem : QStringView();
}

QStringView DeclarationReader::TypeText() const
{
    return mKind == LineKind::TypeStart ? QStringView(mBlock.data(), qsizetype(mBlock.size())) : QStringView();
}

std::optional<DeclarationRecord> ImportRecord(const DeclarationReader& reader)
{
    const LineKind kind = reader.Kind();
    if (kind == LineKind::TypeStart) {
        if (reader.TypeCutShort())
            return std::nullopt;
        QString name = TrimmedNonPrintable(reader.TypeName().toString());
        if (name.isEmpty())
            return std::nullopt;
        // A comment after the name is no part of it; a name that was all comment
        // stays empty.
        const qsizetype quote = name.indexOf(QLatin1Char('\''));
        if (quote >= 0)
            name.truncate(quote);
        return DeclarationRecord{CatTypes, std::move(name), reader.TypeText().toString()};
    }
    const int table = DeclarationCategory(kind);
    if (table < 0)
        return std::nullopt;
    QString text = TrimSpaces(reader.Item().toString());
    std::optional<QString> name = DeclarationName(kind, text);
    if (!name)
        return std::nullopt;
    return DeclarationRecord{table, std::move(*name), std::move(text)};
}

std::optional<DeclarationItem> ImportItem(const DeclarationReader& reader)
{
    const LineKind kind = reader.Kind();
    const int table = DeclarationCategory(kind);
    if (table < 0)
        return std::nullopt;
    const QByteArrayView text = TrimmedSpaces(reader.ItemBytes());
    const std::optional<QByteArrayView> name =
        NameBefore(text, kind == LineKind::Constant ? QByteArrayView("=") : QByteArrayView(" Lib "));
    if (!name)
        return std::nullopt;
    return DeclarationItem{table, *name, text};
}
