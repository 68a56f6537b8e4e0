// Day and Multi-day pages: the container's print side for the day view.
#include "output/renderers/DayPrintPages.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewContainer.h"
#include "containers/day/DayPrintRange.h"
#include "core/dates/DateRules.h"
#include "core/dates/WeekRules.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/LogFont.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "output/print/PrintFont.h"
#include "output/print/PrintStyleOptions.h"
#include "output/renderers/PageDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// Any style id other than kStyleDay is taken as Multi-day, and m_section is read from the already
// normalised m_styleId, which works because m_styleId is declared, and so initialised, before
// m_section.
CDayPrintPages::CDayPrintPages(int styleId, IContainerDocument *document, CViewContainer *active)
    : m_styleId(styleId == kStyleDay ? kStyleDay : kStyleMultiDay), m_document(document), m_active(active),
      m_section(GetPrintingSection(m_styleId))
{
    // Task inclusion starts from the active view's own choices; LoadPrintOptions later uses these
    // only as fallbacks when "STDD" or "STC" is not stored.
    if (m_active) {
        m_withTasks = m_active->IncludesTasksWithDue();
        m_withCompleted = m_active->IncludesCompletedTasks();
    }
}

CDayPrintPages::~CDayPrintPages() = default;

void CDayPrintPages::LoadPrintOptions()
{
    CPrintStyleOptions style(m_styleId);
    style.Load(nullptr, true);
    // A Day page always shows one day and never uses work-week mode, whatever the style's day
    // index says.
    if (m_styleId == kStyleDay) {
        m_days = 1;
        m_workWeek = false;
    } else {
        // The style's days as its options show them, the Multi-day view's until chosen there.
        m_workWeek = style.daysIndex == CPrintStyleOptions::kWorkWeekIndex;
        // In work-week mode the stored "DIW" count is clamped to 2..14, with 5 when none is
        // stored; otherwise the index maps to a count, so index 0 gives 2 days and index 3 gives
        // 5.
        m_days = m_workWeek ? std::clamp(GetProfileInt(m_section, QStringLiteral("DIW"), 5), 2, 14)
                            : style.daysIndex + 2;
    }
    m_withTasks = GetProfileInt(m_section, QStringLiteral("STDD"), m_withTasks ? 1 : 0) != 0;
    m_withCompleted = GetProfileInt(m_section, QStringLiteral("STC"), m_withCompleted ? 1 : 0) != 0;
    m_withTaskPad = style.taskPad;
    m_miniCalendars = style.miniCalendars;
    m_options.printTime = style.printStartTime;
    m_options.printEnd = style.printEndTime;
    m_options.itemType = style.itemTypes;
    m_options.categories = style.categories;
    m_options.notes = style.notes;
    m_options.colours = style.printInColour;
    m_options.colourBars = style.background;
    m_itemFont = PrintFontOf(style.textFont);
    m_largeFont = m_itemFont;
    // The large font doubles the item font's point size, so a 10-point text font gives 20 points.
    m_largeFont.setPointSize(m_itemFont.pointSize() * 2);
    m_gridSettings.styleId = m_styleId;
    m_gridSettings.scaleCode = style.timeScale;
    m_gridSettings.storedStart = GetProfileInt(m_section, QStringLiteral("TS"), CTimeGridPrintLayout::kDefaultStart);
    m_gridSettings.storedEnd = GetProfileInt(m_section, QStringLiteral("TE"), CTimeGridPrintLayout::kDefaultEnd);
    m_gridSettings.ruleToBottom = GetProfileInt(m_section, QStringLiteral("DHL"), 1) != 0;
    // The header is configured here rather than in the constructor, so it follows the style's
    // flags and its Heading font on every load.
    m_header.SetMiniCalendars(m_miniCalendars);
    m_header.SetMiniFont(CDayPageHeader::StoredMiniFont());
    m_header.SetHeadingFont(PrintFontOf(style.headingFont));
}

