// A few threads that share out the items of one job with the caller.
#include "core/system/WorkerGroup.h"

#include "core/system/CrashReportFlag.h"

#include <algorithm>

namespace {
// The group a helper thread works for, and its place in it.
thread_local const CWorkerGroup *t_group = nullptr;
// Set once by Help on each helper thread. Together with t_group it lets ThreadSlot answer 0 on
// threads that belong to another group.
thread_local unsigned t_slot = 0;
constexpr unsigned kMostHelpers = 7;
// The cap that DefaultHelpers reads and LimitHelpers sets. It is only a count, so relaxed ordering
// is enough.
std::atomic<unsigned> g_mostHelpers{kMostHelpers};
} // namespace

CWorkerGroup::CWorkerGroup(unsigned helpers)
{
    // Creating a thread may throw. Helpers started before the failure stay in m_threads, and the
    // destructor joins them.
    try {
        m_threads.reserve(helpers);
        for (unsigned i = 0; i < helpers; ++i)
            m_threads.emplace_back([this, i] { Help(i + 1); });
    } catch (const std::exception &) {
        // Fewer helpers (none at worst) only make the jobs slower.
    }
}

CWorkerGroup::~CWorkerGroup()
{
    // Finishes any job already started before the stop, so no helper is stopped with pieces still
    // unhandled. m_stop is set under the mutex, so a helper between its check and its wait still
    // gets the notify.
    Wait();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

unsigned CWorkerGroup::DefaultHelpers()
{
    const unsigned processors = std::thread::hardware_concurrency();
    // Examples: 12 processors give min(11, 7) = 7 helpers. 1 processor gives 0, and so does 0,
    // which hardware_concurrency returns when it cannot tell.
    return processors > 1 ? std::min(processors - 1, g_mostHelpers.load(std::memory_order_relaxed)) : 0u;
}

void CWorkerGroup::LimitHelpers(unsigned most)
{
    g_mostHelpers.store(std::min(most, kMostHelpers), std::memory_order_relaxed);
}

unsigned CWorkerGroup::ThreadSlot() const
{
    return t_group == this ? t_slot : 0;
}

void CWorkerGroup::Run(std::size_t count, std::size_t piece, const std::function<void(std::size_t, std::size_t)> &work)
{
    Start(count, piece, work);
    Wait();
}

void CWorkerGroup::Start(std::size_t count, std::size_t piece, const std::function<void(std::size_t, std::size_t)> &work)
{
    Wait(); // one job at a time
    if (count == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work = &work;
        m_count = count;
        // With a piece of 0, fetch_add would never move m_next forward and TakePieces would loop
        // forever, so the size is raised to at least 1.
        m_piece = std::max<std::size_t>(piece, 1);
        m_next.store(0, std::memory_order_relaxed);
        // Every helper takes part in each job and counts itself down once, so Wait holds until all
        // of them have let go of m_work.
        m_busy = unsigned(m_threads.size());
        m_started = true;
        // A new job number is what wakes the helpers; each one compares it with the last number it
        // saw.
        ++m_job;
    }
    m_wake.notify_all();
}

void CWorkerGroup::Wait()
{
    if (!m_started)
        return;
    TakePieces();
    // The work and its items must outlive every helper's last touch of them.
    std::unique_lock<std::mutex> lock(m_mutex);
    m_done.wait(lock, [this] { return m_busy == 0; });
    m_work = nullptr;
    m_started = false;
}

void CWorkerGroup::TakePieces()
{
    for (;;) {
        // fetch_add hands out ranges that never overlap. Example, with a count of 10 and a piece
        // of 4: the ranges are 0–4, 4–8 and 8–10, and then a start of 12 ends the loop. m_next may
        // pass m_count without harm.
        const std::size_t begin = m_next.fetch_add(m_piece, std::memory_order_relaxed);
        if (begin >= m_count)
            return;
        (*m_work)(begin, std::min(m_count, begin + m_piece));
    }
}

void CWorkerGroup::Help(unsigned slot)
{
    PrepareThreadForCrashReports();
    t_group = this;
    t_slot = slot;
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_job != seen; });
            if (m_stop)
                return;
            seen = m_job;
        }
        TakePieces();
        std::lock_guard<std::mutex> lock(m_mutex);
        // The last helper to finish wakes Wait.
        if (--m_busy == 0)
            m_done.notify_one();
    }
}
