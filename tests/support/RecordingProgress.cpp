#include "support/RecordingProgress.h"

namespace {

class Controller final : public IProgress
{
public:
    explicit Controller(RecordingProgress& log)
        : mLog(log)
    {
    }

    void Start(const QString& caption) override { mLog.calls << QStringLiteral("Start: ") + caption; }
    void Text(const QString& text) override { mLog.calls << QStringLiteral("Text: ") + text; }
    bool Update(qint64 pos, qint64 total) override
    {
        mLog.calls << QStringLiteral("Update: %1/%2").arg(pos).arg(total);
        if (mLog.onUpdate)
            mLog.onUpdate();
        return mLog.goOn;
    }
    void End() override { mLog.calls << QStringLiteral("End"); }

private:
    RecordingProgress& mLog;
};

} // namespace

ProgressFactory RecordingProgress::Factory()
{
    return [this] { return std::make_unique<Controller>(*this); };
}

int RecordingProgress::Updates() const
{
    int n = 0;
    for (const QString& call : calls)
        if (call.startsWith(QLatin1String("Update: ")))
            ++n;
    return n;
}

bool RecordingGuard::RefuseWhileOperationRuns()
{
    if (running)
        ++refusals;
    return running;
}
