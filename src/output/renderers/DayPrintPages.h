// CDayPrintPages: the Day and Multi-day print styles of the day view's container: their print
// views (the all-day band, the time grid and the TaskPad column), the pages over the printed
// range, and each page's header and body.
#pragma once

#include "core/dates/DateTime.h"
#include "core/items/ItemRef.h"
#include "output/print/PrintPages.h"
#include "output/renderers/AllDayPrintCtrl.h"
#include "output/renderers/TaskPadPrintView.h"
#include "output/renderers/TimeGridPrintCtrl.h"
#include "output/renderers/DayPageHeader.h"

#include <QString>
#include <memory>
#include <vector>

class CViewContainer;
class IContainerDocument;

class CDayPrintPages : public IPrintPages
{
  public:
    static constexpr int kStyleDay = 257;
    static constexpr int kStyleMultiDay = 258;

    // `active` (may be null) is the view printing started from: its filter and its document.
    CDayPrintPages(int styleId, IContainerDocument *document, CViewContainer *active);
    ~CDayPrintPages() override;

    // The style's settings: days ("DIW", "WW"), the included tasks ("STDD", "STC"), the printed
    // hours, the TaskPad column ("PTP"), fonts and options.
    void LoadPrintOptions();
    // The banner, the grid and, with a TaskPad column, the TaskPad print view.
    void CreatePrintViews();
    // The range to print, widened to whole weeks in work-week mode.
    void SetRange(const CDateTime &start, const CDateTime &end);
    // Reads the items of the calendar once; false with `error` when they cannot be read, with
    // none when the stop (SetStop) ended the reading.
    bool LoadItems(QString &error);
    // Takes one item as LoadItems does (an event, or a task), when it passes the filters.
    void AddItem(CItemRef &&ref);

    int CountPages(QPainter &painter, const CPrintUnits &units, const PrintRect &body) override;
    void PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page) override;

    // The first day of page n (from 1), the days one page shows, and the page count.
    CDateTime PageDate(int page) const;
    int DaysPerPage() const { return m_days; }
    int PageStep() const { return m_workWeek ? 7 : m_days; }
    bool IsWorkWeek() const { return m_workWeek; }
    int PageCount() const;

    // Fills the print views with the items of page n, as DrawPage does.
    void FillPage(int page);
    CAllDayPrintCtrl &Banner() { return m_banner; }
    CTimeGridPrintCtrl &Grid() { return m_grid; }
    CTaskPadPrintView *TaskPad() { return m_taskPad.get(); }
    // The rectangles of one page body: header height, the TaskPad box (empty without one) and
    // the calendar part.
    struct BodyParts
    {
        PrintRect taskPad;
        PrintRect calendar;
    };
    static BodyParts SplitBody(const PrintRect &body, bool withTaskPad);

  private:
    int DrawPageHeader(const CPageDrawing &drawing, const PrintRect &rect, int page) const;
    bool Passes(const CCalendarItem &item) const;

    int m_styleId;
    IContainerDocument *m_document;
    CViewContainer *m_active;
    QString m_section;
    int m_days = 1;
    bool m_workWeek = false;
    bool m_withTasks = true;
    bool m_withCompleted = true;
    bool m_withTaskPad = false;
    bool m_miniCalendars = true;
    CDateTime m_start;
    CDateTime m_end;
    PrintOptions m_options;
    QFont m_itemFont;
    QFont m_largeFont;
    CTimeGridPrintCtrl::Settings m_gridSettings;
    CAllDayPrintCtrl m_banner;
    CTimeGridPrintCtrl m_grid;
    std::unique_ptr<CTaskPadPrintView> m_taskPad;
    CDayPageHeader m_header;
    std::vector<CItemRef> m_events;
    std::vector<CItemRef> m_tasks;
    int m_filledPage = 0;
};
