#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>

// What a long operation tells whoever shows its progress, and learns back
// whether to go on. The operation owns its controller: a local that lives
// from Start to End.
class IProgress
{
public:
    virtual ~IProgress() = default;

    // The operation begins; `caption` names it.
    virtual void Start(const QString& caption) = 0;
    // What is being worked on now: a file, a table, a list.
    virtual void Text(const QString& text) = 0;
    // pos of total is done. False when the operation is to stop here, keeping
    // what it has done: the user cancelled it (where it may be cancelled) or the
    // program is ending.
    virtual bool Update(qint64 pos, qint64 total) = 0;
    virtual void End() = 0;
};

// Makes the controller of one long operation's progress.
using ProgressFactory = std::function<std::unique_ptr<IProgress>()>;

// What a layer that knows no window asks of the program about long operations.
class IOperationGuard
{
public:
    virtual ~IOperationGuard() = default;

    // For a command that must not start while a long operation runs: when one
    // runs, says so and returns true.
    virtual bool RefuseWhileOperationRuns() = 0;
    // The program is ending: the running operation stops at its next step,
    // keeping what it has stored.
    virtual bool EndRequested() const = 0;
};

// Progress nobody watches: the operation always goes on.
class NoProgress final : public IProgress
{
public:
    void Start(const QString&) override {}
    void Text(const QString&) override {}
    bool Update(qint64, qint64) override { return true; }
    void End() override {}
};
