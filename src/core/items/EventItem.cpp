// Event item: its data, copying (also from a task), item type and age, and the maintenance of
// its recurrence exceptions.
#include "core/items/EventItem.h"

#include "core/dates/DateRules.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DurationText.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/system/PrintfText.h"
#include "core/system/StringTable.h"
#include "core/system/TextCut.h"

#include <new>

CEventItem::CEventItem()
{
    // The kind marks the item as an event; CopyFromItem tells a task source by its kind in the
    // same way.
    SetKind(KindEvent);
}

CEventItem::CEventItem(std::uint32_t recordId) : CEventItem()
{
    // Delegating first means the kind is already set when the record id is given.
    SetRecordId(recordId);
}

// Member by member, the base copied once.
CEventItem::CEventItem(const CEventItem &other) = default;

CEventItem &CEventItem::operator=(const CEventItem &other)
{
    if (this != &other)
        Copy(other);
    return *this;
}

CEventItem::~CEventItem() = default;

void CEventItem::SetRecurrence(std::uint32_t word, std::uint16_t interval, std::uint16_t dayNumber,
                               const CDateTime &patternStart, const CDateTime &patternEnd)
{
    CCalendarItem::SetRecurrence(word, interval, dayNumber, patternStart, patternEnd);
    RemoveAllExceptions();
}

void CEventItem::RemoveRecurrence()
{
    CCalendarItem::RemoveRecurrence();
    RemoveAllExceptions();
}

QString CEventItem::GetRecurrenceText() const
{
    if (!IsRecurring())
        return QString();
    QString text = PatternText();
    // A duration of one day or more shows the start time and the duration's length; a shorter one
    // shows start and end clock times, so a 09:00 start lasting 90 minutes reads as 09:00 to
    // 10:30.
    if (m_duration >= CDateSpan(1.0))
        text += PrintfText(LoadResString(59213), {FormatTime(m_start), FormatDuration(m_duration)});
    else
        text +=
            PrintfText(LoadResString(59212), {FormatTime(m_start), FormatTime(m_start + m_duration)});
    return text;
}

void CEventItem::Copy(const CEventItem &other)
{
    if (this == &other)
        return;
    // The base part comes first; the window, cursor and current occurrence follow, so the copy can
    // carry on the same enumeration.
    CCalendarItem::operator=(other);
    m_start = other.m_start;
    m_duration = other.m_duration;
    m_location = other.m_location;
    m_exceptions = other.m_exceptions;
    m_windowStart = other.m_windowStart;
    m_windowEnd = other.m_windowEnd;
    m_windowLowest = other.m_windowLowest;
    m_windowDuration = other.m_windowDuration;
    m_currentOccurrence = other.m_currentOccurrence;
    m_cursor = other.m_cursor;
}

void CEventItem::CopyFromItem(const CCalendarItem &other)
{
    if (const auto *event = dynamic_cast<const CEventItem *>(&other)) {
        // A copied event must not share the identity of its source: record id, data file stamp,
        // unique id and keep-mark are reset so storing it makes a new record.
        Copy(*event);
        SetRecordId(0);
        SetDataFileStamp(0);
        SetUniqueId(QString());
        SetKeepMark(0);
        return;
    }
    // Any kind other than an event or a task leaves this item untouched.
    if (other.GetKind() != KindTask)
        return;
    if (const IItemTypeCatalog *types = GetItemTypeCatalog()) {
        const int index = types->FindType(other.GetItemTypeName());
        // A type name missing from the catalog keeps this event's reminder lead and window flag as
        // they were.
        if (index >= 0)
            SetItemType(index);
    }
    CDateTime taskStart, taskDue;
    const bool haveDates = other.GetTaskDates(taskStart, taskDue);
    const bool hasDue = haveDates && other.HasFlag(TaskFlagHasDue) && taskDue.IsValid();
    const bool hasStart = haveDates && other.HasFlag(TaskFlagHasStart) && taskStart.IsValid();
    const CDateSpan oneDay(1.0);
    if (hasDue && hasStart) {
        SetStart(DateOnly(taskStart));
        // Both ends count, so a task starting on day 3 and due on day 5 gives 2 days plus 1, a
        // three-day event.
        const CDateSpan span = (DateOnly(taskDue) - DateOnly(taskStart)) + oneDay;
        // A start after the due date still makes a one-day event rather than a negative one.
        SetDuration(span < oneDay ? oneDay : span);
    } else if (hasDue) {
        SetStart(DateOnly(taskDue));
        SetDuration(oneDay);
    } else {
        CDateTime today = GetToday();
        // A zero or invalid today falls back to the date part of the current time.
        if (!today.IsValid() || today.Value() == 0.0)
            today = DateOnly(GetNow());
        SetStart(today);
        SetDuration(oneDay);
    }
    SetSubject(other.GetSubject());
    SetNotes(other.GetNotes());
    // Index and name are taken from the task as they stand, after SetItemType has already applied
    // the type's reminder lead and flag.
    SetItemTypeIndex(other.GetItemTypeIndex());
    SetItemTypeName(other.GetItemTypeName());
    SetCategories(other.GetCategories());
    // Only a set lock carries over; an unlocked task leaves this event's lock flag as it was.
    if (other.HasFlag(FlagLocked))
        SetFlag(FlagLocked, true);
}

