#include "translator/PageWarmer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Pages are mapped this many bytes at a call.
constexpr std::size_t kStep = std::size_t(128) << 10;

std::size_t PageSize()
{
    static const std::size_t size = std::size_t(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

PageWarmer::PageWarmer()
    : mThread([this] { Run(); })
{
}

PageWarmer::~PageWarmer()
{
    mStop.store(true);
    mChanges.fetch_add(1);
    mChanges.notify_one();
    mThread.join();
}

void PageWarmer::Filled(int slot, const FilledRange& range)
{
    if (slot < 0 || slot >= kSlots || !mWorks.load(std::memory_order_relaxed))
        return;
    Slot& s = mSlots[std::size_t(slot)];
    const bool moved = s.begin.load(std::memory_order_relaxed) != range.begin
                       || s.capacity.load(std::memory_order_relaxed) != range.capacity;
    const std::size_t before = s.used.load(std::memory_order_relaxed);
    if (moved) {
        s.begin.store(range.begin, std::memory_order_relaxed);
        s.capacity.store(range.capacity, std::memory_order_relaxed);
    }
    s.used.store(range.used, std::memory_order_relaxed);
    // The thread is woken when there is a step's worth more to map, not for every item.
    if (moved || range.used / kStep != before / kStep) {
        mChanges.fetch_add(1, std::memory_order_release);
        mChanges.notify_one();
    }
}

bool PageWarmer::Warm(Slot& slot)
{
    const auto* begin = static_cast<const char*>(slot.begin.load(std::memory_order_relaxed));
    const std::size_t capacity = slot.capacity.load(std::memory_order_relaxed);
    const std::size_t used = slot.used.load(std::memory_order_relaxed);
    if (begin != slot.seen) {
        slot.seen = begin;
        slot.mapped = 0;
    }
    if (!begin)
        return false;
    const std::size_t goal = std::min(capacity, used + kAhead);
    const std::size_t from = std::max(slot.mapped, used);
    if (from >= goal)
        return false;
    // Whole pages only: the first and last may be shared with other data.
    const std::size_t page = PageSize();
    const auto start = reinterpret_cast<std::uintptr_t>(begin) + from;
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(begin) + std::min(goal, from + kStep)) & ~(page - 1);
    slot.mapped = std::min(goal, from + kStep);
    if (first >= end)
        return true;
    // A buffer that has gone meanwhile fails with ENOMEM or EFAULT and is simply
    // left; one that the system cannot map ahead ends the warming.
    if (madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
        mWorks.store(false, std::memory_order_relaxed);
    return true;
}

void PageWarmer::Run()
{
    while (!mStop.load() && mWorks.load(std::memory_order_relaxed)) {
        const unsigned changes = mChanges.load(std::memory_order_acquire);
        bool mapped = false;
        for (Slot& slot : mSlots)
            mapped = Warm(slot) || mapped;
        if (!mapped)
            mChanges.wait(changes);
    }
}
