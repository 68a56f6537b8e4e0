// The task editor's form, its couplings and its snapshot.
#include "editing/task/TaskEditorModel.h"

#include "core/dates/DateRules.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/system/Messages.h"
#include "core/system/PrintfText.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/FieldText.h"

#include <algorithm>

namespace {

// Builds a date-time from the calendar day of `day` and the time of day of `time`. For example,
// day D at 00:00 with a time of 14:30 gives D at 14:30.
CDateTime OnDayAt(const CDateTime &day, const CDateTime &time)
{
    return CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), time.GetHour(), time.GetMinute(),
                     time.GetSecond());
}

bool Usable(const CDateTime &d)
{
    // A zero value counts as unset here, the same as an invalid date, so a stored zero never
    // reaches the form as a real date.
    return d.IsValid() && d.Value() != 0.0;
}

} // namespace

bool TaskSnapshot::operator==(const TaskSnapshot &o) const
{
    // IsModified rests on this comparison alone, so a field added to TaskSnapshot must be compared
    // here too, or changes to it go unnoticed.
    return flags == o.flags && start == o.start && due == o.due && pattern == o.pattern && sound == o.sound &&
           priority == o.priority && status == o.status && percent == o.percent &&
           completion == o.completion && reminder == o.reminder && subject == o.subject && notes == o.notes &&
           categories == o.categories && itemTypeName == o.itemTypeName && reminderLead == o.reminderLead &&
           itemTypeIndex == o.itemTypeIndex;
}

CTaskEditorModel::CTaskEditorModel(std::unique_ptr<CItemRef> holder, bool readOnly,
                                   const EventEditorSettings &settings)
    : m_holder(std::move(holder)), m_readOnly(readOnly), m_settings(settings)
{
    // The task is borrowed from the holder the model owns. It is null when there is no holder or
    // the holder has no task, and Load is the only member that checks for this.
    m_task = m_holder ? m_holder->GetTask() : nullptr;
}

CTaskEditorModel::~CTaskEditorModel() = default;

bool CTaskEditorModel::Load()
{
    if (!m_task)
        return false;
    // The task is edited as one occurrence when it recurs, its series is not closed, and the
    // holder refers to a different record than the task.
    m_occurrenceAlone = m_task->IsRecurring() && !m_task->HasFlag(CTaskItem::TF_SERIES_CLOSED) &&
                        m_holder->GetRecordId() != m_task->GetRecordId();
    Fill();
    return true;
}

bool CTaskEditorModel::IsDetached() const
{
    return m_task->HasFlag(CTaskItem::TF_SERIES_CLOSED);
}

bool CTaskEditorModel::IsSeries() const
{
    return m_task->IsRecurring() && !IsDetached() && !m_occurrenceAlone;
}

// Reads the task itself, not the form. Form edits therefore show up in IsModified only after they
// are written into the task.
TaskSnapshot CTaskEditorModel::TakeSnapshot() const
{
    const CTaskItem &t = *m_task;
    TaskSnapshot s;
    s.flags = t.GetFlags();
    s.start = t.GetStartDate();
    s.due = t.GetDueDate();
    s.pattern = t.GetPattern();
    s.sound = t.GetReminderSound();
    s.priority = t.GetPriority();
    s.status = t.GetStatus();
    s.percent = t.GetPercentComplete();
    s.completion = t.GetCompletedDate();
    s.reminder = t.GetReminderTime();
    s.subject = t.GetSubject();
    s.notes = t.GetNotes();
    s.categories = t.GetCategories();
    s.itemTypeName = t.GetItemTypeName();
    s.reminderLead = t.GetReminderLead();
    s.itemTypeIndex = t.GetItemTypeIndex();
    return s;
}

bool CTaskEditorModel::IsModified() const
{
    return !(TakeSnapshot() == m_snapshot);
}

