#include "views/year/YearLoadQueue.h"

#include "core/items/DisplayNotes.h"
#include "core/items/Occurrence.h"
#include "core/items/RecurrenceException.h"
#include "core/system/WorkerGroup.h"

#include <algorithm>
#include <new>

namespace {
// Events per batch: enough that a hand-over costs little beside the work, few enough that the
// events waiting stay small beside the days they fill.
constexpr std::size_t kBatch = 512;
constexpr std::size_t kPiece = 8;
// The search is a small share of a load beside the reads the caller makes meanwhile: a couple
// of helpers keep up with it without taking the processors from the rest of the program.
constexpr unsigned kMostHelpers = 2;
} // namespace

CYearLoadQueue::CYearLoadQueue()
{
    m_job = [this](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            Pending &p = m_working->items[i];
            // A helper must not throw: an event whose search ran out of memory is searched
            // again on the caller's thread, where the failure reaches the load.
            try {
                FindOccurrences(p.event, m_first, m_days, p.found);
                p.searched = true;
            } catch (const std::bad_alloc &) {
                p.found.clear();
            }
        }
    };
}

CYearLoadQueue::~CYearLoadQueue()
{
    if (m_workers)
        m_workers->Wait();
}

void CYearLoadQueue::FindOccurrences(CEventItem &event, const CDateTime &first, int days,
                                     std::vector<Found> &out)
{
    out.clear();
    COccurrence o;
    bool more = event.FindFirstOccurrenceInRange(first, days, &o);
    while (more) {
        Found f;
        f.key = o.keyDate;
        f.start = o.start;
        f.end = o.start + o.duration;
        const CRecurrenceException *exception = event.GetExceptionAt(o.exceptionIndex);
        if (exception && (exception->overrideFlags & CRecurrenceException::OverrideSubject)) {
            f.subject = DisplaySubjectText(exception->subject);
            if (f.subject.isNull())
                f.subject = QStringLiteral("");
        }
        out.push_back(std::move(f));
        more = event.FindNextOccurrenceInRange(&o);
    }
}

void CYearLoadQueue::Begin(const CDateTime &first, int days, Sink sink)
{
    // What a load that stopped short left is not this load's.
    if (m_workers)
        m_workers->Wait();
    for (Batch &b : m_batches) {
        b.items.clear();
        b.count = 0;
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
    // they work on the new one.
    if (m_working->count > 0 && m_workers)
        m_workers->Start(m_working->count, kPiece, m_job);
    else if (m_working->count > 0)
        m_job(0, m_working->count);
    Drain(*m_filling);
}

void CYearLoadQueue::Drain(Batch &batch)
{
    for (std::size_t i = 0; i < batch.count; ++i) {
        Pending &p = batch.items[i];
        if (!p.searched)
            FindOccurrences(p.event, m_first, m_days, p.found);
        if (m_sink)
            m_sink(p.event, p.unread, p.found);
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
    for (Batch &b : m_batches)
        b.items.clear();
}
