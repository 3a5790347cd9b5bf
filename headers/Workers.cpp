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
    job->work = std::move(work);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQueue.push_back(job);
    }
    mQueued.notify_one();
    mFinished.notify_all(); // a waiting thread may run it
    return job;
}

void Workers::RunFirst(std::unique_lock<std::mutex>& lock)
{
    Handle job = std::move(mQueue.front());
    mQueue.pop_front();
    lock.unlock();
    job->work();
    job->work = nullptr; // what it holds goes as soon as it has run
    lock.lock();
    job->done = true;
    mFinished.notify_all();
}

void Workers::Wait(const Handle& job)
{
    std::unique_lock<std::mutex> lock(mMutex);
    while (!job->done) {
        if (!mQueue.empty())
            RunFirst(lock);
        else
            mFinished.wait(lock);
    }
}

void Workers::Loop()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mQueued.wait(lock, [this] { return mStopping || !mQueue.empty(); });
        if (mQueue.empty())
            return;
        RunFirst(lock);
    }
}

int MachineThreads()
{
    return std::max(1, QThread::idealThreadCount());
}

} // namespace headers
