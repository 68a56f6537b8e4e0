// Display items of a task: the views' item for a range of days and the print styles' item, both
// made from the task's display values.
#include "core/items/TaskItem.h"

#include "core/items/TaskDisplayItem.h"

#include <new>

// The task's flag word goes to SetFlags unchanged, so each task flag must equal its display-item
// counterpart. If either enum changes a value, the build stops here.
static_assert(CTaskItem::DisplayRecurring == CDisplayItem::FlagRecurring &&
                  CTaskItem::DisplaySeriesClosed == CDisplayItem::FlagChanged &&
                  CTaskItem::DisplayReminder == CDisplayItem::FlagReminder &&
                  CTaskItem::DisplayAllDay == CDisplayItem::FlagAllDay &&
                  CTaskItem::DisplayKeepMark == CDisplayItem::FlagKeepMark &&
                  CTaskItem::DisplayHasDue == CDisplayItem::FlagHasDue &&
                  CTaskItem::DisplayHasStart == CDisplayItem::FlagHasStart &&
                  CTaskItem::DisplayCompleted == CDisplayItem::FlagCompleted &&
                  CTaskItem::DisplayOverdue == CDisplayItem::FlagOverdue &&
                  CTaskItem::DisplayHasNotes == CDisplayItem::FlagNotes &&
                  CTaskItem::DisplayReminderMoment == CDisplayItem::FlagReminderTime &&
                  CTaskItem::DisplayLocked == CDisplayItem::FlagLocked &&
                  CTaskItem::DisplayNotPrivate == CDisplayItem::FlagOwnItem,
              "a task's display flags are those of its display item");

namespace {
// Only allocation failures are caught. A bad_alloc while making the item or setting its texts
// gives null, which both makers pass on to their callers. The remaining setters run outside the
// try.
std::unique_ptr<CDisplayItem> FromValues(const TaskDisplayValues &v)
{
    std::unique_ptr<CDisplayItem> item;
    try {
        // Built from a temporary CTaskDisplayItem, so the task kind and form that its constructor
        // sets come along.
        item = std::make_unique<CDisplayItem>(CTaskDisplayItem());
        item->SetTexts(v.text, QString(), v.details, v.itemTypeName, v.categories);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    item->SetItemRef(v.recordId);
    // The builder decided every flag, the one-bar flag included.
    item->SetFlags(v.flags);
    item->SetCreated(v.created);
    item->SetStamp(v.modified);
    item->SetOccurrenceDate(v.occurrenceDate);
    item->SetStart(v.shownStart);
    item->SetEnd(v.shownEnd);
    item->SetReminderTime(v.reminderMoment);
    item->SetCompletedDate(v.completedDate);
    item->SetStatus(v.status);
    item->SetPercentComplete(v.percentComplete);
    item->SetPriority(v.priority);
    item->SetItemTypeIndex(v.itemTypeIndex);
    return item;
}
} // namespace

bool CTaskItem::MakeDisplayItemInRange(std::unique_ptr<CDisplayItem> *target, int detailsMode,
                                       const CDateTime &rangeStart, int dayCount) const
{
    if (!IsShownInRange(rangeStart, dayCount))
        return false;
    // A null target asks only whether the task is shown, and no values are built.
    if (!target)
        return true;
    *target = FromValues(GetDisplayValues(DisplayBuilder::View, detailsMode));
    return *target != nullptr;
}

std::unique_ptr<CDisplayItem> CTaskItem::MakeDisplayItem(int detailsMode, bool noDetails) const
{
    // The print builder shows the start date whenever there is one and never sets the all-day
    // flag.
    return FromValues(GetDisplayValues(DisplayBuilder::Print, detailsMode, noDetails));
}
