// The conversions between libical's values and the calendar's own: times and zones,
// durations, alarms, categories, priority, percent complete, and RRULEs to and from the
// recurrence pattern word.
#pragma once

#include "core/dates/DateTime.h"
#include "core/items/RecurrencePattern.h"
#include "core/system/ResultCode.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <libical/ical.h>
#include <memory>

class CIcalContext;

// The program's own properties: an item's type, a task's status beyond what VTODO says, and a
// series that shows its age (a birthday), written "1".
inline constexpr const char *kItemTypeProperty = "X-ZEMBLARSOFT-ITEMTYPE";
inline constexpr const char *kTaskStatusProperty = "X-ZEMBLARSOFT-TASKSTATUS";
inline constexpr const char *kCalculateAgeProperty = "X-ZEMBLARSOFT-CALCULATEAGE";

// A component libical gave us, freed with everything it holds.
struct ComponentFree
{
    void operator()(icalcomponent *c) const
    {
        if (c)
            icalcomponent_free(c);
    }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

// libical's release as 0xMMmm0000; the exchange refuses a library older than 1.0.
std::uint32_t IcalLibraryVersion();
// S_OK, or QV_E_NO_LIBICAL when the library is too old.
HRESULT CheckIcalLibrary();

// A text value: UTF-8 when it is well-formed, else Windows-1252.
QString IcalText(const char *text);
// "Name: why" for the lines a person reads of an import or export, one line whatever the
// item's texts hold: each run of line breaks and other control characters becomes one blank.
QString IcalLogLine(const QString &name, const QString &why);

// 1 and the date-time; 0 for a null or invalid time or one before 1753 (a time after
// 4000-12-31 00:00 keeps its date alone). UTC times become local time.
int IcalTimeToDate(const CIcalContext &ctx, const icaltimetype &t, CDateTime &out);
// 1 and the time (seconds 0); with toUtc the local date-time is converted to UTC.
int DateToIcalTime(const CIcalContext &ctx, const CDateTime &dt, icaltimetype &out, bool toUtc);
// A date value of the day.
icaltimetype DateToIcalDate(const CDateTime &dt);
int IcalDurationToSpan(const icaldurationtype &d, CDateSpan &out, bool ignoreSign);
int SpanToIcalDuration(const CDateSpan &span, icaldurationtype &out, bool negative);

// A time of the file as the import reads it.
struct IcalReadTime
{
    CDateTime local; // in the system's zone; a date or a floating time as it stands
    CDateTime wall;  // as written, in its own zone (a UTC time: its UTC fields)
    bool isDate = false;
    QByteArray zone; // "Z" for UTC, the TZID, or empty for a floating time or a date
};

// A time of a property as local time: a date as it is; UTC converted; with a TZID the zone
// comes from the VTIMEZONEs of `zones` (the calendar), else from the system's zone of that
// name, else the time floats (taken as local, with a note in the context saying so). 1 on
// success, 0 for a null or invalid time.
int ReadPropertyTime(CIcalContext &ctx, icalproperty *prop, const icaltimetype &t, icalcomponent *zones,
                     IcalReadTime &out);
int PropertyTimeToLocal(CIcalContext &ctx, icalproperty *prop, const icaltimetype &t, icalcomponent *zones,
                        CDateTime &out);
// The same for the component's first property of a kind; isDate tells a date value.
int ReadComponentTime(CIcalContext &ctx, icalcomponent *comp, icalproperty_kind kind, icalcomponent *zones,
                      IcalReadTime &out);
int ComponentTimeToLocal(CIcalContext &ctx, icalcomponent *comp, icalproperty_kind kind, icalcomponent *zones,
                         CDateTime &out, bool *isDate = nullptr);

// All CATEGORIES values joined with ", ", each name trimmed, empty ones left out.
QString GetIcalCategories(icalcomponent *comp);
// 1 and the lead time of the first VALARM's TRIGGER (without sign; a trigger at an absolute
// time or related to the end is measured from the start given); 0 without one.
int GetAlarmLeadTime(CIcalContext &ctx, icalcomponent *comp, icalcomponent *zones, const CDateTime &start,
                     const CDateSpan &duration, CDateSpan &lead);
// 1 and the first VALARM's absolute TRIGGER as local time; 0 without one.
int GetAlarmTriggerTime(CIcalContext &ctx, icalcomponent *comp, icalcomponent *zones, CDateTime &out);

// PRIORITY (0 when absent or negative), PERCENT-COMPLETE (0..100), COMPLETED (null when absent).
int GetIcalPriority(icalcomponent *comp);
int GetIcalPercentComplete(icalcomponent *comp);
CDateTime GetIcalCompleted(CIcalContext &ctx, icalcomponent *comp, icalcomponent *zones);
// iCalendar priority 1..9 to the task priority 0 (Urgent)..4 (Lowest); -1 keeps the default.
int TaskPriorityFromIcal(int priority);
// Task priority to iCalendar: 0 1, 1 3, 2 5, 3 7, 4 9, any other 0.
int IcalPriorityFromTask(int priority);

// RRULE to pattern. `start` comes in as the item's local start (an event's start, a task's
// due date) and goes out as the pattern start; `wallStart`, when given, is that start as the
// file wrote it in its own zone: the rule's times of day, weekdays and days of the month speak
// of that zone, and move with the start where its conversion to local time crosses midnight.
// 1 converted, 0 no RRULE, -1 an invalid rule, -2 a rule the calendar cannot represent
// (several RRULEs, RDATE, BYWEEKNO, another calendar scale, a move no pattern states, ...);
// `why` then says what, for a person.
int RuleToRecurrence(const CIcalContext &ctx, icalcomponent *comp, CDateTime &start, CDateTime &end,
                     std::uint32_t &word, std::uint16_t &interval, std::uint16_t &dayNumber,
                     const CDateTime &wallStart = CDateTime(), QString *why = nullptr);
int RecurrenceFromRule(const CIcalContext &ctx, const icalrecurrencetype &rule, CDateTime &start,
                       CDateTime &end, std::uint32_t &word, std::uint16_t &interval, std::uint16_t &dayNumber,
                       const CDateTime &wallStart = CDateTime(), QString *why = nullptr);
// Pattern to RRULE; UNTIL is the last occurrence's start in UTC, or its date for an all-day
// series. False for a pattern an RRULE cannot state.
bool RecurrenceToRule(const CIcalContext &ctx, const CRecurrencePattern &pattern, bool allDay,
                      icalrecurrencetype &rule);

QByteArray BuildCalendarHeader();
QByteArray BuildCalendarFooter();
