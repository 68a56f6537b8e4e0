// A busy calendar for printing, publishing and speed tests: thousands of events with long
// subjects, notes and categories, and a few hundred tasks, always the same for the same shape.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>

class CCalendarDocument;

struct BusyCalendarShape
{
    CDateTime first{2024, 5, 1, 0, 0}; // the first day that has events
    int days = 31;                     // events spread over this many days
    int events = 2000;
    int tasks = 200;
};

// The subject of event i and of task i: long, with the index in a form tests can look for.
QString BusyEventSubject(int index);
QString BusyTaskSubject(int index);

// Stores the events and tasks into the open document in one batch.
HRESULT FillBusyCalendar(CCalendarDocument &document, const BusyCalendarShape &shape = {});