void CTaskEditorModel::Fill()
{
    const CTaskItem &t = *m_task;
    // The snapshot is taken before anything else, so IsModified compares against the task as it
    // was opened or last refilled.
    m_snapshot = TakeSnapshot();
    TaskForm &f = m_form;
    f = TaskForm();
    f.subject = t.GetSubject();
    f.notes = t.GetNotes();
    f.categories = t.GetCategories();
    f.status = std::clamp(t.GetStatus(), 0, 4);
    f.percent = std::clamp(t.GetPercentComplete(), 0, 100);
    f.priority = std::clamp(t.GetPriority(), 0, 4);
    f.hasDue = t.HasDueDate() && Usable(t.GetDueDate());
    f.due = f.hasDue ? t.GetDueDate().DatePart() : GetTodayOrNow();
    // A start date is kept only together with a due date. Without a due date, the due field shows
    // today and the start field shows the due day.
    f.hasStart = f.hasDue && t.HasStartDate() && Usable(t.GetStartDate());
    f.start = f.hasStart ? t.GetStartDate().DatePart() : f.due;
    f.reminderOn = t.HasFlag(CCalendarItem::FlagReminder);
    f.reminder = f.reminderOn && Usable(t.GetReminderTime()) ? t.GetReminderTime() : f.due + CDateSpan(0.5);
    // A new task (both record ids 0) opens with Notify off under newWithoutReminder. The reminder
    // value above is still computed, so the reminder fields show something if Notify is ticked.
    if (t.GetRecordId() == 0 && m_holder->GetRecordId() == 0 && m_settings.newWithoutReminder)
        f.reminderOn = false;
    f.hidden = t.HasFlag(CCalendarItem::FlagHidden);
    f.locked = t.HasFlag(CCalendarItem::FlagLocked);
    m_reminderWasOn = false;
    if (t.IsCompleted()) {
        f.completion = Usable(t.GetCompletedDate()) ? t.GetCompletedDate().DatePart() : GetTodayOrNow();
        // Notify is remembered before SetCompleted turns it off, so SetNotCompleted can turn it
        // back on.
        m_reminderWasOn = f.reminderOn;
        SetCompleted();
    } else {
        f.completion = GetTodayOrNow();
        SetNotCompleted();
    }
    // These are the baselines that SetDueDate and SetStartDate measure later shifts from.
    m_lastDue = f.due;
    m_lastStart = f.start;
    m_modified = false;
}

QString CTaskEditorModel::GetTitle() const
{
    QString typeName = m_task->GetItemTypeName();
    if (typeName.isEmpty())
        typeName = EditingText(EditText::UndefinedType);
    // A task counts as new only when both the holder and the task have record id 0. The title is
    // one of four texts, with the type name filled in.
    const bool isNew = m_holder->GetRecordId() == 0 && m_task->GetRecordId() == 0;
    int id = 0;
    if (m_task->IsRecurring())
        id = isNew ? EditText::NewRecurringTitle : EditText::ModifyRecurringTitle;
    else
        id = isNew ? EditText::NewItemTitle : EditText::ModifyItemTitle;
    return PrintfText(EditingText(id), {typeName});
}

TaskControlState CTaskEditorModel::GetControlState() const
{
    TaskControlState s;
    const bool ro = m_readOnly;
    const bool series = IsSeries();
    // A series has no status of its own, so status, percent and completion are disabled for it as
    // well as in read-only mode.
    s.statusEnabled = s.percentEnabled = s.completionEnabled = !series && !ro;
    // In read-only mode the recurrence button stays enabled. Otherwise it is disabled once the
    // task is completed or while one occurrence is edited alone.
    s.recurrenceEnabled = ro || (!m_form.completed && !m_occurrenceAlone);
    s.notifyEnabled = !ro;
    s.reminderEnabled = m_form.reminderOn && !m_form.completed && !ro;
    s.modifySeriesVisible = m_occurrenceAlone;
    s.modifySeriesEnabled = m_occurrenceAlone && m_task->IsRecurring();
    s.occurrenceIcon = IsDetached() || m_occurrenceAlone;
    s.seriesIcon = series;
    s.deleteEnabled = m_holder->GetRecordId() != 0 && !ro;
    s.hiddenEnabled = !ro;
    s.lockedEnabled = !ro && !m_occurrenceAlone;
    s.topmostChecked = m_form.reminderOn && (m_task->HasFlag(FlagTopmost) || m_settings.allRemindersOnTop);
    // The topmost action can only be toggled when Notify is on and the allRemindersOnTop setting
    // is not already forcing every reminder on top.
    s.topmostEnabled = m_form.reminderOn && !IsDetached() && !ro && !m_settings.allRemindersOnTop;
    return s;
}

