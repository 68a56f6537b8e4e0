// The Week view's control: week-at-a-glance geometry, item pieces and their stacking, painting,
// caption and keys.
#include "views/month/WeekGridCtrl.h"

#include "core/system/AppSettings.h"
#include "core/lists/ColorRules.h"
#include "core/system/ConstStrings.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/LogFont.h"
#include "core/system/Profile.h"
#include "core/dates/WeekRules.h"
#include "views/base/CellDateFlags.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/drawing/ItemBox.h"
#include "views/month/LanePacking.h"
#include "toolkit/style/MenuLook.h"
#include "views/drawing/ViewFonts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cmath>

namespace {

// The overflow mark is 11 by 7 pixels in the body's bottom-right corner; a bar's first and last 7
// pixels act as its start and end handles in HitTest.
constexpr int kGlyphWidth = 11;
constexpr int kGlyphHeight = 7;
constexpr int kBarHandle = 7;

// A rectangle from its edges, right and bottom exclusive.
QRect Edges(int left, int top, int right, int bottom)
{
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

int RightOf(const QRect &r)
{
    return r.left() + r.width();
}

int BottomOf(const QRect &r)
{
    return r.top() + r.height();
}

int WholeDays(const CDateTime &from, const CDateTime &to)
{
    // Days from midnight of from to to, rounded down: Monday 00:00 to Wednesday 10:00 is about
    // 2.42, giving 2; a date before that midnight gives a negative count.
    return int(std::floor(to.Linear() - from.DatePart().Linear()));
}

// The 8 x 8 hatch of non-work days: a grey diagonal every 4 pixels on the background.
QBrush MakeHatch(COLORREF background)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(ToQColor(background));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Pixels where x + y is a multiple of 4 form two diagonals per tile; since 8 is a
            // multiple of 4, neighbouring tiles join without a seam.
            if ((x + y) % 4 == 0)
                image.setPixelColor(x, y, QColor(0xC0, 0xC0, 0xC0));
        }
    }
    return QBrush(QPixmap::fromImage(image));
}

// How many icons an entry shows beside its text.
int IconCount(const CCalendarViewCtrl &view, const CDisplayItem &e)
{
    // At most 6: the type icon, then with status icons on one each for a task, a reminder,
    // recurrence, a lock and notes.
    int n = view.m_showTypeIcon ? 1 : 0;
    if (view.m_showStatusIcons) {
        n += e.GetKind() == CDisplayItem::KindTask;
        n += e.HasFlag(CDisplayItem::FlagReminder);
        n += e.HasFlag(CDisplayItem::FlagRecurring);
        n += e.HasFlag(CDisplayItem::FlagLocked);
        n += e.HasFlag(CDisplayItem::FlagNotes);
    }
    return n;
}

// The height of a stacked entry's text beside a block of n icons arranged in as few rows as fit
// the width, or below nothing when no arrangement fits.
int FittedTextHeight(const CWeekGridCtrl::TextHeightFn &measure, const QString &text, int width, int n,
                     int line)
{
    if (n <= 0)
        return measure(text, width);
    const int box = line < 18 ? 14 : (line < 25 ? 18 : 25);
    const int icon = line < 18 ? 11 : (line < 25 ? 15 : 20);
    const int step = (line >= 15 && line <= 24) ? 16 : box;
    const int firstColumn = std::max(step, box) + 1;
    const int rowHeight = line > std::max(step, icon) ? line : std::max(step, icon);
    const auto columns = [n](int rows) { return (n + rows - 1) / rows; };
    const auto blockWidth = [&](int rows) { return (columns(rows) - 1) * (box + 1) + firstColumn; };
    const auto textWidth = [&](int rows) {
        return width - (blockWidth(rows) + 1 + (columns(rows) == 1 ? 1 : 0));
    };
    int rows = 0;
    for (int r = 1; r <= 6; ++r) {
        if (blockWidth(r) + firstColumn / 2 <= width) {
            rows = r;
            break;
        }
    }
    int height = 0;
    // No block fits: the text is measured at full width and the icons counted as one column of n
    // rows.
    if (rows == 0) {
        height = measure(text, width);
        rows = n;
    } else {
        height = measure(text, textWidth(rows));
        while (rows < std::min(6, n) && height >= std::max((rows + 1) * line, rows * rowHeight)) {
            ++rows;
            height = measure(text, textWidth(rows));
        }
    }
    if (rows >= 2)
        height = std::max(height, ((n + columns(rows) - 1) / columns(rows)) * rowHeight);
    return height;
}

} // namespace

