// CMonthEntryOrder: the month view's display order, made only as far as the cells can show it.
// A month of many items shows a few in each day cell and an overflow mark for the rest, so the
// entries are dealt into one run per first cell and each run is put in order only at its head:
// there its entries stand exactly where a full sort puts them, while the tail holds the rest,
// all of which stay hidden, in the order they came. The head grows when the cells grow.
#pragma once

#include "views/base/CalendarViewCtrl.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CMonthEntryOrder
{
  public:
    using EntryList = CCalendarViewCtrl::EntryList;

    // Deals the entries into runs by first cell, the dragged ones last in their own order, and
    // leaves each run's order to EnsureHeads. False, nothing moved, when an entry that is not
    // dragged lies outside cells 0..cells-1; the caller then sorts them all. `tracked`, when
    // given, is an entry's index before and after.
    bool Deal(EntryList &entries, int cells, int *tracked = nullptr);
    // Orders the head of every run until it holds at least `entries` entries and `singles`
    // entries of one cell that are not dragged (or the whole run).
    void EnsureHeads(EntryList &entries, int entriesNeeded, int singlesNeeded);
    // Follows the removal of the entry at `index` (before it is erased): a head stays the first
    // entries of its run in order, and entries added after the runs stay outside them.
    void Erase(std::size_t index);
    // Whether some run's tail is still out of order.
    bool IsPending() const { return !m_runs.empty(); }
    // The tails out of order, [begin, end) in the entries' order, first to last: no cell shows
    // their entries, so laying out and painting pass them by.
    using Range = std::pair<std::size_t, std::size_t>;
    std::vector<Range> HiddenTails() const;
    void Forget();

  private:
    // What decides most comparisons, copied next to each entry as it was when it was dealt.
    struct Key
    {
        double start, end;
        EntryList::Ref entry;
        std::uint32_t seq; // place before dealing, for the ties a stable sort keeps
        std::int8_t startStatus, endStatus;
        bool allDay;
        bool single;
    };
    struct Run
    {
        std::size_t begin, end, ordered; // [begin, ordered) is in its final order
    };
    // The order within one cell: all-day first, then by start, the longer first (CompareTimes,
    // -1, 0 or 1), then the ties, and last the order the entries came in.
    static int CompareTimes(const Key &a, const Key &b);
    static bool KeyPrecedes(const Key &a, const Key &b);
    // A tie is broken by the entries' subjects, three reads apart (the entry, its texts, their
    // characters), for entries far apart in memory: a group's reads are asked for together, step
    // by step, so that they overlap instead of waiting one after another in the comparisons.
    static void ReadAheadTies(std::vector<Key>::const_iterator first, std::vector<Key>::const_iterator last);
    // Puts in full order the entries of [first, last), already in order by their times.
    static void OrderTies(std::vector<Key>::iterator first, std::vector<Key>::iterator last);
    void OrderHead(EntryList &entries, Run &run, std::size_t length);

    std::vector<Key> m_keys; // one per entry while runs are pending, in the entries' order
    std::vector<Run> m_runs;
};
