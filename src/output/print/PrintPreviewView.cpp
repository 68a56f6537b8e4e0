// The print preview: the job's pages on a preview printer, and the bar's commands over them.
#include "output/print/PrintPreviewView.h"

#include "containers/base/ViewContainer.h"
#include "output/print/PrintJobSource.h"
#include "output/print/PrintPageView.h"
#include "output/print/PrintPreviewBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
// The step passed to the page view's ZoomIn and ZoomOut for one press of a zoom button.
constexpr double kZoomStep = 1.25;
} // namespace

// The printer here is only a page description: its paper, layout and resolution size the rendered
// pages.
CPrintPreviewView::CPrintPreviewView(const PrintJobContext &context, const PrintRequest &request,
                                     QWidget *parent)
    : QWidget(parent), m_context(context), m_active(context.active), m_request(request),
      m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("printPreview"));
    // The pages are laid out at 300 dpi whatever the screen. RenderPage takes this resolution back
    // as the job's units.
    m_printer.setResolution(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new CPrintPreviewBar(this);
    layout->addWidget(m_bar);
    m_pages = new CPrintPageView(this);
    m_pages->setObjectName(QStringLiteral("printPreviewPages"));
    // Stretch 1 gives the pages all the height the bar leaves.
    layout->addWidget(m_pages, 1);
    // Keys given to the preview go to the pages, so scrolling and paging keys work without a click
    // first.
    setFocusProxy(m_pages);
    connect(m_pages, &CPrintPageView::previewChanged, this, &CPrintPreviewView::UpdateCommands);
    connect(m_bar, &CPrintPreviewBar::commandTriggered, this, [this](int id) { OnCommand(id); });
}

CPrintPreviewView::~CPrintPreviewView() = default;

// Builds a fresh source on each call; the setup command depends on this to take the style's new
// options.
bool CPrintPreviewView::Prepare(QString &error)
{
    PrintJobContext context = m_context;
    // The active container as it is now. The QPointer gives null when that container was destroyed
    // after the preview opened.
    context.active = m_active.data();
    // The job made by the previous source is dropped before that source is replaced.
    m_job.reset();
    m_source = std::make_unique<CPrintJobSource>(context);
    QString warning;
    // The texts that could not be read are left out of the pages; printing says so.
    return m_source->Prepare(m_request, nullptr, error, warning);
}

// The result starts as NothingToPrint and becomes Printed only when the job counts at least one
// page. A missing source or job leaves a page count of 0.
void CPrintPreviewView::ShowPages()
{
    m_result = CPrintJob::Result::NothingToPrint;
    // The print dialog's preview shows the page that dialog describes; any other takes the
    // style's paper, orientation and margins, as no printer was chosen for it.
    m_job = m_source ? m_source->MakeJob(m_printer, !m_request.page) : nullptr;
    // The dialog's page settings are applied to the printer after the job is made. Its chosen
    // margins, when it has them, replace the job's own.
    if (m_job && m_request.page) {
        m_request.page->ApplyTo(m_printer, m_source->StyleId());
        if (const std::optional<PrintRect> margins = m_request.page->ChosenMargins())
            m_job->SetMargins(*margins);
    }
    const int count = m_job ? m_job->Count() : 0;
    if (count > 0)
        m_result = CPrintJob::Result::Printed;
    // The paper size is read after ApplyTo, so the page view's proportions match the dialog's
    // paper and orientation.
    const QSizeF paper = m_printer.pageLayout().fullRect(QPageLayout::Inch).size();
    // The page view calls back here each time it needs a page at the size it shows it.
    m_pages->SetPages(count, paper, [this](int page, const QSize &size) { return RenderPage(page, size); });
}

// Draws one page as printed, scaled down to the shown size.
QImage CPrintPreviewView::RenderPage(int page, const QSize &size)
{
    // Returns an empty image when there is no job (for instance after a failed gathering) or the
    // size is empty.
    if (!m_job || size.isEmpty())
        return {};
    // The page is laid out at the printer's resolution, as it prints, and drawn down to the
    // size it is shown at: the image claims the printer's resolution, the painter scales.
    const int dpi = m_printer.resolution();
    const QSize full = m_printer.pageLayout().fullRectPixels(dpi).size();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The image claims the printer's resolution, 300 / 0.0254 ≈ 11811 dots per metre, so the job
    // measures fonts and lengths as on paper.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // For Letter at 300 dpi the full page is 2550×3300 px. Shown at 510×660, the painter scales by
    // 0.2 on both axes.
    painter.scale(double(size.width()) / full.width(), double(size.height()) / full.height());
    // The whole sheet in units of 254 to the inch (tenths of a millimetre), with zeros for the
    // other two sides. For Letter at 300 dpi this gives 2794 for the height and 2159 for the
    // width.
    const PrintRect paper{0, int(std::floor(full.height() * 254.0 / dpi)),
                          int(std::floor(full.width() * 254.0 / dpi)), 0};
    m_job->DrawPageAt(painter, CPrintUnits(dpi, dpi, paper.top), paper, page);
    return image;
}

