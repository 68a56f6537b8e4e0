// The printed TaskPad column.
#include "output/renderers/TaskPadPrintView.h"

#include "containers/mainbase/MainBasePointers.h"
#include "core/items/DisplayItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ActiveFilter.h"
#include "core/system/Profile.h"
#include "output/renderers/PageDrawing.h"
#include "output/renderers/TablePrintCtrl.h"
#include "views/base/CalendarViewWnd.h"
#include "views/list/ItemListCtrl.h"
#include "views/list/ListEntryRules.h"

#include <QCollator>

#include <QPainter>
#include <algorithm>

CTaskPadPrintView::Settings CTaskPadPrintView::LoadSettings()
{
    Settings settings;
    // The stored value defaults to 1, so with nothing stored the on-screen TaskPad's reading is
    // used; any nonzero value counts as on.
    if (GetProfileInt(QStringLiteral("Printing"), QStringLiteral("PTPS"), 1) != 0) {
        // The same reading as the on-screen TaskPad, so that the printed column shows the tasks
        // the screen shows for any stored view kind.
        settings.filter.Load(QStringLiteral("TaskPad"));
        settings.useFilter = GetProfileInt(QStringLiteral("TaskPad"), QStringLiteral("UF"), 0) != 0;
    } else {
        // The fallback also leaves useFilter at its default false, so the printed view's active
        // filter never applies in this case.
        settings.filter.view = CTaskPadFilter::ViewToday;
        settings.filter.includeNoDue = settings.filter.includeCompleted = settings.filter.dueLaterNeedsStart = true;
    }
    // The rows come out in the order a person sees them in the TaskPad.
    if (const auto *window = dynamic_cast<const CCalendarViewWnd *>(CMainBasePointers::TaskPad()))
        if (const auto *list = dynamic_cast<const CItemListCtrl *>(&window->GetView()))
            settings.sortId = list->GetSortColumnId(settings.ascending);
    // With no TaskPad window, or a view that is not an item list, sortId and ascending keep their
    // Settings defaults.
    return settings;
}

CTaskPadPrintView::CTaskPadPrintView(const Settings &settings) : m_settings(settings)
{
    // Only the point size is set here; a later SetFont replaces the whole font.
    m_font.setPointSize(8);
}

CTaskPadPrintView::~CTaskPadPrintView() = default;

void CTaskPadPrintView::SetPeriod(const CDateTime &first, int days, const CDateTime &today)
{
    m_first = first.DatePart();
    // m_end is exclusive and always at least one day past m_first, e.g. days 0 or -3 still covers
    // first to first + 1.
    m_end = CDateTime(m_first.Value() + std::max(1, days));
    m_today = today.DatePart();
}

bool CTaskPadPrintView::PassesTaskFilter(const CTaskItem &task) const
{
    // Deleted tasks are dropped before the hidden check and before the view's own date rules run.
    if (task.HasFlag(CCalendarItem::FlagDeleted))
        return false;
    if (task.HasFlag(CCalendarItem::FlagHidden) && !m_showHidden)
        return false;
    return m_settings.filter.Accepts(task, m_first, m_end, m_today);
}

bool CTaskPadPrintView::AddTaskIfPasses(const CTaskItem &task)
{
    if (!PassesTaskFilter(task))
        return false;
    // The active filter narrows the rows only when useFilter is on and a filter was given; with a
    // null filter every task that passed above is kept.
    if (m_settings.useFilter && m_activeFilter && !m_activeFilter->MatchesItem(task))
        return false;
    std::unique_ptr<CDisplayItem> row = task.MakeDisplayItem(1);
    // A task that yields no display row is skipped and reported as not added.
    if (!row)
        return false;
    m_rows.push_back(std::move(row));
    return true;
}

void CTaskPadPrintView::Clear()
{
    m_rows.clear();
}

void CTaskPadPrintView::Sort()
{
    const QCollator collator = ListCollator();
    const int sortId = m_settings.sortId;
    const bool ascending = m_settings.ascending;
    // A stable sort keeps the enumeration order among rows that compare equal on the sort column.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const auto &a, const auto &b) {
        return CompareListEntries(*a, *b, sortId, ascending, &collator) < 0;
    });
}

void CTaskPadPrintView::PrintColumn(QPainter &painter, const CPrintUnits &units, const PrintRect &box) const
{
    if (box.IsEmpty())
        return;
    const CPageDrawing drawing(painter, units);
    drawing.Frame(box, Qt::black);
    PrintRect inner = box;
    // The inner frame starts kFrameGap in from the left but is clamped to the right edge, so a
    // very narrow box gives a zero-width inner frame rather than an inverted one.
    inner.left = std::min(box.right, box.left + kFrameGap);
    drawing.Frame(inner, Qt::black);
    // Page y falls going down, so the body is inset by lowering its top and raising its bottom by
    // kFrameGap.
    PrintRect body{inner.left + kFrameGap, inner.top - kFrameGap, inner.right - kFrameGap, inner.bottom + kFrameGap};
    if (body.IsEmpty())
        return;
    std::vector<const CDisplayItem *> rows;
    rows.reserve(m_rows.size());
    for (const auto &r : m_rows)
        rows.push_back(r.get());
    // The table holds raw pointers into m_rows, which stay alive for the whole of this const call.
    CTablePrintCtrl table(std::move(rows), kViewKind);
    table.SetPrintColumns({CTablePrintColumns::Column{0, 4}, CTablePrintColumns::Column{0, 35}});
    table.SetFont(m_font);
    table.SetColour(m_colour);
    // The column holds one page of the table: what does not fit is left off.
    painter.save();
    // The clip is intersected with any clip already set and undone by restore, so rows past the
    // body are cut off without affecting the caller's drawing.
    painter.setClipRect(units.ToDevice(body).normalized(), Qt::IntersectClip);
    // CountPages lays out the columns and row bands that PrintPage reads, so it must come first;
    // only page 1 is drawn.
    table.CountPages(painter, units, body);
    table.PrintPage(painter, units, body, 1);
    painter.restore();
}
