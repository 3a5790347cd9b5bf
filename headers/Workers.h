#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace headers {

// A fixed number of threads that run jobs in the order they were started; with no
// threads, a job runs at once in the thread that starts it. A job must not wait for
// another job: the thread that waits is the one that started them.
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

    std::mutex mMutex;
    std::condition_variable mQueued;
    std::condition_variable mFinished;
    std::deque<Handle> mQueue;
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};

// The number of threads the machine runs at once (at least 1).
int MachineThreads();

} // namespace headers
