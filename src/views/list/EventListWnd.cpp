// The Event List and Search Results list.
#include "views/list/EventListWnd.h"

#include "core/dates/DateRules.h"
#include "core/items/DatedDisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/ActiveFilter.h"

#include <QTimer>
#include <cmath>
#include <utility>

namespace {

// Column ids for each mode. A Default list is the set of columns a fresh view shows, in that
// order. An All list is every id the mode accepts through AcceptsColumn, and it is what the Field
// Chooser offers. Each Default list is a subset of its All list.
const std::vector<int> kListDefault = {0, 1, 2, 3, 4, 20, 16, 18, 5, 19, 6, 7};
const std::vector<int> kListAll = {0, 1, 2, 10, 3, 4, 20, 16, 17, 18, 5, 19, 6, 7, 8, 9};
const std::vector<int> kSearchDefault = {0, 1, 2, 3, 4, 20, 16, 35, 6, 7};
const std::vector<int> kSearchAll = {0,  1,  2,  10, 3,  4,  20, 16, 17, 18, 19,
                                     32, 33, 34, 35, 36, 37, 38, 6,  7,  8,  9};

// A date that is not valid counts as unset, so that side of the range stays open.
bool IsSet(const CDateTime &d)
{
    return d.IsValid();
}

} // namespace

CEventListWnd::CEventListWnd(int mode)
{
    // Any mode other than ModeSearch becomes the Event List, so m_sectionIndex always holds one of
    // the two section indices.
    m_sectionIndex = mode == ModeSearch ? ModeSearch : ModeEventList;
    m_viewKind = 6;
}

QString CEventListWnd::GetCaption() const
{
    return IsSearch() ? QStringLiteral("Search Results") : QStringLiteral("Event List");
}

bool CEventListWnd::AcceptsColumn(int id) const
{
    // This replaces the base test, which accepts any known column, with the mode's own full list.
    // A column outside that list is refused even when the base class knows it.
    const std::vector<int> &all = IsSearch() ? kSearchAll : kListAll;
    return std::find(all.begin(), all.end(), id) != all.end();
}

void CEventListWnd::GetDefaultColumns(bool all, int &sortId, std::vector<int> &ids) const
{
    // `all` picks the full list, which is the Field Chooser's available fields, instead of the
    // default columns. The default sort column differs between the two modes.
    if (IsSearch()) {
        ids = all ? kSearchAll : kSearchDefault;
        sortId = 4;
    } else {
        ids = all ? kListAll : kListDefault;
        sortId = 16;
    }
}

// `from` becomes both the view date and the first date, so GetFromDate and the base class agree. A
// null bound leaves that side open in AddItemInRange.
void CEventListWnd::SetRange(const CDateTime &from, const CDateTime &to)
{
    m_viewDate = from;
    m_firstDate = from;
    m_toDate = to;
}

// ---- Adding items ----

bool CEventListWnd::AddItemInRange(CItemRef &ref)
{
    // An event is tested first, so the task is only asked for when there is no event. An item that
    // is neither gets no entry.
    CEventItem *event = ref.GetEvent();
    CTaskItem *task = event ? nullptr : ref.GetTask();
    if (!event && !task)
        return false;
    // With both bounds null the list is unbounded, and every event or task enters without a date
    // test.
    const bool bounded = IsSet(m_viewDate) || IsSet(m_toDate);
    if (bounded) {
        // An open side is closed with a far date, so the day span computed below stays finite.
        const CDateTime from = IsSet(m_viewDate) ? m_viewDate : CDateTime(1753, 1, 1);
        const CDateTime to = IsSet(m_toDate) ? m_toDate : CDateTime(4000, 12, 31);
        // A reversed range takes nothing.
        if (from > to)
            return false;
        // The span covers whole days from "from" through the day "to" falls on.
        const double whole = std::floor((to - from).Value());
        // (to - from) is in days. For example, 9:00 to 15:00 two days later is 2.25, which floors
        // to 2 and gives 3 days.
        const int days = int(whole) + 1;
        // An event needs an occurrence inside those days. A task is tested only when it has a due
        // date, so an undated task passes a bounded range.
        if (event && !event->FindFirstOccurrenceInRange(from, days))
            return false;
        if (task && task->HasDueDate() && !task->MakeDisplayItemInRange(nullptr, 0, from, days))
            return false;
    }
    std::unique_ptr<CDisplayItem> entry;
    if (event) {
        // One entry for the whole event, not for the occurrence found.
        if (!event->SelectOccurrence(CDateTime(0.0), 0, entry, true))
            return false;
    } else {
        entry = task->MakeDisplayItem(0);
    }
    // AddEntry takes the entry over, and its result is what callers see as "added".
    if (!entry)
        return false;
    return AddEntry(std::move(entry));
}

