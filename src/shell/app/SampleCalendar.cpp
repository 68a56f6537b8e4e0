// The sample calendar of the first start.
#include "shell/app/SampleCalendar.h"

#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "editing/lists/MasterListDefaults.h"

#include <QFile>
#include <QString>

namespace {

// One row of the sample events, placed relative to the Monday of the current week.
struct SampleEvent
{
    int dayOffset; // from the Monday of today's week
    int hour, minute;
    int durationMinutes; // 1440 and more: all-day
    const char *subject;
    const char *type;
    const char *location;
    const char *categories;
    std::uint32_t recurrence; // 0: a single event
    // For monthly events this is the day of the month the event falls on, and it is also passed on
    // to the recurrence.
    std::uint16_t dayNumber;
};

// clang-format off
constexpr SampleEvent kEvents[] = {
    {0, 9, 30, 60,   "Team meeting",            "Meeting",     "Room 2",         "Business",
     Recur::Weekly | Recur::ByDate | Recur::Monday, 0},
    {1, 18, 0, 60,   "Gym",                     "Appointment", "Riverside Club", "Personal",
     Recur::Weekly | Recur::ByDate | Recur::Tuesday | Recur::Thursday, 0},
    {1, 12, 30, 60,  "Lunch with Ann",          "Appointment", "Café Rosa",      "Personal",     0, 0},
    {2, 14, 0, 90,   "Project review",          "Meeting",     "Room 4",         "Business",     0, 0},
    {2, 16, 30, 45,  "Dentist",                 "Appointment", "Dr. Weber",      "Personal",     0, 0},
    {3, 10, 0, 15,   "Call the plumber",        "Phone Call",  "",               "Personal",     0, 0},
    {3, 11, 0, 60,   "Interview: new designer", "Meeting",     "Room 2",         "Business",     0, 0},
    {4, 0, 0, 1440,  "Mum's birthday",          "Birthday",    "",               "Personal",
     Recur::Yearly | Recur::ByDate, 0},
    {4, 19, 30, 150, "Concert",                 "Appointment", "City Hall",      "Personal",     0, 0},
    {8, 9, 0, 120,   "Quarterly planning",      "Meeting",     "Board room",     "Business",     0, 0},
    {10, 13, 0, 60,  "Car service",             "Appointment", "Autohaus Lind",  "Personal",     0, 0},
    {12, 0, 0, 4320, "Weekend in Lisbon",       "Travel",      "Lisbon",         "Personal",     0, 0},
    {0, 0, 0, 1440,  "Pay the rent",            "Payment",     "",               "Personal",
     Recur::Monthly | Recur::ByDate, 1},
};

// One row of the sample tasks; negative offsets make a task overdue.
struct SampleTask
{
    int dueOffset; // from today; kNoDue for none
    int priority;
    const char *subject;
    const char *type;
    const char *categories;
    bool completed;
};
// An offset no row uses for a date: a task with it gets no due date.
constexpr int kNoDue = 1000;
constexpr SampleTask kTasks[] = {
    {-1,     0, "File the tax return",      "Payment",    "Personal", false},
    {2,      1, "Book train tickets",       "Travel",     "Personal", false},
    {7,      2, "Renew passport",           "Travel",     "Personal", false},
    {4,      2, "Send the review minutes",  "Meeting",    "Business", false},
    {kNoDue, 3, "Read the Tessivo help",    "Internet",   "",         false},
    {-2,     2, "Water the plants",         "Alarm",      "Personal", true},
};
// clang-format on

void TakeType(CCalendarItem &item, CCalendarDocument &document, const char *name)
{
    // The type is looked up by name in the document's item types, and both its index and its name
    // are set on the item.
    const QString typeName = QString::fromUtf8(name);
    const int index = document.GetItemTypes().FindType(typeName);
    if (index < 0)
        return; // a renamed or deleted type: the item keeps the default look
    item.SetItemTypeIndex(index);
    item.SetItemTypeName(typeName);
}

// Keeps the date of `day` and sets the given time, with seconds at 0.
CDateTime DayAt(const CDateTime &day, int hour, int minute)
{
    return CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour, minute, 0);
}

} // namespace

