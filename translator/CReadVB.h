#pragma once

#include "translator/ListSort.h"
#include "translator/frmTranslator.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DeclarationReader;
class IProgress;

// Reads a declaration text file into the translator's Constants, Types,
// Functions and Subs lists and the window's type table. Lives for one read.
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
    // Enters the Type block just read into the window's type table and the Types list.
    void AddType(const DeclarationReader& declarations);
    void ShowLists();
    // Closes the progress window, if shown, and gives the windows back.
    void EndProgress();
    void AddItem(int list, QStringView text, qint32 tag);
    void AddItem(int list, QByteArrayView cp1252);

    frmTranslator& mTranslator;
    // The read's own controller, a local of Read.
    IProgress* mProgress = nullptr;
    bool mProgressShown = false;
    // Items gathered while reading, moved into the lists once at the end.
    std::array<ReadListItems, 4> mItems;
    std::array<ListSortKeys, 4> mKeys;
};
