#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace headers {

// A fixed number of threads that run jobs in the order they were started. A thread
// that waits for a job runs queued jobs meanwhile, so a job may start jobs and wait
// for them, and with no threads at all every job runs in the thread that waits.
class Workers
{
public:
    struct Job;
    using Handle = std::shared_ptr<Job>;

    explicit Workers(int threads);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    int Threads() const { return int(mThreads.size()); }
    Handle Start(std::function<void()> work);
    // Returns when `job` has run.
    void Wait(const Handle& job);

private:
    void Loop();
    // Runs the first queued job; `lock` is held before and after.
    void RunFirst(std::unique_lock<std::mutex>& lock);

    std::mutex mMutex;
    std::condition_variable mQueued;
    std::condition_variable mFinished; // a job ran or was queued
    std::deque<Handle> mQueue;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

// The number of threads the machine runs at once (at least 1).
int MachineThreads();

} // namespace headers
