#include "database/CDatabase.h"

#include "base/Globals.h"
#include "base/Helpers.h"
#include "base/MousePointer.h"
#include "base/ProgramDir.h"
#include "base/UiService.h"
#include "database/IBrowserView.h"
#include "database/TypedStatement.h"
#include "model/Categories.h"
#include "model/FileLookup.h"
#include "model/TextRules.h"

#include <QDir>
#include <QFile>
#include <optional>

namespace {

// The locale and format a new file is described with; SQLite ignores both.
const QString kLocale = QStringLiteral(";LANGID=0x0409;CP=1252;COUNTRY=0");
constexpr int kFormatVersion30 = 32;

ErrorInfo NoCategoryOpen()
{
    return {kErrObjectNotSet, QStringLiteral("No category is open.")};
}

// "Constants" gives "Constant": the word the item dialogs and messages use.
QString KindOf(const QString& category)
{
    return category.left(category.size() - 1);
}

// A typed statement whose keywords name another category than the one open.
QString OtherCategoryText(int category)
{
    return QStringLiteral("this is a %1 declaration, which belongs in %2.")
        .arg(KindOf(TableName(category)), TableName(category));
}

// The file system once ignored case, so WIN32API.mdb blocks the name WIN32API.
bool EntryExistsIgnoringCase(const QString& dir, const QString& fileName)
{
    return !EntryNameNoCase(dir, fileName, QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
}

// No long operation runs but the ones of this object, and the program never ends
// under them.
class NoOperations final : public IOperationGuard
{
public:
    bool RefuseWhileOperationRuns() override { return false; }
    bool EndRequested() const override { return false; }
};

} // namespace

CDatabase::CDatabase(IBrowserView* browser, ProgressFactory progress, IOperationGuard* guard)
    : mBrowser(browser)
    , mProgress(std::move(progress))
    , mGuard(guard)
{
    static NoOperations none;
    if (!mGuard)
        mGuard = &none;
}

std::unique_ptr<IProgress> CDatabase::NewProgress() const
{
    if (mProgress)
        if (std::unique_ptr<IProgress> progress = mProgress())
            return progress;
    return std::make_unique<NoProgress>();
}

CDatabase::~CDatabase() = default;

QString CDatabase::CategoryInForce() const
{
    return mBrowser ? mBrowser->ComboText() : QString();
}

void CDatabase::RereadNameList()
{
    if (!mBrowser)
        return;
    if (mRecordset)
        mBrowser->NameListSetRows(mRecordset->Names());
    else
        mBrowser->NameListSetRows({});
}

void CDatabase::ReportChangedElsewhere(const QString& name)
{
    Ui().messageBox(QStringLiteral("The item %1 was changed or removed by another program. "
                                   "The list has been read again.")
                        .arg(name),
                    MsgButtons::Ok, MsgIcon::Exclamation);
    if (mRecordset && mRecordset->Reload())
        mRecordset.reset();
    RereadNameList();
}

bool CDatabase::OpenDB(const QString& f)
{
    if (mGuard->RefuseWhileOperationRuns())
        return false;
    SetMousePointer(MousePointer::Hourglass);
    CloseDB();

    ErrorInfo error;
    mDatabase = mWorkspace.OpenDatabase(f, &error);
    if (!mDatabase) {
        SetMousePointer(MousePointer::Default);
        ShowError(QStringLiteral("Can't open database."), error);
        return false;
    }

    if (mBrowser) {
        mBrowser->ComboClear();
        for (int i = 0; i < kTableCount; ++i)
            mBrowser->ComboAddItem(TableName(i));
        mBrowser->SetEditItemMenusEnabled(true);
        const QString name = mDatabase->Name();
        mBrowser->SetCaption(AppTitle() + QStringLiteral(" - ")
                             + name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).toUpper());
    }
    mFind.Open(*mDatabase);
    SetMousePointer(MousePointer::Default);
    return true;
}

