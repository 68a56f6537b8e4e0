// The container's message map and its item operations: open, properties, delete, change type,
// convert, lock, complete, new items, navigation and the view's dialogs.
#include "containers/base/ContainerDocument.h"
#include "containers/base/ContainerStrings.h"
#include "containers/base/ViewContainer.h"
#include "containers/base/ViewKinds.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/document/MessagePort.h"
#include "core/items/ConvertQuestion.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/AppSettings.h"
#include "core/system/Messages.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/ViewContextMenus.h"

#include <algorithm>

namespace {

// Changing commands pass over locked entries, counted for one report afterwards, and private
// entries silently.
struct UnchangeableTally
{
    // Number of entries passed over because they are locked; the callers report once after their
    // loop only when this is non-zero.
    int locked = 0;
    // The last locked entry met. It points into the caller's entry list, so it is only valid while
    // that list lives; callers name it in the report only when exactly one entry was given.
    const CDisplayItem *lockedEntry = nullptr;

    // The lock test runs before the private test, so an entry that is both locked and private
    // counts as locked and shows up in the report. Returns true when the caller must leave the
    // entry alone.
    bool Skips(const CDisplayItem &entry)
    {
        if (entry.HasFlag(CDisplayItem::FlagLocked)) {
            ++locked;
            lockedEntry = &entry;
            return true;
        }
        return entry.IsPrivate();
    }
};
// Display-entry flag that marks an entry as belonging to a recurring item.
constexpr std::uint32_t kEntryRecurring = CDisplayItem::FlagRecurring;
constexpr std::uint32_t kEntryOccurrence = CDisplayItem::FlagChanged; // the views' 0x02
// Bit tested against a task's recurrence flags in SeriesEndsBefore, so the pattern's end date is
// only consulted when it is set.
constexpr std::uint32_t kPatternHasEnd = 0x2000000;

// Commands in this set are not handled by the container. OnContainerCommand and
// OnUpdateContainerCommand forward them to the task pad's command target.
bool IsTaskPadCommand(int id)
{
    switch (id) {
    case 34750:
    case 34760:
    case 34753:
    case 34756:
    case 34755:
    case 34757:
    case 34787:
    case 34786:
        return true;
    default:
        return false;
    }
}

// The day the next instance of a recurring task falls due: a regenerating task counts from
// today. False when there is none.
bool NextDueDate(const CTaskItem &task, CDateTime &next)
{
    // The count starts from GetToday when that holds a non-zero value; otherwise it starts from
    // the date part of the current time.
    return task.GetNextDueDate(GetToday().Value() != 0.0 ? GetToday() : GetNow().DatePart(), next);
}

// The series ends before its next instance: the dragged or deleted one is its last.
bool SeriesEndsBefore(const CTaskItem &task, const CDateTime &next)
{
    // Both conditions must hold: a series without the end bit never ends here, whatever its stored
    // pattern end says.
    return (task.GetRecurrenceFlags() & kPatternHasEnd) != 0 && task.GetPatternEnd() < next;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Open and properties

void CViewContainer::OpenItem(const CDisplayItem &entry)
{
    // Without a document nothing can be loaded, so the command does nothing and shows no error.
    if (!m_document)
        return;
    IContainerPrompts *prompts = Context().prompts;
    const bool shift = prompts && prompts->IsShiftHeld();
    const bool readOnly = IsDataReadOnly();
    const AppSettings &options = ProgramSettings();
    // The holder carries the loaded item to the editor and is handed over by move, so it must not
    // be used after OpenTask or OpenEvent.
    auto holder = std::make_unique<CItemRef>();
    holder->SetRecordId(entry.GetItemRef());
    HRESULT hr = S_OK;
    bool newException = false;

    // Tasks default to opening the occurrence. Only a recurring entry that is neither an
    // occurrence nor completed can switch to the series: Shift picks the series, and the option
    // may ask instead.
    if (entry.GetKind() == CDisplayItem::KindTask) {
        bool occurrence = true;
        if (entry.HasFlag(kEntryRecurring) && !entry.HasFlag(kEntryOccurrence) &&
            !entry.HasFlag(CDisplayItem::FlagCompleted)) {
            occurrence = !shift;
            if (!shift && options.askOccurrenceOnOpenTask && prompts) {
                const OccurrenceChoice choice =
                    prompts->AskOccurrenceOrSeries(CDisplayItem::KindTask, 0, entry.GetSubject(), this);
                if (choice == OccurrenceChoice::Cancel)
                    return;
                occurrence = choice == OccurrenceChoice::Occurrence;
            }
        }
        CTaskItem *task = holder->NewTask();
        task->SetRecordId(entry.GetItemRef());
        hr = m_document->LoadTask(*task);
        // In read-only mode a non-zero stamp on the entry must match the stored item's
        // modification time. Otherwise the shown entry no longer matches the file and the open
        // fails with a load error.
        if (hr == S_OK && readOnly && entry.GetStamp().Value() != 0.0 &&
            task->GetModified() != entry.GetStamp())
            hr = QV_E_ITEM_LOAD;
        if (hr == S_OK) {
            // For an occurrence of a recurring task the loaded task's own record id is cleared,
            // while the holder keeps the id set from the entry.
            if (occurrence && task->IsRecurring())
                task->SetRecordId(0);
            if (Context().editors)
                Context().editors->OpenTask(std::move(holder), this, readOnly);
            return;
        }
    } else if (entry.GetKind() == CDisplayItem::KindEvent) {
        // Events default to the series. A Search view follows the entry's own occurrence flag, an
        // EventList view always opens the series, and the other views pick the occurrence unless
        // Shift is held or the prompt says otherwise.
        bool occurrence = false;
        if (entry.HasFlag(kEntryRecurring)) {
            if (m_kind == ViewKind::Search) {
                occurrence = entry.HasFlag(kEntryOccurrence);
            } else if (m_kind != ViewKind::EventList) {
                occurrence = !shift;
                if (!shift && options.askOccurrenceOnOpen && prompts) {
                    const OccurrenceChoice choice =
                        prompts->AskOccurrenceOrSeries(CDisplayItem::KindEvent, 0, entry.GetSubject(), this);
                    if (choice == OccurrenceChoice::Cancel)
                        return;
                    occurrence = choice == OccurrenceChoice::Occurrence;
                }
            }
        }
        CEventItem *event = holder->NewEvent();
        event->SetRecordId(entry.GetItemRef());
        hr = m_document->LoadEvent(*event);
        if (hr == S_OK && readOnly && entry.GetStamp().Value() != 0.0 &&
            event->GetModified() != entry.GetStamp())
            hr = QV_E_ITEM_LOAD;
        if (hr == S_OK && occurrence) {
            // The occurrence date is the key under which the event stores its exception for this
            // single instance.
            const CDateTime key = entry.GetOccurrenceDate();
            event->SetRecordId(0);
            holder->SetOneOccurrence(true);
            holder->SetOccurrenceDate(key);
            CRecurrenceException *exception = event->GetException(key, false);
            // An occurrence that was deleted from its series cannot be opened and is reported as a
            // load error. A missing exception is created here, and the editor is told it is new so
            // it can treat it as unsaved.
            if (exception && exception->IsDeleted()) {
                hr = QV_E_ITEM_LOAD;
            } else if (!exception) {
                exception = event->GetException(key, true);
                if (!exception)
                    hr = E_OUT_OF_MEMORY;
                newException = true;
            }
        }
        if (hr == S_OK) {
            // The series is opened under its own id again; the holder still holds the id taken
            // from the entry.
            if (!occurrence)
                event->SetRecordId(holder->GetRecordId());
            if (Context().editors)
                Context().editors->OpenEvent(std::move(holder), this, readOnly, newException, false);
            return;
        }
    } else {
        // Entries that are neither tasks nor events end up in the common error report below.
        hr = QV_E_16;
    }
    ReportError(hr, this);
}

void CViewContainer::ShowItemProperties(const CDisplayItem &entry)
{
    if (!m_document)
        return;
    auto holder = std::make_unique<CItemRef>();
    holder->SetRecordId(entry.GetItemRef());
    // The occurrence picked is the one shown: its own start, not the series' first.
    if (entry.HasFlag(kEntryRecurring))
        holder->SetOccurrenceDate(entry.GetOccurrenceDate());
    // Starting from this error code means an entry of any other kind is reported rather than
    // passed to the editors.
    HRESULT hr = QV_E_16;
    if (entry.GetKind() == CDisplayItem::KindEvent) {
        CEventItem *event = holder->NewEvent();
        event->SetRecordId(entry.GetItemRef());
        hr = m_document->LoadEvent(*event);
    } else if (entry.GetKind() == CDisplayItem::KindTask) {
        CTaskItem *task = holder->NewTask();
        task->SetRecordId(entry.GetItemRef());
        hr = m_document->LoadTask(*task);
    }
    // Unlike OpenItem, a load failure here is reported with no parent widget.
    if (hr != S_OK) {
        ReportError(hr, nullptr);
        return;
    }
    if (Context().editors)
        Context().editors->ShowProperties(std::move(holder), this);
}

// ---------------------------------------------------------------------------------------------
// Delete

HRESULT CViewContainer::DeleteOneEntry(CDisplayItem &entry, bool interactive, QWidget *parent, bool &deleted,
                                       bool &wholeItem, bool &changedTaskPad)
{
    // The outputs are reset on every call, but changedTaskPad is only ever ORed in, so a caller
    // can collect it over a whole loop.
    deleted = false;
    wholeItem = false;
    const std::uint32_t id = entry.GetItemRef();
    const bool keep = entry.HasFlag(CDisplayItem::FlagKeepMark);
    const bool recurring = entry.HasFlag(kEntryRecurring);
    const CDateTime occurrence = entry.GetOccurrenceDate();
    int changed = 0;
    HRESULT hr = S_OK;

    // Non-recurring events are always deleted whole.
    if (entry.GetKind() == CDisplayItem::KindEvent) {
        bool oneOccurrence = false;
        if (!recurring) {
            hr = m_document->DeleteEvent(id, keep);
        } else if (m_kind == ViewKind::EventList || m_kind == ViewKind::Search) {
            if (entry.HasFlag(kEntryOccurrence)) {
                oneOccurrence = true;
            } else if (interactive &&
                       ContainerText::Ask(ContainerText::WithSubject(61223, entry.GetSubject()), parent) !=
                           MessageResult::Yes) {
                return S_OK;
            }
            hr = oneOccurrence ? m_document->DeleteOccurrence(id, occurrence)
                               : m_document->DeleteEvent(id, keep);
        } else {
            // Calendar views delete only the occurrence when not interactive. When interactive
            // they ask occurrence-or-series, and a missing prompt counts as Cancel.
            oneOccurrence = true;
            if (interactive) {
                IContainerPrompts *prompts = Context().prompts;
                const OccurrenceChoice choice =
                    prompts ? prompts->AskOccurrenceOrSeries(CDisplayItem::KindEvent, 1, entry.GetSubject(),
                                                             parent)
                            : OccurrenceChoice::Cancel;
                if (choice == OccurrenceChoice::Cancel)
                    return S_OK;
                oneOccurrence = choice == OccurrenceChoice::Occurrence;
            }
            hr = oneOccurrence ? m_document->DeleteOccurrence(id, occurrence)
                               : m_document->DeleteEvent(id, keep);
        }
        if (hr != S_OK)
            return hr;
        // After a successful delete, MarkItemRemoved returns ChangedView and ChangedTaskPad bits
        // describing which panes now hold entries marked removed.
        deleted = true;
        wholeItem = !oneOccurrence;
        changed = MarkItemRemoved(id, oneOccurrence ? &occurrence : nullptr, false);
    } else if (entry.GetKind() == CDisplayItem::KindTask) {
        // Only an interactive delete of a recurring task's series entry asks. Every other task
        // case falls through to deleting the whole task.
        if (recurring && !entry.HasFlag(kEntryOccurrence) && interactive) {
            IContainerPrompts *prompts = Context().prompts;
            const OccurrenceChoice choice =
                prompts
                    ? prompts->AskOccurrenceOrSeries(CDisplayItem::KindTask, 1, entry.GetSubject(), parent)
                    : OccurrenceChoice::Cancel;
            if (choice == OccurrenceChoice::Cancel)
                return S_OK;
            if (choice == OccurrenceChoice::Occurrence) {
                auto task = std::make_unique<CTaskItem>(id);
                hr = m_document->LoadTask(*task);
                if (hr != S_OK)
                    return hr;
                CDateTime next;
                // The instance counts as the last one when the task no longer recurs, the series
                // is closed, no next due date exists, or the pattern ends before that date.
                const bool last = !task->IsRecurring() || task->HasFlag(CTaskItem::TF_SERIES_CLOSED) ||
                                  !NextDueDate(*task, next) || SeriesEndsBefore(*task, next);
                if (!last) {
                    // This instance is done with: the series moves on to its next one.
                    task->MoveToDueDate(next);
                    hr = m_document->StoreTask(*task);
                    if (hr != S_OK)
                        return hr;
                    // The task stays stored with a later due date, so its old entries go and the
                    // stored copy is shown again. deleted stays false, so DeleteItems does not
                    // count this entry.
                    changed = RemoveItemFromViews(id, nullptr, false);
                    if (ShowStoredItem(std::make_unique<CTaskItem>(*task)))
                        changed |= ChangedView;
                    if (ViewKind::HasTaskPad(m_kind) && Context().taskPad &&
                        Context().taskPad->AddTask(*task))
                        changed |= ChangedTaskPad;
                    changedTaskPad = changedTaskPad || (changed & ChangedTaskPad);
                    return S_OK;
                }
                // The last instance (also when no next due date can be found): the task goes.
                hr = m_document->DeleteTask(id, task->GetKeepMark() != 0 || keep);
                if (hr != S_OK)
                    return hr;
                deleted = wholeItem = true;
                changed = MarkItemRemoved(id, nullptr, false);
                changedTaskPad = changedTaskPad || (changed & ChangedTaskPad);
                return S_OK;
            }
        }
        // Reached for non-recurring tasks, occurrence entries, non-interactive deletes and a
        // Series choice. All of them delete the whole task.
        hr = m_document->DeleteTask(id, keep);
        if (hr != S_OK)
            return hr;
        deleted = wholeItem = true;
        changed = MarkItemRemoved(id, nullptr, false);
    }
    changedTaskPad = changedTaskPad || (changed & ChangedTaskPad);
    return S_OK;
}

// Returns how many entries were deleted, whether whole items or single occurrences; task instances
// that only moved to their next due date are not counted. A read-only file beeps and returns 0 at
// once.
int CViewContainer::DeleteItems(const EntryList &entries, bool refresh, bool interactive, QWidget *parent)
{
    if (IsDataReadOnly()) {
        Beep();
        return 0;
    }
    UnchangeableTally skipped;
    int deletedCount = 0;
    bool taskPadChanged = false;
    // Kinds are clamped into 0..2 before indexing, so any kind outside that range shares bucket 0
    // or 2 with a real kind.
    std::vector<std::uint32_t> goneItems[3]; // by kind: items deleted whole in this run
    for (CDisplayItem *entry : entries) {
        if (!entry || entry->HasState(CDisplayItem::StateRemoved))
            continue;
        const int kind = std::clamp(entry->GetKind(), 0, 2);
        // Once an item is deleted whole, further entries of the same id and kind (for example
        // other occurrences) are skipped. This avoids a second delete of an item that no longer
        // exists.
        if (std::find(goneItems[kind].begin(), goneItems[kind].end(), entry->GetItemRef()) !=
            goneItems[kind].end()) {
            // Another entry of the same item took it away already.
            if (!refresh)
                entry->SetState(entry->GetState() | CDisplayItem::StateRemoved);
            continue;
        }
        if (skipped.Skips(*entry))
            continue;
        bool deleted = false, wholeItem = false;
        const HRESULT hr = DeleteOneEntry(*entry, interactive, parent, deleted, wholeItem, taskPadChanged);
        // The first failure stops the loop and is reported once. The entries handled before it
        // stay deleted, and the view is still tidied up below.
        if (hr != S_OK) {
            ReportError(hr, parent);
            break;
        }
        if (deleted) {
            ++deletedCount;
            if (wholeItem)
                goneItems[kind].push_back(entry->GetItemRef());
            // Without refresh, the caller's own entries are marked removed directly, since no
            // reload will rebuild them.
            if (!refresh)
                entry->SetState(entry->GetState() | CDisplayItem::StateRemoved);
        }
    }
    CCalendarViewCtrl *view = GetViewCtrl();
    bool viewChanged = false;
    // The view counts as changed if any of its entries carries the removed state, whichever path
    // set that state.
    if (view)
        for (const auto &e : view->GetEntries())
            viewChanged = viewChanged || e->HasState(CDisplayItem::StateRemoved);
    FinishRemoval((viewChanged ? ChangedView : 0) | (taskPadChanged ? ChangedTaskPad : 0), refresh);
    UpdateCountPane();
    // The locked report names the entry only when a single entry was passed. For example, one
    // locked entry out of one shows its subject, while two locked out of five show the general
    // text.
    if (skipped.locked)
        ReportLocked(skipped.locked, entries.size() == 1 ? skipped.lockedEntry : nullptr, interactive, 61259,
                     61261, parent);
    return deletedCount;
}

// Entries are only removed while the removed state is set on them, so callers must mark them
// before calling. The task pad is only touched in views that have one.
void CViewContainer::FinishRemoval(int changed, bool refresh)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    if ((changed & ChangedView) && view) {
        RemoveEntriesWithStates(CDisplayItem::StateRemoved);
        // Focus is cleared because the focused index may now point past or at a removed entry.
        view->SetFocusedEntry(-1);
        RefreshViews(true);
        UpdateDetailsPane(false);
    }
    ITaskPadPort *taskPad = Context().taskPad;
    if ((changed & ChangedTaskPad) && taskPad && ViewKind::HasTaskPad(m_kind)) {
        taskPad->RemoveMarked();
        taskPad->Refresh(refresh);
    }
}

// Shows no text when non-interactive and only beeps. With an entry it uses oneId with that entry's
// subject; otherwise it uses someId.
void CViewContainer::ReportLocked(int lockedCount, const CDisplayItem *lockedEntry, bool interactive,
                                  int oneId, int someId, QWidget *parent) const
{
    if (lockedCount == 0)
        return;
    if (!interactive) {
        Beep();
        return;
    }
    // The two text ids let each command phrase its own singular and plural warning.
    ContainerText::Warn(lockedEntry ? ContainerText::WithSubject(oneId, lockedEntry->GetSubject())
                                    : ContainerText::Load(someId),
                        parent);
}

// ---------------------------------------------------------------------------------------------
// Change type, convert, lock, complete

void CViewContainer::ChangeItemsType(int typeIndex, const EntryList &entries, bool refresh, QWidget *parent)
{
    // A missing view, an unknown type index or a read-only file stops the command silently, before
    // the wait cursor is shown.
    CCalendarViewCtrl *view = GetViewCtrl();
    const CItemTypeList *types = m_document ? m_document->GetItemTypes() : nullptr;
    const CItemType *type = types ? types->GetType(typeIndex) : nullptr;
    if (!view || !type || IsDataReadOnly())
        return;
    WaitCursor(true);
    UnchangeableTally skipped;
    bool viewMarked = false;
    bool taskPadMarked = false;
    ITaskPadPort *taskPad = ViewKind::HasTaskPad(m_kind) ? Context().taskPad : nullptr;
    for (CDisplayItem *entry : entries) {
        // Entries already of the requested type are neither loaded nor stored again.
        if (!entry || entry->HasState(CDisplayItem::StateRemoved) || entry->GetItemTypeIndex() == typeIndex)
            continue;
        if (skipped.Skips(*entry))
            continue;
        const std::uint32_t id = entry->GetItemRef();
        std::unique_ptr<CCalendarItem> item;
        // The error code stays set for entries of an unknown kind. Such an entry is reported and
        // stops the loop, so item is never null past the error check.
        HRESULT hr = QV_E_16;
        if (entry->GetKind() == CDisplayItem::KindEvent) {
            auto event = std::make_unique<CEventItem>(id);
            hr = m_document->LoadEvent(*event);
            if (hr == S_OK) {
                event->SetItemTypeIndex(typeIndex);
                event->SetItemTypeName(type->GetName());
                hr = m_document->StoreEvent(*event);
            }
            item = std::move(event);
        } else if (entry->GetKind() == CDisplayItem::KindTask) {
            auto task = std::make_unique<CTaskItem>(id);
            hr = m_document->LoadTask(*task);
            if (hr == S_OK) {
                task->SetItemTypeIndex(typeIndex);
                task->SetItemTypeName(type->GetName());
                hr = m_document->StoreTask(*task);
            }
            item = std::move(task);
        }
        if (hr != S_OK) {
            ReportError(hr, parent);
            break;
        }
        // After the change an item may no longer pass the view's filter. It then leaves this view
        // instead of being updated.
        const bool passes = m_filter.MatchesItem(*item);
        if (passes) {
            UpdateItemTypeEntries(id, typeIndex, type->GetName());
            if (!refresh) {
                entry->SetItemTypeIndex(typeIndex);
                entry->SetItemTypeName(type->GetName());
                entry->SetStamp(item->GetModified());
            }
        } else {
            // SetItemStates marks every entry of the item, so all occurrences leave together.
            viewMarked = SetItemStates(id, CDisplayItem::StateRemoved, CDisplayItem::StateRemoved, false) ||
                         viewMarked;
            if (!refresh)
                entry->SetState(entry->GetState() | CDisplayItem::StateRemoved);
        }
        // A filtering task pad drops tasks that fail the view filter; an unfiltered one just shows
        // the new type.
        if (taskPad && item->GetKind() == CCalendarItem::KindTask) {
            if (!taskPad->IsFiltering() || passes)
                taskPad->UpdateTask(*static_cast<const CTaskItem *>(item.get()));
            else
                taskPadMarked = taskPad->MarkRemoved(id) || taskPadMarked;
        }
    }
    if (taskPadMarked) {
        taskPad->RemoveMarked();
        taskPad->Refresh(refresh);
    }
    // When entries left the view, the view is rebuilt and the selection change is announced.
    // Otherwise a plain repaint is enough, and the details pane is refreshed on request.
    if (viewMarked) {
        RemoveEntriesWithStates(CDisplayItem::StateRemoved);
        view->SetFocusedEntry(-1);
        RefreshViews(true);
        if (refresh)
            view->NotifyContainer(kNotifySelectionChanged);
        UpdateCountPane();
    } else {
        RefreshViews(false);
        update();
        if (refresh)
            UpdateDetailsPane(false);
    }
    WaitCursor(false);
    // This report always runs interactive, so locked entries always get a warning rather than a
    // beep.
    if (skipped.locked)
        ReportLocked(skipped.locked, entries.size() == 1 ? skipped.lockedEntry : nullptr, true, 61276, 61277,
                     parent);
}

// The conversion is done one event at a time: load the event, build a task from it, store the task
// and then delete the event. It stops at the first error.
void CViewContainer::ConvertEventsToTasks(const EntryList &entries, bool withDueDates, bool refresh,
                                          bool interactive, QWidget *parent)
{
    if (IsDataReadOnly()) {
        Beep();
        return;
    }
    UnchangeableTally skipped;
    bool taskAdded = false;
    std::uint32_t lastTaskId = 0;
    ITaskPadPort *taskPad = ViewKind::HasTaskPad(m_kind) ? Context().taskPad : nullptr;
    std::vector<std::uint32_t> converted;
    for (CDisplayItem *entry : entries) {
        if (!entry || entry->HasState(CDisplayItem::StateRemoved) ||
            entry->GetKind() != CDisplayItem::KindEvent)
            continue;
        // The duplicate check runs before the lock test, so further occurrences of an item already
        // converted are neither counted nor reported.
        if (PassOverConverted(*entry, converted, refresh) || skipped.Skips(*entry))
            continue;
        const std::uint32_t id = entry->GetItemRef();
        CEventItem event(id);
        HRESULT hr = m_document->LoadEvent(event);
        auto task = std::make_unique<CTaskItem>();
        if (hr == S_OK) {
            // For a recurring event, the task is built from the occurrence the entry shows, taking
            // its date from the entry.
            if (entry->HasFlag(kEntryRecurring))
                task->CopyFromItem(event, entry->GetOccurrenceDate());
            else
                task->CopyFromItem(event);
            // With withDueDates false, both the due and the start flag are cleared, so the task
            // has no dates.
            if (!withDueDates)
                task->SetFlags(task->GetFlags() & ~(CTaskItem::TF_HAS_DUE | CTaskItem::TF_HAS_START));
            // The new task is stored with record id 0. The id read back after StoreTask is what
            // FinishConversion opens for a single entry.
            task->SetRecordId(0);
            hr = m_document->StoreTask(*task);
        }
        // The event goes only once its task is stored.
        if (hr == S_OK)
            hr = m_document->DeleteEvent(id, entry->HasFlag(CDisplayItem::FlagKeepMark));
        if (hr != S_OK) {
            ReportError(hr, parent);
            break;
        }
        // Tasks only go into the task pad in views that have one. Its flag decides whether
        // FinishConversion refreshes the pad.
        if (taskPad)
            taskAdded = taskPad->AddTask(*task) || taskAdded;
        converted.push_back(id);
        lastTaskId = task->GetRecordId();
        ReplaceConvertedEntry(*entry, id, std::move(task), refresh);
    }
    FinishConversion(entries.size(), lastTaskId, true, taskAdded, refresh, interactive, skipped.locked,
                     skipped.lockedEntry, parent);
}

// This mirrors ConvertEventsToTasks: load the task, build and store an event, delete the task.
// There is no date option, and the task pad loses the task instead of gaining one.
void CViewContainer::ConvertTasksToEvents(const EntryList &entries, bool refresh, bool interactive,
                                          QWidget *parent)
{
    if (IsDataReadOnly()) {
        Beep();
        return;
    }
    UnchangeableTally skipped;
    bool taskPadChanged = false;
    std::uint32_t lastEventId = 0;
    ITaskPadPort *taskPad = ViewKind::HasTaskPad(m_kind) ? Context().taskPad : nullptr;
    std::vector<std::uint32_t> converted;
    for (CDisplayItem *entry : entries) {
        if (!entry || entry->HasState(CDisplayItem::StateRemoved) ||
            entry->GetKind() != CDisplayItem::KindTask)
            continue;
        if (PassOverConverted(*entry, converted, refresh) || skipped.Skips(*entry))
            continue;
        const std::uint32_t id = entry->GetItemRef();
        CTaskItem task(id);
        HRESULT hr = m_document->LoadTask(task);
        auto event = std::make_unique<CEventItem>();
        if (hr == S_OK) {
            event->CopyFromItem(task);
            event->SetRecordId(0);
            hr = m_document->StoreEvent(*event);
        }
        // The task is deleted only after its event has been stored.
        if (hr == S_OK)
            hr = m_document->DeleteTask(id, entry->HasFlag(CDisplayItem::FlagKeepMark));
        if (hr != S_OK) {
            ReportError(hr, parent);
            break;
        }
        if (taskPad)
            taskPadChanged = taskPad->RemoveTask(id) || taskPadChanged;
        converted.push_back(id);
        lastEventId = event->GetRecordId();
        ReplaceConvertedEntry(*entry, id, std::move(event), refresh);
    }
    FinishConversion(entries.size(), lastEventId, false, taskPadChanged, refresh, interactive, skipped.locked,
                     skipped.lockedEntry, parent);
}

// Returns true when an entry of this item id was already converted in this run. Without refresh it
// also marks the entry removed so it vanishes with the rest.
bool CViewContainer::PassOverConverted(CDisplayItem &entry, const std::vector<std::uint32_t> &converted,
                                       bool refresh)
{
    // Another entry of the same item (an occurrence of the same series) took it over already.
    if (std::find(converted.begin(), converted.end(), entry.GetItemRef()) == converted.end())
        return false;
    if (!refresh)
        entry.SetState(entry.GetState() | CDisplayItem::StateRemoved);
    return true;
}

void CViewContainer::ReplaceConvertedEntry(CDisplayItem &entry, std::uint32_t oldId,
                                           std::unique_ptr<CCalendarItem> converted, bool refresh)
{
    if (!refresh)
        entry.SetState(entry.GetState() | CDisplayItem::StateRemoved);
    // All entries of the old item are removed, not just this one, and the new item is shown in
    // their place.
    RemoveItemEntries(oldId);
    ShowStoredItem(std::move(converted));
}

// The task pad is refreshed only when the loop changed it. That flag can only be set while a task
// pad exists, so the pointer is not null here.
void CViewContainer::FinishConversion(std::size_t entryCount, std::uint32_t lastNewId, bool toTasks,
                                      bool taskPadChanged, bool refresh, bool interactive, int lockedCount,
                                      const CDisplayItem *lockedEntry, QWidget *parent)
{
    RefreshViews(true);
    if (taskPadChanged)
        Context().taskPad->Refresh(refresh);
    if (refresh)
        if (CCalendarViewCtrl *view = GetViewCtrl())
            view->NotifyContainer(kNotifySelectionChanged);
    UpdateCountPane();
    // A single converted item opens in its new editor.
    if (entryCount == 1 && lastNewId != 0) {
        auto holder = std::make_unique<CItemRef>();
        holder->SetRecordId(lastNewId);
        IItemEditorOpener *editors = Context().editors;
        if (toTasks) {
            CTaskItem *task = holder->NewTask();
            task->SetRecordId(lastNewId);
            // The editor opens only if the new item loads back; otherwise nothing is shown.
            if (m_document->LoadTask(*task) == S_OK && editors)
                editors->OpenTask(std::move(holder), this, IsDataReadOnly());
        } else {
            CEventItem *event = holder->NewEvent();
            event->SetRecordId(lastNewId);
            if (m_document->LoadEvent(*event) == S_OK && editors)
                editors->OpenEvent(std::move(holder), this, IsDataReadOnly(), false, false);
        }
    } else if (lockedCount) {
        ReportLocked(lockedCount, entryCount == 1 ? lockedEntry : nullptr, interactive, 61262, 61263, parent);
    }
}

// Private entries are skipped, but locked entries are not, since changing the lock is this
// command's purpose. The last two parameters are not used.
void CViewContainer::SetItemsLocked(const EntryList &entries, bool lock, bool refresh, bool, QWidget *)
{
    if (IsDataReadOnly()) {
        Beep();
        return;
    }
    WaitCursor(true);
    HRESULT pending = S_OK;
    bool taskMet = false;
    CCalendarViewCtrl *view = GetViewCtrl();
    for (CDisplayItem *entry : entries) {
        if (!entry || entry->HasState(CDisplayItem::StateRemoved) || entry->IsPrivate())
            continue;
        const std::uint32_t id = entry->GetItemRef();
        std::unique_ptr<CCalendarItem> item;
        if (entry->GetKind() == CDisplayItem::KindEvent)
            item = std::make_unique<CEventItem>(id);
        else if (entry->GetKind() == CDisplayItem::KindTask)
            item = std::make_unique<CTaskItem>(id);
        else
            continue;
        const bool isTask = item->GetKind() == CCalendarItem::KindTask;
        // The cast matches the object made above, since the kind came from the same entry.
        HRESULT hr = isTask ? m_document->LoadTask(static_cast<CTaskItem &>(*item))
                            : m_document->LoadEvent(static_cast<CEventItem &>(*item));
        // A load or store failure stops the loop. It is kept in pending and reported once after
        // the view is refreshed.
        if (hr != S_OK) {
            pending = hr;
            break;
        }
        // Any task that loaded sets this, even one already in the requested state, so the task pad
        // is refreshed at the end.
        taskMet = taskMet || isTask;
        // Items already locked or unlocked as asked are not stored again.
        if (item->HasFlag(CCalendarItem::FlagLocked) == lock)
            continue;
        item->SetFlag(CCalendarItem::FlagLocked, lock);
        hr = isTask ? m_document->StoreTask(static_cast<CTaskItem &>(*item))
                    : m_document->StoreEvent(static_cast<CEventItem &>(*item));
        if (hr != S_OK) {
            pending = hr;
            break;
        }
        // Every view entry with the same id and kind gets the flag, so all occurrences of a series
        // show the new lock at once.
        if (view)
            for (const auto &e : view->GetEntries())
                if (e->GetItemRef() == id && e->GetKind() == entry->GetKind())
                    e->SetFlag(CDisplayItem::FlagLocked, lock);
        if (!refresh)
            entry->SetFlag(CDisplayItem::FlagLocked, lock);
        if (isTask && ViewKind::HasTaskPad(m_kind) && Context().taskPad)
            Context().taskPad->UpdateTask(static_cast<const CTaskItem &>(*item));
    }
    RefreshViews(true);
    if (taskMet && ViewKind::HasTaskPad(m_kind) && Context().taskPad)
        Context().taskPad->Refresh(refresh);
    if (refresh && view)
        view->NotifyContainer(kNotifySelectionChanged);
    UpdateCountPane();
    WaitCursor(false);
    if (pending != S_OK)
        ReportError(pending, this);
}

// Completed tasks and non-task entries are skipped silently. The others are completed in the
// document, then reloaded and shown again.
void CViewContainer::CompleteTasks(const EntryList &entries, QWidget *parent)
{
    if (IsDataReadOnly()) {
        Beep();
        return;
    }
    WaitCursor(true);
    UnchangeableTally skipped;
    for (CDisplayItem *entry : entries) {
        if (!entry || entry->GetKind() != CDisplayItem::KindTask ||
            entry->HasFlag(CDisplayItem::FlagCompleted))
            continue;
        // Completing changes the task: locked and private tasks are passed over like for
        // every other change.
        if (skipped.Skips(*entry))
            continue;
        const std::uint32_t id = entry->GetItemRef();
        // The holder is built for a task, and both the holder and its task get the id before
        // CompleteTask reads them.
        CItemRef holder(CCalendarItem::KindTask);
        holder.SetRecordId(id);
        holder.GetTask()->SetRecordId(id);
        const HRESULT hr = m_document->CompleteTask(holder);
        if (hr != S_OK) {
            // One report: the tasks after it would fail alike (a full disk, a file gone).
            ReportError(hr, parent);
            break;
        }
        // The task leaves the views and comes back from the stored copy, so completion and any
        // change CompleteTask made to the stored task are what is shown.
        RemoveItemFromViews(id, nullptr, false);
        auto task = std::make_unique<CTaskItem>(id);
        // If the reload fails, the task stays out of the view until the next refresh, and no error
        // is reported.
        if (m_document->LoadTask(*task) == S_OK) {
            CItemRef shown;
            shown.SetRecordId(id);
            shown.SetItem(std::make_unique<CTaskItem>(*task));
            AddItemToView(shown, false);
            if (ViewKind::HasTaskPad(m_kind) && Context().taskPad)
                Context().taskPad->UpdateTask(*task);
        }
    }
    RefreshViews(true);
    UpdateCountPane();
    WaitCursor(false);
    if (skipped.locked)
        ReportLocked(skipped.locked, entries.size() == 1 ? skipped.lockedEntry : nullptr, true, 61276, 61277,
                     parent);
}

// ---------------------------------------------------------------------------------------------
// New items

CDateTime CViewContainer::RoundedNewEventStart(const CDateTime &date, const CDateTime &now)
{
    // The time is rounded up to the next half hour. For example, 9:10 gives 550 + 20 = 570, which
    // is 9:30; 9:40 gives 580 + 20 = 600, which is 10:00; 9:00 and 9:30 stay as they are.
    const int minutes = now.GetHour() * 60 + now.GetMinute();
    // The modulo by 1440 wraps a rounded time of 24:00 to 0. For example, 23:50 gives 1430 + 10 =
    // 1440, which becomes 0:00 on the same date.
    const int rounded = (minutes + (60 - now.GetMinute()) % 30) % 1440;
    return date.DatePart() + CDateSpan::FromMinutes(rounded);
}

void CViewContainer::NewEvent(int command)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    if (!view)
        return;
    // Commands from NewRecurringFirst on open a recurring event. Below it, NewEventFirst itself
    // has no type and each following id picks a type.
    const bool recurring = command >= ContainerCmd::NewRecurringFirst;
    int typeIndex = -1;
    if (command != ContainerCmd::NewEventFirst)
        typeIndex = command - (recurring ? ContainerCmd::NewRecurringFirst : ContainerCmd::NewEventFirst + 1);
    CDateTime start = CDateTime::Null();
    const CDateTime current = GetNavigatorDay();
    // With a day chosen in the navigator, the event starts on that day at the current time rounded
    // up. Otherwise a null start is passed and the view picks the time.
    if (current.IsValid() && current.Value() != 0.0)
        start = RoundedNewEventStart(current, GetNow());
    std::unique_ptr<CItemRef> holder = view->NewEvent(start);
    if (!holder)
        return;
    const CItemTypeList *types = m_document ? m_document->GetItemTypes() : nullptr;
    // The type is only applied when the index is non-negative, the type list exists and the view
    // built an event.
    if (typeIndex >= 0 && types)
        if (const CItemType *type = types->GetType(typeIndex))
            if (CEventItem *event = holder->GetEvent()) {
                event->SetItemTypeIndex(typeIndex);
                event->SetItemTypeName(type->GetName());
            }
    if (Context().editors)
        Context().editors->OpenEvent(std::move(holder), this, IsDataReadOnly(), false, recurring);
}

