// Display items of an event's occurrences: which kind, the texts, times, flags and age, and for
// lists the next occurrence and reminder moment.
#include "core/items/EventItem.h"
#include "core/items/OccurrenceItemCopy.h"

#include "core/dates/DateRules.h"
#include "core/items/DatedDisplayItem.h"
#include "core/items/DisplayNotes.h"
#include "core/items/PatternDisplayItem.h"
#include "core/items/RecurrenceBits.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Ends at midnight belong to the day before; a zero-length occurrence stays on its own day.
bool EndsOnOtherDay(const CDateTime &start, const CDateTime &end)
{
    // endSplit is false when the end cannot be split into a day number and seconds within the day.
    // In that case the day-number test below is skipped and the date comparisons at the end
    // decide.
    long endDay = 0, endSeconds = 0;
    const bool endSplit = end.GetDayAndSeconds(endDay, endSeconds);
    // After 1900-01-01 a day earlier is one day number less (the subtraction is exact and an end
    // at midnight is far from a day's edge), so the day numbers settle it.
    long startDay = 0, startSeconds = 0;
    // Example: start on day 100 at 22:00 and end on day 101 at 00:00. endSeconds is 0 and end >
    // start, so day 100 is compared with 101 - 1 = 100, and the result is false: the occurrence
    // does not cross midnight.
    if (endSplit && start.Value() >= 1.0 && end.Value() >= 2.0 &&
        start.GetDayAndSeconds(startDay, startSeconds))
        return startDay != (endSeconds == 0 && end > start ? endDay - 1 : endDay);
    // When the day-number test cannot run, a midnight end is moved back one whole day before the
    // dates are compared.
    if (endSplit && endSeconds == 0 && end > start)
        return !IsSameDate(start, end - kOneDay);
    // An end equal to the start, even at midnight, lands here and compares as the same date.
    return !IsSameDate(start, end);
}
} // namespace

