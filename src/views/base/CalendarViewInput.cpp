// The input behaviour of the calendar views: focus, selection by mouse and keyboard, moving and
// resizing entries, dropping on a view, the context menu and the in-place edit of a subject.
#include "core/system/AppSettings.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/items/TaskItem.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/NewEventTimes.h"
#include "views/base/CustomWnd.h"
#include "views/base/DragState.h"

#include <QDateTime>
#include <QMimeData>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// The state bit that ghosts an entry while a preview stands for it during a drag. An accepted move
// deletes every entry carrying it through RemoveEntriesMatching, so it must be cleared from
// entries that stay.
constexpr std::uint32_t kGhost = CDisplayItem::StateDragged;
// The view kind in which a resize may not shrink an item below one day (see OnDragTrack).
constexpr int kViewKindBanner = 2;
constexpr int kViewKindTasks = 7;

// Counts every hit code numbered from HitEntryBody through HitEntryEnd as a hit on an entry, so it
// relies on those codes lying next to each other in their enum.
bool IsEntryCode(int code)
{
    return code >= HitEntryBody && code <= HitEntryEnd;
}

// Compares by address. Dragged entries are held as raw pointers into m_entries, so this check
// comes before any of them is dereferenced, in case the list was rebuilt meanwhile.
bool Holds(const CCalendarViewCtrl::EntryList &entries, const CDisplayItem *entry)
{
    return std::any_of(entries.begin(), entries.end(), [entry](const auto &e) { return e.get() == entry; });
}

// Applies fn to each dragged entry still shown by the view.
template <typename Fn>
void ForEachDragged(const CDragState &drag, const CCalendarViewCtrl::EntryList &entries, Fn fn)
{
    // Pointers whose entry is no longer in the list are skipped, not touched.
    for (CDisplayItem *e : drag.draggedEntries) {
        if (Holds(entries, e))
            fn(*e);
    }
}

// The current local time, used to stamp a recurrence exception when it is modified.
CDateTime Now()
{
    return CDateTime::FromQDateTime(QDateTime::currentDateTime());
}

// A recurring task renamed at its current instance: the instance is stored as a task of its own
// under the new text (`instance`), and the series moves on to its next due date; the caller saves
// the series.
HRESULT SplitOffInstance(IViewDocument &doc, CItemRef &series, const QString &text, CItemRef &instance)
{
    // The series is changed only after the copy has been saved, so a failed save leaves it
    // untouched and `instance` empty.
    CTaskItem *task = series.GetTask();
    // The current instance becomes a task of its own under the new subject; it keeps the
    // series' identity, and the series, which goes on, takes a new one so that no two stored
    // tasks share an id.
    CItemRef copyRef(CDisplayItem::KindTask);
    CTaskItem *copy = copyRef.GetTask();
    if (!copy)
        return E_OUT_OF_MEMORY;
    *copy = *task;
    // Record id 0 is what this view uses for items not yet stored; previews and newly typed
    // entries carry it too.
    copy->SetRecordId(0);
    copy->SetFlags(copy->GetFlags() | CCalendarItem::FlagSeriesClosed);
    copy->SetSubject(text);
    copy->SetUniqueId(task->GetUniqueId());
    copy->SetKeepMark(task->GetKeepMark());
    copyRef.SetRecordId(0);
    HRESULT hr = doc.SaveTaskRef(copyRef);
    // Here and throughout this file, S_FALSE counts as success as well as S_OK.
    if ((hr != S_OK && hr != S_FALSE))
        return hr;
    instance = std::move(copyRef);
    // From here on only the in-memory series changes; the caller's save of the series makes it
    // lasting.
    task->SetKeepMark(0);
    task->SetUniqueId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    CDateTime next;
    // With no next due date the series keeps its current due date, but it still takes the new id
    // and the cleared keep mark.
    if (task->GetNextDueDate(TodayForDisplay(), next))
        task->MoveToDueDate(next);
    return S_OK;
}

} // namespace

// ---- Focus ----

void CCalendarViewCtrl::OnFocusGained()
{
    // The container hears of the focus before any entry is redrawn.
    NotifyContainer(kNotifyFocusGained);
    for (int i = 0; i < GetEntryCount(); ++i) {
        CDisplayItem &e = *m_entries[std::size_t(i)];
        // Every entry takes the focus bit, but only the selected ones are invalidated, so
        // unselected entries are not repainted here.
        e.SetState(e.GetState() | CDisplayItem::StateFocus);
        if (e.HasState(CDisplayItem::StateSelected))
            InvalidateEntry(i);
    }
    // An edit box left open gets the keyboard back instead of the view.
    if (IsEditing() && m_host)
        m_host->FocusEdit();
    DrawCellRange();
    if (m_host)
        m_host->UpdateWindow();
}

void CCalendarViewCtrl::OnFocusLost()
{
    for (int i = 0; i < GetEntryCount(); ++i) {
        CDisplayItem &e = *m_entries[std::size_t(i)];
        e.SetState(e.GetState() & ~CDisplayItem::StateFocus);
        if (e.HasState(CDisplayItem::StateSelected))
            InvalidateEntry(i);
    }
    InvalidateRange(-1, m_currentCell, true);
    if (m_host)
        m_host->UpdateWindow();
}

// ---- Mouse ----

void CCalendarViewCtrl::SelectOnly(int index)
{
    // The whole selection is cleared first, so an index with no entry leaves nothing selected and
    // m_focusedEntry unchanged.
    SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
    const CDisplayItem *e = GetEntry(index);
    if (!e)
        return;
    // Selection goes by item and occurrence date, so every entry showing that same occurrence is
    // selected with it, not only the one at `index`.
    SetOccurrenceState(e->GetItemRef(), e->GetOccurrenceDate(), CDisplayItem::StateFocusSelected, CDisplayItem::StateFocusSelected, true);
    m_focusedEntry = index;
}

