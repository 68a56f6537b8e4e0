// The header of printed Week and Month pages.
#include "output/renderers/CalendarPageHeader.h"

#include <algorithm>

namespace {
CDateTime FirstOfMonth(const CDateTime &date, int offset)
{
    int y = date.GetYear(), m = date.GetMonth() + offset;
    while (m < 1) {
        m += 12;
        --y;
    }
    while (m > 12) {
        m -= 12;
        ++y;
    }
    return CDateTime(y, m, 1, 0, 0, 0);
}
} // namespace

CCalendarPageHeader::Layout CCalendarPageHeader::Arrange(const QRect &area, const Measures &m, bool miniCalendars,
                                                        bool twoPage, int page, bool monthBefore,
                                                        const CDateTime &reference,
                                                        const std::function<int(int width)> &titleHeight)
{
    Layout layout;
    const bool firstOfSpread = !twoPage || page % 2 == 1;
    const bool secondOfSpread = !twoPage || page % 2 == 0;
    if (!miniCalendars) {
        QRect title(area.left() + m.cellWidth, area.top(), std::max(0, area.width() - 2 * m.cellWidth), 0);
        const int h = titleHeight(title.width());
        title.setHeight(std::min(h, area.height()));
        // Both pages of a spread give the header the same height, so that their grids line up.
        layout.height = std::min(area.height(), h + m.titleDescent);
        if (firstOfSpread)
            layout.title = title;
        layout.titleAlign = twoPage ? Qt::AlignRight : Qt::AlignHCenter;
        return layout;
    }
    if (area.height() < m.miniHeight || area.width() < 2 * m.miniWidth)
        return layout;

    layout.leftMonth = FirstOfMonth(reference, monthBefore ? -1 : 0);
    layout.rightMonth = FirstOfMonth(reference, 1);
    const QRect left(area.left(), area.top(), m.miniWidth, m.miniHeight);
    // On the second page of a spread the right calendar stands at three quarters of the width,
    // clear of the TaskPad column beside the last weekdays.
    const int rightEdge = twoPage ? area.left() + area.width() * 3 / 4 : area.left() + area.width();
    const QRect right(std::max(area.left(), rightEdge - m.miniWidth), area.top(), m.miniWidth, m.miniHeight);
    if (firstOfSpread)
        layout.leftBox = left;
    if (secondOfSpread)
        layout.rightBox = right;

    // The title between the calendars; a spread's pages measure it alike.
    const int titleLeft = left.right() + 1 + m.cellWidth;
    const int titleRight = twoPage ? area.left() + area.width() - m.cellWidth : right.left() - m.cellWidth;
    const int width = std::max(0, titleRight - titleLeft);
    const int h = std::min(titleHeight(width), area.height());
    const int top = area.top() + std::max(0, (m.miniHeight - h) / 2);
    if (firstOfSpread && width > 0)
        layout.title = QRect(titleLeft, top, width, h);
    layout.titleAlign = twoPage ? Qt::AlignRight : Qt::AlignHCenter;
    layout.height = std::min(area.height(), std::max(m.miniHeight, h) + m.cellHeight);
    return layout;
}