// Builds one display item for an occurrence. Exception overrides replace the event's subject,
// location, notes and reminder. The dated and pattern flags choose the item form and the extras:
// dated items also get a next date and a reminder time, and pattern items get the recurrence text.
CDisplayItem CEventItem::DisplayItemOf(const COccurrence &occurrence, int notesMode, bool dated,
                                       bool pattern) const
{
    // Dated items never carry a notes text: the notes flag then reflects only whether the raw
    // notes are non-empty.
    if (dated)
        notesMode = 0;
    const CRecurrenceException *exception = GetExceptionAt(occurrence.exceptionIndex);
    // A dated item without the pattern flag is the event's row in a list, not one occurrence.
    const bool wholeEvent = dated && !pattern && !exception;
    // For a whole-event row the times come from the event itself, not from the occurrence passed
    // in.
    const CDateTime start = wholeEvent ? m_start : occurrence.start;
    const CDateSpan duration = wholeEvent ? m_duration : occurrence.duration;

    // An exception's own reminder setting replaces the event's flag completely, so it can switch
    // the reminder off as well as on.
    bool reminder = HasFlag(FlagReminder);
    QString subject = GetSubject();
    QString location = m_location;
    // A pointer is kept so the notes are copied only through DisplayNotesText, whichever source is
    // chosen.
    const QString *notes = &GetNotes();
    if (exception) {
        reminder = exception->HasOwnReminder();
        if (exception->overrideFlags & CRecurrenceException::OverrideSubject)
            subject = exception->subject;
        if (exception->overrideFlags & CRecurrenceException::OverrideLocation)
            location = exception->location;
        if (exception->overrideFlags & CRecurrenceException::OverrideNotes)
            notes = &exception->notes;
    }
    subject = DisplaySubjectText(subject);

    // The form is chosen from the flags, so they tell which it is.
    CDisplayItem item =
        dated ? CDisplayItem(CDatedDisplayItem(CDisplayItem::KindEvent, GetItemTypeIndex(), QString(), start,
                                               duration))
        : pattern ? CDisplayItem(CPatternDisplayItem(CDisplayItem::KindEvent, GetItemTypeIndex(), QString(),
                                                     start, duration))
                  : CDisplayItem(CDisplayItem::KindEvent, GetItemTypeIndex(), QString(), start, duration);
    if (exception)
        item.SetFlag(CDisplayItem::FlagChanged, true);
    QString shownNotes;
    // Only modes 1 and 2 produce a shown text. The notes flag then follows that text, so notes the
    // mode reduces to nothing show no flag.
    if (notesMode == 1 || notesMode == 2) {
        shownNotes = DisplayNotesText(*notes, notesMode);
        item.SetFlag(CDisplayItem::FlagNotes, !shownNotes.isEmpty());
    } else {
        item.SetFlag(CDisplayItem::FlagNotes, !notes->isEmpty());
    }
    // All the texts in one block, which the entries of the other occurrences share.
    item.SetTexts(std::move(subject), std::move(location), std::move(shownNotes), GetItemTypeName(),
                  GetCategories());

    item.SetItemRef(GetRecordId());
    item.SetCreated(GetCreatedTime());
    item.SetStamp(GetModified());
    // A zero date marks the whole event. SelectOccurrence treats a zero key as the event's start.
    item.SetOccurrenceDate(wholeEvent ? CDateTime(0.0) : occurrence.keyDate);

    const bool yearly = IsRecurring() && GetPattern().Period() == Recur::Yearly;
    // The age is computed only for yearly recurring events; every other event gets -1. Dated rows
    // use today's date and occurrences use their own start.
    item.SetAge(yearly ? GetAgeAt(dated ? TodayForDisplay() : start) : -1);

    // All-day items never get the crosses-midnight flag, even when they end on another day.
    if (!item.HasFlag(CDisplayItem::FlagAllDay) && EndsOnOtherDay(item.GetStart(), item.GetEnd()))
        item.SetFlag(CDisplayItem::FlagCrossesMidnight, true);
    item.SetFlag(CDisplayItem::FlagRecurring, IsRecurring());
    item.SetFlag(CDisplayItem::FlagLocked, HasFlag(FlagLocked));
    item.SetFlag(CDisplayItem::FlagOwnItem, true);
    item.SetFlag(CDisplayItem::FlagReminder, reminder);
    item.SetFlag(CDisplayItem::FlagKeepMark, GetKeepMark() != 0);

    if (dated) {
        CDateTime next = start;
        // If the series ended before today, the search starts from its end date at the event's
        // time of day. The first occurrence from there is used, otherwise the last one before it.
        // If neither exists, the next date stays the event's start.
        if (IsRecurring()) {
            CDateTime from = TodayForDisplay();
            const CRecurrencePattern &p = GetPattern();
            if (p.HasEndDate() && p.GetEnd() < from)
                from = CDateTime(p.GetEnd().GetYear(), p.GetEnd().GetMonth(), p.GetEnd().GetDay(),
                                 m_start.GetHour(), m_start.GetMinute(), m_start.GetSecond());
            COccurrence o;
            CDateSpan lead;
            if (FindOccurrenceFrom(false, from, o, lead) || FindOccurrenceBefore(false, from, o, lead))
                next = o.start;
        }
        item.SetNextDate(next);
        CDateTime reminderTime, key;
        bool snoozed = false;
        // Mode 1 asks for the earliest reminder time not before now, including a snoozed one.
        if (FindReminder(1, GetNow(), reminderTime, key, snoozed)) {
            item.SetFlag(CDisplayItem::FlagReminderTime, true);
            item.SetReminderTime(reminderTime);
        }
    } else if (pattern) {
        if (IsRecurring())
            item.SetRecurrenceText(GetRecurrenceText());
    }
    return item;
}

