// The month view: settings, dates, entries and input on top of the month grid model.
#include "views/month/MonthViewCtrl.h"
#include "views/drawing/TextShapeCache.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/Occurrence.h"
#include "core/items/OccurrenceItemCopy.h"
#include "core/items/TaskItem.h"
#include "core/lists/ColorRules.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/LogFont.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "toolkit/style/MenuLook.h"
#include "views/base/CellDateFlags.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace {

// The view font from its settings record.
QFont FontFromLogFont(const LogFont &lf)
{
    // Builds a QFont from the settings record. An empty face name keeps the default family. The
    // height is taken as an absolute pixel size of at least 1, so a negative height becomes
    // positive and 0 becomes 1. Any weight of 600 or more turns bold, and anything lower is
    // normal, so in-between weights are lost.
    QFont font;
    const QString face = lf.FaceName();
    if (!face.isEmpty())
        font.setFamily(face);
    font.setPixelSize(std::max(1, std::abs(lf.height)));
    font.setWeight(lf.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(lf.italic != 0);
    return font;
}

int ScreenDpi()
{
    // A screen is asked for only when the running application is a QGuiApplication that has a
    // primary screen. Otherwise, as under a plain core application, the DPI is 96.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            return int(screen->logicalDotsPerInchY());
    return 96;
}
} // namespace

int CFontTextMeasurer::WrappedHeight(const QString &text, int width) const
{
    // The text is copied because it arrives const. "\r\n" is folded to "\n" so the cache sees a
    // single line break, and the width is raised to at least 1 before measuring.
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return m_cache.WrappedHeight(m_font, plain, std::max(1, width));
}

CMonthViewCtrl::CMonthViewCtrl()
{
    // The grid start and cell count are passed to the base view from the freshly built model, so
    // the base has a valid grid before the first SetDate. The hatches are built from the current
    // colours.
    m_viewKind = kViewKindMonth;
    m_sectionIndex = kSectionMonth;
    m_cellsAreDates = 1;
    m_vertical = 0;
    SetFirstDate(m_model.GetGridStart());
    SetDayCount(m_model.CellCount());
    RebuildHatches();
}

CMonthViewCtrl::~CMonthViewCtrl() = default;

// ---- Geometry ----

int CMonthViewCtrl::CellFromDate(const CDateTime &date, int *flags) const
{
    // The model gives the day offset and the midnight and clipped facts; flags receives them only
    // when non-null. For example, with DayCount 35, if offset 34 is hidden the forward walk
    // reaches 35. The offset then drops to 34 and walks back to the nearest visible offset.
    bool midnight = false, clipped = false;
    int offset = m_model.DayOffsetFromDate(date, &midnight, &clipped);
    if (flags)
        *flags = (midnight ? kCellAtMidnight : 0) | (clipped ? kCellClipped : 0);
    // A hidden weekday counts as the next shown day, or the last one at the grid's end.
    const int days = m_model.DayCount();
    while (offset < days && !m_model.IsOffsetVisible(offset))
        ++offset;
    if (offset >= days) {
        offset = days - 1;
        while (offset > 0 && !m_model.IsOffsetVisible(offset))
            --offset;
    }
    // The cell is clamped into [0, CellCount-1]. std::max(0, ...) keeps the range valid even when
    // the grid has no cells.
    return std::clamp(m_model.DayOffsetToCell(offset), 0, std::max(0, m_model.CellCount() - 1));
}

int CMonthViewCtrl::CellFromPoint(const QPoint &point) const
{
    return m_model.CellFromPoint(GetViewRect(), point);
}

QRect CMonthViewCtrl::GetCellRect(int cell, int part) const
{
    return m_model.CellRect(GetViewRect(), cell, part);
}

CDateTime CMonthViewCtrl::GetDayDate(int cell) const
{
    return m_model.GetDayDate(cell);
}

CDateSpan CMonthViewCtrl::GetDaySpan(int a, int b) const
{
    // The span counts calendar days between the cells' day offsets, not cells. With hidden
    // weekdays, two neighbouring cells can be several days apart, and b before a gives a negative
    // span.
    return CDateSpan(double(m_model.CellToDayOffset(b) - m_model.CellToDayOffset(a)));
}

