#pragma once

#include "database/ITranslatorView.h"

#include <QMainWindow>
#include <QString>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class CListProcessor;

// One item of a translator list: its text and its integer tag.
struct ListItem
{
    QString text;
    qint32 tag = 0;
};

// The "Import Declarations" window: seven sorted lists, an editor, and the
// commands that read, tidy, save and import them.
class frmTranslator : public QMainWindow, public ITranslatorView
{
    Q_OBJECT

public:
    explicit frmTranslator(QWidget* parent = nullptr);
    ~frmTranslator() override;

    // Lists. Every list is sorted with CompareNoCase; an item's tag is its Qt::UserRole.
    QListWidget* lst(int i) const;
    // Inserts at the item's sorted place (after equal names) and returns that position.
    int AddListItem(int list, const QString& text, qint32 tag);
    // Replaces a whole list at once: a stable sort, then one fill (for large reads).
    void SetListItems(int list, std::vector<ListItem> items);
    // Changes an item's text in place; its position and tag stay.
    void SetListItemText(int list, int index, const QString& text);
    void RemoveListItem(int list, int index);
    void ClearList(int list);

    // ITranslatorView
    QWidget* Window() override { return this; }
    int ListCount(int list) const override;
    QString ListItemText(int list, int index) const override;
    qint32 ListItemTag(int list, int index) const override;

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

    // Controls other parts drive.
    QComboBox* cmb() const;
    QPlainTextEdit* Text1() const;
    QMenu* mItem() const;
    QMenu* mEdit() const;
    QMenu* mProcess() const;

private:
    qint32 mItemDirty = 0;
    qint32 mListsDirty = 0;
};