void CCalendarViewCtrl::OnLeftDown(const QPoint &point, int modifiers)
{
    // An open subject edit is committed before the click acts, and is not given focus afterwards.
    if (IsEditing())
        EndEdit(true, false);
    if (m_host)
        m_host->TakeFocus();
    int index = -1;
    const int code = HitTest(point, &index);
    const bool shift = modifiers & kModShift, ctrl = modifiers & kModCtrl;
    switch (code) {
    case HitCell:
    case HitCellArea:
    case HitDayHeader:
    case HitHeader:
        // A click on a cell or a header drops any entry selection and makes the cell current.
        SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
        m_focusedEntry = -1;
        SetCurrentCell(index);
        // With Shift the anchor stays where it was, so the chosen range stretches from it to the
        // clicked cell.
        if (!shift)
            m_anchorCell = m_currentCell;
        DrawCellRange();
        // A header click zooms to the day and takes no capture. A cell click keeps capture, so
        // moving the mouse then widens the range through OnDragTrack.
        if (code == HitDayHeader || code == HitHeader) {
            if (m_host)
                m_host->SetCursorShape(ViewCursor::Normal);
            if (m_container)
                m_container->PostCommand(kCmdZoomDay);
        } else {
            SetCapture(true);
        }
        break;
    case HitEntryBody:
    case HitEntryMove: {
        CDisplayItem *e = GetEntry(index);
        if (!e)
            return;
        const bool selected = e->HasState(CDisplayItem::StateSelected);
        // Ctrl toggles. Adding happens at once, but removing an already selected entry is deferred
        // (m_pendingClick 2) to the button-up, so a Ctrl-drag of the selection can still begin.
        if (ctrl) {
            if (selected) {
                m_pendingClick = 2;
            } else {
                SetOccurrenceState(e->GetItemRef(), e->GetOccurrenceDate(), CDisplayItem::StateFocusSelected, CDisplayItem::StateFocusSelected,
                                   true);
                m_focusedEntry = index;
            }
        } else if (shift) {
            if (!selected)
                SetOccurrenceState(e->GetItemRef(), e->GetOccurrenceDate(), CDisplayItem::StateFocusSelected, CDisplayItem::StateFocusSelected,
                                   true);
            m_focusedEntry = index;
        } else if (selected) {
            // A plain click on a selected entry narrows the selection to it only at button-up
            // (m_pendingClick 1). Pressing and dragging thus moves the whole selection.
            m_pendingClick = 1;
        } else {
            SelectOnly(index);
        }
        // The anchor follows: a range chosen before would otherwise stretch to the item and
        // outlive a drag of it (and a letter typed then makes an item over all of it).
        FocusCellUnder(point);
        if (m_host)
            m_host->UpdateWindow();
        SetCapture(true);
        // The press point is the origin for the drag threshold in OnMouseMove; the drag itself
        // starts only once the pointer leaves it.
        m_buttonDownPoint = point;
        m_dragPending = true;
        break;
    }
    case HitEntryStart:
    case HitEntryEnd: {
        if (!GetEntry(index))
            return;
        SelectOnly(index);
        FocusCellUnder(point);
        if (m_host)
            m_host->UpdateWindow();
        m_buttonDownPoint = point;
        // The hit code itself is later passed to BeginDrag as the drag mode. The resize branches
        // in OnDragTrack therefore rely on HitEntryStart and HitEntryEnd matching CDragState's
        // resize modes.
        m_resizePending = code;
        SetCapture(true);
        break;
    }
    default:
        break;
    }
}

void CCalendarViewCtrl::FocusCellUnder(const QPoint &point)
{
    // A point outside any cell leaves the current cell as it was, but the anchor still collapses
    // onto it, so no range remains.
    const int cell = CellFromPoint(point);
    if (cell >= 0)
        SetCurrentCell(cell);
    m_anchorCell = m_currentCell;
}

void CCalendarViewCtrl::OnMouseMove(const QPoint &point)
{
    // Without capture a move only sets the cursor shape from what lies under the pointer.
    if (!HasCapture()) {
        int index = -1;
        ViewCursor cursor = ViewCursor::Normal;
        switch (HitTest(point, &index)) {
        case HitDayHeader:
            cursor = ViewCursor::Zoom;
            break;
        case HitEntryMove:
            cursor = ViewCursor::Move;
            break;
        case HitEntryStart:
        case HitEntryEnd:
            cursor = m_vertical ? ViewCursor::ResizeVertical : ViewCursor::ResizeHorizontal;
            break;
        default:
            break;
        }
        if (m_host)
            m_host->SetCursorShape(cursor);
        return;
    }
    const QPoint delta = point - m_buttonDownPoint;
    // Either axis alone may cross the threshold. With a threshold of 4, a move of 5 px across and
    // 0 down already starts the drag.
    const bool beyond = std::abs(delta.x()) > DragThreshold() || std::abs(delta.y()) > DragThreshold();
    if (m_dragPending) {
        if (!beyond)
            return;
        m_dragPending = false;
        m_pendingClick = 0;
        // Capture is dropped before the host drag starts, so the OnDragTrack call below returns at
        // once for a move drag. From then on the drop-target handlers do the work.
        SetCapture(false);
        if (m_host)
            m_host->UpdateWindow();
        BeginDrag(CDragState::ModeMove);
        CDragState *drag = CDragState::Current();
        // The host drag starts only if this view's BeginDrag actually took the drag state; Begin
        // fails while a drag is already under way elsewhere.
        if (drag && drag->sourceView == this)
            StartOleDrag(point);
    } else if (m_resizePending) {
        // A resize keeps capture and is tracked inside this view by OnDragTrack and finished in
        // OnLeftUp.
        if (beyond) {
            BeginDrag(m_resizePending);
            m_resizePending = 0;
        }
    }
    OnDragTrack(point);
}

void CCalendarViewCtrl::BeginDrag(int mode)
{
    CDragState *drag = CDragState::Begin();
    if (!drag)
        return; // a drag is already under way elsewhere
    // Pointers to the selected entries are kept; they stay valid only while m_entries is not
    // rebuilt.
    for (auto &e : m_entries) {
        if (e->HasState(CDisplayItem::StateSelected))
            drag->draggedEntries.push_back(e.get());
    }
    drag->sourceViewKind = m_viewKind;
    drag->sourceView = this;
    drag->mode = mode;
    // All three cells start at the current cell. sourceCell is the base for the date shift in
    // OnDragOver, lastCell is the cell previews were last built for, and startCell is what
    // BuildDragRecords restores.
    drag->sourceCell = drag->lastCell = drag->startCell = m_currentCell;
    m_lastDropEffect = 0;
    // A move drag builds its records later, in OnDragEnter, when it enters a view.
    if (mode != CDragState::ModeMove)
        BuildDragRecords();
}

void CCalendarViewCtrl::BuildDragRecords()
{
    CDragState *drag = CDragState::Current();
    if (!drag)
        return;
    // Back in the view it began in, the drag counts from its own cell again, whatever the views
    // it passed over re-based it to.
    if (drag->sourceView == this)
        drag->sourceCell = drag->lastCell = drag->startCell;
    drag->dragItems.clear();
    for (std::size_t i = 0; i < drag->draggedEntries.size(); ++i) {
        const CDisplayItem *e = drag->draggedEntries[i];
        // An item shown as several entries, for example across rows, gives one drag record only,
        // from its first entry in the list.
        bool earlier = false;
        for (std::size_t j = 0; j < i && !earlier; ++j)
            earlier = drag->draggedEntries[j]->IsSame(*e);
        if (earlier)
            continue;
        CDragItem item(*e);
        // A moved start that is unset or zero falls back to the item's own start, so the date
        // shift in OnDragOver begins from the real time.
        if (!item.movedStart.IsValid() || item.movedStart.Value() == 0.0)
            item.movedStart = item.start;
        drag->dragItems.push_back(item);
    }
}

