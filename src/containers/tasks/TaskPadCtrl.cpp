/*
 * Keeps the pad's rows, one per task that the owning container's shown date range, the pad filter
 * and, optionally, the container's active filter accept. ReloadRows rebuilds every row from the
 * document. AddTaskIfShown, UpdateTask, MarkItemRows and AddOrRemoveRow change rows one at a time,
 * and all of them go through IsTaskShown. Keys become container commands sent to the command
 * target. Drops of events or tasks are stored in the document as new tasks and added to both the
 * container's view and the pad. Without an owner no task is shown and the rows are cleared.
 */
#include "containers/tasks/TaskPadCtrl.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewContainer.h"
#include "containers/tasks/TaskListRules.h"
#include "core/dates/DateRules.h"
#include "core/document/TransferFormat.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "toolkit/commands/CommandTarget.h"
#include "views/base/CustomWnd.h"
#include "views/base/DragState.h"
#include "views/base/NotifyTarget.h"

#include <QMetaObject>
#include <QMimeData>
#include <QWidget>

namespace {
// Message id for the warning shown when a drop targets a read-only document.
constexpr int kReadOnlyMessage = 58016;
} // namespace

CTaskPadCtrl::CTaskPadCtrl()
{
    // Set first, because the settings and the "UF" value are then read under GetSection().
    m_sectionIndex = ConstName::TaskPad;
    LoadSettings();
    // A nonzero "UF" makes AddTaskIfShown also require the container's active filter to match.
    m_useFilter = GetProfileInt(GetSection(), QStringLiteral("UF"), 0) != 0;
}

void CTaskPadCtrl::SetOwner(CViewContainer *owner)
{
    m_owner = owner;
    SetContainer(owner);
    if (!owner)
        RemoveAllEntries();
}

void CTaskPadCtrl::LoadSettings()
{
    m_filter.Load(GetSection());
}

void CTaskPadCtrl::LoadOptions()
{
    // "UF" is read again after the base options, so a change made through Customize takes effect.
    CTaskListCtrl::ReloadOptions();
    m_useFilter = GetProfileInt(GetSection(), QStringLiteral("UF"), 0) != 0;
}

void CTaskPadCtrl::GetDefaultColumns(bool all, int &sortId, std::vector<int> &ids) const
{
    ids = CTaskListRules::TaskPadColumns(all);
    sortId = CTaskListRules::DefaultSortColumn;
}

int CTaskPadCtrl::MapMenu(int menu) const
{
    return CTaskListRules::TaskPadMenu(menu);
}

// ---- Rows ----

bool CTaskPadCtrl::IsTaskShown(const CTaskItem &task) const
{
    // A deleted task is never shown. A hidden one is shown only while the container shows hidden
    // items.
    if (!m_owner || task.HasFlag(CCalendarItem::FlagDeleted))
        return false;
    if (task.HasFlag(CCalendarItem::FlagHidden) && !CViewContainer::IsShowingHiddenItems())
        return false;
    // With no view control, every task that passed the checks above is accepted without a date
    // test.
    if (!m_owner->GetViewCtrl())
        return true;
    const CShownRange range = m_owner->GetShownRange();
    // The range runs from the first shown day to that day plus max(1, dayCount). For example, 7
    // days from a Monday ends on the next Monday, and 0 days still covers one day.
    const CDateTime start = range.start.DatePart();
    CDateTime end = start;
    AddDays(end, std::max(1, range.dayCount));
    return m_filter.Accepts(task, start, end, TodayForDisplay());
}

bool CTaskPadCtrl::AddTaskIfShown(const CTaskItem &task, bool repaint)
{
    if (!IsTaskShown(task))
        return false;
    // m_owner is not null here, because IsTaskShown returns false without an owner.
    if (m_useFilter && !m_owner->GetActiveFilter().MatchesItem(task))
        return false;
    // A record that already has a row is refused, so a task never gets two rows.
    for (const auto &row : m_entries)
        if (row->GetItemRef() == task.GetRecordId())
            return false;
    CItemRef ref;
    ref.SetRecordId(task.GetRecordId());
    ref.SetItem(std::make_unique<CTaskItem>(task));
    if (!AddItem(ref))
        return false;
    if (repaint) {
        Refresh(true);
        InvalidateAll();
    }
    return true;
}

