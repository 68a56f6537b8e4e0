// CPageHeaderFooter: the three-part header and footer line of every printed page, with the
// insert fields of the style's texts replaced by the calendar, filter, date, time and page.
#pragma once

#include "core/lists/PrintStyleSet.h"
#include "views/print/PrintUnits.h"

#include <QFont>
#include <QString>

class QPainter;

// The live values of the insert fields, taken once per job.
struct HeaderFooterFields
{
    QString calendar; // the data file's title
    QString filter;   // the printed view's filter name
    QString date;     // today in the short date format
    QString time;     // now in the time format
};

// How much of the line each of the three texts may take, in the units it was measured in.
struct HeaderFooterWidths
{
    double left = 0;
    double center = 0;
    double right = 0;
};

class CPageHeaderFooter
{
  public:
    static constexpr int kTableStyle = 262;

    // Replaces "[Current Calendar]", "[Current Filter]", "[Current Date]", "[Current Time]" and
    // "[Page #]", in that order, wherever they occur; other spellings stay as typed.
    static QString ReplaceFields(QString text, const HeaderFooterFields &fields, const QString &pageText);
    // Parts of a line `width` wide for texts as wide as given (0: not shown), `gap` apart, so
    // that none runs into another; in two-page mode the middle text stands at the right.
    static HeaderFooterWidths ShareLine(double width, double gap, double left, double center, double right,
                                        bool twoPage);
    // "1 (a)", "1 (b)", ... for a table that needs several pages side by side; else the number.
    static QString PageText(int styleId, int page, int columnPages);

    void SetTexts(const CPrintStyle &texts) { m_texts = texts; }
    void SetFonts(const QFont &header, const QFont &footer)
    {
        m_headerFont = header;
        m_footerFont = footer;
    }
    void SetFields(const HeaderFooterFields &fields) { m_fields = fields; }
    // The Month style across two facing pages: odd pages carry the left and middle texts, even
    // pages the right one.
    void SetTwoPage(bool on) { m_twoPage = on; }
    const CPrintStyle &Texts() const { return m_texts; }

    // Draws the header at the top of the page and returns its height in page units (0 when
    // the three texts are empty).
    int PrintHeader(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                    const QString &pageText, int pageNumber) const;
    // Draws the footer on the bottom of the page; its height with the gap over it, 0 when the three
    // texts are empty.
    int PrintFooter(QPainter &painter, const CPrintUnits &units, const PrintRect &page,
                    const QString &pageText, int pageNumber) const;

  private:
    int PrintLine(QPainter &painter, const CPrintUnits &units, const PrintRect &page, const QString &pageText,
                  int pageNumber, bool header) const;

    CPrintStyle m_texts;
    QFont m_headerFont;
    QFont m_footerFont;
    HeaderFooterFields m_fields;
    bool m_twoPage = false;
};
