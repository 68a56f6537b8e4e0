// Input of the list view: the header (sorting, dividers, moving columns), the mouse on rows,
// the keys that move the focus and the selection, and focus changes.
#include "views/list/ItemListCtrl.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Handles input on the list: header presses, divider drags, row clicks and the keys that move the
// focus. A left press in the header records either a divider to track or a column pressed. The
// press on a row may leave m_pendingClick set, and OnLeftUp then settles it into a sort, a column
// move, a selection or an icon action. OnLeftUp acts only while the capture that OnLeftDown took
// is still held. Row selection spans from m_anchorRow to m_focusedEntry, and the focus and
// selection bits are always set and cleared together as one mask.
constexpr std::uint32_t kFocusSelected = CDisplayItem::StateFocus | CDisplayItem::StateSelected;
} // namespace

void CItemListCtrl::SelectAnchorToFocus()
{
    if (m_focusedEntry < 0)
        return;
    // The anchor is clamped to the last row, and with no anchor the range is just the focused row:
    // anchor 7 with 5 entries and focus 2 gives rows 2 to 4.
    const int anchor = m_anchorRow < 0 ? m_focusedEntry : std::min(m_anchorRow, GetEntryCount() - 1);
    const int lo = std::min(anchor, m_focusedEntry), hi = std::max(anchor, m_focusedEntry);
    // Rows in the range may still belong to unsettled runs, so they are ordered first and the bits
    // land on the entries that finally sit in those rows.
    SettleEntries(lo, hi);
    for (int i = lo; i <= hi; ++i) {
        CDisplayItem &e = *m_entries[std::size_t(i)];
        // Only entries missing one of the bits are changed and repainted.
        if ((e.GetState() & kFocusSelected) != kFocusSelected) {
            e.SetState(e.GetState() | kFocusSelected);
            InvalidateEntry(i);
        }
    }
}

void CItemListCtrl::ToggleFocusedSelection()
{
    CDisplayItem *e = GetEntry(m_focusedEntry);
    if (!e)
        return;
    // A selected entry loses both the focus and the selection bits; an unselected one gains both.
    if (e->HasState(CDisplayItem::StateSelected))
        e->SetState(e->GetState() & ~kFocusSelected);
    else
        e->SetState(e->GetState() | kFocusSelected);
    InvalidateEntry(m_focusedEntry);
    NotifyContainer(kNotifySelectionChanged);
}

// ---- Mouse ----

void CItemListCtrl::OnLeftDown(const QPoint &point, int modifiers)
{
    if (IsEditing())
        EndEdit(true, false);
    if (m_host)
        m_host->TakeFocus();
    // In the header band a divider takes precedence over the column under it. Capture is taken
    // only when one of them is hit, so a press on empty header space is ignored at button up.
    if (point.y() >= 0 && point.y() < m_headerHeight) {
        m_trackColumn = DividerAt(point);
        m_headerPress = m_trackColumn < 0 ? ColumnAtX(point.x()) : -1;
        if (m_trackColumn >= 0 || m_headerPress >= 0) {
            m_buttonDownPoint = point;
            SetCapture(true);
        }
        return;
    }
    const int index = EntryFromPoint(point);
    CDisplayItem *e = GetEntry(index);
    if (!e)
        return;
    const bool shift = modifiers & kModShift, ctrl = modifiers & kModCtrl;
    const bool selected = e->HasState(CDisplayItem::StateSelected);
    // Ctrl on a selected row defers its deselection to button up (pending 2); Ctrl on an
    // unselected row adds it at once.
    if (ctrl) {
        if (selected) {
            m_pendingClick = 2;
        } else {
            e->SetState(e->GetState() | kFocusSelected);
            InvalidateEntry(index);
        }
    } else if (shift) {
        if (!selected) {
            e->SetState(e->GetState() | kFocusSelected);
            InvalidateEntry(index);
        }
    } else {
        // A plain press on an already selected row keeps the whole selection until button up,
        // where pending 1 narrows it to this row.
        if (!selected)
            SelectOnly(index);
        // The click settles at button up: the selection, then an icon cell's action.
        m_pendingClick = 1;
    }
    InvalidateEntry(m_focusedEntry);
    m_focusedEntry = index;
    // Shift extends from the kept anchor; any other press moves the anchor to the clicked row.
    if (shift)
        SelectAnchorToFocus();
    else
        m_anchorRow = m_focusedEntry;
    InvalidateEntry(index);
    SetCapture(true);
    m_buttonDownPoint = point;
    m_dragPending = !shift && !ctrl;
}

