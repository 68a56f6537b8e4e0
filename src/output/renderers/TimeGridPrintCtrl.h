// CTimeGridPrintCtrl: the timed part of the Day and Multi-day print styles: one column per
// printed day, one row per time step between the style's print start and end, hour labels, the
// items as boxes over their rows, and the items outside the printed hours listed under the grid.
// Splitting items over the days is the day view's own; the paper rows come from
// CTimeGridPrintLayout.
#pragma once

#include "output/renderers/TimeGridPrintLayout.h"
#include "views/print/PrintUnits.h"
#include "views/print/ViewPrintHooks.h"
#include "views/timegrid/DayViewCtrl.h"

#include <QFont>
#include <vector>

class CPageDrawing;

class CTimeGridPrintCtrl : public CDayViewCtrl
{
  public:
    static constexpr int kCellMargin = 2;  // page units
    static constexpr int kInnerMargin = 2; // page units

    CTimeGridPrintCtrl();

    struct Settings
    {
        int styleId = 258;
        int scaleCode = 4;                                    // "TimeScale"
        int storedStart = CTimeGridPrintLayout::kDefaultStart; // "TS"
        int storedEnd = CTimeGridPrintLayout::kDefaultEnd;     // "TE"
        bool ruleToBottom = false;                            // "DHL"
    };
    void SetPrintStyle(const Settings &settings, const PrintOptions &options, const QFont &itemFont,
                       const QFont &largeFont);
    void Measure(const CPageDrawing &drawing);

    // Where each entry goes on the page once laid out.
    struct Placed
    {
        const CDisplayItem *entry = nullptr;
        PrintRect box;       // empty when listed or hidden
        bool listed = false; // outside the printed hours: listed under the grid
        bool hidden = false; // no room left in its column
        bool before = false;
        bool after = false;
    };
    // Lays the grid and the entries out in the rectangle.
    void LayoutForPrint(const CPageDrawing &drawing, const PrintRect &rect);
    // Prints into the rectangle and returns its height.
    int PrintGrid(const CPageDrawing &drawing, const PrintRect &rect);

    const CTimeGridPrintLayout::Rows &PrintRows() const { return m_rows; }
    const std::vector<Placed> &PlacedEntries() const { return m_placed; }
    int PrintStartMinutes() const { return m_startMinutes; }
    int PrintEndMinutes() const { return m_endMinutes; }
    int LabelColumnWidth() const { return m_labelWidth; }
    int MinBoxWidth() const { return m_minBoxWidth; }
    // The page y of the grid's top and of the bottom of its last row.
    int GridTop() const { return m_gridTop; }
    int GridBottom() const { return m_gridTop - m_rows.count * m_rows.pitch; }
    // The left edge of a day column and the columns' width, in page units.
    int ColumnLeft(int column) const;
    int ColumnWidth() const { return m_columnWidth; }
    // The text of an entry listed under the grid.
    QString ListedText(const CDisplayItem &entry) const;

  private:
    int ColumnOf(const CDisplayItem &entry) const;
    void DrawLabels(const CPageDrawing &drawing, const PrintRect &rect) const;
    void DrawBox(const CPageDrawing &drawing, const Placed &placed) const;
    // Minutes of the entry's start and end from the midnight of its printed day.
    void EntryMinutes(const CDisplayItem &entry, int &start, int &end) const;
    // The entries outside the printed rows, each item once.
    std::vector<const CDisplayItem *> ListedEntries() const;
    // The list's columns and rows for `room` page units of height under the grid.
    void FitList(const CPageDrawing &drawing, const PrintRect &rect, int room);

    Settings m_settings;
    PrintOptions m_options;
    QFont m_itemFont, m_struckFont, m_largeFont;
    int m_startMinutes = 8 * 60;
    int m_endMinutes = 17 * 60;
    int m_configuredScale = 30;
    int m_rowHeight = 44;
    int m_lineHeight = 40;
    int m_labelSubHeight = 0;
    int m_minBoxWidth = 25;
    int m_labelWidth = 0;
    int m_gridLeft = 0;
    int m_columnWidth = 1;
    int m_gridTop = 0;
    int m_listTop = 0;
    int m_bottom = 0;
    CTimeGridPrintLayout::Rows m_rows;
    std::vector<Placed> m_placed;
    std::vector<const CDisplayItem *> m_listed;
    int m_listColumns = 1;
    int m_listRows = 0;
    int m_listColumnWidth = 1;
};