void CViewContainer::NewTask(bool forSelectedDays)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    // Without a view, a bare holder is made directly from the value 2. A holder without a task is
    // reported as out of memory.
    std::unique_ptr<CItemRef> holder = view ? view->NewTask(QString()) : std::make_unique<CItemRef>(2);
    if (!holder || !holder->GetTask()) {
        ReportError(E_OUT_OF_MEMORY, this);
        return;
    }
    if (forSelectedDays) {
        CDateTime first, last;
        const CDateTime current = GetNavigatorDay();
        // A navigator day gives a one-day span. Otherwise the span runs between the view's anchor
        // cell and current cell.
        if (current.IsValid() && current.Value() != 0.0) {
            first = last = current;
        } else if (view) {
            int a = view->GetAnchorCell(), b = view->GetCurrentCell();
            // The cells are ordered so that first never comes after last. For example, anchor 5
            // and current 2 give cells 2 to 5.
            if (a > b)
                std::swap(a, b);
            first = view->GetDayDate(a);
            last = view->GetDayDate(b);
        }
        // The dates are set only when a valid, non-zero first day was found, so a task made
        // without a chosen day keeps the view's defaults.
        if (first.IsValid() && first.Value() != 0.0) {
            holder->GetTask()->SetDueDate(last);
            holder->GetTask()->SetStartDate(first);
        }
    }
    if (Context().editors)
        Context().editors->OpenTask(std::move(holder), this, IsDataReadOnly());
}

