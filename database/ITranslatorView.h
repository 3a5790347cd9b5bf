#pragma once

#include <QString>

class QWidget;

// What the database reads of the translator window when importing its lists.
class ITranslatorView
{
public:
    virtual ~ITranslatorView() = default;

    virtual QWidget* Window() = 0;
    virtual int ListCount(int list) const = 0;
    virtual QString ListItemText(int list, int index) const = 0;
    virtual qint32 ListItemTag(int list, int index) const = 0;
};
