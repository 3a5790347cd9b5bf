#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The New Declaration dialog: collects one declaration text. It hides itself on
// OK or Cancel; an empty Text() afterwards means the user cancelled. It has no
// close button and ignores Escape, so only its buttons leave it.
class AddItem : public QDialog
{
    Q_OBJECT

public:
    explicit AddItem(QWidget* parent = nullptr);
    ~AddItem() override;

    // The text in CR LF form.
    QString Text() const;
    void SetText(const QString& text);
    QString Prompt() const;
    void SetPrompt(const QString& prompt);

    QLabel* Label1() const { return mLabel1; }
    QPlainTextEdit* Text1() const { return mText1; }
    QPushButton* Paste() const { return mPaste; }
    QPushButton* Cancel() const { return mCancel; }
    QPushButton* OK() const { return mOK; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Text1_Change();
    void Paste_Click();
    void Cancel_Click();
    void OK_Click();

    QLabel* mLabel1 = nullptr;
    QPlainTextEdit* mText1 = nullptr;
    QPushButton* mPaste = nullptr;
    QPushButton* mCancel = nullptr;
    QPushButton* mOK = nullptr;
};