void CCalendarViewCtrl::StartOleDrag(const QPoint &point)
{
    const int t = DragThreshold();
    // The rectangle reaches the drag threshold on each side of the point and is converted to
    // screen coordinates for the host.
    QRect rect(point - QPoint(t, t), point + QPoint(t, t));
    if (m_host)
        rect.moveTopLeft(m_host->MapToScreen(rect.topLeft()));
    m_lastDropEffect = 0;
    const int effect = m_host ? m_host->StartOleDrag(kDropEffectCopy | kDropEffectMove, rect) : 0;
    // Any effect the host reports finishes the drag through OnDragComplete; no effect cancels it
    // and restores the originals.
    if (effect != kDropEffectNone)
        OnDragComplete(effect);
    else
        CancelDrag();
    if (m_container)
        m_container->UpdateCountPane();
}

void CCalendarViewCtrl::RemovePreviews()
{
    // Previews are added with record id 0, so removing the entries of record 0 removes them.
    // Unsaved typed entries carry the same id.
    RemoveEntriesOfRecord(0);
}

void CCalendarViewCtrl::ReloadKeepingSelection()
{
    if (!m_container)
        return;
    // The selection is saved before the container refresh, since the refresh rebuilds the entries
    // the selection refers to.
    const SavedSelection kept = SaveSelection();
    m_container->Refresh();
    RestoreSelection(kept);
}

void CCalendarViewCtrl::OnDragTrack(const QPoint &point)
{
    // Only a captured button tracks: a cell range from a cell click, or a resize.
    if (!HasCapture())
        return;
    CDragState *drag = CDragState::Current();
    const int cell = CellFromPoint(point);
    if (cell >= 0) {
        SetCurrentCell(cell);
        // During a drag the anchor follows the pointer, so no range is left chosen. Without a drag
        // the anchor stays put and the range grows.
        if (drag)
            m_anchorCell = m_currentCell;
    }
    DrawCellRange();
    // Ghosts and previews are drawn only by the view the drag began in.
    if (!drag || drag->sourceView != this)
        return;
    drag->moved = true;
    GhostDraggedEntries(*drag, 0);
    if (drag->dragItems.empty())
        return;
    // Only the first drag record is resized; a resize begins from SelectOnly, so a single item is
    // selected.
    CDragItem &item = drag->dragItems.front();
    const bool banner = m_viewKind == kViewKindBanner;
    const CDateTime start = item.movedStart;
    const CDateTime end = start + item.duration;
    // A worked case: the item starts Monday 10:00 and lasts two days, so it ends Wednesday 10:00.
    // With the pointer on Tuesday's cell, the new start is Tuesday's day date and the duration
    // becomes the time from that to Wednesday 10:00.
    if (drag->mode == CDragState::ModeResizeStart) {
        const CDateTime newStart = GetDayDate(m_currentCell);
        // A start dragged past the end snaps the cell back to the end's cell. Outside the banner
        // view the item then shrinks to zero length at its end; in the banner view it is left as
        // it was.
        if (newStart > end) {
            // Back to the end's cell, the anchor with it: the drag leaves no range chosen.
            SetCurrentCell(CellFromDate(end));
            m_anchorCell = m_currentCell;
            DrawCellRange();
            if (banner)
                return;
            item.movedStart = end;
            item.duration = CDateSpan(0.0);
        } else if (!(banner && (end - newStart).GetTotalDays() < 1.0)) {
            item.duration = end - newStart;
            item.movedStart = newStart;
        }
    } else if (drag->mode == CDragState::ModeResizeEnd) {
        // The new end is the far edge of the pointer's cell: its day date plus the cell's span.
        // For a one-day cell on Thursday the end becomes Friday at 00:00.
        const CDateTime newEnd = GetDayDate(m_currentCell) + GetCellSpan(m_currentCell);
        // An end at or before the start collapses the item to zero length, except in the banner
        // view, which keeps its last size.
        if (newEnd <= start) {
            SetCurrentCell(CellFromDate(start));
            m_anchorCell = m_currentCell;
            DrawCellRange();
            if (banner)
                return;
            item.duration = CDateSpan(0.0);
        } else if (newEnd != end && !(banner && (newEnd - start).GetTotalDays() < 1.0)) {
            item.duration = newEnd - start;
        }
    }
    ShowDragPreview(item);
}

std::unique_ptr<CDisplayItem> CCalendarViewCtrl::MakeTypedEntry(const CDateTime &start, const CDateSpan &span)
{
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    const IItemTypeCatalog *types = doc ? doc->GetItemTypes() : nullptr;
    // With no document or type catalog, the type index is -1 and only the name from
    // NewItemTypeName is used.
    const QString typeName = NewItemTypeName(types, false);
    std::unique_ptr<CDisplayItem> entry;
    try {
        entry = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent,
                                               types ? types->FindType(typeName) : -1, typeName, start, span);
    } catch (const std::bad_alloc &) {
        if (m_host)
            m_host->ReportError(E_OUT_OF_MEMORY);
        return nullptr;
    }
    // Item ref 0 marks the entry as not yet stored, which EndEdit and KeepEditAcrossReload test
    // for.
    entry->SetItemRef(0);
    entry->SetOccurrenceDate(start);
    entry->SetFlag(CDisplayItem::FlagOwnItem, true);
    entry->SetState(CDisplayItem::StateFocusSelected);
    return entry;
}

void CCalendarViewCtrl::GhostDraggedEntries(const CDragState &drag, std::uint32_t clearStates)
{
    for (int i = 0; i < GetEntryCount(); ++i) {
        CDisplayItem *e = m_entries[std::size_t(i)].get();
        // Only entries not yet ghosted are changed and redrawn. `clearStates` strips further bits
        // at that moment and is 0 when called from OnDragTrack.
        if (std::find(drag.draggedEntries.begin(), drag.draggedEntries.end(), e) !=
                drag.draggedEntries.end() &&
            !e->HasState(kGhost)) {
            e->SetState((e->GetState() | kGhost) & ~clearStates);
            InvalidateEntry(i);
        }
    }
}

void CCalendarViewCtrl::ShowDragPreview(const CDragItem &item)
{
    // The preview is rebuilt from scratch on each track step, so only one stands at a time.
    RemovePreviews();
    CItemRef preview;
    if (preview.CreateFromViewDraft(item)) {
        preview.SetRecordId(0);
        AddItem(preview);
    }
    // The preview, as record 0, is shown as the focused selection while the ghosted original is
    // not.
    SetItemState(0, CDisplayItem::StateFocusSelected, CDisplayItem::StateFocusSelected, false);
    Refresh(true);
    InvalidateAll();
}