void CTaskPadCtrl::ReloadRows()
{
    // Focus is remembered by record id, because the rebuild changes every row index.
    const std::uint32_t focused = FocusedRecord();
    RemoveAllEntries();
    m_horzPos = 0;
    IContainerDocument *doc = m_owner ? m_owner->GetDataSource() : nullptr;
    if (doc) {
        // The summary is tested with IsTaskShown first. Only tasks that pass are loaded in full
        // and added.
        doc->EnumTasks([&](std::uint32_t id) {
            CTaskItem summary(id);
            if (doc->LoadTaskSummary(summary) != S_OK || !IsTaskShown(summary))
                return S_OK; // an unreadable record is left out, not the whole list
            CTaskItem task(id);
            if (doc->LoadTask(task) == S_OK)
                AddTaskIfShown(task, false);
            return S_OK;
        });
    }
    Refresh(true);
    FocusRecord(focused);
    InvalidateAll();
    // The filter is saved after every rebuild, so view and include changes persist.
    m_filter.Save(GetSection());
}

std::uint32_t CTaskPadCtrl::FocusedRecord() const
{
    const CDisplayItem *row = GetEntry(m_focusedEntry);
    // 0 stands for "no focused row", which FocusRecord ignores.
    return row ? row->GetItemRef() : 0;
}

void CTaskPadCtrl::FocusRecord(std::uint32_t recordId)
{
    if (recordId == 0)
        return;
    // The first row of the record takes both focus and the anchor, so a later range selection
    // starts from it.
    for (int i = 0; i < GetEntryCount(); ++i) {
        if (GetEntry(i)->GetItemRef() == recordId) {
            m_focusedEntry = i;
            m_anchorRow = i;
            EnsureEntryVisible(i);
            return;
        }
    }
}

bool CTaskPadCtrl::UpdateTask(const CTaskItem &task, bool repaint)
{
    // Only tasks are handled; any other kind returns false without touching the rows.
    if (task.GetKind() != CCalendarItem::KindTask)
        return false;
    const std::uint32_t focused = FocusedRecord();
    const std::uint32_t id = task.GetRecordId();
    // The state of the record's old row is kept so its focus and selection survive the
    // replacement.
    bool hadRow = false;
    std::uint32_t oldState = 0;
    for (const auto &row : m_entries) {
        if (row->GetItemRef() == id) {
            hadRow = true;
            oldState = row->GetState();
            break;
        }
    }
    const int before = GetEntryCount();
    // Remove, then add again: a task that no longer passes the filter loses its row. For example,
    // a newly completed task while completed tasks are excluded gives removed true, added false,
    // result true.
    RemoveEntriesOfRecord(id);
    const bool removed = GetEntryCount() != before;
    const bool added = AddTaskIfShown(task, false);
    // Only the StateFocusSelected bits are copied; the new row's other state bits stay as they
    // are.
    if (added && hadRow) {
        for (const auto &row : m_entries)
            if (row->GetItemRef() == id)
                row->SetState((row->GetState() & ~CDisplayItem::StateFocusSelected) | (oldState & CDisplayItem::StateFocusSelected));
    }
    // False when the task had no row before and has none now.
    if (!removed && !added)
        return false;
    if (repaint) {
        Refresh(true);
        FocusRecord(focused);
        InvalidateAll();
        NotifyContainer(kNotifySelectionChanged);
    }
    return true;
}

int CTaskPadCtrl::MarkItemRows(std::uint32_t recordId)
{
    bool found = false;
    for (const auto &row : m_entries) {
        if (row->GetItemRef() == recordId) {
            row->SetState(row->GetState() | CDisplayItem::StateRemoved);
            found = true;
        }
    }
    // Returns RowsChanged only when at least one row was marked; the rows themselves stay until
    // removed.
    return found ? RowsChanged : 0;
}

