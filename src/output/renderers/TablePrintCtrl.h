// CTablePrintCtrl: the Table print style, a list of entries printed as a table of the list's
// columns. Columns too wide for one page go on several pages side by side; rows go down the
// page in bands. Pages run across the column pages first: page n prints row band (n-1)/C and
// column page (n-1) mod C.
#pragma once

#include "containers/lists/TablePrintColumns.h"
#include "output/print/PrintPages.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <functional>
#include <map>
#include <vector>

class CDisplayItem;

class CTablePrintCtrl : public IPrintPages
{
  public:
    static constexpr int kCellMargin = 2; // page units
    static constexpr int kTaskListKind = 7;

    struct PrintColumn
    {
        int printedWidth = 0; // page units, set by SplitColumnsIntoPages
        int listWidth = 0;    // screen pixels in the list, 0 when chosen without the list
        int fieldId = 0;
    };

    // The entries are not copied: they must outlive the renderer.
    CTablePrintCtrl(std::vector<const CDisplayItem *> entries, int viewKind);

    void SetPrintColumns(const std::vector<CTablePrintColumns::Column> &columns);
    // Without images the icon columns are left out. Returns the flag.
    bool DropUnprintedColumns(bool printImages);
    void SetFont(const QFont &font) { m_font = font; }
    void SetColour(bool colour) { m_colour = colour; }
    // The fill of the table area ("Print background"); none (invalid) or white leaves it white.
    void SetBackground(const QColor &background) { m_background = background; }

    // The text width of a string in page units, in the bold font or the plain one.
    using MeasureFn = std::function<int(const QString &text, bool bold)>;
    // Sets every printed width and the column pages. Measuring widths (columns not from the
    // list) uses `measure`: headings and the rows that print bold are measured bold.
    void SplitColumnsIntoPages(const MeasureFn &measure, int pageWidth, bool twoColumn);

    const std::vector<PrintColumn> &Columns() const { return m_columns; }
    const std::vector<int> &ColumnPageCounts() const { return m_columnPages; }
    int RowHeight() const { return m_rowHeight; }
    // The row band and the column page of page n (from 1).
    static void PageCell(int page, int columnPages, int &band, int &columnPage);

    int CountPages(QPainter &painter, const CPrintUnits &units, const PrintRect &body) override;
    void PrintPage(QPainter &painter, const CPrintUnits &units, const PrintRect &body, int page) override;
    int ColumnPages() const override { return std::max(1, int(m_columnPages.size())); }

    // The picture an icon column shows for an entry (its heading with `heading`), as a key of
    // the picture's kind and number; -1 for none.
    static int IconOf(const CDisplayItem &entry, int fieldId, bool heading);
    // The text and fill colours of the entry's item type when the type has colours of its own.
    static bool TypeColours(const CDisplayItem &entry, QColor &text, QColor &back);

  private:
    // Narrows the widest text columns, measured from their texts, until they share the page.
    void FitTextColumns(const MeasureFn &measure, int pageWidth);
    int FirstColumnOf(int columnPage) const;
    void DrawCell(QPainter &painter, const CPrintUnits &units, const PrintRect &cell, const QString &text,
                  const QFont &font) const;
    QString CellText(const CDisplayItem &entry, int fieldId) const;
    void DrawIcon(QPainter &painter, const CPrintUnits &units, const PrintRect &cell, int key,
                  QRgb ink) const;
    const QImage &IconImage(int key, QRgb ink) const;

    std::vector<const CDisplayItem *> m_entries;
    int m_viewKind = 0;
    std::vector<PrintColumn> m_columns;
    std::vector<int> m_columnPages; // columns on each column page
    std::vector<int> m_pageStarts;  // first row of each page
    int m_rowHeight = 0;
    int m_rowsPerPage = 1;
    QFont m_font;
    bool m_colour = true;
    QColor m_background;
    mutable std::map<std::pair<int, QRgb>, QImage> m_icons; // drawn pictures by key and ink
};