int CMonthViewCtrl::HitTest(const QPoint &point, int *index) const
{
    // dummy lets callers pass a null index; out is -1 until something is hit. The order of the
    // checks decides the result: header band, then overflow glyph, then entries, then the cell
    // parts.
    int dummy = 0;
    int &out = index ? *index : dummy;
    out = -1;
    const QRect view = GetViewRect();
    if (point.y() < view.top() + m_model.GetHeaderHeight())
        return HitNothing;
    // m_clickModifiers is set only while OnLeftDown runs. With Ctrl or Shift held and something
    // already selected, edge zones are ignored and a click on empty cell space hits nothing.
    const bool extending = (m_clickModifiers & (kModCtrl | kModShift)) && GetSelectedCount() > 0;
    const int cell = CellFromPoint(point);
    if (cell >= 0 && cell < GetDayCount() &&
        (m_cellMarks[std::size_t(cell)] & CMonthGridModel::CellOverflow) &&
        m_model.OverflowGlyphRect(view, cell).contains(point)) {
        out = cell;
        return HitHeader;
    }
    // Entries are tested in list order and the first whose rectangle contains the point wins.
    // Dragged entries are skipped.
    for (int i = 0; i < GetEntryCount(); ++i) {
        const CDisplayItem &e = *m_entries[std::size_t(i)];
        if (e.HasState(CDisplayItem::StateDragged) || !e.GetRect().contains(point))
            continue;
        out = i;
        // This applies only to all-day events when not extending. Each end of the piece that
        // doesn't continue past it gets a 7-pixel grab zone. For a rect with left 50 and width
        // 100, x below 57 is HitEntryStart and x from 143 on is HitEntryEnd.
        if (!extending && e.HasFlag(CDisplayItem::FlagAllDay) && e.GetKind() == CDisplayItem::KindEvent) {
            const QRect r = e.GetRect();
            if (!e.HasFlag(CDisplayItem::FlagBeginsBefore) && point.x() < r.left() + 7)
                return HitEntryStart;
            if (!e.HasFlag(CDisplayItem::FlagEndsAfter) && point.x() >= r.left() + r.width() - 7)
                return HitEntryEnd;
        }
        return HitEntryBody;
    }
    if (extending)
        return HitNothing;
    out = cell;
    const QRect strip = GetCellRect(cell, CMonthGridModel::PartStrip);
    // The right end of the strip, as wide as the strip is tall, is the day header. With strip left
    // 100, width 140 and strip height 20, it starts at x 220; the rest of the strip is
    // HitCellArea.
    if (strip.contains(point))
        return point.x() >= strip.left() + strip.width() - m_model.GetStripHeight() ? HitDayHeader
                                                                                    : HitCellArea;
    return HitCell;
}

MonthLayoutOptions CMonthViewCtrl::GetLayoutOptions() const
{
    // The int settings are turned into bools. The heights come from the model, so they follow
    // whichever of SetMetrics or SetPrintMetrics ran last.
    MonthLayoutOptions o;
    o.oneLane = m_optionOS != 0;
    o.typeIcon = m_showTypeIcon != 0;
    o.statusIcons = m_showStatusIcons != 0;
    o.startTime = m_showStartTime != 0;
    o.endTime = m_showEndTime != 0;
    o.itemType = m_showItemType != 0;
    o.categories = m_showCategories != 0;
    o.notes = m_showNotes != 0;
    o.lineHeight = m_model.GetLineHeight();
    o.laneHeight = m_model.GetLaneHeight();
    return o;
}

void CMonthViewCtrl::LayoutEntries()
{
    // A pending order must be dealt before layout reads m_entries. An injected measurer takes
    // precedence over one built on the view font. The hidden tails let Layout mark overflow
    // without walking them. fontMeasurer lives only for this call.
    OrderShownEntries();
    const CFontTextMeasurer fontMeasurer(m_fonts[0], TextCache());
    const IMonthTextMeasurer &measurer = m_measurer ? *m_measurer : fontMeasurer;
    const std::vector<CMonthEntryOrder::Range> hidden = m_order.HiddenTails();
    m_model.Layout(GetViewRect(), m_entries, m_cellMarks, GetLayoutOptions(), measurer, &hidden);
}

