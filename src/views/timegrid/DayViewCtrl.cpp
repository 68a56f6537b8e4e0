// The day time grid: model, options, dates and entries.
#include "views/timegrid/DayViewCtrl.h"

#include "core/dates/DateFormats.h"
#include "core/dates/WeekRules.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/Occurrence.h"
#include "core/items/TaskItem.h"
#include "core/lists/LogFont.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "toolkit/style/MenuLook.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {

int DayScreenDpi()
{
    // The primary screen's vertical logical DPI, rounded and at least 1; without an application or
    // a screen the fallback is 96.
    if (QGuiApplication::instance()) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return std::max(1, int(screen->logicalDotsPerInchY() + 0.5));
    }
    return 96;
}

QFont DayFontFromLogFont(const LogFont &lf)
{
    QFont font(lf.FaceName());
    // The LogFont height is taken as a pixel size whichever its sign; a zero height leaves the
    // face's default size.
    if (lf.height < 0)
        font.setPixelSize(-lf.height);
    else if (lf.height > 0)
        font.setPixelSize(lf.height);
    // Weights of 600 and above count as bold.
    font.setWeight(lf.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.italic != 0);
    return font;
}

} // namespace

CDayViewCtrl::CDayViewCtrl()
{
    m_viewKind = kViewKindDay;
    m_sectionIndex = ConstName::MDay;
    m_firstDate = TodayForDisplay();
    m_grid.SetFirstDate(m_firstDate);
    const AppSettings &settings = ProgramSettings();
    // The working times are packed with the hour in the high 16 bits and the minute in the low
    // ones, so 8 * 65536 + 30 reads as 8:30.
    m_grid.SetWorkingTime(settings.workStart >> 16, settings.workStart & 0xFFFF, settings.workEnd >> 16,
                          settings.workEnd & 0xFFFF);
    m_grid.SetGridDays(5, false);
    // The first visible row is the start of the working day, in half hours.
    m_grid.SetTopRow(m_grid.WorkStartHour() * 2 + m_grid.WorkStartMinute() / 30);
    // m_rowHeight mirrors the grid's row height here and after each layout.
    m_rowHeight = m_grid.RowHeight();
}

CDayViewCtrl::~CDayViewCtrl() = default;

void CDayViewCtrl::Create()
{
    // The options supply the time-scale code and working-only flag used below, and the fonts set
    // the row height before the grid is scaled.
    LoadViewOptions();
    LoadFonts(false);
    m_grid.SetTimeScale(CTimeGridLayout::MinutesFromCode(m_timeScaleCode), m_workingOnly != 0);
    ResizeCellMarks();
    const CDateTime now = CurrentTime();
    const int rowsPerHour = 60 / m_grid.MinutesPerRow();
    // The view opens at the current hour: at 14:20 with 30-minute rows the top row is 28, and the
    // focus goes to that row of the first column.
    m_grid.SetTopRow(now.GetHour() * rowsPerHour);
    SetCurrentCell(m_grid.TopRow());
    m_anchorCell = m_currentCell;
    // Scaling again to the same minutes recomputes the label width and layout and keeps anchor and
    // focus inside the grid.
    SetTimeScale(m_grid.MinutesPerRow(), m_workingOnly != 0);
}

// ---- Model ----

int CDayViewCtrl::SetGridDays(int days, bool workWeek)
{
    const int before = m_grid.ColumnCount();
    const int columns = m_grid.SetGridDays(days, workWeek);
    // The cell marks follow every change of the column count; the selection stays inside.
    ResizeCellMarks();
    ClampSelection();
    // A single day uses a larger default font than several.
    if ((before == 1) != (columns == 1))
        LoadFonts(false);
    return columns;
}

void CDayViewCtrl::ResizeCellMarks()
{
    SetDayCount(m_grid.CellCount());
}

