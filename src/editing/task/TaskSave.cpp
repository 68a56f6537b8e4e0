// Saving a task from its editor.
#include "editing/task/TaskSave.h"

#include "core/dates/DateRules.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/system/Messages.h"
#include "editing/base/DialogSupport.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/ItemKey.h"
#include "editing/base/ReminderWindowPort.h"
#include "editing/event/EventSave.h"
#include "editing/lists/CategoryNames.h"
#include "editing/task/TaskEditorModel.h"
#include "editing/task/TaskStore.h"

// The store is held by reference and is the only way this class reads or writes tasks; the model
// supplies the form, the edited task, the holder and the snapshot.
CTaskSave::CTaskSave(CTaskEditorModel &model, ITaskStore &store) : m_model(model), m_store(store) {}

// Records the field for GetFocusField, shows the text of messageId as a warning and returns false,
// so each check can refuse with a single return statement.
bool CTaskSave::Fail(TaskField field, int messageId)
{
    m_focus = field;
    ShowWarningText(EditingText(messageId));
    return false;
}

bool CTaskSave::ValidateDates()
{
    // Cleared first so that a field named by an earlier refusal is not reported after a pass that
    // succeeds.
    m_focus = TaskField::None;
    const TaskForm &f = m_model.GetForm();
    CTaskItem &task = m_model.GetTask();
    if (f.hasDue && !f.due.IsValid())
        return Fail(TaskField::DueDate, EditText::InvalidDate);
    if (f.hasStart && !f.start.IsValid())
        return Fail(TaskField::StartDate, EditText::InvalidDate);
    if (f.completed && !f.completion.IsValid())
        return Fail(TaskField::CompletionDate, EditText::InvalidDate);
    // Every check comes before the first write, so a refused form leaves the task as it was.
    if (f.hasDue && f.hasStart && f.start.DatePart() > f.due.DatePart()) {
        // For a series edited as a whole the start date is the field to correct, while for a
        // single task or an occurrence edited alone the due date is. For example, a start on the
        // 10th with a due date on the 8th is refused either way.
        const bool series = task.IsRecurring() && !m_model.IsOccurrenceAlone();
        return Fail(series ? TaskField::StartDate : TaskField::DueDate, EditText::DueBeforeStart);
    }
    // The completion field holds a date only while the task is completed.
    if (f.completed)
        task.SetCompletionDate(f.completion);
    // The due date decides what is kept: with it, the start is written or its flag cleared;
    // without it, both flags are cleared even when a start was entered.
    if (f.hasDue) {
        task.SetDueDate(f.due);
        if (f.hasStart)
            task.SetStartDate(f.start);
        else
            task.SetFlag(CTaskItem::TF_HAS_START, false);
    } else {
        // A start date alone is not kept.
        task.SetFlag(CTaskItem::TF_HAS_DUE, false);
        task.SetFlag(CTaskItem::TF_HAS_START, false);
    }
    return true;
}

