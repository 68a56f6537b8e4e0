// The day time grid under the mouse and the keyboard: hit codes, focus keys, scrolling, typing a
// new event, the in-place edit and live resizing during a drag.
#include "core/items/ItemRef.h"
#include "core/lists/ItemTypeCatalog.h"
#include "views/base/CustomWnd.h"
#include "views/timegrid/DayViewCtrl.h"
#include "views/base/DragScrollRule.h"
#include "views/base/DragState.h"
#include "views/base/NewEventTimes.h"

#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>

namespace {


// Scroll codes that travel in the high byte of the word OnScroll takes. The low byte is always
// 0xFF, as in kPageDown << 8 | 0xFF. CDayViewWnd::OnScrollAction tests against the literal 5 for
// thumb track, so these values must stay as they are.
enum VerticalScroll
{
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    // OnScroll has no case for kThumbPosition or kThumbTrack, so both fall to its default and
    // return false. Thumb tracking goes through ScrollToRow instead.
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7,
};

} // namespace

// ---- Hit testing ----

int CDayViewCtrl::HitTest(const QPoint &point, int *index) const
{
    // Every path starts from -1 here, so a caller never reads a stale index after HitNothing.
    if (index)
        *index = -1;
    if (point.y() < 0)
        return HitNothing;
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    // With items selected and Ctrl or Shift held, the mouse only adds to or toggles the selection.
    // Any entry then answers HitEntryBody, and empty space answers HitNothing rather than a cell.
    const bool modifierMode =
        GetSelectedCount() > 0 && (mods & (Qt::ControlModifier | Qt::ShiftModifier)) != Qt::NoModifier;
    const int entry = EntryFromPoint(point);
    if (entry >= 0) {
        if (index)
            *index = entry;
        if (modifierMode)
            return HitEntryBody;
        const CDisplayItem &e = *GetEntry(entry);
        const QRect box = e.GetRect();
        // The move handle is the entry's left 16 pixels, but only on entries wider than 18 pixels.
        // For example, a box at x=100 with width 40 gives HitEntryMove for x<116, while a box 18
        // wide never does.
        if (point.x() < box.x() + 16 && box.width() > 18)
            return HitEntryMove;
        if (e.GetKind() != CDisplayItem::KindEvent)
            return HitEntryBody;
        // The entry's rect is in grid coordinates, so y is converted before the 5-pixel edge
        // tests. An edge that lies outside the shown day (FlagBeginsBefore or FlagEndsAfter)
        // cannot be dragged and counts as body.
        const int y = m_grid.ClientToGridY(point.y());
        if (y <= box.y() + 5)
            return e.HasFlag(CDisplayItem::FlagBeginsBefore) ? HitEntryBody : HitEntryStart;
        if (y >= RectBottom(box) - 5)
            return e.HasFlag(CDisplayItem::FlagEndsAfter) ? HitEntryBody : HitEntryEnd;
        return HitEntryBody;
    }
    if (modifierMode)
        return HitNothing;
    bool below = false;
    // When the point is under the last cell, it hits nothing; otherwise index gets the cell
    // number.
    const int cell = LabelColumnPointCell(point, &below);
    if (below)
        return HitNothing;
    if (index)
        *index = cell;
    return HitCell;
}

// ---- Keys ----

