#include "views/year/YearLoadQueue.h"

#include "core/items/Occurrence.h"
#include "core/system/WorkerGroup.h"

#include <algorithm>

namespace {
// Events per batch: enough that a hand-over costs little beside the work, few enough that the
// events waiting stay small beside the days they fill.
constexpr std::size_t kBatch = 128;
constexpr std::size_t kPiece = 8;
// Occurrences a helper keeps for one event (a weekly series has 53 in a year), and the room a
// batch sets aside for each of its events on average; an event that finds no room is searched
// on the queuing thread.
constexpr std::size_t kMostPerEvent = 64;
constexpr std::size_t kRoomPerEvent = 12;
// The search is a small share of a load beside the reads the caller makes meanwhile: a couple
// of helpers keep up with it without taking the processors from the rest of the program.
constexpr unsigned kMostHelpers = 2;
} // namespace

CYearLoadQueue::CYearLoadQueue()
{
    m_job = [this](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            Search(*m_working, i);
    };
}

CYearLoadQueue::~CYearLoadQueue()
{
    if (m_workers)
        m_workers->Wait();
}

CYearLoadQueue::Found CYearLoadQueue::FoundOf(const COccurrence &o)
{
    Found f;
    f.key = o.keyDate;
    f.start = o.start;
    f.end = o.start + o.duration;
    f.exceptionIndex = o.exceptionIndex;
    return f;
}

bool CYearLoadQueue::FindOccurrencesInto(CEventItem &event, const CDateTime &first, int days, Found *out,
                                         std::size_t room, std::size_t &count)
{
    count = 0;
    COccurrence o;
    bool more = event.FindFirstOccurrenceInRange(first, days, &o);
    while (more) {
        if (count == room)
            return false;
        out[count++] = FoundOf(o);
        more = event.FindNextOccurrenceInRange(&o);
    }
    return true;
}

void CYearLoadQueue::FindOccurrences(CEventItem &event, const CDateTime &first, int days, std::vector<Found> &out)
{
    out.clear();
    COccurrence o;
    bool more = event.FindFirstOccurrenceInRange(first, days, &o);
    while (more) {
        out.push_back(FoundOf(o));
        more = event.FindNextOccurrenceInRange(&o);
    }
}

void CYearLoadQueue::Search(Batch &batch, std::size_t index)
{
    // Found on the stack, then copied into the batch's room: a helper allocates nothing.
    Pending &p = batch.items[index];
    Found found[kMostPerEvent];
    std::size_t count = 0;
    if (!FindOccurrencesInto(p.event, m_first, m_days, found, kMostPerEvent, count))
        return;
    const std::size_t at = batch.used.fetch_add(count, std::memory_order_relaxed);
    if (at + count > batch.room.size())
        return;
    std::copy(found, found + count, batch.room.begin() + std::ptrdiff_t(at));
    p.first = at;
    p.count = count;
    p.searched = true;
}

void CYearLoadQueue::Begin(const CDateTime &first, int days, Sink sink)
{
    // What a load that stopped short left is not this load's.
    if (m_workers)
        m_workers->Wait();
    for (Batch &b : m_batches) {
        b.items.clear();
        b.count = 0;
        b.room.assign(kBatch * kRoomPerEvent, Found());
        b.used.store(0, std::memory_order_relaxed);
    }
    m_first = first;
    m_days = days;
    m_sink = std::move(sink);
    // The helpers stay for the view's later loads: starting them costs more than a load's batch.
    if (!m_workers)
        m_workers = std::make_unique<CWorkerGroup>(std::min(CWorkerGroup::DefaultHelpers(), kMostHelpers));
}

void CYearLoadQueue::Add(CEventItem &&event, bool unread)
{
    Batch &b = *m_filling;
    if (b.count == b.items.size())
        b.items.emplace_back();
    Pending &p = b.items[b.count++];
    p.event = std::move(event);
    p.unread = unread;
    p.searched = false;
    if (b.count == kBatch)
        Hand();
}

void CYearLoadQueue::Hand()
{
    if (m_workers)
        m_workers->Wait();
    std::swap(m_filling, m_working);
    // The batch the helpers finished is now the one to fill: it goes to the sink first, while
    // they work on the new one. Without helpers the events are searched as they are drained.
    m_working->used.store(0, std::memory_order_relaxed);
    if (m_working->count > 0 && m_workers)
        m_workers->Start(m_working->count, kPiece, m_job);
    Drain(*m_filling);
}

void CYearLoadQueue::Drain(Batch &batch)
{
    for (std::size_t i = 0; i < batch.count; ++i) {
        Pending &p = batch.items[i];
        const Found *found = nullptr;
        std::size_t count = 0;
        if (p.searched) {
            found = batch.room.data() + p.first;
            count = p.count;
        } else {
            FindOccurrences(p.event, m_first, m_days, m_spill);
            found = m_spill.data();
            count = m_spill.size();
        }
        if (m_sink)
            m_sink(p.event, p.unread, found, count);
        // Its texts and exceptions go now: the year's days are filling meanwhile.
        p.event = CEventItem();
    }
    batch.count = 0;
}

void CYearLoadQueue::Finish()
{
    Hand();
    if (m_workers)
        m_workers->Wait();
    Drain(*m_working);
    m_sink = nullptr;
    // Nothing of the load is kept while the view shows it.
    for (Batch &b : m_batches) {
        b.items.clear();
        b.room = std::vector<Found>();
    }
    m_spill = std::vector<Found>();
}
