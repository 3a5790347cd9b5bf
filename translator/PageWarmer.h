#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <thread>

// A buffer being filled from its start: where it lies, how much room it has
// and how much of it holds data.
struct FilledRange
{
    const void* begin = nullptr;
    std::size_t capacity = 0;
    std::size_t used = 0;
};

// Maps in the pages of buffers being filled a little ahead of the filling, on
// a thread of its own. A fresh page costs microseconds to fault in, which on a
// read that keeps a hundred megabytes is as much as the reading; paid here, it
// is paid beside the work. The pages are only mapped (MADV_POPULATE_WRITE),
// never written, so what the buffers hold is never touched; where the system
// cannot do that, nothing is done and the filling faults its pages in itself.
class PageWarmer
{
public:
    static constexpr int kSlots = 12;
    // How far ahead of each buffer's data its pages are mapped.
    static constexpr std::size_t kAhead = std::size_t(512) << 10;

    PageWarmer();
    ~PageWarmer();
    PageWarmer(const PageWarmer&) = delete;
    PageWarmer& operator=(const PageWarmer&) = delete;

    // Where the buffer of `slot` lies now and how much it holds; a buffer that
    // moved is followed to its new place.
    void Filled(int slot, const FilledRange& range);

private:
    struct Slot
    {
        std::atomic<const void*> begin{nullptr};
        std::atomic<std::size_t> capacity{0};
        std::atomic<std::size_t> used{0};
        // The warming thread's own: the buffer it last saw and how far it has mapped it.
        const void* seen = nullptr;
        std::size_t mapped = 0;
    };

    void Run();
    // Maps one step of a slot's pages; false when it has nothing to map.
    bool Warm(Slot& slot);

    std::array<Slot, kSlots> mSlots;
    std::atomic<unsigned> mChanges{0};
    std::atomic<bool> mStop{false};
    std::atomic<bool> mWorks{true};
    std::thread mThread;
};