void CDayViewCtrl::ClampSelection()
{
    const int rows = m_grid.RowsPerDay();
    // A cell is column * rows + row; each part is clamped on its own: 48 rows a day, 3 columns and
    // cell 200 give column 4 cut to 2, row 8, so cell 104.
    const auto clamp = [&](int cell) {
        const int column = std::clamp(cell / rows, 0, m_grid.ColumnCount() - 1);
        return column * rows + std::clamp(cell % rows, 0, rows - 1);
    };
    // Negative cells become 0 first, since % keeps the sign of a negative cell in C++.
    m_anchorCell = clamp(std::max(0, m_anchorCell));
    SetCurrentCell(clamp(std::max(0, m_currentCell)));
}

void CDayViewCtrl::SetTimeScale(int minutes, bool workingTimeOnly)
{
    // With the anchor first the selection length below cannot be negative.
    if (m_anchorCell > m_currentCell)
        std::swap(m_anchorCell, m_currentCell);
    const int oldMinutes = m_grid.MinutesPerRow();
    const int oldAnchor = m_anchorCell, oldFocus = m_currentCell;
    m_grid.SetTimeScale(minutes, workingTimeOnly);
    ResizeCellMarks();
    const int newMinutes = m_grid.MinutesPerRow();
    const int lastCell = m_grid.CellCount() - 1;
    // Old cells are rescaled by the ratio of row lengths: going from 30 to 15 minutes, anchor 16
    // and focus 19 (4 rows) become anchor 32 and focus 32 + 8 - 1 = 39; going from 15 to 30
    // minutes, a single row gives a span of -1 and the focus falls on the anchor.
    m_anchorCell = std::clamp(oldAnchor * oldMinutes / newMinutes, 0, lastCell);
    const int span = (oldFocus - oldAnchor + 1) * oldMinutes / newMinutes - 1;
    SetCurrentCell(span < 0 ? m_anchorCell : std::min(m_anchorCell + span, lastCell));
    // Row counts have changed, so the label width and the layout are computed again.
    ComputeLabelWidth();
    RecalcLayout();
}

void CDayViewCtrl::SetTopRow(int row)
{
    m_grid.SetTopRow(row);
}

void CDayViewCtrl::SetDate(bool scrollToNow, bool apply, const CDateTime &date)
{
    // The base class always takes the date; with apply false nothing else changes, and while
    // printing the cells are left as they are.
    CCalendarViewCtrl::SetDate(date);
    if (!apply)
        return;
    const CDateTime requested = date.DatePart();
    CDateTime first = requested;
    const int rows = m_grid.RowsPerDay();
    if (!m_printing) {
        if (scrollToNow) {
            // With the SCS option and more than two columns the grid starts the day before the
            // requested one, so the requested day is in the second column.
            if (m_optionSCS && m_grid.ColumnCount() > 2)
                first = first - CDateSpan(1.0);
            const CDateTime now = CurrentTime();
            const int perHour = 60 / m_grid.MinutesPerRow();
            int row = now.GetHour() * perHour + now.GetMinute() / m_grid.MinutesPerRow();
            // The top row is the current time rounded down to the whole hour: 14:45 with 15-minute
            // rows gives row 59, less 59 % 4, so 56.
            row -= row % perHour;
            m_grid.SetTopRow(row);
            m_grid.SetFirstDate(first);
            const int days = int((requested - first).GetTotalDays() + 0.5);
            const int column = std::clamp(m_grid.DayToColumn(days), 0, m_grid.ColumnCount() - 1);
            SetCurrentCell(column * rows + row);
            m_anchorCell = m_currentCell;
        } else if (first == m_grid.FirstDate()) {
            // The same days again (a reload after a save, say): the cells stay in their column.
        } else if (m_anchorCell <= m_currentCell) {
            // The selection keeps its length but moves to the first column at the same rows: 48
            // rows, anchor 100 and focus 103 become anchor 4 and focus 7, capped at the last cell.
            const int distance = m_currentCell - m_anchorCell;
            m_anchorCell = m_anchorCell % rows;
            SetCurrentCell(std::min(m_anchorCell + distance, m_grid.CellCount() - 1));
        } else {
            // A selection running backwards collapses to cell 0.
            m_anchorCell = 0;
            SetCurrentCell(0);
        }
    }
    // The first date is stored only after the cells are placed, and the today column then follows
    // it.
    m_firstDate = first;
    m_grid.SetFirstDate(first);
    UpdateTodayColumn();
}