void CItemListCtrl::OnLeftUp(const QPoint &point)
{
    if (!HasCapture())
        return;
    SetCapture(false);
    // OnDragTrack has already applied the widths; the total width may have shrunk, so the
    // horizontal position is clamped again.
    if (m_trackColumn >= 0) {
        m_trackColumn = -1;
        ClampHorzPos();
        LayoutEntries();
        InvalidateAll();
        return;
    }
    if (m_headerPress >= 0) {
        const int pressed = m_headerPress;
        m_headerPress = -1;
        const int target = ColumnAtX(point.x());
        // A release on the same column, or within DragThreshold, sorts. A farther release on
        // another column moves the pressed column there, so a press on column 2 released 30 px
        // away over column 4 calls MoveColumn(2, 4). A release outside any column does nothing.
        const bool moved = std::abs(point.x() - m_buttonDownPoint.x()) > DragThreshold();
        if (target == pressed || !moved)
            SortByColumn(pressed, SortRequest::Toggle);
        else if (target >= 0)
            MoveColumn(pressed, target);
        return;
    }
    const int pending = m_pendingClick;
    m_pendingClick = 0;
    if (!pending)
        return;
    const int index = EntryFromPoint(point);
    CDisplayItem *e = GetEntry(index);
    if (!e)
        return;
    // The deferred Ctrl deselection happens only if the row is still selected.
    if (pending == 2 && e->HasState(CDisplayItem::StateSelected)) {
        e->SetState(e->GetState() & ~kFocusSelected);
        InvalidateEntry(index);
        m_focusedEntry = index;
        m_anchorRow = index;
        NotifyContainer(kNotifySelectionChanged);
    } else if (pending == 1) {
        SelectOnly(index);
        m_anchorRow = index;
        // The icon action runs after the selection, using the id of the column at the release
        // point.
        const int visual = ColumnAtX(point.x() + 1);
        if (visual >= 0)
            OnIconCellClick(index, m_columns.IdAt(visual));
    }
}

void CItemListCtrl::OnRightDown(const QPoint &point)
{
    if (IsEditing())
        EndEdit(true, false);
    if (m_host)
        m_host->TakeFocus();
    if (point.y() >= 0 && point.y() < m_headerHeight) {
        // Kept for the header menu commands, which act on this column.
        m_rightClickColumn = ColumnAtX(point.x());
        return;
    }
    const int index = EntryFromPoint(point);
    CDisplayItem *e = GetEntry(index);
    if (!e)
        return;
    if (!e->HasState(CDisplayItem::StateSelected))
        SelectOnly(index);
    InvalidateEntry(m_focusedEntry);
    m_focusedEntry = index;
    m_anchorRow = index;
    InvalidateEntry(index);
}

void CItemListCtrl::OnDoubleClick(const QPoint &point)
{
    if (HasCapture())
        SetCapture(false);
    m_trackColumn = -1;
    m_headerPress = -1;
    if (point.y() >= 0 && point.y() < m_headerHeight) {
        // A double click on a divider autosizes that column; anywhere else in the header it does
        // nothing.
        const int divider = DividerAt(point);
        if (divider >= 0)
            AutoSizeColumn(divider);
        return;
    }
    // On an empty area, a read-only view beeps instead of asking for a new item.
    if (EntryFromPoint(point) >= 0)
        RequestOpenItem();
    else if (IsReadOnly())
        Beep();
    else
        RequestNewItem();
}

