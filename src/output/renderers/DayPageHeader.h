// CDayPageHeader: the header of printed Day and Multi-day pages. A Day page has the day number,
// the month line and the weekday at the left and two mini month calendars at the right; a
// Multi-day page has the two mini calendars at the sides and the printed days as its title.
#pragma once

#include "core/dates/DateTime.h"
#include "views/print/PrintUnits.h"

#include <QFont>
#include <QString>

class CPageDrawing;
class QDate;
class QLocale;

class CDayPageHeader
{
  public:
    // "%B %Y" where the locale writes the month before the day in long dates; otherwise the long
    // date as "d MMMM yyyy" without everything up to its first blank.
    static QString MonthLine(const QLocale &locale, const QDate &date);
    // Whether the locale's long date names the month before the day number.
    static bool MonthFirst(const QLocale &locale);

    // The mini-calendar font of every style ("Printing"/"FontC"); without one, 6.5 points.
    static QFont StoredMiniFont();

    explicit CDayPageHeader(double scale = 1.0);
    void SetMiniCalendars(bool shown) { m_miniCalendars = shown; }
    void SetMiniFont(const QFont &font);
    // The style's Heading font: the title of a Multi-day page, and the day number and lines of
    // a Day page in its face, at sizes of their own in proportion to it.
    void SetHeadingFont(const QFont &font);

    // One mini calendar's measures in page units, all from its font.
    struct MiniMeasures
    {
        QFont font;
        int cellWidth = 0;  // a day's cell
        int cellHeight = 0; // a line: the title, the initials, each week
        int width = 0;
        int height = 0;
    };
    MiniMeasures MeasureMini(const CPageDrawing &drawing, const QFont &font) const;
    // The measures in a header over a band of that width and height: the mini-calendar font,
    // smaller where one calendar would take a third of the band's width or more than a third of
    // its height, though never below 6.5 points (or the font's own size when that is less).
    MiniMeasures FitMini(const CPageDrawing &drawing, int bandWidth, int bandHeight) const;
    // The size of one mini calendar at the mini-calendar font as it is.
    int MiniWidth(const CPageDrawing &drawing) const;
    int MiniHeight(const CPageDrawing &drawing) const;
    // Draws one mini calendar of the month of `month` into the box.
    void DrawMiniMonth(const CPageDrawing &drawing, const PrintRect &box, const CDateTime &month,
                       const MiniMeasures &m) const;

    // The Day header for `day` at the top of the rectangle: 0 and nothing drawn when the
    // rectangle is lower than a mini calendar. Returns the height used.
    int DrawDayHeader(const CPageDrawing &drawing, const PrintRect &rect, const CDateTime &day) const;
    // The Multi-day header for the days first..last. Returns the height used.
    int DrawRangeHeader(const CPageDrawing &drawing, const PrintRect &rect, const CDateTime &first,
                        const CDateTime &last) const;
    static QString RangeTitle(const CDateTime &first, const CDateTime &last);

    // The mini calendars' size without a stored "Printing"/"FontC".
    static constexpr double kDefaultMiniPoints = 8;

  private:
    QFont m_miniFont;
    QFont m_numberFont;
    QFont m_lineFont;
    QFont m_titleFont;
    bool m_miniCalendars = true;
    static constexpr int kGap = 40; // page units between the header's parts
};