bool CEventListWnd::AddEventEntry(CEventItem &event, const CDateTime &keyDate)
{
    // Other kinds are refused before any occurrence is looked up.
    if (event.GetKind() != CCalendarItem::KindEvent)
        return false;
    std::unique_ptr<CDisplayItem> entry;
    // keyDate picks the changed occurrence whose entry is wanted. Making no entry counts as
    // failure.
    if (!event.SelectOccurrence(keyDate, 0, entry, true) || !entry)
        return false;
    return AddEntry(std::move(entry));
}

bool CEventListWnd::AddItem(CItemRef &ref)
{
    // Every item the base class adds goes through the range test.
    return AddItemInRange(ref);
}

bool CEventListWnd::AddSummaryEntry(CEventItem &event, bool lacksExceptions)
{
    // The row is made in place and goes into the list by value.
    CDisplayItem entry;
    if (event.GetKind() != CCalendarItem::KindEvent ||
        !event.SelectOccurrence(CDateTime(0.0), 0, entry, true))
        return false;
    // The flag makes CellText and sorting complete the entry from the full record the first time
    // they read it.
    entry.SetFlag(CDisplayItem::FlagSummaryOnly, true);
    // The record id is remembered so that PrepareSortKeys can complete these entries before a sort
    // whose key needs the exceptions.
    if (lacksExceptions)
        m_lackingExceptions.insert(entry.GetItemRef());
    return AddEntry(std::move(entry));
}

void CEventListWnd::RemoveAllEntries()
{
    // Both sets hold record ids of current entries, so they are emptied with them. A drop still
    // pending then finds m_unreadable empty and does nothing.
    CItemListCtrl::RemoveAllEntries();
    m_lackingExceptions.clear();
    m_unreadable.clear();
}

void CEventListWnd::PrepareSortKeys(int sortId)
{
    // The event's own start and duration do not depend on its exceptions; its next occurrence
    // and reminder do (5 reads every entry whole anyway).
    if (sortId != 18 || m_lackingExceptions.empty())
        return;
    // Only entries that are still summary-only and lack their exceptions are read whole here.
    for (const auto &e : m_entries)
        if (e->HasFlag(CDisplayItem::FlagSummaryOnly) && m_lackingExceptions.count(e->GetItemRef()))
            CompleteEntry(*e);
}

void CEventListWnd::CompleteEntry(CDisplayItem &entry) const
{
    // The flag is cleared first, so however this ends, later reads do not try to complete the
    // entry again.
    entry.SetFlag(CDisplayItem::FlagSummaryOnly, false);
    // Without a container document the entry stays as its summary made it.
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    if (!doc || entry.GetKind() != CDisplayItem::KindEvent)
        return;
    CItemRef ref;
    const HRESULT loaded = doc->LoadEvent(entry.GetItemRef(), ref);
    // The entry is only dropped when PassOverUnreadable accepts the failure as one to pass over.
    if (loaded != S_OK && doc->PassOverUnreadable(entry.GetItemRef(), loaded) == S_OK) {
        // The record does not read (its summary did): left out, as every view leaves it out.
        // Whoever reads the list now (a paint, a sort) holds its rows by index: the entry goes
        // once that is over.
        const bool first = m_unreadable.empty();
        m_unreadable.insert(entry.GetItemRef());
        if (first) {
            // A const reader still has to create the guard and start the timer, so const_cast
            // reaches them.
            auto *self = const_cast<CEventListWnd *>(this);
            if (!m_dropGuard)
                self->m_dropGuard = std::make_unique<QObject>();
            // A zero-delay single shot runs after the current event returns. With the guard as its
            // context object, the call is not made once the guard, and the list with it, is gone.
            QTimer::singleShot(0, m_dropGuard.get(), [self] {
                if (self->DropUnreadableEntries())
                    self->ShowDroppedEntries();
            });
        }
        return;
    }
    // Any other load failure keeps the summary's data.
    if (loaded != S_OK)
        return;
    CEventItem *event = ref.GetEvent();
    std::unique_ptr<CDisplayItem> whole;
    // The entry's own occurrence date picks the occurrence, so an occurrence entry stays that
    // occurrence.
    if (!event || !event->SelectOccurrence(entry.GetOccurrenceDate(), 0, whole, true) || !whole)
        return;
    // The row's state and its new start belong to the row in the view. They are saved around
    // CopyFrom and put back.
    const std::uint32_t state = entry.GetState();
    const CDateTime newStart = entry.GetNewStart();
    entry.CopyFrom(*whole);
    entry.SetState(state);
    entry.SetNewStart(newStart);
}