void CItemListCtrl::OnDragTrack(const QPoint &point)
{
    if (m_trackColumn < 0 || m_trackColumn >= m_columns.Count())
        return;
    // The column's left edge in client coordinates. The width is the distance to the pointer, at
    // least kMinTrackWidth: with left 200, m_horzPos 50 and pointer x 180, the distance is 30.
    const int left = m_columns.LeftOf(m_trackColumn) - m_horzPos;
    const int width = std::max(CListColumns::kMinTrackWidth, point.x() - left);
    if (width == m_columns.At(m_trackColumn).width)
        return;
    m_columns.SetWidth(m_trackColumn, width);
    // The widths have been dragged by hand, so they no longer follow the font.
    m_defaultWidths = false;
    LayoutEntries();
    InvalidateAll();
}

void CItemListCtrl::OnFocusGained()
{
    m_hasFocus = true;
    CCalendarViewCtrl::OnFocusGained();
    InvalidateEntry(m_focusedEntry);
}

void CItemListCtrl::OnFocusLost()
{
    m_hasFocus = false;
    CCalendarViewCtrl::OnFocusLost();
    InvalidateEntry(m_focusedEntry);
}

int CItemListCtrl::GetContextMenuIndex(const QPoint &point, bool fromKeyboard) const
{
    // Only a mouse click in the header opens the header menu; the keyboard menu always goes to the
    // base class.
    if (!fromKeyboard && point.y() >= 0 && point.y() < m_headerHeight) {
        m_rightClickColumn = ColumnAtX(point.x());
        return kMenuListHeader;
    }
    return CCalendarViewCtrl::GetContextMenuIndex(point, fromKeyboard);
}

// ---- Keyboard ----

bool CItemListCtrl::PreviewKey(int key, int modifiers)
{
    // Ctrl+Space toggles the focused row; Ctrl+Shift+Space is left to the base class.
    if (key == Qt::Key_Space && (modifiers & kModCtrl) && !(modifiers & kModShift)) {
        ToggleFocusedSelection();
        return true;
    }
    return CCalendarViewCtrl::PreviewKey(key, modifiers);
}

void CItemListCtrl::EditFocusedItem()
{
    Beep();
}

void CItemListCtrl::StartItemByTyping(QChar)
{
    Beep();
}

void CItemListCtrl::MoveFocusByKey(int key, int modifiers)
{
    // Left and Right only scroll and never move the focus.
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        ScrollHorizontally(key == Qt::Key_Left ? Scroll::LineUp : Scroll::LineDown);
        return;
    }
    const int count = GetEntryCount();
    if (count == 0)
        return;
    const int last = count - 1;
    // A focus of -1, or one past the end, is clamped so that moves start from a real row.
    const int focus = std::clamp(m_focusedEntry, 0, last);
    const int page = RowsPerPage();
    int next = focus;
    switch (key) {
    case Qt::Key_PageUp:
        next = std::max(0, focus - page);
        ScrollVertically(Scroll::PageUp);
        break;
    case Qt::Key_PageDown:
        next = std::min(last, focus + page);
        ScrollVertically(Scroll::PageDown);
        break;
    case Qt::Key_Home:
        next = 0;
        ScrollVertically(Scroll::Top);
        break;
    case Qt::Key_End:
        next = last;
        ScrollVertically(Scroll::Bottom);
        break;
    case Qt::Key_Up:
        next = std::max(0, focus - 1);
        break;
    case Qt::Key_Down:
        next = std::min(last, focus + 1);
        break;
    default:
        return;
    }
    const bool shift = modifiers & kModShift, ctrl = modifiers & kModCtrl;
    InvalidateEntry(m_focusedEntry);
    // Plain and Shift moves rebuild the selection from the anchor to the new focus. Ctrl alone
    // moves only the focus and leaves the selection as it is.
    if (!ctrl || shift)
        SetAllItemStates(0, kFocusSelected, true);
    // The target row is ordered first, so the focus lands on the entry that finally sits there.
    SettleEntries(next, next);
    m_focusedEntry = next;
    // Shift keeps the anchor: with anchor 3 and focus 3, Shift+Down selects rows 3 and 4.
    if (!shift)
        m_anchorRow = next;
    if (!ctrl || shift)
        SelectAnchorToFocus();
    InvalidateEntry(next);
    EnsureEntryVisible(next);
    NotifyContainer(kNotifySelectionChanged);
}
