// CEventReachIndex: for each event of the open file, the days its own dates can reach, kept
// from the summary walk of the open so that a view's load reads only the events that may touch
// its period. The days are widened by one at each end and endless where a date says nothing
// sure (an endless series, a zero-length mark at midnight, a date that is not valid); an event
// not held here, or written since it was noted, may touch any period.
#pragma once

#include <cstdint>
#include <vector>

class CDateTime;
class CItemSummary;

class CEventReachIndex
{
  public:
    struct Entry
    {
        std::uint32_t recordId;
        std::int32_t firstDay;
        std::int32_t lastDay;
    };
    // The days an event's summary says it can reach; a pure function, safe on any thread.
    static Entry ReachOf(const CItemSummary &summary);

    void Clear();
    bool IsEmpty() const { return m_entries.empty(); }
    std::size_t Count() const { return m_entries.size(); }

    // Room for this many events (a hint: a failure to set it aside is left to Note).
    void Reserve(std::size_t count);
    // Notes an event's summary (a task's is passed over); the record ids may come in any order.
    void Note(const CItemSummary &summary);
    // Notes what ReachOf gave.
    void Add(const Entry &entry) { m_entries.push_back(entry); }
    // After the last Note: orders the entries for the look-ups.
    void Finish();
    // The record was written or deleted: nothing is known of it any more.
    void Forget(std::uint32_t recordId);

    // Whether the event may have anything between `first` and `end` (an event unknown here may).
    bool MayTouch(std::uint32_t recordId, const CDateTime &first, const CDateTime &end) const;
    // The same for an entry ReachOf gave.
    static bool Touches(const Entry &entry, const CDateTime &first, const CDateTime &end);

  private:
    // The entry's index, or the count when the record is not held.
    std::size_t IndexOf(std::uint32_t recordId) const;
    const Entry *Find(std::uint32_t recordId) const;

    std::vector<Entry> m_entries;
    // Loads walk the records in the order they were noted: the next look-up starts here.
    mutable std::size_t m_cursor = 0;
};
