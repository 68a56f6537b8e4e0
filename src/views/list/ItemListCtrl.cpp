// The list view: columns, settings, sorting, geometry, copy as text and cell tooltips.
#include "views/list/ItemListCtrl.h"

#include "core/items/ItemRef.h"
#include "core/lists/LogFont.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "views/base/CustomWnd.h"
#include "views/list/ListEntryRules.h"

#include <QCollator>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <optional>

namespace {

// These section and view-kind indices are compared with m_sectionIndex and m_viewKind.
// kDefaultFontPoints is the font size used when none is stored.
constexpr int kSectionTasks = 41;
constexpr int kSectionTaskPad = 42;
constexpr int kViewKindTasks = 7;
constexpr int kDefaultFontPoints = 8;
// Text columns auto-size to their header text plus this, or their widest cell.
constexpr int kHeaderTextPad = 10;
constexpr int kAutoWidthPad = 5;
// The header's sort mark beside the text, and the insets of a cell's text.
constexpr int kSortMarkRoom = 12;
constexpr int kCellPad = 4;
// A divider can be grabbed this far on either side.
constexpr int kDividerReach = 3;
// Tips show for cells whose text is cut: at least as wide as the cell less this.
constexpr int kTipSlack = 7;

} // namespace

QString CItemListCtrl::LastColumnText()
{
    return QStringLiteral("At least one column must be shown in a view.");
}

CItemListCtrl::CItemListCtrl()
{
    m_viewKind = 6;
    m_cellsAreDates = 0;
    m_vertical = 0; // dividers resize sideways
    // The list starts at today, and rows are 18 pixels high until LoadFonts measures the font.
    m_viewDate = TodayForDisplay();
    m_firstDate = m_viewDate;
    m_rowHeight = 18;
}

CItemListCtrl::~CItemListCtrl() = default;

QString CItemListCtrl::GetSection() const
{
    // The section name comes from the section index, so each mode reads and saves its layout and
    // options separately.
    return GetConstString(m_sectionIndex);
}

// ---- Own virtuals ----

void CItemListCtrl::SetSortColumn(int visual, bool ascending)
{
    // An out-of-range visual index clears the sort (id -1), so GetSortColumnId falls back to the
    // view kind's default.
    if (visual < 0 || visual >= m_columns.Count())
        m_columns.SetSort(-1, true);
    else
        m_columns.SetSort(m_columns.IdAt(visual), ascending);
}

int CItemListCtrl::GetSortColumnId(bool &ascending) const
{
    // With no sort column, task views sort by 35 and all others by 16, both ascending.
    if (m_columns.SortId() < 0) {
        ascending = true;
        return m_viewKind == kViewKindTasks ? 35 : 16;
    }
    ascending = m_columns.Ascending();
    return m_columns.SortId();
}

bool CItemListCtrl::OnIconCellClick(int row, int columnId)
{
    const CDisplayItem *e = GetEntry(row);
    // Only the icon column 33 of a task row toggles. Any other click is left to the caller by
    // returning false.
    if (!e || columnId != 33 || e->GetKind() != CDisplayItem::KindTask)
        return false;
    IViewDocument *doc = m_container ? m_container->GetDocument() : nullptr;
    if (!doc)
        return false;
    // A read-only view refuses with a beep, and the click counts as unhandled.
    if (IsReadOnly()) {
        Beep();
        return false;
    }
    CItemRef ref;
    HRESULT hr = doc->LoadTask(e->GetItemRef(), ref);
    // The toggle runs only when the task loaded. Either failure is reported once through the host.
    // The result is true because the click was taken, even when it failed.
    if (!Failed(hr))
        hr = doc->ToggleTaskCompleted(ref);
    if (Failed(hr) && m_host)
        m_host->ReportError(hr);
    return true;
}

bool CItemListCtrl::AcceptsColumn(int id) const
{
    return FindListColumn(id) != nullptr;
}

void CItemListCtrl::GetDefaultColumns(bool, int &sortId, std::vector<int> &ids) const
{
    // The base view has no default columns; derived views supply them.
    sortId = 0;
    ids.clear();
}

void CItemListCtrl::LoadDefaultLayout()
{
    int sortId = 0;
    std::vector<int> ids;
    GetDefaultColumns(false, sortId, ids);
    m_columns.SetDefault(
        ids, sortId, [this](int id) { return AcceptsColumn(id); }, m_sectionIndex == kSectionTaskPad);
    // Widths are fitted to the fonts, and m_defaultWidths makes later font loads fit them again.
    FitDefaultWidths();
}

