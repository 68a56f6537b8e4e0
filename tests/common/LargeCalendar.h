// A calendar of years: many events spread over a span of years, a share of them recurring with
// changed and deleted occurrences, some with reminders, and tasks. Always the same for the same
// shape, so that speed runs and the tests that compare views use one file shape.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>

class CDataFile;

struct LargeCalendarShape
{
    CDateTime first{2019, 1, 1, 0, 0}; // the first day that has events
    int years = 8;                     // events spread over this many years
    int events = 100000;
    int recurringPercent = 20;
    int exceptions = 12000; // spread over the recurring events
    int tasks = 2000;
    int reminderEvery = 4;  // every fourth event has a reminder
    // Reminders of events that ended before this were dismissed long ago (null: all kept on).
    CDateTime remindersFrom = CDateTime::Null();
    int missingIdEvery = 0; // every n-th event and task without a unique id (0: none)
    int taskReminderEvery = 0; // every n-th task with a reminder on its due day (0: none)
};

// Stores the items into the open, writable data file in one batch.
HRESULT FillLargeCalendar(CDataFile &file, const LargeCalendarShape &shape = {});
// Creates the file at the path (replacing it) and fills it.
HRESULT MakeLargeCalendarFile(const QString &path, const LargeCalendarShape &shape = {});
