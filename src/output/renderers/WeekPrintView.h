// CWeekPrintView: the Week print style: the seven days of a week on one page, three down the
// left half and four down the right, the last two sharing the right half's last third.
#pragma once

#include "output/renderers/CalendarPagePrinter.h"
#include "views/month/WeekGridCtrl.h"

#include <QFont>

class CWeekPrintView : public CWeekGridCtrl, public ICalendarPagePrinter
{
  public:
    static constexpr int kStyle = 259;
    static constexpr int kCellMargin = 2;  // page units
    static constexpr int kInnerMargin = 2; // page units

    // A day's rectangle on the page (downward page units): part 1 the whole cell, 2 the caption
    // row of `captionHeight` at its top, 4 the item area under it inset by the cell margin.
    static QRect DayRect(const QRect &page, int day, int part, int captionHeight);

    CWeekPrintView();

    // ---- ICalendarPagePrinter ----
    CCalendarViewCtrl &PrintView() override { return *this; }
    void LoadCalendarOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font) override;
    void AlignRange(CDateTime &start, CDateTime &end) const override;
    CCalendarPeriodRules::Period PagePeriod() const override { return CCalendarPeriodRules::Period::Days(7); }
    void SetPageDate(const CDateTime &date) override;
    QString PageTitle(const CPageCanvas &canvas, const QFont &font, int width) const override;
    int PrintCalendarPage(const CPageCanvas &canvas, const QRect &area, int page) override;
    const CalendarPageOptions &PageOptions() const override { return m_pageOptions; }

    // ---- The view's geometry on paper ----
    QRect GetViewRect() const override { return m_page; }
    QRect GetCellRect(int cell, int part) const override;
    // Lays the entries out for the page area with the given line height and text measure.
    void LayoutForPage(const QRect &area, int lineHeight, TextHeightFn measure);

  private:
    CalendarPageOptions m_pageOptions;
    QFont m_printFont;
    QFont m_printBold;
    QFont m_printStruck;
    QRect m_page;
    int m_captionHeight = 0;
    int m_printLine = 0;
    int m_laidOutPage = -1;
};