int CItemListCtrl::FittingWidth(int columnId) const
{
    const ListColumnInfo *info = FindListColumn(columnId);
    // Icon columns and unknown ids give 0, so the caller's base width wins.
    if (!info || info->icon)
        return 0;
    // The header keeps room for its sort mark; overdue rows are drawn bold.
    const QFontMetrics normal(m_fonts[0]), bold(m_fonts[2]);
    // For example, a 40-pixel header text gives 40 + 10 + 12 = 62. A bold sample 70 pixels wide
    // gives 70 + 5 + 4 = 79, so 79 is returned.
    int widest = normal.horizontalAdvance(QString::fromLatin1(info->text)) + kHeaderTextPad + kSortMarkRoom;
    for (const QString &sample : ListColumnSamples(columnId))
        widest = std::max(widest, bold.horizontalAdvance(sample) + kAutoWidthPad + kCellPad);
    return widest;
}

void CItemListCtrl::FitDefaultWidths()
{
    for (int v = 0; v < m_columns.Count(); ++v) {
        const int id = m_columns.IdAt(v);
        const ListColumnInfo *info = FindListColumn(id);
        if (!info || info->icon)
            continue;
        // The TaskPad's subject (id 4) starts from its own width. Every column grows to fit its
        // texts but never goes below its base.
        const int base =
            (id == 4 && m_sectionIndex == kSectionTaskPad) ? CListColumns::kTaskPadSubjectWidth : info->width;
        m_columns.SetWidth(v, std::max(base, FittingWidth(id)));
    }
    m_defaultWidths = true;
    if (m_sectionIndex == kSectionTaskPad)
        FitSubjectToPane();
}

void CItemListCtrl::FitSubjectToPane()
{
    // The TaskPad stands in a pane about one month wide: its subject takes the room the pane
    // leaves, so that it ends inside the pane with an ellipsis instead of running off its edge.
    const int visual = m_columns.VisualIndexOf(4);
    const int room = Client().width();
    if (visual < 0 || room <= 0)
        return;
    const int others = m_columns.TotalWidth() - m_columns.At(visual).width;
    // For example, in a pane 400 wide with the other columns taking 250, the subject gets 150. If
    // that is below kTaskPadSubjectWidth, it takes the room from its own left edge to the pane's
    // edge instead.
    int width = room - others; // every column shows and the subject fills the rest
    if (width < CListColumns::kTaskPadSubjectWidth)
        width = room - m_columns.LeftOf(visual); // the columns after it scroll in
    // The width is never less than the header and samples need.
    m_columns.SetWidth(visual, std::max(width, FittingWidth(4)));
}

int CItemListCtrl::GetAutoWidth(int columnId) const
{
    const ListColumnInfo *info = FindListColumn(columnId);
    if (!info)
        return 0;
    // Icon columns have one fixed width.
    if (info->icon)
        return CListColumns::kIconWidth;
    // Each row measured in the font it is drawn in.
    const QFontMetrics metrics[] = {QFontMetrics(m_fonts[0]), QFontMetrics(m_fonts[1]),
                                    QFontMetrics(m_fonts[2])};
    int widest = metrics[0].horizontalAdvance(QString::fromLatin1(info->text)) + kHeaderTextPad;
    for (const auto &e : m_entries) {
        // CellText completes summary entries, so auto-sizing reads every entry whole.
        const QString text = CellText(*e, columnId);
        // ListRowEmphasisOf picks which of the three metrics matches the font the row is drawn in.
        widest = std::max(widest, metrics[int(ListRowEmphasisOf(*e))].horizontalAdvance(text));
    }
    // For example, a 50-pixel header (50 + 10 = 60) and a widest cell of 90 give 95.
    return widest + kAutoWidthPad;
}

void CItemListCtrl::PrepareSortKeys(int) {}

bool CItemListCtrl::IsRowSelectionHidden(int) const
{
    return false;
}

bool CItemListCtrl::GetCellText(const CDisplayItem &entry, int columnId, QString &text) const
{
    return ListCellText(entry, columnId, text);
}

QString CItemListCtrl::CellText(const CDisplayItem &entry, int columnId) const
{
    // The entries are the list's own; one made from a summary gets its texts on first reading.
    if (entry.HasFlag(CDisplayItem::FlagSummaryOnly))
        CompleteEntry(const_cast<CDisplayItem &>(entry));
    QString text;
    // A cell without text gives an empty string.
    if (!GetCellText(entry, columnId, text))
        return {};
    return text;
}

// ---- Settings ----