int CTaskPadCtrl::AddOrRemoveRow(const CTaskItem &task, bool add, bool refresh)
{
    bool changed = false;
    if (add) {
        changed = AddTaskIfShown(task, false);
    } else {
        const int before = GetEntryCount();
        RemoveEntriesOfRecord(task.GetRecordId());
        changed = GetEntryCount() != before;
    }
    if (!changed)
        return 0;
    // A refresh rebuilds every row from the document rather than just repainting.
    if (refresh) {
        ReloadRows();
        NotifyContainer(kNotifySelectionChanged);
    }
    return RowsChanged;
}

void CTaskPadCtrl::OnDayChange()
{
    // Outside the selected-days view, a day change only runs MarkOverdue.
    if (m_filter.view != CTaskPadFilter::ViewSelectedDays) {
        MarkOverdue();
        return;
    }
    const CDateTime today = TodayForDisplay();
    // m_overdueDay keeps the work from repeating within the same day.
    if (today == m_overdueDay)
        return;
    m_overdueDay = today;
    // Tasks that fell due before the new day leave the selected days: marked, then reloaded.
    bool marked = false;
    // For example, when the day moves to Wednesday, an open task due Tuesday is marked here and
    // then dropped by the rebuild.
    for (const auto &row : m_entries) {
        if (!row->HasFlag(CDisplayItem::FlagCompleted) && row->HasFlag(CDisplayItem::FlagHasDue) &&
            row->GetOccurrenceDate().DatePart() < today) {
            row->SetState(row->GetState() | CDisplayItem::StateRemoved);
            marked = true;
        }
    }
    if (marked) {
        ReloadRows();
        NotifyContainer(kNotifySelectionChanged);
    }
}

// ---- Input and notifications ----

void CTaskPadCtrl::RequestOpenItem()
{
    // Posted, so the double click ends before an editor opens.
    QWidget *window = dynamic_cast<QWidget *>(m_host);
    // Without a widget host, the command runs at once on the target.
    ICommandTarget *target = m_commands;
    if (window && target)
        QMetaObject::invokeMethod(
            window, [target] { target->OnCommand(ContainerCmd::OpenItem); }, Qt::QueuedConnection);
    else if (target)
        target->OnCommand(ContainerCmd::OpenItem);
}

void CTaskPadCtrl::NotifyContainer(int code)
{
    // With no container, the notification is dropped.
    if (!m_container)
        return;
    CNotifyRecord record;
    record.sender = dynamic_cast<QWidget *>(m_host);
    record.controlId = kControlId;
    record.code = code;
    m_container->OnNotify(record);
}

bool CTaskPadCtrl::PreviewKey(int key, int modifiers)
{
    const bool ctrl = modifiers & kModCtrl, shift = modifiers & kModShift;
    int command = 0;
    // Ctrl+Insert or Ctrl+C copies, Shift+Insert or Ctrl+V pastes. Ctrl+Shift with C, V, X or A
    // matches nothing here and goes to the base class.
    if ((key == Qt::Key_Insert && ctrl) || (key == Qt::Key_C && ctrl && !shift))
        command = ContainerCmd::Copy;
    else if ((key == Qt::Key_Insert && shift) || (key == Qt::Key_V && ctrl && !shift))
        command = ContainerCmd::Paste;
    else if (key == Qt::Key_X && ctrl && !shift)
        command = ContainerCmd::Cut;
    else if (key == Qt::Key_A && ctrl && !shift)
        command = 57642; // Select All
    else if (key == Qt::Key_Delete && !ctrl && !shift)
        command = ContainerCmd::Delete;
    // A key is consumed only when there is a command target. Otherwise the base class handles it.
    if (command != 0 && m_commands) {
        m_commands->OnCommand(command);
        return true;
    }
    return CTaskListCtrl::PreviewKey(key, modifiers);
}

// ---- Drops ----

