// The year grid's panels, day entries, geometry and font fitting.
#include "views/year/YearGridModel.h"

#include "core/dates/WeekRules.h"
#include "core/items/DisplayItem.h"
#include "views/base/CellDateFlags.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Whole days from a to b (both taken at their date).
int DaysBetween(const CDateTime &a, const CDateTime &b)
{
    // Subtracting the two day numbers gives a whole number in principle. Rounding rather than
    // truncating keeps a difference stored as 364.9999 from counting as 364.
    return int(std::lround(b.DatePart().Linear() - a.DatePart().Linear()));
}

// The result is always at 00:00, since the time of day is dropped after the days are added.
// Negative counts step back, as Fill does to find a panel's first shown day.
CDateTime AddWholeDays(const CDateTime &date, int days)
{
    return (date + CDateSpan(double(days))).DatePart();
}

bool AtMidnight(const CDateTime &t)
{
    // An invalid date never counts as midnight, so it never earns kCellAtMidnight.
    return t.IsValid() && t == t.DatePart();
}

} // namespace

// Worked example with week numbers, font height 13, average width 6 and bold height 14: the
// caption is 18 high, a cell is 20 x 15 and the week column is 20 wide. The content comes to
// 23*6+20+16 = 174 wide and 18+7*13+19 = 128 high.
YearGridMetrics YearGridMetrics::From(const YearFontSizes &s, bool weekNumbers)
{
    YearGridMetrics m;
    m.captionHeight = s.boldHeight + 4;
    m.sideMargin = s.averageWidth;
    m.weekdayRowHeight = s.height + 3;
    m.cellWidth = 3 * s.averageWidth + 2;
    m.cellHeight = s.height + 2;
    m.bottomMargin = 2;
    m.weekNumberWidth = weekNumbers ? 3 * s.averageWidth + 2 : 0;
    m.contentWidth = 23 * s.averageWidth + m.weekNumberWidth + 16;
    m.contentHeight = m.captionHeight + 7 * s.height + 19;
    return m;
}

bool YearFontFits(const YearFontSizes &s, bool weekNumbers, int pw, int ph)
{
    // This restates From's content size: captionHeight+7*height+19 is boldHeight+7*height+23. A
    // panel fits exactly when it is at least as large as the metrics From would give, so the two
    // formulas must change together. With the sizes above, a 174 x 128 panel fits and a 173-wide
    // one does not.
    const int width = 23 * s.averageWidth + 16 + (weekNumbers ? 3 * s.averageWidth + 2 : 0);
    return pw >= width && ph >= 7 * s.height + s.boldHeight + 23;
}

// ---- Panels and dates ----

void CYearGridModel::CreatePanels()
{
    // Every cell's entry array draws on m_pool, so the pool must outlive the panels that hold its
    // address.
    m_panels = std::make_unique<std::array<CNavigatorMonth, kPanels>>();
    for (CNavigatorMonth &panel : *m_panels) {
        panel.weekNumbers.fill(0);
        for (CYearDayCell &cell : panel.cells)
            cell.entries.UsePool(&m_pool);
    }
}

void CYearGridModel::DestroyPanels()
{
    // The panels, which hold chunks of the pool, go before the pool itself is released.
    m_panels.reset();
    m_pool.Release();
    ForgetRecords();
    m_entryCount = 0;
    m_focusCell = -1;
    m_todayCell = -1;
}

void CYearGridModel::ClearEntries(bool keepStorage)
{
    m_entryCount = 0;
    ForgetRecords();
    if (m_panels) {
        for (CNavigatorMonth &panel : *m_panels) {
            for (CYearDayCell &cell : panel.cells) {
                cell.entries.clear();
                // -1 is the "no shared type" mark, the same one AddEntry starts over from when a
                // cell's first entry comes in.
                cell.commonType = -1;
            }
        }
    }
    // Freed, not only emptied, unless a load follows at once: a busy year's days hold
    // megabytes of entries that the view hidden no longer needs.
    if (keepStorage)
        m_pool.Reuse();
    else
        m_pool.Release();
}