void CItemListCtrl::LoadLayout()
{
    int sortId = 0;
    std::vector<int> ids;
    GetDefaultColumns(false, sortId, ids);
    const bool stored = m_columns.Load(
        GetSection(), [this](int id) { return AcceptsColumn(id); }, ids, sortId,
        m_sectionIndex == kSectionTaskPad);
    // A loaded layout keeps its stored widths, so later font loads do not fit them again.
    // LoadDefaultLayout turns this back on when it is used.
    m_defaultWidths = false;
    // A missing or unfitting saved layout gives the view's default columns.
    if (!stored)
        LoadDefaultLayout();
    // This makes LoadViewOptions read only the options from now on, not the columns.
    m_layoutLoaded = true;
    LoadListOptions();
}

void CItemListCtrl::LoadListOptions()
{
    const QString section = GetSection();
    // The task colours are read from the task section, so every list shares them. Their defaults
    // are given as COLORREF values.
    m_solidSelection = GetProfileInt(section, QStringLiteral("STDS"), 1);
    const QString tasks = GetConstString(kSectionTasks);
    m_overdueColour = COLORREF(GetProfileInt(tasks, QStringLiteral("TCO"), 0x0000FF));
    m_completedColour = COLORREF(GetProfileInt(tasks, QStringLiteral("TCC"), 0x848484));
    // This keeps the horizontal position within the columns' total width.
    ClampHorzPos();
}

bool CItemListCtrl::SaveLayout() const
{
    return m_columns.Save(GetSection());
}

void CItemListCtrl::LoadViewOptions()
{
    // Base options first, then the list's own.
    CCalendarViewCtrl::LoadViewOptions();
    // The layout comes from the settings once; later reloads of the options keep the columns
    // as the user left them, which are saved when the window goes.
    if (m_layoutLoaded)
        LoadListOptions();
    else
        LoadLayout();
}

bool CItemListCtrl::LoadFonts(bool)
{
    const LogFont lf = LoadFontSettingPoints(GetSection(), QStringLiteral("Font"), kDefaultFontPoints);
    QFont font(lf.FaceName());
    // A stored size below 1 point is raised to 1. A weight of 700 or more counts as bold.
    font.setPointSize(std::max(1, int(lf.height)));
    font.setBold(lf.weight >= 700);
    font.setItalic(lf.italic != 0);
    // Three fonts are passed in this order: plain, struck out, and bold.
    QFont strike = font;
    strike.setStrikeOut(true);
    QFont bold = font;
    bold.setBold(true);
    SetFonts(font, strike, bold);

    const QFontMetrics fm(font);
    const int height = fm.height() + fm.descent() / 2;
    // For example, height 13 with descent 3 gives 13 + 1 = 14, which is under 16, so rows are 18.
    // Height 16 with descent 4 gives 18, so rows are 20.
    m_rowHeight = height < 16 ? 18 : height + 2;
    m_headerHeight = fm.height() + 7;
    if (m_defaultWidths)
        FitDefaultWidths();
    // Row and header heights changed, so the scroll positions and row rectangles are recomputed.
    ClampFirstRow();
    ClampHorzPos();
    LayoutEntries();
    InvalidateAll();
    return true;
}

// ---- Commands ----

void CItemListCtrl::SortByColumn(int visual, SortRequest request)
{
    if (visual < 0 || visual >= m_columns.Count())
        return;
    const int id = m_columns.IdAt(visual);
    bool ascending = true;
    switch (request) {
    case SortRequest::Toggle:
        // A toggle sorts descending only when this column already sorts ascending. A new column,
        // or one sorted descending, sorts ascending.
        ascending = !(m_columns.SortId() == id && m_columns.Ascending());
        break;
    case SortRequest::Ascending:
        ascending = true;
        break;
    case SortRequest::Descending:
        ascending = false;
        break;
    }
    // A wait cursor covers the sort, which may read summary entries whole.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    m_columns.SetSort(id, ascending);
    // With fewer than two rows only the sort key changes, and no row moves.
    if (GetEntryCount() > 1) {
        SortDisplayItems();
        LayoutEntries();
        EnsureEntryVisible(m_focusedEntry);
    }
    QGuiApplication::restoreOverrideCursor();
    InvalidateAll();
}

void CItemListCtrl::HideColumn(int visual)
{
    if (visual < 0 || visual >= m_columns.Count())
        return;
    // The last column cannot be hidden. The host shows the reason instead.
    if (m_columns.Count() <= 1) {
        if (m_host)
            m_host->ShowInfoText(LastColumnText());
        return;
    }
    m_columns.Remove(m_columns.IdAt(visual));
    // The remembered column no longer names the same one.
    m_rightClickColumn = -1;
    ClampHorzPos();
    LayoutEntries();
    InvalidateAll();
}

