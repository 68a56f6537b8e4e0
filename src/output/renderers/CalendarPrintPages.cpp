// Paging, item loading and the page frame of the Week, Month and Year styles.
#include "output/renderers/CalendarPrintPages.h"

#include "containers/base/ContainerDocument.h"
#include "core/dates/DateRules.h"
#include "core/lists/ActiveFilter.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "output/renderers/MonthPrintCtrl.h"
#include "output/renderers/PageCanvas.h"
#include "output/renderers/PageDrawing.h"
#include "output/renderers/WeekPrintView.h"
#include "output/renderers/YearPrintView.h"
#include "views/base/CalendarViewCtrl.h"

#include <QPen>
#include <algorithm>

namespace {
// A function-local static holds the one TaskPad factory shared by every CCalendarPrintPages. It
// stays empty until SetTaskPadColumnFactory is called, and LoadOptions then makes no column.
CCalendarPrintPages::TaskPadColumnFactory &Factory()
{
    static CCalendarPrintPages::TaskPadColumnFactory factory;
    return factory;
}

// On a single page the gap also separates the calendar's right edge from the TaskPad box.
constexpr int kTaskPadGap = 8; // page units between the column's two frames
} // namespace

void CCalendarPrintPages::SetTaskPadColumnFactory(TaskPadColumnFactory factory)
{
    // Only later LoadOptions calls use the new factory; columns already made keep their object.
    Factory() = std::move(factory);
}

bool CCalendarPrintPages::IsCalendarStyle(int styleId)
{
    return styleId == CWeekPrintView::kStyle || styleId == CMonthPrintCtrl::kStyle ||
           styleId == CYearPrintView::kStyle;
}

// Returns null for any other style id. Every member of CCalendarPrintPages dereferences m_printer,
// so a null printer must not reach its constructor.
std::unique_ptr<ICalendarPagePrinter> CCalendarPrintPages::MakePrinter(int styleId)
{
    switch (styleId) {
    case CWeekPrintView::kStyle:
        return std::make_unique<CWeekPrintView>();
    case CMonthPrintCtrl::kStyle:
        return std::make_unique<CMonthPrintCtrl>();
    case CYearPrintView::kStyle:
        return std::make_unique<CYearPrintView>();
    default:
        return nullptr;
    }
}

CCalendarPrintPages::CCalendarPrintPages(int styleId, std::unique_ptr<ICalendarPagePrinter> printer)
    : m_styleId(styleId), m_printer(std::move(printer))
{
    // Used until LoadOptions or SetTitleFont replaces it.
    m_titleFont.setPointSize(14);
    m_titleFont.setWeight(QFont::Bold);
}

CCalendarPrintPages::~CCalendarPrintPages() = default;

void CCalendarPrintPages::LoadOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font)
{
    // The printer loads its options first, because HasPageHeader and PageOptions are read below.
    m_printer->LoadCalendarOptions(read, font);
    m_titleFont = font;
    // The title is six points larger than the text font, with 12 as the floor. A 10 pt font gives
    // 16 pt; a pixel-sized font reports -1 points and gets 12.
    m_titleFont.setPointSize(std::max(12, font.pointSize() + 6));
    m_titleFont.setWeight(QFont::Bold);
    // The Year page draws its own title, so it receives the font directly.
    if (auto *year = dynamic_cast<CYearPrintView *>(m_printer.get()))
        year->SetTitleFont(m_titleFont);
    // Only styles with a page header can carry mini calendars; "PC" defaults to on.
    m_miniCalendars = m_printer->HasPageHeader() && read(QStringLiteral("PC"), 1) != 0;
    m_taskPad.reset();
    if (m_printer->PageOptions().taskPad && Factory())
        m_taskPad = Factory()(m_styleId);
    // Options change the layout, so the next PreparePage reloads the view.
    m_preparedPage = -1;
}

void CCalendarPrintPages::SetTitleFont(const QFont &font)
{
    m_titleFont = font;
    if (auto *year = dynamic_cast<CYearPrintView *>(m_printer.get()))
        year->SetTitleFont(m_titleFont);
}

void CCalendarPrintPages::SetItemTypes(const CItemTypeList *types)
{
    if (auto *year = dynamic_cast<CYearPrintView *>(m_printer.get()))
        year->SetPrintItemTypes(types);
}

void CCalendarPrintPages::SetRange(const CDateTime &start, const CDateTime &end, const CDateTime &fallback)
{
    CDateTime first = start, last = end;
    // A start that is invalid or has a zero value takes the fallback date. An end that is invalid
    // or before the start becomes a one-day range.
    if (first.GetStatus() != CDateTime::valid || first.Value() == 0.0)
        first = fallback;
    if (last.GetStatus() != CDateTime::valid || last < first)
        last = first;
    // Times are dropped so that AlignRange widens whole days.
    first = first.DatePart();
    last = last.DatePart();
    m_printer->AlignRange(first, last);
    m_start = first;
    m_end = last;
    m_preparedPage = -1;
}

