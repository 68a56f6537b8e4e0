// The print preview's page placement.
#include "output/print/PreviewPageLayout.h"

#include <algorithm>
#include <cmath>

void CPreviewPageLayout::SetPaper(const QSizeF &inches, double dpiX, double dpiY)
{
    // A paper size with a zero or negative side is ignored and the previous size stays.
    if (inches.width() > 0 && inches.height() > 0)
        m_inches = inches;
    // A zero or negative resolution falls back to 96 dots per inch.
    m_dpiX = dpiX > 0 ? dpiX : 96;
    m_dpiY = dpiY > 0 ? dpiY : 96;
}

void CPreviewPageLayout::SetPageCount(int count)
{
    m_count = std::max(0, count);
    // Clamps the current page again, so it stays within the new count: page 9 becomes page 5 when
    // the count drops to 5.
    SetCurrentPage(m_current);
}

void CPreviewPageLayout::SetCurrentPage(int page)
{
    // Pages count from 1, and with no pages the current page is still 1.
    m_current = std::clamp(page, 1, std::max(1, m_count));
}

void CPreviewPageLayout::SetZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
}

double CPreviewPageLayout::FitZoom(const QSize &viewport) const
{
    const double places = Slots();
    // Zoom at which the page places and the gaps around them fill the width, and one page with a
    // gap above and below fills the height; the smaller of the two wins, so the whole spread
    // shows.
    const double across = (viewport.width() - (places + 1) * kGap) / (places * m_inches.width() * m_dpiX);
    const double down = (viewport.height() - 2.0 * kGap) / (m_inches.height() * m_dpiY);
    return std::clamp(std::min(across, down), kMinZoom, kMaxZoom);
}

std::vector<int> CPreviewPageLayout::ShownPages() const
{
    std::vector<int> pages;
    if (m_count <= 0)
        return pages;
    pages.push_back(m_current);
    // The second page is added only when it exists, so the last page shows alone.
    if (m_two && m_current < m_count)
        pages.push_back(m_current + 1);
    return pages;
}

QSize CPreviewPageLayout::PageSize() const
{
    // Rounded to whole pixels and never below 1, so even the smallest zoom gives a page that can
    // be drawn.
    return QSize(std::max(1, int(std::lround(m_inches.width() * m_dpiX * m_zoom))),
                 std::max(1, int(std::lround(m_inches.height() * m_dpiY * m_zoom))));
}

QSize CPreviewPageLayout::ContentSize() const
{
    const QSize page = PageSize();
    // Two-page mode keeps the place of the second page also beside the last page, so the last
    // page does not jump to the middle.
    return QSize(Slots() * page.width() + (Slots() + 1) * kGap, page.height() + 2 * kGap);
}

QRect CPreviewPageLayout::PageRect(int page, const QSize &viewport, const QPoint &scroll) const
{
    const std::vector<int> shown = ShownPages();
    const auto at = std::find(shown.begin(), shown.end(), page);
    // A page that is not shown gets an empty rectangle.
    if (at == shown.end())
        return {};
    const QSize content = ContentSize();
    const QSize size = PageSize();
    // Centred while smaller than the viewport, scrolled when larger.
    const int x0 =
        content.width() < viewport.width() ? (viewport.width() - content.width()) / 2 : -scroll.x();
    const int y0 =
        content.height() < viewport.height() ? (viewport.height() - content.height()) / 2 : -scroll.y();
    // Place 0 for the current page and 1 for the next; each place starts one page width plus one
    // gap to the right of the one before.
    const int slot = int(at - shown.begin());
    return QRect(x0 + kGap + slot * (size.width() + kGap), y0 + kGap, size.width(), size.height());
}