QString CMonthViewCtrl::GetCaption() const
{
    // Month mode names the anchor date's month. In week-count mode with more than 4 rows, the
    // caption uses the last cell of the first row and the first cell of the last row. With 5 rows
    // and 7 columns that is cells 6 and 28. A second "month year" is appended only when the two
    // dates differ in month or year.
    if (!m_model.IsWeekCountMode())
        return FormatDateTime(m_model.GetAnchorDate(), QStringLiteral("%B %Y"));
    const int cells = m_model.CellCount();
    CDateTime first = GetDayDate(0), last = GetDayDate(cells - 1);
    if (m_model.GetRows() > 4) {
        // The last day the first row shows and the first day the last row shows: with weekdays
        // left out a row has fewer cells than seven.
        const int columns = m_model.GetColumns();
        first = GetDayDate(columns - 1);
        last = GetDayDate(cells - columns);
    }
    QString caption = FormatDateTime(first, QStringLiteral("%B %Y"));
    if (first.GetMonth() != last.GetMonth() || first.GetYear() != last.GetYear())
        caption += QStringLiteral(" - ") + FormatDateTime(last, QStringLiteral("%B %Y"));
    return caption;
}

// ---- Entries ----

bool CMonthViewCtrl::AddEntry(CDisplayItem &&entry)
{
    // New pieces go after every run, as they went after the sorted entries.
    return m_model.PlaceEntry(std::move(entry), m_entries);
}

bool CMonthViewCtrl::AddItem(CItemRef &ref)
{
    // Hidden weekdays still count: the search runs over every day of the shown weeks.
    CEventItem *event = ref.GetEvent();
    // Items that aren't events go through AddOccurrences over the same range: the grid start and
    // DayCount days.
    if (!event)
        return AddOccurrences(ref, m_model.GetGridStart(), m_model.DayCount());
    // The search reads the event's times and pattern; making its first entry then reads its
    // texts, further on in it: asking for those lines now lets their reads overlap the search's.
    __builtin_prefetch(&event->GetSubject());
    __builtin_prefetch(&event->GetCategories());
    __builtin_prefetch(&event->GetLocation());
    // A series' unchanged occurrences differ only in their times: the first one's item is
    // copied for the others rather than made again from the event.
    const int notesMode = m_showNotes ? 2 : 1;
    // Entries are made in place and go into the list by value; the model shares its texts with
    // every copy.
    CDisplayItem model, entry;
    bool haveModel = false;
    bool added = false;
    COccurrence o;
    for (bool more = event->FindFirstOccurrenceInRange(m_model.GetGridStart(), m_model.DayCount(), &o); more;
         more = event->FindNextOccurrenceInRange(&o)) {
        // Occurrences that aren't exceptions are copied from the model once it exists. Exceptions,
        // and the first occurrence, are built in full. If building fails the loop stops, and
        // pieces already added stay.
        if (o.exceptionIndex < 0 && haveModel) {
            MakeDisplayItemLike(*event, model, o, entry);
        } else {
            if (!event->MakeDisplayItem(o, notesMode, false, false, entry))
                break;
            if (o.exceptionIndex < 0 && event->IsRecurring()) {
                model = CDisplayItem(entry); // before placing marks the entry
                haveModel = true;
            }
        }
        // AddEntry is written first so it runs on every pass. With `added ||` first, the
        // short-circuit would skip placing every entry after the first success.
        added = AddEntry(std::move(entry)) || added;
    }
    return added;
}

void CMonthViewCtrl::RemoveEntryAt(int index)
{
    // The callers walk the list by index: nothing else may move.
    if (index >= 0 && index < GetEntryCount())
        m_order.Erase(std::size_t(index));
    CCalendarViewCtrl::RemoveEntryAt(index);
}

void CMonthViewCtrl::RemoveAllEntries()
{
    // The order is dropped before the list empties, so no runs refer to entries that are gone.
    m_order.Forget();
    CCalendarViewCtrl::RemoveAllEntries();
}

void CMonthViewCtrl::SortDisplayItems()
{
    // The focus index is passed only when it names an entry, so Deal can move it along with the
    // entries. When ordering isn't limited to shown entries, when sorting by text, or when Deal
    // declines, the full base sort runs and any order state is forgotten.
    int focused = GetEntry(m_focusedEntry) ? m_focusedEntry : -1;
    if (!m_orderShownOnly || m_sortByText || !m_order.Deal(m_entries, m_model.CellCount(), &focused)) {
        m_order.Forget();
        CCalendarViewCtrl::SortDisplayItems();
        return;
    }
    if (focused >= 0)
        m_focusedEntry = focused;
}

