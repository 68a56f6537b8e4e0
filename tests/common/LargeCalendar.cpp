// The large calendar's items, made from their index alone.
#include "common/LargeCalendar.h"

#include "common/RecordWithoutId.h"

#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/DataFile.h"

#include <QFile>

namespace {
const char *const kSubjects[] = {"Team meeting",     "Dentist",      "Call with the landlord", "Lunch with Sarah",
                                 "Project review",   "Pick up kids", "Yoga class",             "Budget planning",
                                 "Flight to Lisbon", "Car service",  "Quarterly report due",   "Parents' evening"};
const char *const kCategories[] = {"", "Business", "Personal", "Business, Important", "Holiday"};
const char *const kLocations[] = {"", "Room 4.12", "Online", "Café Central", "Head office"};

// A small, fixed pseudo-random sequence: the same file on every machine.
std::uint32_t Mix(std::uint32_t x)
{
    // Each shift-xor and multiply spreads the bits, so neighbouring indexes give unrelated values;
    // the code below takes each choice from a different bit range of one result.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
} // namespace

// Every choice comes from Mix of the item's index. With the default shape, 20000 of 100000 events
// recur, recurEvery is 5 (events 0, 5, 10 …) and exceptionsEach is ceil(12000 / 20000) = 1, so the
// first 12000 series get one changed or deleted occurrence each.
HRESULT FillLargeCalendar(CDataFile &file, const LargeCalendarShape &shape)
{
    // Every save below goes through this batch; its Finish result is returned once all saves
    // succeed.
    CBulkWrite batch(file);
    const int days = shape.years * 365;
    const int recurring = shape.events * shape.recurringPercent / 100;
    // Zero when nothing recurs, which also keeps the modulo below from dividing by zero.
    const int recurEvery = recurring > 0 ? shape.events / recurring : 0;
    // Rounded up so the exceptions are all placed when they do not divide evenly; exceptionsLeft
    // caps the total at shape.exceptions.
    const int exceptionsEach = recurring > 0 ? (shape.exceptions + recurring - 1) / recurring : 0;
    int exceptionsLeft = shape.exceptions;
    for (int i = 0; i < shape.events; ++i) {
        const std::uint32_t r = Mix(std::uint32_t(i) + 1);
        CEventItem event;
        event.SetSubject(QString::fromUtf8(kSubjects[r % std::size(kSubjects)]) + QStringLiteral(" %1").arg(i));
        event.SetLocation(QString::fromUtf8(kLocations[(r >> 4) % std::size(kLocations)]));
        event.SetCategories(QString::fromUtf8(kCategories[(r >> 8) % std::size(kCategories)]));
        if (i % 7 == 0)
            event.SetNotes(QStringLiteral("Bring the papers for item %1 and the notes from last time.").arg(i));
        // A day offset from shape.first, 0 to 2919 for eight years.
        const int day = int((r >> 12) % std::uint32_t(days));
        const bool allDay = i % 23 == 0;
        // Timed events start between 7:00 and 18:45 on a quarter hour; every 23rd index is all day
        // and starts at midnight.
        const CDateTime start(shape.first.Value() + day + (allDay ? 0.0 : (7 + int(r >> 20) % 12) / 24.0 +
                                                                              int((r >> 24) % 4) * 0.25 / 24.0));
        event.SetStart(start);
        // 30, 60, 90 or 120 minutes, or one whole day.
        event.SetDuration(CDateSpan(allDay ? 1.0 : (1 + (r >> 26) % 4) * 0.5 / 24.0));
        const bool withReminder = shape.reminderEvery > 0 && i % shape.reminderEvery == 0;
        if (recurEvery > 0 && i % recurEvery == 0) {
            // Kind 0 is weekly on Monday's bit shifted 0 to 4 places, kind 1 monthly on day 1 to
            // 28, which every month has, kind 2 every second day ending after 30 days; the others
            // end 365 to 1094 days after the start.
            const int kind = int((r >> 3) % 3);
            const std::uint32_t word = kind == 0   ? Recur::Weekly | Recur::ByDate | (Recur::Monday << ((r >> 5) % 5))
                                       : kind == 1 ? Recur::Monthly | Recur::ByDate
                                                   : Recur::Daily | Recur::ByDate;
            const std::uint16_t dayNumber = kind == 1 ? std::uint16_t(1 + (r >> 6) % 28) : 0;
            const CDateTime end(start.Value() + (kind == 2 ? 30 : 365 + int((r >> 7) % 730)));
            // With the end-date bit the series stops at its end, as a series of a real calendar does.
            event.SetRecurrence(word | Recur::HasEndDate, kind == 2 ? 2 : 1, dayNumber, start, end);
            for (int x = 0; x < exceptionsEach && exceptionsLeft > 0; ++x) {
                COccurrence occurrence;
                // The x-th occurrence after the first: changed or deleted.
                CDateTime from = start;
                bool found = false;
                // Each search starts one minute (1/1440 day) past the occurrence just found, so
                // the same one is not found twice.
                for (int step = 0; step <= x + 1; ++step) {
                    found = event.NextOccurrence(from, occurrence);
                    if (!found)
                        break;
                    from = CDateTime(occurrence.start.Value() + 1.0 / 1440.0);
                }
                // A series too short for this occurrence, or a missing exception, ends this
                // event's exceptions without using up the count.
                if (!found)
                    break;
                CRecurrenceException *exception = event.GetException(occurrence.keyDate, true);
                if (!exception)
                    break;
                // Bit x of r picks deleting or changing the subject.
                if ((r >> x) & 1)
                    exception->SetDeleted(true);
                else
                    exception->SetSubject(true, QStringLiteral("Moved: %1").arg(i));
                --exceptionsLeft;
            }
        }
        // As the user left it: a reminder dismissed switches a single event's off, and a series
        // counts its reminders handled up to then.
        if (withReminder) {
            // A null remindersFrom makes nothing past, so every chosen event keeps its reminder.
            const bool past = shape.remindersFrom.IsValid() && event.GetStart() < shape.remindersFrom;
            if (!past || event.IsRecurring())
                event.SetReminder(true, CDateSpan(15.0 / 1440.0));
            if (past && event.IsRecurring())
                event.SetHandledUpTo(shape.remindersFrom);
        }
        // WriteRecord below reuses the record id the event carries after this save.
        HRESULT hr = file.SaveEvent(event);
        // As another tool writes it: the same record without a unique id (a save would give it one).
        if (hr == S_OK && shape.missingIdEvery > 0 && i % shape.missingIdEvery == 0)
            hr = file.WriteRecord(event.GetRecordId(), RecordWithoutId(event));
        if (hr != S_OK)
            return hr;
    }
    for (int i = 0; i < shape.tasks; ++i) {
        // An offset seed, so the tasks draw a sequence of their own rather than the events' one.
        const std::uint32_t r = Mix(std::uint32_t(i) + 0x9e3779b9U);
        CTaskItem task;
        task.SetSubject(QStringLiteral("Task %1: ").arg(i) + QString::fromUtf8(kSubjects[r % std::size(kSubjects)]));
        task.SetCategories(QString::fromUtf8(kCategories[(r >> 8) % std::size(kCategories)]));
        // Indexes 0, 3, 6 … get no due date; the others are due at 17:00.
        if (i % 3 != 0)
            task.SetDueDate(CDateTime(shape.first.Value() + int((r >> 12) % std::uint32_t(days)) + 17.0 / 24.0));
        // Tasks without a due date get no reminder even on a chosen index; the reminder falls at
        // 9:00, eight hours before the due time.
        if (shape.taskReminderEvery > 0 && i % shape.taskReminderEvery == 0 && task.HasDueDate()) {
            task.SetFlag(CCalendarItem::FlagReminder, true);
            task.SetReminderTime(CDateTime(task.GetDueDate().Value() - 8.0 / 24.0));
        }
        HRESULT hr = file.SaveTask(task);
        if (hr == S_OK && shape.missingIdEvery > 0 && i % shape.missingIdEvery == 0)
            hr = file.WriteRecord(task.GetRecordId(), RecordWithoutId(task));
        if (hr != S_OK)
            return hr;
    }
    return batch.Finish();
}

HRESULT MakeLargeCalendarFile(const QString &path, const LargeCalendarShape &shape)
{
    // Removing the old file lets Create start fresh; Close runs whichever step failed, and hr
    // holds the first failure.
    QFile::remove(path);
    CDataFile file;
    HRESULT hr = file.Create(path, QStringLiteral("Years of calendar"), QString());
    if (hr == S_OK)
        hr = file.Open(path, false);
    if (hr == S_OK)
        hr = file.Validate();
    if (hr == S_OK)
        hr = FillLargeCalendar(file, shape);
    file.Close();
    return hr;
}
