// The program's Reminder Options function.
#include "editing/base/ReminderOptionsPort.h"

namespace {
// A function-local static is created on first use, so setting the port works no matter when other
// static data is set up.
ReminderOptionsFn &ReminderOptionsSlot()
{
    static ReminderOptionsFn port;
    return port;
}
} // namespace

void SetReminderOptionsPort(ReminderOptionsFn run)
{
    ReminderOptionsSlot() = std::move(run);
}

bool HasReminderOptionsPort()
{
    return static_cast<bool>(ReminderOptionsSlot());
}

bool RunReminderOptions(CCalendarItem &item, bool readOnly, QWidget *editor)
{
    // With no function set this returns false without calling anything.
    return ReminderOptionsSlot() && ReminderOptionsSlot()(item, readOnly, editor);
}