void CDatabase::CloseDB()
{
    mFind.Close();
    // The browsing set's statements belong to the connection: they go first.
    mRecordset.reset();
    mDatabase.reset();
    if (mBrowser) {
        mBrowser->SetEditItemMenusEnabled(false);
        mBrowser->SetCaption(AppTitle());
    }
}

void CDatabase::CreateDB()
{
    if (mGuard->RefuseWhileOperationRuns())
        return;
    const QString dir = ProgramDir();
    QString answer;
    for (;;) {
        const QString typed = Ui().inputBox(QStringLiteral("Enter a name for the new database:"),
                                            QStringLiteral("Create Database"), QStringLiteral("WIN32API"));
        if (typed.isEmpty())
            return;
        answer = typed;
        const qsizetype dot = answer.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            answer.truncate(dot);
        // The answer names a file in the program's directory and nothing else.
        if (answer.isEmpty() || answer.contains(QLatin1Char('/'))) {
            Ui().messageBox(QStringLiteral("The name %1 can't be used for a database file.").arg(typed), MsgButtons::Ok,
                            MsgIcon::Exclamation);
            continue;
        }
        if (!EntryExistsIgnoringCase(dir, answer + QStringLiteral(".mdb")))
            break;
        Ui().messageBox(QStringLiteral("A file of this name already exists."), MsgButtons::Ok, MsgIcon::None, answer);
    }

    const QString path = dir + QLatin1Char('/') + answer;
    SetMousePointer(MousePointer::Hourglass);
    CloseDB();

    ErrorInfo error;
    mDatabase = mWorkspace.CreateDatabase(path, kLocale, kFormatVersion30, &error);
    if (mDatabase) {
        error = CreateSchema();
        if (error) {
            // A half-made file would block the name and fail to open later.
            const QString file = mDatabase->FilePath();
            mDatabase.reset();
            QFile::remove(file);
        }
    }
    if (!mDatabase) {
        SetMousePointer(MousePointer::Default);
        ShowError(QStringLiteral("Unable to create database."), error);
        return;
    }

    OpenDB(path);
    if (mBrowser)
        mBrowser->combo1_Click();
    SetMousePointer(MousePointer::Default);
}

ErrorInfo CDatabase::CreateSchema()
{
    return mDatabase->InTransaction([this] {
        ErrorInfo error;
        for (int i = 0; i < kTableCount && !error; ++i)
            error = mDatabase->AppendTable(CategoryTable(TableName(i)));
        return error;
    });
}

void CDatabase::OpenTable(const QString& s)
{
    SetMousePointer(MousePointer::Hourglass);
    mRecordset.reset();
    ErrorInfo error;
    if (mDatabase)
        mRecordset = DaoRecordset::Open(*mDatabase, s, &error);
    // Without a set the list must not go on offering the previous category's names.
    RereadNameList();
    SetMousePointer(MousePointer::Default);
    // Opening the file reads only a few pages of each table: a damaged one
    // elsewhere shows here. A category that is no table simply lists nothing.
    if (error && error.number != kErrInvalidArgument)
        ShowError(QStringLiteral("Can't open database."), error);
}

qint32 CDatabase::MoveTo(const QString& s)
{
    if (mRecordset && mRecordset->FindFirstEqual(s))
        return -1;
    ShowError(QStringLiteral("Unable to locate record"));
    return 0;
}

void CDatabase::DisplayItem()
{
    const QString name = mBrowser ? mBrowser->NameListSelectedName() : QString();
    MoveTo(name);
    if (!mRecordset || !mRecordset->HasCurrent() || !mBrowser)
        return;
    QString text;
    const ErrorInfo error = mRecordset->Text(&text);
    if (!error) {
        mBrowser->SetItemText(text);
    } else if (error.number == kErrRecordChanged) {
        mBrowser->SetItemText(QString());
        ReportChangedElsewhere(name);
    } else {
        mBrowser->SetItemText(QString());
        ShowError(QStringLiteral("Unable to locate record"), error);
    }
}