void CYearGridModel::Fill(const CDateTime &date, int firstDayOfWeek, int weekRule, const CDateTime &today)
{
    if (!m_panels)
        CreatePanels();
    m_year = date.GetYear();
    m_firstDate = CDateTime(m_year, 1, 1);
    m_firstDay = CDateTime::DayNumber(m_year, 1, 1);
    m_lastDate = CDateTime(m_year, 12, 31);
    // Dec 31's day of the year gives the year's length: 365, or 366 in a leap year.
    m_daysInYear = m_lastDate.GetDayOfYear();
    m_focusCell = -1;
    m_todayCell = -1;
    for (int m = 1; m <= 12; ++m) {
        CNavigatorMonth &panel = (*m_panels)[std::size_t(m - 1)];
        panel.firstOfMonth = CDateTime(m_year, m, 1);
        // Weekday of the 1st counted from Monday, then from the first day of the week.
        const int mondayBased = (panel.firstOfMonth.GetDayOfWeek() + 5) % 7;
        // Example: a month starting on a Wednesday (2 from Monday) with weeks starting on Sunday
        // (6) gets (2-6+7)%7 = 3 blank cells, for Sunday to Tuesday.
        panel.leadingBlanks = (mondayBased - firstDayOfWeek + 7) % 7;
        const int days = CDateTime::DaysInMonth(m_year, m);
        const CDateTime gridStart = AddWholeDays(panel.firstOfMonth, -panel.leadingBlanks);
        for (int row = 0; row < CNavigatorMonth::kRows; ++row) {
            // The row's first cell as an index into the month's days; it is negative for the
            // leading blanks of row 0.
            const int firstIndex = row * CNavigatorMonth::kColumns - panel.leadingBlanks;
            const bool inMonth = firstIndex >= 0 && firstIndex < days;
            // A row is numbered by the week holding its last cell (row*7+6 days from gridStart).
            // Rows 0 and 1 always get a number. A later row whose first cell lies past the month's
            // end gets -1. For example, a 31-day month with no blanks leaves row 5 (first index
            // 35) unnumbered.
            panel.weekNumbers[std::size_t(row)] =
                (inMonth || row < 2)
                    ? GetWeekOfYear(weekRule, firstDayOfWeek, AddWholeDays(gridStart, row * 7 + 6))
                    : -1;
        }
        for (int i = 0; i < CNavigatorMonth::kCells; ++i) {
            CYearDayCell &cell = panel.cells[std::size_t(i)];
            // The position minus the blanks gives the day: with 3 blanks, position 3 is day 1.
            const int day = i - panel.leadingBlanks + 1;
            if (day < 1 || day > days) {
                cell.flags = CYearDayCell::FlagBlank;
                cell.day = -1;
                continue;
            }
            cell.flags = CYearDayCell::FlagInMonth;
            cell.day = day;
            // The cell's number across the whole grid, the panel times the cells per panel plus
            // the position; m_dayCells maps each day of the year back to it.
            const int index = (m - 1) * CNavigatorMonth::kCells + i;
            m_dayCells[std::size_t(CDateTime(m_year, m, day).GetDayOfYear() - 1)] = short(index);
            // The focus and today cells stay -1 unless their date falls in the shown year.
            if (m == date.GetMonth() && day == date.GetDay())
                m_focusCell = index;
            if (today.IsValid() && today.GetYear() == m_year && today.GetMonth() == m &&
                today.GetDay() == day)
                m_todayCell = index;
        }
    }
}

const CYearDayCell *CYearGridModel::GetCell(int cell) const
{
    if (!m_panels || cell < 0 || cell >= kCells)
        return nullptr;
    // Division picks the panel and the remainder picks the position within it.
    return &(*m_panels)[std::size_t(cell / CNavigatorMonth::kCells)]
                .cells[std::size_t(cell % CNavigatorMonth::kCells)];
}

CYearDayCell *CYearGridModel::CellAt(int cell)
{
    // This goes through GetCell's bounds check, so it returns null for the same indexes.
    return const_cast<CYearDayCell *>(GetCell(cell));
}