void CItemListCtrl::AutoSizeColumn(int visual)
{
    if (visual < 0 || visual >= m_columns.Count())
        return;
    m_columns.SetWidth(visual, GetAutoWidth(m_columns.IdAt(visual)));
    // A manual size stops later font loads from fitting widths again.
    m_defaultWidths = false;
    ClampHorzPos();
    LayoutEntries();
    InvalidateAll();
}

void CItemListCtrl::MoveColumn(int fromVisual, int toVisual)
{
    m_columns.Move(fromVisual, toVisual);
    InvalidateAll();
}

void CItemListCtrl::ApplyFieldValues(const std::vector<std::uint32_t> &values)
{
    // The direction is saved before the new layout and put back for whichever sort id remains.
    const bool ascending = m_columns.Ascending();
    m_columns.SetFieldValues(values, [this](int id) { return AcceptsColumn(id); });
    m_defaultWidths = false;
    if (m_columns.SortId() >= 0)
        m_columns.SetSort(m_columns.SortId(), ascending);
    m_rightClickColumn = -1;
    ClampHorzPos();
    LayoutEntries();
    InvalidateAll();
}

bool CItemListCtrl::OnCommand(int commandId)
{
    // These commands act on the column last right-clicked in the header (see GetContextMenuIndex).
    const int column = m_rightClickColumn;
    switch (commandId) {
    case kCmdSortAscending:
        // Sorting ascending on the column that already sorts ascending does nothing.
        if (column >= 0 && column < m_columns.Count() &&
            !(m_columns.SortId() == m_columns.IdAt(column) && m_columns.Ascending()))
            SortByColumn(column, SortRequest::Ascending);
        return true;
    case kCmdSortDescending:
        if (column >= 0 && column < m_columns.Count())
            SortByColumn(column, SortRequest::Descending);
        return true;
    case kCmdHideColumn:
        HideColumn(column);
        return true;
    case kCmdFieldChooser: {
        // Without a field chooser callback the command is still taken, and nothing happens.
        if (!m_fieldChooser)
            return true;
        std::vector<std::uint32_t> values = m_columns.FieldValues();
        int sortId = 0;
        std::vector<int> available, defaults;
        // `available` is every accepted field and `defaults` is what Restore brings back. The
        // sortId from these calls is not used.
        GetDefaultColumns(true, sortId, available);
        GetDefaultColumns(false, sortId, defaults);
        if (m_fieldChooser(values, available, defaults)) {
            ApplyFieldValues(values);
            // Kept at once: the chosen columns must not wait for the window to close.
            SaveLayout();
        }
        return true;
    }
    default:
        return false;
    }
}

bool CItemListCtrl::IsCommandChecked(int commandId) const
{
    const int column = m_rightClickColumn;
    // Sort checks show only when the right-clicked column is the sort column.
    if (column < 0 || column >= m_columns.Count() || m_columns.SortId() != m_columns.IdAt(column))
        return false;
    if (commandId == kCmdSortAscending)
        return m_columns.Ascending();
    if (commandId == kCmdSortDescending)
        return !m_columns.Ascending();
    return false;
}

// ---- Dates: a list has no date cells ----

CDateTime CItemListCtrl::GetDayDate(int) const
{
    // No cell is a day, so every row reports today.
    return TodayForDisplay();
}

CDateSpan CItemListCtrl::GetCellSpan(int) const
{
    const int minutes = ProgramSettings().defaultDurationMinutes;
    // A duration of 0 is taken as 1, and the result is kept within 1 to 720 minutes. For example,
    // 0 gives 1 and 900 gives 720.
    return CDateSpan::FromMinutes(std::clamp(minutes == 0 ? 1 : minutes, 1, 720));
}

CDateSpan CItemListCtrl::GetDaySpan(int, int) const
{
    return CDateSpan(0.0);
}

void CItemListCtrl::SetDate(const CDateTime &date)
{
    // A new date empties the list; the caller adds the new date's items.
    RemoveAllEntries();
    m_viewDate = date;
    m_firstDate = date;
}

// ---- Entries ----