void CDatabase::MoveListTo(const QString& s)
{
    if (!mRecordset)
        return;
    if (mRecordset->FindFirstAtOrAfter(s) && mBrowser) {
        SetMousePointer(MousePointer::Hourglass);
        mBrowser->NameListSetText(mRecordset->Name());
        SetMousePointer(MousePointer::Default);
    }
    RereadNameList();
}

CDatabase::StoreOutcome CDatabase::StoreNewItem(const QString& typed)
{
    StoreOutcome outcome;
    const QString category = CategoryInForce();
    // A whole statement is stored in the stored form, under its own name.
    const TypedStatement statement = ReadTypedStatement(TrimSpaces(typed));
    if (statement.category >= 0 && statement.category != TableIndex(category)) {
        outcome.result = StoreOutcome::OtherCategory;
        outcome.category = statement.category;
        return outcome;
    }
    const QString& text = statement.text;

    QString name;
    if (category == TableName(CatTypes)) {
        name = GetTypeName(text);
    } else {
        // Unlike GetConstName, a "'" stays part of the name here.
        const QString separator = category == TableName(CatConstants) ? QStringLiteral("=") : QStringLiteral(" Lib ");
        const qsizetype at = text.indexOf(separator);
        if (at >= 0)
            name = TrimSpaces(text.left(at));
    }
    if (name.isEmpty()) {
        outcome.result = StoreOutcome::NoName;
        return outcome;
    }

    outcome.name = name;
    outcome.error = mRecordset ? mRecordset->AddNew(name, text) : NoCategoryOpen();
    if (!outcome.error) {
        outcome.result = StoreOutcome::Stored;
        mFind.Stored(TableIndex(mRecordset->Table()), QString(), name);
    } else if (outcome.error.number == kErrDuplicateName)
        outcome.result = StoreOutcome::Duplicate;
    else
        outcome.result = StoreOutcome::Failed;
    return outcome;
}

void CDatabase::AddNewItem()
{
    if (mGuard->RefuseWhileOperationRuns())
        return;
    if (!mBrowser)
        return;
    for (;;) {
        const QString kind = KindOf(CategoryInForce());
        const QString typed =
            mBrowser->ShowNewItemDialog(QStringLiteral("New ") + kind + QStringLiteral(" Declaration"),
                                        QStringLiteral("Enter new ") + kind + QStringLiteral(" declaration"));
        if (typed.isEmpty())
            return;

        const StoreOutcome outcome = StoreNewItem(typed);
        switch (outcome.result) {
        case StoreOutcome::Stored:
            mBrowser->UnloadNewItemDialog();
            // Shown at once, so the user sees where the new name went.
            RereadNameList();
            return;
        case StoreOutcome::NoName:
            Ui().messageBox(QStringLiteral("An error occured when trying to read this item as a ")
                                + KindOf(CategoryInForce()),
                            MsgButtons::Ok, MsgIcon::None, AppTitle());
            break;
        case StoreOutcome::OtherCategory:
            Ui().messageBox(QStringLiteral("The item was not added: ") + OtherCategoryText(outcome.category),
                            MsgButtons::Ok, MsgIcon::Exclamation);
            break;
        case StoreOutcome::Duplicate:
            Ui().messageBox(
                QStringLiteral("An item named %1 already exists in %2.").arg(outcome.name, CategoryInForce()),
                MsgButtons::Ok, MsgIcon::Exclamation);
            break;
        case StoreOutcome::Failed: ShowError(QStringLiteral("Unable to add the new item."), outcome.error); break;
        }
        // The dialog comes back holding what the user typed.
    }
}