void CCalendarViewCtrl::SelectCellsFromKey(int modifiers)
{
    SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
    m_focusedEntry = -1;
    // Without Shift the anchor moves to the current cell, so the range is that one cell. With
    // Shift the range runs from the old anchor to the current cell.
    if (!(modifiers & kModShift))
        m_anchorCell = m_currentCell;
    InvalidateRange(m_anchorCell, m_currentCell, true);
    NotifyContainer(kNotifySelectionChanged);
}

void CCalendarViewCtrl::OnLeftButtonUp(const QPoint &point)
{
    // Both pending flags are cleared before OnLeftUp, so a press released without moving far
    // enough never starts a drag. The selection notice is sent even when nothing was captured.
    m_dragPending = false;
    m_resizePending = 0;
    NotifyContainer(kNotifySelectionChanged);
    OnLeftUp(point);
}

void CCalendarViewCtrl::OnLeftUp(const QPoint &point)
{
    if (!HasCapture())
        return;
    SetCapture(false);
    CDragState *drag = CDragState::Current();
    // A deferred click is settled only if no drag began; OnMouseMove clears m_pendingClick when
    // one does.
    if (m_pendingClick) {
        int index = -1;
        const int code = HitTest(point, &index);
        bool deselected = false;
        const CDisplayItem *e = GetEntry(index);
        if (IsEntryCode(code) && e) {
            // The Ctrl-click on a selected entry now deselects its occurrence, and focus passes to
            // the first entry still selected.
            if (m_pendingClick == 2 && e->HasState(CDisplayItem::StateSelected)) {
                SetOccurrenceState(e->GetItemRef(), e->GetOccurrenceDate(), 0, CDisplayItem::StateFocusSelected, true);
                m_focusedEntry = GetFirstSelectedEntry();
                deselected = true;
            } else if (m_pendingClick == 1) {
                SelectOnly(index);
            }
        }
        m_pendingClick = 0;
        // After a click the cell under the pointer becomes both current and anchor.
        const int cell = CellFromPoint(point);
        if (cell >= 0) {
            SetCurrentCell(cell);
            m_anchorCell = m_currentCell;
            DrawCellRange();
        }
        if (deselected)
            NotifyContainer(kNotifySelectionChanged);
    } else if (drag && drag->sourceView == this) {
        const bool moved = drag->moved;
        if (moved) {
            // The container gets no data object, only the drag state, and decides whether the
            // change is stored.
            const bool agreed =
                m_container && m_container->MoveItems(*this, nullptr, kDropEffectMove, point, *drag);
            // If accepted, the ghosted originals go, since the item comes back at its new place on
            // reload. If refused, they are shown again, selected.
            if (agreed) {
                RemoveEntriesMatching(kGhost);
            } else {
                ForEachDragged(*drag, m_entries, [](CDisplayItem &e) {
                    e.SetState((e.GetState() | CDisplayItem::StateFocusSelected) & ~kGhost);
                });
            }
        }
        RemovePreviews();
        // The drag state ends before the reload, so the rebuilt entries see no drag.
        CDragState::End();
        if (moved) {
            ReloadKeepingSelection();
            NotifyContainer(kNotifySelectionChanged);
        }
        Refresh(true);
        InvalidateAll();
    }
}

void CCalendarViewCtrl::OnDragComplete(int effect)
{
    CDragState *drag = CDragState::Current();
    if (drag) {
        // A move removes the originals from this view. Any other effect keeps them, unghosted and
        // no longer selected but still marked focused.
        if (effect == kDropEffectMove) {
            RemoveEntriesMatching(kGhost);
        } else {
            ForEachDragged(*drag, m_entries, [](CDisplayItem &e) {
                e.SetState((e.GetState() | CDisplayItem::StateFocus) &
                           ~(CDisplayItem::StateSelected | kGhost));
            });
        }
    }
    Refresh(true);
    InvalidateAll();
    CDragState::End();
    NotifyContainer(kNotifySelectionChanged);
}

void CCalendarViewCtrl::CancelDrag()
{
    CDragState *drag = CDragState::Current();
    // When the drag belongs to another view, or none exists, only this view's pending press is
    // dropped.
    if (!drag || drag->sourceView != this) {
        m_dragPending = false;
        m_resizePending = 0;
        NotifyContainer(kNotifySelectionChanged);
        return;
    }
    // Ghosts and previews exist only if the drag moved, so only then is anything restored.
    if (drag->moved) {
        ForEachDragged(*drag, m_entries,
                       [](CDisplayItem &e) { e.SetState((e.GetState() | CDisplayItem::StateFocusSelected) & ~kGhost); });
        RemovePreviews();
        Refresh(true);
        DrawCellRange();
        InvalidateAll();
    }
    CDragState::End();
    NotifyContainer(kNotifySelectionChanged);
}

bool CCalendarViewCtrl::OnEscapeWhileCaptured()
{
    if (!HasCapture())
        return false;
    SetCapture(false);
    CancelDrag();
    return true;
}

void CCalendarViewCtrl::OnDoubleClick(const QPoint &point)
{
    if (IsEditing())
        EndEdit(true, false);
    if (HasCapture())
        SetCapture(false);
    int index = -1;
    const int code = HitTest(point, &index);
    // An entry opens on double-click only if it is selected and it is either the sole selection or
    // a single occurrence is selected; otherwise the view beeps.
    if (IsEntryCode(code)) {
        const CDisplayItem *e = GetEntry(index);
        if (e && e->HasState(CDisplayItem::StateSelected) &&
            (GetSelectedCount() == 1 || IsSingleOccurrenceSelected()))
            RequestOpenItem();
        else
            Beep();
    } else if (code == HitNothing) {
        Beep();
    } else if (code != HitHorzScroll && code != HitVertScroll) {
        if (IsReadOnly())
            Beep();
        else
            RequestNewItem();
    }
}

void CCalendarViewCtrl::OnRightDown(const QPoint &point)
{
    if (IsEditing())
        EndEdit(true, false);
    if (m_host)
        m_host->TakeFocus();
    int index = -1;
    const int code = HitTest(point, &index);
    // An unselected entry becomes the only selection. A selected one leaves the selection whole,
    // so the menu acts on all of it.
    if (IsEntryCode(code)) {
        const CDisplayItem *e = GetEntry(index);
        if (e && !e->HasState(CDisplayItem::StateSelected))
            SelectOnly(index);
    } else if (code == HitHorzScroll || code == HitVertScroll) {
        return;
    } else {
        SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
        m_focusedEntry = -1;
    }
    // A right-click inside the chosen cell range keeps that range for the menu.
    if ((code == HitCell || code == HitCellArea) && IsCellSelected(index))
        return;
    // For a HitCell the hit index is the cell itself; for other hits the cell comes from the
    // point.
    const int cell = code == HitCell ? index : CellFromPoint(point);
    if (cell < 0)
        return;
    SetCurrentCell(cell);
    m_anchorCell = m_currentCell;
    DrawCellRange();
}

