// The month view's order of entries, made per cell and only as deep as the cells show.
#include "views/month/MonthEntryOrder.h"

#include <algorithm>

namespace {
// As the entries compare their dates: status first, then time.
int CompareMoments(int statusA, double a, int statusB, double b)
{
    if (statusA != statusB)
        return statusA < statusB ? -1 : 1;
    if (a != b)
        return a < b ? -1 : 1;
    return 0;
}
} // namespace

inline int CMonthEntryOrder::CompareTimes(const Key &a, const Key &b)
{
    if (a.allDay != b.allDay)
        return a.allDay ? -1 : 1;
    if (const int c = CompareMoments(a.startStatus, a.start, b.startStatus, b.start))
        return c;
    return -CompareMoments(a.endStatus, a.end, b.endStatus, b.end);
}

inline bool CMonthEntryOrder::KeyPrecedes(const Key &a, const Key &b)
{
    if (const int c = CompareTimes(a, b))
        return c < 0;
    // Only entries equal in all the numbers reach the subjects.
    if (const int c = a.entry->CompareTies(*b.entry))
        return c < 0;
    return a.seq < b.seq;
}

void CMonthEntryOrder::ReadAheadTies(std::vector<Key>::const_iterator first,
                                     std::vector<Key>::const_iterator last)
{
    for (auto k = first; k != last; ++k) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(k->entry.get());
        __builtin_prefetch(bytes);
        __builtin_prefetch(bytes + 64);
    }
    for (auto k = first; k != last; ++k)
        __builtin_prefetch(&k->entry->GetSubject());
    for (auto k = first; k != last; ++k)
        __builtin_prefetch(k->entry->GetSubject().constData());
}

void CMonthEntryOrder::OrderTies(std::vector<Key>::iterator first, std::vector<Key>::iterator last)
{
    while (first != last) {
        const auto alike =
            std::find_if(first + 1, last, [&](const Key &k) { return CompareTimes(*first, k) != 0; });
        if (alike - first > 1) {
            ReadAheadTies(first, alike);
            std::sort(first, alike, [](const Key &a, const Key &b) { return KeyPrecedes(a, b); });
        }
        first = alike;
    }
}

void CMonthEntryOrder::Forget()
{
    m_keys.clear();
    m_runs.clear();
}

