// CYearLoadQueue: the events of a Year view load, whose occurrences in the shown year are found
// on helper threads while the load reads on, handed back in the order they were queued.
#pragma once

#include "core/dates/DateTime.h"
#include "core/items/EventItem.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CWorkerGroup;
struct COccurrence;

class CYearLoadQueue
{
  public:
    // An occurrence touching the year: its key, its span, and the event's exception that
    // changed it (-1 for none).
    struct Found
    {
        CDateTime key;
        CDateTime start;
        CDateTime end;
        int exceptionIndex = -1;
    };
    // Takes an event's occurrences; called on the thread that queues, in queuing order.
    using Sink = std::function<void(const CEventItem &event, bool unread, const Found *found, std::size_t count)>;

    CYearLoadQueue();
    ~CYearLoadQueue();
    CYearLoadQueue(const CYearLoadQueue &) = delete;
    CYearLoadQueue &operator=(const CYearLoadQueue &) = delete;

    // The occurrences of the event touching the `days` days from `first`, in the order of the
    // event's occurrence search. Touches nothing but its arguments: safe on any thread.
    static void FindOccurrences(CEventItem &event, const CDateTime &first, int days, std::vector<Found> &out);

    // A load of the year from `first`: every event queued until Finish goes to the sink.
    void Begin(const CDateTime &first, int days, Sink sink);
    void Add(CEventItem &&event, bool unread);
    // Returns once the sink has taken every event queued; the queue keeps no event after it.
    void Finish();

  private:
    struct Pending
    {
        CEventItem event;
        bool unread = false;
        bool searched = false; // its occurrences are in the batch's room
        std::size_t first = 0;
        std::size_t count = 0;
    };
    struct Batch
    {
        std::vector<Pending> items;
        std::size_t count = 0;
        // Room for the occurrences the helpers find, set aside by the queuing thread: memory a
        // helper took would stay with it after the load.
        std::vector<Found> room;
        std::atomic<std::size_t> used{0};
    };
    static Found FoundOf(const COccurrence &o);
    // Occurrences into `out` while there is room: false (count undefined) when there are more.
    static bool FindOccurrencesInto(CEventItem &event, const CDateTime &first, int days, Found *out,
                                    std::size_t room, std::size_t &count);
    void Search(Batch &batch, std::size_t index);
    // Starts the helpers on the batch filled so far, then hands the one they finished to the sink.
    void Hand();
    void Drain(Batch &batch);

    std::unique_ptr<CWorkerGroup> m_workers;
    std::function<void(std::size_t, std::size_t)> m_job;
    Batch m_batches[2];
    Batch *m_filling = &m_batches[0];
    Batch *m_working = &m_batches[1];
    std::vector<Found> m_spill; // an event searched on the queuing thread
    CDateTime m_first;
    int m_days = 0;
    Sink m_sink;
};
