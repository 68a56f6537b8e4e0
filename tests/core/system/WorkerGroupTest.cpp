// The worker group: every item of a job done once, whatever the helpers and pieces, and a
// started job done by the time Wait returns.
#include "core/system/WorkerGroup.h"

#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {
// Each slot is set to 0 before use. The counters are atomic so that an item handed to two threads
// would show up as a count of 2 rather than as a data race.
std::unique_ptr<std::atomic<int>[]> Counters(std::size_t count)
{
    auto counters = std::make_unique<std::atomic<int>[]>(count);
    for (std::size_t i = 0; i < count; ++i)
        counters[i] = 0;
    return counters;
}
} // namespace

TEST(WorkerGroup, EveryItemIsDoneOnce)
{
    struct Case
    {
        unsigned helpers;
        std::size_t count;
        std::size_t piece;
    };
    // 0 helpers runs everything on the caller. Count 0 never calls the worker, and counts of 1, 4
    // and 5 with pieces of 4 hit the piece edges. 10007 in pieces of 32 leaves a last piece of 23.
    // Piece 0 is treated as 1, per the bound checked below. A piece of 100 over 3 items gives a
    // single piece.
    const Case cases[] = {{0, 100, 7}, {3, 0, 4}, {3, 1, 4}, {3, 4, 4}, {3, 5, 4},
                          {3, 1000, 1}, {7, 10007, 32}, {2, 64, 0}, {5, 3, 100}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.helpers << " helpers, " << c.count << " items in pieces of " << c.piece);
        CWorkerGroup group(c.helpers);
        EXPECT_EQ(group.GetHelperCount(), c.helpers);
        // Three jobs on one group check that it can be reused after a run.
        for (int job = 0; job < 3; ++job) {
            auto done = Counters(c.count);
            group.Run(c.count, c.piece, [&](std::size_t begin, std::size_t end) {
                EXPECT_LT(begin, end);
                // Pieces are never empty and never longer than the piece size, where 0 counts as
                // 1.
                EXPECT_LE(end - begin, std::max<std::size_t>(c.piece, 1));
                for (std::size_t i = begin; i < end; ++i)
                    ++done[i];
            });
            for (std::size_t i = 0; i < c.count; ++i)
                ASSERT_EQ(done[i].load(), 1) << i;
        }
    }
}

// Start returns without waiting and Wait blocks until the job is done. A second Start first
// finishes the job before it, a second Wait has nothing left to do, and destroying a group
// finishes a job still in progress.
TEST(WorkerGroup, AStartedJobIsDoneWhenWaitReturns)
{
    for (unsigned helpers : {0u, 1u, 4u}) {
        SCOPED_TRACE(helpers);
        CWorkerGroup group(helpers);
        constexpr std::size_t kCount = 5000;
        auto first = Counters(kCount);
        auto second = Counters(kCount);
        const std::function<void(std::size_t, std::size_t)> one = [&first](std::size_t b, std::size_t e) {
            for (; b < e; ++b)
                ++first[b];
        };
        const std::function<void(std::size_t, std::size_t)> two = [&second](std::size_t b, std::size_t e) {
            for (; b < e; ++b)
                ++second[b];
        };
        group.Start(kCount, 16, one);
        // A second start finishes the first before it hands out its own items.
        group.Start(kCount, 16, two);
        // The first job is checked before any Wait: the second Start alone must have completed it.
        for (std::size_t i = 0; i < kCount; ++i)
            ASSERT_EQ(first[i].load(), 1) << i;
        group.Wait();
        group.Wait(); // nothing left to wait for
        for (std::size_t i = 0; i < kCount; ++i)
            ASSERT_EQ(second[i].load(), 1) << i;
    }
    // A group that goes with a job started finishes it first.
    auto done = Counters(2000);
    const std::function<void(std::size_t, std::size_t)> work = [&done](std::size_t b, std::size_t e) {
        for (; b < e; ++b)
            ++done[b];
    };
    {
        CWorkerGroup group(3);
        group.Start(2000, 8, work);
    }
    for (std::size_t i = 0; i < 2000; ++i)
        ASSERT_EQ(done[i].load(), 1) << i;
}

// ThreadSlot is 0 for the caller and for any thread outside the group. Each helper of a running
// job has a slot from 1 up to the helper count, held by one thread only.
TEST(WorkerGroup, EachThreadOfAJobHasASlotOfItsOwn)
{
    CWorkerGroup group(4);
    CWorkerGroup other(2);
    const std::thread::id caller = std::this_thread::get_id();
    std::mutex mutex;
    std::map<unsigned, std::set<std::thread::id>> threadsOf;
    bool helperOfOneIsCallerOfOther = true;
    group.Run(4000, 1, [&](std::size_t, std::size_t) {
        const unsigned slot = group.ThreadSlot();
        // A helper of this group is the caller to any other group.
        const bool otherSaysCaller = other.ThreadSlot() == 0;
        std::lock_guard<std::mutex> lock(mutex);
        threadsOf[slot].insert(std::this_thread::get_id());
        helperOfOneIsCallerOfOther = helperOfOneIsCallerOfOther && otherSaysCaller;
    });
    EXPECT_TRUE(helperOfOneIsCallerOfOther);
    for (const auto &[slot, threads] : threadsOf) {
        EXPECT_LE(slot, group.GetHelperCount());
        EXPECT_EQ(threads.size(), 1u) << "slot " << slot;
        EXPECT_EQ(slot == 0, threads.count(caller) == 1) << "slot " << slot;
    }
    // Outside a job, the calling thread is slot 0.
    EXPECT_EQ(group.ThreadSlot(), 0u);
}
