#pragma once

#include "model/Progress.h"
#include "storage/Dao.h"
#include "storage/FindSource.h"

#include <QString>
#include <memory>

class IBrowserView;
class ITranslatorView;

// The program's one access path to the declaration database. Drives the main
// window through IBrowserView; the imports show their progress through what
// `progress` makes, and `guard` keeps a command from starting while a long
// operation runs. Without them nothing is shown and nothing is refused.
class CDatabase
{
public:
    explicit CDatabase(IBrowserView* browser = nullptr, ProgressFactory progress = {},
                       IOperationGuard* guard = nullptr);
    ~CDatabase();
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;

    void SetBrowser(IBrowserView* browser) { mBrowser = browser; }
    IBrowserView* Browser() const { return mBrowser; }

    bool OpenDB(const QString& f);
    void OpenTable(const QString& s);
    void DisplayItem();
    qint32 MoveTo(const QString& s);
    void AddNewItem();
    void MoveListTo(const QString& s);
    void SaveItem();
    void DeleteItem();
    void CloseDB();
    void ImportTextToDB(const QString& f);
    void CreateDB();
    // The translator window hands itself in: its four declaration lists are stored.
    void ImportTranslationsToDB(ITranslatorView& translator);

    bool IsOpen() const { return mDatabase != nullptr; }
    // The open database, for reading across its tables (finding); null when none.
    DaoDatabase* Database() const { return mDatabase.get(); }
    // Its declarations for finding, read as soon as it opens and kept current
    // with what is stored.
    FindSource& Find() { return mFind; }

private:
    // What became of a typed new item.
    struct StoreOutcome
    {
        enum Result { Stored, NoName, OtherCategory, Duplicate, Failed } result = Failed;
        QString name;
        int category = -1; // OtherCategory: the one the typed keywords name
        ErrorInfo error;
    };
    StoreOutcome StoreNewItem(const QString& typed);
    ErrorInfo CreateSchema();
    QString CategoryInForce() const;
    void RereadNameList();
    // After kErrRecordChanged: says so and reads the names of the category again.
    void ReportChangedElsewhere(const QString& name);

    std::unique_ptr<IProgress> NewProgress() const;

    IBrowserView* mBrowser = nullptr;
    ProgressFactory mProgress;
    IOperationGuard* mGuard;
    DaoWorkspace mWorkspace;
    std::unique_ptr<DaoDatabase> mDatabase;
    std::unique_ptr<DaoRecordset> mRecordset;
    FindSource mFind;
};
