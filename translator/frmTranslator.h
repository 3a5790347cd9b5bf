#pragma once

#include "model/ITranslatorView.h"
#include "translator/ListSort.h"
#include "translator/TranslatorList.h"
#include "translator/TranslatorListModel.h"
#include "translator/TypeTable.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class AddItem;
class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class CDatabase;
class CListProcessor;

// The "Import Declarations" window: seven sorted lists, an editor, and the
// commands that read, tidy, save and import them.
class frmTranslator : public QMainWindow, public ITranslatorView
{
    Q_OBJECT

public:
    // "&Import to Database..." stores the lists in `database`; without one it
    // does nothing.
    explicit frmTranslator(CDatabase* database = nullptr, QWidget* parent = nullptr);
    ~frmTranslator() override;

    // Lists. Every list is sorted with CompareNoCase; an item's tag is its Qt::UserRole.
    TranslatorList* lst(int i) const;
    // Inserts at the item's sorted place (after equal names) and returns that position.
    int AddListItem(int list, const QString& text, qint32 tag);
    // Replaces a whole list at once: a stable sort, then one fill (for large reads).
    void SetListItems(int list, std::vector<ListItem> items);
    // The same for items read from a file and already sorted as the list sorts.
    void SetSortedListItems(int list, ReadListItems items);
    // Changes an item's text in place; its position and tag stay.
    void SetListItemText(int list, int index, const QString& text);
    void RemoveListItem(int list, int index);
    void ClearList(int list);

    // ITranslatorView
    void SetBusy(bool busy) override;
    int ListCount(int list) const override;
    QString ListItemText(int list, int index) const override;
    qint32 ListItemTag(int list, int index) const override;
    std::optional<QString> TypeText(qint32 tag) const override;

    // Public operations other parts call.
    void Form_Resize();
    void SetDirty(qint32 n);
    void QuerySaveChanges();
    void QueryDelete();
    void cmb_Click();
    void SetFont();
    qint32 ListsDirty() const { return mListsDirty; }
    void SetListsDirty(qint32 dirty) { mListsDirty = dirty; }
    qint32 ItemDirty() const { return mItemDirty; }
    CDatabase* Database() const { return mDatabase; }
    // The Type blocks behind the Types list, read and edited with the lists.
    TypeTable& Types() { return gTypes; }
    const TypeTable& Types() const { return gTypes; }

    // Controls other parts drive.
    QComboBox* cmb() const;
    QPlainTextEdit* Text1() const;
    QMenu* mItem() const;
    QMenu* mEdit() const;
    QMenu* mProcess() const;

    // The editor's text with CR LF line breaks, and setting it from such a text.
    QString EditorText() const;
    void SetEditorText(const QString& crlfText);

    // The rest of the window, for the splitter and for tests.
    QLabel* split() const { return mSplit; }
    QLineEdit* LCount() const { return mLCount; }
    QLineEdit* lnum() const { return mLnum; }
    QLabel* lbl(int i) const;
    QMenu* mFile() const { return mFileMenu; }
    QMenu* meFont() const { return mFontMenu; }
    QAction* mfConvertVB() const { return mActConvertVB; }
    QAction* mfSaveDB() const { return mActSaveDB; }
    QAction* mfSave() const { return mActSave; }
    QAction* mfClear() const { return mActClear; }
    QAction* mfExit() const { return mActExit; }
    QAction* miNew() const { return mActNew; }
    QAction* miRemove() const { return mActRemove; }
    QAction* meCut() const { return mActCut; }
    QAction* meCopy() const { return mActCopy; }
    QAction* mePaste() const { return mActPaste; }
    QAction* meDelete() const { return mActDelete; }
    QAction* meSave() const { return mActSave_; }
    QAction* moStrip() const { return mActStrip; }
    QAction* moStripTypecomments() const { return mActStripTypeComments; }
    QAction* moSubstitute() const { return mActSubstitute; }

    // The font chosen from the Font menu; kept for the rest of the run.
    static QString SelectedFont() { return mSelectedFont; }

    // Menu commands.
    void miNew_Click();
    void miRemove_Click();
    void meCut_Click();
    void meCopy_Click();
    void mePaste_Click();
    void meDelete_Click();
    void meSave_Click();
    void mef_Click(const QString& fontName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void FillFontMenu();
    void lst_Click(int i);
    // Makes `index` the selected item of `list` and runs the item-selection steps.
    void SelectItem(int list, int index);
    // Index of the selected item of `list`, or -1.
    int SelectedIndex(int list) const;
    void Process(qint32 code);
    // The enabled Edit command a key runs, or null.
    QAction* EditActionFor(const QKeyEvent& key) const;

    CDatabase* mDatabase = nullptr;
    TypeTable gTypes;
    qint32 mItemDirty = 0;
    qint32 mListsDirty = 0;
    static QString mSelectedFont;

    QWidget* mClient = nullptr;
    QComboBox* mCmb = nullptr;
    std::array<QLabel*, 3> mLbl{};
    QLineEdit* mLCount = nullptr;
    QLineEdit* mLnum = nullptr;
    QPlainTextEdit* mText1 = nullptr;
    QLabel* mSplit = nullptr;
    std::array<TranslatorList*, 7> mLst{};

    QMenu* mFileMenu = nullptr;
    QMenu* mItemMenu = nullptr;
    QMenu* mEditMenu = nullptr;
    QMenu* mProcessMenu = nullptr;
    QMenu* mFontMenu = nullptr;
    QAction* mActConvertVB = nullptr;
    QAction* mActSaveDB = nullptr;
    QAction* mActSave = nullptr;
    QAction* mActClear = nullptr;
    QAction* mActExit = nullptr;
    QAction* mActNew = nullptr;
    QAction* mActRemove = nullptr;
    QAction* mActCut = nullptr;
    QAction* mActCopy = nullptr;
    QAction* mActPaste = nullptr;
    QAction* mActDelete = nullptr;
    QAction* mActSave_ = nullptr;
    QAction* mActStrip = nullptr;
    QAction* mActStripTypeComments = nullptr;
    QAction* mActSubstitute = nullptr;

    std::unique_ptr<CListProcessor> mProcessor;
    // Kept after "Bad type", so the next New starts from the rejected text.
    std::unique_ptr<AddItem> mAddItem;
};
