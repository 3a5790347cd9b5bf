#include "support/RecordingView.h"

#include "database/CDatabase.h"
#include "model/TextRules.h"

#include <algorithm>

void RecordingView::SelectName(const QString& name)
{
    selectedRow = int(rows.indexOf(name));
}

void RecordingView::ComboClear()
{
    comboItems.clear();
    comboIndex = -1;
}

QString RecordingView::ComboText() const
{
    return comboIndex >= 0 && comboIndex < comboItems.size() ? comboItems.at(comboIndex) : QString();
}

void RecordingView::combo1_Click()
{
    ++comboClicks;
    if (comboIndex < 0 && !comboItems.isEmpty())
        comboIndex = 0;
    if (database)
        database->OpenTable(ComboText());
    itemText.clear();
}

void RecordingView::NameListSetRows(const QStringList& names)
{
    ++rowRereads;
    if (names.isSharedWith(rows))
        return;
    ++rowResets;
    const QString selected = NameListSelectedName();
    rows = names;
    selectedRow = selected.isEmpty() ? -1 : int(rows.indexOf(selected));
}

QString RecordingView::NameListSelectedName() const
{
    return selectedRow >= 0 && selectedRow < rows.size() ? rows.at(selectedRow) : QString();
}

void RecordingView::NameListSetText(const QString& name)
{
    const int row = RowOf(name);
    if (row >= 0)
        selectedRow = row;
}

int RecordingView::RowOf(const QString& name) const
{
    const auto at = std::lower_bound(rows.cbegin(), rows.cend(), name,
                                     [](const QString& a, const QString& b) { return CompareNoCase(a, b) < 0; });
    if (at == rows.cend() || CompareNoCase(*at, name) != 0)
        return -1;
    return int(at - rows.cbegin());
}

QString RecordingView::ShowNewItemDialog(const QString& dialogCaption, const QString& prompt)
{
    dialogLoaded = true;
    dialogShowings.append({dialogCaption, prompt, dialogText});
    dialogText = newItemAnswers.isEmpty() ? QString() : newItemAnswers.takeFirst();
    return dialogText;
}

void RecordingView::UnloadNewItemDialog()
{
    dialogLoaded = false;
    dialogText.clear();
    ++dialogUnloads;
}