bool CTaskSave::GatherFromControls(bool sizeAndReminder, const QSize &editorSize, const QSize &initialSize)
{
    const TaskForm &f = m_model.GetForm();
    // The reminder fields are read before anything is written, for the same reason as the dates.
    const bool readReminder = sizeAndReminder && f.reminderOn && !f.completed;
    // The reminder is checked only when it will be written below, that is with sizeAndReminder,
    // the reminder on and the task not completed, so a completed task's bad reminder never blocks
    // OK.
    if (readReminder && (f.reminderDateBad || !f.reminder.IsValid()))
        return Fail(TaskField::ReminderDate, EditText::InvalidDate);
    if (readReminder && f.reminderTimeBad)
        return Fail(TaskField::ReminderTime, EditText::InvalidTime);
    // The percent field counts only while its control is enabled, so a bad value in a disabled
    // field is ignored.
    if (f.percentBad && m_model.GetControlState().percentEnabled)
        return Fail(TaskField::Percent, EditText::PercentNotValid);
    // ValidateDates already writes the dates, so it runs after the reminder and percent checks to
    // keep their refusals from leaving half-written dates.
    if (!ValidateDates())
        return false;
    CTaskItem &task = m_model.GetTask();
    task.SetFlag(CCalendarItem::FlagHidden, f.hidden);
    task.SetFlag(CCalendarItem::FlagLocked, f.locked);
    task.ClearSnooze();
    task.SetStatus(f.status);
    task.SetPriority(f.priority);
    // A completed task is stored at 100 percent whatever the field holds.
    task.SetPercentComplete(f.completed ? 100 : f.percent);
    task.SetFlag(CTaskItem::TF_COMPLETED, f.completed);
    if (f.completed)
        task.SetCompletionDate(f.completion);
    task.SetSubject(f.subject);
    task.SetNotes(CEventSave::NotesForStorage(f.notes));
    task.SetCategories(CCategoryNames::Join(f.categories));
    // Without sizeAndReminder the editor size and the reminder stay as they were in the task.
    if (!sizeAndReminder)
        return true;
    // The size is stored only when both sizes are valid and the editor was resized; for example,
    // 600x400 opened and 600x400 closed stores nothing.
    if (editorSize.isValid() && initialSize.isValid() && editorSize != initialSize)
        task.SetEditorWindowSize(true, editorSize.width(), editorSize.height());
    if (!f.reminderOn) {
        task.ClearReminder();
    } else if (f.completed) {
        // A reminder left on for a completed task is switched off in the model as well as in the
        // task, and the person is told.
        m_model.SetReminderOn(false);
        task.ClearReminder();
        ShowInfoText(EditingText(EditText::CompletedReminderOff));
    } else {
        task.SetReminderTime(f.reminder);
        task.SetFlag(CCalendarItem::FlagReminder, true);
    }
    return true;
}

bool CTaskSave::OccurrenceChanged() const
{
    const CTaskItem &t = m_model.GetTask();
    const TaskSnapshot &s = m_model.GetSnapshot();
    // XOR with the snapshot's flags, masked by kFlags, counts a change only in these four bits;
    // other flags may differ freely.
    constexpr std::uint32_t kFlags = CCalendarItem::FlagHidden | CCalendarItem::FlagPrivate |
                                     CTaskItem::TF_HAS_START | CCalendarItem::FlagReminder;
    // The reminder time counts only while the reminder flag is set, so an unused stored time can
    // differ.
    const bool reminderMoved = t.HasFlag(CCalendarItem::FlagReminder) && !(t.GetReminderTime() == s.reminder);
    return t.IsCompleted() || !t.HasDueDate() || !(t.GetStartDate() == s.start) ||
           ((t.GetFlags() ^ s.flags) & kFlags) != 0 || t.GetPriority() != s.priority || reminderMoved ||
           !(t.GetReminderSound() == s.sound) || t.GetSubject() != s.subject || t.GetNotes() != s.notes ||
           t.GetCategories() != s.categories || t.GetItemTypeName() != s.itemTypeName;
}

TaskSaveResult CTaskSave::StayOpenWith(HRESULT code)
{
    ReportNotDone(EditText::TaskNotSaved, code);
    return TaskSaveResult::StayOpen;
}