void CDayViewCtrl::UpdateTodayColumn()
{
    m_today = CurrentTime().DatePart();
    m_todayColumn = -1;
    // In a work week a today that is not a work day has no column, so m_todayColumn stays -1.
    if (m_grid.IsWorkWeek() && !IsWorkDate(m_today))
        return;
    // Adding 0.5 before flooring absorbs fractional error in the day difference; a today outside
    // the shown days leaves -1.
    const int days = int(std::floor((m_today - m_grid.FirstDate()).GetTotalDays() + 0.5));
    if (days >= 0 && days < m_grid.GetShownDays())
        m_todayColumn = m_grid.DayToColumn(days);
}

void CDayViewCtrl::UpdateToday()
{
    UpdateTodayColumn();
    Invalidate(QRect());
    // Besides invalidating, the host is asked to update the window at once.
    if (m_host)
        m_host->UpdateWindow();
}

void CDayViewCtrl::GoToDate(const CDateTime &date)
{
    const int rows = m_grid.RowsPerDay();
    // A date before the first date goes to column 0 and the column is kept inside the grid.
    const int days = int(std::floor((date.DatePart() - m_grid.FirstDate()).GetTotalDays() + 0.5));
    int column = m_grid.DayToColumn(std::max(0, days));
    column = std::clamp(column, 0, m_grid.ColumnCount() - 1);
    // Anchor and focus keep their rows, the time of day, and move to the date's column: 48 rows,
    // column 3 and anchor row 18 give anchor 162.
    m_anchorCell = column * rows + m_anchorCell % rows;
    SetCurrentCell(column * rows + m_currentCell % rows);
    InvalidateRange(m_anchorCell, m_currentCell, true);
}

QRect CDayViewCtrl::GetLabelColumnRect() const
{
    QRect r = GetViewRect();
    // The label column is the view rectangle cut to the grid's label width.
    r.setWidth(m_grid.LabelWidth());
    return r;
}

// ---- Geometry ----

int CDayViewCtrl::CellFromDate(const CDateTime &date, int *flags) const
{
    bool exact = false, outside = false;
    // On paper the cells are days; on screen they are the columns, which in a work week are
    // not the days from the first date.
    const int cell = m_printing ? m_grid.CellFromDate(date, &exact, &outside)
                                : m_grid.ColumnCellFromDate(date, &exact, &outside);
    if (flags)
        *flags = (exact ? 1 : 0) | (outside ? 2 : 0);
    return cell;
}

int CDayViewCtrl::CellFromPoint(const QPoint &point) const
{
    return LabelColumnPointCell(point, nullptr);
}

int CDayViewCtrl::LabelColumnPointCell(const QPoint &point, bool *below) const
{
    // The grid is given the current view rectangle before every hit test so it uses the widget's
    // present size.
    m_grid.SetViewRect(GetViewRect());
    int cell = m_grid.CellFromPoint(point, below);
    // A point over the time labels stands for the focus cell's column.
    if (point.x() < m_grid.LabelWidth()) {
        const int rows = m_grid.RowsPerDay();
        const int column = std::min(m_currentCell / rows, m_grid.ColumnCount() - 1);
        // Over the labels the row comes from the point and the column from the focus: 48 rows,
        // focus 150 in column 3 and point row 10 give cell 154.
        cell = column * rows + cell % rows;
    }
    return cell;
}

QRect CDayViewCtrl::GetCellRect(int cell, int) const
{
    // The part argument is not used; the rectangle is the grid's, from the current view rectangle.
    m_grid.SetViewRect(GetViewRect());
    return m_grid.GetCellRect(cell);
}

void CDayViewCtrl::SetCurrentCell(int cell)
{
    const int rows = m_grid.RowsPerDay();
    // The row is kept within FirstRow to EndRow - 1, the rows the grid shows; the max keeps the
    // range valid when FirstRow is not below EndRow.
    const int column = std::clamp(cell / rows, 0, std::max(0, m_grid.ColumnCount() - 1));
    const int row =
        std::clamp(cell % rows, m_grid.FirstRow(), std::max(m_grid.FirstRow(), m_grid.EndRow() - 1));
    m_currentCell = column * rows + row;
}