// ---------------------------------------------------------------------------------------------
// Commands

void CViewContainer::ConvertSelection(bool toTasks)
{
    // Only entries of the kind being converted are kept, so ConvertToTask ignores selected tasks
    // and ConvertToEvent ignores selected events.
    auto owned = SelectedEntries();
    EntryList entries;
    for (const auto &e : owned)
        if (e->GetKind() == (toTasks ? CDisplayItem::KindEvent : CDisplayItem::KindTask))
            entries.push_back(e.get());
    if (entries.empty())
        return;
    if (toTasks) {
        // Each series goes as a whole: the question names them, once each.
        QStringList series;
        std::vector<std::uint32_t> seriesIds;
        // Each recurring item is named once, however many of its occurrences are selected. The
        // stored subject is used when the event loads, and the entry's subject otherwise.
        for (const CDisplayItem *e : entries) {
            if (!(e->GetFlags() & CDisplayItem::FlagRecurring) ||
                std::find(seriesIds.begin(), seriesIds.end(), e->GetItemRef()) != seriesIds.end())
                continue;
            seriesIds.push_back(e->GetItemRef());
            CEventItem event(e->GetItemRef());
            series << (m_document && m_document->LoadEvent(event) == S_OK ? event.GetSubject()
                                                                          : e->GetSubject());
        }
        const QString question = ConvertQuestion::EventsToTasks(int(entries.size()), series);
        bool withDue = true;
        if (entries.size() == 1) {
            if (ContainerText::Ask(question, this) != MessageResult::Yes)
                return;
        } else {
            // For several events a three-way question is asked. Yes keeps the dates, No drops
            // them, and any other answer cancels.
            const int answer = ContainerText::Ask(question, this, true);
            if (answer != MessageResult::Yes && answer != MessageResult::No)
                return;
            withDue = answer == MessageResult::Yes;
        }
        ConvertEventsToTasks(entries, withDue, true, true, this);
    } else {
        // Only a single task asks before converting to an event; several tasks are converted with
        // no question.
        if (entries.size() == 1 && ContainerText::Ask(ContainerText::Load(58022), this) != MessageResult::Yes)
            return;
        ConvertTasksToEvents(entries, true, true, this);
    }
}

