// The print preview: the job's pages on a preview printer, and the bar's commands over them.
#include "output/print/PrintPreviewView.h"

#include "containers/base/ViewContainer.h"
#include "output/print/PrintJobSource.h"
#include "output/print/PrintPreviewBar.h"

#include <QAction>
#include <QKeyEvent>
#include <QPrintPreviewWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr double kZoomStep = 1.25;
} // namespace

CPrintPreviewView::CPrintPreviewView(const PrintJobContext &context, const PrintRequest &request,
                                     QWidget *parent)
    : QWidget(parent), m_context(context), m_active(context.active), m_request(request),
      m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("printPreview"));
    m_printer.setResolution(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new CPrintPreviewBar(this);
    layout->addWidget(m_bar);
    m_pages = new QPrintPreviewWidget(&m_printer, this);
    m_pages->setObjectName(QStringLiteral("printPreviewPages"));
    layout->addWidget(m_pages, 1);
    setFocusProxy(m_pages);
    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, &CPrintPreviewView::Paint);
    connect(m_pages, &QPrintPreviewWidget::previewChanged, this, &CPrintPreviewView::UpdateCommands);
    connect(m_bar, &CPrintPreviewBar::commandTriggered, this, [this](int id) { OnCommand(id); });
}

CPrintPreviewView::~CPrintPreviewView() = default;

bool CPrintPreviewView::Prepare(QString &error)
{
    PrintJobContext context = m_context;
    context.active = m_active.data();
    m_source = std::make_unique<CPrintJobSource>(context);
    QString warning;
    // The texts that could not be read are left out of the pages; printing says so.
    return m_source->Prepare(m_request, nullptr, error, warning);
}

bool CPrintPreviewView::Start(QString &error)
{
    error.clear();
    if (!Prepare(error))
        return false;
    m_pages->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_pages->fitInView();
    m_pages->updatePreview();
    if (m_result != CPrintJob::Result::Printed) {
        if (const std::unique_ptr<CPrintJob> job = m_source->MakeJob(m_printer))
            error = job->Message(m_result);
        return false;
    }
    UpdateCommands();
    return true;
}

void CPrintPreviewView::Paint(QPrinter *printer)
{
    m_result = CPrintJob::Result::NothingToPrint;
    const std::unique_ptr<CPrintJob> job = m_source ? m_source->MakeJob(*printer) : nullptr;
    if (!job)
        return;
    m_result = job->Run();
}

int CPrintPreviewView::PageCount() const
{
    return m_pages->pageCount();
}

int CPrintPreviewView::CurrentPage() const
{
    return m_pages->currentPage();
}

bool CPrintPreviewView::ShowsTwoPages() const
{
    return m_pages->viewMode() == QPrintPreviewWidget::FacingPagesView;
}

double CPrintPreviewView::ZoomFactor() const
{
    return m_pages->zoomFactor();
}

bool CPrintPreviewView::IsCommandEnabled(int id) const
{
    switch (id) {
    case CPrintPreviewBar::CmdPrevPage:
        return CurrentPage() > 1;
    case CPrintPreviewBar::CmdNextPage:
        return CurrentPage() < PageCount();
    case CPrintPreviewBar::CmdOneTwo:
        return PageCount() > 1 || ShowsTwoPages();
    case CPrintPreviewBar::CmdZoomIn:
        return ZoomFactor() < 4.0;
    case CPrintPreviewBar::CmdZoomOut:
        return ZoomFactor() > 0.1;
    case CPrintPreviewBar::CmdSetup:
        return static_cast<bool>(CPrintJobRunner::GetStyleSetup());
    case CPrintPreviewBar::CmdPrint:
        return !CPrintJobRunner::IsRunning();
    case CPrintPreviewBar::CmdClose:
        return true;
    default:
        return false;
    }
}

void CPrintPreviewView::UpdateCommands()
{
    m_bar->SetTwoPages(ShowsTwoPages());
    for (int id : {CPrintPreviewBar::CmdPrint, CPrintPreviewBar::CmdSetup, CPrintPreviewBar::CmdPrevPage,
                   CPrintPreviewBar::CmdNextPage, CPrintPreviewBar::CmdOneTwo, CPrintPreviewBar::CmdZoomIn,
                   CPrintPreviewBar::CmdZoomOut, CPrintPreviewBar::CmdClose})
        if (QAction *action = m_bar->Action(id))
            action->setEnabled(IsCommandEnabled(id));
}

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
        m_pages->setCurrentPage(std::clamp(CurrentPage() + step, 1, std::max(1, PageCount())));
        break;
    }
    case CPrintPreviewBar::CmdOneTwo:
        m_pages->setViewMode(ShowsTwoPages() ? QPrintPreviewWidget::SinglePageView
                                             : QPrintPreviewWidget::FacingPagesView);
        m_pages->fitInView();
        break;
    case CPrintPreviewBar::CmdZoomIn:
        m_pages->zoomIn(kZoomStep);
        break;
    case CPrintPreviewBar::CmdZoomOut:
        m_pages->zoomOut(kZoomStep);
        break;
    case CPrintPreviewBar::CmdSetup: {
        // The style's options may change fonts, texts and margins: the pages are gathered and
        // drawn again.
        CPrintJobRunner::GetStyleSetup()(m_request.style, window());
        QString error;
        if (Prepare(error))
            m_pages->updatePreview();
        break;
    }
    default:
        break;
    }
    UpdateCommands();
    return true;
}

void CPrintPreviewView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
