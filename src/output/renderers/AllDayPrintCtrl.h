// CAllDayPrintCtrl: the top band of the Day and Multi-day print styles: for Multi-day a row of
// day captions, and under it the whole-day items and tasks as bars in lanes, laid out in page
// units. Item placement over the days and the lanes are the all-day banner's own.
#pragma once

#include "views/print/PrintUnits.h"
#include "views/print/ViewPrintHooks.h"
#include "views/timegrid/DayBannerCtrl.h"

#include <QFont>

class CPageDrawing;

class CAllDayPrintCtrl : public CDayBannerCtrl
{
  public:
    static constexpr int kCellMargin = 2;  // page units
    static constexpr int kInnerMargin = 2; // page units

    CAllDayPrintCtrl();

    // The style (257 Day: no caption row; 258 Multi-day), the options and fonts of the style.
    void SetPrintStyle(int styleId, const PrintOptions &options, const QFont &itemFont, const QFont &largeFont);
    // Line, lane and caption heights and the label column from the fonts.
    void Measure(const CPageDrawing &drawing);

    // Lanes that do not all fit in the band share it: each gets band / items.
    static int FittedLaneHeight(int laneHeight, int items, int bandHeight);
    // The day column `column` inside the band (below the caption row).
    PrintRect GetPrintCellRect(int column, const PrintRect &band) const;
    // Lays the bars out in the band; returns the rows used.
    int LayoutForPrint(const PrintRect &band);
    // Draws the band into the rectangle (its height is the most the band may take) and returns
    // the height used.
    int PrintBand(const CPageDrawing &drawing, const PrintRect &rect);

    int LaneHeight() const { return m_laneHeight; }
    int CaptionRowHeight() const { return m_captionHeight; }
    int LabelColumnWidth() const { return m_labelWidth; }
    // The caption level every column's date fits at, the shortest any column needs.
    int CaptionLevel(const CPageDrawing &drawing, const PrintRect &band) const;
    // Where a placed entry's bar lies on the page.
    PrintRect BarRect(const CDisplayItem &entry, const PrintRect &band) const;

  private:
    // The band's ground: the view's background with colours and backgrounds, else white.
    QColor BandGround() const;
    void DrawBar(const CPageDrawing &drawing, const CDisplayItem &entry, const PrintRect &bar) const;

    int m_styleId = 258;
    PrintOptions m_options;
    QFont m_itemFont;
    QFont m_struckFont;
    QFont m_largeFont;
    int m_lineHeight = 40;
    int m_baseLaneHeight = 44;
    int m_laneHeight = 44;
    int m_captionHeight = 0;
    int m_labelWidth = 0;
    int m_rows = 0;
};