int CYearGridModel::CellOfDay(int dayIndex) const
{
    // There is no bounds check here: the callers pass only a day index within 0..m_daysInYear-1,
    // which Fill has mapped.
    return m_dayCells[std::size_t(dayIndex)];
}

int CYearGridModel::CellFromDate(const CDateTime &date, int *flags) const
{
    // The flags are written even when the result is -1, so a caller without panels still learns
    // whether the time was 00:00.
    int f = AtMidnight(date) ? kCellAtMidnight : 0;
    int result = -1;
    if (m_panels && date.IsValid()) {
        int index = DaysBetween(m_firstDate, date);
        // Dates before the year clamp to Jan 1's cell and dates after it clamp to Dec 31's cell.
        // For example, Feb 3 of the next year gives index 365+33 in a 365-day year, clamped to
        // 364.
        if (index < 0 || index >= m_daysInYear) {
            f |= kCellClipped;
            index = std::clamp(index, 0, m_daysInYear - 1);
        }
        result = CellOfDay(index);
    }
    if (flags)
        *flags = f;
    return result;
}

CDateTime CYearGridModel::GetDayDate(int cell) const
{
    // An index outside the grid gets Jan 1 of the shown year.
    if (!m_panels || cell < 0 || cell >= kCells)
        return m_firstDate;
    const CNavigatorMonth &panel = GetPanel(cell / CNavigatorMonth::kCells);
    // Every cell, blank or not, stands for the day at its own position in the panel's weeks.
    return AddWholeDays(panel.firstOfMonth, cell % CNavigatorMonth::kCells - panel.leadingBlanks);
}

// ---- Entries ----

bool CYearGridModel::AddEntry(const CDisplayItem &item)
{
    // Tasks never mark a day in the year grid.
    if (item.GetKind() == CDisplayItem::KindTask)
        return false;
    CYearDayEntry entry;
    entry.kind = std::int16_t(item.GetKind());
    entry.recordId = item.GetItemRef();
    entry.occurrence = item.GetOccurrenceDate();
    entry.itemTypeIndex = std::int16_t(item.GetItemTypeIndex());
    entry.subject = item.GetSubject();
    // A null subject would stand for the record's.
    if (entry.subject.isNull())
        entry.subject = QStringLiteral("");
    return AddEntry(entry, item.GetStart(), item.GetEnd());
}

bool CYearGridModel::AddEntry(const CYearDayEntry &entry, const CDateTime &start, const CDateTime &end)
{
    // Before Fill, m_daysInYear is 0 and nothing can be marked.
    if (!m_panels || entry.kind == CDisplayItem::KindTask || m_daysInYear <= 0)
        return false;
    if (!start.IsValid() || !end.IsValid())
        return false;
    // The day numbers straight from the values: a date part and a time split for each end of
    // each occurrence were a fair share of a crowded year's load.
    long startDay = 0, endDay = 0, seconds = 0;
    // The shared seconds output is thrown away. If either end cannot give its day number, both
    // ends take the slower DaysBetween path.
    const bool dayNumbers =
        start.GetDayAndSeconds(startDay, seconds) && end.GetDayAndSeconds(endDay, seconds);
    const int startIndex = dayNumbers ? int(startDay - m_firstDay) : DaysBetween(m_firstDate, start);
    const int endIndex = dayNumbers ? int(endDay - m_firstDay) : DaysBetween(m_firstDate, end);
    const bool endAtMidnight = dayNumbers ? end == CDateTime::FromDayAndSeconds(endDay, 0) : AtMidnight(end);
    // An occurrence that falls wholly outside the shown year marks nothing.
    if (startIndex >= m_daysInYear || endIndex < 0 || (startIndex < 0 && endIndex == 0 && endAtMidnight))
        return false;
    const int first = std::max(startIndex, 0);
    int last = std::min(endIndex, m_daysInYear - 1);
    // An end at 00:00 inside the year does not cover its day.
    if (endAtMidnight && endIndex < m_daysInYear)
        last = endIndex - 1;
    // A zero-length occurrence at midnight (start equal to end) would cover no day; it still marks
    // its own day.
    if (last == first - 1)
        last = first;
    // This is reached when the end lies before the start.
    if (first > last)
        return false;
    for (int day = first; day <= last; ++day) {
        CYearDayCell *cell = CellAt(CellOfDay(day));
        if (!cell || !cell->ShowsDay())
            continue;
        cell->entries.push_back(entry);
        // The shared type follows from the one entry added; walking all of them again for each
        // made a crowded year quadratic in its busiest days.
        if (cell->entries.size() == 1)
            cell->commonType = entry.itemTypeIndex;
        else if (entry.itemTypeIndex != cell->commonType)
            cell->commonType = -1;
        // The count is per marked day, so a three-day event adds 3.
        ++m_entryCount;
    }
    // True when the occurrence overlaps the year, even if no cell took an entry.
    return true;
}

