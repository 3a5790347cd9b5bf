#include "widgets/AddItem.h"

#include "dialogs/WindowHelpers.h"
#include "model/TextRules.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QPushButton* MakeButton(QWidget* parent, const QString& caption, int left)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(Twips(left), Twips(2700), Twips(1215), Twips(375));
    // Enter belongs to the text box: no button may take it.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

AddItem::AddItem(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("AddItem"));
    setWindowTitle(QStringLiteral("New Declaration"));
    setModal(true);
    setFixedSize(Twips(6405), Twips(3270));

    mLabel1 = new QLabel(QStringLiteral("Enter New Declaration:"), this);
    mLabel1->setObjectName(QStringLiteral("Label1"));
    mLabel1->setGeometry(Twips(180), Twips(240), Twips(3495), Twips(255));

    mText1 = new QPlainTextEdit(this);
    mText1->setObjectName(QStringLiteral("Text1"));
    mText1->setGeometry(Twips(180), Twips(600), Twips(6075), Twips(1875));
    mText1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mText1->setTabChangesFocus(false);
    UseTextBoxTabStops(mText1);

    mPaste = MakeButton(this, QStringLiteral("Paste"), 2400);
    mPaste->setObjectName(QStringLiteral("Paste"));
    mCancel = MakeButton(this, QStringLiteral("Cancel"), 3720);
    mCancel->setObjectName(QStringLiteral("Cancel"));
    mOK = MakeButton(this, QStringLiteral("OK"), 5040);
    mOK->setObjectName(QStringLiteral("OK"));
    mOK->setEnabled(false);

    connect(mText1, &QPlainTextEdit::textChanged, this, &AddItem::Text1_Change);
    connect(mPaste, &QPushButton::clicked, this, &AddItem::Paste_Click);
    connect(mCancel, &QPushButton::clicked, this, &AddItem::Cancel_Click);
    connect(mOK, &QPushButton::clicked, this, &AddItem::OK_Click);

    CenterForm(this);
    mText1->setFocus();
}

AddItem::~AddItem() = default;

QString AddItem::Text() const
{
    return FromBoxText(PlainTextOf(*mText1));
}

void AddItem::SetText(const QString& text)
{
    mText1->setPlainText(ToBoxText(text));
}

QString AddItem::Prompt() const
{
    return mLabel1->text();
}

void AddItem::SetPrompt(const QString& prompt)
{
    mLabel1->setText(prompt);
}

void AddItem::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape; this dialog is left through its buttons only.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddItem::closeEvent(QCloseEvent* event)
{
    // A window manager may still offer to close a window without a close box.
    event->ignore();
}

void AddItem::Text1_Change()
{
    mOK->setEnabled(!mText1->document()->isEmpty());
}

void AddItem::Paste_Click()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    SetText(clipboard ? clipboard->text() : QString());
}

void AddItem::Cancel_Click()
{
    mText1->clear();
    reject();
}

void AddItem::OK_Click()
{
    accept();
}