CWeekGridCtrl::CWeekGridCtrl()
{
    m_viewKind = kViewKind;
    m_sectionIndex = kSectionIndex;
    m_firstDate = TodayForDisplay();
    SetDayCount(kCells);
    m_boldFont = QApplication::font();
    m_boldFont.setWeight(QFont::Bold);
    m_hatch = MakeHatch(m_backgroundColour);
}

// ---- Plain rules ----

CDateTime CWeekGridCtrl::WeekStartFor(const CDateTime &date, bool mondayStart, int firstDayOfWeek)
{
    // Weekday runs 1 (Sunday) to 7; d is the days to step back, less 7 once it reaches 7. With a
    // Monday start, Monday gives 7, so 0 days back; Sunday gives 6, back to the Monday before.
    const int weekday = date.GetDayOfWeek(); // 1 Sunday .. 7 Saturday
    const int d = mondayStart ? weekday + 5 : weekday + 5 - firstDayOfWeek;
    return (date.DatePart() - CDateSpan(double(d < 7 ? d : d - 7))).DatePart();
}

int CWeekGridCtrl::KeyTarget(int cell, int key)
{
    // Cells sit as 0 to 2 down the left half, 3 to 5 down the right, and 6 under 5. Up and Down
    // step through that order, so Down from 2 is 3. Left and Right cross halves: Right from 1 is
    // 4, Left from 6 is 2; Right from the right half gives 7 to 9 and Left from the left gives -4
    // to -2, which MoveFocusByKey turns into page keys.
    const bool leftColumnOrLast = cell <= 2 || cell == 6;
    switch (key) {
    case Qt::Key_Up:
        return cell - 1;
    case Qt::Key_Down:
        return cell + 1;
    case Qt::Key_Home:
        return 0;
    case Qt::Key_End:
        return 6;
    case Qt::Key_Left:
        return cell - (leftColumnOrLast ? 4 : 3);
    case Qt::Key_Right:
        return cell + (leftColumnOrLast ? 3 : 4);
    default:
        return cell;
    }
}

bool CWeekGridCtrl::IsNonWorkCell(int cell) const
{
    // Weekday 0 is Sunday: with a Monday start, cell 0 gives 1. A clear bit in the work-week mask
    // makes the day non-work.
    const int weekday = m_mondayStart ? (cell + 1) % 7 : (GetFirstDayOfWeek() + cell + 1) % 7; // 0 Sunday
    return (GetWorkWeekMask() & (1 << weekday)) == 0;
}

bool CWeekGridCtrl::IsCellOverflowing(int cell) const
{
    return cell >= 0 && cell < GetDayCount() && (m_cellMarks[std::size_t(cell)] & kCellOverflow) != 0;
}

QRect CWeekGridCtrl::OverflowGlyphRect(int cell) const
{
    const QRect body = GetCellRect(cell, kPartBody);
    return QRect(RightOf(body) - 1 - kGlyphWidth, BottomOf(body) - 1 - kGlyphHeight, kGlyphWidth,
                 kGlyphHeight);
}

QString CWeekGridCtrl::GetStripText(int cell) const
{
    const QFontMetrics fm(m_boldFont);
    // Fitted to the strip width less the 2-pixel right margin DrawCell keeps.
    return FormatDateCaptionToFit([&fm](const QString &t) { return fm.horizontalAdvance(t); },
                                  GetDayDate(cell), GetCellRect(cell, kPartStrip).width() - 2);
}

void CWeekGridCtrl::SetLineMetrics(int lineHeight, int stripHeight)
{
    m_lineHeight = lineHeight;
    // Lanes are one line plus 5 pixels, the same height StackInCells gives a one-line entry.
    m_laneHeight = lineHeight + 5;
    m_stripHeight = stripHeight;
    // The item box wraps its text once a box is taller than two lines.
    m_rowHeight = lineHeight;
}