void CDayViewCtrl::RecalcLayout()
{
    const QRect view = GetViewRect();
    m_grid.SetViewRect(view);
    const int available = RectBottom(view) - (view.y() + 1);
    const int shownRows = std::max(1, m_grid.EndRow() - m_grid.FirstRow());
    int height = m_textHeight + 3;
    // Rows grow to fill the view when they fit taller than the minimum of text height plus 3: 480
    // pixels, 24 rows and a 15-pixel font give 20-pixel rows over the 18 minimum, and the limit
    // passed is FirstRow.
    if (available / shownRows > height) {
        height = available / shownRows;
        m_grid.SetRowHeight(height);
        m_grid.LimitTopRow(m_grid.FirstRow());
    } else {
        // No space below the last row: the top row asked for, or the one that ends the day at
        // the window's bottom.
        m_grid.SetRowHeight(height);
        // Here rows keep the minimum, and the limit passed is the top row that ends the day at the
        // bottom: 480 pixels with 18-pixel rows fit 26 rows, so EndRow - 26; a view with no height
        // passes FirstRow.
        m_grid.LimitTopRow(view.height() <= 0
                               ? m_grid.FirstRow()
                               : std::max(m_grid.FirstRow(), m_grid.EndRow() - available / height));
    }
    m_rowHeight = m_grid.RowHeight();
}

CDateTime CDayViewCtrl::GetDayDate(int cell) const
{
    return m_grid.GetDayDate(cell);
}

CDateSpan CDayViewCtrl::GetShownSpan() const
{
    // The shown span and every cell's span are one row's length; the cell argument is not used.
    return m_grid.RowSpan();
}

CDateSpan CDayViewCtrl::GetCellSpan(int) const
{
    return m_grid.RowSpan();
}

CDateSpan CDayViewCtrl::GetDaySpan(int a, int b) const
{
    return m_grid.GetDaySpan(a, b);
}

int CDayViewCtrl::EntryFromPoint(const QPoint &point) const
{
    // Entry rectangles are kept in grid coordinates, so the point's y is converted first; the
    // first entry in list order wins where boxes overlap.
    const QPoint grid(point.x(), m_grid.ClientToGridY(point.y()));
    for (int i = 0; i < GetEntryCount(); ++i) {
        const CDisplayItem &e = *m_entries[std::size_t(i)];
        // Ghosts of a drag and boxes without room are not on the screen.
        if (e.GetState() & (CDisplayItem::StateDragged | CDisplayItem::StateHidden))
            continue;
        if (e.GetRect().contains(grid))
            return i;
    }
    return -1;
}

QRect CDayViewCtrl::GetEntryRect(int index) const
{
    const CDisplayItem *e = GetEntry(index);
    if (!e)
        return {};
    // An invalid index gives a null rectangle; a valid one is moved by the grid-to-client offset.
    return e->GetRect().translated(0, m_grid.GridToClientY(0));
}

QRect CDayViewCtrl::GetEntryTextRect(int index) const
{
    const QRect r = GetEntryRect(index);
    // The text sits one pixel inside the box; a null rectangle is returned unchanged.
    return r.isNull() ? r : r.adjusted(1, 1, -1, -1);
}

void CDayViewCtrl::LayoutEntries()
{
    // Layout needs the current view rectangle before the grid places the entries.
    m_grid.SetViewRect(GetViewRect());
    m_grid.LayoutEntries(m_entries);
}

QString CDayViewCtrl::GetCaption() const
{
    // The days of the first and the last column: in a work week the first date is the start of
    // the week, which need not be shown.
    const CDateTime first = m_grid.GetDayDate(0).DatePart();
    // The last column's first cell is (ColumnCount - 1) * RowsPerDay, so its day is the caption's
    // end.
    const CDateTime last = m_grid.GetDayDate((m_grid.ColumnCount() - 1) * m_grid.RowsPerDay()).DatePart();
    if (m_grid.ColumnCount() == 1)
        return FormatLongDate(first);
    return FormatDayRange(first, last, false);
}

