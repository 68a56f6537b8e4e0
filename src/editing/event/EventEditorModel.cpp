// The event editor's state and rules, without a window.
#include "editing/event/EventEditorModel.h"

#include "core/dates/DateRules.h"
#include "core/dates/DurationText.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/system/AppSettings.h"
#include "core/system/PrintfText.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/FieldText.h"

#include <algorithm>
#include <cmath>

namespace {

// Drops the time of day and keeps the date at 00:00; an invalid value stays invalid, so an empty
// field stays empty.
CDateTime DayOf(const CDateTime &t)
{
    return t.IsValid() ? CDateTime(t.GetYear(), t.GetMonth(), t.GetDay()) : CDateTime::Invalid();
}

// Keeps only the time of day, moved onto the fixed base day in the code, so two times from
// different dates compare equal. The form's start and end times are stored this way.
CDateTime TimeOf(const CDateTime &t)
{
    return t.IsValid() ? CDateTime(1899, 12, 30, t.GetHour(), t.GetMinute(), t.GetSecond())
                       : CDateTime::Invalid();
}

// The date of `day` at the time of day of `time` (00:00 without a time).
CDateTime Combine(const CDateTime &day, const CDateTime &time)
{
    // Without a valid day there is nothing to place the time on, so the whole result is invalid
    // even when the time is valid.
    if (!day.IsValid())
        return CDateTime::Invalid();
    if (!time.IsValid())
        return CDateTime(day.GetYear(), day.GetMonth(), day.GetDay());
    return CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), time.GetHour(), time.GetMinute(),
                     time.GetSecond());
}

bool IsMidnight(const CDateTime &t)
{
    // LoadTimes tests both start and end with this to recognise an all-day event.
    return t.GetHour() == 0 && t.GetMinute() == 0 && t.GetSecond() == 0;
}

} // namespace

// Example for the packed work start: 8 * 65536 + 30 = 524318 gives hour 8 and minute 30, so
// workDayStartMinutes is 510. Out-of-range parts are clamped, not rejected: an hour of 30 becomes
// 23.
EventEditorSettings EventEditorSettings::FromSettings(const AppSettings &settings)
{
    // "WTS" is stored packed as hour * 65536 + minute; the loader has already checked it.
    EventEditorSettings s;
    s.newWithoutReminder = settings.newItemsWithoutReminder != 0;
    const int hour = std::clamp(settings.workStart >> 16, 0, 23);
    const int minute = std::clamp(settings.workStart & 0xFFFF, 0, 59);
    s.workDayStartMinutes = hour * 60 + minute;
    // A default duration of 0 becomes 1 minute, and 1000 becomes 720 minutes (12 hours).
    s.defaultDurationMinutes = std::clamp(settings.defaultDurationMinutes, 1, 720);
    s.useTypePrefix = settings.typePrefixShortcut != 0;
    s.allRemindersOnTop = settings.remindersTopmost != 0;
    return s;
}

EventEditorSettings EventEditorSettings::FromProfile()
{
    // Reads the program settings again on every call; the dialog constructor uses this as its
    // default argument.
    return FromSettings(ProgramSettings());
}

bool EventSnapshot::operator==(const EventSnapshot &o) const
{
    // Sound and pattern count only for a series, and TakeSnapshot fills them only then. The series
    // flag itself is compared, so a change between series and non-series still counts as a
    // difference.
    return flags == o.flags && start == o.start && duration == o.duration && reminderLead == o.reminderLead &&
           subject == o.subject && location == o.location && notes == o.notes && series == o.series &&
           (!series || (sound == o.sound && pattern == o.pattern)) && editorSize == o.editorSize &&
           categories == o.categories && itemTypeName == o.itemTypeName;
}

