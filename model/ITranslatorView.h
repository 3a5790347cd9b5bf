#pragma once

#include <QString>
#include <optional>

// What the database and Save As Text read of the translator window's lists.
class ITranslatorView
{
public:
    virtual ~ITranslatorView() = default;

    // A long operation runs for the window (true) or has ended (false): every
    // window is disabled meanwhile, each to get its own state back.
    virtual void SetBusy(bool busy) = 0;
    virtual int ListCount(int list) const = 0;
    virtual QString ListItemText(int list, int index) const = 0;
    virtual qint32 ListItemTag(int list, int index) const = 0;
    // The text of the Type record a Types item's tag names; none for a tag that
    // names no record.
    virtual std::optional<QString> TypeText(qint32 tag) const = 0;
};