// ---- The form ----

void CTaskEditorModel::SetSubject(const QString &text)
{
    // Only a changed text marks the form modified. Stored text is limited to kMaxSubject through
    // CFieldText::Cut.
    if (text != m_form.subject) {
        m_form.subject = CFieldText::Cut(text, kMaxSubject);
        m_modified = true;
    }
}

void CTaskEditorModel::SetNotes(const QString &text)
{
    if (text != m_form.notes) {
        m_form.notes = CFieldText::Cut(text, kMaxNotes);
        m_modified = true;
    }
}

void CTaskEditorModel::SetCategories(const QString &text)
{
    if (text != m_form.categories) {
        m_form.categories = CFieldText::Cut(text, kMaxCategories);
        m_modified = true;
    }
}

void CTaskEditorModel::SetPriority(int priority)
{
    // Marks the form modified even when the priority is unchanged.
    m_form.priority = std::clamp(priority, 0, 4);
    m_modified = true;
}

void CTaskEditorModel::SetHidden(bool on)
{
    m_form.hidden = on;
    m_modified = true;
}

void CTaskEditorModel::SetLocked(bool on)
{
    m_form.locked = on;
    m_modified = true;
}

void CTaskEditorModel::SetTopmost(bool on)
{
    // Unlike the form setters, this writes the flag straight into the task. The snapshot's flags
    // comparison therefore sees it before anything is gathered.
    m_task->SetFlag(FlagTopmost, on);
    m_modified = true;
}

// ---- Status, percent and completion ----

void CTaskEditorModel::SetCompleted()
{
    TaskForm &f = m_form;
    // Notify is recorded only on the step into completion, so completing twice does not lose the
    // earlier value.
    if (!f.completed)
        m_reminderWasOn = f.reminderOn || m_reminderWasOn;
    f.status = CTaskItem::StatusCompleted;
    f.percent = 100;
    f.percentBad = false;
    if (!Usable(f.completion))
        f.completion = GetTodayOrNow();
    f.reminderOn = false;
    f.completed = true;
}

void CTaskEditorModel::SetNotCompleted()
{
    TaskForm &f = m_form;
    // Leaving completion from 100% starts over at 0%. The status is then chosen from the percent:
    // 0% gives Not Started, and above 0 gives In Progress.
    if (f.percent >= 100)
        f.percent = 0;
    if (f.status <= CTaskItem::StatusCompleted)
        f.status = f.percent > 0 ? CTaskItem::StatusInProgress : CTaskItem::StatusNotStarted;
    // Notify comes back only when the form really was completed and Notify had been on before.
    if (f.completed && m_reminderWasOn)
        f.reminderOn = true;
    m_reminderWasOn = false;
    f.completed = false;
}

void CTaskEditorModel::ChooseStatus(int status)
{
    m_modified = true;
    // Choosing Completed goes through SetCompleted, so percent becomes 100 and Notify turns off.
    if (status == CTaskItem::StatusCompleted) {
        SetCompleted();
        return;
    }
    m_form.status = std::clamp(status, 0, 4);
    if (m_form.completed)
        SetNotCompleted();
}