TaskSaveResult CTaskSave::SplitOccurrence()
{
    CTaskItem &edited = m_model.GetTask();
    CItemRef &holder = m_model.GetHolder();
    // The copy loses the series' record id and file stamp and is marked as no longer part of the
    // series, before it is stored on its own.
    CTaskItem done(edited);
    done.SetRecordId(0);
    done.SetDataFileStamp(0);
    done.SetFlag(CTaskItem::TF_SERIES_CLOSED, true);
    done.ClearSnooze();

    // The series is reloaded by the holder's record id, so its next date comes from the stored
    // pattern and not from the edited copy.
    CTaskItem series(holder.GetRecordId());
    HRESULT hr = m_store.LoadTask(series);
    if (hr != S_OK)
        return StayOpenWith(hr);
    // For example, an occurrence completed on the 5th searches for the next due date after the
    // 5th, while an open one searches from today.
    const CDateTime from = done.IsCompleted() ? done.GetCompletedDate() : GetTodayOrNow();
    CDateTime next;
    const bool hasNext = series.GetNextDueDate(from, next);
    // The series counts as finished when a next date exists, that recurrence flag bit is set and a
    // valid pattern end lies before that next date.
    const bool finished = hasNext && (series.GetRecurrenceFlags() & 0x2000000u) != 0 &&
                          series.GetPatternEnd().IsValid() && series.GetPatternEnd() < next;
    done.SetKeepMark(series.GetKeepMark());
    if (finished) {
        // The last occurrence takes the series' record: nothing of the series remains to save.
        done.SetRecordId(series.GetRecordId());
        hr = m_store.StoreTask(done);
        if (hr != S_OK)
            return StayOpenWith(hr);
        m_store.RefreshItem(done);
        edited = done;
        m_model.ClearModified();
        return TaskSaveResult::Saved;
    }
    // Only the split copy loses the unique id, and the keep mark passes to it from the series.
    done.SetUniqueId(QString());
    series.SetKeepMark(0);
    if (hasNext)
        series.MoveToDueDate(next);
    // The copy is stored before the series; a failure at either store leaves the editor open, and
    // a failed series store deletes the copy again.
    hr = m_store.StoreTask(done);
    if (hr != S_OK)
        return StayOpenWith(hr);
    hr = m_store.StoreTask(series);
    if (hr != S_OK) {
        // The series did not move on: without this the occurrence would come back beside its
        // split-off copy.
        const HRESULT undo = m_store.DeleteTask(done.GetRecordId());
        ReportNotDone(EditText::TaskNotSaved, hr);
        if (undo != S_OK)
            ReportError(undo);
        return TaskSaveResult::StayOpen;
    }
    m_store.RefreshItem(done);
    m_store.RefreshItem(series);
    // The editor now holds the moved-on series, so it refers to that series after saving.
    edited = series;
    m_model.ClearModified();
    return TaskSaveResult::Saved;
}

TaskSaveResult CTaskSave::Save(const QSize &editorSize, const QSize &initialSize)
{
    // A read-only editor stays open without checking or storing anything.
    if (m_model.IsReadOnly())
        return TaskSaveResult::StayOpen;
    if (!GatherFromControls(true, editorSize, initialSize))
        return TaskSaveResult::StayOpen;
    CTaskItem &task = m_model.GetTask();
    CItemRef &holder = m_model.GetHolder();
    const bool stored = holder.GetRecordId() != 0;
    // The open reminder window of a stored series stands for the occurrence it reminds of:
    // editing the series answers it, so its reminders count as handled up to now.
    if (task.IsRecurring() && stored && m_reminderWindows) {
        CItemKey key;
        key.kind = CCalendarItem::KindTask;
        key.itemId = holder.GetRecordId();
        key.occurrence = holder.GetOccurrenceDate();
        if (m_reminderWindows->IsReminderWindowOpen(key))
            task.SetHandledUpTo(GetNow());
    }
    // A new task the person left as it came (its defaults filled in, a reminder time among them)
    // is unchanged too.
    const bool untouched = !m_model.IsModified() || (!stored && !m_model.IsModifiedFlag());
    if (untouched && (stored || (task.GetSubject().isEmpty() && task.GetNotes().isEmpty())))
        return TaskSaveResult::Unchanged;
    // Only an occurrence edited alone, not yet split off and really changed is split; anything
    // else is stored through the holder.
    if (m_model.IsOccurrenceAlone() && !task.HasFlag(CTaskItem::TF_SERIES_CLOSED) && OccurrenceChanged())
        return SplitOccurrence();
    task.SetRecordId(holder.GetRecordId());
    const HRESULT hr = m_store.SaveTaskRef(holder);
    if (hr != S_OK)
        return StayOpenWith(hr);
    m_store.RefreshItem(task);
    m_model.ClearModified();
    return TaskSaveResult::Saved;
}
