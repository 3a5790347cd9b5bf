#pragma once

#include "translator/ListSort.h"
#include "translator/frmTranslator.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CProgressDlg;
class LineReader;

// Reads a declaration text file into the translator's Constants, Types,
// Functions and Subs lists and the type table gTypes. Lives for one read.
class CReadVB
{
public:
    explicit CReadVB(frmTranslator& translator);
    ~CReadVB();
    CReadVB(const CReadVB&) = delete;
    CReadVB& operator=(const CReadVB&) = delete;

    // The file name within Path.
    QString Name;
    // The folder, ending with "/": the file read is Path followed by Name.
    QString Path;

    void Read();

private:
    void PrepareLists();
    void ReadDeclarations(const QString& path);
    // Reads the rest of a Type block whose cleaned start line is `line`. Returns
    // the line that cut an unterminated block short, for the caller to read next.
    std::optional<QString> ReadType(LineReader& file, const QString& line, int list);
    void ShowLists();
    void AddItem(int list, QStringView text, qint32 tag);
    void AddItem(int list, QByteArrayView cp1252);

    frmTranslator& mTranslator;
    std::unique_ptr<CProgressDlg> mProgress;
    // Items gathered while reading, moved into the lists once at the end.
    std::array<ReadListItems, 4> mItems;
    std::array<ListSortKeys, 4> mKeys;
    // The Type block being read, and its latest line.
    std::u16string mBlock;
    QString mMember;
};