void CDatabase::SaveItem()
{
    if (mGuard->RefuseWhileOperationRuns())
        return;
    if (!mBrowser)
        return;
    const QString name = mBrowser->NameListSelectedName();
    if (MoveTo(name) == 0)
        return;

    const QString text = mBrowser->ItemText();
    if (text.isEmpty()) {
        DeleteItem();
        return;
    }
    QString stored;
    const ErrorInfo read = mRecordset->Text(&stored);
    if (read.number == kErrRecordChanged) {
        // The edited text stays in the box: the user may store it as a new item.
        ReportChangedElsewhere(name);
        return;
    }
    if (!read && stored == text)
        return;

    const QString category = CategoryInForce();
    if (TableIndex(category) < 0)
        return;
    // An edit into a whole statement is stored in the stored form, as a new item is.
    const TypedStatement statement = ReadTypedStatement(text);
    if (statement.category >= 0 && statement.category != TableIndex(category)) {
        Ui().messageBox(QStringLiteral("The item was not saved: ") + OtherCategoryText(statement.category),
                        MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }
    const QString& form = statement.text;
    if (!read && form == stored) {
        // The keywords were all that changed: the box shows the stored text again.
        mBrowser->SetItemText(form);
        return;
    }
    std::optional<QString> newName;
    if (category == TableName(CatTypes)) {
        const QString typeName = GetTypeName(form);
        if (!typeName.isEmpty())
            newName = typeName;
    } else if (category == TableName(CatConstants)) {
        newName = GetConstName(form);
    } else if (category == TableName(CatFunctions)) {
        newName = GetFunctionName(form);
    } else {
        newName = GetSubName(form);
    }
    // The edited text stays in the box either way; only the user throws it away.
    if (!newName || newName->isEmpty()) {
        Ui().messageBox(QStringLiteral("The item was not saved: its text can't be read as a %1.").arg(KindOf(category)),
                        MsgButtons::Ok, MsgIcon::Exclamation);
        return;
    }

    const QString previous = mRecordset->Name();
    const ErrorInfo error = mRecordset->Edit(*newName, form);
    if (!error)
        mFind.Stored(TableIndex(mRecordset->Table()), previous, *newName);
    if (error.number == kErrRecordChanged) {
        ReportChangedElsewhere(name);
        return;
    }
    if (error.number == kErrDuplicateName)
        Ui().messageBox(
            QStringLiteral("The item was not saved: an item named %1 already exists in %2.").arg(*newName, category),
            MsgButtons::Ok, MsgIcon::Exclamation);
    else if (error)
        ShowError(QStringLiteral("Unable to save item."), error);

    RereadNameList();
    // A renamed item stays the selected one, so the next save goes to it again.
    if (!error && *newName != name)
        mBrowser->NameListSetText(mRecordset->Name());
    // The box shows what is stored: Add would otherwise list the keywords twice.
    if (!error && form != text)
        mBrowser->SetItemText(form);
}

void CDatabase::DeleteItem()
{
    if (mGuard->RefuseWhileOperationRuns())
        return;
    if (!mBrowser || mBrowser->NameListCount() == 0)
        return;
    const QString name = mBrowser->NameListSelectedName();
    if (name.isEmpty())
        return;
    const MsgResult answer =
        Ui().messageBox(QStringLiteral("Delete the following item from the database?") + gCRLF + gCRLF + name,
                        MsgButtons::YesNo, MsgIcon::Question, QStringLiteral("Confirm Delete"));
    if (answer != MsgResult::Yes)
        return;
    if (MoveTo(name) == 0)
        return;

    SetMousePointer(MousePointer::Hourglass);
    const QString gone = mRecordset->Name();
    const ErrorInfo error = mRecordset->Delete();
    if (error.number == kErrRecordChanged) {
        SetMousePointer(MousePointer::Default);
        ReportChangedElsewhere(name);
        return;
    }
    if (error) {
        // Emptying the text box now would look like a delete that worked.
        SetMousePointer(MousePointer::Default);
        ShowError(QStringLiteral("Unable to delete item."), error);
        return;
    }
    mFind.Deleted(TableIndex(mRecordset->Table()), gone);
    mBrowser->SetItemText(QString());
    RereadNameList();
    SetMousePointer(MousePointer::Default);
}