// ---- Geometry ----

QRect CWeekGridCtrl::GetCellRect(int cell, int part) const
{
    // Cells 0 to 2 split the left half into thirds; 3 and 4 take the right half's first two
    // thirds, 5 and 6 a sixth each. For a 400 by 300 view at 0,0: middle 200, thirds at 100 and
    // 200, t3 250; cell 5 spans y 200 to 250, cell 6 250 to 299. The right and bottom edges stop a
    // pixel short for the outline; the strip starts one pixel in, m_stripHeight tall, and the body
    // takes the rest.
    if (cell < 0 || cell >= kCells)
        return {};
    const QRect view = GetViewRect();
    const int l = view.left(), t = view.top(), r = RightOf(view), b = BottomOf(view);
    const int w = view.width(), h = view.height();
    const int middle = l + w / 2;
    const int t1 = t + h / 3, t2 = t1 + h / 3, t3 = t2 + h / 6;
    const int left = cell <= 2 ? l : middle;
    const int right = cell <= 2 ? middle : r - 1;
    static constexpr int kRowOf[kCells] = {0, 1, 2, 0, 1, 2, 3};
    const int tops[4] = {t, t1, t2, t3};
    int top = tops[kRowOf[cell]];
    int bottom = 0;
    switch (cell) {
    case 0:
    case 3:
        bottom = t1;
        break;
    case 1:
    case 4:
        bottom = t2;
        break;
    case 5:
        bottom = t3;
        break;
    default:
        bottom = b - 1;
        break;
    }
    if (cell == 6)
        top = t3;
    switch (part) {
    case kPartStrip:
        return Edges(left + 1, top + 1, right, top + 1 + m_stripHeight);
    case kPartBody:
        return Edges(left + 1, top + 1 + m_stripHeight, right, bottom);
    default:
        return Edges(left, top, right, bottom);
    }
}

int CWeekGridCtrl::CellFromPoint(const QPoint &point) const
{
    const QRect client = GetViewRect();
    // A window a few pixels small still answers a cell rather than dividing by zero.
    const int third = std::max(1, client.height() / 3);
    const int half = std::max(1, client.width() / 2);
    const int row = std::min(2, std::max(0, point.y() - client.top()) / third);
    const int column = std::min(1, std::max(0, point.x() - client.left()) / half);
    // For a 400 by 300 view, (250, 270) gives row 2, column 1, cell 5; being 70 pixels below the
    // second third, more than a sixth (50), it becomes cell 6. Points outside clamp to the nearest
    // row and column.
    int cell = row + 3 * column;
    if (cell == 5 && point.y() - client.top() - 2 * (client.height() / 3) > client.height() / 6)
        cell = 6;
    return cell;
}

int CWeekGridCtrl::CellFromDate(const CDateTime &date, int *flags) const
{
    // Midnight flag when the date has no time part. Dates before the week give cell 0 clipped;
    // offsets 0 to 6 give that day. Exactly midnight after the last day (offset 7) is the end of
    // cell 6, so the flag is dropped; anything later is cell 6 clipped.
    int f = (date.IsValid() && date == date.DatePart()) ? kCellAtMidnight : 0;
    int cell = 0;
    if (date < m_firstDate) {
        f |= kCellClipped;
    } else {
        const int offset = WholeDays(m_firstDate, date);
        if (offset < kCells) {
            cell = offset;
        } else if (offset == kCells && (f & kCellAtMidnight)) {
            cell = kCells - 1;
            f &= ~kCellAtMidnight;
        } else {
            cell = kCells - 1;
            f |= kCellClipped;
        }
    }
    if (flags)
        *flags = f;
    return cell;
}