void CTaskEditorModel::ChoosePercentEntry(int entry)
{
    // Entries are steps of 25: entry 3 gives 75, and entry 4 gives 100, which completes the task.
    ApplyPercent(std::clamp(entry, 0, 4) * 25);
}

bool CTaskEditorModel::TypePercent(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.endsWith(u'%'))
        digits = digits.chopped(1).trimmed();
    bool number = !digits.isEmpty();
    for (const QChar c : digits)
        number = number && c >= u'0' && c <= u'9';
    // " 75 % " trims to "75 %", the "%" is chopped, and the value is 75. "1000" has four digits,
    // and "-5" or "" contain no valid number, so each yields -1 and is refused.
    const int percent = number && digits.size() <= 3 ? digits.toInt() : -1;
    if (percent < 0 || percent > 100) {
        // Refused text is kept as a flag for OK to report. The stored percent stays as it was.
        m_form.percentBad = true;
        m_modified = true;
        return false;
    }
    ApplyPercent(percent);
    return true;
}

void CTaskEditorModel::ApplyPercent(int percent)
{
    m_modified = true;
    m_form.percentBad = false;
    if (percent >= 100) {
        SetCompleted();
        return;
    }
    m_form.percent = percent;
    // The status follows the percent only between Not Started and In Progress. Any other status is
    // left as it is.
    if (m_form.completed) {
        SetNotCompleted();
    } else if (m_form.status == CTaskItem::StatusNotStarted && m_form.percent > 0) {
        m_form.status = CTaskItem::StatusInProgress;
    } else if (m_form.status == CTaskItem::StatusInProgress && m_form.percent == 0) {
        m_form.status = CTaskItem::StatusNotStarted;
    }
}

void CTaskEditorModel::SetCompletionDate(const CDateTime &date, bool none)
{
    m_modified = true;
    if (none) {
        if (m_form.completed)
            SetNotCompleted();
        return;
    }
    // A date that does not parse changes nothing, although the form is already marked modified.
    if (!date.IsValid())
        return;
    m_form.completion = date.DatePart();
    if (!m_form.completed)
        SetCompleted();
}

// ---- Dates ----

bool CTaskEditorModel::SetDueDate(const CDateTime &date)
{
    TaskForm &f = m_form;
    // A field that tells its date again (its calendar opened and closed) changes nothing.
    if (date.IsValid() && f.hasDue && f.due == date.DatePart())
        return true;
    m_modified = true;
    if (!date.IsValid()) {
        f.due = date; // text that is not a date; OK reports it
        return true;
    }
    const CDateTime day = date.DatePart();
    if (!f.hasStart) {
        // The start field shows the due date while it holds none: a start ticked later moves
        // from there.
        f.start = day;
        m_lastStart = day;
    } else if (f.start.IsValid() && day < f.start) {
        // The previous due date is put back, so the field can be reset to it when this returns
        // false.
        f.due = m_lastDue;
        ShowWarningText(EditingText(EditText::DueBeforeStart));
        return false;
    }
    if (f.reminder.IsValid() && m_lastDue.IsValid())
        f.reminder = day - (m_lastDue - f.reminder);
    f.due = day;
    f.hasDue = true;
    m_lastDue = day;
    return true;
}

void CTaskEditorModel::SetDueNone(bool none)
{
    m_form.hasDue = !none;
    // Clearing the due date clears the start date too. Ticking the due date again does not bring
    // the start date back.
    if (none)
        m_form.hasStart = false;
    m_modified = true;
}

