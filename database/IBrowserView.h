#pragma once

#include <QString>
#include <QStringList>

// What CDatabase drives of the main window. The Browser implements it; tests and
// benchmarks may use a recording double.
class IBrowserView
{
public:
    virtual ~IBrowserView() = default;

    // A long operation runs for the main window (true) or has ended (false):
    // every window is disabled meanwhile, each to get its own state back.
    virtual void SetBusy(bool busy) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    // Enables or disables the Edit and Item menus as a whole.
    virtual void SetEditItemMenusEnabled(bool enabled) = 0;

    // The category selector Combo1.
    virtual void ComboClear() = 0;
    virtual void ComboAddItem(const QString& text) = 0;
    virtual int ComboCount() const = 0;
    virtual int ComboIndex() const = 0; // -1 when none is selected
    virtual void SetComboIndex(int index) = 0;
    virtual QString ComboText() const = 0;
    virtual void combo1_Click() = 0;

    // The name list DBList1. Re-reading its rows hands it the browsing set's names
    // in order; a list handed the same (shared) QStringList again need not reset.
    virtual void NameListSetRows(const QStringList& names) = 0;
    virtual QString NameListSelectedName() const = 0;
    // Setting the list's text selects the row of that name.
    virtual void NameListSetText(const QString& name) = 0;
    virtual int NameListCount() const = 0;

    // The item text box txtItem, in CR LF form.
    virtual QString ItemText() const = 0;
    virtual void SetItemText(const QString& text) = 0;

    // The New Declaration dialog: shown modally with that caption and prompt and
    // holding `text`; returns its text, empty when cancelled. It stays loaded
    // (hidden) until UnloadNewItemDialog.
    virtual QString ShowNewItemDialog(const QString& caption, const QString& prompt) = 0;
    virtual void UnloadNewItemDialog() = 0;
};