void CItemListCtrl::RemoveEntryAt(int index)
{
    if (index < 0 || index >= GetEntryCount())
        return;
    // Runs cover the rows [first, last). For example, a run 3..6 with row 4 removed becomes 3..5.
    // A run left with fewer than two rows has nothing to order and is dropped.
    m_entries.erase(m_entries.begin() + index);
    // The rows after it move up by one, runs with them; a run left with one row is in order.
    std::vector<ListEntryRun> runs;
    runs.reserve(m_unsettled.size());
    for (ListEntryRun run : m_unsettled) {
        if (run.first > index)
            --run.first;
        if (run.last > index)
            --run.last;
        if (run.last - run.first > 1)
            runs.push_back(run);
    }
    m_unsettled = std::move(runs);
    const int last = GetEntryCount() - 1;
    // Focus and anchor follow their entries and stay within the list. On an emptied list both
    // become -1.
    auto shift = [index, last](int &row) {
        if (row > index)
            --row;
        row = std::min(row, last);
    };
    shift(m_focusedEntry);
    shift(m_anchorRow);
    ClampFirstRow();
}

void CItemListCtrl::RemoveAllEntries()
{
    m_entries.clear();
    m_unsettled.clear();
    m_focusedEntry = -1;
    m_anchorRow = -1;
    m_firstRow = 0;
}

void CItemListCtrl::SortDisplayItems()
{
    // Fewer than two rows are already in order, and no runs remain.
    if (GetEntryCount() < 2) {
        m_unsettled.clear();
        return;
    }
    // Pointers survive the reorder where indices do not. Focus and anchor are found again through
    // them.
    const CDisplayItem *focused = GetEntry(m_focusedEntry);
    const CDisplayItem *anchor = GetEntry(m_anchorRow);
    bool ascending = true;
    const int sortId = GetSortColumnId(ascending);
    // This lets a derived view complete the entries a key needs before the sort reads them.
    PrepareSortKeys(sortId);
    // The lazy sort returns the runs of rows it left unordered. The key and direction are kept so
    // that SettleRuns orders those runs the same way later.
    m_unsettled = SortListEntriesLazily(m_entries, sortId, ascending, [this](CDisplayItem &e) { CompleteEntry(e); });
    m_runSortId = sortId;
    m_runAscending = ascending;
    auto indexOf = [this](const CDisplayItem *e) {
        for (int i = 0; i < GetEntryCount(); ++i) {
            if (m_entries[std::size_t(i)].get() == e)
                return i;
        }
        // An entry that is not found maps to row 0.
        return 0;
    };
    if (m_focusedEntry >= 0)
        m_focusedEntry = indexOf(focused);
    if (m_anchorRow >= 0)
        m_anchorRow = indexOf(anchor);
    // Rows held by index keep their entries only once their ties are in order.
    SettleRuns(m_focusedEntry, m_focusedEntry, false);
    SettleRuns(m_anchorRow, m_anchorRow, false);
    // Last, every run that holds a selected or focused row is settled.
    SettleRuns(0, GetEntryCount() - 1, true);
}

void CItemListCtrl::SettleEntries(int first, int last) const
{
    // The order is fixed by the sort; settling only reads what decides it, so a const reader may
    // ask for it.
    if (!m_unsettled.empty())
        const_cast<CItemListCtrl *>(this)->SettleRuns(first, last, false);
}

void CItemListCtrl::ReadShownEntries() const
{
    // Draw also reaches the row cut off at the bottom.
    const int end = std::min(GetEntryCount(), m_firstRow + RowsPerPage() + 1);
    for (int i = m_firstRow; i < end; ++i)
        GetEntry(i);
}

void CItemListCtrl::SettleMarkedEntries() const
{
    if (!m_unsettled.empty())
        const_cast<CItemListCtrl *>(this)->SettleRuns(0, GetEntryCount() - 1, true);
}

int CItemListCtrl::FindEntry(std::uint32_t recordId, const CDateTime &occurrence) const
{
    // Settling the run that holds the found row may move that row. When a run was settled (the
    // count fell), the search is run again on the new order.
    const int found = CCalendarViewCtrl::FindEntry(recordId, occurrence);
    if (found < 0 || m_unsettled.empty())
        return found;
    const std::size_t before = m_unsettled.size();
    SettleEntries(found, found);
    return m_unsettled.size() == before ? found : CCalendarViewCtrl::FindEntry(recordId, occurrence);
}