// ---- Entries ----

bool CDayViewCtrl::AddEntry(CDisplayItem &&entry)
{
    // The grid decides where the entry goes and this always reports success.
    m_grid.PlaceEntry(std::move(entry), m_printing, m_entries);
    return true;
}

bool CDayViewCtrl::AddItem(CItemRef &ref)
{
    // Notes mode is 2 when notes are shown, else 1.
    const int notesMode = m_showNotes ? 2 : 1;
    const int days = m_grid.GetShownDays();
    const std::size_t before = m_entries.size();
    std::unique_ptr<CDisplayItem> entry;
    if (CEventItem *event = ref.GetEvent()) {
        COccurrence o;
        CDisplayItem made;
        // Each occurrence of an event in the shown days becomes an entry; the loop stops at the
        // first occurrence that cannot be made into one.
        for (bool more = event->FindFirstOccurrenceInRange(m_grid.FirstDate(), days, &o); more;
             more = event->FindNextOccurrenceInRange(&o)) {
            if (!event->MakeDisplayItem(o, notesMode, false, false, made))
                break;
            AddEntry(std::move(made));
        }
    } else if (CTaskItem *task = ref.GetTask()) {
        // A task gives at most one entry, and a task that cannot be made into one returns false.
        if (!task->MakeDisplayItemInRange(&entry, notesMode, m_grid.FirstDate(), days))
            return false;
        AddEntry(std::move(entry));
    }
    // True only when at least one entry was added.
    return m_entries.size() > before;
}

int CDayViewCtrl::CopyEntriesForCell(EntryList &out, int column) const
{
    const int rows = m_grid.RowsPerDay();
    for (const auto &e : m_entries) {
        // Entries whose first cell is negative are skipped; the others are copied when the column
        // lies between the columns of their first and last cells.
        if (e->GetFirstCell() < 0)
            continue;
        if (e->GetFirstCell() / rows <= column && column <= e->GetLastCell() / rows)
            out.push_back(*e);
    }
    // The return is the total number of entries, not the number copied.
    return GetEntryCount();
}

void CDayViewCtrl::OnEntriesChanged()
{
    m_grid.SetViewRect(GetViewRect());
    const int visible = m_grid.FullRowsVisible();
    // The top row is limited so a full page of rows fits, then the bar's range runs from FirstRow
    // to EndRow - 1.
    m_grid.LimitTopRow(m_grid.EndRow() - visible);
    m_scrollBar.minimum = m_grid.FirstRow();
    m_scrollBar.maximum = m_grid.EndRow() - 1;
    m_scrollBar.page = visible;
    m_scrollBar.position = m_grid.TopRow();
    m_scrollBar.disableWhenUnneeded = m_grid.ColumnCount() > 1;
    // The bar is enabled when the rows outnumber the visible ones, and shown when enabled or when
    // there are several columns.
    m_scrollBar.enabled = m_grid.EndRow() - m_grid.FirstRow() > visible;
    m_scrollBar.visible = m_scrollBar.enabled || m_scrollBar.disableWhenUnneeded;
    // Content moves by the old top row less the new one, times the row height: top 16 to 20 at 20
    // pixels gives -80; the first call, with no top notified yet, gives 0.
    const int dy = m_notifiedTop < 0 ? 0 : (m_notifiedTop - m_grid.TopRow()) * m_grid.RowHeight();
    m_notifiedTop = m_grid.TopRow();
    if (m_scrollListener)
        m_scrollListener(dy);
}

QRect CDayViewCtrl::GetViewRect() const
{
    QRect r = CCalendarViewCtrl::GetViewRect();
    if (m_scrollBarWidth <= 0)
        return r;
    // Several columns always keep the bar; one column shows it only while the rows overflow.
    const int rowsFit = std::max(1, r.height() / std::max(1, m_grid.RowHeight()));
    // The bar width comes off the rectangle for several columns, or for one column whose rows do
    // not fit the base height.
    if (m_grid.ColumnCount() > 1 || m_grid.EndRow() - m_grid.FirstRow() > rowsFit)
        r.setWidth(std::max(0, r.width() - m_scrollBarWidth));
    return r;
}

