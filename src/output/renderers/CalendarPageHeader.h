// CCalendarPageHeader: where the header of a printed Week or Month page puts its parts: two mini
// month calendars at the top corners and the page's title between them, or the title alone.
// A two-page Month spread shares one header across its pages: the first page carries the left
// mini calendar and the title at its inner edge, the second the right mini calendar.
#pragma once

#include "core/dates/DateTime.h"

#include <QRect>
#include <functional>

class CCalendarPageHeader
{
  public:
    struct Measures
    {
        int miniWidth = 0;  // one mini calendar's box
        int miniHeight = 0;
        int cellWidth = 0;  // one day cell of a mini calendar
        int cellHeight = 0;
        int titleDescent = 0;
    };
    struct Layout
    {
        QRect leftBox; // empty when not drawn on this page
        QRect rightBox;
        CDateTime leftMonth;
        CDateTime rightMonth;
        QRect title; // empty when the page carries no title
        Qt::Alignment titleAlign = Qt::AlignHCenter;
        int height = 0; // taken off the top of the page's body
    };

    // The header over `area` (page units counted downward from its top). `reference` is the
    // page's first shown day plus half its days; the left mini calendar shows its month, or the
    // month before it when `monthBefore` (the Month style), the right one the month after it.
    // `titleHeight` measures the title wrapped to a width. A page lower than a mini calendar
    // gets no header at all.
    static Layout Arrange(const QRect &area, const Measures &m, bool miniCalendars, bool twoPage, int page,
                          bool monthBefore, const CDateTime &reference,
                          const std::function<int(int width)> &titleHeight);
};
