#pragma once

#include "model/Progress.h"

#include <QStringList>
#include <functional>

// The progress of the operations a database runs, without a window. Every call
// of every controller the factory made is logged in order: "Start: caption",
// "Text: text", "Update: pos/total", "End".
class RecordingProgress
{
public:
    QStringList calls;
    // Runs at each Update, after it is logged: what the operation's owner looks
    // like while it works.
    std::function<void()> onUpdate;
    // Update's answer: false stops the operation as the program's end does.
    bool goOn = true;

    ProgressFactory Factory();
    int Updates() const;
};

// Long operations as the database is told of them: refuses while `running`, ends
// when `ending`; counts the refusals.
class RecordingGuard final : public IOperationGuard
{
public:
    bool running = false;
    bool ending = false;
    int refusals = 0;

    bool RefuseWhileOperationRuns() override;
    bool EndRequested() const override { return ending; }
};