void CDayViewCtrl::MoveFocusByKey(int key, int modifiers)
{
    m_grid.SetViewRect(GetViewRect());
    const int rows = m_grid.RowsPerDay();
    const int focus = m_currentCell;
    // Cells are numbered column by column: cell = column * rows + row. With 48 rows, cell 100 is
    // column 2, row 4.
    const int column = focus / rows, row = focus % rows;
    const int visible = m_grid.FullRowsVisible();
    const int top = m_grid.TopRow();
    const bool ctrl = modifiers & kModCtrl;
    // Reads TopRow when called, not the captured top, so it sees any scroll that has happened
    // since.
    const auto outOfView = [&](int r) {
        return r < m_grid.TopRow() || r >= m_grid.TopRow() + m_grid.RowsShown();
    };
    switch (key) {
    case Qt::Key_PageUp: {
        // The clamp keeps PageUp inside the same day column, stopping at its first row.
        SetCurrentCell(std::max(focus - visible, column * rows + m_grid.FirstRow()));
        if (outOfView(m_currentCell % rows))
            EnsureCellVisible(m_currentCell);
        break;
    }
    case Qt::Key_PageDown: {
        SetCurrentCell(std::min(focus + visible, column * rows + rows - 1));
        const int newRow = m_currentCell % rows;
        // Landing exactly on the first row below the fully visible ones scrolls a whole page, not
        // just enough to show that row.
        if (newRow == top + visible)
            OnScroll(std::uint16_t(kPageDown << 8 | 0xFF));
        else if (outOfView(newRow))
            EnsureCellVisible(m_currentCell);
        break;
    }
    case Qt::Key_Up:
        // Up and Down stop at the first and last row and never wrap into the neighbouring column.
        if (row != m_grid.FirstRow())
            SetCurrentCell(focus - 1);
        if (outOfView(m_currentCell % rows))
            EnsureCellVisible(m_currentCell);
        break;
    case Qt::Key_Down: {
        if (row != m_grid.EndRow() - 1)
            SetCurrentCell(focus + 1);
        const int newRow = m_currentCell % rows;
        if (newRow == top + visible)
            OnScroll(std::uint16_t(kLineDown << 8 | 0xFF));
        else if (outOfView(newRow))
            EnsureCellVisible(m_currentCell);
        break;
    }
    case Qt::Key_Home:
        if (ctrl) {
            SetCurrentCell(column * rows + m_grid.FirstRow());
            OnScroll(std::uint16_t(kTop << 8 | 0xFF));
        } else {
            // Without Ctrl, Home goes to the row where the working day starts. For example, 480
            // minutes at 30 minutes per row gives row 16.
            SetCurrentCell(column * rows + m_grid.WorkStartMinutes() / m_grid.MinutesPerRow());
            EnsureCellVisible(m_currentCell);
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            SetCurrentCell(column * rows + m_grid.EndRow() - 1);
            OnScroll(std::uint16_t(kBottom << 8 | 0xFF));
        } else {
            const int endRow =
                std::max(m_grid.FirstRow(), m_grid.WorkEndMinutes() / m_grid.MinutesPerRow() - 1);
            SetCurrentCell(column * rows + endRow);
            EnsureCellVisible(m_currentCell);
        }
        break;
    case Qt::Key_Left:
        // Left in the first column, or Right in the last, asks the container to change period. The
        // focus itself stays where it is.
        if (column == 0) {
            if (m_container)
                m_container->SendCommand(kCmdPrevPeriod);
        } else {
            SetCurrentCell(focus - rows);
        }
        break;
    case Qt::Key_Right:
        if (column >= m_grid.ColumnCount() - 1) {
            if (m_container)
                m_container->SendCommand(kCmdNextPeriod);
        } else {
            SetCurrentCell(focus + rows);
        }
        break;
    default:
        // Keys not handled here return early, so the selection is left untouched.
        return;
    }
    // Runs after every handled key, so the selection follows the new focus cell as the modifiers
    // direct.
    SelectCellsFromKey(modifiers);
}

// ---- Scrolling ----

bool CDayViewCtrl::OnScroll(std::uint16_t scrollCode)
{
    const int code = scrollCode >> 8;
    // A high byte of 0xFF carries no code and does nothing.
    if (code == 0xFF)
        return false;
    m_grid.SetViewRect(GetViewRect());
    const int top = m_grid.TopRow(), visible = m_grid.FullRowsVisible();
    const int first = m_grid.FirstRow(), end = m_grid.EndRow();
    int next = top;
    switch (code) {
    case kLineUp:
        next = std::max(first, top - 1);
        break;
    case kLineDown:
        // Moves down one row but never past the last full page. The max keeps a view already past
        // that point from jumping back. For example, end 48, visible 20 and top 28 give 28, so
        // ScrollToRow reports no change.
        next = std::min(top + 1, std::max(top, end - visible));
        break;
    case kPageUp:
        next = std::max(first, top - visible);
        break;
    case kPageDown:
        // A page down is also capped at end - 1, so at least one row is always left on screen.
        next = std::min({top + visible, std::max(top, end - visible), end - 1});
        break;
    case kTop:
        next = first;
        break;
    case kBottom:
        next = std::max(first, end - visible);
        break;
    default:
        return false;
    }
    return ScrollToRow(next);
}

bool CDayViewCtrl::ScrollToRow(int row)
{
    const int top = m_grid.TopRow();
    // Only the lower bound is clamped here. The return value compares with the old top after
    // SetTopRow, so it is false whenever SetTopRow leaves the top row where it was.
    row = std::max(m_grid.FirstRow(), row);
    if (row == top)
        return false;
    m_grid.SetTopRow(row);
    // Entries are laid out again for the new top row before the repaint.
    OnEntriesChanged();
    Invalidate(QRect());
    return m_grid.TopRow() != top;
}

