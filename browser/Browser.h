#pragma once

#include "database/IBrowserView.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AddItem;
class CDatabase;
class frmFind;
class NameListModel;
class QAction;
class QComboBox;
class QLabel;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace vb {
class VerifiedSets;
struct DocPage;
} // namespace vb

// The main window: category selector, search box, the current item's text, the
// name list of the open category and the selection list for the clipboard.
// Closing it ends the program.
class Browser : public QMainWindow, public IBrowserView
{
    Q_OBJECT

public:
    // Every command goes to `database`, which outlives the window.
    explicit Browser(CDatabase& database, QWidget* parent = nullptr);
    ~Browser() override;

    CDatabase& Database() const { return mDatabase; }

    // Opens the Import Declarations window; set by whoever owns that window.
    std::function<void()> OnOpenTranslator;
    // Opens the Check VB Module window; set by whoever owns that window.
    std::function<void()> OnCheckModule;
    // The verified sets that Copy for 64-bit VBA and the documentation links
    // use; they outlive the window. Without them both work as for an unknown entry.
    void SetVerifiedSets(const vb::VerifiedSets* sets) { mSets = sets; }
    // The reference page of a declaration of the database, where the sets know it.
    std::optional<vb::DocPage> Documentation(int category, const QString& name, const QString& text) const;
    // Opens a page in the desktop's browser; the status line says when none did.
    void OpenDocumentation(const vb::DocPage& page);
    // The page of the item shown, if any.
    std::optional<vb::DocPage> ShownItemPage() const;

    // IBrowserView
    void SetBusy(bool busy) override;
    void SetCaption(const QString& caption) override;
    void SetEditItemMenusEnabled(bool enabled) override;
    void ComboClear() override;
    void ComboAddItem(const QString& text) override;
    int ComboCount() const override;
    int ComboIndex() const override;
    void SetComboIndex(int index) override;
    QString ComboText() const override;
    void combo1_Click() override;
    void NameListSetRows(const QStringList& names) override;
    QString NameListSelectedName() const override;
    void NameListSetText(const QString& name) override;
    int NameListCount() const override;
    QString ItemText() const override;
    void SetItemText(const QString& text) override;
    QString ShowNewItemDialog(const QString& caption, const QString& prompt) override;
    void UnloadNewItemDialog() override;

    // Lays the window out from the splitters' tops; also the resize handler.
    void Form_Resize();

    bool ItemDirty() const { return mItemDirty; }
    // The New Declaration dialog while it is loaded, else null.
    AddItem* NewItemDialog() const { return mAddItem.get(); }
    // The Find Declarations dialog once Edit, Find has opened it, else null.
    frmFind* FindDialog() const { return mFind; }

    // Switches to `category` and shows the item `name` as a search would; what
    // the Find dialog does with a chosen result.
    void ShowFoundItem(int category, const QString& name);
    // Adds an entry to the selection list as Add does with the item text.
    void AddEntry(const QString& text, int category);
    // The status line's message (Add with Types), empty when none is shown.
    QString StatusText() const;
    // File, Create Database; a new database opened is empty, and the status line
    // says how to fill it. Start-up asks for a database through it too.
    void mfCreateDB_Click();

    // Controls.
    QComboBox* Combo1() const { return mCombo1; }
    QComboBox* srch() const { return mSrch; }
    QPushButton* btnAdd() const { return mBtnAdd; }
    QPushButton* btnCopy() const { return mBtnCopy; }
    QPlainTextEdit* txtItem() const { return mTxtItem; }
    QLabel* split(int index) const; // 1 or 2; null otherwise
    QListView* DBList1() const { return mDBList1; }
    NameListModel* NameList() const { return mNames; }
    QListWidget* lstAdd() const { return mLstAdd; }