void CMonthViewCtrl::RefindFocusedEntry(const CDisplayItem *focused)
{
    if (!focused)
        return;
    // The entry is matched by address after a reorder. If the entry is not found, m_focusedEntry
    // is left as it was.
    for (int i = 0; i < GetEntryCount(); ++i) {
        if (m_entries[std::size_t(i)].get() == focused)
            m_focusedEntry = i;
    }
}

void CMonthViewCtrl::OrderShownEntries()
{
    if (!m_order.IsPending())
        return;
    // Lanes hold at most one entry of a cell each and open while their bottom stays inside the
    // cell; a stacked single day takes its text's height and 5 pixels, so at least 5. One entry
    // more than fit shows where a cell overflows; beyond it the order shows nowhere.
    const QRect view = GetViewRect();
    const MonthLayoutOptions options = GetLayoutOptions();
    // room is the largest distance from a body's top to its cell's bottom, and body is the tallest
    // body. For example, with room 100 and lane height 18, lanes is 100 / 18 + 2 = 7. With body 90
    // and line height 13, singles is 90 / min(5, 18) + 2 = 20.
    int room = 0, body = 0;
    for (int cell = 0; cell < m_model.CellCount(); ++cell) {
        const QRect whole = m_model.CellRect(view, cell, CMonthGridModel::PartCell);
        const QRect inner = m_model.CellRect(view, cell, CMonthGridModel::PartBody);
        room = std::max(room, whole.top() + whole.height() - inner.top());
        body = std::max(body, inner.height());
    }
    const int lanes = room / std::max(1, options.laneHeight) + 2;
    const int singles = options.oneLane ? 0 : body / std::max(1, std::min(5, options.lineHeight + 5)) + 2;
    // The focused entry is held by address because EnsureHeads may reorder m_entries.
    // RefindFocusedEntry then restores its index.
    const CDisplayItem *focused = GetEntry(m_focusedEntry);
    m_order.EnsureHeads(m_entries, lanes, singles);
    RefindFocusedEntry(focused);
}

// ---- Dates ----

void CMonthViewCtrl::SetDate(bool keepContext, bool rebuild, const CDateTime &date)
{
    // The base records the date even without a rebuild. On a rebuild the model moves the grid and
    // rewrites m_cellMarks. Focus and anchor both go to the returned cell, which collapses any
    // selection, and the today cell is recomputed, becoming -1 when it isn't shown.
    CCalendarViewCtrl::SetDate(date);
    if (!rebuild)
        return;
    const CDateTime today = GetToday();
    const int focus = m_model.SetDate(date, keepContext, m_optionSCS != 0, today, m_cellMarks);
    SetFirstDate(m_model.GetGridStart());
    m_currentCell = focus;
    m_anchorCell = focus;
    InvalidateRange(m_anchorCell, m_currentCell, false);
    m_todayCell = m_model.TodayCell(today);
}

void CMonthViewCtrl::UpdateToday()
{
    const CDateTime today = GetToday();
    const int cell = m_model.TodayCell(today);
    // Weeks shade their months by today's month: a new month shades the same grid afresh,
    // keeping the cells' other marks.
    const std::vector<std::uint8_t> marksBefore = m_cellMarks;
    // A copy of the model is moved to the same anchor so today's month can be reapplied without
    // touching the live grid. Only the other-month bit is merged into m_cellMarks, over the cells
    // both vectors have.
    if (m_model.IsWeekCountMode()) {
        CMonthGridModel grid = m_model;
        std::vector<std::uint8_t> shaded;
        grid.SetDate(m_model.GetAnchorDate(), false, false, today, shaded);
        const std::size_t cells = std::min(shaded.size(), m_cellMarks.size());
        for (std::size_t c = 0; c < cells; ++c)
            m_cellMarks[c] = std::uint8_t((m_cellMarks[c] & ~CMonthGridModel::CellOtherMonth) |
                                          (shaded[c] & CMonthGridModel::CellOtherMonth));
    }
    // Nothing is redrawn unless the today cell or some mark changed. Otherwise the whole body is
    // invalidated and, with a host, painted at once.
    if (cell == m_todayCell && m_cellMarks == marksBefore)
        return;
    m_todayCell = cell;
    InvalidateAll();
    if (m_host)
        m_host->UpdateWindow();
}