void CEventItem::SetItemType(int index)
{
    // An event also takes the type's reminder lead and its no-window-after-the-time rule.
    ItemTypeInfo info;
    if (!TakeItemType(index, info))
        return;
    SetReminderLead(info.reminderLead);
    SetFlag(FlagNoWindowAfterTime, (info.flags & 0x4) != 0);
}

CDateTime CEventItem::PatternDateOnOrAfter(const CDateTime &d) const
{
    // A single event has its start as its only pattern date, whatever date is asked for.
    return IsRecurring() ? CCalendarItem::PatternDateOnOrAfter(d) : m_start;
}

CDateTime CEventItem::PrevPatternDate(const CDateTime &d) const
{
    return IsRecurring() ? CCalendarItem::PrevPatternDate(d) : m_start;
}

CDateTime CEventItem::NextPatternDate(const CDateTime &d) const
{
    return IsRecurring() ? CCalendarItem::NextPatternDate(d) : m_start;
}

void CEventItem::SetStart(const CDateTime &start)
{
    m_start = start;
    SetPatternStart(start);
}

void CEventItem::SetLocation(const QString &text)
{
    // SetStoredLocation takes a text uncut; this setter keeps at most MaxLocation characters.
    m_location = CutToCharacters(text, MaxLocation);
}

int CEventItem::GetAgeAt(const CDateTime &date) const
{
    if (!HasFlag(FlagCalculateAge))
        return -1;
    return AgeInYears(m_start, date);
}

int CEventItem::FindExceptionIndex(const CDateTime &date) const
{
    if (!IsRecurring())
        return -1;
    // Keys must match exactly, time included; a linear scan, since exceptions are kept in
    // insertion order.
    for (size_t i = 0; i < m_exceptions.size(); ++i)
        if (m_exceptions[i].keyDate == date)
            return int(i);
    return -1;
}

CRecurrenceException *CEventItem::GetExceptionAt(int index)
{
    // The bounds check turns the -1 of a failed search or insertion into null, so GetException
    // needs no check of its own.
    return index >= 0 && index < GetExceptionCount() ? &m_exceptions[size_t(index)] : nullptr;
}

const CRecurrenceException *CEventItem::GetExceptionAt(int index) const
{
    return index >= 0 && index < GetExceptionCount() ? &m_exceptions[size_t(index)] : nullptr;
}

CRecurrenceException *CEventItem::GetException(const CDateTime &date, bool create)
{
    int index = FindExceptionIndex(date);
    if (index < 0 && create)
        index = InsertException(date);
    return GetExceptionAt(index);
}

int CEventItem::InsertException(const CDateTime &date, const CRecurrenceException &record)
{
    // Whatever the passed record held, key and new start become the date, duration and reminder
    // the event's own, and the modified time now: the new exception starts out as the unchanged
    // occurrence.
    CRecurrenceException e = record;
    e.keyDate = date;
    e.newStart = date;
    e.duration = m_duration;
    e.SetReminder(HasFlag(FlagReminder), GetReminderLead());
    e.modified = GetNow();
    try {
        m_exceptions.push_back(e);
    } catch (const std::bad_alloc &) {
        return -1;
    }
    // The snooze is cleared only once the exception exists.
    if (HasFlag(FlagSnoozed) && GetSnoozedOccurrence() == date)
        ClearSnooze();
    return GetExceptionCount() - 1;
}

void CEventItem::RemoveException(const CDateTime &date)
{
    const int index = FindExceptionIndex(date);
    if (index >= 0)
        m_exceptions.erase(m_exceptions.begin() + index);
}
