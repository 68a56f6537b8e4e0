// CCalendarPrintPages: the Week, Month and Year bodies of a print job: the chosen range widened
// to whole periods of the style and cut into pages, each page's items put into the style's
// renderer, the page title over the body and, where the style asks for it, the TaskPad column
// beside the calendar.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"
#include "output/print/PrintPages.h"
#include "output/renderers/CalendarPageHeader.h"
#include "output/renderers/CalendarPagePrinter.h"
#include "output/renderers/DayPageHeader.h"

#include <QFont>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class CActiveFilter;
class CCalendarItem;
class CItemRef;
class CItemTypeList;
class IContainerDocument;

// The TaskPad column printed beside a calendar page; built elsewhere and plugged in through
// CCalendarPrintPages::SetTaskPadColumnFactory. Without one the column stays blank.
class ITaskPadPrintColumn
{
  public:
    virtual ~ITaskPadPrintColumn() = default;
    // Prints the tasks for the page's days [first, first + days) into the box.
    virtual void PrintColumn(QPainter &painter, const CPrintUnits &units, const PrintRect &box,
                             const CDateTime &first, int days) = 0;
};

class CCalendarPrintPages : public IPrintPages
{
  public:
    using TaskPadColumnFactory = std::function<std::unique_ptr<ITaskPadPrintColumn>(int styleId)>;
    static void SetTaskPadColumnFactory(TaskPadColumnFactory factory);

    // Whether the style is one of these pages' (Week, Month, Year).
    static bool IsCalendarStyle(int styleId);
    // The renderer of a calendar style; null for another style.
    static std::unique_ptr<ICalendarPagePrinter> MakePrinter(int styleId);

    CCalendarPrintPages(int styleId, std::unique_ptr<ICalendarPagePrinter> printer);
    ~CCalendarPrintPages() override;

    // The style's options through `read` and its text font.
    void LoadOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font);
    // The page title's font: the style's Heading font.
    void SetTitleFont(const QFont &font);
    // The mini calendars' font (CDayPageHeader::StoredMiniFont).
    void SetMiniFont(const QFont &font) { m_miniMonths.SetMiniFont(font); }
    void SetItemTypes(const CItemTypeList *types);
    // The range to print, widened to whole periods; an invalid start prints the period of
    // `fallback`.
    void SetRange(const CDateTime &start, const CDateTime &end, const CDateTime &fallback);
    // Whether an item is printed: deleted records never, hidden ones only with `showHidden`,
    // the filter's choice when given. Tasks are held to the same rules as events.
    static bool PrintsItem(const CCalendarItem &item, const CActiveFilter *filter, bool showHidden);
    // Reads the items the pages may show: events, and tasks unless `withTasks` is off; each as
    // PrintsItem decides. QV_E_CANCELLED when the stop (SetStop) ended the reading.
    HRESULT LoadItems(IContainerDocument &document, const CActiveFilter *filter, bool showHidden, bool withTasks,
                      bool withCompleted);
    // The items held so far (tests give their own).
    void AddItem(std::unique_ptr<CItemRef> item);

    int CountPages(QPainter &painter, const CPrintUnits &units, const PrintRect &body) override;
    void PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page) override;

    ICalendarPagePrinter &Printer() const { return *m_printer; }
    bool IsTwoPage() const { return m_printer->IsTwoPage(); }
    const CDateTime &RangeStart() const { return m_start; }
    const CDateTime &RangeEnd() const { return m_end; }
    int PageCount() const;
    CDateTime PageDate(int page) const;
    // Puts the items of the page's period into the renderer (kept until another page is asked for).
    void PreparePage(int page);
    // The TaskPad column's box on a page's body (empty when the page has none).
    PrintRect TaskPadBox(const PrintRect &body, int page) const;
    // Whether the page header carries the two mini calendars ("PC").
    bool HasMiniCalendars() const { return m_miniCalendars; }
    // The mini calendars' measures in the header of a page over the area.
    CDayPageHeader::MiniMeasures MiniMonthMeasures(const CPageCanvas &canvas, const QRect &area) const;
    // The header of a prepared page over the area (page units downward from its top).
    CCalendarPageHeader::Layout HeaderLayout(const CPageCanvas &canvas, const QRect &area, int page,
                                             const CDayPageHeader::MiniMeasures &mini) const;

  private:
    // The title's font for a width: the Heading font; down to 70 % of it where that keeps the
    // title on one line; else the Heading font over two lines, or smaller where a line of the
    // title would not fit.
    QFont TitleFontFor(const CPageCanvas &canvas, int width) const;

    int m_styleId;
    std::unique_ptr<ICalendarPagePrinter> m_printer;
    std::vector<std::unique_ptr<CItemRef>> m_items;
    std::unique_ptr<ITaskPadPrintColumn> m_taskPad;
    CDateTime m_start;
    CDateTime m_end;
    QFont m_titleFont;
    CDayPageHeader m_miniMonths;
    bool m_miniCalendars = true;
    int m_preparedPage = -1;
};
