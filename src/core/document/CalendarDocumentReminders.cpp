// CCalendarDocument: the queue of today's reminders, the two timers that drive it, the
// reminder windows and their answers (dismiss, complete, snooze).
#include "core/document/CalendarDocument.h"

#include "core/dates/DateRules.h"
#include "core/document/MainWindowSink.h"
#include "core/document/ReminderWindowHost.h"
#include "core/document/TimerPort.h"
#include "core/document/TipWindowSink.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemSummary.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/system/CrashReportFlag.h"
#include "core/system/Messages.h"
#include "core/system/StringTable.h"

#include <QDir>
#include <QTimer>
#include <algorithm>

namespace {

// Keeps a queue of the reminders that come due by the end of today and turns the due ones into
// reminder windows. A scan rebuilds the queue from the file, loading in full only the records
// whose summary may carry a reminder; records that do not read are noted and reported later in a
// single box. A one-shot scan timer starts a repeating due timer, and each tick shows what is due
// and then rescans, which does real work only on a new day. The windows' answers (dismiss,
// complete, snooze) load the item, change it and store it back. m_horizon marks how far the queue
// is valid, with zero meaning not yet scanned, and m_timerBoxNesting keeps ticks out while a box
// raised from a tick is up.
constexpr int kCannotShowReminder = 58034;

// Returns only the end of the occurrence; the start that GetOccurrenceEnd also fills is dropped.
CDateTime OccurrenceEnd(const CEventItem &event, const CDateTime &occurrence)
{
    CDateTime start;
    CDateTime end;
    event.GetOccurrenceEnd(occurrence, start, end);
    return end;
}

// True when the event asks for no window once its time is over and this occurrence ended at or
// before now; such a reminder is dismissed instead of shown.
bool EndedWithoutWindow(const CEventItem &event, const CDateTime &occurrence, const CDateTime &now)
{
    return event.HasFlag(CCalendarItem::FlagNoWindowAfterTime) && OccurrenceEnd(event, occurrence) <= now;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Queue

bool CCalendarDocument::IsUnreadableRecord(HRESULT hr)
{
    // Besides a record that does not read, one whose entry names no block of the file (a
    // damaged entry or block header).
    return hr == QV_E_CORRUPT || hr == QV_E_BAD_DATA_TYPE || hr == QV_E_DECIPHER_CHECK ||
           hr == QV_E_ITEM_LOAD || hr == QV_E_NO_ENTRY || hr == QV_E_2A || hr == QV_E_BAD_BLOCK;
}

// Copies what a window needs from the item into a new entry. A read-only file queues nothing. The
// result is false on read-only or out of memory, and the scans ignore it.
bool CCalendarDocument::QueueReminder(const CCalendarItem &item)
{
    if (IsReadOnly())
        return false;
    try {
        auto entry = std::make_unique<CReminderEntry>();
        entry->kind = int(item.GetKind());
        entry->recordId = item.GetRecordId();
        entry->itemTypeIndex = item.GetItemTypeIndex();
        entry->occurrence = item.GetNextReminderOccurrence();
        entry->due = item.GetNextReminderTime();
        entry->subject = item.GetSubject();
        // Each entry gets a distinct serial from the running counter; ShowDueReminders and
        // RemoveQueueEntry find entries by serial, not by record.
        entry->serial = m_nextSerial++;
        m_queue.push_back(std::move(entry));
    } catch (const std::bad_alloc &) {
        return false;
    }
    // The tip window is told only after the push succeeds, so it never lists an entry the queue
    // lacks.
    if (m_tipWindow && m_tipWindow->IsVisible())
        m_tipWindow->AddEntry(*m_queue.back());
    return true;
}

// Record 0 is refused. Only the first entry for the record is erased.
bool CCalendarDocument::DequeueReminder(std::uint32_t recordId)
{
    if (recordId == 0)
        return false;
    // The tip window is updated before the search, so it drops the record even when the queue
    // holds no entry for it.
    if (m_tipWindow && m_tipWindow->IsVisible())
        m_tipWindow->RemoveEntry(recordId);
    const auto it = std::find_if(m_queue.begin(), m_queue.end(),
                                 [recordId](const auto &entry) { return entry->recordId == recordId; });
    if (it == m_queue.end())
        return false;
    m_queue.erase(it);
    return true;
}

void CCalendarDocument::ClearQueue()
{
    m_queue.clear();
}

// A serial no longer queued is ignored, which the due walk relies on when an entry left meanwhile.
void CCalendarDocument::RemoveQueueEntry(std::uint64_t serial)
{
    const auto it = std::find_if(m_queue.begin(), m_queue.end(),
                                 [serial](const auto &entry) { return entry->serial == serial; });
    if (it != m_queue.end())
        m_queue.erase(it);
}

// The set lets each record count once, and only the first code is kept until reported. For
// example, records 7 then 9 failing with codes A and B leave A pending; 7 failing again changes
// nothing.
void CCalendarDocument::NoteUnreadable(std::uint32_t recordId, HRESULT code)
{
    if (m_unreadableReported.insert(recordId).second && m_pendingUnreadable == S_OK)
        m_pendingUnreadable = code;
}

// Turns an unreadable-record result into S_OK after noting it, so the caller goes on; any other
// result passes through unchanged.
HRESULT CCalendarDocument::PassOverUnreadable(std::uint32_t recordId, HRESULT hr)
{
    if (!IsUnreadableRecord(hr))
        return hr;
    NoteUnreadable(recordId, hr);
    if (m_pendingUnreadable != S_OK)
        ReportUnreadableLater();
    return S_OK;
}

void CCalendarDocument::ReportUnreadableLater()
{
    // The box waits until the load that met the record is done: a view half loaded is not
    // left under it.
    if (m_reportWaiting || m_opening || m_holdOpenReport)
        return;
    m_reportWaiting = true;
    // A zero-delay single shot runs after the current work returns; with m_later as context, Qt
    // drops the call if that object is gone first.
    QTimer::singleShot(0, &m_later, [this] {
        m_reportWaiting = false;
        // If the calendar closed meanwhile, the pending code is dropped rather than shown.
        if (m_open)
            ReportUnreadable();
        else
            m_pendingUnreadable = S_OK;
    });
}

void CCalendarDocument::ReportUnreadable()
{
    // The pending code is cleared before the box, so each code is shown once and a later failure
    // starts a new report.
    const HRESULT code = m_pendingUnreadable;
    m_pendingUnreadable = S_OK;
    if (code == S_OK)
        return;
    // What is damaged and what to do; the code is for support only.
    QString text = LoadResString(IDS_ITEMS_UNREADABLE);
    text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(m_file.GetPath()));
    // The code is shown as eight upper-case hex digits, padded with zeros: 0x1A3 gives 000001A3.
    const QString details = QStringLiteral("File: %1\nResult code: 0x%2")
                                .arg(QDir::toNativeSeparators(m_file.GetPath()),
                                     QString::number(code, 16).toUpper().rightJustified(8, QLatin1Char('0')));
    // While the count is raised, OnTimer swallows ticks, so no second box or scan starts under
    // this one.
    ++m_timerBoxNesting;
    ShowErrorTextModal(text, nullptr, true, details);
    --m_timerBoxNesting;
}

// An unreadable record is noted and skipped with S_OK so the scan goes on; any other failure stops
// the scan. Events with no pending reminder are not queued.
HRESULT CCalendarDocument::ScanOneEvent(std::uint32_t recordId)
{
    CEventItem event(recordId);
    const HRESULT hr = LoadEvent(event);
    if (IsUnreadableRecord(hr)) {
        NoteUnreadable(recordId, hr);
        return S_OK;
    }
    if (hr != S_OK)
        return hr;
    if (!FindPendingReminder(event))
        return S_OK;
    // A dismissal the file does not take (a full disk) leaves the reminder queued: its window
    // shows, tries again and tells the person, rather than the calendar being closed for it.
    if (EndedWithoutWindow(event, event.GetNextReminderOccurrence(), GetNow()) &&
        DismissEventReminder(recordId, event.GetNextReminderOccurrence()) == S_OK)
        return S_OK;
    QueueReminder(event);
    return S_OK;
}

// As for events, but a task is never dismissed unshown: a pending reminder is always queued.
HRESULT CCalendarDocument::ScanOneTask(std::uint32_t recordId)
{
    CTaskItem task(recordId);
    const HRESULT hr = LoadTask(task);
    if (IsUnreadableRecord(hr)) {
        NoteUnreadable(recordId, hr);
        return S_OK;
    }
    if (hr != S_OK)
        return hr;
    if (FindPendingReminder(task))
        QueueReminder(task);
    return S_OK;
}

// A cheap test on the summary: true means load the whole record, false skips it. Doubtful cases
// answer true.
bool CCalendarDocument::MayHaveEventReminder(const CItemSummary &summary, const CDateTime &horizon)
{
    if (summary.HasFlag(CCalendarItem::FlagDeleted))
        return false;
    // A snoozed occurrence and a series' exceptions live in the whole record.
    if (summary.HasFlag(CCalendarItem::FlagSnoozed))
        return true;
    if (summary.IsRecurring()) {
        if (summary.GetExceptionCount() > 0)
            return true; // an exception may have a reminder of its own
        if (!summary.HasFlag(CCalendarItem::FlagReminder))
            return false;
        // A series that ended before the reminders handled so far has none left; a day's
        // margin again for the last occurrence's time.
        const CDateTime end = summary.GetPatternEnd();
        const CDateTime handled = summary.GetHandledUpTo();
        const CDateSpan lead = summary.GetReminderLead();
        // Values are in days. With pattern end 100.0, lead 0.5 and handled 101.0, 100 + 1 - 0.5 =
        // 100.5 < 101, so the series is skipped; with handled at 100.4 it is loaded. Any invalid
        // value, or no end date, keeps it loaded.
        const bool ended = (summary.GetRecurrenceFlags() & Recur::HasEndDate) != 0 && end.IsValid() &&
                           handled.IsValid() && lead.IsValid() &&
                           end.Value() + 1.0 - lead.Value() < handled.Value();
        return !ended;
    }
    if (!summary.HasFlag(CCalendarItem::FlagReminder))
        return false;
    // Due is the start less the lead; an invalid result loads the record rather than skipping it.
    const CDateTime due = summary.GetStart() - summary.GetReminderLead();
    // A day's margin: the whole record's reading of the times decides the edge.
    return !due.IsValid() || due.Value() <= horizon.Value() + 1.0;
}

// Unlike events there is no date test: any task that is not deleted and is snoozed or has a
// reminder is loaded.
bool CCalendarDocument::MayHaveTaskReminder(const CItemSummary &summary)
{
    // The time is left to the whole record: the flags alone decide who is loaded.
    return !summary.HasFlag(CCalendarItem::FlagDeleted) &&
           (summary.HasFlag(CCalendarItem::FlagSnoozed) || summary.HasFlag(CCalendarItem::FlagReminder));
}

// A full scan, with no prepared list.
HRESULT CCalendarDocument::ScanReminders()
{
    return ScanRemindersOf(nullptr);
}

// Events in scan.settled are skipped only when the list was settled for this same horizon; since
// both lists share an order, one forward index serves. Events [3, 5, 8] with settled [5] visit 3
// and 8. Tasks are always visited, and the first result that is not S_OK stops the walk.
HRESULT CCalendarDocument::VisitUnsettled(const ScanList &scan, const CDateTime &horizon,
                                          const std::function<HRESULT(int, std::uint32_t)> &visit)
{
    // Both lists are in the walk's order.
    const bool settledHere = scan.settledBy == horizon;
    std::size_t next = 0;
    for (const std::uint32_t id : scan.events) {
        if (settledHere && next < scan.settled.size() && scan.settled[next] == id) {
            ++next;
            continue;
        }
        if (const HRESULT hr = visit(CCalendarItem::KindEvent, id); hr != S_OK)
            return hr;
    }
    for (const std::uint32_t id : scan.tasks) {
        if (const HRESULT hr = visit(CCalendarItem::KindTask, id); hr != S_OK)
            return hr;
    }
    return S_OK;
}

HRESULT CCalendarDocument::ScanRemindersOf(const ScanList *scan)
{
    if (IsCrashReportInProgress() || !m_open || IsReadOnly())
        return S_OK;
    const CDateTime now = GetNow();
    // The horizon is 23:59:59 of today's date.
    const CDateTime horizon(now.GetYear(), now.GetMonth(), now.GetDay(), 23, 59, 59);
    // A zero horizon means never scanned; otherwise a call on the same day returns at once, so
    // repeated ticks cost nothing.
    if (m_horizon.Value() != 0.0 && m_horizon >= horizon)
        return S_OK;

    // The queue is rebuilt from scratch for the new horizon.
    ClearQueue();
    const CDateTime oldHorizon = m_horizon;
    m_horizon = horizon;
    HRESULT hr = S_OK;
    if (scan) {
        hr = VisitUnsettled(*scan, horizon, [this](int kind, std::uint32_t id) {
            return kind == CCalendarItem::KindEvent ? ScanOneEvent(id) : ScanOneTask(id);
        });
    } else {
        // Only the items whose summary may have a reminder are loaded whole.
        CItemSummary summary;
        // Makes one visitor per kind; both share the single summary, which is refilled for each
        // record.
        const auto walk = [&](int kind) {
            return [&, kind](std::uint32_t id) {
                const HRESULT result = m_file.LoadSummary(kind, id, summary);
                if (IsUnreadableRecord(result)) {
                    NoteUnreadable(id, result);
                    return S_OK;
                }
                if (result != S_OK)
                    return result;
                if (kind == CCalendarItem::KindEvent)
                    return MayHaveEventReminder(summary, horizon) ? ScanOneEvent(id) : S_OK;
                return MayHaveTaskReminder(summary) ? ScanOneTask(id) : S_OK;
            };
        };
        hr = EnumAllEvents(walk(CCalendarItem::KindEvent));
        if (hr == S_OK)
            hr = EnumAllTasks(walk(CCalendarItem::KindTask));
    }
    // Restoring the old horizon makes the next call scan again; the queue keeps whatever was found
    // before the failure.
    if (hr != S_OK) {
        m_horizon = oldHorizon;
        return hr;
    }
    if (!m_opening) // the open tells it with the rest of what it found
        ReportUnreadable();
    // A visible tip window is refilled with the whole new queue.
    if (m_tipWindow && m_tipWindow->IsVisible())
        m_tipWindow->Refill(m_queue);
    return S_OK;
}

HRESULT CCalendarDocument::RescanReminders()
{
    // Zeroing the horizon forces the scan to run even on the same day.
    m_horizon = CDateTime(0.0);
    return ScanReminders();
}

// Nothing is shown before the first scan. When only is given, entries for other records wait.
HRESULT CCalendarDocument::ShowDueReminders(const std::vector<std::uint32_t> *only)
{
    if (IsCrashReportInProgress() || m_horizon.Value() == 0.0)
        return S_OK;
    const CDateTime now = GetNow();

    // Showing and dismissing change the queue; walk a snapshot, latest queued first.
    std::vector<std::uint64_t> due;
    // Serials are collected, not iterators, because showing and dismissing erase entries; walking
    // in reverse shows the latest queued first.
    for (auto it = m_queue.rbegin(); it != m_queue.rend(); ++it) {
        if ((*it)->due <= now &&
            (!only || std::find(only->begin(), only->end(), (*it)->recordId) != only->end()))
            due.push_back((*it)->serial);
    }
    for (const std::uint64_t serial : due) {
        const auto it = std::find_if(m_queue.begin(), m_queue.end(),
                                     [serial](const auto &entry) { return entry->serial == serial; });
        if (it == m_queue.end())
            continue; // gone meanwhile
        // A copy, since loading and showing may change the queue.
        const CReminderEntry entry = **it;

        CItemRef holder(entry.kind);
        CCalendarItem *item = holder.GetItem();
        // If the holder could not make an item, the walk stops with E_OUT_OF_MEMORY.
        if (!item)
            return E_OUT_OF_MEMORY;
        item->SetRecordId(entry.recordId);
        holder.SetRecordId(entry.recordId);
        HRESULT hr = entry.kind == CCalendarItem::KindEvent ? LoadEvent(*holder.GetEvent())
                                                            : LoadTask(*holder.GetTask());
        if (IsUnreadableRecord(hr)) {
            NoteUnreadable(entry.recordId, hr);
            RemoveQueueEntry(serial);
            continue;
        }
        if (hr != S_OK)
            return hr;
        // The loaded record's own next reminder is replaced by the queued occurrence and time, so
        // the window shows the one that came due.
        item->SetNextReminderOccurrence(entry.occurrence);
        item->SetNextReminderTime(entry.due);
        holder.SetOccurrenceDate(entry.occurrence);

        // Its store takes the entry out of the queue and may queue the next one. One the file
        // does not take (a full disk) shows the window instead, which tries again and tells the
        // person: the reminder is not lost, nor the calendar closed for it.
        if (entry.kind == CCalendarItem::KindEvent &&
            EndedWithoutWindow(*holder.GetEvent(), entry.occurrence, now) &&
            DismissEventReminder(entry.recordId, entry.occurrence) == S_OK)
            continue;
        // When a window for the record already exists, none is added, but the entry still leaves
        // the queue.
        hr = ShowReminderWindow(holder);
        if (hr != S_OK)
            return hr;
        if (m_tipWindow && m_tipWindow->IsVisible())
            m_tipWindow->RemoveEntry(entry.recordId);
        RemoveQueueEntry(serial);
    }
    // Records that failed to load during the walk are reported once, after it.
    ReportUnreadable();

    if (m_windowHost) {
        // Each window gets the tick in the host's order; a non-zero return stops the rest.
        for (IReminderWindow *window : m_windowHost->GetWindows()) {
            if (window->TimeTick(now) != 0)
                break;
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Timers

int CCalendarDocument::ArmReminderTimer()
{
    if (!m_timers)
        return 0;
    // Only the scan timer starts here; its first tick in OnTimer starts the due timer. Without a
    // timer port the result is 0.
    m_scanTimer = m_timers->SetTimer(kScanTimer, kScanDelayMs);
    return m_scanTimer;
}

void CCalendarDocument::KillReminderTimers()
{
    if (m_timers) {
        if (m_scanTimer != 0)
            m_timers->KillTimer(m_scanTimer);
        if (m_dueTimer != 0)
            m_timers->KillTimer(m_dueTimer);
    }
    // Both ids go back to 0, which OnTimer treats as no timer.
    m_scanTimer = 0;
    m_dueTimer = 0;
}

// The result says whether the tick belonged to this document.
bool CCalendarDocument::OnTimer(int timerId, bool remindersOn)
{
    if (m_timerBoxNesting != 0)
        return true;
    // The scan timer fires once: it is killed and replaced by the repeating due timer, and failing
    // to get one quits with QV_E_NO_RESOURCES.
    if (timerId != 0 && timerId == m_scanTimer) {
        if (m_timers)
            m_timers->KillTimer(m_scanTimer);
        m_scanTimer = 0;
        m_dueTimer = m_timers ? m_timers->SetTimer(kDueTimer, kDueIntervalMs) : 0;
        if (m_dueTimer == 0)
            QuitWithCode(QV_E_NO_RESOURCES);
        return true;
    }
    if (timerId == 0 || timerId != m_dueTimer)
        return false;
    // With reminders off, the calendar closed or a tick still running, the tick is taken but does
    // nothing.
    if (!remindersOn || !m_open || m_dueBusy)
        return true;

    m_dueBusy = true;
    HRESULT hr = ShowDueReminders();
    // The scan after showing costs nothing except on a new day.
    if (hr == S_OK)
        hr = ScanReminders();
    m_dueBusy = false;

    // The missing-window error is shown once; a window created later clears the flag, so a new
    // failure is shown again.
    if (hr == QV_E_NO_REMINDER_WINDOW) {
        if (!m_noWindowReported) {
            m_noWindowReported = true;
            ++m_timerBoxNesting;
            ShowError(kCannotShowReminder);
            --m_timerBoxNesting;
        }
    } else if (hr != S_OK) {
        // A failing data file closes the calendar and is reported; the program goes on.
        ++m_timerBoxNesting;
        HandleSessionError(hr);
        --m_timerBoxNesting;
    }
    return true;
}

// After a clock or zone change, today is worked out again and the queue rebuilt, since the old
// horizon may belong to another day.
void CCalendarDocument::OnTimeChange()
{
    ForgetTimeZone();
    UpdateToday();
    const HRESULT hr = RescanReminders();
    if (hr != S_OK)
        HandleSessionError(hr);
}

// ---------------------------------------------------------------------------------------------
// Reminder windows

IReminderWindow *CCalendarDocument::FindReminderWindow(std::uint32_t recordId, bool match,
                                                       bool skipMinimised) const
{
    // Record 0 matches any window. Otherwise match true wants that record's window and false the
    // first window of another record. skipMinimised passes over minimised windows. The first hit
    // in the host's order is returned.
    if (!m_windowHost)
        return nullptr;
    for (IReminderWindow *window : m_windowHost->GetWindows()) {
        if (skipMinimised && window->IsMinimised())
            continue;
        if (recordId != 0 && (window->GetRecordId() == recordId) != match)
            continue;
        return window;
    }
    return nullptr;
}

bool CCalendarDocument::CloseReminderWindow(std::uint32_t recordId)
{
    // Record 0 is refused, and only the first window for the record is closed.
    if (recordId == 0)
        return false;
    IReminderWindow *window = FindReminderWindow(recordId, true, false);
    if (!window)
        return false;
    window->Close();
    return true;
}

HRESULT CCalendarDocument::ShowReminderWindow(CItemRef &holder)
{
    // At most one window per record: an existing one counts as shown.
    if (FindReminderWindow(holder.GetRecordId(), true, false))
        return S_OK;
    return CreateReminderWindow(holder);
}

HRESULT CCalendarDocument::CreateReminderWindow(CItemRef &holder)
{
    // m_creatingWindow refuses a second creation started while the host is still creating one.
    if (m_creatingWindow)
        return QV_E_ALREADY_OPEN;
    if (!m_windowHost)
        return QV_E_NO_REMINDER_WINDOW;
    m_creatingWindow = true;
    const bool created = m_windowHost->CreateReminder(holder);
    m_creatingWindow = false;
    if (!created)
        return QV_E_NO_REMINDER_WINDOW;
    // A created window allows the one-time missing-window box to show again.
    m_noWindowReported = false;
    return S_OK;
}

HRESULT CCalendarDocument::RecreateReminderWindows()
{
    // Windows are closed one at a time until none is found; the rebuilt queue lets the next tick
    // show again what is still due.
    while (IReminderWindow *window = FindReminderWindow())
        window->Close();
    return RescanReminders();
}

void CCalendarDocument::EnableReminderWindows(bool enable)
{
    // Each existing window is enabled or disabled along with the flag.
    m_windowsEnabled = enable;
    if (!m_windowHost)
        return;
    for (IReminderWindow *window : m_windowHost->GetWindows())
        window->Enable(enable);
}

// ---------------------------------------------------------------------------------------------
// Answers of a reminder window

HRESULT CCalendarDocument::DismissEventReminder(std::uint32_t recordId, const CDateTime &occurrence,
                                                bool storeSize, int width, int height)
{
    // A single event loses its reminder, while a series keeps it; any snooze is cleared and
    // handled-up-to is moved before storing.
    CEventItem event(recordId);
    HRESULT hr = LoadEvent(event);
    if (hr != S_OK)
        return hr;
    if (storeSize)
        event.SetReminderWindowSize(true, width, height);
    if (!event.IsRecurring())
        event.ClearReminder();
    event.ClearSnooze();
    CDateTime handled = GetNow();
    if (event.IsRecurring()) {
        // A window left open for a day reminds of yesterday's occurrence; today's reminder came
        // due meanwhile and had no window of its own. Dismissing yesterday's leaves today's
        // pending, to come next, rather than handling it unseen.
        CDateTime due, key;
        bool snoozed = false;
        // For example, dismissing yesterday's 9:00 occurrence at 10:05 while today's reminder came
        // due at 9:45 sets handled just before 9:45, so today's stays pending.
        if (event.FindReminder(0, handled, due, key, snoozed) && key > occurrence)
            handled = due - CDateSpan(0, 0, 0, 1);
    }
    event.SetHandledUpTo(handled);
    hr = StoreEvent(event, false);
    if (hr == S_OK && m_mainWindow)
        m_mainWindow->NotifyItemRescheduled(event, occurrence);
    return hr;
}

HRESULT CCalendarDocument::CompleteTaskFromReminder(std::uint32_t recordId, bool storeSize, int width,
                                                    int height)
{
    // A read-only file only beeps and returns S_OK, changing nothing.
    if (IsReadOnly()) {
        if (IMessagePort *port = GetMessagePort())
            port->Beep();
        return S_OK;
    }
    CTaskItem task(recordId);
    const HRESULT hr = LoadTask(task);
    if (hr != S_OK)
        return hr;
    if (storeSize)
        task.SetReminderWindowSize(true, width, height);
    return CompleteTask(task, false);
}

HRESULT CCalendarDocument::SnoozeEventReminder(std::uint32_t recordId, const CDateTime &occurrence,
                                               const CDateSpan &span, bool beforeStart, bool storeSize,
                                               int width, int height, bool &pastNext)
{
    CEventItem event(recordId);
    HRESULT hr = LoadEvent(event);
    if (hr != S_OK)
        return hr;
    const CDateTime now = GetNow();
    // Before the start counts back from the occurrence, otherwise forward from now: with a
    // 15-minute span, an occurrence at 14:00 gives 13:45, and now at 10:00 gives 10:15.
    const CDateTime until = beforeStart ? occurrence - span : now + span;
    if (!beforeStart) {
        if (event.IsRecurring()) {
            const CDateTime next = event.NextPatternDate(occurrence);
            // A snooze reaching the next occurrence's reminder is refused with pastNext set. A
            // daily 9:00 event with a 15-minute lead, snoozed until 9:00 the next day, meets that
            // reminder at 8:45 and is refused.
            if (next.IsValid() && next > occurrence && next - event.GetReminderLead() <= until) {
                pastNext = true;
                return QV_E_REFUSED;
            }
        }
        // An event with no window after its time cannot be snoozed past the occurrence's end;
        // pastNext false tells the caller which refusal this is.
        if (event.HasFlag(CCalendarItem::FlagNoWindowAfterTime) && OccurrenceEnd(event, occurrence) < until) {
            pastNext = false;
            return QV_E_REFUSED;
        }
    }
    // The size is passed with storeSize rather than only set when it is true, as Dismiss does.
    event.SetReminderWindowSize(storeSize, width, height);
    event.SetSnooze(until, occurrence, span, now);
    hr = StoreEvent(event, false);
    if (hr == S_OK && m_mainWindow)
        m_mainWindow->RefreshItemInView(event);
    return hr;
}

HRESULT CCalendarDocument::SnoozeTaskReminder(std::uint32_t recordId, const CDateTime &taskDate,
                                              const CDateSpan &span, bool beforeDate, bool storeSize,
                                              int width, int height)
{
    // Unlike events, a task snooze is never refused.
    CTaskItem task(recordId);
    HRESULT hr = LoadTask(task);
    if (hr != S_OK)
        return hr;
    const CDateTime now = GetNow();
    const CDateTime until = beforeDate ? taskDate - span : now + span;
    task.SetReminderWindowSize(storeSize, width, height);
    task.SetSnooze(until, taskDate, span, now);
    hr = StoreTask(task, false);
    if (hr == S_OK && m_mainWindow)
        m_mainWindow->RefreshItemInView(task);
    return hr;
}