bool CCalendarPrintPages::PrintsItem(const CCalendarItem &item, const CActiveFilter *filter, bool showHidden)
{
    if (item.HasFlag(CCalendarItem::FlagDeleted))
        return false;
    if (item.HasFlag(CCalendarItem::FlagHidden) && !showHidden)
        return false;
    return !filter || filter->MatchesItem(item);
}

HRESULT CCalendarPrintPages::LoadItems(IContainerDocument &document, const CActiveFilter *filter, bool showHidden,
                                       bool withTasks, bool withCompleted)
{
    auto passes = [&](const CCalendarItem &item) { return PrintsItem(item, filter, showHidden); };
    // Tasks are read only when both the caller and the style want them.
    const bool tasks = withTasks && m_printer->ShowsTasks();
    const HRESULT hr = document.EnumWholeItems(tasks, [&](std::unique_ptr<CItemRef> ref) {
        // Checked before each item, so a stop ends the reading early and keeps the items already
        // accepted.
        if (Stopped())
            return QV_E_CANCELLED;
        const CTaskItem *task = ref->GetTask();
        // Events have no task and so always pass the completion test. Completed tasks pass only
        // with `withCompleted`.
        if (passes(*ref->GetItem()) && (withCompleted || !task || !task->IsCompleted()))
            m_items.push_back(std::move(ref));
        return S_OK;
    });
    // Items are appended to those already held, so the next prepared page must reload them.
    m_preparedPage = -1;
    return hr;
}

void CCalendarPrintPages::AddItem(std::unique_ptr<CItemRef> item)
{
    if (item)
        m_items.push_back(std::move(item));
    m_preparedPage = -1;
}

int CCalendarPrintPages::PageCount() const
{
    // Before SetRange this counts over default-constructed dates.
    return CCalendarPeriodRules::CountPages(m_start, m_end, m_printer->PagePeriod(), m_printer->PagesPerPeriod());
}

CDateTime CCalendarPrintPages::PageDate(int page) const
{
    return CCalendarPeriodRules::PageDate(m_start, m_printer->PagePeriod(), page, m_printer->PagesPerPeriod());
}

void CCalendarPrintPages::PreparePage(int page)
{
    // The two pages of a spread show the same period: load it once.
    const int period = CCalendarPeriodRules::PeriodIndexOfPage(page, m_printer->PagesPerPeriod());
    // Pages of the same period share a period index, so a spread's second page reuses the view
    // that its first page filled.
    if (period == m_preparedPage)
        return;
    // SetPageDate moves the view with no entries. Every held item is then offered to it and sorted
    // once after the last one.
    m_printer->SetPageDate(PageDate(page));
    CCalendarViewCtrl &view = m_printer->PrintView();
    for (auto &item : m_items)
        view.AddItem(*item);
    view.SortDisplayItems();
    m_preparedPage = period;
}

int CCalendarPrintPages::CountPages(QPainter &, const CPrintUnits &, const PrintRect &)
{
    // At least one page, even when the range yields none.
    return std::max(1, PageCount());
}

CDayPageHeader::MiniMeasures CCalendarPrintPages::MiniMonthMeasures(const CPageCanvas &canvas,
                                                                    const QRect &area) const
{
    const CPageDrawing drawing(canvas.Painter(), canvas.Units());
    return m_miniMonths.FitMini(drawing, area.width(), area.height());
}

CCalendarPageHeader::Layout CCalendarPrintPages::HeaderLayout(const CPageCanvas &canvas, const QRect &area,
                                                              int page,
                                                              const CDayPageHeader::MiniMeasures &mini) const
{
    CCalendarPageHeader::Measures m;
    m.miniWidth = mini.width;
    m.miniHeight = mini.height;
    m.cellWidth = mini.cellWidth;
    m.cellHeight = mini.cellHeight;
    m.titleDescent = canvas.Descent(m_titleFont);
    const CCalendarViewCtrl &view = m_printer->PrintView();
    // Half the day count, by integer division, is added to the first date's value: 35 shown days
    // add 17. The reference therefore falls in the month the page mostly shows.
    const CDateTime reference(view.GetFirstDate().Value() + view.GetDayCount() / 2);
    return CCalendarPageHeader::Arrange(area, m, m_miniCalendars, m_printer->IsTwoPage(), page,
                                        m_styleId == CMonthPrintCtrl::kStyle, reference, [&](int width) {
                                            // The height is measured with the same font and text
                                            // that PrintPage later draws, so the layout and the
                                            // drawing agree.
                                            const QFont font = TitleFontFor(canvas, width);
                                            const QString title = m_printer->PageTitle(canvas, font, width);
                                            // One line per newline plus one, each one text line
                                            // high.
                                            return (int(title.count(QLatin1Char('\n'))) + 1) *
                                                   canvas.TextHeight(font);
                                        });
}