void CViewContainer::ZoomDay()
{
    CDateTime date;
    // A negative cell means no day is focused, and the command does nothing.
    const int cell = GetFocusedDay(date);
    if (cell < 0)
        return;
    // Both a missing main window and a refused zoom list are reported as out of memory.
    if (!Context().mainWindow || !Context().mainWindow->OpenZoomList(cell, date))
        ReportError(E_OUT_OF_MEMORY, this);
}

void CViewContainer::GoToDateCommand()
{
    CDateTime date = GetCurrentDate();
    if (!Context().prompts || !Context().prompts->AskGoToDate(date, this))
        return;
    // The items are reloaded around the chosen date. Errors that are not a reload success go to
    // the session error handler, and the view is repainted in either case.
    const HRESULT hr = ReloadItems(false, true, date);
    if (!IsReloadSuccess(hr))
        HandleSessionError(hr);
    update();
}

void CViewContainer::CustomizeViewCommand()
{
    bool reload = false;
    // Nothing happens when the dialog is not accepted. When it is, the options are always
    // reloaded, but the items are reloaded only if the dialog asks for it.
    if (!Context().mainWindow || !Context().mainWindow->CustomizeView(m_sectionIndex, reload))
        return;
    ReloadOptions();
    if (reload && GetViewCtrl())
        AfterReload(ReloadItems(false, true, GetCurrentDate()), false);
}