bool CYearGridModel::RemoveEntriesWhere(const std::function<bool(const CYearDayEntry &)> &match)
{
    bool any = false;
    for (int c = 0; m_panels && c < kCells; ++c) {
        CYearDayCell &cell = *CellAt(c);
        // EraseIf reports how many entries went, which keeps m_entryCount in step.
        const int removed = int(cell.entries.EraseIf(match));
        if (removed == 0)
            continue;
        // Settling again may read unread records of this day.
        SettleCell(cell);
        m_entryCount -= removed;
        any = true;
    }
    return any;
}

bool CYearGridModel::RemoveEntriesOfRecord(std::uint32_t recordId)
{
    return RemoveEntriesWhere([recordId](const CYearDayEntry &e) { return e.recordId == recordId; });
}

bool CYearGridModel::RemoveOccurrenceEntries(std::uint32_t recordId, const CDateTime &occurrence)
{
    // Occurrences are matched by exact date and time.
    return RemoveEntriesWhere(
        [&](const CYearDayEntry &e) { return e.recordId == recordId && e.occurrence == occurrence; });
}

void CYearGridModel::SetEntryTypeForItem(std::uint32_t recordId, int typeIndex)
{
    for (int c = 0; m_panels && c < kCells; ++c) {
        CYearDayCell &cell = *CellAt(c);
        bool changed = false;
        for (CYearDayEntry &e : cell.entries) {
            if (e.recordId == recordId) {
                e.itemTypeIndex = std::int16_t(typeIndex);
                changed = true;
            }
        }
        // Only days holding the record are settled again.
        if (changed)
            SettleCell(cell);
    }
}

QString CYearGridModel::GetEntryTipText(int cell) const
{
    const CYearDayCell *c = GetCell(cell);
    if (!c || !c->ShowsDay())
        return {};
    QString text;
    for (const CYearDayEntry &e : c->entries) {
        // Entries whose subject is empty still add an empty line.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += GetEntrySubject(e);
    }
    return text;
}

void CYearGridModel::SetRecordSubject(std::uint32_t recordId, const QString &subject)
{
    m_recordSubjects[recordId] = subject;
}

const QString &CYearGridModel::GetEntrySubject(const CYearDayEntry &entry) const
{
    // This returns a reference, so the empty fallback must live beyond the call.
    static const QString none;
    // A non-null subject wins even when empty, which is why AddEntry and ReadRecord never store a
    // null one.
    if (!entry.subject.isNull())
        return entry.subject;
    const auto found = m_recordSubjects.find(entry.recordId);
    return found != m_recordSubjects.end() ? found->second : none;
}

void CYearGridModel::ForgetRecords()
{
    m_recordSubjects.clear();
    m_unread.clear();
    m_unreadRead.clear();
    m_unreadLeft = 0;
    m_unreadSorted = true;
    m_readTypes.clear();
    m_unsettled = false;
}