bool CEventListWnd::DropUnreadableEntries()
{
    if (m_unreadable.empty())
        return false;
    const int before = GetEntryCount();
    // The loop walks the taken set while m_unreadable is already empty. A record found unreadable
    // meanwhile therefore schedules a fresh drop.
    for (const std::uint32_t recordId : std::exchange(m_unreadable, {})) {
        RemoveEntriesOfRecord(recordId);
        // A dropped record no longer needs completing before a sort.
        m_lackingExceptions.erase(recordId);
    }
    // This is true only when rows actually went. Records whose entries were already gone give
    // false and cause no relayout.
    return GetEntryCount() != before;
}

void CEventListWnd::ShowDroppedEntries()
{
    LayoutEntries();
    EnsureEntryVisible(m_focusedEntry);
    InvalidateAll();
    if (m_container)
        m_container->UpdateCountPane();
}

bool CEventListWnd::IsEventOver(const CEventItem &event, const CDateTime &today)
{
    // A single event is over when its end is strictly before today. For example, one that started
    // yesterday at 10:00 and lasts 1 hour ended at 11:00 yesterday, so it is over. One that ends
    // exactly at `today` is not.
    if (!event.IsRecurring())
        return event.GetStart() + event.GetDuration() < today;
    const CRecurrencePattern &pattern = event.GetPattern();
    if (!pattern.HasEndDate())
        return false;
    // The pattern's end plus the duration stands for the end of the last occurrence.
    return pattern.GetEnd() + event.GetDuration() < today;
}

bool CEventListWnd::OfferItem(CItemRef &ref, const CActiveFilter *filter)
{
    CCalendarItem *item = ref.GetItem();
    // A missing item, or one whose IsFlag28Set holds, is refused in both modes.
    if (!item || item->IsFlag28Set())
        return false;
    CEventItem *event = ref.GetEvent();
    if (!IsSearch()) {
        if (!event || (filter && !filter->MatchesItem(*event)))
            return false;
        // Past events are only tested against today while past items are excluded.
        if (!m_includePastItems && IsEventOver(*event, TodayForDisplay()))
            return false;
        return AddItem(ref);
    }
    // A non-event enters Search Results only when it matches. With no filter, everything matches.
    if (!event)
        return (!filter || filter->MatchesItem(*item)) && AddItem(ref);
    bool added = false;
    // The event's own entry goes in only when the event matches as a whole. Its changed
    // occurrences are still tested below even when it does not.
    if (!filter || filter->MatchesItem(*event)) {
        if (!AddItem(ref))
            return false;
        added = true;
    }
    // Without a filter there is no text to match occurrences against.
    if (!filter)
        return added;
    // Changed occurrences whose own texts match are listed on their own.
    for (int i = 0; i < event->GetExceptionCount(); ++i) {
        const CRecurrenceException &x = event->GetExceptions()[std::size_t(i)];
        // Deleted occurrences get no entry. The filter is asked about occurrence i's own texts.
        if (x.IsDeleted() || !filter->MatchesItem(*event, i))
            continue;
        // The first occurrence that fails to add ends the loop. Earlier additions still make the
        // result true.
        if (!AddEventEntry(*event, x.keyDate))
            break;
        added = true;
    }
    return added;
}

// ---- Day change ----

