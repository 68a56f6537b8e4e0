// Tray icon choice, new-event planning, hour watch.
#include "shell/tray/TrayRules.h"

#include "core/system/StringTable.h"

// In each pair, the first number is for reminders on.
int ChooseTrayIcon(bool otherIconSet, bool remindersOn)
{
    if (otherIconSet)
        return remindersOn ? 287 : 288;
    return remindersOn ? 128 : 160;
}

namespace {

// String-table ids of the item types that make all-day events.
constexpr int kAllDayTypeNames[] = {58007, 58009, 58006}; // "Birthday", "Holiday", "Anniversary"

// The names are compared in any case. A name that loads as empty is skipped, so an empty item type
// name never matches.
bool IsAllDayTypeName(const QString &name)
{
    for (int id : kAllDayTypeNames) {
        const QString text = LoadResString(id);
        if (!text.isEmpty() && name.compare(text, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

NewEventPlan PlanNewEvent(const CDateTime &now, const QString &itemTypeName, bool newEventsAllDay,
                          int defaultDurationMinutes, bool newItemsWithoutReminder)
{
    NewEventPlan plan;
    plan.reminderOn = !newItemsWithoutReminder;
    plan.allDay = newEventsAllDay || IsAllDayTypeName(itemTypeName);
    if (plan.allDay) {
        plan.start = CDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0);
        plan.durationMinutes = 24 * 60;
        return plan;
    }
    const int minute = now.GetMinute();
    // This rounds up to the next half hour: at minute 10, (60 - 10) % 30 = 20 gives :30; at 45, 15
    // gives the next hour; at 0 or 30 the result is 0 and the time stays.
    const int add = (60 - minute) % 30;
    const CDateTime whole(now.GetYear(), now.GetMonth(), now.GetDay(), now.GetHour(), minute, 0);
    // Adding a span instead of setting the minute lets 10:45 + 15 roll to 11:00, and 23:45 roll
    // into the next day.
    plan.start = whole + CDateSpan(0, 0, add, 0);
    plan.durationMinutes = defaultDurationMinutes;
    return plan;
}

bool ShowMainWindowAtStart(const StartShowState &state)
{
    return !state.hideMainWindow || state.noHide || state.readOnly || state.openFailed || !state.hasTray;
}

bool CHourWatch::Update(int hour)
{
    // The starting value -1 means the first reading never counts as a change. Reading 9 and then 9
    // again gives false; 9 and then 10 gives true.
    const bool changed = m_lastHour != -1 && hour != m_lastHour;
    m_lastHour = hour;
    return changed;
}