void CItemListCtrl::SettleRuns(int first, int last, bool markedOnly)
{
    if (m_unsettled.empty() || first > last || last < 0)
        return;
    // This relies on m_unsettled being in row order without overlaps. Runs ending at or before
    // `first` are skipped. For example, [2,5) is skipped for first = 5.
    const auto from = std::partition_point(m_unsettled.begin(), m_unsettled.end(),
                                           [first](const ListEntryRun &run) { return run.last <= first; });
    // A collator is only made once a run is actually settled.
    std::optional<QCollator> collator;
    const auto complete = [this](CDisplayItem &e) { CompleteEntry(e); };
    // `kept` compacts in place: runs left alone move down over settled ones, and the gap up to
    // `it` is erased at the end.
    auto kept = from;
    auto it = from;
    for (; it != m_unsettled.end() && it->first <= last; ++it) {
        const ListEntryRun run = *it;
        const auto begin = m_entries.begin() + run.first, end = m_entries.begin() + run.last;
        // With markedOnly, runs without a selected or focused row are kept unsettled.
        if (markedOnly && std::none_of(begin, end, [](const auto &e) {
                return (e->GetState() & (CDisplayItem::StateSelected | CDisplayItem::StateFocus)) != 0;
            })) {
            *kept++ = run;
            continue;
        }
        const auto holds = [&run](int row) { return row >= run.first && row < run.last; };
        // The focused and anchor rows are followed by pointer through the run's reorder.
        const CDisplayItem *focused = holds(m_focusedEntry) ? m_entries[std::size_t(m_focusedEntry)].get() : nullptr;
        const CDisplayItem *anchor = holds(m_anchorRow) ? m_entries[std::size_t(m_anchorRow)].get() : nullptr;
        if (!collator)
            collator.emplace(ListCollator());
        SettleListEntries(m_entries, run, m_runSortId, m_runAscending, complete, &*collator);
        for (int i = run.first; i < run.last; ++i) {
            CDisplayItem *e = m_entries[std::size_t(i)].get();
            // Rows that moved within the run get their rectangles again.
            e->SetRect(GetEntryRect(i));
            if (e == focused)
                m_focusedEntry = i;
            if (e == anchor)
                m_anchorRow = i;
        }
    }
    m_unsettled.erase(kept, it);
}

// ---- Geometry ----

QRect CItemListCtrl::Client() const
{
    // Without a host the client is empty. RowsPerPage then gives 1, and FitSubjectToPane does
    // nothing.
    return m_host ? m_host->ClientRect() : QRect();
}

int CItemListCtrl::RowsPerPage() const
{
    if (m_rowHeight <= 0)
        return 1;
    // The result is always at least 1. For example, a client 200 high with a header of 20 and rows
    // of 18 gives (200 - 20 - 1) / 18 = 9.
    return std::max(1, (Client().height() - m_headerHeight - 1) / m_rowHeight);
}

int CItemListCtrl::LastFirstRow() const
{
    return std::max(0, GetEntryCount() - RowsPerPage());
}

void CItemListCtrl::ClampFirstRow()
{
    m_firstRow = std::clamp(m_firstRow, 0, LastFirstRow());
}

void CItemListCtrl::ClampHorzPos()
{
    // For example, columns 900 wide in a 600-pixel client can scroll from 0 to 300.
    m_horzPos = std::clamp(m_horzPos, 0, std::max(0, m_columns.TotalWidth() - Client().width()));
}

void CItemListCtrl::RecalcLayout()
{
    // While widths are still the defaults, the TaskPad's subject follows the pane's size.
    if (m_defaultWidths && m_sectionIndex == kSectionTaskPad)
        FitSubjectToPane();
    ClampFirstRow();
    ClampHorzPos();
}

QRect CItemListCtrl::GetHeaderItemRect(int visual) const
{
    if (visual < 0 || visual >= m_columns.Count())
        return {};
    // Header cells scroll sideways with the rows.
    return QRect(m_columns.LeftOf(visual) - m_horzPos, 0, m_columns.At(visual).width, m_headerHeight);
}

int CItemListCtrl::DividerAt(const QPoint &point) const
{
    if (point.y() < 0 || point.y() >= m_headerHeight)
        return -1;
    // The rightmost divider within reach wins, so zero-width columns can be widened again.
    for (int v = m_columns.Count() - 1; v >= 0; --v) {
        const int right = m_columns.LeftOf(v) + m_columns.At(v).width - m_horzPos;
        // The point must be within 3 pixels. Icon columns cannot be resized from their divider.
        if (std::abs(point.x() - right) <= kDividerReach && !IsIconColumn(m_columns.IdAt(v)))
            return v;
    }
    return -1;
}

int CItemListCtrl::ColumnAtX(int x) const
{
    return m_columns.VisualAt(x + m_horzPos);
}

QRect CItemListCtrl::GetEntryRect(int index) const
{
    if (index < 0 || index >= GetEntryCount())
        return {};
    // Rows above the first shown row get negative tops. For example, with a header of 20, rows of
    // 18 and first row 5, row 7 starts at y 56.
    return QRect(-m_horzPos, m_headerHeight + (index - m_firstRow) * m_rowHeight, m_columns.TotalWidth(),
                 m_rowHeight);
}

