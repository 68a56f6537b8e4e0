// The program's Reminder Options function.
#include "editing/base/ReminderOptionsPort.h"

namespace {
ReminderOptionsFn &Port()
{
    static ReminderOptionsFn port;
    return port;
}
} // namespace

void SetReminderOptionsPort(ReminderOptionsFn run)
{
    Port() = std::move(run);
}

bool HasReminderOptionsPort()
{
    return static_cast<bool>(Port());
}

bool RunReminderOptions(CCalendarItem &item, bool readOnly, QWidget *editor)
{
    return Port() && Port()(item, readOnly, editor);
}
