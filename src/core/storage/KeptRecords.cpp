/*
 * Holds copies of records in one block of bytes set aside by Begin, so that they can be found
 * again by id without another read. Put may run on many threads: each call takes its own range of
 * the block through an atomic counter and copies into it. Note then runs on one thread, in rising
 * id order, and builds a sorted list of (id, place, size) that Find searches by halves. Clear
 * gives back the block and the list; after it, and after a failed Begin, every Put fails because
 * the capacity is 0.
 */
#include "core/storage/KeptRecords.h"

#include <algorithm>
#include <cstring>
#include <new>

bool CKeptRecords::Begin(std::size_t capacity)
{
    Clear();
    m_bytes.reset(new (std::nothrow) std::uint8_t[capacity]);
    m_capacity = m_bytes ? capacity : 0;
    return m_bytes != nullptr;
}

bool CKeptRecords::Put(const std::uint8_t *data, std::uint32_t size, std::uint32_t &at)
{
    // A size of 0, or more than the whole block, is refused before the counter moves; this also
    // keeps m_capacity - size below from wrapping.
    if (size == 0 || size > m_capacity)
        return false;
    const std::size_t from = m_used.fetch_add(size, std::memory_order_relaxed);
    // The counter has already moved, so a Put that does not fit leaves it past the end and later
    // Puts fail too. Example: capacity 100, size 30, from 80 gives 80 > 70, refused.
    if (from > m_capacity - size)
        return false; // full: what this asked for stays unused
    std::memcpy(m_bytes.get() + from, data, size);
    at = std::uint32_t(from);
    return true;
}

void CKeptRecords::Note(std::uint32_t recordId, std::uint32_t at, std::uint32_t size)
{
    // An id not above the last one noted is dropped, so the list stays strictly rising for Find's
    // lower_bound.
    if (!m_entries.empty() && recordId <= m_entries.back().recordId)
        return;
    try {
        m_entries.push_back({recordId, at, size});
    } catch (const std::bad_alloc &) {
        Clear(); // they only spare reads
    }
}

const std::uint8_t *CKeptRecords::Find(std::uint32_t recordId, std::uint32_t &size) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), recordId,
                                     [](const Entry &e, std::uint32_t id) { return e.recordId < id; });
    if (it == m_entries.end() || it->recordId != recordId)
        return nullptr;
    size = it->size;
    return m_bytes.get() + it->at;
}

void CKeptRecords::Clear()
{
    // Assigning a fresh vector gives back the list's memory as well as emptying it.
    m_entries = std::vector<Entry>();
    m_bytes.reset();
    m_capacity = 0;
    m_used.store(0, std::memory_order_relaxed);
}