void CTaskEditorModel::SetStartDate(const CDateTime &date)
{
    TaskForm &f = m_form;
    if (date.IsValid() && f.hasStart && f.start == date.DatePart())
        return;
    m_modified = true;
    if (!date.IsValid()) {
        f.start = date;
        return;
    }
    const CDateTime day = date.DatePart();
    f.hasStart = true;
    if (IsSeries()) {
        // A series keeps its dates in step through its pattern.
        f.start = day;
        return;
    }
    // When there is no due date, the start becomes the due date. The reminder moves onto that day,
    // keeping its time, only while Notify is off.
    if (!f.hasDue) {
        // A start date is kept only with a due date: the start gives the due date too.
        f.due = day;
        f.hasDue = true;
        if (!f.reminderOn && f.reminder.IsValid())
            f.reminder = OnDayAt(day, f.reminder);
    } else if (m_lastStart.IsValid() && f.due.IsValid()) {
        // The due date and reminder move by the same amount as the start. For example, with start
        // D and due D+2, a new start of D+1 gives a due date of D+3.
        const CDateSpan shift = day - m_lastStart;
        f.due = f.due + shift;
        if (f.reminder.IsValid())
            f.reminder = f.reminder + shift;
    }
    m_lastDue = f.due;
    m_lastStart = day;
    f.start = day;
}

void CTaskEditorModel::SetStartNone(bool none)
{
    // A start date can only be set while there is a due date.
    m_form.hasStart = !none && m_form.hasDue;
    m_modified = true;
}

void CTaskEditorModel::SetReminderOn(bool on)
{
    m_form.reminderOn = on;
    m_modified = true;
}

void CTaskEditorModel::SetReminderDate(const CDateTime &date)
{
    m_form.reminderDateBad = !date.IsValid();
    if (!date.IsValid()) {
        m_modified = true;
        return;
    }
    const CDateTime before = m_form.reminder;
    // The current reminder's time of day is kept. Without a valid reminder, the time part of
    // CDateTime(0.0) is used.
    const CDateTime time = m_form.reminder.IsValid() ? m_form.reminder : CDateTime(0.0);
    m_form.reminder = OnDayAt(date, time);
    if (!(m_form.reminder == before))
        m_modified = true;
}

void CTaskEditorModel::SetReminderTime(const CDateTime &time)
{
    m_form.reminderTimeBad = !time.IsValid();
    // Unlike SetReminderDate, an unparsable time only sets the flag and does not mark the form
    // modified.
    if (!time.IsValid())
        return;
    const CDateTime before = m_form.reminder;
    // Without a valid reminder, the time is placed on the due day.
    const CDateTime day = m_form.reminder.IsValid() ? m_form.reminder : m_form.due;
    m_form.reminder = OnDayAt(day, time);
    // The time list opened on the time it holds tells that time again: no change.
    if (!(m_form.reminder == before))
        m_modified = true;
}

CDateTime CTaskEditorModel::ReminderBase() const
{
    // The due date is used first, then the start date, then the current time.
    if (m_form.hasDue && m_form.due.IsValid())
        return m_form.due;
    if (m_form.hasStart && m_form.start.IsValid())
        return m_form.start;
    return GetNow();
}

void CTaskEditorModel::ApplyReminderShift(int kind, const CDateSpan &span)
{
    // An invalid span is ignored without marking the form modified.
    if (!span.IsValid())
        return;
    // ">" and "<" name a span before or after the task's own date: never a date-time of its own.
    const CDateTime base = kind == 2 ? ReminderBase() : GetNow();
    m_form.reminder = base + span;
    m_modified = true;
}

// ---- Types ----

void CTaskEditorModel::ChooseItemType(int index)
{
    const IItemTypeCatalog *types = GetItemTypeCatalog();
    ItemTypeInfo info;
    // If there is no catalog or the index is unknown, nothing changes.
    if (!types || !types->GetTypeInfo(index, info))
        return;
    // A new task has the whole type applied. An existing task only takes the type's index and
    // name.
    if (m_holder->GetRecordId() == 0 && m_task->GetRecordId() == 0) {
        m_task->SetItemType(index);
    } else {
        m_task->SetItemTypeIndex(index);
        m_task->SetItemTypeName(info.name);
    }
    m_modified = true;
}