QRect CItemListCtrl::GetEntryTextRect(int index) const
{
    return GetEntryRect(index);
}

void CItemListCtrl::LayoutEntries()
{
    for (int i = 0; i < GetEntryCount(); ++i)
        m_entries[std::size_t(i)]->SetRect(GetEntryRect(i));
}

int CItemListCtrl::EntryFromPoint(const QPoint &point) const
{
    // Points in the header, right of the last column, or with no row height hit no row.
    if (point.y() < m_headerHeight || point.x() + m_horzPos >= m_columns.TotalWidth() || m_rowHeight <= 0)
        return -1;
    const int row = (point.y() - m_headerHeight) / m_rowHeight + m_firstRow;
    return row < GetEntryCount() ? row : -1;
}

int CItemListCtrl::HitTest(const QPoint &point, int *index) const
{
    if (index)
        *index = -1;
    // A divider of the header answers as an entry edge so that the cursor shows it resizes.
    if (point.y() >= 0 && point.y() < m_headerHeight)
        return DividerAt(point) >= 0 ? HitEntryEnd : HitNothing;
    const int row = EntryFromPoint(point);
    if (row < 0)
        return HitNothing;
    if (index)
        *index = row;
    return HitEntryBody;
}

void CItemListCtrl::EnsureEntryVisible(int index)
{
    if (index < 0 || index >= GetEntryCount())
        return;
    const int before = m_firstRow;
    // The page moves as little as it can: a row above it goes to the top, and one below it goes to
    // the bottom.
    if (index < m_firstRow)
        m_firstRow = index;
    else if (index >= m_firstRow + RowsPerPage())
        m_firstRow = index - RowsPerPage() + 1;
    ClampFirstRow();
    // The rows are only laid out and repainted when the page moved.
    if (m_firstRow != before) {
        LayoutEntries();
        InvalidateAll();
    }
}

// ---- Scrolling ----

bool CItemListCtrl::ScrollVertically(Scroll how, int trackRow)
{
    const int page = RowsPerPage();
    const int before = m_firstRow;
    switch (how) {
    case Scroll::LineUp:
        --m_firstRow;
        break;
    case Scroll::LineDown:
        ++m_firstRow;
        break;
    case Scroll::PageUp:
        m_firstRow -= page;
        break;
    case Scroll::PageDown:
        // With fewer than two pages left, the last row goes to the bottom.
        if (GetEntryCount() - m_firstRow < 2 * page)
            m_firstRow = LastFirstRow();
        else
            m_firstRow += page;
        break;
    case Scroll::Top:
        m_firstRow = 0;
        break;
    case Scroll::Bottom:
        m_firstRow = LastFirstRow();
        break;
    case Scroll::Track:
        m_firstRow = trackRow;
        break;
    }
    // Every scroll is clamped, so LineUp at the top returns false.
    ClampFirstRow();
    if (m_firstRow == before)
        return false;
    LayoutEntries();
    InvalidateAll();
    return true;
}

bool CItemListCtrl::ScrollHorizontally(Scroll how, int trackPos)
{
    const int width = Client().width();
    const int before = m_horzPos;
    switch (how) {
    case Scroll::LineUp:
        // A line is an eighth of the client width, and at least 1 pixel.
        m_horzPos -= std::max(1, width / 8);
        break;
    case Scroll::LineDown:
        m_horzPos += std::max(1, width / 8);
        break;
    case Scroll::PageUp:
        m_horzPos -= width;
        break;
    case Scroll::PageDown:
        m_horzPos += width;
        break;
    case Scroll::Top:
        m_horzPos = 0;
        break;
    case Scroll::Bottom:
        m_horzPos = m_columns.TotalWidth() - width;
        break;
    case Scroll::Track:
        m_horzPos = trackPos;
        break;
    }
    ClampHorzPos();
    if (m_horzPos == before)
        return false;
    LayoutEntries();
    InvalidateAll();
    return true;
}

bool CItemListCtrl::OnScroll(std::uint16_t scrollCode)
{
    // The high byte asks for vertical scrolling and the low byte for horizontal; 0 means up or
    // left and 1 means down or right. Vertical wins, so 0x0100 scrolls one line down and 0x0001
    // one line right.
    const int vertical = scrollCode >> 8, horizontal = scrollCode & 0xFF;
    if (vertical == 0 || vertical == 1) {
        ScrollVertically(vertical == 0 ? Scroll::LineUp : Scroll::LineDown);
        return true;
    }
    if (horizontal == 0 || horizontal == 1) {
        ScrollHorizontally(horizontal == 0 ? Scroll::LineUp : Scroll::LineDown);
        return true;
    }
    return false;
}