// The method compacts out the records flagged as read, then sorts and removes duplicates. Marks
// made after the last sort have no flag, so they are kept. Example: after a sort gives [3,7],
// reading 3 flags place 0; marking 3 and 9 again gives [3,7,3,9], which becomes [3,7,9] with no
// flags set. The re-marked 3 is unread once more.
void CYearGridModel::SortUnread()
{
    if (m_unreadSorted)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_unread.size(); ++i)
        if (i >= m_unreadRead.size() || !m_unreadRead[i])
            m_unread[kept++] = m_unread[i];
    m_unread.resize(kept);
    std::sort(m_unread.begin(), m_unread.end());
    m_unread.erase(std::unique(m_unread.begin(), m_unread.end()), m_unread.end());
    m_unreadRead.assign(m_unread.size(), false);
    m_unreadLeft = m_unread.size();
    m_unreadSorted = true;
}

bool CYearGridModel::TakeUnread(std::uint32_t recordId)
{
    SortUnread();
    // This is a binary search, valid only once SortUnread has run.
    const auto at = std::lower_bound(m_unread.begin(), m_unread.end(), recordId);
    // A record not marked, or already read, is refused, so each mark leads to at most one read.
    if (at == m_unread.end() || *at != recordId || m_unreadRead[std::size_t(at - m_unread.begin())])
        return false;
    m_unreadRead[std::size_t(at - m_unread.begin())] = true;
    --m_unreadLeft;
    return true;
}

void CYearGridModel::ReadRecord(std::uint32_t recordId)
{
    if (!TakeUnread(recordId))
        return;
    int type = -1;
    QString subject;
    // A record that cannot be read marks its days in the busy colour, without a tip line.
    if (!m_read || !m_read(recordId, type, subject)) {
        type = -1;
        subject = QString();
    }
    // A failed read records -1, so the record's entries count as having no type and their days
    // settle to the busy colour.
    m_readTypes[recordId] = type;
    m_recordSubjects[recordId] = subject.isNull() ? QStringLiteral("") : subject;
}

// The method is const on the model but rewrites the entry: once its record is read, the entry
// keeps the type and skips the lookup next time.
int CYearGridModel::ResolveType(CYearDayEntry &entry) const
{
    if (entry.itemTypeIndex == kTypeUnread) {
        const auto found = m_readTypes.find(entry.recordId);
        if (found != m_readTypes.end())
            entry.itemTypeIndex = std::int16_t(found->second);
    }
    return entry.itemTypeIndex;
}

void CYearGridModel::SettleTypes()
{
    m_unsettled = false;
    for (int c = 0; m_panels && c < kCells; ++c)
        SettleCell(*CellAt(c));
}

void CYearGridModel::SettleCell(CYearDayCell &cell)
{
    // First what the day's read entries tell; then its unread ones in turn, until it is told.
    constexpr int kNone = -3;
    // -3 lies apart from -1 (no type) and kTypeUnread (-2), so "nothing seen yet" cannot be
    // mistaken for either.
    int common = kNone;
    bool settled = false, unread = false;
    const auto take = [&](int type) {
        // A missing type, or a second type that differs, decides the day: it will have no shared
        // colour.
        if (type < 0 || (common != kNone && type != common))
            settled = true;
        common = type;
    };
    // The read entries come first, so a day with two known types is settled without reading
    // anything.
    for (CYearDayEntry &e : cell.entries) {
        const int type = ResolveType(e);
        if (type == kTypeUnread)
            unread = true;
        else
            take(type);
        if (settled)
            break;
    }
    // Unread records are then read one at a time, stopping at the first one that settles the day.
    // Example: types [4, A, B] read A (4), then B (5), and the day gets -1. Types [4, 5, A] read
    // nothing.
    for (auto e = cell.entries.begin(); !settled && unread && e != cell.entries.end(); ++e) {
        if (e->itemTypeIndex != kTypeUnread)
            continue;
        ReadRecord(e->recordId);
        take(ResolveType(*e));
    }
    // A day with no entries ends at kNone and gets -1.
    cell.commonType = settled || common == kNone ? -1 : common;
}