CCalendarItem::PrefixResult CTaskEditorModel::ApplyTypePrefix(const IItemTypeCatalog &types)
{
    // With useTypePrefix off, the subject is left alone. Only an Applied result writes the trimmed
    // subject back; any other result is returned untouched.
    if (!m_settings.useTypePrefix)
        return CCalendarItem::PrefixResult::NoPrefix;
    QString text = m_form.subject;
    const auto result = m_task->ApplyItemTypePrefix(types, text);
    if (result != CCalendarItem::PrefixResult::Applied)
        return result;
    m_form.subject = text.trimmed();
    if (m_holder->GetRecordId() == 0 && m_task->GetRecordId() == 0)
        m_task->SetItemType(m_task->GetItemTypeIndex());
    m_modified = true;
    return result;
}

// ---- Commands ----

CDateTime CTaskEditorModel::FirstOpenDate() const
{
    // Uses the snapshot's flags, meaning the task as it was opened, not the pattern just edited. A
    // series that has run and is due after its pattern start continues from its first occurrence
    // on or after the due date.
    const CDateTime start = m_task->GetPatternStart().DatePart();
    // A series that has run has dealt with every occurrence before the date it is due on (done
    // and split off, or deleted): its new pattern goes on from there, never back over them.
    const bool running = (m_snapshot.flags & CCalendarItem::FlagRecurring) &&
                         !(m_snapshot.flags & CTaskItem::TF_SERIES_CLOSED) && m_form.hasDue &&
                         m_form.due.IsValid() && m_form.due.DatePart() > start;
    if (!running)
        return start;
    CDateTime open;
    if (m_task->GetOccurrenceOnOrAfter(m_form.due, open))
        return open;
    // If no occurrence is found on or after the due date, the due day itself is used.
    return m_form.due.DatePart();
}

void CTaskEditorModel::ModifySeries()
{
    if (!m_occurrenceAlone)
        return;
    // Restores the sound and type from the snapshot. Taking the holder's record id makes the task
    // the series again.
    m_task->ReminderSoundRecord() = m_snapshot.sound;
    m_task->SetItemTypeName(m_snapshot.itemTypeName);
    m_task->SetItemTypeIndex(m_snapshot.itemTypeIndex);
    m_task->SetRecordId(m_holder->GetRecordId());
    m_occurrenceAlone = false;
    // The form is rebuilt from the task and a new snapshot is taken, so form values not yet
    // written to the task are replaced.
    Fill();
}

void CTaskEditorModel::RecurrenceChanged(bool changed, bool keepDue)
{
    TaskForm &f = m_form;
    if (changed && m_task->IsRecurring() && Usable(m_task->GetPatternStart())) {
        const CDateTime first = keepDue && f.hasDue && f.due.IsValid() ? f.due.DatePart() : FirstOpenDate();
        const bool bothSet = f.hasDue && f.hasStart && f.due.IsValid() && f.start.IsValid();
        if (bothSet) {
            // The start keeps its distance before the due date. For example, with start D+3, due
            // D+5 and first day F, the start becomes F-2 and the due date F.
            f.start = first - (f.due - f.start);
        } else {
            f.start = first;
            f.hasStart = false;
            // Without both dates, the start is set to the first day but left unticked. A task that
            // is not completed also shows that day in its completion field.
            if (!f.completed)
                f.completion = first;
        }
        if (f.reminderOn && f.reminder.IsValid() && f.due.IsValid())
            f.reminder = first - (f.due - f.reminder);
        else
            f.reminder = OnDayAt(first, f.reminder.IsValid() ? f.reminder : CDateTime(0.5));
        f.due = first;
        f.hasDue = true;
        m_lastDue = f.due;
        m_lastStart = f.start;
    }
    // This runs even when the pattern did not change, so the form always stops being an occurrence
    // edited alone and is marked modified.
    m_occurrenceAlone = false;
    m_modified = true;
}
