// CNavigatorDayEntryArray: the entries of one day cell. The Date Navigator's cells keep theirs in
// a vector of their own; the year grid binds each of its cells to one pool of fixed-size chunks
// for the whole grid, so that adding an entry to a day is a store into the day's last chunk
// rather than a vector growing (and moving what it holds) in each of hundreds of days.
#pragma once

#include "core/dates/DateTime.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// What a day cell remembers of one item occurrence: enough to name it again and to colour and
// describe the day.
struct CNavigatorDayEntry
{
    std::uint32_t recordId = 0;
    // Small fields side by side: a crowded year keeps hundreds of thousands of entries.
    std::int16_t kind = 1;
    std::int16_t itemTypeIndex = -1;
    CDateTime occurrence;
    QString subject; // the year grid's tips; the navigator leaves it empty
};

class CNavigatorDayEntryArray
{
  public:
    static constexpr int kChunkSize = 16;
    // Room for entries that the array constructs as it adds them (a chunk handed out holds
    // none yet: the pool's blocks are not written before they are used).
    struct Chunk
    {
        Chunk *next; // first, beside the first entry: taking a chunk touches the line it fills
        alignas(CNavigatorDayEntry) unsigned char room[sizeof(CNavigatorDayEntry) * kChunkSize];
        CNavigatorDayEntry *items() { return reinterpret_cast<CNavigatorDayEntry *>(room); }
    };

    // Chunks handed out in blocks that only the pool frees; Reuse hands them out again once
    // every array that took some has been cleared (or destroyed).
    class Pool
    {
      public:
        Chunk *Take();
        void Reuse();
        void Release();

      private:
        std::vector<std::unique_ptr<Chunk[]>> m_blocks;
        std::vector<std::size_t> m_sizes;
        std::size_t m_block = 0;
        std::size_t m_next = 0;
    };

    template <bool IsConst> class Iterator
    {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = CNavigatorDayEntry;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<IsConst, const CNavigatorDayEntry *, CNavigatorDayEntry *>;
        using reference = std::conditional_t<IsConst, const CNavigatorDayEntry &, CNavigatorDayEntry &>;

        Iterator() = default;
        Iterator(CNavigatorDayEntry *at, CNavigatorDayEntry *runEnd, Chunk *next, std::size_t remaining)
            : m_at(at), m_runEnd(runEnd), m_next(next), m_remaining(remaining)
        {
        }
        reference operator*() const { return *m_at; }
        pointer operator->() const { return m_at; }
        Iterator &operator++()
        {
            --m_remaining;
            if (++m_at == m_runEnd && m_next) {
                m_at = m_next->items();
                m_runEnd = m_at + kChunkSize;
                m_next = m_next->next;
            }
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++*this;
            return before;
        }
        // Iterators of one array compare by what is left of it.
        bool operator==(const Iterator &o) const { return m_remaining == o.m_remaining; }
        bool operator!=(const Iterator &o) const { return m_remaining != o.m_remaining; }

      private:
        CNavigatorDayEntry *m_at = nullptr;
        CNavigatorDayEntry *m_runEnd = nullptr;
        Chunk *m_next = nullptr;
        std::size_t m_remaining = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    using value_type = CNavigatorDayEntry;

    CNavigatorDayEntryArray() = default;
    // A copy keeps its entries in a vector of its own, whatever the original used.
    CNavigatorDayEntryArray(const CNavigatorDayEntryArray &other);
    CNavigatorDayEntryArray &operator=(const CNavigatorDayEntryArray &other);
    CNavigatorDayEntryArray(CNavigatorDayEntryArray &&other) noexcept;
    CNavigatorDayEntryArray &operator=(CNavigatorDayEntryArray &&other) noexcept;
    ~CNavigatorDayEntryArray();

    // Takes chunks from the pool from now on; the array must be empty.
    void UsePool(Pool *pool);

    std::size_t size() const { return m_pool ? m_count : m_own.size(); }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return m_pool ? m_chunks * std::size_t(kChunkSize) : m_own.capacity(); }
    void push_back(const CNavigatorDayEntry &entry);
    // Empties the array; a pooled one gives up its chunks (the pool reuses them after Reuse).
    void clear();
    // Removes the entries that match, keeping the order of the rest; the number removed.
    std::size_t EraseIf(const std::function<bool(const CNavigatorDayEntry &)> &match);

    iterator begin() { return MakeIterator<false>(); }
    iterator end() { return {}; }
    const_iterator begin() const { return MakeIterator<true>(); }
    const_iterator end() const { return {}; }
    const CNavigatorDayEntry &front() const { return *begin(); }

  private:
    template <bool IsConst> Iterator<IsConst> MakeIterator() const
    {
        auto *self = const_cast<CNavigatorDayEntryArray *>(this);
        if (!m_pool) {
            CNavigatorDayEntry *data = self->m_own.data();
            return {data, data + m_own.size(), nullptr, m_own.size()};
        }
        if (!m_first)
            return {};
        return {m_first->items(), m_first->items() + kChunkSize, m_first->next, m_count};
    }
    // Destroys the pooled entries from the iterator on.
    void DestroyFrom(iterator from);

    std::vector<CNavigatorDayEntry> m_own;
    Pool *m_pool = nullptr;
    Chunk *m_first = nullptr;
    Chunk *m_last = nullptr;
    std::uint32_t m_count = 0;
    std::uint32_t m_lastUsed = 0; // entries in m_last
    std::uint32_t m_chunks = 0;
};
