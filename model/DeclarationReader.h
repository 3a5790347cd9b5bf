#pragma once

#include "model/LineReader.h"
#include "model/TextRules.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>

// Walks a declaration text file one line at a time: each line's kind and the
// item it holds, and a Type block taken whole from its start line to its end
// line. A block cut short by a line that cannot stand inside it gives that line
// back as the next line, to be read as a line of its own.
class DeclarationReader
{
public:
    struct Options
    {
        // Lines as the file's Windows-1252 bytes, decoded only inside Type blocks
        // (ItemBytes), or as strings (Item).
        bool bytes = false;
        // Member lines cleaned of non-printable characters at both ends and, all
        // but the end line, indented by a tab; otherwise kept exactly as read.
        bool cleanMembers = true;
    };

    DeclarationReader(LineReader& file, Options options);
    DeclarationReader(const DeclarationReader&) = delete;
    DeclarationReader& operator=(const DeclarationReader&) = delete;

    // Nothing is left: the file is read and no cut-short block left a line.
    bool AtEnd() const { return !mPending && mFile.AtEnd(); }
    // Takes the next line, and after a Type start line the rest of its block.
    // False at the end or when the file fails (its Error() says why).
    bool Next();

    LineKind Kind() const { return mKind; }
    // The line cleaned; a Constant, Sub or Function line after its keyword.
    // Item() is for strings, ItemBytes() for bytes (empty for a Type).
    QStringView Item() const { return mItem; }
    QByteArrayView ItemBytes() const { return mItemBytes; }

    // A Type block: its cleaned start line after "Type ", its lines each ended by
    // CR LF, and whether a line that cannot stand in a Type cut it short (that
    // line is taken next). A block at the end of the file needs no end line.
    QStringView TypeName() const;
    QStringView TypeText() const;
    bool TypeCutShort() const { return mCutShort; }

private:
    bool ReadType();
    void AddBlockLine(QStringView line);
    void AddBlockLine(QByteArrayView cp1252);

    LineReader& mFile;
    const Options mOptions;
    LineKind mKind = LineKind::Blank;
    // The line being read; in bytes mode mLine holds only a Type's start line.
    QByteArray mBytes;
    QString mLine;
    QStringView mItem;
    QByteArrayView mItemBytes;
    std::optional<QString> mPending;
    // The Type block, gathered in one reused string; and its latest member line.
    std::u16string mBlock;
    QString mMember;
    bool mCutShort = false;
};

// What the text import stores for the line just taken: the category's table,
// the name and the text.
struct DeclarationRecord
{
    int table = 0;
    QString name;
    QString text;
};
// nullopt for a line that stores nothing: no declaration, no name in it, or a
// Type block cut short.
std::optional<DeclarationRecord> ImportRecord(const DeclarationReader& reader);

// The same for a Constant, Sub or Function line of a reader that takes bytes:
// the name and the text as the line's Windows-1252 bytes, valid until the next
// line is taken. nullopt for every other kind (a Type goes through ImportRecord)
// and for a line that gives no name.
struct DeclarationItem
{
    int table = 0;
    QByteArrayView name;
    QByteArrayView text;
};
std::optional<DeclarationItem> ImportItem(const DeclarationReader& reader);
