/*
 * Keeps, for each event summary, its record id and a day range widened by one day at each end, so
 * a load can skip events that cannot touch a period. Note and Add append entries in any order.
 * Finish sorts them by id, and it must run before Find or MayTouch because the look-ups are binary
 * searches. A mutable cursor makes in-order look-ups cost one comparison. Forget widens an entry
 * to endless rather than removing it, so the sorted order holds.
 */
#include "core/storage/EventReachIndex.h"

#include "core/dates/DateTime.h"
#include "core/items/CalendarItem.h"
#include "core/items/ItemSummary.h"
#include "core/items/RecurrenceBits.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Open-ended bounds; clamping to these keeps the double-to-int casts in range.
constexpr std::int32_t kEndless = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kBeginless = std::numeric_limits<std::int32_t>::min();
// A recurring event with this flag belongs to every period, whatever its pattern says.
constexpr std::uint32_t kFlagAlwaysInRange = 0x20000000;

bool Sure(const CDateTime &date)
{
    // An invalid or non-finite date leaves the bound endless.
    return date.GetStatus() == CDateTime::valid && std::isfinite(date.Linear());
}

// A day count a day below the date's, so that rounding at either edge cannot drop an event.
std::int32_t DayBelow(double linear)
{
    // For example, a date whose linear value is 100.5 gives 100 - 1 = 99.
    const double day = std::floor(linear) - 1.0;
    return day <= double(kBeginless) ? kBeginless : std::int32_t(day);
}

std::int32_t DayAbove(double linear)
{
    // For example, a linear value of 100.5 gives 101 + 1 = 102.
    const double day = std::ceil(linear) + 1.0;
    return day >= double(kEndless) ? kEndless : std::int32_t(day);
}

} // namespace

void CEventReachIndex::Clear()
{
    m_entries.clear();
    // This also gives back the capacity set aside by Reserve.
    m_entries.shrink_to_fit();
    m_cursor = 0;
}

void CEventReachIndex::Reserve(std::size_t count)
{
    try {
        // Any bad_alloc is swallowed, so a later push_back may still throw.
        m_entries.reserve(count);
    } catch (const std::bad_alloc &) {
    }
}

void CEventReachIndex::Note(const CItemSummary &summary)
{
    if (summary.IsEvent())
        m_entries.push_back(ReachOf(summary));
}

CEventReachIndex::Entry CEventReachIndex::ReachOf(const CItemSummary &summary)
{
    const CDateTime start = summary.GetStart();
    // Both bounds start endless, so an unsure start matches every period.
    Entry entry{summary.GetRecordId(), kBeginless, kEndless};
    if (Sure(start)) {
        entry.firstDay = DayBelow(start.Linear());
        if (summary.IsRecurring()) {
            const CDateTime end = summary.GetPatternEnd();
            // The flag wins over any end date, and a series without a sure end date stays endless.
            if (summary.HasFlag(kFlagAlwaysInRange))
                entry.firstDay = kBeginless;
            else if ((summary.GetRecurrenceFlags() & Recur::HasEndDate) != 0 && Sure(end))
                entry.lastDay = DayAbove(end.Linear());
        } else {
            const CDateSpan duration = summary.GetDuration();
            // A zero-length event at midnight counts as an all-day mark in any later period.
            const bool mark = duration.GetStatus() == CDateSpan::valid && duration.Value() == 0.0 &&
                              start == start.DatePart();
            // std::max guards a negative duration: a start of 10.0 with a finish of 9.5 gives
            // DayAbove(10.0) = 11.
            const CDateTime finish = start + duration;
            if (!mark && duration.GetStatus() == CDateSpan::valid && Sure(finish))
                entry.lastDay = DayAbove(std::max(finish.Linear(), start.Linear()));
        }
    }
    return entry;
}

void CEventReachIndex::Finish()
{
    // The sort runs only when the entries are out of order.
    if (!std::is_sorted(m_entries.begin(), m_entries.end(),
                        [](const Entry &a, const Entry &b) { return a.recordId < b.recordId; }))
        std::sort(m_entries.begin(), m_entries.end(),
                  [](const Entry &a, const Entry &b) { return a.recordId < b.recordId; });
    m_cursor = 0;
}

std::size_t CEventReachIndex::IndexOf(std::uint32_t recordId) const
{
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), recordId,
                                     [](const Entry &e, std::uint32_t id) { return e.recordId < id; });
    return it != m_entries.end() && it->recordId == recordId ? std::size_t(it - m_entries.begin())
                                                             : m_entries.size();
}

const CEventReachIndex::Entry *CEventReachIndex::Find(std::uint32_t recordId) const
{
    // When the entry after the last hit matches, the search is skipped; otherwise the cursor moves
    // past the found entry.
    if (m_cursor < m_entries.size() && m_entries[m_cursor].recordId == recordId)
        return &m_entries[m_cursor++];
    const std::size_t at = IndexOf(recordId);
    if (at == m_entries.size())
        return nullptr;
    m_cursor = at + 1;
    return &m_entries[at];
}

void CEventReachIndex::Forget(std::uint32_t recordId)
{
    const std::size_t at = IndexOf(recordId);
    if (at < m_entries.size()) {
        // Only the entry's range changes, so ids and order stay intact.
        m_entries[at].firstDay = kBeginless;
        m_entries[at].lastDay = kEndless;
    }
}

bool CEventReachIndex::MayTouch(std::uint32_t recordId, const CDateTime &first, const CDateTime &end) const
{
    const Entry *entry = Find(recordId);
    return !entry || Touches(*entry, first, end);
}

bool CEventReachIndex::Touches(const Entry &entry, const CDateTime &first, const CDateTime &end)
{
    if (!std::isfinite(first.Linear()) || !std::isfinite(end.Linear()))
        return true;
    const double lastWanted = std::ceil(end.Linear());
    const double firstWanted = std::floor(first.Linear());
    // For example, an entry spanning days 99 to 102, checked against 102.3 to 103, tests 99 <= 103
    // and 102 >= 102, which is true.
    return double(entry.firstDay) <= lastWanted && double(entry.lastDay) >= firstWanted;
}