void CViewContainer::ToggleHiddenItems()
{
    // The hidden-items setting is flipped first, so the reload below already uses it.
    SetShowingHiddenItems(!IsShowingHiddenItems());
    AfterReload(ReloadItems(false, false, GetCurrentDate()), ViewKind::FeedsNavigator(m_kind));
}

// Day and multi-day views move a week; week and year views move one period; month views move
// twelve months, keeping the current day of the month. Any other view kind ignores the command.
void CViewContainer::JumpPeriod(bool forward)
{
    CDateTime date = GetCurrentDate();
    switch (m_kind) {
    case ViewKind::Day:
    case ViewKind::MultiDay:
        AddDays(date, forward ? 7 : -7);
        GoToDate(2, date);
        break;
    case ViewKind::Week:
    case ViewKind::Year:
        if (forward)
            GoNextPeriod();
        else
            GoPrevPeriod();
        break;
    case ViewKind::Month:
        AddMonths(date, date.GetDay(), forward ? 12 : -12);
        GoToDate(2, date);
        break;
    default:
        break;
    }
}

// Returns true when the id belongs to the container, even when the command ends up doing nothing.
// The range checks run before the switch, so new-event and set-type ids never reach it.
bool CViewContainer::OnContainerCommand(int id)
{
    const CContainerContext &ctx = Context();
    if (id >= ContainerCmd::NewEventFirst && id <= ContainerCmd::NewRecurringLast) {
        NewEvent(id);
        return true;
    }
    if (id >= ContainerCmd::SetTypeFirst && id <= ContainerCmd::SetTypeLast) {
        if (RefuseReadOnlyChange(this))
            return true;
        auto owned = SelectedEntries();
        // The set-type command ids map in order onto type indexes, so SetTypeFirst picks type 0.
        ChangeItemsType(id - ContainerCmd::SetTypeFirst, Pointers(owned), true, this);
        return true;
    }
    if (IsTaskPadCommand(id)) {
        ICommandTarget *target = ctx.taskPad ? ctx.taskPad->GetCommandTarget() : nullptr;
        // Task pad commands count as handled only if a command target exists and accepts them.
        return target && target->OnCommand(id);
    }
    switch (id) {
    case ContainerCmd::Today:
        // Today and Go To Date are ignored in list views but still count as handled.
        if (!ViewKind::IsList(m_kind))
            GoToDate(1, GetToday());
        return true;
    case ContainerCmd::GoToDate:
        if (!ViewKind::IsList(m_kind))
            GoToDateCommand();
        return true;
    case ContainerCmd::DayView:
        if (ctx.mainWindow) {
            const CDateTime current = GetNavigatorDay();
            // The day view opens on the navigator's day when one is chosen, and on the current
            // date otherwise.
            ctx.mainWindow->ShowDayView(current.IsValid() && current.Value() != 0.0 ? current
                                                                                    : GetCurrentDate());
        }
        return true;
    case ContainerCmd::OpenItem: {
        auto owned = SelectedEntries();
        if (owned.empty())
            Beep();
        else
            CViewContainer::OpenItem(*owned.front());
        return true;
    }
    case ContainerCmd::Properties: {
        auto owned = SelectedEntries();
        if (!owned.empty())
            ShowItemProperties(*owned.front());
        return true;
    }
    case ContainerCmd::Delete: {
        auto owned = SelectedEntries();
        // The Delete key reaches here while the menu entry is grey: no question first.
        if (owned.empty() || RefuseReadOnlyChange(this))
            return true;
        // Without the confirm option, no question is asked here. DeleteItems still runs
        // interactively, so recurring entries get their occurrence prompt either way.
        if (ProgramSettings().confirmDelete) {
            const CDisplayItem &first = *owned.front();
            if (owned.size() == 1) {
                // A single locked entry is warned about and nothing is deleted. With several
                // entries, locked ones are skipped and reported by DeleteItems.
                if (first.HasFlag(CDisplayItem::FlagLocked)) {
                    ContainerText::Warn(ContainerText::WithSubject(61259, first.GetSubject()), this);
                    return true;
                }
                // A series entry of a recurring item is asked about in DeleteOneEntry through the
                // occurrence-or-series prompt, so the yes/no question is left out to avoid asking
                // twice.
                const bool occurrencePrompt =
                    first.HasFlag(kEntryRecurring) && !first.HasFlag(kEntryOccurrence);
                if (!occurrencePrompt &&
                    ContainerText::Ask(ContainerText::WithSubject(58002, first.GetSubject()), this) !=
                        MessageResult::Yes)
                    return true;
            } else if (ContainerText::Ask(ContainerText::WithCount(58003, int(owned.size())), this) !=
                       MessageResult::Yes) {
                return true;
            }
        }
        DeleteItems(Pointers(owned), true, true, this);
        return true;
    }
    case ContainerCmd::PrintMemo:
        PrintMemoDirect();
        return true;
    case ContainerCmd::HiddenItems:
        ToggleHiddenItems();
        return true;
    case ContainerCmd::ZoomDay:
        ZoomDay();
        return true;
    case ContainerCmd::CustomizeView:
        CustomizeViewCommand();
        return true;
    case ContainerCmd::CustomizeNavigator:
        if (ctx.mainWindow)
            ctx.mainWindow->CustomizeDateNavigator();
        return true;
    case ContainerCmd::Copy:
        CopyToClipboard();
        return true;
    case ContainerCmd::Cut:
        if (!RefuseReadOnlyChange(this))
            CutToClipboard();
        return true;
    case ContainerCmd::Paste:
        if (!RefuseReadOnlyChange(this))
            PasteFromClipboard();
        return true;
    case ContainerCmd::NewTask:
        NewTask(false);
        return true;
    case ContainerCmd::NewTaskForDays:
        NewTask(true);
        return true;
    case ContainerCmd::NewItem:
        // In a read-only file the generic New command only beeps. Otherwise it makes a task in the
        // Tasks view and an untyped event everywhere else.
        if (IsDataReadOnly())
            Beep();
        else if (m_kind == ViewKind::Tasks)
            NewTask(false);
        else
            NewEvent(ContainerCmd::NewEventFirst);
        return true;
    case ContainerCmd::PrevPeriod:
        GoPrevPeriod();
        return true;
    case ContainerCmd::NextPeriod:
        GoNextPeriod();
        return true;
    case ContainerCmd::JumpBack:
        JumpPeriod(false);
        return true;
    case ContainerCmd::JumpForward:
        JumpPeriod(true);
        return true;
    case ContainerCmd::PrevPane:
    case ContainerCmd::NextPane:
        // The same handler serves both directions; the id alone picks forward or back.
        SwitchPane(id == ContainerCmd::NextPane);
        return true;
    case ContainerCmd::Refresh:
        Reload(false);
        return true;
    case ContainerCmd::FocusDetails:
        if (ctx.details)
            ctx.details->TakeFocus();
        return true;
    case ContainerCmd::CompleteTasks: {
        auto owned = SelectedEntries();
        CompleteTasks(Pointers(owned), this);
        return true;
    }
    case ContainerCmd::ConvertToTask:
    case ContainerCmd::ConvertToEvent:
        if (!RefuseReadOnlyChange(this))
            ConvertSelection(id == ContainerCmd::ConvertToTask);
        return true;
    case ContainerCmd::Lock:
    case ContainerCmd::Unlock: {
        if (RefuseReadOnlyChange(this))
            return true;
        auto owned = SelectedEntries();
        // The read-only check happens here, and SetItemsLocked checks again on its own.
        SetItemsLocked(Pointers(owned), id == ContainerCmd::Lock, true, true, this);
        return true;
    }
    default:
        return false;
    }
}