void CYearGridModel::ReadCell(int cell)
{
    CYearDayCell *c = CellAt(cell);
    // The day's common type is left as it was; only the entries take their types.
    if (!c || !HasUnreadEntries())
        return;
    for (CYearDayEntry &e : c->entries) {
        ReadRecord(e.recordId);
        ResolveType(e);
    }
}

void CYearGridModel::ReadAll()
{
    if (!HasUnreadEntries())
        return;
    SortUnread();
    // The ids are gathered before any read so that the flags set by ReadRecord do not disturb the
    // walk.
    std::vector<std::uint32_t> ids;
    for (std::size_t i = 0; i < m_unread.size(); ++i)
        if (!m_unreadRead[i])
            ids.push_back(m_unread[i]);
    for (std::uint32_t id : ids)
        ReadRecord(id);
    for (int c = 0; m_panels && c < kCells; ++c)
        for (CYearDayEntry &e : CellAt(c)->entries)
            ResolveType(e);
}

// ---- Fonts ----

bool CYearGridModel::SetFontPoints(int points)
{
    YearFontSizes sizes;
    // On failure the points and metrics stay as they were.
    if (!m_probe || !m_probe(points, sizes))
        return false;
    m_points = points;
    m_metrics = YearGridMetrics::From(sizes, m_weekNumbers);
    return true;
}

int CYearGridModel::ShrinkFonts(int pw, int ph, int minimum)
{
    int chosen = minimum;
    YearFontSizes sizes;
    // The search goes down from one point below the current size and takes the first size that
    // fits. If none fits above `minimum`, `minimum` is applied without checking whether it fits.
    // Example: from 10 with 8 the largest fit, it probes 9 and then 8, and applies 8.
    for (int n = m_points - 1; n > minimum; --n) {
        if (!m_probe || !m_probe(n, sizes))
            return m_points; // keep the last good size
        if (YearFontFits(sizes, m_weekNumbers, pw, ph)) {
            chosen = n;
            break;
        }
    }
    if (!SetFontPoints(chosen))
        return m_points;
    return chosen;
}

int CYearGridModel::GrowFonts(int pw, int ph, int limit)
{
    int chosen = m_points;
    YearFontSizes sizes;
    // The search goes up one point at a time while the next size still fits and stays within the
    // limit.
    while (chosen < limit) {
        if (!m_probe || !m_probe(chosen + 1, sizes) || !YearFontFits(sizes, m_weekNumbers, pw, ph))
            break;
        ++chosen;
    }
    if (chosen != m_points)
        SetFontPoints(chosen);
    return m_points;
}

// ---- Geometry ----

void CYearGridModel::Relayout(const QRect &view, int settingPoints)
{
    const int w = view.width(), h = view.height();
    if (w <= 0 || h <= 0 || !m_panels)
        return;
    // A wide view gets 4 columns x 3 rows; a tall or square one gets 3 x 4. Example: 1200 x 800
    // gives panels of 300 x 266.
    m_panelColumns = h < w ? 4 : 3;
    m_panelRows = h < w ? 3 : 4;
    const int pw = w / m_panelColumns, ph = h / m_panelRows;
    // The fonts shrink only when the current content overflows a panel, and otherwise try to grow.
    // With auto size off, the growth limit is the setting, so a window that grows again brings the
    // fonts back up to the chosen size.
    if (pw < m_metrics.contentWidth || ph < m_metrics.contentHeight)
        ShrinkFonts(pw, ph, kMinPoints);
    else
        GrowFonts(pw, ph, m_autoSize ? kAutoSizeLimit : settingPoints);
    int cellW = pw, cellH = ph, left = view.left(), top = view.top();
    // Auto size lets the panels share the whole view. Without it, each panel is just its content,
    // and the block of twelve is centred.
    if (!m_autoSize) {
        cellW = m_metrics.contentWidth;
        cellH = m_metrics.contentHeight;
        left += std::max(0, (w - m_panelColumns * cellW) / 2);
        top += std::max(0, (h - m_panelRows * cellH) / 2);
    }
    for (int p = 0; p < kPanels; ++p) {
        // Panels are laid out row by row, January at the top left.
        const int col = p % m_panelColumns, row = p / m_panelColumns;
        (*m_panels)[std::size_t(p)].rect = QRect(left + col * cellW, top + row * cellH, cellW, cellH);
    }
}

