// The busy calendar's items, made from their index alone.
#include "common/BusyCalendar.h"

#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/BulkWrite.h"

namespace {
// Words takes every index modulo 13, so this list must keep exactly thirteen entries.
const char *const kWords[] = {"quarterly", "planning", "review", "with",   "the", "regional", "sales",
                              "team",      "about",    "budget", "travel", "and", "hiring"};
const char *const kCategories[] = {"Business", "Personal", "Holiday", "Ideas", "Phone Calls", "Waiting"};

// Word i is kWords[(seed * 7 + i * 3) % 13], with single spaces between words; e.g. seed 2, count
// 3 picks 1, 4 and 7: "planning the sales".
QString Words(int seed, int count)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        if (i)
            text += QLatin1Char(' ');
        text += QString::fromLatin1(kWords[(seed * 7 + i * 3) % 13]);
    }
    return text;
}
} // namespace

QString BusyEventSubject(int index)
{
    // The index is padded to four digits, so event 42 reads "Ev0042 "; indices above 9999 get more
    // digits.
    return QStringLiteral("Ev%1 ").arg(index, 4, 10, QLatin1Char('0')) + Words(index, 8);
}

QString BusyTaskSubject(int index)
{
    return QStringLiteral("Tk%1 ").arg(index, 4, 10, QLatin1Char('0')) + Words(index + 5, 6);
}

HRESULT FillBusyCalendar(CCalendarDocument &document, const BusyCalendarShape &shape)
{
    CBulkWrite batch(document.GetDataFile());
    // Rounded up and at least 1: 2000 events over 31 days give 65 a day, so event 1999 lands on
    // day 30. shape.days must be positive.
    const int perDay = std::max(1, (shape.events + shape.days - 1) / shape.days);
    for (int i = 0; i < shape.events; ++i) {
        CEventItem event;
        event.SetSubject(BusyEventSubject(i));
        const int day = i / perDay;
        // slot % 30 wraps the starts after 21:30 back to 7:00; dates count days, so hours are
        // divided by 24.
        const int slot = i % perDay;
        // Half-hour steps from 7:00; every tenth event runs past midnight into the next day.
        const double start = shape.first.Value() + day + (7.0 + (slot % 30) * 0.5) / 24.0;
        // Events 9, 19, 29 and so on start at 22:30 and last 3 hours, ending at 1:30 the next day;
        // the others last 30, 60 or 90 minutes by i % 3.
        event.SetStart(CDateTime(i % 10 == 9 ? shape.first.Value() + day + 22.5 / 24.0 : start));
        event.SetDuration(CDateSpan(i % 10 == 9 ? 3.0 / 24.0 : (1 + i % 3) * 0.5 / 24.0));
        event.SetLocation(QStringLiteral("Room %1").arg(100 + i % 40));
        event.SetNotes(QStringLiteral("Notes of event %1: ").arg(i) + Words(i + 1, 20 + i % 40));
        // Every fourth event gets a second category two places on, never the same as its first:
        // event 4 gets "Phone Calls, Business".
        event.SetCategories(
            QString::fromLatin1(kCategories[i % 6]) +
            (i % 4 == 0 ? QStringLiteral(", ") + QString::fromLatin1(kCategories[(i + 2) % 6]) : QString()));
        const HRESULT hr = document.StoreEvent(event, false);
        if (hr != S_OK)
            return hr;
    }
    for (int i = 0; i < shape.tasks; ++i) {
        CTaskItem task;
        task.SetSubject(BusyTaskSubject(i));
        task.SetNotes(QStringLiteral("Notes of task %1: ").arg(i) + Words(i + 3, 15));
        task.SetCategories(QString::fromLatin1(kCategories[(i + 1) % 6]));
        // Task 40 of a 31-day shape is due at 17:00 on day 9.
        task.SetDueDate(CDateTime(shape.first.Value() + i % shape.days + 17.0 / 24.0));
        const HRESULT hr = document.StoreTask(task, false);
        if (hr != S_OK)
            return hr;
    }
    return S_OK;
}