int CViewContainer::ChosenDayCount(const CCalendarViewCtrl &view)
{
    // Without a marked day the focused entry's day is the chosen one, as GetFocusedDay takes it.
    const int marked = view.GetSelectedCellCount();
    // For example, zero marked cells and a focused entry give 1, zero marked cells and no focused
    // entry give 0, and three marked cells give 3.
    return marked == 0 && view.GetEntry(view.GetFocusedEntry()) ? 1 : marked;
}

// Scans every view entry, not a separate selection list. An entry counts only if it is selected,
// not removed and of the given kind.
bool CViewContainer::SelectionHoldsKind(int kind) const
{
    const CCalendarViewCtrl *view = GetViewCtrl();
    // A missing view ends the loop at once, and the method returns false.
    for (int i = 0; view && i < view->GetEntryCount(); ++i) {
        const CDisplayItem *e = view->GetEntry(i);
        if (e->HasState(CDisplayItem::StateSelected) && !e->HasState(CDisplayItem::StateRemoved) &&
            e->GetKind() == kind)
            return true;
    }
    return false;
}

// Returns true when it has set the state for the id and false for ids it does not know. The range
// checks come before the switch, as in OnContainerCommand.
bool CViewContainer::OnUpdateContainerCommand(int id, CCmdUI &ui)
{
    const CContainerContext &ctx = Context();
    const CCalendarViewCtrl *view = GetViewCtrl();
    const int selected = view ? view->GetSelectedCount() : 0;
    const bool fileOpen = m_document != nullptr;
    const bool writable = !IsDataReadOnly();
    const bool oneOccurrence = view && view->IsSingleOccurrenceSelected();
    if (id >= ContainerCmd::SetTypeFirst && id <= ContainerCmd::SetTypeLast) {
        ui.Enable(selected > 0 && writable);
        return true;
    }
    // A new item needs a file it can be stored in: none opens an editor that cannot save.
    if (id >= ContainerCmd::NewEventFirst && id <= ContainerCmd::NewRecurringLast) {
        ui.Enable(fileOpen && writable);
        return true;
    }
    if (IsTaskPadCommand(id)) {
        ICommandTarget *target = ctx.taskPad ? ctx.taskPad->GetCommandTarget() : nullptr;
        // A task pad command stays disabled unless its target exists and sets the state itself.
        if (!target || !target->OnUpdateCommand(id, ui))
            ui.Enable(false);
        return true;
    }
    switch (id) {
    case ContainerCmd::CustomizeView: // every view has its Customize View dialog
        ui.Enable(true);
        return true;
    case ContainerCmd::Today: {
        ui.Enable(!ViewKind::IsList(m_kind));
        const CDateTime current = GetCurrentDate();
        // The Today entry is checked only in the day view when the shown date is today; a zero
        // date never counts.
        ui.SetCheck(m_kind == ViewKind::Day && current.Value() != 0.0 && IsSameDate(current, GetToday()));
        return true;
    }
    case ContainerCmd::GoToDate:
        ui.Enable(!ViewKind::IsList(m_kind));
        return true;
    case ContainerCmd::DayView: {
        const CDateTime current = GetNavigatorDay();
        // The day view can be opened for exactly one chosen day, or when the navigator holds a
        // day.
        ui.Enable(view && (ChosenDayCount(*view) == 1 || (current.IsValid() && current.Value() != 0.0)));
        return true;
    }
    case ContainerCmd::OpenItem:
    case ContainerCmd::Properties:
        // Open and Properties work on a single entry, so they follow the view's single-occurrence
        // selection test.
        ui.Enable(oneOccurrence);
        return true;
    case ContainerCmd::Delete:
    case ContainerCmd::Cut:
        ui.Enable(selected > 0 && writable);
        return true;
    case ContainerCmd::CompleteTasks:
        // Only tasks complete: chosen events alone leave it nothing to do.
        ui.Enable(writable && SelectionHoldsKind(CDisplayItem::KindTask));
        return true;
    case ContainerCmd::PrintMemo:
    case ContainerCmd::Copy:
        ui.Enable(selected > 0);
        return true;
    case ContainerCmd::Paste:
        ui.Enable(CanPaste());
        return true;
    case ContainerCmd::ZoomDay:
        // Day views always allow zooming. Week to year views need exactly one chosen day, and
        // every other kind disables it.
        if (m_kind == ViewKind::Day || m_kind == ViewKind::MultiDay)
            ui.Enable(true);
        else if (m_kind >= ViewKind::Week && m_kind <= ViewKind::Year)
            ui.Enable(view && ChosenDayCount(*view) == 1);
        else
            ui.Enable(false);
        return true;
    case ContainerCmd::PrevPeriod:
    case ContainerCmd::NextPeriod:
    case ContainerCmd::JumpBack:
    case ContainerCmd::JumpForward:
        // Period navigation needs an open file and a non-list view.
        ui.Enable(!ViewKind::IsList(m_kind) && fileOpen);
        return true;
    case ContainerCmd::PrevPane:
    case ContainerCmd::NextPane:
    case ContainerCmd::Refresh:
        ui.Enable(fileOpen);
        return true;
    case ContainerCmd::FocusDetails:
        ui.Enable(ctx.details && ctx.details->CanTakeFocus());
        return true;
    case ContainerCmd::ConvertToTask:
    case ContainerCmd::ConvertToEvent:
        // Each converts the entries of the other kind among those chosen.
        ui.Enable(writable && SelectionHoldsKind(id == ContainerCmd::ConvertToTask ? CDisplayItem::KindEvent
                                                                                   : CDisplayItem::KindTask));
        return true;
    case ContainerCmd::Lock:
    case ContainerCmd::Unlock: {
        // Lock while an unlocked item is chosen, Unlock while a locked one is.
        MenuState state = view ? MenuStateOf(*view, nullptr) : MenuState();
        state.readOnly = !writable;
        ui.Enable(IsMenuEntryEnabled(id == ContainerCmd::Lock ? MenuEnable::Lockable : MenuEnable::Unlockable,
                                     state));
        return true;
    }
    case ContainerCmd::CustomizeNavigator:
        // Returns true without touching the menu entry, which keeps the state it already had.
        return true;
    case ContainerCmd::NewTask:
    case ContainerCmd::NewTaskForDays:
    case ContainerCmd::NewItem:
        ui.Enable(fileOpen && writable);
        return true;
    default:
        return false;
    }
}