CEventEditorModel::CEventEditorModel(std::unique_ptr<CItemRef> holder, bool readOnly, bool newException,
                                     const EventEditorSettings &settings)
    : m_holder(std::move(holder)), m_readOnly(readOnly), m_newException(newException), m_settings(settings)
{
    // An empty holder is replaced, so later calls to m_holder->GetRecordId() need no null check.
    // m_event may still be null, and Load then reports false.
    if (!m_holder)
        m_holder = std::make_unique<CItemRef>();
    m_event = m_holder->GetEvent();
}

CEventEditorModel::~CEventEditorModel() = default;
CEventEditorModel::CEventEditorModel(CEventEditorModel &&) noexcept = default;
CEventEditorModel &CEventEditorModel::operator=(CEventEditorModel &&) noexcept = default;

CRecurrenceException *CEventEditorModel::GetException()
{
    // The exception is looked up by key on every call and no pointer is kept. Once the exception
    // is removed from the event, this returns null, which IsModified relies on.
    if (!m_occurrence || !m_event)
        return nullptr;
    const int index = m_event->FindExceptionIndex(m_exceptionKey);
    return index >= 0 ? m_event->GetExceptionAt(index) : nullptr;
}

const CRecurrenceException *CEventEditorModel::GetException() const
{
    // Shares the lookup with the non-const overload; nothing is modified through the cast.
    return const_cast<CEventEditorModel *>(this)->GetException();
}

bool CEventEditorModel::IsSeries() const
{
    // True only when a recurring event is edited as a whole, not as one occurrence.
    return m_event && m_event->IsRecurring() && !m_occurrence;
}

// Must run before the form is used. It returns false when there is no event, or when an occurrence
// is meant but the event has no exception under its date; the dialog reports this through
// IsLoaded.
bool CEventEditorModel::Load()
{
    if (!m_event)
        return false;
    // One occurrence is meant when the opener cleared the event's record id of a series.
    m_occurrence = m_event->IsRecurring() && m_event->GetRecordId() != m_holder->GetRecordId();
    if (m_occurrence) {
        // The exception key is the occurrence date carried by the holder; GetException searches
        // the event for it.
        m_exceptionKey = m_holder->GetOccurrenceDate();
        if (!GetException())
            return false;
    }
    LoadForm();
    return true;
}

void CEventEditorModel::LoadForm()
{
    const CRecurrenceException *exception = GetException();
    // The snapshot is taken first and becomes the baseline that IsModified compares fresh
    // snapshots against.
    m_snapshot = TakeSnapshot();

    const bool newEvent = m_holder->GetRecordId() == 0;
    m_form.reminderOn = (m_snapshot.flags & CCalendarItem::FlagReminder) != 0;
    // The reminder is switched off only for an item that is new in both the holder and the event,
    // and only when the setting asks for it. The snapshot still holds the stored reminder flag.
    if (newEvent && m_event->GetRecordId() == 0 && m_settings.newWithoutReminder)
        m_form.reminderOn = false;
    // An occurrence shows its own lead only if its exception has one; otherwise it shows the
    // series lead.
    m_form.reminderLeadText = FormatDuration(
        exception && exception->HasOwnReminder() ? exception->reminderLead : m_event->GetReminderLead());
    // Hidden, locked and categories always come from the event, even when an occurrence is edited.
    m_form.hidden = m_event->HasFlag(CCalendarItem::FlagHidden);
    m_form.locked = m_event->HasFlag(CCalendarItem::FlagLocked);
    m_form.categories = m_event->GetCategories();
    m_form.subject = m_snapshot.subject;
    m_form.notes = m_snapshot.notes;
    m_form.location = m_snapshot.location;
    LoadTimes();
    // Cleared last, so that a reload (as after ModifySeries) starts out unmodified.
    m_modified = false;
}

