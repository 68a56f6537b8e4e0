// ICalendarPagePrinter: what the Week, Month and Year renderers offer the calendar pages: their
// options, the periods a print range is cut into, one page drawn for a date.
#pragma once

#include "containers/month/CalendarPeriodRules.h"
#include "core/dates/DateTime.h"
#include "views/print/ViewPrintHooks.h"

#include <QFont>
#include <QRect>
#include <QString>

class CCalendarViewCtrl;
class CPageCanvas;

// Settings shared by the calendar styles, from the style's section.
struct CalendarPageOptions
{
    bool colours = true;       // "C"
    bool backgrounds = true;   // "B"
    bool overflowMarks = true; // "PEX"
    bool taskPad = false;      // "PTP"
};

class ICalendarPagePrinter
{
  public:
    virtual ~ICalendarPagePrinter() = default;

    virtual CCalendarViewCtrl &PrintView() = 0;
    // The style's options from its section and its text font.
    virtual void LoadCalendarOptions(const CViewPrintHooks::ReadIntFn &read, const QFont &font) = 0;
    // Widens a print range to whole periods; the period and how many pages each one takes.
    virtual void AlignRange(CDateTime &start, CDateTime &end) const = 0;
    virtual CCalendarPeriodRules::Period PagePeriod() const = 0;
    virtual int PagesPerPeriod() const { return 1; }
    // Whether the view loads tasks as well as events.
    virtual bool ShowsTasks() const { return true; }
    // Moves to the date a page starts on, without entries.
    virtual void SetPageDate(const CDateTime &date) = 0;
    // The page's title for the width (two lines when one is too wide), empty for none.
    virtual QString PageTitle(const CPageCanvas &canvas, const QFont &font, int width) const = 0;
    // Whether the page carries the title above the body (the Year page draws its own).
    virtual bool HasPageHeader() const { return true; }
    // Draws page `page` (from 1) into the area (page units downward from the area's top);
    // returns the height used.
    virtual int PrintCalendarPage(const CPageCanvas &canvas, const QRect &area, int page) = 0;
    // The columns of a page printed in columns (the two-page Month): used and the page's full
    // count; 0 for a page that is not.
    virtual int UsedColumns(int /*page*/) const { return 0; }
    virtual int PageColumnCount() const { return 0; }
    virtual bool IsTwoPage() const { return false; }
    virtual const CalendarPageOptions &PageOptions() const = 0;
};