void CDayViewCtrl::EnsureCellVisible(int cell)
{
    m_grid.SetViewRect(GetViewRect());
    const int row = cell % m_grid.RowsPerDay();
    const int top = m_grid.TopRow();
    if (row >= top && row < top + m_grid.RowsShown())
        return;
    // A row above the view becomes the top row. A row below it becomes the last fully visible row.
    // For example, row 40 with 20 full rows puts the top at 21.
    m_grid.SetTopRow(row < top ? row : row + 1 - m_grid.FullRowsVisible());
    OnEntriesChanged();
    Invalidate(QRect());
}

void CDayViewCtrl::EnsureEntryVisible(int index)
{
    const CDisplayItem *e = GetEntry(index);
    if (!e)
        return;
    m_grid.SetViewRect(GetViewRect());
    const int height = m_grid.RowHeight();
    // The rect is in grid pixels, so dividing by the row height gives rows. For example, y=200 and
    // bottom=299 at height 20 give rows 10 to 14.
    const int start = e->GetRect().y() / height, end = RectBottom(e->GetRect()) / height;
    const int top = m_grid.TopRow();
    if (start >= top && end < top + m_grid.RowsShown())
        return;
    if (start < top)
        m_grid.SetTopRow(start);
    else
        m_grid.SetTopRow(std::min(start, std::max(0, end - m_grid.FullRowsVisible())));
    OnEntriesChanged();
    Invalidate(QRect());
}

int CDayViewCtrl::OnDragScroll(const QPoint &point) const
{
    bool below = false;
    m_grid.SetViewRect(GetViewRect());
    const int cell = m_grid.CellFromPoint(point, &below);
    // Any point whose cell is not 0, and is not the last cell with the mouse below it, asks for
    // scrolling. The rest is left to the base class.
    if (cell != 0 && !(cell == m_grid.CellCount() - 1 && below))
        return int(DropEffect::Scroll);
    return CCalendarViewCtrl::OnDragScroll(point);
}

// ---- Typing and the in-place edit ----

void CDayViewCtrl::StartItemByTyping(QChar ch)
{
    // A read-only view beeps and creates nothing.
    if (IsReadOnly()) {
        Beep();
        return;
    }
    // A typed item takes the calendar's type for new events, as every other new event does.
    QString typeName;
    int typeIndex = -1;
    if (IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr) {
        if (const IItemTypeCatalog *types = doc->GetItemTypes()) {
            typeName = NewItemTypeName(types, false);
            // Without a document, a type catalog or a type name, the item gets index -1 and an
            // empty type name.
            typeIndex = typeName.isEmpty() ? -1 : types->FindType(typeName);
        }
    }
    // The anchor may lie after the focus, so min and max put the selection in time order.
    const int first = std::min(m_anchorCell, m_currentCell), last = std::max(m_anchorCell, m_currentCell);
    const CDateTime start = GetDayDate(first);
    // The end is the end of the last selected cell, never the start of the cell after it: in a
    // work week that cell may be another day or no cell at all.
    const CDateTime end = m_grid.CellEnd(last);
    auto entry =
        std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, typeIndex, typeName, start, end - start);
    entry->SetOccurrenceDate(start);
    entry->SetFlag(CDisplayItem::FlagOwnItem, true);
    entry->SetState(CDisplayItem::StateFocusSelected);
    SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
    AddEntry(std::move(entry));
    Refresh(true);
    // The new entry is looked up again by its start, since Refresh has rebuilt the entry list.
    m_focusedEntry = FindEntry(0, start);
    EnsureEntryVisible(m_focusedEntry);
    // The new item takes the chosen cells: none stay chosen, also when it turns out to be one
    // of the banner's (a whole day, or a day and more).
    m_anchorCell = m_currentCell;
    InvalidateRange(-1, m_currentCell, true);
    InvalidateAll();
    // The typed character goes into the new editor, so it becomes the first character of the
    // subject.
    if (BeginInPlaceEdit() && m_host)
        m_host->SendCharToEdit(ch);
}

int CDayViewCtrl::BeginInPlaceEdit()
{
    const CDisplayItem *e = GetEntry(m_focusedEntry);
    // Only events can be edited in place. Anything else, or a read-only view, beeps and returns 0.
    if (IsReadOnly() || !e || e->GetKind() != CDisplayItem::KindEvent) {
        Beep();
        return 0;
    }
    EnsureEntryVisible(m_focusedEntry);
    // The editor sits 1 pixel inside the entry's border.
    const QRect rect = GetEntryRect(m_focusedEntry).adjusted(1, 1, -1, -1);
    OpenEditFor(e->Clone(), rect, e->GetSubject());
    return 1;
}