void CWeekGridCtrl::SetCurrentCell(int cell)
{
    MoveFocusTo(std::clamp(cell, 0, kCells - 1), (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
}

CDateTime CWeekGridCtrl::GetFocusDate() const
{
    return GetDayDate(m_currentCell);
}

int CWeekGridCtrl::HitTest(const QPoint &point, int *index) const
{
    int dummy = -1;
    int &out = index ? *index : dummy;
    out = -1;
    // Overflow marks come first, answered as HitHeader with the cell in index; then entries; then,
    // while entries are selected and Ctrl or Shift is held, nothing; only then the cell.
    for (int c = 0; c < kCells; ++c) {
        if (IsCellOverflowing(c) && OverflowGlyphRect(c).contains(point)) {
            out = c;
            return HitHeader;
        }
    }
    const int entry = EntryFromPoint(point);
    if (entry >= 0) {
        const CDisplayItem &e = *GetEntry(entry);
        out = entry;
        if (e.HasFlag(CDisplayItem::FlagAllDay)) {
            const QRect r = e.GetRect();
            // A piece flagged as beginning before has no start handle, and one flagged as ending
            // after has no end handle.
            if (!e.HasFlag(CDisplayItem::FlagBeginsBefore) && point.x() < r.left() + kBarHandle)
                return HitEntryStart;
            if (!e.HasFlag(CDisplayItem::FlagEndsAfter) && point.x() >= RightOf(r) - kBarHandle)
                return HitEntryEnd;
        }
        return HitEntryBody;
    }
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    if (GetSelectedCount() > 0 && (mods & (Qt::ControlModifier | Qt::ShiftModifier)))
        return HitNothing;
    const int cell = CellFromPoint(point);
    out = cell;
    const QRect strip = GetCellRect(cell, kPartStrip);
    // The strip's right end, a square as wide as the strip is tall, is the day header; the rest of
    // the strip is the cell area.
    if (strip.contains(point))
        return point.x() >= RightOf(strip) - m_stripHeight ? HitDayHeader : HitCellArea;
    return HitCell;
}

// ---- Going to a date ----

void CWeekGridCtrl::SetDate(const CDateTime &date)
{
    CCalendarViewCtrl::SetDate(date);
    SetDayCount(kCells);
    // The WE setting is read on each call, so a changed week start takes effect at the next
    // SetDate.
    m_mondayStart = GetProfileInt(GetConstString(m_sectionIndex), "WE", 0);
    SetFirstDate(WeekStartFor(date, m_mondayStart != 0, GetFirstDayOfWeek()));
    m_currentCell = m_anchorCell = std::clamp(WholeDays(m_firstDate, date), 0, kCells - 1);
    m_cellMarks[std::size_t(m_currentCell)] |= 0x01;
    // Falls outside 0 to 6 when today is in another week; DrawCell then frames no cell.
    m_todayOffset = WholeDays(m_firstDate, TodayForDisplay());
    InvalidateAll();
}

void CWeekGridCtrl::UpdateToday()
{
    const int offset = WholeDays(m_firstDate, TodayForDisplay());
    // Repaints only when today's offset has changed, as after midnight.
    if (offset == m_todayOffset)
        return;
    m_todayOffset = offset;
    InvalidateAll();
    if (m_host)
        m_host->UpdateWindow();
}

// ---- Entries ----

bool CWeekGridCtrl::AddEntry(CDisplayItem &&entry)
{
    int startFlags = 0, endFlags = 0;
    const int first = CellFromDate(entry.GetStart(), &startFlags);
    int last = CellFromDate(entry.GetEnd(), &endFlags);
    const bool clippedStart = startFlags & kCellClipped, clippedEnd = endFlags & kCellClipped;
    // An occurrence that does not touch the week is not shown on its edge days.
    const CDateTime weekEnd = m_firstDate + CDateSpan(double(kCells));
    // Entries wholly outside the week are refused, as is one that starts before it and ends
    // exactly at its first midnight.
    if (entry.GetStart() >= weekEnd || entry.GetEnd() < m_firstDate ||
        (clippedStart && entry.GetEnd() == m_firstDate))
        return false;
    // An end at midnight inside the week belongs to the day before: Tuesday 00:00 to Thursday
    // 00:00 covers cells 1 and 2. A zero-length entry at midnight would end before it starts, so
    // it keeps its first day.
    if (!clippedEnd && (endFlags & kCellAtMidnight))
        --last;
    if (last == first - 1)
        last = first;
    if (last < first)
        return false;

    const std::uint32_t bothEnds = CDisplayItem::FlagBeginsBefore | CDisplayItem::FlagEndsAfter;
    // All-day bars and entries crossing midnight become one single-cell piece per day; the head,
    // when more days follow, ends after. Later pieces begin before; only bars also end after,
    // except the last piece unless the entry runs past the week.
    if (entry.HasFlag(CDisplayItem::FlagAllDay) || entry.HasFlag(CDisplayItem::FlagCrossesMidnight)) {
        const bool bar = entry.HasFlag(CDisplayItem::FlagAllDay);
        if (clippedStart)
            entry.SetFlag(CDisplayItem::FlagBeginsBefore, true);
        if (clippedEnd)
            entry.SetFlag(CDisplayItem::FlagEndsAfter, true);
        // One piece a day: the entry itself on its first, copies of it on the others.
        if (last > first)
            entry.SetFlag(CDisplayItem::FlagEndsAfter, true);
        entry.SetCells(first, first);
        const CDisplayItem &head = m_entries.push_back(std::move(entry));
        for (int day = first + 1; day <= last; ++day) {
            CDisplayItem &p = m_entries.push_back(head);
            p.SetFlags(p.GetFlags() & ~bothEnds);
            p.SetFlag(CDisplayItem::FlagBeginsBefore, true);
            // Bars join their neighbours; the last keeps an end past the week.
            if (bar && (day < last || clippedEnd))
                p.SetFlag(CDisplayItem::FlagEndsAfter, true);
            p.SetCells(day, day);
        }
        return true;
    }
    entry.SetCells(first, last);
    return CCalendarViewCtrl::AddEntry(std::move(entry));
}

// ---- Layout ----

int CWeekGridCtrl::MeasureText(const QString &text, int width) const
{
    // A set measure function takes precedence; otherwise the item font wraps the text in a very
    // tall box at least one pixel wide.
    if (m_measure)
        return m_measure(text, width);
    const QFontMetrics fm(GetItemFont());
    return fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text).height();
}

void CWeekGridCtrl::LayoutEntries()
{
    // Every entry is first moved to its first cell's body column, keeping its vertical place, and
    // overflow marks are cleared so only this layout sets them.
    for (auto &e : m_entries) {
        const QRect body = GetCellRect(e->GetFirstCell(), kPartBody);
        const QRect r = e->GetRect();
        e->SetRect(QRect(body.left(), r.top(), body.width(), r.height()));
    }
    for (std::uint8_t &mark : m_cellMarks)
        mark &= ~kCellOverflow;
    if (m_entries.empty() || GetViewRect().width() <= 0)
        return;
    if (m_optionOS)
        LayoutInLanes();
    else
        StackInCells();
}

void CWeekGridCtrl::LayoutInLanes()
{
    // Every entry restarts at its body's top with no height. ClusterEnd gives a cluster's
    // inclusive end; lanes fill down to the head's cell bottom, and a cluster that does not fit
    // marks its unplaced cells as overflowing.
    for (auto &e : m_entries) {
        const QRect body = GetCellRect(e->GetFirstCell(), kPartBody);
        e->SetRect(QRect(body.left(), body.top(), body.width(), 0));
    }
    const int n = GetEntryCount();
    const int lane = std::max(1, m_laneHeight);
    for (int first = 0; first < n;) {
        const int last = ClusterEnd(m_entries, first);
        const CDisplayItem &head = *m_entries[std::size_t(first)];
        const int cellBottom = BottomOf(GetCellRect(head.GetFirstCell(), kPartCell));
        if (!FillBoundedLanes(m_entries, first, last, lane, cellBottom))
            MarkUnplacedCells(m_entries, first, last, m_cellMarks, kCellOverflow);
        first = last + 1;
    }
}

void CWeekGridCtrl::StackInCells()
{
    // Each cell stacks, in list order, the entries that start in it, from the body's top down.
    // Each is first given no height, so one that is left out stays at zero height and Draw skips
    // it.
    const int line = m_lineHeight;
    for (int c = 0; c < kCells; ++c) {
        const QRect body = GetCellRect(c, kPartBody);
        const int bodyBottom = BottomOf(body);
        int y = body.top();
        for (auto &entry : m_entries) {
            CDisplayItem &e = *entry;
            if (e.GetFirstCell() != c)
                continue;
            e.SetRect(QRect(e.GetRect().left(), 0, e.GetRect().width(), 0));
            // Less than one line plus 5 pixels left: the entry is left out and the cell marked
            // overflowing.
            if (bodyBottom - y < line + 5) {
                m_cellMarks[std::size_t(c)] |= kCellOverflow;
                continue;
            }
            QString text = e.GetTimeRangeText(m_showStartTime, m_showEndTime, m_showItemType,
                                              m_showCategories, e.HasFlag(CDisplayItem::FlagBeginsBefore),
                                              e.HasFlag(CDisplayItem::FlagEndsAfter));
            if (e.HasFlag(CDisplayItem::FlagNotes) && m_showNotes)
                text += QStringLiteral("\r\n") + e.GetNotes();
            int bottom = y + line + 5;
            if (!text.isEmpty()) {
                // Text room is the box width less 5 pixels on the left and 4 on the right.
                const int width = (e.GetRect().left() + e.GetRect().width() - 4) - (e.GetRect().left() + 5);
                const int needed =
                    y +
                    FittedTextHeight([this](const QString &t, int w) { return MeasureText(t, w); }, text,
                                     width, IconCount(*this, e), line) +
                    5;
                if (needed <= bodyBottom)
                    bottom = needed;
                else
                    bottom = y + std::max(line * ((bodyBottom - y - 5) / std::max(1, line)) + 5, line + 5);
            }
            e.SetRect(QRect(e.GetRect().left(), y, e.GetRect().width(), bottom - y));
            y = bottom;
        }
    }
}

// ---- Keys, typing and editing ----

void CWeekGridCtrl::MoveFocusByKey(int key, int modifiers)
{
    const int target = KeyTarget(m_currentCell, key);
    // A target outside the week goes on as Page Up or Page Down; inside it, entry states and the
    // focused entry are cleared before the focus moves. The container is told of a selection
    // change either way.
    if (target < 0 || target >= kCells) {
        PreviewKey(target < 0 ? Qt::Key_PageUp : Qt::Key_PageDown, 0);
    } else {
        SetAllItemStates(0, CDisplayItem::StateFocusSelected, true);
        m_focusedEntry = -1;
        MoveFocusTo(target, (modifiers & kModShift) != 0);
    }
    NotifyContainer(kNotifySelectionChanged);
}

void CWeekGridCtrl::MoveFocusTo(int cell, bool extend)
{
    if (cell == m_currentCell && (extend || cell == m_anchorCell)) {
        DrawCellRange();
        return;
    }
    m_currentCell = cell;
    if (!extend)
        m_anchorCell = cell;
    DrawCellRange();
}

void CWeekGridCtrl::StartItemByTyping(QChar ch)
{
    if (GetSelectedCount() > 0)
        return;
    if (IsReadOnly()) {
        Beep();
        return;
    }
    // The new item covers the selected days: anchor 4 and focus 2 give a start on day 2 lasting 3
    // days.
    const int first = std::min(m_anchorCell, m_currentCell), last = std::max(m_anchorCell, m_currentCell);
    const CDateTime start = GetDayDate(first);
    std::unique_ptr<CDisplayItem> item = MakeTypedEntry(start, CDateSpan(double(last - first + 1)));
    if (!item)
        return;
    AddEntry(std::move(item));
    // After Refresh(true) the new entry is found by its start date, the selection collapses to the
    // focus cell, and the typed character goes to the editor if one opens.
    Refresh(true);
    m_focusedEntry = FindEntry(0, start);
    m_anchorCell = m_currentCell;
    DrawCellRange();
    InvalidateAll();
    if (BeginInPlaceEdit() && m_host)
        m_host->SendCharToEdit(ch);
}

int CWeekGridCtrl::BeginInPlaceEdit()
{
    return OpenEditOverFocusedEntry(QMargins(4, 2, 4, 2));
}

void CWeekGridCtrl::EditFocusedItem()
{
    EditFocusedEntryShared();
}

// ---- Options ----

bool CWeekGridCtrl::LoadFonts(bool reload)
{
    const LogFont setting = LoadFontSettingPoints(GetConstString(m_sectionIndex), QStringLiteral("Font"), 8);
    QFont normal = PointFontFromSetting(setting);
    normal.setWeight(QFont::Normal);
    QFont struck = normal;
    struck.setStrikeOut(true);
    m_boldFont = normal;
    m_boldFont.setWeight(QFont::Bold);
    SetFonts(normal, struck, m_boldFont);
    const QFontMetrics fm(normal), bm(m_boldFont);
    // A font with no height leaves the line metrics as they were and reports failure.
    if (fm.height() <= 0 || bm.height() <= 0)
        return false;
    SetLineMetrics(fm.height(), bm.height() + 3);
    Refresh(false);
    if (reload)
        InvalidateAll();
    return true;
}

void CWeekGridCtrl::LoadViewColors()
{
    CCalendarViewCtrl::LoadViewColors();
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const QString section = GetConstString(m_sectionIndex);
    // A missing CB3 reads as 0xFF000000 and uses the default calendar colour as base; 0xFFFFFFFF
    // takes the system colours outright. Otherwise the background is a pale shade of the base, and
    // the selection uses the system highlight when CSS is set or the base equals the window
    // colour, else the base darkened with white text.
    const auto stored = COLORREF(GetProfileInt(section, "CB3", int(0xFF000000u)));
    if (stored == 0xFFFFFFFFu) {
        m_backgroundColour = colors.defaultBackground;
        m_selectedBackColour = colors.highlight;
        m_selectedTextColour = colors.highlightText;
    } else {
        const COLORREF base = stored == 0xFF000000u ? colors.defaultCalendar : stored;
        m_backgroundColour = GetPaleShade(base);
        if (GetProfileInt(section, "CSS", 0) != 0 || base == colors.window) {
            m_selectedBackColour = colors.highlight;
            m_selectedTextColour = colors.highlightText;
        } else {
            m_selectedBackColour = DarkenColor(100, base);
            m_selectedTextColour = 0xFFFFFF;
        }
    }
    // The hatch is drawn on the background, so it is rebuilt with it.
    m_hatch = MakeHatch(m_backgroundColour);
}

// ---- Caption ----

QString CWeekGridCtrl::GetCaption() const
{
    const CDateTime start = m_firstDate;
    const CDateTime end = (m_firstDate + CDateSpan(6.0)).DatePart();
    const LocaleDateData &locale = GetLocaleDateData();
    // Across a year end both dates take the locale's long date picture, with a fixed
    // month-day-year form if either comes out empty. Within a year, long date order 1 uses
    // FormatDayMonth for both ends; otherwise the year is written once, at the end.
    if (start.GetYear() != end.GetYear()) {
        const QString a = FormatDatePicture(start, locale.longDatePicture, locale);
        const QString b = FormatDatePicture(end, locale.longDatePicture, locale);
        if (!a.isEmpty() && !b.isEmpty())
            return a + QStringLiteral(" - ") + b;
        return FormatDateTime(start, QStringLiteral("%B %#d")) +
               FormatDateTime(start, QStringLiteral(", %Y")) +
               FormatDateTime(end, QStringLiteral(" - %B %#d, %Y"));
    }
    if (locale.longDateOrder == 1)
        return FormatDayMonth(start, true) + QStringLiteral(" - ") + FormatDayMonth(end, true);
    return FormatDateTime(start, QStringLiteral("%B %#d")) +
           FormatDateTime(end, QStringLiteral(" - %B %#d, %Y"));
}

// ---- Painting ----

void CWeekGridCtrl::Draw(QPainter &painter, const QRect &)
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const QRect client = GetViewRect();
    const int l = client.left(), t = client.top(), r = RightOf(client);
    const int w = client.width(), h = client.height();
    const int middle = l + w / 2;
    painter.save();
    painter.setPen(ToQColor(colors.separator));
    painter.drawLine(middle, t, middle, BottomOf(client) - 1);

    // Items first; their boxes are then kept out of what the cells paint.
    QRegion clip(client);
    // Each drawn box is cut from the clip region, so later boxes, the grid lines and the cells all
    // paint around earlier boxes.
    for (const auto &e : m_entries) {
        if (e->HasState(CDisplayItem::StateDragged) || e->GetRect().height() <= 0)
            continue;
        const QRect box = e->GetRect().adjusted(3, 1, -3, -1);
        if (!box.intersects(client))
            continue;
        painter.save();
        painter.setClipRegion(clip);
        DrawItemBox(painter, *this, *e, box, IsEditing() && GetEditedEntry() && GetEditedEntry()->IsSame(*e));
        painter.restore();
        clip -= box;
    }
    painter.setClipRegion(clip);

    painter.setPen(ToQColor(colors.grid));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(client.adjusted(0, 0, -1, -1));
    painter.setPen(ToQColor(colors.separator));
    const int t1 = t + h / 3, t2 = t + 2 * (h / 3), t3 = t2 + h / 6;
    painter.drawLine(l + 1, t1, r - 2, t1);
    painter.drawLine(l + 1, t2, r - 2, t2);
    painter.drawLine(middle + 1, t3, r - 2, t3);

    for (int c = 0; c < kCells; ++c)
        DrawCell(painter, c);

    painter.setClipping(false);
    const QPixmap &glyph = CMenuLook::Instance().GetOverflowGlyph();
    for (int c = 0; c < kCells; ++c) {
        if (!IsCellOverflowing(c))
            continue;
        const QRect g = OverflowGlyphRect(c);
        if (!glyph.isNull())
            painter.drawPixmap(g, glyph);
        else
            painter.fillRect(g, ToQColor(colors.dayText));
    }
    painter.restore();
}

