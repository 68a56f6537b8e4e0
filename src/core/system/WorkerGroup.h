// A few threads that share out the items of one job with the caller.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Helpers kept for a burst of jobs (the open's walk over every record): each Run hands out its
// items in pieces to the helpers and the caller and returns once every piece is done. The work
// must not throw and must touch nothing the other pieces touch.
class CWorkerGroup
{
  public:
    // With no helpers every job runs on the caller alone.
    explicit CWorkerGroup(unsigned helpers = DefaultHelpers());
    ~CWorkerGroup();
    CWorkerGroup(const CWorkerGroup &) = delete;
    CWorkerGroup &operator=(const CWorkerGroup &) = delete;

    // The items below count, `piece` at a time: work(begin, end) for each piece.
    void Run(std::size_t count, std::size_t piece, const std::function<void(std::size_t, std::size_t)> &work);
    // The same in two halves: the helpers start on the job while the caller goes on; Wait has
    // the caller take what is left and returns when the job is done. The work and what it
    // touches must stay until then. A Start without helpers leaves all of it to Wait.
    void Start(std::size_t count, std::size_t piece, const std::function<void(std::size_t, std::size_t)> &work);
    void Wait();
    unsigned GetHelperCount() const { return unsigned(m_threads.size()); }
    // Which of the job's threads runs this: 1 to GetHelperCount() on a helper of this group, 0
    // on any other thread (the caller). Lets a job give each thread room of its own that the
    // caller set aside, rather than memory the helper keeps after the job.
    unsigned ThreadSlot() const;

    // The processors beside the caller's, at most seven (more gain little on a file walk), and
    // at most what LimitHelpers last allowed: a benchmark times the same work on one thread.
    static unsigned DefaultHelpers();
    static void LimitHelpers(unsigned most);

  private:
    void Help(unsigned slot);
    void TakePieces();

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(std::size_t, std::size_t)> *m_work = nullptr;
    std::size_t m_count = 0;
    std::size_t m_piece = 1;
    std::atomic<std::size_t> m_next{0};
    std::uint64_t m_job = 0; // the number of the job the helpers are to take part in
    unsigned m_busy = 0;     // helpers still inside the current job
    bool m_started = false;  // a job waits for Wait
    bool m_stop = false;
};
