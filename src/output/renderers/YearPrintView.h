// CYearPrintView: the Year print style: twelve month blocks under the year, four across and
// three down on a page wider than tall, else three across and four down, each filling its share
// of the page in the largest font that fits (never under 6 points).
#pragma once

#include "output/renderers/CalendarPagePrinter.h"
#include "views/year/YearGridCtrl.h"

#include <QFont>

class CItemTypeList;

class CYearPrintView : public CYearGridCtrl, public ICalendarPagePrinter
{
  public:
    static constexpr int kStyle = 261;
    static constexpr int kCellMargin = 2;  // page units
    static constexpr int kInnerMargin = 2; // page units

    CYearPrintView();

    void SetPrintItemTypes(const CItemTypeList *types);
    void SetTitleFont(const QFont &font) { m_titleFont = font; }

    // ---- ICalendarPagePrinter ----
    CCalendarViewCtrl &PrintView() override { return *this; }
    void LoadCalendarOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font) override;
    void AlignRange(CDateTime &start, CDateTime &end) const override;
    CCalendarPeriodRules::Period PagePeriod() const override { return CCalendarPeriodRules::Period::Months(12); }
    bool ShowsTasks() const override { return false; }
    void SetPageDate(const CDateTime &date) override;
    QString PageTitle(const CPageCanvas &, const QFont &, int) const override { return GetCaption(); }
    bool HasPageHeader() const override { return false; }
    int PrintCalendarPage(const CPageCanvas &canvas, const QRect &area, int page) override;
    const CalendarPageOptions &PageOptions() const override { return m_pageOptions; }

    // Arranges the twelve months in the area (downward page units) with fonts measured by the
    // probe, starting from the print font's size.
    void LayoutMonths(const QRect &area, YearFontProbe probe);
    int PrintPoints() const { return m_printPoints; }

  private:
    void DrawMonth(const CPageCanvas &canvas, int panel, const QFont &normal, const QFont &bold) const;

    CalendarPageOptions m_pageOptions;
    const CItemTypeList *m_types = nullptr;
    QFont m_printFont;
    QFont m_titleFont;
    int m_printPoints = 10;
    bool m_weekNumbers = true;
};