void CEventEditorModel::LoadTimes()
{
    const CRecurrenceException *exception = GetException();
    const CDateTime start = exception ? exception->newStart : m_event->GetStart();
    const CDateSpan duration = exception ? exception->duration : m_event->GetDuration();
    const CDateTime end = start + duration;
    m_form.duration = duration;
    m_form.startDate = DayOf(start);
    m_form.startTime = TimeOf(start);
    // Example: a start at 00:00 with a duration of 2.0 days ends at 00:00 two days later, so the
    // event is all-day. A duration of 0.5 days from 00:00 ends at noon, so it is not.
    m_form.allDay = start.IsValid() && IsMidnight(start) && IsMidnight(end) && duration.Value() >= 1.0;
    ShowEnd(end);
}

// The end as the form shows it: in all-day mode the last day, not the day after.
void CEventEditorModel::ShowEnd(const CDateTime &end)
{
    // Example: an all-day event of 2 days ending at 00:00 on day D+2 shows D+1 as its end date.
    // The end time keeps the true end, midnight, rather than the shifted value.
    const CDateTime shown = m_form.allDay ? end - kOneDay : end;
    m_form.endDate = DayOf(shown);
    m_form.endTime = TimeOf(m_form.allDay ? end : shown);
}

// Reads the stored item, not the form. For an occurrence, each text field comes from the exception
// only when its override flag is set and falls back to the event otherwise.
EventSnapshot CEventEditorModel::TakeSnapshot() const
{
    EventSnapshot s;
    const CRecurrenceException *exception = GetException();
    if (exception) {
        s.flags = exception->stateFlags;
        s.start = exception->newStart;
        s.duration = exception->duration;
        s.reminderLead = exception->reminderLead;
        s.subject = (exception->overrideFlags & CRecurrenceException::OverrideSubject)
                        ? exception->subject
                        : m_event->GetSubject();
        s.location = (exception->overrideFlags & CRecurrenceException::OverrideLocation)
                         ? exception->location
                         : m_event->GetLocation();
        s.notes = (exception->overrideFlags & CRecurrenceException::OverrideNotes) ? exception->notes
                                                                                   : m_event->GetNotes();
    } else {
        s.flags = m_event->GetFlags();
        s.start = m_event->GetStart();
        s.duration = m_event->GetDuration();
        s.reminderLead = m_event->GetReminderLead();
        s.subject = m_event->GetSubject();
        s.location = m_event->GetLocation();
        s.notes = m_event->GetNotes();
    }
    s.series = IsSeries();
    if (s.series) {
        s.sound = m_event->GetReminderSound();
        s.pattern = m_event->GetPattern();
    }
    // Editor size, categories and type name always come from the event, whether an occurrence is
    // edited or not.
    s.editorSize = m_event->GetEditorWindowSize();
    s.categories = m_event->GetCategories();
    s.itemTypeName = m_event->GetItemTypeName();
    return s;
}

bool CEventEditorModel::IsModified() const
{
    if (m_occurrence && !GetException())
        return false; // the unchanged exception made for this edit is gone
    // Compares the stored item, not m_form, against the baseline taken by LoadForm.
    return !(TakeSnapshot() == m_snapshot);
}

void CEventEditorModel::ForgetException()
{
    // After this the model edits the whole event, and GetException returns null.
    m_occurrence = false;
    m_exceptionKey = CDateTime();
}

QString CEventEditorModel::GetTitle() const
{
    QString typeName = m_event ? m_event->GetItemTypeName() : QString();
    if (typeName.isEmpty())
        typeName = EditingText(EditText::UndefinedType);
    int id = 0;
    // "New" means the holder has no record id yet. An occurrence always gets the modify-occurrence
    // title, whatever its record id.
    if (m_occurrence)
        id = EditText::ModifyOccurrenceTitle;
    else if (m_event && m_event->IsRecurring())
        id = m_holder->GetRecordId() == 0 ? EditText::NewRecurringTitle : EditText::ModifyRecurringTitle;
    else
        id = m_holder->GetRecordId() == 0 ? EditText::NewItemTitle : EditText::ModifyItemTitle;
    return PrintfText(EditingText(id), {typeName});
}

QString CEventEditorModel::GetTimeHeading() const
{
    return EditingText(ShowsPatternText() ? EditText::RecurrenceHeading : EditText::TimeHeading);
}