void CCalendarViewCtrl::OnRightButtonUp()
{
    NotifyContainer(kNotifySelectionChanged);
}

void CCalendarViewCtrl::OnContextMenu(const QPoint &screenPoint)
{
    OpenContextMenu(false, screenPoint);
}

void CCalendarViewCtrl::OnContextMenuKey()
{
    OpenContextMenu(true, QPoint());
}

void CCalendarViewCtrl::OpenContextMenu(bool fromKeyboard, const QPoint &screenPoint)
{
    QPoint client, screen = screenPoint;
    // From the keyboard the menu opens at the first selected entry's top-left corner. Its top is
    // clamped to 0 when the entry is scrolled partly out above.
    if (fromKeyboard) {
        const int first = GetFirstSelectedEntry();
        if (first >= 0) {
            const QRect r = GetEntryRect(first);
            client = QPoint(r.left(), std::max(0, r.top()));
        } else {
            // In two view kinds the current cell places the menu; otherwise the first selected
            // cell does.
            const int cell =
                (m_viewKind == 6 || m_viewKind == kViewKindTasks) ? m_currentCell : GetFirstSelectedCell();
            client = GetCellRect(cell, 0).topLeft();
        }
        screen = m_host ? m_host->MapToScreen(client) : client;
    } else {
        client = m_host ? m_host->MapFromScreen(screen) : screen;
    }
    int popup = GetContextMenuIndex(client, fromKeyboard);
    // With this setting on, two menu indices are replaced by the ones that follow them.
    if (ProgramSettings().itemTypeMenusFirst) {
        if (popup == 4)
            popup = 5;
        else if (popup == 9)
            popup = 10;
    }
    if (m_host)
        m_host->ShowContextMenu(popup, screen);
}

// ---- Keyboard ----

bool CCalendarViewCtrl::OnKeyDown(int key, int modifiers)
{
    // PreviewKey sees each key first; a key it handles goes no further.
    if (PreviewKey(key, modifiers))
        return true;
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (IsEditing())
            EndEdit(true, false);
        if (modifiers & kModCtrl)
            PreviewKey(key, modifiers);
        else if (key == Qt::Key_Backtab || (modifiers & kModShift))
            FocusPrevEntry();
        else
            FocusNextEntry();
        // Tab is always taken, so it never moves focus out of the view.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter is taken even when nothing is selected, and then does nothing.
        if (GetSelectedCount() > 0)
            RequestOpenItem();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_End:
    case Qt::Key_Home:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        MoveFocusByKey(key, modifiers);
        return true;
    case Qt::Key_F2:
        EditFocusedItem();
        return true;
    default:
        return false;
    }
}

void CCalendarViewCtrl::OnChar(QChar ch)
{
    // Control characters below code 32 never start a new item by typing.
    if (ch.unicode() < 32)
        return;
    StartItemByTyping(ch);
}

void CCalendarViewCtrl::MoveFocusByKey(int, int) {}

void CCalendarViewCtrl::StartItemByTyping(QChar) {}

void CCalendarViewCtrl::EditFocusedItem() {}

namespace {
bool Focusable(const CDisplayItem &e)
{
    // An entry with zero height is never focused. An entry flagged as beginning before its row is
    // focusable only when it starts at cell 0.
    return e.GetRect().height() != 0 && (!e.HasFlag(CDisplayItem::FlagBeginsBefore) || e.GetFirstCell() == 0);
}
} // namespace

void CCalendarViewCtrl::FocusNextEntry()
{
    FocusNeighbourEntry(true);
}

void CCalendarViewCtrl::FocusPrevEntry()
{
    FocusNeighbourEntry(false);
}

void CCalendarViewCtrl::FocusNeighbourEntry(bool forward)
{
    if (m_entries.empty())
        return;
    // The selection is cleared before the search, so a failed search leaves no entry selected.
    SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
    const int from = m_focusedEntry;
    m_focusedEntry = -1;
    const int low = std::min(m_currentCell, m_anchorCell);
    const int step = forward ? 1 : -1;
    int found = -1;
    // Without a focused entry the search starts at the selected cells' end of the list.
    int i = from >= 0 ? from + step : (forward ? 0 : GetEntryCount() - 1);
    // A worked case: going forward with cells 3 to 5 chosen and no focused entry, entries whose
    // first cells are 1 and 4 are tried in list order. The one at cell 4 is taken. With a focused
    // entry, the very next focusable entry in the step direction is taken.
    for (; i >= 0 && i < GetEntryCount() && found < 0; i += step) {
        // The entry that will hold the focus by its index must be in its final row.
        SettleEntries(i, i);
        const CDisplayItem &e = *m_entries[std::size_t(i)];
        // Without a focused entry, forward takes entries starting at or after the lower end of the
        // chosen cells, and backward takes those starting at or before it.
        const bool fromCells = forward ? e.GetFirstCell() >= low : e.GetFirstCell() <= low;
        if (Focusable(e) && (from >= 0 || fromCells))
            found = i;
    }
    // When none is found, no entry is selected. The current cell moves to the first cell of the
    // list's first entry (forward) or last entry (backward).
    if (found < 0) {
        SetCurrentCell((forward ? m_entries.front() : m_entries.back())->GetFirstCell());
        m_anchorCell = m_currentCell;
        EnsureCellVisible(m_currentCell);
    } else {
        const CDisplayItem &e = *m_entries[std::size_t(found)];
        SetOccurrenceState(e.GetItemRef(), e.GetOccurrenceDate(), CDisplayItem::StateFocusSelected, CDisplayItem::StateFocusSelected, true);
        m_focusedEntry = found;
        SetCurrentCell(e.GetFirstCell());
        m_anchorCell = m_currentCell;
        EnsureEntryVisible(found);
    }
    DrawCellRange();
    NotifyContainer(kNotifySelectionChanged);
}

// ---- Drop on a view ----

int CCalendarViewCtrl::OnDragEnter(const QMimeData *data, int keyState, const QPoint &point)
{
    CDragState *drag = CDragState::Current();
    if (data && data->hasFormat(InternalFormatMimeType()) && drag) {
        // Every view the drag enters builds the items afresh, in its own terms: the pointer may
        // leave the view it started in before that view has seen the drag at all.
        drag->moved = true;
        BuildDragRecords();
    }
    return OnDragOver(data, keyState, point);
}