// ---- Copy as text ----

QByteArray CItemListCtrl::RenderSelectionText() const
{
    if (GetSelectedCount() == 0)
        return {};
    std::vector<int> textColumns;
    // Icon columns have no text and are left out of the copy.
    for (int v = 0; v < m_columns.Count(); ++v) {
        if (!IsIconColumn(m_columns.IdAt(v)))
            textColumns.push_back(m_columns.IdAt(v));
    }
    // The selected rows in their final order.
    SettleMarkedEntries();
    QString text;
    for (int id : textColumns) {
        // The header line holds the column names, each followed by a tab. Each selected row then
        // gives one line in the same way.
        text += QString::fromLatin1(FindListColumn(id)->text);
        text += QLatin1Char('\t');
    }
    text += QLatin1Char('\n');
    for (const auto &e : m_entries) {
        if (!e->HasState(CDisplayItem::StateSelected))
            continue;
        for (int id : textColumns) {
            text += CellText(*e, id);
            text += QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    // Plain text as other programs take it: line feeds, no carriage return and no NUL.
    return text.toUtf8();
}

// ---- Drops ----

int CItemListCtrl::OnDragOver(const QMimeData *data, int keyState, const QPoint &)
{
    int effect = kDropEffectNone;
    // Internal data moves, or copies with Control held. Plain text can only be copied. Anything
    // else is refused.
    if (data && data->hasFormat(InternalFormatMimeType()))
        effect = (keyState & kKeyStateControl) ? kDropEffectCopy : kDropEffectMove;
    else if (data && data->hasText())
        effect = kDropEffectCopy;
    m_lastDragOverEffect = effect;
    return effect;
}

// ---- Tooltips ----

int CItemListCtrl::ToolHitTest(const QPoint &point, QRect &rect) const
{
    // Over the header every column is a tool of its own, named by a negative id.
    if (point.y() >= 0 && point.y() < m_headerHeight) {
        const int visual = ColumnAtX(point.x());
        if (visual < 0 || visual >= m_columns.Count())
            return 0;
        rect = QRect(m_columns.LeftOf(visual) - m_horzPos, 0, m_columns.At(visual).width, m_headerHeight);
        // Visual 0 gives -1 and visual 2 gives -3.
        return -(visual + 1);
    }
    const int row = EntryFromPoint(point);
    const int visual = ColumnAtX(point.x());
    // Ten bits hold the visual index, so columns past 1023 get no tip.
    if (row < 0 || visual < 0 || visual > 1023 || IsIconColumn(m_columns.IdAt(visual)))
        return 0;
    const QRect rowRect = GetEntryRect(row);
    const QRect cell(m_columns.LeftOf(visual) - m_horzPos, rowRect.top(), m_columns.At(visual).width,
                     rowRect.height());
    // Not on the cell's last pixel column: that is the grid line.
    if (point.x() >= cell.right())
        return 0;
    rect = cell.adjusted(0, 0, -1, -1);
    // Row and column are packed into the id. For example, row 3 and column 2 give (3072 | 2) + 1 =
    // 3075, and 0 is kept for "no tool".
    return ((row << 10) | visual) + 1;
}

namespace {
// The header's tip names at most this much of a column's text.
constexpr int kMaxHeaderTipText = 80;
} // namespace

QString CItemListCtrl::ToolTipText(int toolId) const
{
    if (toolId < 0) {
        // This undoes the header encoding, so -3 gives visual 2.
        const int visual = -toolId - 1;
        const ListColumnInfo *info = visual < m_columns.Count() ? FindListColumn(m_columns.IdAt(visual)) : nullptr;
        if (!info)
            return {};
        return QStringLiteral("Sort by: %1").arg(QString::fromLatin1(info->text).left(kMaxHeaderTipText));
    }
    if (toolId == 0)
        return {};
    // This undoes (row << 10 | visual) + 1.
    const int row = (toolId - 1) >> 10, visual = (toolId - 1) & 0x3FF;
    const CDisplayItem *e = GetEntry(row);
    if (!e || visual >= m_columns.Count())
        return {};
    const int id = m_columns.IdAt(visual);
    if (IsIconColumn(id))
        return {};
    // CellText may complete a summary entry, so showing a tip can read a record whole.
    const QString text = CellText(*e, id);
    // Only cut texts get a tip, and it shows the whole text.
    if (QFontMetrics(m_fonts[0]).horizontalAdvance(text) < m_columns.At(visual).width - kTipSlack)
        return {};
    // For example, a 100-pixel column shows the tip for a text 93 pixels wide or wider.
    return text;
}
