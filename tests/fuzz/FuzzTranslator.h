#pragma once

#include "translator/frmTranslator.h"

#include <QByteArray>
#include <QString>
#include <vector>

class ScriptedUi;

// A real Import Declarations window, offscreen, kept for the whole run; boxes go
// to a scripted double that answers OK.
struct FuzzTranslator
{
    static void Initialize(int* argc, char*** argv);
    static frmTranslator& Window();
    static ScriptedUi& Ui();

    // Empties the lists as the File command does, then reads `file` with the
    // window's reader. Returns the messages the read showed.
    static QStringList Read(const QByteArray& file);
};

// A type as the translator holds it: the Types item and the record it points at.
struct FuzzType
{
    QString name;
    QString text;
    friend bool operator==(const FuzzType&, const FuzzType&) = default;
};

// The items of one list, in the list's order.
QStringList ListTexts(const frmTranslator& window, int list);
// The Types list with every item's record; false when a tag points at no record.
bool ListTypes(const frmTranslator& window, std::vector<FuzzType>* types);

// Whether the texts are in the lists' order (CompareNoCase, never decreasing).
bool IsSorted(const QStringList& texts);
// What a sorted list shows after the given texts were added in this order.
QStringList SortedLikeList(QStringList texts);
std::vector<FuzzType> SortedLikeList(std::vector<FuzzType> types);