CDateTime CMonthViewCtrl::GetFocusDate() const
{
    return GetDayDate(m_currentCell);
}

// ---- Options ----

void CMonthViewCtrl::SetVisibleWeekdays(bool showWork, bool showNonWork, bool weekCountMode, int weeks,
                                        bool save)
{
    // The settings are saved from the model's resulting mode, not the raw flags. Passing both
    // flags false falls back to all days, so VWD and VWE are both written as 1. SW records the
    // model's week count.
    m_model.SetVisibleWeekdays(showWork, showNonWork);
    m_model.SetWeekCountMode(weekCountMode, weeks);
    if (!save)
        return;
    const QString section = GetConstString(m_sectionIndex);
    const int mode = m_model.GetWeekdayMode();
    WriteProfileInt(section, QStringLiteral("VWD"), mode != CMonthGridModel::NonWorkDaysOnly);
    WriteProfileInt(section, QStringLiteral("VWE"), mode != CMonthGridModel::WorkDaysOnly);
    WriteProfileInt(section, QStringLiteral("SM"), weekCountMode ? 1 : 0);
    WriteProfileInt(section, QStringLiteral("SW"), m_model.GetWeekCount());
}

void CMonthViewCtrl::LoadViewOptions()
{
    CCalendarViewCtrl::LoadViewOptions();
    const QString section = GetConstString(m_sectionIndex);
    // Outside week-count mode, weeks keeps the current row count. Otherwise SW is read with a
    // default of 5 and clamped to 1..10. Both weekday sets default to shown, and save is false so
    // loading doesn't write the settings back.
    const int weekCount = GetProfileInt(section, QStringLiteral("SM"), 0);
    int weeks = m_model.GetRows();
    if (weekCount != 0)
        weeks = std::clamp(GetProfileInt(section, QStringLiteral("SW"), 5), 1, 10);
    const bool work = GetProfileInt(section, QStringLiteral("VWD"), 1) != 0;
    const bool nonWork = GetProfileInt(section, QStringLiteral("VWE"), 1) != 0;
    SetVisibleWeekdays(work, nonWork, weekCount != 0, weeks, false);
}

void CMonthViewCtrl::LoadViewColors()
{
    CCalendarViewCtrl::LoadViewColors();
    const CMenuLook::Colors &c = CMenuLook::Instance().GetColors();
    const QString section = GetConstString(m_sectionIndex);
    // CB3 defaults to 0xFF000000 when unset. 0xFFFFFFFF selects the theme defaults throughout.
    // 0xFF000000 means c.defaultCalendar, and any other value is the base colour itself.
    const auto base = std::uint32_t(GetProfileInt(section, QStringLiteral("CB3"), int(0xFF000000u)));
    if (base == 0xFFFFFFFFu) {
        m_backgroundColour = c.defaultBackground;
        m_gridLineColour = c.gridLineDefault;
        m_otherMonthColour = m_backgroundColour == 0xFFFFFF ? 0xDEF4FC : c.otherMonthDefault;
        m_selectedBack = c.highlight;
        m_selectedText = c.highlightText;
    } else {
        const COLORREF e = base == 0xFF000000u ? c.defaultCalendar : base;
        // CBS set keeps the theme background instead of the pale shade. A background equal to
        // 0xFFFFFF always gets 0xDEF4FC for other-month cells.
        m_backgroundColour =
            GetProfileInt(section, QStringLiteral("CBS"), 0) != 0 ? c.defaultBackground : GetPaleShade(e);
        m_otherMonthColour = m_backgroundColour == 0xFFFFFF ? 0xDEF4FC : GetSoftShade(e);
        m_gridLineColour = GetSoftShadeDarker(e);
        // The system highlight is used when CSS is set or the base equals the window colour.
        // Otherwise selection is the base darkened by 100 with text 0xFFFFFF.
        const bool system = GetProfileInt(section, QStringLiteral("CSS"), 0) != 0 || e == c.window;
        m_selectedBack = system ? c.highlight : DarkenColor(100, e);
        m_selectedText = system ? c.highlightText : 0xFFFFFF;
    }
    // The hatches bake in the background and other-month colours, so they must be rebuilt after
    // any colour change.
    RebuildHatches();
}