void CWeekGridCtrl::DrawCell(QPainter &painter, int c) const
{
    const CMenuLook::Colors &colors = CMenuLook::Instance().GetColors();
    const bool hatched = m_optionSWD && IsNonWorkCell(c);
    const QRect cell = GetCellRect(c, kPartCell);
    const QRect inside = Edges(cell.left() + 1, cell.top() + 1, RightOf(cell), BottomOf(cell));
    if (hatched) {
        painter.save();
        // Snapping the origin to a multiple of 8 lines the 8 by 8 tile up across all cells.
        painter.setBrushOrigin(QPoint(inside.left() & ~7, inside.top() & ~7));
        painter.fillRect(inside, m_hatch);
        painter.restore();
    }

    // Caption strip.
    const QRect strip = GetCellRect(c, kPartStrip);
    const bool selected = IsCellSelected(c);
    COLORREF back = m_backgroundColour, text = colors.dayText;
    if (selected) {
        back = m_selectedBackColour;
        text = m_selectedTextColour;
    }
    if (!hatched) {
        painter.setPen(ToQColor(m_backgroundColour));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(strip.adjusted(0, 0, -1, -1));
    }
    if (!hatched || selected)
        painter.fillRect(strip, ToQColor(back));
    // Unlike the selection colours, the non-work text colour applies to selected strips too.
    if (ProgramSettings().nonWorkDayTextColour && IsNonWorkCell(c))
        text = colors.nonWorkDayText;
    painter.setFont(m_boldFont);
    painter.setPen(ToQColor(text));
    painter.drawText(strip.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                     GetStripText(c));

    QRect body = GetCellRect(c, kPartBody);
    // Today gets a two-pixel frame, and its body fill stops 2 pixels short at the sides and bottom
    // to leave the frame showing.
    if (c == m_todayOffset) {
        painter.setPen(ToQColor(colors.today));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        painter.drawRect(cell.adjusted(1, 1, -2, -2));
        body = Edges(body.left() + 2, body.top(), RightOf(body) - 2, BottomOf(body) - 2);
    }
    if (!hatched)
        painter.fillRect(body, ToQColor(m_backgroundColour));
}