HRESULT FillSampleCalendar(CCalendarDocument &document, const CDateTime &today)
{
    // The time of `today` is dropped, so every offset counts in whole days from midnight.
    const CDateTime midnight = DayAt(today, 0, 0);
    // Monday of this week: GetDayOfWeek counts 1 Sunday .. 7 Saturday.
    const int sinceMonday = (midnight.GetDayOfWeek() + 5) % 7;
    // Wednesday is 4, and (4 + 5) % 7 = 2 puts Monday two days back; Monday gives 0, and Sunday
    // (1) gives 6, so a Sunday belongs to the week that began the Monday before.
    const CDateTime monday = midnight + CDateSpan(-sinceMonday, 0, 0, 0);

    for (const SampleEvent &e : kEvents) {
        CEventItem event;
        CDateTime day = monday + CDateSpan(e.dayOffset, 0, 0, 0);
        // A monthly event ignores its offset and falls on `dayNumber` of today's month: the rent
        // on the 1st.
        if (e.recurrence & Recur::Monthly)
            day = CDateTime(midnight.GetYear(), midnight.GetMonth(), e.dayNumber, 0, 0, 0);
        const CDateTime start = DayAt(day, e.hour, e.minute);
        event.SetSubject(QString::fromUtf8(e.subject));
        event.SetLocation(QString::fromUtf8(e.location));
        event.SetCategories(QString::fromUtf8(e.categories));
        TakeType(event, document, e.type);
        event.SetStart(start);
        // The duration is counted in minutes: 4320 is three whole days for the weekend away.
        event.SetDuration(CDateSpan(0, 0, e.durationMinutes, 0));
        if (e.recurrence != 0)
            event.SetRecurrence(e.recurrence, 1, e.dayNumber, DayAt(start, 0, 0), CDateTime());
        // The first store that fails ends the fill; the items stored before it stay in the file.
        if (const HRESULT hr = document.StoreEvent(event, true); hr != S_OK)
            return hr;
    }
    for (const SampleTask &t : kTasks) {
        CTaskItem task;
        task.SetSubject(QString::fromUtf8(t.subject));
        task.SetCategories(QString::fromUtf8(t.categories));
        TakeType(task, document, t.type);
        task.SetPriority(t.priority);
        // A task with no due date keeps none.
        if (t.dueOffset != kNoDue)
            task.SetDueDate(midnight + CDateSpan(t.dueOffset, 0, 0, 0));
        // The completion date uses the same offset as the due date: the plants, at -2, were done
        // two days ago.
        if (t.completed)
            task.MarkCompleted(midnight + CDateSpan(t.dueOffset, 0, 0, 0));
        if (const HRESULT hr = document.StoreTask(task, true); hr != S_OK)
            return hr;
    }
    // The categories its items carry are offered (the filter menu, the Categories dialog): the
    // default list holds them.
    return CMasterListDefaults::Reset(document.GetMasterList(), document.GetDataFile());
}

bool CreateSampleDataFile(const QString &path, const QString &title, const CDateTime &today)
{
    // A file already at the path is left untouched and counts as success.
    if (QFile::exists(path))
        return true;
    // The file is created with an empty password.
    if (CCalendarDocument::CreateFreshDataFile(path, title, QString()) != S_OK)
        return false;
    // Filling the sample opens it, and an open takes the place of the person's last file: that
    // stays what it was (an update may make the sample again beside the person's own file).
    const QString lastFile = GetProfileString(ConstName::Common, ConstName::L0);
    const bool lastReadOnly = GetProfileInt(ConstName::Common, ConstName::LRO, 0) != 0;
    CCalendarDocument document;
    // Whether the fill succeeded is not checked; whenever the file was created the result is true.
    if (document.OpenCalendarFile(path, QString(), nullptr, false) == S_OK) {
        FillSampleCalendar(document, today);
        document.CloseCalendarFile();
    } // else the empty file stays; the program opens it like any other
    // The last file is put back only when one was remembered; a first start has none to restore.
    if (!lastFile.isEmpty())
        CCalendarDocument::RememberLastFile(lastFile, lastReadOnly);
    return true;
}