void CMonthViewCtrl::RebuildHatches()
{
    // An 8 x 8 pattern: a diagonal grey line every 4 pixels on the cell's own colour.
    const auto make = [](COLORREF back) {
        // A pixel is grey when (x + y) % 4 == 0: row 0 at x 0 and 4, row 1 at x 3 and 7. Because 8
        // is a multiple of 4, tiles join without a seam.
        QImage image(8, 8, QImage::Format_RGB32);
        const QRgb fill = qRgb(ColorRed(back), ColorGreen(back), ColorBlue(back));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                image.setPixel(x, y, (x + y) % 4 == 0 ? qRgb(0xC0, 0xC0, 0xC0) : fill);
        return image;
    };
    m_workHatch = make(m_backgroundColour == 0xFFFFFFFF ? 0xFFFFFF : m_backgroundColour);
    m_otherMonthHatch = make(m_otherMonthColour);
}

void CMonthViewCtrl::ApplyFont(const QFont &font)
{
    // The normal, struck-out and bold fonts are handed to SetFonts in that order. The widest bold
    // name among the locale's seven day names is stored. The model's line metrics and m_rowHeight
    // follow the normal and bold heights.
    QFont strike = font;
    strike.setStrikeOut(true);
    m_boldFont = font;
    m_boldFont.setWeight(QFont::Bold);
    SetFonts(font, strike, m_boldFont);
    const QFontMetrics normal(font), bold(m_boldFont);
    m_widestDayName = 0;
    for (int day = 1; day <= 7; ++day)
        m_widestDayName = std::max(m_widestDayName, bold.horizontalAdvance(QLocale().dayName(day)));
    m_model.SetMetrics(normal.height(), bold.height());
    m_rowHeight = normal.height();
}

bool CMonthViewCtrl::LoadFonts(bool redraw)
{
    // The "Font" setting is read from the view's section, passing 8 and the screen DPI.
    // Refresh(false) runs first; a full invalidate follows only when redraw is asked. The function
    // always returns true.
    const LogFont lf =
        LoadFontSetting(GetConstString(m_sectionIndex), QStringLiteral("Font"), 8, ScreenDpi());
    ApplyFont(FontFromLogFont(lf));
    Refresh(false);
    if (redraw)
        Invalidate(QRect());
    return true;
}

// ---- Input ----

int CMonthViewCtrl::GetContextMenuIndex(const QPoint &point, bool fromKeyboard) const
{
    // The cell menu shows when a keyboard request finds nothing selected, or a mouse request isn't
    // over an entry. Otherwise the base chooses.
    if (fromKeyboard ? GetSelectedCount() == 0 : EntryFromPoint(point) < 0)
        return kCellMenu;
    return CCalendarViewCtrl::GetContextMenuIndex(point, fromKeyboard);
}