// Needs LoadPrintOptions first: it reads the day count, work-week flag, options, fonts and TaskPad
// choice that the load sets.
void CDayPrintPages::CreatePrintViews()
{
    for (CCalendarViewCtrl *view : {static_cast<CCalendarViewCtrl *>(&m_banner),
                                    static_cast<CCalendarViewCtrl *>(&m_grid)}) {
        view->SetContainer(m_active);
        view->LoadViewColors();
    }
    m_banner.SetBannerDays(m_days, m_workWeek);
    m_grid.SetGridDays(m_days, m_workWeek);
    m_banner.SetPrintStyle(m_styleId, m_options, m_itemFont, m_largeFont);
    m_grid.SetPrintStyle(m_gridSettings, m_options, m_itemFont, m_largeFont);
    // Dropping any earlier TaskPad view means a style reloaded without the column prints none.
    m_taskPad.reset();
    if (m_withTaskPad) {
        m_taskPad = std::make_unique<CTaskPadPrintView>(CTaskPadPrintView::LoadSettings());
        m_taskPad->SetActiveFilter(m_active ? &m_active->GetActiveFilter() : nullptr);
        m_taskPad->SetShowHidden(CViewContainer::IsShowingHiddenItems());
        QFont font = m_itemFont;
        m_taskPad->SetFont(font);
        m_taskPad->SetColour(m_options.colours);
    }
}

void CDayPrintPages::SetRange(const CDateTime &start, const CDateTime &end)
{
    m_start = start.DatePart();
    // An invalid end, or one before the start, collapses the range to the start day: start on the
    // 10th and end on the 8th prints only the 10th.
    m_end = end.GetStatus() == CDateTime::valid && !(end.DatePart() < m_start) ? end.DatePart() : m_start;
    CDayPrintRange::Align(m_workWeek, GetFirstDayOfWeek(), m_start, m_end);
}

int CDayPrintPages::PageCount() const
{
    // Inclusive day count, rounded to absorb fractional error, then divided rounding up: 10 days
    // at 3 per page gives (10 + 2) / 3 = 4 pages, never fewer than 1.
    const int span = int(std::lround(m_end.Value() - m_start.Value())) + 1;
    const int step = std::max(1, PageStep());
    return std::max(1, (span + step - 1) / step);
}

CDateTime CDayPrintPages::PageDate(int page) const
{
    // Pages count from 1, and anything lower is treated as page 1: page 3 in work-week mode starts
    // 14 days after m_start.
    return CDateTime(m_start.Value() + double(PageStep()) * (std::max(1, page) - 1));
}

// Deleted items never pass, hidden ones only while hidden items are shown, and without an active
// view no further filter applies.
bool CDayPrintPages::Passes(const CCalendarItem &item) const
{
    if (item.HasFlag(CCalendarItem::FlagDeleted))
        return false;
    if (item.HasFlag(CCalendarItem::FlagHidden) && !CViewContainer::IsShowingHiddenItems())
        return false;
    return !m_active || m_active->GetActiveFilter().MatchesItem(item);
}

void CDayPrintPages::AddItem(CItemRef &&ref)
{
    // Any new item makes the cached page stale, so the next FillPage rebuilds it.
    m_filledPage = 0;
    if (ref.GetEvent() && Passes(*ref.GetEvent()))
        m_events.push_back(std::move(ref));
    else if (ref.GetTask())
        m_tasks.push_back(std::move(ref));
}

bool CDayPrintPages::LoadItems(QString &error)
{
    m_events.clear();
    m_tasks.clear();
    m_filledPage = 0;
    if (!m_document)
        return true;
    // Tasks are read for the days' bars and for the TaskPad column, whatever its view.
    const bool tasks = m_withTasks || m_taskPad;
    const HRESULT hr = m_document->EnumWholeItems(tasks, [&](std::unique_ptr<CItemRef> ref) {
        // Checked once per item; returning the cancel code ends the enumeration, and LoadItems
        // then returns false with `error` left untouched.
        if (Stopped())
            return QV_E_CANCELLED;
        AddItem(std::move(*ref));
        return S_OK;
    });
    if (hr == QV_E_CANCELLED)
        return false;
    if (hr != S_OK) {
        // Pages missing part of the calendar would look complete: say so and print nothing.
        error = QStringLiteral("The items to print could not be read from the data file.");
        const QString reason = ErrorCodeToText(hr);
        if (!reason.isEmpty())
            error += QStringLiteral("\n\n") + reason;
        return false;
    }
    return true;
}

