// The Item and Edit commands of the Import Declarations window.

#include "translator/frmTranslator.h"

#include "base/Globals.h"
#include "base/UiService.h"
#include "dialogs/WindowHelpers.h"
#include "model/Categories.h"
#include "model/TextRules.h"
#include "widgets/AddItem.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// A text cursor's selection with the box's "\n" line breaks.
QString SelectionText(const QTextCursor& cursor)
{
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void PutOnClipboard(const QString& boxText)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(FromBoxText(boxText));
}

} // namespace

void frmTranslator::QuerySaveChanges()
{
    if (Ui().messageBox(QStringLiteral("Save changes to current item?"), MsgButtons::YesNo, MsgIcon::Question,
                        QStringLiteral("New Item"))
        == MsgResult::Yes)
        meSave_Click();
}

void frmTranslator::QueryDelete()
{
    if (Ui().messageBox(QStringLiteral("Delete the current item?"), MsgButtons::YesNo, MsgIcon::Question,
                        QStringLiteral("Save Changes"))
        == MsgResult::Yes)
        miRemove_Click();
}

void frmTranslator::meSave_Click()
{
    const int L = mCmb->currentIndex();
    const int a = SelectedIndex(L);
    const QString text = EditorText();

    if (text.isEmpty()) {
        QueryDelete();
    } else if (L == CatTypes) {
        const qsizetype lineEnd = text.indexOf(gCRLF);
        if (lineEnd < 0)
            return;
        const QString first = TrimSpaces(text.left(lineEnd));
        const qsizetype blank = first.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return;
        const QString name = first.mid(blank + 1);
        if (a >= 0) {
            TypeRecord* record = gTypes.At(ListItemTag(L, a));
            SetListItemText(L, a, name);
            if (record) {
                record->Name = name;
                record->Text = text;
            }
        }
    } else if (a >= 0) {
        SetListItemText(L, a, text);
    }
    SetDirty(0);
    SetListsDirty(-1);
}

void frmTranslator::miNew_Click()
{
    if (!mAddItem)
        mAddItem = std::make_unique<AddItem>(this);
    Ui().execDialog(mAddItem.get());
    const QString text = mAddItem->Text();
    if (text.isEmpty()) {
        mAddItem.reset();
        return;
    }

    const int L = mCmb->currentIndex();
    int position = -1;
    if (L == CatTypes) {
        const qsizetype lineEnd = text.indexOf(gCRLF);
        const QString first = lineEnd < 0 ? QString() : text.left(lineEnd);
        if (!first.startsWith(QLatin1String("Type "))) {
            // The dialog stays loaded with the rejected text, ready for correction.
            Ui().messageBox(QStringLiteral("Bad type"), MsgButtons::Ok, MsgIcon::None);
            return;
        }
        const QString name = first.mid(5);
        position = AddListItem(CatTypes, name, gTypes.Add({name, text, 0}));
    } else {
        position = AddListItem(L, text, 0);
    }

    SetListsDirty(-1);
    SelectItem(L, position);
    // The count shown would otherwise stay one short until the list is shown again.
    mLCount->setText(QString::number(ListCount(L)));
    mAddItem.reset();
}

void frmTranslator::miRemove_Click()
{
    const int L = mCmb->currentIndex();
    const int a = SelectedIndex(L);
    if (a >= 0) {
        RemoveListItem(L, a);
        SetEditorText(QString());
        SetListsDirty(-1);
        mLCount->setText(QString::number(ListCount(L)));
    }
    if (ListCount(L) > 0)
        SelectItem(L, 0);
    SetDirty(0);
}

void frmTranslator::meCut_Click()
{
    QTextCursor cursor = mText1->textCursor();
    if (!cursor.hasSelection()) {
        mText1->selectAll();
        PutOnClipboard(PlainTextOf(*mText1));
    } else {
        PutOnClipboard(SelectionText(cursor));
        cursor.removeSelectedText();
        mText1->setTextCursor(cursor);
    }
    SetDirty(-1);
}

void frmTranslator::meCopy_Click()
{
    if (!mText1->textCursor().hasSelection())
        mText1->selectAll();
    PutOnClipboard(SelectionText(mText1->textCursor()));
}

void frmTranslator::mePaste_Click()
{
    QTextCursor cursor = mText1->textCursor();
    cursor.insertText(ToBoxText(QGuiApplication::clipboard()->text()));
    mText1->setTextCursor(cursor);
    SetDirty(-1);
}

void frmTranslator::meDelete_Click()
{
    QTextCursor cursor = mText1->textCursor();
    if (!cursor.hasSelection()) {
        if (cursor.atEnd())
            return;
        // The box holds a CR LF as one "\n", so one character takes the whole break.
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    mText1->setTextCursor(cursor);
    SetDirty(-1);
}
