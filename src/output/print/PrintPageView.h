// CPrintPageView: the print preview's pages on screen: the current page, or the current page and
// the next side by side, at a zoom that fits them into the window or any other, scrolled when
// they are larger. Pages are drawn on demand by the owner's renderer at the size they are shown.
#pragma once

#include "output/print/PreviewPageLayout.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <functional>
#include <map>

class CPrintPageView : public QAbstractScrollArea
{
    Q_OBJECT

  public:
    // Draws a page (from 1) into an image of the given pixel size.
    using PageRenderer = std::function<QImage(int page, const QSize &size)>;

    explicit CPrintPageView(QWidget *parent = nullptr);

    // The pages to show: how many, the paper in inches, and how one is drawn. The view keeps
    // its current page where it can and fits the pages into the window again.
    void SetPages(int count, const QSizeF &paperInches, PageRenderer render);
    int PageCount() const { return m_layout.PageCount(); }
    int CurrentPage() const { return m_layout.CurrentPage(); }
    void SetCurrentPage(int page);
    bool TwoPages() const { return m_layout.TwoPages(); }
    void SetTwoPages(bool two);
    std::vector<int> ShownPages() const { return m_layout.ShownPages(); }
    // Where a shown page lies in the viewport; empty for a page not shown.
    QRect PageRect(int page) const;

    double ZoomFactor() const { return m_layout.Zoom(); }
    void FitInView();
    void ZoomIn(double step);
    void ZoomOut(double step);

  signals:
    // The current page, the mode or the zoom changed.
    void previewChanged();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void SetZoom(double zoom, bool fit);
    // Fitted pages follow the viewport's size, however it came to change.
    void FitAgain();
    void UpdateScrollBars();
    QPoint Scroll() const;
    const QImage &PageImage(int page, const QSize &size);
    void StepPages(int direction);

    CPreviewPageLayout m_layout;
    PageRenderer m_render;
    bool m_fit = true;
    std::map<int, QImage> m_images; // the pages shown, at the size they were last shown
};