// Only std::bad_alloc is caught and reported as false; any other exception propagates. If
// DisplayItemOf throws, out keeps its previous value.
bool CEventItem::MakeDisplayItem(const COccurrence &occurrence, int notesMode, bool dated, bool pattern,
                                 CDisplayItem &out) const
{
    try {
        out = DisplayItemOf(occurrence, notesMode, dated, pattern);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

std::unique_ptr<CDisplayItem> CEventItem::MakeDisplayItem(const COccurrence &occurrence, int notesMode,
                                                          bool dated, bool pattern) const
{
    try {
        return std::make_unique<CDisplayItem>(DisplayItemOf(occurrence, notesMode, dated, pattern));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

// Copies the model, then replaces the times, occurrence date, age, all-day flag and
// crosses-midnight flag. The texts and every other flag, such as changed or reminder, stay as they
// were in the model.
void MakeDisplayItemLike(const CEventItem &event, const CDisplayItem &model, const COccurrence &occurrence,
                         CDisplayItem &out)
{
    out = model;
    const CDateTime &start = occurrence.start;
    const CDateTime end = start + occurrence.duration;
    out.SetStart(start);
    out.SetEnd(end);
    out.SetOccurrenceDate(occurrence.keyDate);
    const bool yearly = event.IsRecurring() && event.GetPattern().Period() == Recur::Yearly;
    out.SetAge(yearly ? event.GetAgeAt(start) : -1);
    // Any occurrence lasting at least one day counts as all-day here.
    const bool allDay = occurrence.duration >= kOneDay;
    out.SetFlag(CDisplayItem::FlagAllDay, allDay);
    // An occurrence at the model's time of day and of its length crosses midnight as the model
    // does (after 1900, where a day is a whole number); others are worked out.
    const CDateTime modelStart = model.GetStart(), modelEnd = model.GetEnd();
    const double s = start.Value(), ms = modelStart.Value();
    // Two occurrences have the same shape when they share the fraction of the day at the start and
    // the exact length. Example: a model running from 22:00 to 02:00 and an occurrence three days
    // later at the same hours reuse the model's flag without calling EndsOnOtherDay.
    const bool sameShape = s >= 1.0 && ms >= 1.0 && start.IsValid() && modelStart.IsValid() &&
                           modelEnd.IsValid() && s - std::floor(s) == ms - std::floor(ms) &&
                           end.Value() - s == modelEnd.Value() - ms;
    const bool crosses = sameShape ? model.HasFlag(CDisplayItem::FlagCrossesMidnight) &&
                                         !model.HasFlag(CDisplayItem::FlagAllDay)
                                   : EndsOnOtherDay(out.GetStart(), out.GetEnd());
    out.SetFlag(CDisplayItem::FlagCrossesMidnight, !allDay && crosses);
}

std::unique_ptr<CDisplayItem> MakeDisplayItemLike(const CEventItem &event, const CDisplayItem &model,
                                                  const COccurrence &occurrence)
{
    std::unique_ptr<CDisplayItem> item;
    try {
        // Only the allocation is guarded. The fill itself runs outside the try block.
        item = std::make_unique<CDisplayItem>();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    MakeDisplayItemLike(event, model, occurrence, *item);
    return item;
}

bool CEventItem::MakeCurrentDisplayItem(const COccurrence &occurrence, int notesMode,
                                        std::unique_ptr<CDisplayItem> &target, bool dated, bool pattern)
{
    // A list row clears the window bounds and the current occurrence that
    // FindFirstOccurrenceBetween and FindNextOccurrenceInRange keep. This happens after the search
    // has already stored them.
    if (dated && !pattern) {
        m_windowStart = CDateTime();
        m_windowEnd = CDateTime();
        m_currentOccurrence = CDateTime();
    }
    target = MakeDisplayItem(occurrence, notesMode, dated, pattern);
    return target != nullptr;
}

bool CEventItem::FindFirstOccurrenceInRange(const CDateTime &windowStart, int days, int notesMode,
                                            std::unique_ptr<CDisplayItem> &target, bool dated, bool pattern)
{
    COccurrence o;
    // The && short-circuits: when no occurrence is found, no item is built and target is left
    // untouched.
    return FindFirstOccurrenceInRange(windowStart, days, &o) &&
           MakeCurrentDisplayItem(o, notesMode, target, dated, pattern);
}

bool CEventItem::FindFirstOccurrenceBetween(const CDateTime &start, const CDateTime &end, int notesMode,
                                            std::unique_ptr<CDisplayItem> &target, bool dated, bool pattern)
{
    COccurrence o;
    return FindFirstOccurrenceBetween(start, end, &o) &&
           MakeCurrentDisplayItem(o, notesMode, target, dated, pattern);
}

bool CEventItem::FindNextOccurrenceInRange(int notesMode, std::unique_ptr<CDisplayItem> &target, bool dated,
                                           bool pattern)
{
    COccurrence o;
    // Continues from the current occurrence inside the window that the last FindFirst call set up.
    return FindNextOccurrenceInRange(&o) && MakeCurrentDisplayItem(o, notesMode, target, dated, pattern);
}

bool CEventItem::MakeCurrentDisplayItem(const COccurrence &occurrence, int notesMode, CDisplayItem &out,
                                        bool dated, bool pattern)
{
    if (dated && !pattern) {
        m_windowStart = CDateTime();
        m_windowEnd = CDateTime();
        m_currentOccurrence = CDateTime();
    }
    // Same as the pointer form, but fills an existing item. It returns false only when allocation
    // fails.
    return MakeDisplayItem(occurrence, notesMode, dated, pattern, out);
}

bool CEventItem::SelectOccurrence(const CDateTime &keyDate, int notesMode, CDisplayItem &out, bool dated,
                                  bool pattern)
{
    COccurrence o;
    // SelectOccurrence always succeeds, so the result depends only on building the item. An
    // invalid or zero key selects the event's start.
    return SelectOccurrence(keyDate, &o) && MakeCurrentDisplayItem(o, notesMode, out, dated, pattern);
}

bool CEventItem::SelectOccurrence(const CDateTime &keyDate, int notesMode,
                                  std::unique_ptr<CDisplayItem> &target, bool dated, bool pattern)
{
    COccurrence o;
    return SelectOccurrence(keyDate, &o) && MakeCurrentDisplayItem(o, notesMode, target, dated, pattern);
}
