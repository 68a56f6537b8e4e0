/*
 * Reads a data file's bytes for tests without opening it. The constructor walks the chain of
 * blocks from offset 2048, each a 32-bit size with the in-use bit in byte 8 and data from byte 9.
 * It then follows the object table from the root named at offset 64, through 16 second-level
 * tables of 256 third-level tables each, mapping each object id to its six-byte entry. Lookups go
 * through that map: an entry holds a data offset and a present byte, and a collection's record is
 * an array of four-byte slots, one per item id from collection + 16.
 */
#include "common/DataFileMap.h"

#include <algorithm>
#include <cstring>

namespace {
// Ids at or above kTaskCollection are tasks; the first item id of each collection is its base plus
// 16.
constexpr std::uint32_t kEventCollection = 0;
constexpr std::uint32_t kTaskCollection = 0x100000;
} // namespace

DataFileMap::DataFileMap(const QByteArray &bytes) : m_bytes(bytes)
{
    const std::uint32_t end = std::min<std::uint32_t>(UsedEnd(), std::uint32_t(bytes.size()));
    // Stops at the first block that is smaller than 32, not a multiple of 16, or running past the
    // end; blocks after it go unseen.
    for (std::uint32_t at = 2048; at + 9 <= end;) {
        const std::uint32_t size = U32(at);
        if (size < 32 || size % 16 != 0 || at + size > end)
            break;
        m_blocks.push_back({at, size, (static_cast<std::uint8_t>(bytes[at + 8]) & 1) != 0});
        at += size;
    }
    const auto table = [&](std::uint32_t offset, std::uint32_t size) {
        const Block *b = BlockOf(offset);
        // size is the table's length in bytes: 4 + 16 × 4 = 68, 4 + 256 × 4 = 1028, 4 + 4096 × 6 =
        // 24580.
        return b && b->inUse && b->size - 9 >= size;
    };
    const std::uint32_t root = U32(64);
    if (!table(root, 68))
        return;
    m_tables.insert(root);
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t l2 = U32(root + 4 + 4 * i);
        if (l2 == 0 || !table(l2, 1028))
            continue;
        m_tables.insert(l2);
        for (std::uint32_t j = 0; j < 256; ++j) {
            const std::uint32_t l3 = U32(l2 + 4 + 4 * j);
            if (l3 == 0 || !table(l3, 24580))
                continue;
            m_tables.insert(l3);
            // Indices i, j and k pack as i << 20 | j << 12 | k, so j = 1, k = 16 gives id 4112.
            for (std::uint32_t k = 0; k < 4096; ++k)
                m_entries[(i << 20) | (j << 12) | k] = l3 + 4 + 6 * k;
        }
    }
}

std::uint32_t DataFileMap::U32(std::uint32_t at) const
{
    std::uint32_t value = 0;
    // Reads past the end give 0.
    if (qsizetype(at) + 4 <= m_bytes.size())
        std::memcpy(&value, m_bytes.constData() + at, 4);
    return value;
}

const DataFileMap::Block *DataFileMap::BlockOf(std::uint32_t dataOffset) const
{
    if (dataOffset < 9)
        return nullptr;
    // Binary search works because the walk appends blocks in ascending order.
    const auto it = std::lower_bound(m_blocks.begin(), m_blocks.end(), dataOffset - 9,
                                     [](const Block &b, std::uint32_t start) { return b.start < start; });
    return it != m_blocks.end() && it->start == dataOffset - 9 ? &*it : nullptr;
}

std::uint32_t DataFileMap::EntryAt(std::uint32_t id) const
{
    const auto it = m_entries.find(id);
    return it == m_entries.end() ? 0 : it->second;
}

std::uint32_t DataFileMap::OffsetOf(std::uint32_t id) const
{
    const std::uint32_t at = EntryAt(id);
    return at == 0 ? 0 : U32(at);
}

bool DataFileMap::Present(std::uint32_t id) const
{
    const std::uint32_t at = EntryAt(id);
    return at != 0 && m_bytes[at + 4] != 0;
}

std::uint32_t DataFileMap::SlotCount(std::uint32_t collection) const
{
    const Block *b = Present(collection) ? BlockOf(OffsetOf(collection)) : nullptr;
    return b ? (b->size - 9) / 4 : 0;
}

std::uint32_t DataFileMap::SlotAt(std::uint32_t id) const
{
    const std::uint32_t collection = id >= kTaskCollection ? kTaskCollection : kEventCollection;
    const std::uint32_t index = id - collection - 16;
    // Unsigned: an id below collection + 16 wraps to a huge index and gives 0.
    return index < SlotCount(collection) ? OffsetOf(collection) + 4 * index : 0;
}

std::vector<std::uint32_t> DataFileMap::CountedItems() const
{
    std::vector<std::uint32_t> ids;
    for (const std::uint32_t collection : {kEventCollection, kTaskCollection}) {
        for (std::uint32_t i = 0; i < SlotCount(collection); ++i) {
            if (U32(OffsetOf(collection) + 4 * i) != 0)
                ids.push_back(collection + 16 + i);
        }
    }
    return ids;
}

std::map<std::uint32_t, std::uint32_t> DataFileMap::Named() const
{
    std::map<std::uint32_t, std::uint32_t> named;
    for (const auto &[id, at] : m_entries) {
        if (U32(at) != 0 && m_bytes[at + 4] != 0)
            named[id] = U32(at);
    }
    return named;
}

std::vector<std::uint32_t> DataFileMap::UnnamedBlocks() const
{
    std::set<std::uint32_t> named(m_tables.begin(), m_tables.end());
    for (const auto &entry : Named())
        named.insert(entry.second);
    std::vector<std::uint32_t> unnamed;
    for (const Block &b : m_blocks) {
        if (b.inUse && !named.count(b.start + 9))
            unnamed.push_back(b.start + 9);
    }
    return unnamed;
}

std::uint32_t DataFileMap::SomeFreeBlock() const
{
    // The last block is never returned.
    for (std::size_t i = 0; i + 1 < m_blocks.size(); ++i) {
        if (!m_blocks[i].inUse)
            return m_blocks[i].start + 9;
    }
    return 0;
}
