#include "core/storage/KeptRecords.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <sys/mman.h>

bool CKeptRecords::Begin(std::size_t capacity)
{
    Clear();
    constexpr std::size_t kHuge = 2u << 20;
    if (capacity == 0 || capacity > (std::size_t(1) << 31))
        return false;
    const std::size_t rounded = (capacity + kHuge - 1) / kHuge * kHuge;
    // One huge page more than the room, so that the room can start on a huge page's boundary.
    m_mappingSize = rounded + kHuge;
    m_mapping = ::mmap(nullptr, m_mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m_mapping == MAP_FAILED) {
        m_mapping = nullptr;
        m_mappingSize = 0;
        return false;
    }
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(m_mapping) + kHuge - 1) / kHuge * kHuge;
    m_bytes = reinterpret_cast<std::uint8_t *>(start);
    // Only advice: without huge pages the room works the same, a page at a time.
    ::madvise(m_bytes, rounded, MADV_HUGEPAGE);
    m_capacity = capacity;
    return true;
}

bool CKeptRecords::Put(const std::uint8_t *data, std::uint32_t size, std::uint32_t &at)
{
    if (size == 0 || size > m_capacity)
        return false;
    const std::size_t from = m_used.fetch_add(size, std::memory_order_relaxed);
    if (from > m_capacity - size)
        return false; // full: what this asked for stays unused
    std::memcpy(m_bytes + from, data, size);
    at = std::uint32_t(from);
    return true;
}

void CKeptRecords::Note(std::uint32_t recordId, std::uint32_t at, std::uint32_t size)
{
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
    return m_bytes + it->at;
}

void CKeptRecords::Clear()
{
    m_entries = std::vector<Entry>();
    if (m_mapping)
        ::munmap(m_mapping, m_mappingSize);
    m_mapping = nullptr;
    m_mappingSize = 0;
    m_bytes = nullptr;
    m_capacity = 0;
    m_used.store(0, std::memory_order_relaxed);
}