QString CEventEditorModel::GetPatternText() const
{
    return m_event ? m_event->GetRecurrenceText() : QString();
}

EventToolbarState CEventEditorModel::GetToolbarState() const
{
    EventToolbarState t;
    const bool editable = !m_occurrence && !m_readOnly;
    // Delete needs a saved record. Hidden, locked, topmost and no-window-after are editable only
    // on a whole item that is not read-only.
    t.deleteEnabled = m_holder->GetRecordId() != 0 && !m_readOnly;
    t.hiddenChecked = m_form.hidden;
    t.lockedChecked = m_form.locked;
    t.privateChecked = m_event->HasFlag(CCalendarItem::FlagPrivate);
    t.hiddenEnabled = editable;
    t.lockedEnabled = editable;
    // With allRemindersOnTop set, topmost shows checked and stays disabled, so the global setting
    // cannot be unchecked per item. Every reminder option is off while the reminder is off.
    t.topmostChecked = m_form.reminderOn && (m_event->HasFlag(FlagTopmost) || m_settings.allRemindersOnTop);
    t.topmostEnabled = m_form.reminderOn && editable && !m_settings.allRemindersOnTop;
    t.noWindowAfterChecked = m_form.reminderOn && m_event->HasFlag(CCalendarItem::FlagNoWindowAfterTime);
    t.noWindowAfterEnabled = m_form.reminderOn && editable;
    return t;
}

// ---- Form setters ----

void CEventEditorModel::SetSubject(const QString &text)
{
    // The new text is compared before cutting to kMaxSubject; an unchanged text leaves the
    // modified flag alone.
    if (text != m_form.subject) {
        m_form.subject = CFieldText::Cut(text, kMaxSubject);
        m_modified = true;
    }
}

void CEventEditorModel::SetLocation(const QString &text)
{
    // The text is cut to kMaxLocation; m_modified is left as it is.
    m_form.location = CFieldText::Cut(text, kMaxLocation);
}

void CEventEditorModel::SetNotes(const QString &text)
{
    if (text != m_form.notes) {
        m_form.notes = CFieldText::Cut(text, kMaxNotes);
        m_modified = true;
    }
}

void CEventEditorModel::SetCategories(const QString &text)
{
    if (text != m_form.categories) {
        m_form.categories = CFieldText::Cut(text, kMaxCategories);
        m_modified = true;
    }
}

void CEventEditorModel::SetReminderOn(bool on)
{
    // Marks the form modified even when the value does not change.
    m_form.reminderOn = on;
    m_modified = true;
}

void CEventEditorModel::SetReminderLeadText(const QString &text)
{
    if (text != m_form.reminderLeadText) {
        m_form.reminderLeadText = text;
        m_modified = true;
    }
}

void CEventEditorModel::SetHidden(bool on)
{
    m_form.hidden = on;
    m_modified = true;
}

void CEventEditorModel::SetLocked(bool on)
{
    m_form.locked = on;
    m_modified = true;
}

void CEventEditorModel::SetTopmost(bool on)
{
    // Written straight to the event, not to m_form, so GetToolbarState reads it back from the
    // event flags.
    m_event->SetFlag(FlagTopmost, on);
    m_modified = true;
}

void CEventEditorModel::SetNoWindowAfterTime(bool on)
{
    m_event->SetFlag(CCalendarItem::FlagNoWindowAfterTime, on);
    m_modified = true;
}

// ---- Times ----

CDateSpan CEventEditorModel::StoredDuration() const
{
    const CRecurrenceException *exception = GetException();
    // The stored duration, from the exception for an occurrence, which the form's duration is
    // measured against.
    return exception ? exception->duration : m_event->GetDuration();
}

void CEventEditorModel::DurationChangedCheck()
{
    // Spans worked out from two times differ from the stored one in their last bits.
    if (!(WholeSeconds(m_form.duration) == WholeSeconds(StoredDuration())))
        m_modified = true;
}