int CCalendarViewCtrl::OnDragOver(const QMimeData *data, int keyState, const QPoint &point)
{
    CDragState *drag = CDragState::Current();
    // With no data object at all, nothing may be dropped.
    if (!data)
        return kDropEffectNone;
    // Foreign data with text may be copied in; it goes to PasteFromDrop at drop time. Foreign data
    // without text is refused.
    if (!data->hasFormat(InternalFormatMimeType()) || !drag)
        return data->hasText() ? kDropEffectCopy : kDropEffectNone;
    // Ctrl turns a move into a copy.
    int effect = (keyState & kKeyStateControl) ? kDropEffectCopy : kDropEffectMove;
    const bool fromTasks = drag->sourceViewKind == kViewKindTasks && drag->sourceView != this;
    // Items dragged out of the tasks view into another view are refused by view kind 1.
    if (fromTasks && m_viewKind == 1)
        effect = kDropEffectNone;
    const bool source = drag->sourceView == this;
    int cell = CellFromPoint(point);
    // Over a point outside any cell, the previews stay at the last cell.
    if (cell < 0)
        cell = drag->lastCell;
    // In the source view a move ghosts the originals. A copy shows them plainly again and
    // unselected, since they stay where they are.
    if (source) {
        ForEachDragged(*drag, m_entries, [effect](CDisplayItem &e) {
            if (effect == kDropEffectMove)
                e.SetState(e.GetState() | kGhost);
            else
                e.SetState(e.GetState() & ~(CDisplayItem::StateFocusSelected | kGhost));
        });
    }
    // Previews are rebuilt only when the cell or the effect changes, not on every mouse move over
    // the same cell.
    if (effect != kDropEffectNone && (cell != drag->lastCell || effect != m_lastDragOverEffect)) {
        RemovePreviews();
        // Dates shift by the days between the source cell and this cell. An item at Monday 9:00
        // dragged from Monday's cell to Thursday's is previewed at Thursday 9:00. Views whose
        // cells are not dates shift nothing.
        const CDateSpan shift = m_cellsAreDates ? GetDaySpan(drag->sourceCell, cell) : CDateSpan(0.0);
        for (CDragItem &item : drag->dragItems) {
            // Records from the tasks view land at the date of the cell under the pointer, and
            // their own entry here is ghosted or unghosted to match the effect.
            if (fromTasks) {
                const int own = FindEntry(item.recordId, item.occurrenceDate);
                if (CDisplayItem *e = GetEntry(own))
                    e->SetState(effect == kDropEffectMove ? (e->GetState() | kGhost)
                                                          : (e->GetState() & ~kGhost));
                item.movedStart = GetDayDate(cell);
            } else {
                item.movedStart = item.start + shift;
            }
            // Tasks get no preview in view kind 1.
            if (item.kind == CDisplayItem::KindTask && m_viewKind == 1)
                continue;
            CItemRef preview;
            if (preview.CreateFromViewDraft(item)) {
                preview.SetRecordId(0);
                AddItem(preview);
            }
        }
        // Previews become the selection when copying, or when moving to a cell other than the
        // source cell; over the source cell a move keeps the originals selected.
        if (source && (effect == kDropEffectCopy || cell != drag->sourceCell))
            SetItemState(0, CDisplayItem::StateFocusSelected, CDisplayItem::StateFocusSelected, false);
        Refresh(true);
        InvalidateAll();
    }
    // These two values are what the next OnDragOver compares against to decide whether to rebuild.
    drag->lastCell = cell;
    m_lastDragOverEffect = effect;
    return effect;
}

void CCalendarViewCtrl::OnDragLeave()
{
    CDragState *drag = CDragState::Current();
    if (drag) {
        // Leaving the source view shows the originals selected again. Leaving another view undoes
        // the ghosting of task entries dragged in from the tasks view.
        if (drag->sourceView == this) {
            ForEachDragged(*drag, m_entries,
                           [](CDisplayItem &e) { e.SetState((e.GetState() | CDisplayItem::StateFocusSelected) & ~kGhost); });
        } else if (drag->sourceViewKind == kViewKindTasks) {
            for (const CDragItem &item : drag->dragItems) {
                if (CDisplayItem *e = GetEntry(FindEntry(item.recordId, item.occurrenceDate)))
                    e->SetState(e->GetState() & ~kGhost);
            }
        }
        // Every record goes back to its own start and lastCell to the source cell, so the next
        // view entered shifts from the start again.
        for (CDragItem &item : drag->dragItems)
            item.movedStart = item.start;
        drag->lastCell = drag->sourceCell;
    }
    RemovePreviews();
    Refresh(true);
    InvalidateAll();
    // Zeroing the last effect makes the next OnDragOver rebuild its previews even over the same
    // cell.
    m_lastDragOverEffect = 0;
}

int CCalendarViewCtrl::OnDropEx(const QMimeData *data, int effect, const QPoint &point)
{
    m_lastDropEffect = effect;
    CDragState *drag = CDragState::Current();
    const bool source = drag && drag->sourceView == this;
    if (drag) {
        const int cell = CellFromPoint(point);
        const bool sameCell = cell < 0 || cell == drag->sourceCell;
        // A move dropped back on its own source cell, or outside any cell, changes nothing. So
        // does any move within a source view whose cells are not dates. Copies and drops into
        // other views go to the container.
        if (!(source && effect == kDropEffectMove && (sameCell || !m_cellsAreDates))) {
            if (cell >= 0)
                SetCurrentCell(cell);
            if (m_container)
                m_container->MoveItems(*this, data, effect, point, *drag);
        }
        RemovePreviews();
        if (source) {
            // The source view reloads to show the stored result; a target view only refreshes.
            ReloadKeepingSelection();
        } else {
            Refresh(true);
        }
        InvalidateAll();
    } else {
        // With no drag of this program's own, the data is pasted from the data object. On failure
        // the drop reports no effect.
        if (const HRESULT pasted = PasteFromDrop(data, point); pasted != S_OK && pasted != S_FALSE) {
            m_lastDropEffect = effect = kDropEffectNone;
            // A drop the file did not take is said; one of no format a view takes is only refused.
            if (pasted != QV_E_REFUSED && m_host)
                m_host->ReportError(pasted);
        }
    }
    // After any drop the anchor collapses onto the current cell, so no range stays chosen.
    m_anchorCell = m_currentCell;
    if (source)
        DrawCellRange();
    return effect;
}

HRESULT CCalendarViewCtrl::PasteFromDrop(const QMimeData *data, const QPoint &point)
{
    return m_host ? m_host->PasteFromDataObject(data, point) : QV_E_REFUSED;
}

