// Item holder: the item it owns, the shells made from view entries and the items made from a
// view's draft.
#include "core/items/ItemRef.h"

#include "core/dates/DateRules.h"
#include "core/items/DisplayItem.h"
#include "core/items/DragItem.h"
#include "core/items/EventItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/items/TaskItem.h"

namespace {
// Maps a kind to a fresh, empty item of that class. Any other kind gives null, so CItemRef(int)
// then holds no item.
std::unique_ptr<CCalendarItem> NewItem(int kind)
{
    if (kind == CCalendarItem::KindEvent)
        return std::make_unique<CEventItem>();
    if (kind == CCalendarItem::KindTask)
        return std::make_unique<CTaskItem>();
    return nullptr;
}
} // namespace

CItemRef::CItemRef() = default;

CItemRef::CItemRef(int kind) : m_item(NewItem(kind)) {}

CItemRef::CItemRef(const CDisplayItem &entry)
    : m_recordId(entry.GetItemRef()), m_occurrenceDate(entry.GetOccurrenceDate()), m_stamp(entry.GetStamp())
{
    if (entry.GetKind() == CCalendarItem::KindEvent) {
        auto event = std::make_unique<CEventItem>();
        event->SetStart(entry.GetStart());
        // The length is the entry's end minus its start; for example, an entry from 09:00 to 10:30
        // gives the event a duration of 1.5 hours.
        event->SetDuration(entry.GetEnd() - entry.GetStart());
        m_item = std::move(event);
    } else if (entry.GetKind() == CCalendarItem::KindTask) {
        m_item = std::make_unique<CTaskItem>(entry.GetItemRef());
    }
    // The entry's recurring mark decides the one-occurrence flag. This is set for every kind, even
    // when no item could be built and the handle holds nothing.
    SetOneOccurrence(entry.HasFlag(CDisplayItem::FlagRecurring));
}

CItemRef::CItemRef(CItemRef &&) noexcept = default;
CItemRef &CItemRef::operator=(CItemRef &&) noexcept = default;
CItemRef::~CItemRef() = default;

bool CItemRef::CreateFromViewDraft(const CDragItem &draft)
{
    // The old item is dropped first, so a draft of an unknown kind leaves the handle empty,
    // matching the false result. In that case the record id, occurrence date and stamp keep their
    // old values.
    m_item.reset();
    // A draft being dragged shows where it is going, not where it came from.
    const bool moved = draft.movedStart.IsValid() && draft.movedStart.Value() != 0.0;
    const CDateTime start = moved ? draft.movedStart : draft.start;
    std::unique_ptr<CCalendarItem> item;
    if (draft.kind == CCalendarItem::KindEvent) {
        auto event = std::make_unique<CEventItem>();
        event->SetStart(start);
        event->SetDuration(draft.duration);
        item = std::move(event);
    } else if (draft.kind == CCalendarItem::KindTask) {
        auto task = std::make_unique<CTaskItem>();
        // Due on the draft's last day, and never before the day it starts on: a draft shorter
        // than a day (a resize shrunk to nothing) is due on its own day.
        CDateTime due = start + draft.duration - CDateSpan(1.0);
        // Worked case: a start on day 10 at 00:00 with a 3-day duration gives a due date of day
        // 12. A 0.5-day duration gives day 9.5, which is before the start, so the due date becomes
        // day 10.
        if (due < start)
            due = start;
        task->SetDueDate(due);
        // Only drafts of a day or more get a start date; shorter ones carry just the due date.
        if (draft.duration >= CDateSpan(1.0))
            task->SetStartDate(start);
        if (draft.flags & CDragItem::FlagCompleted)
            task->MarkCompleted(GetNow());
        item = std::move(task);
    } else {
        return false;
    }

    // The type index is stored even when no catalog exists or the index is unknown to it; only the
    // type name is then left unset.
    item->SetItemTypeIndex(draft.itemTypeIndex);
    ItemTypeInfo type;
    if (const IItemTypeCatalog *types = GetItemTypeCatalog();
        types && types->GetTypeInfo(draft.itemTypeIndex, type))
        item->SetItemTypeName(type.name);
    item->SetSubject(draft.text);
    if (draft.flags & CDragItem::FlagReminder)
        item->SetFlag(CCalendarItem::FlagReminder, true);
    if (draft.flags & CDragItem::FlagLocked)
        item->SetFlag(CCalendarItem::FlagLocked, true);

    // The item is handed over only once it is fully built. The draft's ids and stamp then replace
    // the handle's own.
    m_item = std::move(item);
    m_recordId = draft.recordId;
    m_occurrenceDate = draft.occurrenceDate;
    m_stamp = draft.stamp;
    SetOneOccurrence((draft.flags & CDragItem::FlagOneOccurrence) != 0);
    return true;
}

CEventItem *CItemRef::GetEvent() const
{
    // Null both when no item is held and when the held item is a task.
    return dynamic_cast<CEventItem *>(m_item.get());
}

CTaskItem *CItemRef::GetTask() const
{
    return dynamic_cast<CTaskItem *>(m_item.get());
}

CEventItem *CItemRef::NewEvent()
{
    m_item.reset();
    m_item = std::make_unique<CEventItem>();
    // The static cast is sound because the item was created on the line above.
    return static_cast<CEventItem *>(m_item.get());
}

CTaskItem *CItemRef::NewTask()
{
    m_item.reset();
    m_item = std::make_unique<CTaskItem>();
    return static_cast<CTaskItem *>(m_item.get());
}

void CItemRef::SetItem(std::unique_ptr<CCalendarItem> item)
{
    // The previous item is destroyed; the record id, dates and flags stay as they were.
    m_item = std::move(item);
}

