#pragma once

#include <QtGlobal>

class frmTranslator;
class IProgress;

// The Process menu's bulk rewrites of the translator's lists: 1 strips comments,
// 2 replaces "As Long"-style clauses by type-suffix characters, 3 strips the
// comments inside Type blocks. Runs over whole lists without asking anything.
class CListProcessor
{
public:
    explicit CListProcessor(frmTranslator& translator);
    ~CListProcessor();
    CListProcessor(const CListProcessor&) = delete;
    CListProcessor& operator=(const CListProcessor&) = delete;

    void ProcessLists(qint32 n);

private:
    void ShowListName(int i);
    void StripComments(int i);
    void ShortenTypes(int i);
    void StripTypeComments();
    void ReportProgress(int j, int count);

    frmTranslator& mTranslator;
    int mList = -1; // the list being processed, -1 between runs
    // The run's own controller, a local of ProcessLists; null between runs.
    IProgress* mProgress = nullptr;
    bool mGoOn = true; // false once the program is ending
};