// Clears error first. Whatever Prepare reported is kept when it fails.
bool CPrintPreviewView::Start(QString &error)
{
    error.clear();
    if (!Prepare(error))
        return false;
    ShowPages();
    // Nothing counted: the job's message for the result is reported, and error stays empty when no
    // job was made.
    if (m_result != CPrintJob::Result::Printed) {
        if (m_job)
            error = m_job->Message(m_result);
        return false;
    }
    UpdateCommands();
    return true;
}

int CPrintPreviewView::PageCount() const
{
    return m_pages->PageCount();
}

int CPrintPreviewView::CurrentPage() const
{
    return m_pages->CurrentPage();
}

bool CPrintPreviewView::ShowsTwoPages() const
{
    return m_pages->TwoPages();
}

double CPrintPreviewView::ZoomFactor() const
{
    return m_pages->ZoomFactor();
}

// Drives both the bar's enabled states and whether OnCommand acts.
bool CPrintPreviewView::IsCommandEnabled(int id) const
{
    switch (id) {
    case CPrintPreviewBar::CmdPrevPage:
        return CurrentPage() > 1;
    case CPrintPreviewBar::CmdNextPage:
        return CurrentPage() < PageCount();
    case CPrintPreviewBar::CmdOneTwo:
        // With one page the mode switch stays usable only while two pages show, so the view can go
        // back to one.
        return PageCount() > 1 || ShowsTwoPages();
    case CPrintPreviewBar::CmdZoomIn:
        // The limits are exclusive: a zoom of exactly 4.0 disables Zoom In, and exactly 0.1
        // disables Zoom Out.
        return ZoomFactor() < 4.0;
    case CPrintPreviewBar::CmdZoomOut:
        return ZoomFactor() > 0.1;
    case CPrintPreviewBar::CmdSetup:
        // Setup needs a style setup function registered with the runner; Print waits while a job
        // runs.
        return static_cast<bool>(CPrintJobRunner::GetStyleSetup());
    case CPrintPreviewBar::CmdPrint:
        return !CPrintJobRunner::IsRunning();
    case CPrintPreviewBar::CmdClose:
        return true;
    default:
        return false;
    }
}

// Relabels the mode button first, then sets every command's enabled state from IsCommandEnabled.
void CPrintPreviewView::UpdateCommands()
{
    m_bar->SetTwoPages(ShowsTwoPages());
    for (int id : {CPrintPreviewBar::CmdPrint, CPrintPreviewBar::CmdSetup, CPrintPreviewBar::CmdPrevPage,
                   CPrintPreviewBar::CmdNextPage, CPrintPreviewBar::CmdOneTwo, CPrintPreviewBar::CmdZoomIn,
                   CPrintPreviewBar::CmdZoomOut, CPrintPreviewBar::CmdClose})
        if (QAction *action = m_bar->Action(id))
            action->setEnabled(IsCommandEnabled(id));
}

// Returns false only for an id the bar does not hold. A disabled command is taken, returning true,
// but does nothing.
bool CPrintPreviewView::OnCommand(int id)
{
    if (!m_bar->Action(id))
        return false;
    if (!IsCommandEnabled(id))
        return true;
    switch (id) {
    case CPrintPreviewBar::CmdClose:
        emit closeRequested();
        return true;
    case CPrintPreviewBar::CmdPrint:
        emit printRequested();
        return true;
    case CPrintPreviewBar::CmdPrevPage:
    case CPrintPreviewBar::CmdNextPage: {
        // Two pages step by two.
        const int step = (ShowsTwoPages() ? 2 : 1) * (id == CPrintPreviewBar::CmdNextPage ? 1 : -1);
        // With two pages on page 5 of 6, Next gives 7, clamped to 6; Previous on page 1 stays at
        // 1. With no pages, max(1, 0) keeps the range 1..1.
        m_pages->SetCurrentPage(std::clamp(CurrentPage() + step, 1, std::max(1, PageCount())));
        break;
    }
    case CPrintPreviewBar::CmdOneTwo:
        // A mode switch always fits the pages to the window again, whatever the zoom was.
        m_pages->SetTwoPages(!ShowsTwoPages());
        m_pages->FitInView();
        break;
    case CPrintPreviewBar::CmdZoomIn:
        m_pages->ZoomIn(kZoomStep);
        break;
    case CPrintPreviewBar::CmdZoomOut:
        m_pages->ZoomOut(kZoomStep);
        break;
    case CPrintPreviewBar::CmdSetup: {
        // The style's options may change fonts, texts and margins: the pages are gathered and
        // drawn again.
        CPrintJobRunner::GetStyleSetup()(m_request.style, window());
        QString error;
        // The page is saved before ShowPages resets the view, then asked for again on the new
        // pages.
        const int current = CurrentPage();
        if (Prepare(error)) {
            ShowPages();
            m_pages->SetCurrentPage(current);
        }
        break;
    }
    default:
        break;
    }
    // Each handled command refreshes the buttons, as the page count, page or zoom may have
    // changed.
    UpdateCommands();
    return true;
}

// Escape closes like the Close button. Other keys go on to QWidget.
void CPrintPreviewView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