QFont CCalendarPrintPages::TitleFontFor(const CPageCanvas &canvas, int width) const
{
    QFont font = m_titleFont;
    // A font sized in pixels reports no point size, so the search starts from 20 pt.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : 20.0;
    // One line reads best: a somewhat smaller title on one line before one over two.
    const double oneLineFloor = std::max(6.0, size * 0.7);
    for (double points = size; points >= oneLineFloor; points -= 1) {
        font.setPointSizeF(points);
        const QString title = m_printer->PageTitle(canvas, font, width);
        if (!title.contains(QLatin1Char('\n')) && canvas.TextWidth(font, title) <= width)
            return font;
    }
    font.setPointSizeF(size);
    const auto fits = [&] {
        const QStringList lines = m_printer->PageTitle(canvas, font, width).split(QLatin1Char('\n'));
        return std::all_of(lines.begin(), lines.end(),
                           [&](const QString &line) { return canvas.TextWidth(font, line) <= width; });
    };
    // At 6 pt the loop stops even if a line is still too wide.
    while (font.pointSizeF() > 6 && !fits())
        font.setPointSizeF(std::max(6.0, font.pointSizeF() - 1));
    return font;
}

PrintRect CCalendarPrintPages::TaskPadBox(const PrintRect &body, int page) const
{
    if (!m_printer->PageOptions().taskPad)
        return {};
    PrintRect box = body;
    if (m_printer->IsTwoPage()) {
        // The spread's first page is all calendar; the second gives the TaskPad the columns
        // its weekdays leave over.
        if (page % 2 == 1)
            return {};
        const int columns = std::max(1, m_printer->PageColumnCount());
        // With 7 columns, a body width of 700 and 5 used columns, the box starts 500 units from
        // the left. Any remainder from the integer division goes to the box.
        box.left = body.left + body.Width() / columns * m_printer->UsedColumns(page);
    } else {
        // A single page gives the TaskPad the right third of the body.
        box.left = body.right - body.Width() / 3;
    }
    return box;
}

void CCalendarPrintPages::PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page)
{
    if (page < 1 || body.IsEmpty())
        return;
    PreparePage(page);
    // The canvas measures downward from body.top, so `area` starts at y 0.
    const CPageCanvas canvas(painter, units, body.top);
    QRect area(body.left, 0, body.Width(), body.Height());

    if (m_printer->HasPageHeader()) {
        const CDayPageHeader::MiniMeasures mini = MiniMonthMeasures(canvas, area);
        const CCalendarPageHeader::Layout header = HeaderLayout(canvas, area, page, mini);
        if (!header.title.isEmpty()) {
            const QFont font = TitleFontFor(canvas, header.title.width());
            const QString title = m_printer->PageTitle(canvas, font, header.title.width());
            canvas.Painter().setFont(font);
            canvas.Painter().setPen(Qt::black);
            canvas.Painter().drawText(canvas.ToDevice(header.title), header.titleAlign | Qt::AlignTop, title);
        }
        // The mini calendars draw in the page's upward units.
        const CPageDrawing drawing(painter, units);
        const auto upward = [&body](const QRect &r) {
            // Converts a downward rectangle to upward page units. With body.top 1000, a box at y 0
            // that is 150 high becomes top 1000 and bottom 850.
            return PrintRect{r.left(), body.top - r.top(), r.left() + r.width(), body.top - r.top() - r.height()};
        };
        if (!header.leftBox.isEmpty())
            m_miniMonths.DrawMiniMonth(drawing, upward(header.leftBox), header.leftMonth, mini);
        if (!header.rightBox.isEmpty())
            m_miniMonths.DrawMiniMonth(drawing, upward(header.rightBox), header.rightMonth, mini);
        // The header's height comes off the top of the body.
        area.adjust(0, header.height, 0, 0);
    }
    if (area.height() <= 0)
        return;

    PrintRect rest = body;
    // The remaining body, in upward units, starts below the header.
    rest.top = body.top - area.top();
    const PrintRect taskBox = TaskPadBox(rest, page);
    // On a single page the calendar is narrowed to stop a gap short of the box. On a spread the
    // box lies in columns the calendar leaves unused.
    if (!taskBox.IsEmpty() && !m_printer->IsTwoPage())
        area.setRight(taskBox.left - kTaskPadGap - 1);
    m_printer->PrintCalendarPage(canvas, area, page);

    if (!taskBox.IsEmpty()) {
        PrintRect outer = taskBox;
        // On a spread the outer frame starts one gap right of the last used column.
        if (m_printer->IsTwoPage())
            outer.left += kTaskPadGap;
        // Three page units wide, but never thinner than one device unit.
        const QPen pen(Qt::black, std::max(1.0, units.DeviceX(3)));
        painter.save();
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(units.ToDevice(outer));
        PrintRect inner = outer;
        inner.left += kTaskPadGap;
        painter.drawRect(units.ToDevice(inner));
        painter.restore();
        // Without a factory the two frames are drawn empty.
        if (m_taskPad) {
            CCalendarViewCtrl &view = m_printer->PrintView();
            m_taskPad->PrintColumn(painter, units, inner, view.GetFirstDate(), view.GetDayCount());
        }
    }
}
