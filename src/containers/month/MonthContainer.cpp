/*
 * Runs the month view container: it works out which days the grid shows, either a whole month or a
 * run of weeks, loads their events and tasks, and moves the grid by date, by period step or by
 * command. LoadPeriodItems picks a day, sets the grid, syncs the side panes, loads events then
 * tasks, repaints the panes and finishes. GoToDate moves focus within the shown period without a
 * reload and reloads otherwise. The view-mode commands change weeks mode, week count or day filter
 * and reload at the anchor date.
 */
#include "containers/month/MonthContainer.h"

#include "containers/base/ContainerStrings.h"
#include "containers/base/ViewKinds.h"
#include "containers/loading/ItemLoadingVisitors.h"
#include "containers/month/CalendarPeriodRules.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/system/AppSettings.h"
#include "views/base/CalendarViewWnd.h"

#include <algorithm>
#include <cmath>

namespace {
// The text of warning kIdsNoWorkWeek.
QString NoWorkWeekText()
{
    return QStringLiteral("Please open Options and specify work week.");
}
} // namespace

CMonthContainer::CMonthContainer(QWidget *parent) : CFramedViewContainer(parent)
{
    AttachView(m_view, ViewKind::Month, kFrameId, kViewId, false, false);
}

CMonthContainer::~CMonthContainer()
{
    // The view's window goes before the view it shows.
    delete GetFrame();
}

CDateTime CMonthContainer::GetPeriodStart() const
{
    // In weeks mode the period begins at the grid's first date, otherwise at the first of the
    // anchor's month: an anchor of 17 March gives 1 March.
    if (IsWeeksMode())
        return m_view.GetFirstDate();
    const CDateTime &month = m_view.GetAnchorDate();
    return CDateTime(month.GetYear(), month.GetMonth(), 1);
}

CDateTime CMonthContainer::GetLastShownDate() const
{
    CDateTime last = m_view.GetFirstDate();
    // The result is one past the last grid day, which is why IsInShownPeriod compares with <.
    AddDays(last, m_view.GetMonthDayCount());
    return last;
}

CDateTime CMonthContainer::GetCurrentDate() const
{
    return m_view.GetFocusDate();
}

CShownRange CMonthContainer::GetShownRange() const
{
    CShownRange range = CFramedViewContainer::GetShownRange();
    // With weekdays hidden the grid still spans whole weeks: the cells are fewer than the days.
    range.dayCount = m_view.GetMonthDayCount();
    return range;
}

void CMonthContainer::GetDefaultPrintRange(int &styleId, CDateTime &start, CDateTime &end) const
{
    styleId = kPrintStyle;
    if (IsWeeksMode()) {
        start = m_view.GetFirstDate();
        end = start;
        // Weeks mode prints whole weeks: 3 weeks from the 4th end on 4 + 20, the 24th.
        AddDays(end, 7 * GetWeekCount() - 1);
        return;
    }
    start = GetPeriodStart();
    end = start;
    CCalendarPeriodRules::AlignToMonths(start, end);
}

// ---------------------------------------------------------------------------------------------
// Loading and moving

HRESULT CMonthContainer::LoadPeriodItems(bool keepStatus, bool dateGiven, const CDateTime &date)
{
    CWaitCursor wait(Context().prompts);
    // A given date is used only if it is usable; otherwise the anchor date stays, and with no
    // usable anchor, today snapped to the day filter is used.
    const bool ownDate = !dateGiven || !IsUsable(date);
    CDateTime day;
    if (!ownDate)
        day = CCalendarPeriodRules::SnapToDayFilter(date, GetDayFilter());
    else if (IsUsable(m_view.GetAnchorDate()))
        day = m_view.GetAnchorDate();
    else
        day = CCalendarPeriodRules::SnapToDayFilter(GetToday(), GetDayFilter());

    // A reload of the same period keeps the focused cell and the selected range.
    const CDateTime gridBefore = m_view.GetFirstDate();
    const int cellBefore = m_view.GetCurrentCell(), anchorBefore = m_view.GetAnchorCell();
    m_view.SetDate(day);
    // Only a reload from the container's own date that lands on the same grid, with the old cell
    // still inside it, restores the focused and anchor cells; the anchor is clamped, so 34 on a
    // 28-cell grid becomes 27.
    if (ownDate && m_view.GetFirstDate() == gridBefore && cellBefore < m_view.GetDayCount()) {
        m_view.SetCurrentCell(cellBefore);
        m_view.SetAnchorCell(std::clamp(anchorBefore, 0, std::max(0, m_view.GetDayCount() - 1)));
        m_view.DrawCellRange();
    }

    // The navigator selection unit is 7 in weeks mode and 31 for a month, with the month day count
    // as the number of days.
    SyncSidePanes(day, GetPeriodStart(), IsWeeksMode() ? 7 : 31, m_view.GetMonthDayCount());

    HRESULT hr = CItemLoadingVisitors::LoadScreenEvents(*this);
    // Tasks load only if events returned S_OK; on S_FALSE or an error they are skipped, but the
    // panes still repaint, the load finishes, and that code is returned.
    if (hr == S_OK) {
        CItemLoadingVisitors::TaskLoad how;
        how.addToTaskPad = false; // the TaskPad loads its own tasks for the date it was given
        hr = CItemLoadingVisitors::LoadScreenTasks(*this, how);
    }
    RepaintSidePanes();
    FinishLoad(keepStatus);
    return hr;
}

bool CMonthContainer::IsInShownPeriod(int mode, const CDateTime &date) const
{
    // Only modes 1 and 2 can stay inside the shown period; the period steps (3 and 4) and any
    // other mode always reload.
    if (mode != 1 && mode != 2)
        return false;
    const CDateTime day = date.DatePart();
    if (IsWeeksMode())
        return day >= m_view.GetFirstDate() && day < GetLastShownDate();
    const CDateTime first = GetPeriodStart();
    CDateTime next = first;
    // In month mode the period runs up to, but not including, the date one month on.
    AddMonths(next, 1, 1);
    return day >= first && day < next;
}

