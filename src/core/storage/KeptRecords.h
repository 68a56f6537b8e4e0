// CKeptRecords: records the open's walk had in hand, kept for the first view's load so that it
// need not read them from the disk again. The walk's helpers copy records in side by side; the
// records are then noted by id, in rising order, on one thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CKeptRecords
{
  public:
    // Sets aside room for `capacity` bytes; only what is filled takes memory. False (and no
    // room) when the room cannot be had: the records are then simply not kept.
    bool Begin(std::size_t capacity);
    // Any thread: copies the bytes in and gives their place, where the caller may still change
    // them (Bytes) until it notes them; false when the room is full.
    bool Put(const std::uint8_t *data, std::uint32_t size, std::uint32_t &at);
    std::uint8_t *Bytes(std::uint32_t at) { return m_bytes.get() + at; }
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
    std::unique_ptr<std::uint8_t[]> m_bytes; // left as it comes, so that unfilled pages cost nothing
    std::size_t m_capacity = 0;
    std::atomic<std::size_t> m_used{0};
    std::vector<Entry> m_entries;
};
