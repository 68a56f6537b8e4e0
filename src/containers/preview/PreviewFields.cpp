// Texts of the preview pane.
#include "containers/preview/PreviewFields.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DurationText.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceException.h"
#include "core/items/TaskItem.h"
#include "core/system/SystemUtilities.h"

#include <QCoreApplication>

namespace {
// Looks texts up under the CPreviewFields translation context.
QString Tr(const char *text) { return QCoreApplication::translate("CPreviewFields", text); }

bool AtMidnight(const CDateTime &t) { return t.GetHour() == 0 && t.GetMinute() == 0 && t.GetSecond() == 0; }

// An occurrence date names an occurrence when it is a real date.
bool IsOccurrence(const CDateTime &date) { return date.IsValid() && date.Value() != 0.0; }
} // namespace

QString CPreviewFields::NoneText() { return Tr("None"); }

// Starts from the item's own values. Only for a recurring event with a real occurrence date are
// they replaced by that occurrence's values. An exception record replaces subject, location and
// notes only where its override flags are set. Without an exception, start and end come from
// GetOccurrenceEnd for that date.
EventPreviewFields CPreviewFields::ForEvent(const CEventItem &event, const CDateTime &occurrenceDate)
{
    EventPreviewFields f;
    f.subject = event.GetSubject();
    f.location = event.GetLocation();
    f.notes = event.GetNotes();
    f.categories = event.GetCategories();
    f.itemType = event.GetItemTypeName();
    CDateTime start = event.GetStart();
    CDateSpan duration = event.GetDuration();
    bool reminderOn = event.HasFlag(CCalendarItem::FlagReminder);
    CDateSpan lead = event.GetReminderLead();

    // A non-recurring event given an occurrence date still shows its own values.
    const bool occurrence = event.IsRecurring() && IsOccurrence(occurrenceDate);
    if (occurrence) {
        const int index = event.FindExceptionIndex(occurrenceDate);
        if (const CRecurrenceException *ex = index >= 0 ? event.GetExceptionAt(index) : nullptr) {
            if (ex->overrideFlags & CRecurrenceException::OverrideSubject)
                f.subject = ex->subject;
            if (ex->overrideFlags & CRecurrenceException::OverrideLocation)
                f.location = ex->location;
            if (ex->overrideFlags & CRecurrenceException::OverrideNotes)
                f.notes = ex->notes;
            // Times and reminder always come from the exception record.
            start = ex->newStart;
            duration = ex->duration;
            reminderOn = ex->HasOwnReminder();
            lead = ex->reminderLead;
        } else {
            CDateTime end;
            // Fills start and end for the occurrence; the duration is their difference.
            event.GetOccurrenceEnd(occurrenceDate, start, end);
            duration = end - start;
        }
    }
    if (event.IsRecurring())
        f.icon = occurrence ? PreviewIcon::Occurrence : PreviewIcon::Series;

    f.start = start;
    f.end = start + duration;
    // Example: 00:00 on the 3rd with a two-day duration ends at 00:00 on the 5th, so it is
    // all-day, shows the 3rd to the 4th and has no times. A zero-length midnight item is not
    // all-day; the small tolerance absorbs day-fraction rounding.
    f.allDay = AtMidnight(f.start) && AtMidnight(f.end) && duration.GetTotalDays() >= 1.0 - 1e-9;
    // An all-day range ends at 00:00 of the day after its last day: show that last day.
    const CDateTime shownEnd = f.allDay ? f.end - CDateSpan(1.0) : f.end;
    f.startDate = FormatWeekdayDate(f.start);
    f.endDate = FormatWeekdayDate(shownEnd);
    if (!f.allDay) {
        f.startTime = FormatTime(f.start);
        f.endTime = FormatTime(f.end);
    }
    f.duration = FormatDuration(duration);
    f.reminder = reminderOn ? FormatDuration(lead) : NoneText();
    return f;
}

// A recurring task with the closed-series flag, such as an instance split off when it was dragged,
// shows the occurrence picture; an open series shows the series picture.
TaskPreviewFields CPreviewFields::ForTask(const CTaskItem &task)
{
    TaskPreviewFields f;
    if (task.IsRecurring())
        f.icon = task.HasFlag(CTaskItem::TF_SERIES_CLOSED) ? PreviewIcon::Occurrence : PreviewIcon::Series;
    f.itemType = task.GetItemTypeName();
    f.subject = task.GetSubject();
    f.notes = task.GetNotes();
    f.categories = task.GetCategories();
    f.priority = GetPriorityName(task.GetPriority());
    // There are three forms: start and due, due only, or None. A start date without a due date
    // shows None.
    if (task.HasDueDate() && task.HasStartDate())
        f.dueDate = Tr("Starts on %1, due on %2")
                        .arg(FormatShortDate(task.GetStartDate()), FormatShortDate(task.GetDueDate()));
    else if (task.HasDueDate())
        f.dueDate = Tr("Due on %1").arg(FormatShortDate(task.GetDueDate()));
    else
        f.dueDate = NoneText();
    f.reminder = task.HasFlag(CCalendarItem::FlagReminder) ? FormatDateTimeOrDate(task.GetReminderTime(), true)
                                                            : NoneText();
    f.status = GetTaskStatusName(task.GetStatus());
    f.percent = FormatPercent(task.GetPercentComplete());
    // The completed date shows only when the task counts as completed; otherwise None.
    f.completed = task.IsCompleted() ? FormatWeekdayDate(task.GetCompletedDate()) : NoneText();
    return f;
}
