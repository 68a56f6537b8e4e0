// The print preview's page view.
#include "output/print/PrintPageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

CPrintPageView::CPrintPageView(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Strong focus lets the page keys reach keyPressEvent after a click or a tab.
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    // Until SetPages gives the paper, the layout uses an A4 sheet (8.27 by 11.69 inches) at the
    // widget's logical DPI.
    m_layout.SetPaper(QSizeF(8.27, 11.69), logicalDpiX(), logicalDpiY());
}

void CPrintPageView::SetPages(int count, const QSizeF &paperInches, PageRenderer render)
{
    m_render = std::move(render);
    // The cached images came from the old renderer and paper, so all are dropped, and the new
    // pages open fitted.
    m_images.clear();
    m_layout.SetPaper(paperInches, logicalDpiX(), logicalDpiY());
    m_layout.SetPageCount(count);
    SetZoom(m_layout.FitZoom(viewport()->size()), true);
}

void CPrintPageView::SetCurrentPage(int page)
{
    const int before = m_layout.CurrentPage();
    m_layout.SetCurrentPage(page);
    // If the page is unchanged after the layout has been set, nothing is scrolled, repainted or
    // signalled; PageDown on the last page then does nothing visible.
    if (m_layout.CurrentPage() == before)
        return;
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit previewChanged();
}

void CPrintPageView::SetTwoPages(bool two)
{
    if (two == m_layout.TwoPages())
        return;
    m_layout.SetTwoPages(two);
    // A fitted view is fitted again for the new page arrangement. Otherwise the same zoom is
    // applied again so the scroll ranges follow the new content size.
    SetZoom(m_fit ? m_layout.FitZoom(viewport()->size()) : m_layout.Zoom(), m_fit);
}

QRect CPrintPageView::PageRect(int page) const
{
    return m_layout.PageRect(page, viewport()->size(), Scroll());
}

void CPrintPageView::FitInView()
{
    SetZoom(m_layout.FitZoom(viewport()->size()), true);
}

void CPrintPageView::ZoomIn(double step)
{
    SetZoom(m_layout.Zoom() * step, false);
}

void CPrintPageView::ZoomOut(double step)
{
    SetZoom(m_layout.Zoom() / step, false);
}

void CPrintPageView::SetZoom(double zoom, bool fit)
{
    // The fit flag decides whether later resizes fit the pages again; each zoom recomputes the
    // scroll ranges before the repaint.
    m_fit = fit;
    m_layout.SetZoom(zoom);
    UpdateScrollBars();
    viewport()->update();
    emit previewChanged();
}

void CPrintPageView::UpdateScrollBars()
{
    const QSize content = m_layout.ContentSize();
    const QSize view = viewport()->size();
    // The range is the content size less the view size, and 0 when the content fits: content 1200
    // pixels high in an 800-pixel view scrolls over 0 to 400.
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    // One step is a twentieth of the view, and at least 1 pixel: 40 pixels for an 800-pixel view.
    verticalScrollBar()->setSingleStep(std::max(1, view.height() / 20));
    horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 20));
}

QPoint CPrintPageView::Scroll() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

const QImage &CPrintPageView::PageImage(int page, const QSize &size)
{
    // Each page's image is cached and drawn again only when its size changes (a new zoom). With no
    // renderer, or a null result, the page is a white sheet of that size.
    QImage &image = m_images[page];
    if (image.size() != size) {
        image = m_render ? m_render(page, size) : QImage();
        if (image.isNull()) {
            image = QImage(size, QImage::Format_RGB32);
            image.fill(Qt::white);
        }
    }
    return image;
}

void CPrintPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const std::vector<int> shown = m_layout.ShownPages();
    // Pages no longer shown are let go; the shown ones are kept for the next repaint.
    for (auto it = m_images.begin(); it != m_images.end();)
        it = std::find(shown.begin(), shown.end(), it->first) == shown.end() ? m_images.erase(it)
                                                                             : std::next(it);
    // Each shown page gets a shadow offset by 3 pixels, its image, and a one-pixel border inside
    // its rectangle.
    for (int page : shown) {
        const QRect r = PageRect(page);
        painter.fillRect(r.translated(3, 3), palette().color(QPalette::Shadow));
        painter.drawImage(r.topLeft(), PageImage(page, r.size()));
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void CPrintPageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_fit) {
        // Fitted pages follow the window; the zoom commands follow the zoom.
        FitAgain();
        return;
    }
    // Without fitting, the zoom stays as it is and only the scroll ranges follow the new viewport
    // size.
    UpdateScrollBars();
}

bool CPrintPageView::viewportEvent(QEvent *event)
{
    // The viewport also changes size on its own: while the window is still being laid out (a
    // box that opens at once then shows the pages fitted to the size before), and when a scroll
    // bar comes or goes.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && m_fit)
        FitAgain();
    return QAbstractScrollArea::viewportEvent(event);
}

void CPrintPageView::FitAgain()
{
    // SetZoom, with its repaint and signal, runs only when the fitted zoom has changed. The scroll
    // ranges are updated either way, because the viewport size may have changed.
    const double fit = m_layout.FitZoom(viewport()->size());
    if (fit != m_layout.Zoom())
        SetZoom(fit, true);
    else
        UpdateScrollBars();
}

void CPrintPageView::scrollContentsBy(int, int)
{
    // The page rectangles are worked out from the scroll bar values at paint time, so a repaint is
    // all that scrolling needs.
    viewport()->update();
}

void CPrintPageView::StepPages(int direction)
{
    // In the two-page view a step moves by two pages.
    SetCurrentPage(CurrentPage() + direction * (TwoPages() ? 2 : 1));
}

void CPrintPageView::wheelEvent(QWheelEvent *event)
{
    // Pages that fit turn over with the wheel; larger ones scroll.
    if (verticalScrollBar()->maximum() > 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // Turning the wheel down (a negative delta) goes to the next page; a purely horizontal turn
    // changes no page but is still accepted.
    const int delta = event->angleDelta().y();
    if (delta != 0)
        StepPages(delta < 0 ? 1 : -1);
    event->accept();
}

void CPrintPageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        StepPages(1);
        break;
    case Qt::Key_PageUp:
        StepPages(-1);
        break;
    case Qt::Key_Home:
        SetCurrentPage(1);
        break;
    case Qt::Key_End:
        SetCurrentPage(PageCount());
        break;
    // Other keys go to the scroll area, which handles arrow keys and leaves the event unaccepted
    // here.
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}
