#include "toolkit/navigator/NavigatorDayEntryArray.h"

#include <algorithm>
#include <new>
#include <utility>

// ---- Pool ----

CNavigatorDayEntryArray::Chunk *CNavigatorDayEntryArray::Pool::Take()
{
    while (m_block < m_blocks.size() && m_next == m_sizes[m_block]) {
        ++m_block;
        m_next = 0;
    }
    if (m_block == m_blocks.size()) {
        // Blocks grow with the calendar: a quiet year takes a few kilobytes, a crowded one
        // megabytes in a few dozen blocks.
        const std::size_t size =
            std::min<std::size_t>(std::size_t(64) << std::min<std::size_t>(m_blocks.size(), 5), 2048);
        m_blocks.push_back(std::make_unique_for_overwrite<Chunk[]>(size));
        m_sizes.push_back(size);
        m_next = 0;
    }
    Chunk *chunk = &m_blocks[m_block][m_next++];
    chunk->next = nullptr;
    return chunk;
}

void CNavigatorDayEntryArray::Pool::Reuse()
{
    m_block = 0;
    m_next = 0;
}

void CNavigatorDayEntryArray::Pool::Release()
{
    m_blocks.clear();
    m_sizes.clear();
    Reuse();
}

// ---- Array ----

CNavigatorDayEntryArray::~CNavigatorDayEntryArray()
{
    clear();
}

CNavigatorDayEntryArray::CNavigatorDayEntryArray(const CNavigatorDayEntryArray &other)
    : m_own(other.begin(), other.end())
{
}

CNavigatorDayEntryArray &CNavigatorDayEntryArray::operator=(const CNavigatorDayEntryArray &other)
{
    if (this == &other)
        return *this;
    clear();
    if (m_pool) {
        for (const CNavigatorDayEntry &e : other)
            push_back(e);
    } else {
        m_own.assign(other.begin(), other.end());
    }
    return *this;
}

CNavigatorDayEntryArray::CNavigatorDayEntryArray(CNavigatorDayEntryArray &&other) noexcept
    : m_own(std::move(other.m_own)), m_pool(other.m_pool), m_first(other.m_first), m_last(other.m_last),
      m_count(other.m_count), m_lastUsed(other.m_lastUsed), m_chunks(other.m_chunks)
{
    other.m_own.clear();
    other.m_first = other.m_last = nullptr;
    other.m_count = other.m_lastUsed = other.m_chunks = 0;
}

CNavigatorDayEntryArray &CNavigatorDayEntryArray::operator=(CNavigatorDayEntryArray &&other) noexcept
{
    if (this == &other)
        return *this;
    clear();
    m_own = std::move(other.m_own);
    m_pool = other.m_pool;
    m_first = other.m_first;
    m_last = other.m_last;
    m_count = other.m_count;
    m_lastUsed = other.m_lastUsed;
    m_chunks = other.m_chunks;
    other.m_own.clear();
    other.m_first = other.m_last = nullptr;
    other.m_count = other.m_lastUsed = other.m_chunks = 0;
    return *this;
}

void CNavigatorDayEntryArray::UsePool(Pool *pool)
{
    clear();
    std::vector<CNavigatorDayEntry>().swap(m_own);
    m_pool = pool;
}

void CNavigatorDayEntryArray::push_back(const CNavigatorDayEntry &entry)
{
    if (!m_pool) {
        m_own.push_back(entry);
        return;
    }
    if (!m_last || m_lastUsed == kChunkSize) {
        Chunk *chunk = m_pool->Take();
        if (m_last)
            m_last->next = chunk;
        else
            m_first = chunk;
        m_last = chunk;
        m_lastUsed = 0;
        ++m_chunks;
    }
    CNavigatorDayEntry *slot = m_last->items() + m_lastUsed;
    new (slot) CNavigatorDayEntry(entry);
    // A year's load adds to hundreds of days in turn, each into memory not written before: the
    // line the day's next entry ends in is fetched now, while the other days take theirs.
    if (++m_lastUsed < kChunkSize)
        __builtin_prefetch(reinterpret_cast<const char *>(slot + 2) - 1, 1);
    ++m_count;
}

void CNavigatorDayEntryArray::DestroyFrom(iterator from)
{
    for (; from != end(); ++from)
        from->~CNavigatorDayEntry();
}

void CNavigatorDayEntryArray::clear()
{
    if (!m_pool) {
        m_own.clear();
        return;
    }
    // The chunks stay the pool's; the entries in them go now.
    DestroyFrom(begin());
    m_first = m_last = nullptr;
    m_count = m_lastUsed = m_chunks = 0;
}

std::size_t CNavigatorDayEntryArray::EraseIf(const std::function<bool(const CNavigatorDayEntry &)> &match)
{
    if (!m_pool)
        return std::size_t(std::erase_if(m_own, match));
    // Compacted in place: the kept entries move forward over the removed ones.
    iterator to = begin();
    std::size_t kept = 0;
    for (iterator from = begin(); from != end(); ++from) {
        if (match(*from))
            continue;
        if (&*to != &*from)
            *to = std::move(*from);
        ++to;
        ++kept;
    }
    const std::size_t removed = m_count - kept;
    if (removed == 0)
        return 0;
    // The entries left behind the kept ones go; the chunks past the last kept entry stay with
    // the pool.
    DestroyFrom(to);
    if (kept == 0) {
        m_first = m_last = nullptr;
        m_count = m_lastUsed = m_chunks = 0;
        return removed;
    }
    m_chunks = std::uint32_t((kept + kChunkSize - 1) / kChunkSize);
    Chunk *last = m_first;
    for (std::uint32_t i = 1; i < m_chunks; ++i)
        last = last->next;
    last->next = nullptr;
    m_last = last;
    m_lastUsed = std::uint32_t(kept - std::size_t(m_chunks - 1) * kChunkSize);
    m_count = std::uint32_t(kept);
    return removed;
}
