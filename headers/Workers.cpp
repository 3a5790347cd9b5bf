#include "headers/Workers.h"

#include <QThread>

#include <algorithm>

namespace headers {

struct Workers::Job
{
    std::function<void()> work;
    bool done = false;
};

Workers::Workers(int threads)
{
    for (int i = 0; i < threads; ++i)
        mThreads.emplace_back([this] { Loop(); });
}

Workers::~Workers()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStopping = true;
    }
    mQueued.notify_all();
    for (std::thread& t : mThreads)
        t.join();
}

Workers::Handle Workers::Start(std::function<void()> work)
{
    auto job = std::make_shared<Job>();
    if (mThreads.empty()) {
        work();
        job->done = true;
        return job;
    }
    job->work = std::move(work);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(job);
    }
    mQueued.notify_one();
    return job;
}

void Workers::Wait(const Handle& job)
{
    std::unique_lock<std::mutex> lock(mMutex);
    mFinished.wait(lock, [&job] { return job->done; });
}

void Workers::Loop()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mQueued.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mQueue.empty())
            return;
        Handle job = std::move(mQueue.front());
        mQueue.pop_front();
        lock.unlock();
        job->work();
        job->work = nullptr; // what it holds goes as soon as it has run
        lock.lock();
        job->done = true;
        mFinished.notify_all();
    }
}

int MachineThreads()
{
    return std::max(1, QThread::idealThreadCount());
}

} // namespace headers