void CYearGridModel::StretchToPanels()
{
    if (!m_panels)
        return;
    // Relayout gives every panel the same size, so panel 0 stands for all of them.
    const QRect panel = GetPanel(0).rect;
    YearGridMetrics &m = m_metrics;
    const int gapX = 2 * m.sideMargin, gapY = m.cellHeight;
    const int columns = CNavigatorMonth::kColumns + (m.weekNumberWidth > 0 ? 1 : 0);
    const int rows = CNavigatorMonth::kRows + 1; // the weekday row grows with the weeks
    // Example: a 300-wide panel, a margin of 6 and content 174 wide with week numbers over 8
    // columns give dx = (300-12-174)/8 = 14. The cells widen from 20 to 34.
    const int dx = std::max(0, (panel.width() - gapX - m.contentWidth) / columns);
    const int dy = std::max(0, (panel.height() - gapY - m.contentHeight) / rows);
    m.cellWidth += dx;
    if (m.weekNumberWidth > 0)
        m.weekNumberWidth += dx;
    m.cellHeight += dy;
    m.weekdayRowHeight += dy;
    m.contentWidth += columns * dx;
    m.contentHeight += rows * dy;
}

QRect CYearGridModel::ContentRect(int panel) const
{
    if (!m_panels || panel < 0 || panel >= kPanels)
        return {};
    const QRect r = GetPanel(panel).rect;
    // Integer division puts an odd leftover pixel on the right and bottom.
    return QRect(r.left() + (r.width() - m_metrics.contentWidth) / 2,
                 r.top() + (r.height() - m_metrics.contentHeight) / 2, m_metrics.contentWidth,
                 m_metrics.contentHeight);
}

QRect CYearGridModel::CellArea(int panel) const
{
    const QRect content = ContentRect(panel);
    // A null rectangle means the panel index was out of range or the panels do not exist.
    if (content.isNull())
        return {};
    const YearGridMetrics &m = m_metrics;
    // The cells begin past the margin and week column across, and past the caption and weekday row
    // down, each plus one pixel.
    return QRect(content.left() + m.sideMargin + m.weekNumberWidth + 1,
                 content.top() + m.captionHeight + m.weekdayRowHeight + 1,
                 CNavigatorMonth::kColumns * m.cellWidth, CNavigatorMonth::kRows * m.cellHeight);
}

QRect CYearGridModel::GetCellRect(int cell) const
{
    if (!m_panels || cell < 0 || cell >= kCells)
        return {};
    const QRect area = CellArea(cell / CNavigatorMonth::kCells);
    const int index = cell % CNavigatorMonth::kCells;
    return QRect(area.left() + (index % CNavigatorMonth::kColumns) * m_metrics.cellWidth,
                 area.top() + (index / CNavigatorMonth::kColumns) * m_metrics.cellHeight, m_metrics.cellWidth,
                 m_metrics.cellHeight);
}

int CYearGridModel::CellFromPoint(const QPoint &point) const
{
    // This guards the divisions below before any fonts have set the metrics.
    if (!m_panels || m_metrics.cellWidth <= 0 || m_metrics.cellHeight <= 0)
        return -1;
    for (int p = 0; p < kPanels; ++p) {
        const QRect area = CellArea(p);
        if (!area.contains(point))
            continue;
        const int column = std::min(6, (point.x() - area.left()) / m_metrics.cellWidth);
        const int row = std::min(5, (point.y() - area.top()) / m_metrics.cellHeight);
        const int cell = p * CNavigatorMonth::kCells + row * CNavigatorMonth::kColumns + column;
        // GetCell cannot be null here, since the index lies inside the grid. A blank cell of the
        // neighbouring month answers -1.
        return GetCell(cell)->ShowsDay() ? cell : -1;
    }
    return -1;
}
