#pragma once

#include "database/IBrowserView.h"

#include <QList>
#include <QString>
#include <QStringList>

class CDatabase;

// A main window without widgets: keeps what CDatabase sets, answers what it asks,
// and behaves like the window where that matters (combo1_Click opens the selected
// category and empties the item text; the New Declaration dialog keeps its text
// until it is unloaded). Every field is public so tests can set and read it.
class RecordingView : public IBrowserView
{
public:
    explicit RecordingView(CDatabase* database = nullptr)
        : database(database)
    {
    }

    CDatabase* database = nullptr; // the one combo1_Click opens tables in

    QString caption;
    bool menusEnabled = true; // the window's design state
    QStringList comboItems;
    int comboIndex = -1;
    int comboClicks = 0;

    // The name list: the rows it holds and the selected row (-1 for none).
    QStringList rows;
    int selectedRow = -1;
    int rowRereads = 0; // every NameListSetRows
    int rowResets = 0;  // those that handed a list not shared with the one held
    QString itemText;

    // The New Declaration dialog. Each showing takes the next answer, the text the
    // user leaves in the box when choosing OK; none left means Cancel.
    struct DialogShowing
    {
        QString caption;
        QString prompt;
        QString textShown; // what the box held when it came up
    };
    QStringList newItemAnswers;
    QList<DialogShowing> dialogShowings;
    QString dialogText;
    bool dialogLoaded = false;
    int dialogUnloads = 0;

    // What a click on a row does to the selection (no DisplayItem).
    void SelectName(const QString& name);

    // Every SetBusy, in order.
    QList<bool> busyStates;
    bool Busy() const { return !busyStates.isEmpty() && busyStates.last(); }

    void SetBusy(bool busy) override { busyStates << busy; }
    void SetCaption(const QString& text) override { caption = text; }
    void SetEditItemMenusEnabled(bool enabled) override { menusEnabled = enabled; }

    void ComboClear() override;
    void ComboAddItem(const QString& text) override { comboItems.append(text); }
    int ComboCount() const override { return int(comboItems.size()); }
    int ComboIndex() const override { return comboIndex; }
    void SetComboIndex(int index) override { comboIndex = index; }
    QString ComboText() const override;
    void combo1_Click() override;

    void NameListSetRows(const QStringList& names) override;
    QString NameListSelectedName() const override;
    void NameListSetText(const QString& name) override;
    int NameListCount() const override { return int(rows.size()); }

    QString ItemText() const override { return itemText; }
    void SetItemText(const QString& text) override { itemText = text; }

    QString ShowNewItemDialog(const QString& dialogCaption, const QString& prompt) override;
    void UnloadNewItemDialog() override;

private:
    // Row of the name equal to `name` without case, or -1 (the rows are in name order).
    int RowOf(const QString& name) const;
};
