// CKeptRecords: records the open's walk had in hand, kept for the first view's load so that it
// need not read them from the disk again. The walk's helpers copy records in
// side by side; the records are then noted by id, in rising order, on one thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CKeptRecords
{
  public:
    CKeptRecords() = default;
    ~CKeptRecords() { Clear(); }
    CKeptRecords(const CKeptRecords &) = delete;
    CKeptRecords &operator=(const CKeptRecords &) = delete;

    // Sets aside room for `capacity` bytes; only what is filled takes memory. False (and no
    // room) when the room cannot be had: the records are then simply not kept.
    bool Begin(std::size_t capacity);
    // Any thread: copies the bytes in and gives their place, where the caller may still change
    // them (Bytes) until it notes them; false when the room is full.
    bool Put(const std::uint8_t *data, std::uint32_t size, std::uint32_t &at);
    std::uint8_t *Bytes(std::uint32_t at) { return m_bytes + at; }
    // One thread, ids rising: the record put at `at` is the one with this id.
    void Note(std::uint32_t recordId, std::uint32_t at, std::uint32_t size);
    // The record's bytes, or null when it is not kept.
    const std::uint8_t *Find(std::uint32_t recordId, std::uint32_t &size) const;
    void Clear();
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }

  private:
    struct Entry
    {
        std::uint32_t recordId;
        std::uint32_t at;
        std::uint32_t size;
    };
    // Mapped, not allocated: unfilled pages cost nothing, and the room asks for huge pages, so
    // that filling it takes a fault per 2 MB instead of one per page.
    void *m_mapping = nullptr;
    std::size_t m_mappingSize = 0;
    std::uint8_t *m_bytes = nullptr;
    std::size_t m_capacity = 0;
    std::atomic<std::size_t> m_used{0};
    std::vector<Entry> m_entries;
};