// ---- Options ----

void CDayViewCtrl::LoadViewOptions()
{
    CCalendarViewCtrl::LoadViewOptions();
    const QString section = GetConstString(m_sectionIndex);
    // Each option is read from the view's profile section with its default, for example time-scale
    // code 4.
    m_timeScaleCode = GetProfileInt(section, QStringLiteral("TimeScale"), 4);
    m_alternateRows = GetProfileInt(section, QStringLiteral("AC"), 0);
    m_currentHour = GetProfileInt(section, QStringLiteral("CH"), 1);
    m_workingOnly = GetProfileInt(section, QStringLiteral("WTO"), 0);
    m_showNotes = GetProfileInt(section, QStringLiteral("SN"), 0);
    m_markHours = GetProfileInt(section, QStringLiteral("MOH"), 1);
}

void CDayViewCtrl::LoadViewColors()
{
    CCalendarViewCtrl::LoadViewColors();
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const QString section = GetConstString(m_sectionIndex);
    // As in the banner, the stored default means the default calendar colour and all ones the
    // system colours.
    const auto base = COLORREF(GetProfileInt(section, QStringLiteral("CB3"), int(0xFF000000u)));
    if (base == 0xFFFFFFFFu || GetDisplayColorCount() <= 256) {
        const bool many = GetDisplayColorCount() > 256;
        m_workingColour = colors.window;
        m_nonWorkingColour = colors.buttonFace;
        // The alternate shades are lightened by 60 only with more than 256 colours; otherwise they
        // equal the plain ones.
        m_workingAltColour = many ? LightenColor(60, colors.window) : colors.window;
        m_nonWorkingAltColour = many ? LightenColor(60, colors.buttonFace) : colors.buttonFace;
        m_workingLine = m_nonWorkingLine = colors.buttonShadow;
        m_selectionColour = colors.highlight;
    } else {
        const bool windowWorking = GetProfileInt(section, QStringLiteral("CBS"), 0) != 0;
        const bool systemSelection = GetProfileInt(section, QStringLiteral("CSS"), 0) != 0;
        const COLORREF b = base == 0xFF000000u ? colors.defaultCalendar : base;
        // With CBS set working hours use the window colour; lines are the fills darkened by 40.
        m_workingColour = windowWorking ? colors.window : GetPaleShade(b);
        m_nonWorkingColour = GetSoftShade(b);
        m_workingLine = DarkenColor(40, m_workingColour);
        m_nonWorkingLine = DarkenColor(40, m_nonWorkingColour);
        // The system highlight is used when CSS is set or the base equals the window colour, else
        // the base darkened by 100.
        if (systemSelection || b == colors.window)
            m_selectionColour = colors.highlight;
        else
            m_selectionColour = DarkenColor(100, b);
        m_workingAltColour = LightenColor(60, m_workingColour);
        m_nonWorkingAltColour = LightenColor(60, m_nonWorkingColour);
    }
    // The label column's colours always come from the caption colours.
    m_labelBackground = colors.captionBackground;
    m_labelText = colors.captionText;
}

bool CDayViewCtrl::LoadFonts(bool reload)
{
    const QString section = GetConstString(m_sectionIndex);
    const int dpi = DayScreenDpi();
    // The default size is 10 points for a single column and 8 for several.
    const int points = m_grid.ColumnCount() == 1 ? 10 : 8;
    const LogFont lf = LoadFontSetting(section, QStringLiteral("Font"), points, dpi);
    QFont normal = DayFontFromLogFont(lf);
    QFont bold = normal;
    bold.setWeight(QFont::Bold);
    QFont hour = bold;
    // Twice the point size, back in pixels at the screen's resolution.
    const int pointSize = FontPointsFromHeight(lf.height, dpi);
    // The hour font is bold at twice the stored point size, turned into pixels at the screen's
    // DPI: an 8-point font gives a 16-point hour font; the converted height is negated and kept at
    // 1 or more.
    hour.setPixelSize(std::max(1, -FontHeightFromPoints(pointSize * 2, dpi)));
    m_normalFont = normal;
    m_boldFont = bold;
    m_hourFont = hour;
    SetFonts(m_normalFont, m_boldFont, m_hourFont);
    m_textHeight = QFontMetrics(m_normalFont).height();
    // The minimum row height is set before the label width and layout, since RecalcLayout starts
    // from m_textHeight + 3.
    m_grid.SetRowHeight(m_textHeight + 3);
    ComputeLabelWidth();
    RecalcLayout();
    Refresh(false);
    if (reload)
        Invalidate(QRect());
    return true;
}