int CMonthContainer::CellInsideGrid(int cell) const
{
    const int columns = std::max(1, m_view.GetModel().GetColumns());
    const int rows = std::max(1, m_view.GetModel().GetRows());
    // A cell below the last row moves up a row at a time: with 7 columns and 5 rows, cell 38 (row
    // 5) becomes 31, then it is clamped to the day cells.
    while (cell >= 0 && cell / columns >= rows)
        cell -= columns;
    return std::clamp(cell, 0, std::max(0, m_view.GetDayCount() - 1));
}

void CMonthContainer::GoToDate(int mode, const CDateTime &date)
{
    if (!IsUsable(date))
        return;
    const CDateTime day = CCalendarPeriodRules::SnapToDayFilter(date, GetDayFilter());
    if (IsInShownPeriod(mode, day)) {
        // Whole days from the grid's first date, rounded: 3 March in a grid from 24 February of a
        // common year is offset 7.
        const int offset = int(std::lround((day.DatePart() - m_view.GetFirstDate()).GetTotalDays()));
        const CMonthGridModel &model = m_view.GetModel();
        // A day the filter hides has no cell (the snap stops after a week of such days).
        if (model.IsOffsetVisible(offset) && m_view.GetDayCount() > 0) {
            SetAllStates(0, CDisplayItem::StateFocus | CDisplayItem::StateSelected, true);
            m_view.SetFocusedEntry(-1);
            // The modulo keeps the cell inside the day cells should the mapping run past them.
            m_view.SetCurrentCell(m_view.DayOffsetToCell(offset) % m_view.GetDayCount());
            return;
        }
    }
    // The focused cell is kept before the reload so a period step (modes 3 and 4) lands on the
    // same position in the new grid, pulled inside it by CellInsideGrid.
    const int remembered = m_view.GetCurrentCell();
    CheckReload(ReloadItems(false, true, day));
    if (mode == 3 || mode == 4)
        m_view.SetCurrentCell(CellInsideGrid(remembered));
    update();
}

bool CMonthContainer::StepPeriod(bool forward, bool singleStep)
{
    const int sign = forward ? 1 : -1;
    CDateTime date = GetPeriodStart();
    if (IsWeeksMode())
        AddDays(date, sign * 7 * (singleStep ? 1 : GetWeekCount()));
    else
        AddMonths(date, 1, sign);
    // Mode 4 goes forward and mode 3 back; both reload, since IsInShownPeriod accepts only 1 and
    // 2.
    GoToDate(forward ? 4 : 3, date);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CMonthContainer::SetViewMode(bool showWork, bool showNonWork, bool weeksMode, int weeks)
{
    m_view.SetVisibleWeekdays(showWork, showNonWork, weeksMode, weeks, true);
    CheckReload(ReloadItems(false, true, m_view.GetAnchorDate()));
    update();
    if (GetViewWindow())
        GetViewWindow()->update();
}

bool CMonthContainer::OnContainerCommand(int id)
{
    const int filter = GetDayFilter();
    // Work days show unless only non-work days do, and the weekend unless only work days do; the
    // week-count commands keep both.
    const bool work = filter != CCalendarPeriodRules::NonWorkDaysOnly;
    const bool weekend = filter != CCalendarPeriodRules::WorkDaysOnly;
    if (id >= kCmdWeeksFirst && id <= kCmdWeeksLast) {
        // kCmdWeeksFirst asks for one week and each later command for one more.
        SetViewMode(work, weekend, true, id - kCmdWeeksFirst + 1);
        return true;
    }
    switch (id) {
    case kCmdWholeMonth:
        SetViewMode(work, weekend, false, GetWeekCount());
        return true;
    case kCmdWeekendOnly:
        // With all seven days set as work days there is no weekend to show, so it warns;
        // work-days-only warns likewise when there are none.
        if (CountWorkDays() == 7)
            ContainerText::Warn(NoWorkWeekText(), this);
        else
            SetViewMode(false, true, IsWeeksMode(), GetWeekCount());
        return true;
    case kCmdWorkDaysOnly:
        if (CountWorkDays() == 0)
            ContainerText::Warn(NoWorkWeekText(), this);
        else
            SetViewMode(true, false, IsWeeksMode(), GetWeekCount());
        return true;
    case kCmdAllDays:
        SetViewMode(true, true, IsWeeksMode(), GetWeekCount());
        return true;
    default:
        return CFramedViewContainer::OnContainerCommand(id);
    }
}

bool CMonthContainer::OnUpdateContainerCommand(int id, CCmdUI &ui)
{
    if (id >= kCmdWeeksFirst && id <= kCmdWeeksLast) {
        // Checked only in weeks mode with exactly that week count.
        ui.SetCheck(IsWeeksMode() && GetWeekCount() == id - kCmdWeeksFirst + 1);
        return true;
    }
    switch (id) {
    case kCmdWholeMonth:
        ui.SetCheck(!IsWeeksMode());
        return true;
    case kCmdWeekendOnly:
        ui.SetCheck(GetDayFilter() == CCalendarPeriodRules::NonWorkDaysOnly);
        return true;
    case kCmdWorkDaysOnly:
        ui.SetCheck(GetDayFilter() == CCalendarPeriodRules::WorkDaysOnly);
        return true;
    case kCmdAllDays:
        ui.SetCheck(GetDayFilter() == CCalendarPeriodRules::AllDays);
        return true;
    default:
        return CFramedViewContainer::OnUpdateContainerCommand(id, ui);
    }
}
