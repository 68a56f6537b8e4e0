// The records the open keeps for the first view: put side by side by the walk's helpers, found
// by id, and never more than their room.
#include "core/storage/KeptRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Each byte is id * 31 + i cut to eight bits, so a record's contents depend on its id and length;
// for example, id 2 with size 3 gives 62, 63, 64.
std::vector<std::uint8_t> Bytes(std::uint32_t id, std::uint32_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::uint32_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(id * 31 + i);
    return bytes;
}

TEST(KeptRecords, RecordsPutOnSeveralThreadsAreFoundByTheirIds)
{
    CKeptRecords kept;
    ASSERT_TRUE(kept.Begin(1 << 20));
    // Sizes run from 16 to 315 bytes, 56200 bytes over all 400 records, which fits well inside the
    // 1 MiB room.
    constexpr std::uint32_t kCount = 400;
    std::vector<std::uint32_t> at(kCount), sizes(kCount);
    // This is char, not bool, because std::vector<bool> packs bits, and helpers writing
    // neighbouring entries would then touch the same byte.
    std::vector<char> put(kCount);
    std::vector<std::thread> helpers;
    for (int h = 0; h < 4; ++h) {
        // Helper h takes indexes h, h+4, h+8 and so on, so each slot of at, sizes and put is
        // written by one thread only. The vectors are sized beforehand, so they never reallocate
        // under the threads.
        helpers.emplace_back([&, h] {
            for (std::uint32_t i = std::uint32_t(h); i < kCount; i += 4) {
                sizes[i] = 16 + i % 300;
                const std::vector<std::uint8_t> bytes = Bytes(i, sizes[i]);
                put[i] = kept.Put(bytes.data(), sizes[i], at[i]);
            }
        });
    }
    for (std::thread &t : helpers)
        t.join();
    // Note runs only after every helper has joined, one record at a time in rising id order from
    // 1000, since an id below the last noted one is dropped.
    for (std::uint32_t i = 0; i < kCount; ++i) {
        ASSERT_TRUE(put[i]) << i;
        kept.Note(1000 + i, at[i], sizes[i]);
    }
    EXPECT_EQ(kept.Count(), kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        std::uint32_t size = 0;
        const std::uint8_t *found = kept.Find(1000 + i, size);
        ASSERT_NE(found, nullptr) << i;
        ASSERT_EQ(size, sizes[i]);
        EXPECT_EQ(std::vector<std::uint8_t>(found, found + size), Bytes(i, sizes[i])) << i;
    }
    std::uint32_t size = 0;
    // These ids lie just below and just above the noted range 1000 to 1399.
    EXPECT_EQ(kept.Find(999, size), nullptr);
    EXPECT_EQ(kept.Find(1000 + kCount, size), nullptr);
    kept.Clear();
    EXPECT_TRUE(kept.IsEmpty());
    EXPECT_EQ(kept.Find(1000, size), nullptr);
}

TEST(KeptRecords, AFullRoomKeepsNoMoreAndWhatItHoldsStaysWhole)
{
    CKeptRecords kept;
    ASSERT_TRUE(kept.Begin(100));
    const std::vector<std::uint8_t> first = Bytes(1, 60), second = Bytes(2, 60);
    std::uint32_t a = 0, b = 0;
    ASSERT_TRUE(kept.Put(first.data(), 60, a));
    // The first 60 bytes fit in the room of 100; a second 60 would need 120.
    EXPECT_FALSE(kept.Put(second.data(), 60, b)); // past the room
    kept.Note(7, a, 60);
    std::uint32_t size = 0;
    const std::uint8_t *found = kept.Find(7, size);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(found, found + size), first);
}

TEST(KeptRecords, IdsMustRise)
{
    CKeptRecords kept;
    ASSERT_TRUE(kept.Begin(64));
    const std::vector<std::uint8_t> bytes = Bytes(5, 8);
    std::uint32_t a = 0, b = 0;
    ASSERT_TRUE(kept.Put(bytes.data(), 8, a));
    ASSERT_TRUE(kept.Put(bytes.data(), 8, b));
    kept.Note(20, a, 8);
    kept.Note(10, b, 8); // out of order: not noted, so the look-up stays sound
    EXPECT_EQ(kept.Count(), 1u);
    std::uint32_t size = 0;
    EXPECT_NE(kept.Find(20, size), nullptr);
    EXPECT_EQ(kept.Find(10, size), nullptr);
}

} // namespace
