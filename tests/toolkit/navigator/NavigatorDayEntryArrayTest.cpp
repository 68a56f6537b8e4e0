// A day's entries kept in chunks of a pool, as the year grid keeps them, against the vector the
// Date Navigator keeps: the same entries in the same order through removals across chunk ends,
// adds after them, copies and clearing.
#include "toolkit/navigator/NavigatorDayEntryArray.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<QString> Contents(const CNavigatorDayEntryArray &entries)
{
    std::vector<QString> out;
    for (const CNavigatorDayEntry &e : entries)
        out.push_back(QString::number(e.recordId) + QLatin1Char(':') + e.subject);
    return out;
}

CNavigatorDayEntry Entry(std::uint32_t id)
{
    CNavigatorDayEntry e;
    e.recordId = id;
    e.subject = QStringLiteral("s%1").arg(id);
    return e;
}

TEST(NavigatorDayEntryArray, PooledDaysMatchOwnedOnesThroughRemovalsAndAdds)
{
    constexpr int kChunk = CNavigatorDayEntryArray::kChunkSize;
    struct Case
    {
        const char *name;
        std::uint32_t count;
        std::function<bool(std::uint32_t)> remove;
    };
    const Case cases[] = {
        {"nothing", 40, [](std::uint32_t) { return false; }},
        {"every other", 40, [](std::uint32_t id) { return id % 2 == 0; }},
        {"a whole middle chunk", 48, [](std::uint32_t id) { return id >= kChunk && id < 2 * kChunk; }},
        {"all past the first chunk's end", 40, [](std::uint32_t id) { return id >= kChunk; }},
        {"the first entries", 20, [](std::uint32_t id) { return id < 5; }},
        {"everything", 33, [](std::uint32_t) { return true; }},
    };
    for (const Case &c : cases) {
        CNavigatorDayEntryArray::Pool pool;
        CNavigatorDayEntryArray pooled, owned;
        pooled.UsePool(&pool);
        for (std::uint32_t id = 0; id < c.count; ++id) {
            pooled.push_back(Entry(id));
            owned.push_back(Entry(id));
        }
        ASSERT_EQ(Contents(pooled), Contents(owned)) << c.name;
        const auto match = [&c](const CNavigatorDayEntry &e) { return c.remove(e.recordId); };
        EXPECT_EQ(pooled.EraseIf(match), owned.EraseIf(match)) << c.name;
        EXPECT_EQ(pooled.size(), owned.size()) << c.name;
        EXPECT_EQ(pooled.empty(), owned.empty()) << c.name;
        EXPECT_EQ(Contents(pooled), Contents(owned)) << c.name;
        // Adds go on after the last kept entry, also into the chunk it ends in.
        for (std::uint32_t id = 100; id < 100 + kChunk + 3; ++id) {
            pooled.push_back(Entry(id));
            owned.push_back(Entry(id));
        }
        EXPECT_EQ(Contents(pooled), Contents(owned)) << c.name;
        EXPECT_EQ(pooled.capacity(), (pooled.size() + kChunk - 1) / kChunk * kChunk) << c.name;
        if (!owned.empty()) {
            EXPECT_EQ(pooled.front().recordId, owned.front().recordId) << c.name;
        }
    }
}

TEST(NavigatorDayEntryArray, CopiesOwnTheirEntriesAndClearedDaysHoldNone)
{
    CNavigatorDayEntryArray::Pool pool;
    CNavigatorDayEntryArray day;
    day.UsePool(&pool);
    for (std::uint32_t id = 0; id < 20; ++id)
        day.push_back(Entry(id));
    const CNavigatorDayEntryArray copy = day;
    CNavigatorDayEntryArray assigned;
    assigned = day;
    // The pool handing its chunks out again to another day does not touch the copies.
    day.clear();
    EXPECT_EQ(day.size(), 0u);
    EXPECT_EQ(day.capacity(), 0u);
    EXPECT_TRUE(day.begin() == day.end());
    pool.Reuse();
    CNavigatorDayEntryArray other;
    other.UsePool(&pool);
    for (std::uint32_t id = 50; id < 90; ++id)
        other.push_back(Entry(id));
    ASSERT_EQ(copy.size(), 20u);
    EXPECT_EQ(Contents(copy), Contents(assigned));
    EXPECT_EQ(copy.front().subject, QStringLiteral("s0"));
    // A moved day takes the chunks along; the one it left is empty.
    CNavigatorDayEntryArray moved = std::move(other);
    EXPECT_EQ(moved.size(), 40u);
    EXPECT_EQ(moved.front().recordId, 50u);
    EXPECT_TRUE(other.empty());
    // A pooled day takes a copy's entries into its chunks.
    day = copy;
    EXPECT_EQ(Contents(day), Contents(copy));
    EXPECT_EQ(day.capacity(), 2u * CNavigatorDayEntryArray::kChunkSize);
}

} // namespace
