// CPreviewPageLayout: where the print preview puts its pages: the current page, and in two-page
// mode the next one beside it, at a zoom, centred in the window while they are smaller than it
// and scrolled when they are larger.
#pragma once

#include <QRect>
#include <QSize>
#include <QSizeF>
#include <vector>

class CPreviewPageLayout
{
  public:
    static constexpr int kGap = 12; // pixels around and between the pages
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 4.0;

    // The paper in inches and the screen's pixels per inch, which zoom 1 shows the paper at.
    void SetPaper(const QSizeF &inches, double dpiX, double dpiY);
    void SetPageCount(int count);
    int PageCount() const { return m_count; }
    // The current page, kept within the pages (1 when there are none).
    void SetCurrentPage(int page);
    int CurrentPage() const { return m_current; }
    void SetTwoPages(bool two) { m_two = two; }
    bool TwoPages() const { return m_two; }
    // The zoom, kept within kMinZoom..kMaxZoom.
    void SetZoom(double zoom);
    double Zoom() const { return m_zoom; }
    // The zoom at which the pages shown fill the viewport without scrolling.
    double FitZoom(const QSize &viewport) const;

    // The pages shown: the current one and, in two-page mode, the next one when there is one.
    std::vector<int> ShownPages() const;
    // One page at the zoom, in pixels.
    QSize PageSize() const;
    // All the pages shown with their gaps: the size that scrolls when it is larger than the
    // viewport.
    QSize ContentSize() const;
    // Where a shown page lies in the viewport scrolled by `scroll`; empty for another page.
    QRect PageRect(int page, const QSize &viewport, const QPoint &scroll) const;

  private:
    int Slots() const { return m_two ? 2 : 1; }

    QSizeF m_inches{8.27, 11.69};
    double m_dpiX = 96;
    double m_dpiY = 96;
    int m_count = 0;
    int m_current = 1;
    bool m_two = false;
    double m_zoom = 1.0;
};