    // Menus and their entries.
    QMenu* mf_File() const { return mFile; }
    QMenu* mi_Item() const { return mItem; }
    QMenu* me_Edit() const { return mEdit; }
    QMenu* mp_PopText() const { return mPopText; }
    QAction* mfCreateDB() const { return mActCreateDB; }
    QAction* mfOpenDB() const { return mActOpenDB; }
    QAction* mfTranslator() const { return mActTranslator; }
    QAction* mfImport() const { return mActImport; }
    QAction* mfExit() const { return mActExit; }
    QAction* miNew() const { return mActNew; }
    QAction* miReplace() const { return mActReplace; }
    QAction* miDelete() const { return mActDelete; }
    QAction* meAdd() const { return mActAdd; }
    QAction* meRemove() const { return mActRemove; }
    QAction* meCopy() const { return mActCopy; }
    QAction* meCopy64() const { return mActCopy64; }
    QAction* meFind() const { return mActFind; }
    QAction* meAddTypes() const { return mActAddTypes; }
    QAction* mfCheck() const { return mActCheck; }
    QAction* meDocumentation() const { return mActDoc; }
    // The status line's link to the shown item's reference page.
    QLabel* lblDoc() const { return mLblDoc; }
    QAction* mpAdd() const { return mActPopAdd; }
    QAction* mpCopyOne() const { return mActPopCopyOne; }
    QAction* mpCopyAll() const { return mActPopCopyAll; }
    QAction* mpAddTypes() const { return mActPopAddTypes; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Building the window (Browser.cpp).
    void CreateControls();
    void CreateMenus();
    void ConnectControls();
    void FillSearchList();
    // Says on the two Copy commands which VBA each writes for.
    void DescribeCopyCommands();
    void SelectNameRow(int row);
    int NameListWholeRowHeight(int requested) const;

    // Commands (BrowserCommands.cpp).
    void mfOpenDB_Click();
    void mfTranslator_Click();
    void mfImport_Click();
    void miReplace_Click();
    void mi_Item_Open();
    void me_Edit_Open();
    void Search();
    void DisplaySelectedItem();
    void AddToSelection();
    void RemoveFromSelection();
    void CopySelection();
    void CopySelectionWith(QString (*prefix)(int category));
    void CopyThisItem();
    void txtItem_Change();
    void DBList1_SelectionChanged();
    void DBList1_Clicked();
    bool PopupAt(QMenu* menu, QEvent* event);
    // The Item or Edit command a key runs now, or null.
    QAction* LiveCommandFor(const QKeyEvent& key) const;
    bool ShortcutIsLive(const QAction* action) const;

    // Find and Add with Types (BrowserFind.cpp).
    void CreateFindMenus();
    void ConnectFindMenus();
    void FindMenusOpen();
    void meFind_Click();
    void AddWithTypes();

    // Check, documentation links and Copy for 64-bit VBA (BrowserCheck.cpp).
    void CreateCheckMenus();
    void ConnectCheckMenus();
    void CopyFor64BitVba();
    void UpdateDocLink();
    void meDocumentation_Click();

    QComboBox* mCombo1 = nullptr;
    QComboBox* mSrch = nullptr;
    QPushButton* mBtnAdd = nullptr;
    QPushButton* mBtnCopy = nullptr;
    QPlainTextEdit* mTxtItem = nullptr;
    QLabel* mSplit1 = nullptr;
    QLabel* mSplit2 = nullptr;
    QListView* mDBList1 = nullptr;
    NameListModel* mNames = nullptr;
    QListWidget* mLstAdd = nullptr;

    QMenu* mFile = nullptr;
    QMenu* mItem = nullptr;
    QMenu* mEdit = nullptr;
    QMenu* mPopText = nullptr;
    QAction* mActCreateDB = nullptr;
    QAction* mActOpenDB = nullptr;
    QAction* mActTranslator = nullptr;
    QAction* mActImport = nullptr;
    QAction* mActExit = nullptr;
    QAction* mActNew = nullptr;
    QAction* mActReplace = nullptr;
    QAction* mActDelete = nullptr;
    QAction* mActAdd = nullptr;
    QAction* mActRemove = nullptr;
    QAction* mActCopy = nullptr;
    QAction* mActPopAdd = nullptr;
    QAction* mActPopCopyOne = nullptr;
    QAction* mActPopCopyAll = nullptr;
    QAction* mActCopy64 = nullptr;
    QAction* mActFind = nullptr;
    QAction* mActAddTypes = nullptr;
    QAction* mActPopAddTypes = nullptr;
    QAction* mActCheck = nullptr;
    QAction* mActDoc = nullptr;
    QLabel* mLblDoc = nullptr;
    const vb::VerifiedSets* mSets = nullptr;
    bool mDocLinkPending = false;
    // What Copy for 64-bit VBA last said of the entries it could not check; the
    // next copy takes it away.
    QString mCopyMessage;

    CDatabase& mDatabase;
    std::unique_ptr<AddItem> mAddItem;
    frmFind* mFind = nullptr; // a child of the window

    bool mItemDirty = false;
    // The last file chosen by Open Database or Import Text Declarations.
    QString mLastFile;
    // Set while the program moves the name list, so only the user's moves display.
    bool mMovingNameList = false;
    // The press that made a row current has displayed it already.
    bool mDisplayedOnPress = false;
};