void CMonthViewCtrl::SetCurrentCell(int cell)
{
    // Shift is read live from the application, not from an event, to decide whether the selection
    // extends.
    cell = std::clamp(cell, 0, std::max(0, m_model.CellCount() - 1));
    MoveFocusTo(cell, (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

void CMonthViewCtrl::MoveFocusTo(int cell, bool extend)
{
    // Refocusing the focus cell still selects it: a reload may have dropped the selection.
    if (cell == m_currentCell && (extend || cell == m_anchorCell) && IsCellSelected(cell))
        return;
    m_currentCell = cell;
    if (!extend)
        m_anchorCell = cell;
    DrawCellRange();
}

void CMonthViewCtrl::MoveFocusByKey(int key, int modifiers)
{
    // With 7 columns and f = 10: Left gives 9, Up gives 3, Home gives 7 and End gives 13. Home and
    // End never leave the grid.
    const int f = m_currentCell, c = m_model.GetColumns(), n = m_model.CellCount();
    const bool weekCount = m_model.IsWeekCountMode();
    int target = f;
    switch (key) {
    case Qt::Key_Left:
        target = f - 1;
        break;
    case Qt::Key_Right:
        target = f + 1;
        break;
    case Qt::Key_Up:
        target = f - c;
        break;
    case Qt::Key_Down:
        target = f + c;
        break;
    case Qt::Key_Home:
        target = f - f % c;
        break;
    case Qt::Key_End:
        target = f - f % c + c - 1;
        break;
    default:
        // Page keys reached the container before the view.
        return;
    }
    if (target >= 0 && target < n) {
        // Inside the grid, entries lose their focus-selected state and no entry keeps focus. Shift
        // extends from the anchor.
        SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
        m_focusedEntry = -1;
        MoveFocusTo(target, (modifiers & kModShift) != 0);
    } else {
        const bool pastEnd = target >= n;
        // Outside the grid the container pages. Month mode keeps the column, landing in the top
        // row going forward or the bottom row going back. In week-count mode Down and Up keep f.
        // With 5 rows and 7 columns, Right from 34 lands on 28 and Left from 0 lands on 6. The
        // result is clamped to the possibly new cell count.
        PreviewKey(pastEnd ? Qt::Key_PageDown : Qt::Key_PageUp, weekCount ? -1 : 0);
        // The container may have paged to a grid of another size.
        const int cells = m_model.CellCount(), rows = m_model.GetRows();
        int cell = 0;
        if (pastEnd)
            cell = weekCount ? (key == Qt::Key_Down ? f : c * (rows - 1)) : f % c;
        else
            cell = weekCount ? (key == Qt::Key_Up ? f : c - 1) : c * (rows - 1) + f % c;
        m_currentCell = std::clamp(cell, 0, std::max(0, cells - 1));
        m_anchorCell = m_currentCell;
        InvalidateRange(m_currentCell, m_currentCell, true);
    }
    NotifyContainer(kNotifySelectionChanged);
}

void CMonthViewCtrl::StartItemByTyping(QChar ch)
{
    // Typing starts an item only when no entry is selected. A read-only view beeps instead.
    if (GetSelectedCount() > 0)
        return;
    if (IsReadOnly()) {
        Beep();
        return;
    }
    // The span runs from the earlier cell's day to the day after the later one. Cells showing the
    // 5th and the 8th give the 5th to the 9th.
    const int lo = std::min(m_anchorCell, m_currentCell), hi = std::max(m_anchorCell, m_currentCell);
    const CDateTime start = GetDayDate(lo);
    // The last selected day plus one: with weekdays hidden the next cell may lie days later.
    CDateTime end = GetDayDate(hi);
    AddDays(end, 1);
    std::unique_ptr<CDisplayItem> entry = MakeTypedEntry(start, end - start);
    if (!entry)
        return;
    // Pieces are appended, so the first new piece sits at the old size. If nothing was added, or
    // placing fails, the function stops before focusing or editing.
    const std::size_t at = m_entries.size();
    if (!AddEntry(std::move(entry)) || at >= m_entries.size())
        return;
    // The first piece is the new entry; the sort follows it to its place.
    m_focusedEntry = int(at);
    Refresh(true);
    EnsureEntryVisible(m_focusedEntry);
    m_anchorCell = m_currentCell;
    InvalidateRange(m_currentCell, m_currentCell, false);
    InvalidateAll();
    if (BeginInPlaceEdit() && m_host)
        m_host->SendCharToEdit(ch); // the typed character starts the subject
}

int CMonthViewCtrl::BeginInPlaceEdit()
{
    // The edit box opens over the focused entry with 4-pixel left and right and 2-pixel top and
    // bottom margins.
    return OpenEditOverFocusedEntry(QMargins(4, 2, 4, 2));
}

void CMonthViewCtrl::EditFocusedItem()
{
    EditFocusedEntryShared();
}

void CMonthViewCtrl::OnLeftDown(const QPoint &point, int modifiers)
{
    // m_clickModifiers, which HitTest reads, holds the click's modifiers only while the base
    // handler runs. It is reset to 0 afterwards.
    m_clickModifiers = modifiers;
    CCalendarViewCtrl::OnLeftDown(point, modifiers);
    m_clickModifiers = 0;
}

void CMonthViewCtrl::InvalidateAll()
{
    // The weekday header band at the top is left out of the invalidated area.
    QRect client = GetViewRect();
    client.setTop(client.top() + m_model.GetHeaderHeight());
    Invalidate(client);
}