// ---- Dragging ----

void CDayViewCtrl::OnDragTrack(const QPoint &point)
{
    // Without mouse capture no drag is under way, so nothing happens.
    if (!HasCapture())
        return;
    m_grid.SetViewRect(GetViewRect());
    const int rows = m_grid.RowsPerDay();
    const int visible = m_grid.FullRowsVisible();
    bool below = false;
    const int cell = LabelColumnPointCell(point, &below);
    CDragState *drag = CDragState::Current();
    const bool itemDrag = drag && drag->sourceView == this;
    const int focusRow = m_currentCell % rows;
    // Scrolling follows the mouse's moves, one row each, never a resting mouse.
    if (point.y() < 1) {
        if (!(m_grid.TopRow() == m_grid.FirstRow() && focusRow == m_grid.FirstRow())) {
            m_grid.SetTopRow(std::max(m_grid.FirstRow(), m_grid.TopRow() - 1));
            // Focus moves up one cell with the view but not above the column's first cell. With 48
            // rows, cell 100 gives max(99, 96) = 99.
            SetCurrentCell(std::max(cell - 1, (cell / rows) * rows));
            OnEntriesChanged();
            Invalidate(QRect());
        }
    } else if (below || cell % rows >= m_grid.TopRow() + visible) {
        // Scrolling down stops once the last page is shown and focus is on the last row.
        if (!(m_grid.TopRow() == m_grid.EndRow() - visible && focusRow == m_grid.EndRow() - 1)) {
            m_grid.SetTopRow(
                std::min(m_grid.TopRow() + 1, std::max(m_grid.FirstRow(), m_grid.EndRow() - visible)));
            SetCurrentCell(cell);
            OnEntriesChanged();
            Invalidate(QRect());
        }
    } else {
        SetCurrentCell(cell);
    }
    // A plain selection drag only repaints the cells from anchor to focus.
    if (!itemDrag) {
        InvalidateRange(m_anchorCell, m_currentCell, true);
        return;
    }

    // While an item is dragged, the anchor follows the focus, so no cell range builds up.
    m_anchorCell = m_currentCell;
    drag->moved = true;
    GhostDraggedEntries(*drag, CDisplayItem::StateFocusSelected);
    if (drag->dragItems.empty())
        return;
    CDragItem &item = drag->dragItems.front();
    const CDateTime start = item.movedStart;
    const CDateTime end = start + item.duration;
    bool changed = false;
    if (drag->mode == CDragState::ModeResizeStart) {
        const CDateTime newStart = GetDayDate(m_currentCell);
        // Dragging the start past the end makes the item zero length at its end, and it is changed
        // only once. Modes other than the two resizes change nothing here, so they show no preview
        // from this code.
        if (newStart > end) {
            if (item.duration.GetTotalDays() != 0.0) {
                item.movedStart = end;
                item.duration = CDateSpan(0.0);
                changed = true;
            }
        } else if (newStart != start) {
            item.movedStart = newStart;
            item.duration = end - newStart;
            changed = true;
        }
    } else if (drag->mode == CDragState::ModeResizeEnd) {
        const CDateTime newEnd = m_grid.CellEnd(m_currentCell);
        // Dragging the end above the start likewise makes the item zero length at its start.
        if (newEnd < start) {
            if (item.duration.GetTotalDays() != 0.0) {
                item.duration = CDateSpan(0.0);
                changed = true;
            }
        } else if (newEnd != end) {
            item.duration = newEnd - start;
            changed = true;
        }
    }
    if (!changed)
        return;
    ShowDragPreview(item);
}

void CDayViewCtrl::BuildDragRecords()
{
    CCalendarViewCtrl::BuildDragRecords();
    CDragState *drag = CDragState::Current();
    // Only drags from another view are placed here; drags from this grid keep the records the base
    // class built.
    if (!drag || drag->sourceView == this || drag->dragItems.empty())
        return;
    // Items from another window arrive one row long at the top visible row of the first
    // column; moving over the grid shifts them from there.
    const int top = m_grid.TopRow();
    for (CDragItem &item : drag->dragItems) {
        item.start = GetDayDate(top);
        item.movedStart = item.start;
        item.duration = m_grid.RowSpan();
    }
    drag->sourceCell = drag->lastCell = top;
}