void CDayViewCtrl::ReloadOptions()
{
    // The old scale and working times are kept before the base reload so changes can be detected.
    const int minutes = m_grid.MinutesPerRow();
    const int workStart = m_grid.WorkStartMinutes(), workEnd = m_grid.WorkEndMinutes();
    CCalendarViewCtrl::ReloadOptions();
    const AppSettings &settings = ProgramSettings();
    m_grid.SetWorkingTime(settings.workStart >> 16, settings.workStart & 0xFFFF, settings.workEnd >> 16,
                          settings.workEnd & 0xFFFF);
    const int wanted = CTimeGridLayout::MinutesFromCode(m_timeScaleCode);
    // The grid is rescaled only when the scale, working hours, working-only flag or cell-mark
    // count differ from the grid's.
    if (wanted != minutes || workStart != m_grid.WorkStartMinutes() || workEnd != m_grid.WorkEndMinutes() ||
        GetDayCount() != m_grid.CellCount() || (m_workingOnly != 0) != m_grid.WorkingTimeOnly()) {
        // The asked top row is read before rescaling so the same time stays on top: 16 at
        // 30-minute rows becomes 32 at 15.
        const int top = m_grid.AskedTopRow();
        SetTimeScale(wanted, m_workingOnly != 0);
        SetCurrentCell(m_currentCell);
        m_grid.SetTopRow(top * minutes / m_grid.MinutesPerRow());
    }
}

// ---- Requests ----

CDateTime CDayViewCtrl::GetFocusDate() const
{
    // The focus date is the date part of the focus cell's day.
    return GetDayDate(m_currentCell).DatePart();
}

void CDayViewCtrl::InvalidateAll()
{
    const QRect view = GetViewRect();
    // The area from 3 pixels right of the label column to 2 pixels short of the right edge is
    // invalidated, plus two 11 by 7 marks at the label column's right edge, top and bottom.
    const int left = view.x() + m_grid.LabelWidth() + 3;
    Invalidate(RectFromEdges(left, 0, RectRight(view) - 2, std::max(RectBottom(view), 1)));
    const int markLeft = view.x() + m_grid.LabelWidth() - 11;
    Invalidate(QRect(markLeft, view.y(), 11, 7));
    Invalidate(QRect(markLeft, RectBottom(view) - 7, 11, 7));
}

void CDayViewCtrl::OnFocusGained()
{
    m_hasFocus = true;
    CCalendarViewCtrl::OnFocusGained();
}

void CDayViewCtrl::OnFocusLost()
{
    m_hasFocus = false;
    CCalendarViewCtrl::OnFocusLost();
}

int CDayViewCtrl::GetContextMenuIndex(const QPoint &point, bool fromKeyboard) const
{
    // The cell menu is 1 for a single column and 2 for several.
    const int cellMenu = m_grid.ColumnCount() == 1 ? 1 : 2;
    if (fromKeyboard)
        return GetSelectedCount() > 0 ? 4 : cellMenu;
    // The label column gives menu 0 and an entry its own menu; from the keyboard, selected items
    // give 4.
    if (point.x() < m_grid.LabelWidth())
        return 0;
    if (EntryFromPoint(point) >= 0)
        return CCalendarViewCtrl::GetContextMenuIndex(point, false);
    return cellMenu;
}

void CDayViewCtrl::EditFocusedItem()
{
    EditFocusedEntryShared();
}
