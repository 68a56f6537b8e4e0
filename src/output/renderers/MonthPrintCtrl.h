// CMonthPrintCtrl: the Month print style: the month view's grid laid out on paper, a whole
// month or a fixed run of weeks, optionally spread over two facing pages, with the items of each
// day in lanes or stacked in their cells and an overflow mark where they do not all fit.
#pragma once

#include "output/renderers/CalendarPagePrinter.h"
#include "views/month/MonthViewCtrl.h"

#include <QFont>

class CMonthPrintCtrl : public CMonthViewCtrl, public ICalendarPagePrinter
{
  public:
    static constexpr int kStyle = 260;
    static constexpr int kCellMargin = 2;  // page units
    static constexpr int kInnerMargin = 2; // page units

    // How the shown weekdays are split over the two pages of a spread.
    struct ColumnSplit
    {
        bool twoPage = false;
        int first = 7;
        int second = 0;
    };
    // The split for `shown` weekday columns (7 for all days, else the work days or the weekend
    // days); with two or fewer days the spread falls back to one page.
    static ColumnSplit SplitColumns(bool twoPage, bool allDays, int shown, bool taskPad);
    // Week rows of a whole month whose grid starts on `gridStart`: 6 when the grid's 36th day is
    // still in the month, else 5.
    static int RowsForMonth(const CDateTime &gridStart, int year, int month);
    // The month a page of fixed weeks prints: the one its first week ends in.
    static CDateTime PrintedMonthOf(const CDateTime &gridStart, bool fixedWeeks, const CDateTime &date);

    CMonthPrintCtrl();

    // ---- ICalendarPagePrinter ----
    CCalendarViewCtrl &PrintView() override { return *this; }
    void LoadCalendarOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font) override;
    void AlignRange(CDateTime &start, CDateTime &end) const override;
    CCalendarPeriodRules::Period PagePeriod() const override;
    int PagesPerPeriod() const override { return m_split.twoPage ? 2 : 1; }
    void SetPageDate(const CDateTime &date) override;
    QString PageTitle(const CPageCanvas &canvas, const QFont &font, int width) const override;
    int PrintCalendarPage(const CPageCanvas &canvas, const QRect &area, int page) override;
    int UsedColumns(int page) const override;
    int PageColumnCount() const override { return m_split.first; }
    bool IsTwoPage() const override { return m_split.twoPage; }
    const CalendarPageOptions &PageOptions() const override { return m_pageOptions; }

    // ---- Layout, for tests ----
    // Lays the entries out for the page area (downward page units) with the given text sizes.
    void LayoutForPage(const QRect &area, int lineHeight, int dayNameHeight, const IMonthTextMeasurer &measurer);
    // The whole grid's rectangle for a page area: as wide as all columns at the first page's
    // column width.
    QRect GridRectFor(const QRect &area) const;
    const ColumnSplit &Split() const { return m_split; }
    bool IsFixedWeeks() const { return m_fixedWeeks; }
    const CDateTime &PrintedMonth() const { return m_printedMonth; }
    // The first and one past the last column page `page` shows.
    void PageColumns(int page, int &first, int &end) const;
    const QRect &LaidOutGrid() const { return m_grid; }

  private:
    void DrawEntry(const CPageCanvas &canvas, const CDisplayItem &e, const QRect &box) const;
    void DrawDayNumber(const CPageCanvas &canvas, int cell, const QRect &strip) const;

    CalendarPageOptions m_pageOptions;
    ColumnSplit m_split;
    bool m_wantTwoPage = false;
    bool m_fixedWeeks = true;
    int m_weeks = 5;
    CDateTime m_printedMonth;
    QFont m_printFont;
    QFont m_printBold;
    QFont m_printStruck;
    QRect m_area;   // the area the layout was made for
    QRect m_grid;   // the whole grid laid out for it
    int m_laidOutPage = -1;
    int m_lineHeight = 0;
    int m_dayNameHeight = 0;
    int m_widestName = 0;
};