void CDayPrintPages::FillPage(int page)
{
    // Refilling is skipped for the page already filled; 0 means none, since pages start at 1.
    if (m_filledPage == page)
        return;
    m_filledPage = page;
    const CDateTime first = PageDate(page);
    m_banner.RemoveAllEntries();
    m_grid.RemoveAllEntries();
    m_banner.SetDate(first, false, true);
    // In work-week mode the grid starts at the banner's first date, which may lie before the page
    // date, so both parts show the same days.
    m_grid.SetDate(false, true, m_workWeek ? m_banner.GetFirstDate() : first);
    const CDateTime shownFirst = m_banner.GetFirstDate();
    // Occurrences are looked up over the banner's shown days, not m_days, so they match the
    // columns the banner draws.
    const int shownDays = m_banner.GetShownDayCount();
    for (CItemRef &ref : m_events) {
        CEventItem *event = ref.GetEvent();
        std::unique_ptr<CDisplayItem> entry;
        bool more = event->FindFirstOccurrenceInRange(shownFirst, shownDays, 1, entry);
        while (more) {
            if (entry) {
                // Whole days go to the band, the rest to the grid, as on screen.
                if (entry->HasFlag(CDisplayItem::FlagAllDay))
                    m_banner.AddEntry(std::move(entry));
                else
                    m_grid.AddEntry(std::move(entry));
            }
            // Cleared before the next lookup so a step that yields no entry is not mistaken for
            // the previous one.
            entry.reset();
            more = event->FindNextOccurrenceInRange(1, entry);
        }
    }
    if (m_taskPad) {
        m_taskPad->Clear();
        m_taskPad->SetPeriod(shownFirst, shownDays, GetToday());
    }
    for (CItemRef &ref : m_tasks) {
        const CTaskItem *task = ref.GetTask();
        if (m_taskPad)
            m_taskPad->AddTaskIfPasses(*task);
        // Tasks are kept unfiltered in m_tasks: the TaskPad applies its own test, and the day bars
        // apply Passes and the completed-task choice here.
        if (m_withTasks && Passes(*task) && (m_withCompleted || !task->IsCompleted()))
            m_banner.AddItem(ref);
    }
    // Sorting once after every item is in, rather than per insertion.
    m_banner.SortDisplayItems();
    m_grid.SortDisplayItems();
    if (m_taskPad)
        m_taskPad->Sort();
}

CDayPrintPages::BodyParts CDayPrintPages::SplitBody(const PrintRect &body, bool withTaskPad)
{
    BodyParts parts;
    parts.calendar = body;
    if (withTaskPad) {
        parts.taskPad = body;
        // The TaskPad takes the right third and the calendar keeps a 20-unit gap: for a body 900
        // wide, the TaskPad starts 300 from the right and the calendar ends 320 from it.
        parts.taskPad.left = body.right - body.Width() / 3;
        parts.calendar.right = parts.taskPad.left - 20;
    }
    return parts;
}

int CDayPrintPages::DrawPageHeader(const CPageDrawing &drawing, const PrintRect &rect, int page) const
{
    const CDateTime first = PageDate(page);
    if (m_styleId == kStyleDay)
        return m_header.DrawDayHeader(drawing, rect, first);
    // The Multi-day title names the banner's first and last columns, so the banner must already
    // hold this page's date via FillPage; with no columns both ends are column 0.
    const CDateTime last(m_banner.GetDayDate(std::max(0, m_banner.GetColumnCount() - 1)).Value());
    return m_header.DrawRangeHeader(drawing, rect, m_banner.GetDayDate(0), last);
}

int CDayPrintPages::CountPages(QPainter &painter, const CPrintUnits &units, const PrintRect &)
{
    // The banner and grid are measured with this painter's fonts; the count itself depends only on
    // the range and step, not on the body.
    const CPageDrawing drawing(painter, units);
    m_banner.Measure(drawing);
    m_grid.Measure(drawing);
    return PageCount();
}

void CDayPrintPages::PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page)
{
    // Pages outside 1..PageCount and an empty body draw nothing.
    if (page < 1 || page > PageCount() || body.IsEmpty())
        return;
    FillPage(page);
    const CPageDrawing drawing(painter, units);
    m_banner.Measure(drawing);
    m_grid.Measure(drawing);
    // The banner's date rules the page (a work week starts on its week's first day).
    PrintRect rest = body;
    // Page units grow upward, so lowering the top by the header's height leaves the body below it.
    rest.top -= DrawPageHeader(drawing, body, page);
    if (rest.IsEmpty())
        return;
    drawing.Frame(rest, Qt::black);
    const BodyParts parts = SplitBody(rest, m_taskPad != nullptr);
    if (m_taskPad)
        m_taskPad->PrintColumn(painter, units, parts.taskPad);
    PrintRect calendar = parts.calendar;
    // The band takes what its lanes need, up to a third of the calendar part.
    PrintRect band = calendar;
    // The band may take at most the top third of the calendar part; PrintBand reports the height
    // it used, and the grid gets everything beneath that.
    band.bottom = calendar.top - calendar.Height() / 3;
    const int used = m_banner.PrintBand(drawing, band);
    calendar.top -= used;
    m_grid.PrintGrid(drawing, calendar);
}
