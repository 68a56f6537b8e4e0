// Gathering a print job's pages from the open calendar.
#include "output/print/PrintJobSource.h"

#include "containers/base/DocumentItemPort.h"
#include "containers/base/ViewContainer.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintRun.h"

#include <QPrinter>

CPrintJobSource::CPrintJobSource(const PrintJobContext &context) : m_context(context)
{
}

CPrintJobSource::~CPrintJobSource() = default;

bool CPrintJobSource::Prepare(const PrintRequest &request, const CItemKeyArray *keys, QString &error,
                              QString &warning)
{
    error.clear();
    warning.clear();
    // Prepare first drops any earlier run and its prepared mark, so a Prepare that fails or stops
    // early leaves MakeJob returning nullptr rather than a job over older pages.
    m_prepared = false;
    m_run.reset();
    if (!m_context.document || !m_context.document->GetDataFile().IsOpen())
        return false;
    m_port = std::make_unique<CDocumentItemPort>(*m_context.document);
    CViewContainer *active = m_context.active;
    // The shown view's own data source is printed when it has one; otherwise the port over the
    // whole document, which Prepare rebuilds each time it is called.
    IContainerDocument *source = active && active->GetDataSource() ? active->GetDataSource() : m_port.get();
    m_run = std::make_unique<CPrintRun>(source, active);
    // The stop goes in before the run's Prepare, so a cancel can end the gathering itself.
    m_run->SetStop(m_stop);
    if (!m_run->Prepare(request, keys, error))
        return false;
    // The header and footer fields are the file's title, the view's active filter name (empty
    // without a view), and the short date and time of now.
    HeaderFooterFields fields;
    CDataFile &file = m_context.document->GetDataFile();
    fields.calendar = file.GetTitle();
    fields.filter = active ? active->GetActiveFilter().GetName() : QString();
    const CDateTime now = GetNow();
    fields.date = FormatShortDate(now);
    fields.time = FormatTime(now);
    // Page setup problems only fill `warning`; Prepare still succeeds and the pages print without
    // the unread texts.
    m_run->LoadPageSetup(&file, file.IsReadOnly(), fields, warning);
    m_prepared = true;
    return true;
}

std::unique_ptr<CPrintJob> CPrintJobSource::MakeJob(QPrinter &printer, bool styleSettings) const
{
    if (!m_prepared)
        return nullptr;
    if (styleSettings)
        CPrintJob::ApplyPaperSettings(printer, m_run->Paper(), m_run->Orientation());
    // The job keeps references to the run's pages and header and footer, so this source must
    // outlive the job, and Prepare must not run again while the job is in use.
    auto job = std::make_unique<CPrintJob>(printer, *m_run->Pages(), m_run->HeaderFooter());
    job->SetDocumentName(CPrintRun::DocumentName(m_run->StyleId()));
    job->SetStyleId(m_run->StyleId());
    job->SetMargins(m_run->Margins());
    return job;
}

int CPrintJobSource::StyleId() const
{
    // 0 before any Prepare has made a run.
    return m_run ? m_run->StyleId() : 0;
}
