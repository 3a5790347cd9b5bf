#include "model/DeclarationReader.h"

#include "model/Categories.h"
#include "model/CodePage.h"
#include "model/LineReader.h"

#include <utility>

namespace {
constexpr QStringView kCRLF = u"\r\n";
}

DeclarationReader::DeclarationReader(LineReader& file, Options options)
    : mFile(file)
    , mOptions(options)
{
}

bool DeclarationReader::AtEnd() const
{
    return !mPending && mFile.AtEnd();
}

bool DeclarationReader::Next()
{
    mItem = {};
    mItemBytes = {};
    mCutShort = false;
    if (AtEnd())
        return false;

    const int typePrefix = PrefixLength(LineKind::TypeStart);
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
        if (mKind == LineKind::TypeStart)
            DecodeCp1252(cleaned, mLine);
        else
            mItemBytes = cleaned.sliced(PrefixLength(mKind));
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
        if (mKind != LineKind::TypeStart)
            mItem = QStringView(mLine).sliced(PrefixLength(mKind));
    }
    if (mKind == LineKind::TypeStart) {
        mItem = QStringView(mLine).sliced(typePrefix);
        return ReadType();
    }
    return true;
}

bool DeclarationReader::ReadType()
{
    mBlock.clear();
    AddBlockLine({}, mLine);
    const QStringView indent = mOptions.cleanMembers ? QStringView(u"\t") : QStringView();
    while (!mFile.AtEnd()) {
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
            AddBlockLine({}, mMember);
            return true;
        }
        AddBlockLine(indent, mMember);
    }
    return true;
}

void DeclarationReader::AddBlockLine(QStringView indent, QStringView line)
{
    for (QStringView part : {indent, line, kCRLF})
        mBlock.append(part.utf16(), std::size_t(part.size()));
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