CDateSpan CEventEditorModel::WholeSeconds(const CDateSpan &span)
{
    // The span is in days. Example: one hour computed from two times may land a few bits off 1/24;
    // times 86400 it rounds to 3600 seconds, and 3600/86400 gives the same value as the stored
    // hour.
    return CDateSpan(std::round(span.Value() * 86400.0) / 86400.0);
}

CDateTime CEventEditorModel::GetFormStart() const
{
    // In all-day mode the time is ignored, so the start is midnight of the start day.
    return Combine(m_form.startDate, m_form.allDay ? CDateTime() : m_form.startTime);
}

CDateTime CEventEditorModel::GetFormEnd() const
{
    return Combine(m_form.endDate, m_form.allDay ? CDateTime() : m_form.endTime);
}

void CEventEditorModel::SetStartDate(const CDateTime &date)
{
    // A field that tells its date again (its list opened and closed) changes nothing.
    if (DayOf(date) == m_form.startDate)
        return;
    m_form.startDate = DayOf(date);
    // Moving the start keeps the duration and shifts the shown end. Example: moving a 90-minute
    // event's start one day later also moves its end one day later.
    const CDateTime start = GetFormStart();
    if (start.IsValid())
        ShowEnd(start + m_form.duration);
    m_modified = true;
}

void CEventEditorModel::SetStartTime(const CDateTime &time)
{
    if (TimeOf(time) == m_form.startTime)
        return;
    m_form.startTime = TimeOf(time);
    const CDateTime start = GetFormStart();
    if (start.IsValid())
        ShowEnd(start + m_form.duration);
    m_modified = true;
}

void CEventEditorModel::SetEndDate(const CDateTime &date)
{
    if (DayOf(date) == m_form.endDate)
        return;
    m_form.endDate = DayOf(date);
    const CDateTime start = GetFormStart();
    const CDateTime end = GetFormEnd();
    if (start.IsValid() && end.IsValid() && start <= end)
        m_form.duration = WholeSeconds((end - start) + (m_form.allDay ? kOneDay : CDateSpan(0.0)));
    DurationChangedCheck();
    m_modified = true;
}

void CEventEditorModel::SetEndTime(const CDateTime &time)
{
    if (TimeOf(time) == m_form.endTime)
        return;
    m_form.endTime = TimeOf(time);
    const CDateTime start = GetFormStart();
    const CDateTime end = GetFormEnd();
    // No day is added here: in all-day mode GetFormEnd ignores the end time. This setter marks the
    // form modified only through DurationChangedCheck.
    if (start.IsValid() && end.IsValid() && start <= end)
        m_form.duration = WholeSeconds(end - start);
    DurationChangedCheck();
}

void CEventEditorModel::SetDuration(const CDateSpan &duration)
{
    m_form.duration = duration;
    if (m_form.allDay) {
        // Example: 1.5 days is 2160 minutes, and 2160 mod 1440 is 720, so all-day is switched off
        // and the event runs timed from 00:00. 2.0 days is 2880 minutes and stays all-day.
        const double minutes = std::round(duration.Value() * 1440.0);
        const bool wholeDays = minutes >= 1440.0 && std::fmod(minutes, 1440.0) == 0.0;
        if (!wholeDays) {
            m_form.allDay = false;
            m_form.startTime = CDateTime(1899, 12, 30);
        }
    }
    const CDateTime start = GetFormStart();
    if (start.IsValid())
        ShowEnd(start + duration);
    DurationChangedCheck();
}