bool CMonthEntryOrder::Deal(EntryList &entries, int cells, int *tracked)
{
    Forget();
    if (cells <= 0)
        return false;
    // One walk over the entries in their order gives each its run (its first cell, or after the
    // cells for the dragged ones) and its key; the entries are not read again.
    const std::size_t n = entries.size();
    // Filled as they are made: a crowded month would clear megabytes first.
    std::vector<std::uint32_t> runOf;
    std::vector<Key> keys;
    runOf.reserve(n);
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The entries lie in pieces of storage apart in memory: asking for those a few steps
        // ahead lets their reads overlap.
        if (i + 32 < n)
            __builtin_prefetch(entries[i + 32].get());
        const EntryList::Ref &e = entries[i];
        const bool dragged = e->HasState(CDisplayItem::StateDragged);
        if (!dragged && (e->GetFirstCell() < 0 || e->GetFirstCell() >= cells))
            return false;
        runOf.push_back(std::uint32_t(dragged ? cells : e->GetFirstCell()));
        const CDateTime start = e->GetStart(), end = e->GetEnd();
        keys.push_back({start.Linear(), end.Linear(), e, std::uint32_t(i), std::int8_t(start.GetStatus()),
                        std::int8_t(end.GetStatus()), e->HasFlag(CDisplayItem::FlagAllDay),
                        e->GetFirstCell() == e->GetLastCell()});
    }
    // Where each cell's run starts; the dragged entries make a run of their own after the cells.
    std::vector<std::size_t> start(std::size_t(cells) + 2, 0);
    for (const std::uint32_t r : runOf)
        ++start[r + 1];
    for (std::size_t r = 1; r < start.size(); ++r)
        start[r] += start[r - 1];
    // Entries of a run keep the order they came in.
    m_keys.resize(n);
    {
        const long follow = tracked ? *tracked : -1;
        std::vector<std::size_t> next(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t place = next[runOf[i]]++;
            if (follow >= 0 && std::size_t(follow) == i)
                *tracked = int(place);
            m_keys[place] = keys[i];
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        entries[i] = m_keys[i].entry;
    m_runs.reserve(std::size_t(cells));
    for (int cell = 0; cell < cells; ++cell) {
        const std::size_t b = start[std::size_t(cell)], e = start[std::size_t(cell) + 1];
        // A run of one entry is in order as it stands.
        if (e - b > 1)
            m_runs.push_back({b, e, b});
    }
    if (m_runs.empty())
        Forget();
    return true;
}

std::vector<CMonthEntryOrder::Range> CMonthEntryOrder::HiddenTails() const
{
    std::vector<Range> tails;
    tails.reserve(m_runs.size());
    // A run whose head is not made yet hides nothing.
    for (const Run &run : m_runs)
        if (run.begin < run.ordered && run.ordered < run.end)
            tails.push_back({run.ordered, run.end});
    return tails;
}

void CMonthEntryOrder::OrderHead(EntryList &entries, Run &run, std::size_t length)
{
    const std::size_t middle = std::min(run.end, run.ordered + length);
    if (middle <= run.ordered)
        return;
    const auto first = m_keys.begin() + std::ptrdiff_t(run.ordered);
    const auto last = m_keys.begin() + std::ptrdiff_t(run.end);
    if (middle == run.end) {
        std::sort(first, last, [](const Key &a, const Key &b) { return KeyPrecedes(a, b); });
    } else {
        // The times in the keys settle nearly every comparison; a tie reads both entries (their
        // subjects, collated). So the head's last key is found among copies by the times alone,
        // and then in full only among those alike in times with it.
        std::vector<Key> spare(first, last);
        const auto nth = spare.begin() + std::ptrdiff_t(middle - run.ordered - 1);
        const auto byTimes = [](const Key &a, const Key &b) { return CompareTimes(a, b) < 0; };
        std::nth_element(spare.begin(), nth, spare.end(), byTimes);
        const Key pivot = *nth;
        const auto tiedBegin =
            std::partition(spare.begin(), nth, [&](const Key &k) { return CompareTimes(k, pivot) < 0; });
        const auto tiedEnd =
            std::partition(nth, spare.end(), [&](const Key &k) { return CompareTimes(k, pivot) == 0; });
        ReadAheadTies(tiedBegin, tiedEnd);
        std::nth_element(tiedBegin, nth, tiedEnd,
                         [](const Key &a, const Key &b) { return KeyPrecedes(a, b); });
        const Key edge = *nth;
        // The head takes the keys up to that one, put in order; the tail's keep the order they
        // came in, so that the same entries stand in the same order however the head grew.
        auto head = first;
        spare.clear();
        for (auto k = first; k != last; ++k) {
            if (KeyPrecedes(edge, *k))
                spare.push_back(*k);
            else
                *head++ = *k;
        }
        std::copy(spare.begin(), spare.end(), head);
        std::sort(first, head, byTimes);
        OrderTies(first, head);
    }
    // The tail's entries change places too: the ones taken into the head leave gaps there.
    for (std::size_t i = run.ordered; i < run.end; ++i)
        entries[i] = m_keys[i].entry;
    run.ordered = middle;
}

void CMonthEntryOrder::EnsureHeads(EntryList &entries, int entriesNeeded, int singlesNeeded)
{
    if (m_runs.empty())
        return;
    const std::size_t wantEntries = std::size_t(std::max(0, entriesNeeded));
    const std::size_t wantSingles = std::size_t(std::max(0, singlesNeeded));
    for (Run &run : m_runs) {
        for (bool firstStep = true;; firstStep = false) {
            std::size_t live = 0, singles = 0;
            for (std::size_t i = run.begin; i < run.ordered; ++i) {
                const CDisplayItem &e = *m_keys[i].entry;
                if (e.HasState(CDisplayItem::StateDragged))
                    continue;
                ++live;
                singles += m_keys[i].single ? 1 : 0;
            }
            if (run.ordered == run.end || (live >= wantEntries && singles >= wantSingles))
                break;
            // Most runs need one step; a head crowded with bars or ghosts takes more.
            const std::size_t missing = std::max(wantEntries > live ? wantEntries - live : 0,
                                                 wantSingles > singles ? wantSingles - singles : 0);
            std::size_t length = std::max<std::size_t>(missing, (run.ordered - run.begin) / 2 + 1);
            if (firstStep && wantSingles > singles) {
                // Bars are all-day and come before the day's timed entries: a first step that
                // reaches the singles wanted past every bar of the run saves walking it again.
                const std::size_t bars = std::size_t(std::count_if(
                    m_keys.begin() + std::ptrdiff_t(run.ordered), m_keys.begin() + std::ptrdiff_t(run.end),
                    [](const Key &k) { return !k.single; }));
                length = std::max(length, wantSingles - singles + bars);
            }
            OrderHead(entries, run, length);
        }
    }
    m_runs.erase(
        std::remove_if(m_runs.begin(), m_runs.end(), [](const Run &r) { return r.ordered == r.end; }),
        m_runs.end());
    if (m_runs.empty())
        Forget();
}

void CMonthEntryOrder::Erase(std::size_t index)
{
    if (m_runs.empty() || index >= m_keys.size())
        return;
    m_keys.erase(m_keys.begin() + std::ptrdiff_t(index));
    for (Run &run : m_runs) {
        if (run.begin > index) {
            --run.begin;
            --run.ordered;
            --run.end;
        } else if (index < run.end) {
            if (index < run.ordered)
                --run.ordered;
            --run.end;
        }
    }
    m_runs.erase(std::remove_if(m_runs.begin(), m_runs.end(),
                                [](const Run &r) { return r.end - r.begin <= 1 || r.ordered == r.end; }),
                 m_runs.end());
    if (m_runs.empty())
        Forget();
}
