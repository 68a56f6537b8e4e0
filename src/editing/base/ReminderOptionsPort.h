// Reminder Options as the item editors reach it: a function the program sets once its reminder
// windows exist, so that every editor's Setup... opens the dialog, however the editor was opened.
#pragma once

#include <functional>

class CCalendarItem;
class QWidget;

// Runs the dialog on the item being edited; true when it was closed with OK.
using ReminderOptionsFn = std::function<bool(CCalendarItem &item, bool readOnly, QWidget *editor)>;

void SetReminderOptionsPort(ReminderOptionsFn run);
bool HasReminderOptionsPort();
// False when nothing runs the dialog or it was cancelled.
bool RunReminderOptions(CCalendarItem &item, bool readOnly, QWidget *editor);