void CEventListWnd::RefreshRecurringEntries()
{
    const CDateTime today = TodayForDisplay();
    // An unset view date never counts as today, so such a list always refreshes.
    if (IsSet(m_viewDate) && m_viewDate.DatePart() == today)
        return;
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    const CDateTime now = GetNow();
    for (auto &e : m_entries) {
        // Only recurring entries whose occurrence was not changed are refreshed. Without a
        // document nothing can be reloaded.
        if (!e->HasFlag(CDisplayItem::FlagRecurring) || e->HasFlag(CDisplayItem::FlagChanged) || !doc)
            continue;
        CDisplayItem *dated = e->IsDated() ? e.get() : nullptr;
        CItemRef ref;
        if (!dated || e->GetKind() != CDisplayItem::KindEvent || doc->LoadEvent(e->GetItemRef(), ref) != S_OK)
            continue;
        const CEventItem *event = ref.GetEvent();
        // A creation time that differs from the entry's means the record now holds another item,
        // so its entry is left as it is.
        if (!event || event->GetCreatedTime() != e->GetCreated())
            continue;
        if (event->IsRecurring()) {
            CDateTime from = now;
            const CDateTime rangeStart = event->GetPatternStart();
            // When the series begins after now, the search starts on its first day at the event's
            // start time of day, so a series that has not started shows its first occurrence.
            if (rangeStart.IsValid() && rangeStart > now)
                from = CDateTime(rangeStart.GetYear(), rangeStart.GetMonth(), rangeStart.GetDay(),
                                 event->GetStart().GetHour(), event->GetStart().GetMinute(),
                                 event->GetStart().GetSecond());
            COccurrence o;
            CDateSpan lead;
            // When no occurrence is left from `from`, the last one before it is used instead.
            if (event->FindOccurrenceFrom(false, from, o, lead) ||
                event->FindOccurrenceBefore(false, from, o, lead))
                dated->SetNextDate(o.start);
        }
        CDateTime reminderTime, key;
        bool snoozed = false;
        // The reminder flag follows whether a reminder is found. The time is only set when one is.
        const bool reminder = event->FindReminder(1, now, reminderTime, key, snoozed);
        e->SetFlag(CDisplayItem::FlagReminderTime, reminder);
        if (reminder)
            dated->SetReminderTime(reminderTime);
    }
    // Next dates changed, so the order may change too. A single row needs no sort.
    if (GetEntryCount() > 1) {
        SortDisplayItems();
        LayoutEntries();
        EnsureEntryVisible(m_focusedEntry);
    }
    InvalidateAll();
    if (m_host)
        m_host->UpdateWindow();
}

// ---- Popup menu ----

int CEventListWnd::MenuForSelection() const
{
    const CDisplayItem *first = GetEntry(GetFirstSelectedEntry());
    if (!first) {
        // A selection whose first entry is not found beeps and falls back to the item menu.
        if (m_host)
            m_host->Beep();
        return MenuItem;
    }
    return first->GetKind() == CDisplayItem::KindTask ? MenuTask : MenuItem;
}

int CEventListWnd::GetContextMenuIndex(const QPoint &point, bool fromKeyboard) const
{
    // A click on empty space, or an empty selection, gives the mode's list menu.
    const int empty = IsSearch() ? MenuSearch : MenuList;
    auto forSelection = [&]() {
        const int selected = GetSelectedCount();
        if (selected == 0)
            return empty;
        // Only Search Results with exactly one selected entry tells tasks apart from other items.
        // Several selected rows, or the Event List, always give MenuItem.
        if (IsSearch() && selected == 1)
            return MenuForSelection();
        return MenuItem;
    };
    // The keyboard has no point, so the selection alone decides.
    if (fromKeyboard)
        return forSelection();
    if (point.y() >= 0 && point.y() < m_headerHeight) {
        // The header column is remembered for the sort and hide commands that the popup sends
        // next.
        m_rightClickColumn = ColumnAtX(point.x());
        return kMenuListHeader;
    }
    int index = -1;
    const int code = HitTest(point, &index);
    if (code == HitEntryBody)
        return forSelection();
    // Scroll bars show no popup, which is signalled by -1.
    if (code == HitHorzScroll || code == HitVertScroll)
        return -1;
    return empty;
}
