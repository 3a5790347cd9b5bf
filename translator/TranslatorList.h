#pragma once

#include <QListView>

class TranslatorListModel;

// One of the translator's seven lists: a list view over its own items, with the
// current-row calls of a list widget.
class TranslatorList : public QListView
{
    Q_OBJECT

public:
    explicit TranslatorList(QWidget* parent = nullptr);

    TranslatorListModel* Items() const { return mItems; }

    int count() const;
    // The current row is the list's one selection; -1 when there is none.
    int currentRow() const;
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    TranslatorListModel* mItems = nullptr;
};