void CCalendarViewCtrl::OnDragFeedback(bool)
{
    CDragState *drag = CDragState::Current();
    // This acts only in the source view, and only while the pointer is not over it: the last
    // drag-over effect is zero after OnDragLeave.
    if (!drag || drag->sourceView != this || m_lastDragOverEffect != 0)
        return;
    // Only the first dragged entry is checked. While it is ghosted, all originals are shown
    // plainly and unselected, as they would be if the drag is a copy.
    if (!drag->draggedEntries.empty() && Holds(m_entries, drag->draggedEntries.front()) &&
        drag->draggedEntries.front()->HasState(kGhost)) {
        ForEachDragged(*drag, m_entries,
                       [](CDisplayItem &e) { e.SetState(e.GetState() & ~(CDisplayItem::StateFocusSelected | kGhost)); });
    }
    Refresh(true);
    InvalidateAll();
}

// ---- In-place edit ----

bool CCalendarViewCtrl::IsEditing() const
{
    // The flag alone is not enough; the host's edit box must also still be visible.
    return m_editOpen && m_host && m_host->IsEditVisible();
}

int CCalendarViewCtrl::BeginInPlaceEdit()
{
    return 1;
}

int CCalendarViewCtrl::OpenEditOverFocusedEntry(const QMargins &inset)
{
    // A read-only view beeps and opens no edit.
    if (IsReadOnly()) {
        Beep();
        return 0;
    }
    const CDisplayItem *e = GetEntry(m_focusedEntry);
    if (!e)
        return 0;
    // The edit keeps a clone of the entry, so it outlives a rebuild of the list;
    // KeepEditAcrossReload relies on this.
    EnsureEntryVisible(m_focusedEntry);
    // Read after scrolling it into view: the box may have moved.
    OpenEditFor(e->Clone(), GetEntryRect(m_focusedEntry).marginsRemoved(inset), e->GetSubject());
    return 1;
}

void CCalendarViewCtrl::EditFocusedEntryShared()
{
    if (GetSelectedCount() == 0)
        return;
    if (IsReadOnly()) {
        Beep();
        return;
    }
    const CDisplayItem *focused = GetEntry(m_focusedEntry);
    if (!focused)
        return;
    const std::uint32_t record = focused->GetItemRef();
    const CDateTime occurrence = focused->GetOccurrenceDate();
    // Only the focused occurrence stays selected. Its index is then looked up again, so focus
    // lands on the first entry of that occurrence.
    SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
    SetOccurrenceState(record, occurrence, CDisplayItem::StateFocusSelected, CDisplayItem::StateFocusSelected, true);
    m_focusedEntry = FindEntry(record, occurrence);
    if (const CDisplayItem *e = GetEntry(m_focusedEntry))
        SetCurrentCell(e->GetFirstCell());
    m_anchorCell = m_currentCell;
    BeginInPlaceEdit();
}

void CCalendarViewCtrl::OpenEditFor(std::unique_ptr<CDisplayItem> edited, const QRect &rect,
                                    const QString &text)
{
    m_editedEntry = std::move(edited);
    m_editOpen = true;
    if (m_host) {
        // The box is multi-line when taller than two rows. With rows of 16 px, a 40 px box is
        // multi-line and a 30 px box is single-line.
        m_host->ShowEdit(rect, text, rect.height() > 2 * m_rowHeight);
        m_host->FocusEdit();
    }
}

void CCalendarViewCtrl::OnEditKey(int key)
{
    // Escape discards the text. Tab and Return commit it. Both hand keyboard focus back to the
    // view; other keys are ignored.
    if (key == Qt::Key_Escape)
        EndEdit(false, true);
    else if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter)
        EndEdit(true, true);
}

void CCalendarViewCtrl::OnEditFocusLost()
{
    EndEdit(true, false);
}

void CCalendarViewCtrl::EndEdit(bool commit, bool fromKey)
{
    if (!m_editOpen)
        return;
    // The flag is cleared first, so a second EndEdit arriving while the box hides (for example
    // through OnEditFocusLost) returns at once.
    m_editOpen = false;
    // Text and modified state are read before the box is hidden.
    const bool modified = m_host && m_host->IsEditModified();
    const QString text = m_host ? m_host->EditText() : QString();
    if (m_host)
        m_host->HideEdit();
    std::unique_ptr<CDisplayItem> edited = std::move(m_editedEntry);
    bool stored = false;
    // Unchanged text is never stored, even when committing.
    if (edited && commit && modified)
        stored = StoreEditedText(*edited, text);
    // A new typed entry (ref 0) whose text was not stored is dropped with its preview, so
    // abandoning a typed item leaves nothing behind.
    if (edited && !stored && edited->GetItemRef() == 0) {
        RemoveOccurrenceEntries(0, edited->GetOccurrenceDate());
        RemovePreviews();
        Refresh(true);
        InvalidateAll();
    }
    if (fromKey && m_host)
        m_host->TakeFocus();
}

void CCalendarViewCtrl::KeepEditAcrossReload()
{
    // Only an open edit with an entry behind it is kept.
    if (!IsEditing() || !m_editedEntry)
        return;
    const std::uint32_t record = m_editedEntry->GetItemRef();
    const CDateTime occurrence = m_editedEntry->GetOccurrenceDate();
    // A reload drops the unsaved typed entry, so a copy of it is put back, selected, to keep the
    // box over an entry.
    if (record == 0 && FindEntry(0, occurrence) < 0) {
        std::unique_ptr<CDisplayItem> box = m_editedEntry->Clone();
        box->SetState(CDisplayItem::StateFocusSelected);
        AddEntry(std::move(box));
        Refresh(true);
    }
    // The focus index is renewed because the reload may have reordered the entries.
    if (const int index = FindEntry(record, occurrence); index >= 0)
        m_focusedEntry = index;
}