int CTaskPadCtrl::OnDragOver(const QMimeData *data, int keyState, const QPoint &)
{
    int effect = kDropEffectNone;
    // With the internal or transfer format, Ctrl copies and anything else moves, but drags from
    // another view kind always copy. Plain text copies. Anything else is refused.
    if (data && (data->hasFormat(InternalFormatMimeType()) || data->hasFormat(TransferFormatMimeType()))) {
        effect = (keyState & kKeyStateControl) ? kDropEffectCopy : kDropEffectMove;
        // Items dragged from a calendar view stay where they are: the pad gets copies.
        const CDragState *drag = CDragState::Current();
        if (drag && drag->sourceViewKind != kViewKind)
            effect = kDropEffectCopy;
    } else if (data && data->hasText()) {
        effect = kDropEffectCopy;
    }
    m_lastDragOverEffect = effect;
    return effect;
}

int CTaskPadCtrl::OnDropEx(const QMimeData *data, int effect, const QPoint &point)
{
    CDragState *drag = CDragState::Current();
    // Drops without a drag in progress or without the internal format go to the base class.
    if (!drag || !data || !data->hasFormat(InternalFormatMimeType()))
        return CTaskListCtrl::OnDropEx(data, effect, point);
    m_lastDropEffect = effect;
    // Moving rows within the pad changes nothing: its order is its sort.
    if (drag->sourceView == this && effect == kDropEffectMove)
        return effect;
    const std::uint32_t focused = FocusedRecord();
    // The owner is refreshed only when the paste changed its item count.
    const int before = m_owner ? m_owner->GetItemCount() : 0;
    PasteDraggedItems(*drag);
    if (m_owner && m_owner->GetItemCount() != before)
        m_owner->Refresh();
    // A copy from another view rebuilds the rows and puts focus back on the record that had it.
    if (drag->sourceView != this && effect == kDropEffectCopy) {
        ReloadRows();
        FocusRecord(focused);
    }
    InvalidateAll();
    return effect;
}

HRESULT CTaskPadCtrl::PasteDraggedItems(const CDragState &drag)
{
    // With no document the drop is refused silently. A read-only document shows a warning first.
    IContainerDocument *doc = m_owner ? m_owner->GetDataSource() : nullptr;
    if (!doc)
        return QV_E_REFUSED;
    if (doc->IsReadOnly()) {
        ShowWarning(kReadOnlyMessage);
        return QV_E_REFUSED;
    }
    // Each dragged event becomes a task: for one occurrence its date is used, otherwise an empty
    // CDateTime. A dragged task is copied as it is. Other kinds are skipped.
    for (const CDragItem &item : drag.dragItems) {
        CTaskItem made;
        HRESULT hr = S_OK;
        if (item.kind == CDisplayItem::KindEvent) {
            CEventItem event(item.recordId);
            hr = doc->LoadEvent(event);
            if (hr == S_OK) {
                const bool one = (item.flags & CDragItem::FlagOneOccurrence) != 0;
                made.CopyFromItem(event, one ? item.occurrenceDate : CDateTime());
            }
        } else if (item.kind == CDisplayItem::KindTask) {
            CTaskItem task(item.recordId);
            hr = doc->LoadTask(task);
            if (hr == S_OK)
                made.CopyFromItem(task);
        } else {
            continue;
        }
        if (hr == S_OK) {
            // The stored identity is cleared before storing. The record id that made carries
            // afterwards is used for the rows below.
            ClearStoredIdentity(made);
            hr = doc->StoreTask(made);
        }
        // The first failure is reported and stops the loop. Items stored before it stay stored,
        // and the final Refresh is skipped.
        if (hr != S_OK) {
            ReportError(hr);
            return hr;
        }
        CItemRef shown;
        shown.SetRecordId(made.GetRecordId());
        shown.SetItem(std::make_unique<CTaskItem>(made));
        // The new task is added to the container's view and, if the pad's checks accept it, to the
        // pad.
        m_owner->AddItemToView(shown, 1);
        AddTaskIfShown(made, false);
    }
    Refresh(true);
    return S_OK;
}
