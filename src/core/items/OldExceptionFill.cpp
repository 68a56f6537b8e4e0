// Filling the gaps of first-format occurrence changes.
#include "core/items/OldExceptionFill.h"

#include "core/items/EventItem.h"

void COldExceptionFill::Apply(CEventItem &event)
{
    const bool reminder = event.HasFlag(CCalendarItem::FlagReminder);
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        CRecurrenceException *x = event.GetExceptionAt(i);
        if (!x || x->IsDeleted())
            continue;
        // The key is the occurrence as the pattern gives it, at the series' time of day.
        if (!x->newStart.IsValid() || x->newStart.Value() == 0.0)
            x->newStart = x->keyDate;
        if (!x->duration.IsValid() || x->duration.Value() == 0.0)
            x->duration = event.GetDuration();
        if (reminder && !x->HasOwnReminder())
            x->SetReminder(true, event.GetReminderLead());
    }
}