bool CCalendarViewCtrl::StoreEditedText(const CDisplayItem &edited, const QString &typed)
{
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    if (!doc)
        return false;
    const IItemTypeCatalog *types = doc->GetItemTypes();
    // Type prefixes in the typed text apply only when the setting is on and the document has an
    // item-type catalog.
    const bool prefixes = ProgramSettings().typePrefixShortcut != 0 && types;
    const std::uint32_t record = edited.GetItemRef();
    const bool isTask = edited.GetKind() == CDisplayItem::KindTask;
    QString text = typed;
    CItemRef ref;
    // A recurring task renamed at its current instance: the instance split off under the text.
    CItemRef instance;
    HRESULT hr = S_OK;
    // There are four paths: a new item, a recurring event (renamed in an exception), a recurring
    // task still open (split), and any other item (renamed outright). Only the existing-item paths
    // return false for unchanged text.
    if (record == 0) {
        // A new item typed into the view: the holder starts from the entry's times.
        CItemRef fresh(edited);
        ref = std::move(fresh);
        CCalendarItem *item = ref.GetItem();
        if (!item)
            return false;
        item->SetItemType(edited.GetItemTypeIndex());
        // A known prefix sets the item type from the text before the subject is set.
        if (prefixes && item->ApplyItemTypePrefix(*types, text) == CCalendarItem::PrefixResult::UnknownPrefix)
            Beep(); // the prefix names no item type: it stays in the subject
        item->SetSubject(text);
        // New items get a reminder unless the setting turns that off.
        if (!ProgramSettings().newItemsWithoutReminder)
            item->SetFlags(item->GetFlags() | CCalendarItem::FlagReminder);
    } else {
        // A load that reports success but yields no item is reported as QV_E_ITEM_LOAD.
        hr = isTask ? doc->LoadTask(record, ref) : doc->LoadEvent(record, ref);
        if ((hr != S_OK && hr != S_FALSE) || !ref.GetItem()) {
            if (m_host)
                m_host->ReportError((hr != S_OK && hr != S_FALSE) ? hr : QV_E_ITEM_LOAD);
            return false;
        }
        CCalendarItem *item = ref.GetItem();
        if (CEventItem *event = ref.GetEvent(); event && event->IsRecurring()) {
            const CDateTime occurrence = edited.GetOccurrenceDate();
            // Without an exception for this occurrence, text equal to the series subject changes
            // nothing. Once an exception exists, the text is stored there even if it matches.
            if (event->FindExceptionIndex(occurrence) < 0 && text == event->GetSubject())
                return false;
            // The exception for this occurrence is created if it does not exist yet.
            CRecurrenceException *exception = event->GetException(occurrence, true);
            if (!exception) {
                if (m_host)
                    m_host->ReportError(E_OUT_OF_MEMORY);
                return false;
            }
            exception->SetSubject(true, text);
            exception->SetModifiedTime(Now());
        } else if (CTaskItem *task = ref.GetTask();
                   task && task->IsRecurring() && !task->HasFlag(CCalendarItem::FlagSeriesClosed)) {
            if (text == task->GetSubject())
                return false;
            // The instance is saved inside the split; the series it moved on is saved just below.
            hr = SplitOffInstance(*doc, ref, text, instance);
            if ((hr != S_OK && hr != S_FALSE)) {
                if (m_host)
                    m_host->ReportError(hr);
                return false;
            }
        } else {
            if (text == item->GetSubject())
                return false;
            if (prefixes && item->ApplyItemTypePrefix(*types, text) == CCalendarItem::PrefixResult::UnknownPrefix)
                Beep();
            item->SetSubject(text);
        }
    }
    // This saves the new item, the event with its exception, the renamed item, or the series after
    // a split. m_container is non-null from here on, because `doc` came from it.
    hr = isTask ? doc->SaveTaskRef(ref) : doc->SaveEventRef(ref);
    if ((hr != S_OK && hr != S_FALSE)) {
        if (m_host)
            m_host->ReportError(hr);
        return false;
    }
    // The item comes back with every occurrence it has in the view, so all its old entries go.
    if (record == 0) {
        RemoveOccurrenceEntries(0, edited.GetOccurrenceDate());
        RemovePreviews();
    } else {
        RemoveEntriesOfRecord(record);
    }
    // After a split the renamed instance is the item the person edited; the series, moved on to
    // its next due date, shows again only where the view reaches that date.
    const bool split = instance.GetItem() != nullptr;
    // The series goes back into the view; the renamed instance is what is shown and chosen below.
    if (split)
        m_container->AddItemToView(ref, 0);
    CItemRef &shown = split ? instance : ref;
    // The split-off instance is looked up with a null occurrence date, since it is a task of its
    // own.
    const CDateTime occurrence = split ? CDateTime::Null() : edited.GetOccurrenceDate();
    // The occurrence renamed comes back chosen alone, not with the rest of its series.
    if (const CEventItem *event = shown.GetEvent(); event && event->IsRecurring()) {
        shown.SetOccurrenceDate(occurrence);
        shown.SetOneOccurrence(true);
    }
    // A null result means the stored item is not shown anywhere, which is then explained as hidden
    // by a filter.
    CCalendarViewCtrl *const shownIn = m_container->ShowStoredItem(shown, *this);
    if (shownIn == this) {
        // If the lookup by occurrence fails after a split, the first entry of the instance's
        // record is used instead.
        int index = FindEntry(shown.GetRecordId(), occurrence);
        for (int i = 0; index < 0 && split && i < GetEntryCount(); ++i)
            if (GetEntry(i)->GetItemRef() == shown.GetRecordId())
                index = i;
        if (const CDisplayItem *e = GetEntry(index)) {
            const CDateTime at = e->GetOccurrenceDate();
            SetOccurrenceState(e->GetItemRef(), at, CDisplayItem::StateFocusSelected, CDisplayItem::StateFocusSelected, true);
            m_focusedEntry = FindEntry(shown.GetRecordId(), at);
        }
    } else if (!shownIn && m_host) {
        // The warning appears only when the item is not shown; being shown in another view gives
        // no warning.
        m_host->ShowWarning(kIdsHiddenByFilter);
    }
    // Any change to a task is passed on to the container, series and split alike.
    if (isTask)
        m_container->TaskChanged(ref);
    if (split)
        m_container->OfferTaskToTaskPad(instance);
    m_container->UpdateCountPane();
    Refresh(true);
    InvalidateAll();
    NotifyContainer(kNotifySelectionChanged);
    return true;
}

HRESULT CCalendarViewCtrl::SplitRecurringTask(IViewDocument &doc, CItemRef &series, const QString &text)
{
    CItemRef instance;
    // The split-off instance is not returned to the caller, who saves the series.
    return SplitOffInstance(doc, series, text, instance);
}

// ---- Tooltips ----

int CCalendarViewCtrl::ToolHitTest(const QPoint &point, QRect &rect) const
{
    // The open zoom-day list stands over the view: a tip from below would cover it.
    if (m_container && m_container->IsZoomListOpen())
        return 0;
    int index = -1;
    const int code = HitTest(point, &index);
    // Tips come only from an entry's body or move area, never from its resize edges.
    if ((code != HitEntryBody && code != HitEntryMove) || !GetEntry(index))
        return 0;
    rect = GetEntryTextRect(index);
    // The tool id packs the entry index as index times 1024 plus 1, so index 0 gives 1 and 0 can
    // mean no tool. Index 3 gives 3073.
    return index * 1024 + 1;
}

QString CCalendarViewCtrl::ToolTipText(int toolId) const
{
    QString text;
    // The packing is undone here: for id 3073, (3073 - 1) / 1024 gives entry 3. Ids of 0 or less
    // return no text.
    if (toolId <= 0 || !GetEntryTipText((toolId - 1) / 1024, text))
        return {};
    return text;
}