void CEventEditorModel::SetAllDay(bool on)
{
    if (on == m_form.allDay)
        return;
    if (on) {
        long days = 1;
        if (m_form.startDate.IsValid() && m_form.endDate.IsValid()) {
            // Example: start D and end D+2 give 3 whole days. An end before the start still gives
            // at least 1 day.
            days = long(std::lround((m_form.endDate - m_form.startDate).Value())) + 1;
            if (days < 1)
                days = 1;
        }
        m_form.allDay = true;
        m_form.duration = CDateSpan(double(days));
        m_form.startTime = CDateTime(1899, 12, 30);
    } else {
        m_form.allDay = false;
        // Example: a work-day start of 510 minutes gives a start time of 08:30; with a default
        // duration of 60 minutes the shown end is 09:30.
        const int wts = m_settings.workDayStartMinutes;
        m_form.startTime = CDateTime(1899, 12, 30, wts / 60, wts % 60, 0);
        m_form.duration = CDateSpan::FromMinutes(m_settings.defaultDurationMinutes);
    }
    const CDateTime start = GetFormStart();
    if (start.IsValid())
        ShowEnd(start + m_form.duration);
    m_modified = true;
}

// ---- Types ----

CCalendarItem::PrefixResult CEventEditorModel::ApplyTypePrefix(const IItemTypeCatalog &types)
{
    // The prefix applies only to an edited whole item with the setting on. The event may rewrite
    // the copied subject, and the form takes the trimmed text only when the result is Applied.
    if (!m_modified || m_occurrence || !m_settings.useTypePrefix)
        return CCalendarItem::PrefixResult::NoPrefix;
    QString text = m_form.subject;
    const auto result = m_event->ApplyItemTypePrefix(types, text);
    if (result != CCalendarItem::PrefixResult::Applied)
        return result;
    m_form.subject = text.trimmed();
    // For a new item the type is set through SetItemType, and the lead field is refreshed from the
    // event afterwards; a saved item keeps its lead.
    if (m_holder->GetRecordId() == 0) {
        m_event->SetItemType(m_event->GetItemTypeIndex());
        m_form.reminderLeadText = FormatDuration(m_event->GetReminderLead());
    }
    return result;
}

void CEventEditorModel::ChooseItemType(int index)
{
    const IItemTypeCatalog *types = GetItemTypeCatalog();
    ItemTypeInfo info;
    // An index the catalog does not know, or a missing catalog, changes nothing and does not mark
    // the form modified.
    if (!types || !types->GetTypeInfo(index, info))
        return;
    if (m_holder->GetRecordId() == 0) {
        m_event->SetItemType(index);
        m_form.reminderLeadText = FormatDuration(m_event->GetReminderLead());
    } else {
        // A saved item changes only its type index and name, so its reminder lead text is kept.
        m_event->SetItemTypeIndex(index);
        m_event->SetItemTypeName(info.name);
    }
    m_modified = true;
}

// ---- Commands ----

void CEventEditorModel::ModifySeries()
{
    if (!m_occurrence)
        return;
    // An exception created just for this edit is removed. This must happen before ForgetException
    // clears m_exceptionKey.
    if (m_newException)
        m_event->RemoveException(m_exceptionKey);
    // Load detects an occurrence by a mismatch between the record ids, so restoring the event's id
    // makes the event a whole series again. LoadForm then takes a new baseline snapshot.
    m_event->SetRecordId(m_holder->GetRecordId());
    m_holder->SetOneOccurrence(false);
    ForgetException();
    LoadForm();
}

void CEventEditorModel::RecurrenceChanged(std::optional<bool> keepExceptions, bool exceptionsOutOfRange,
                                          bool hadExternalRefs)
{
    // An explicit answer is stored as given. Without one, a recurrence that was removed stops
    // keeping exceptions.
    if (keepExceptions)
        m_keepExceptions = *keepExceptions;
    else if (!m_event->IsRecurring())
        m_keepExceptions = false;
    m_outOfRange = exceptionsOutOfRange;
    // A record with external references is marked for replacement once it has no recurrence or no
    // exceptions left.
    if (hadExternalRefs && (!m_event->IsRecurring() || m_event->GetExceptionCount() == 0))
        m_replaceRecord = true;
    // The times are reloaded from the stored event, so the form shows whatever the recurrence edit
    // left there.
    LoadTimes();
    m_modified = true;
}
