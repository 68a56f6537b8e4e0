// One print job from its dialog to its last page.
#include "output/print/PrintJobRunner.h"

#include "containers/base/ViewContainer.h"
#include "core/document/CalendarDocument.h"
#include "core/system/Messages.h"
#include "editing/base/ItemKey.h"
#include "output/print/PrintDialogQV.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintJobSource.h"
#include "output/print/PrintRun.h"
#include "output/print/PrintingDialog.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

namespace {
CPrintJobRunner::DialogRunner &Runner()
{
    static CPrintJobRunner::DialogRunner runner;
    return runner;
}

CPrintJobRunner::ProgressFactory &Progress()
{
    static CPrintJobRunner::ProgressFactory factory;
    return factory;
}

CPrintJobRunner::StyleSetup &Setup()
{
    static CPrintJobRunner::StyleSetup setup;
    return setup;
}

CPrintJobRunner::PreviewStarter &Preview()
{
    static CPrintJobRunner::PreviewStarter starter;
    return starter;
}

bool g_running = false;
bool g_cancelRequested = false;
bool g_printing = false;
int g_lastCounted = 0;
int g_lastPrinted = 0;

std::vector<std::function<void()>> &AfterJob()
{
    static std::vector<std::function<void()>> waiting;
    return waiting;
}

// The progress window of a job, which also stops when the job is cancelled from outside.
class CCancellableProgress : public IPrintProgress
{
  public:
    explicit CCancellableProgress(IPrintProgress &inner) : m_inner(inner) {}
    void Start(const QString &documentName, const QString &printerName, const QString &portText) override
    {
        m_inner.Start(documentName, printerName, portText);
    }
    void SetPage(int page) override { m_inner.SetPage(page); }
    bool IsCancelled() override { return m_inner.IsCancelled() || g_cancelRequested; }
    void Finish() override { m_inner.Finish(); }

  private:
    IPrintProgress &m_inner;
};

void Report(QWidget *parent, const QString &text)
{
    if (!text.isEmpty())
        ShowMessageBox(parent, true, text, MessageIcon::Warning);
}

// The list views print tables and memos; the calendar views every style.
bool ListsOnly(const CViewContainer *active)
{
    const int kind = active ? active->GetViewKind() : 0;
    return kind == 6 || kind == 7 || kind == 8;
}
} // namespace

void CPrintJobRunner::SetDialogRunner(DialogRunner runner)
{
    Runner() = std::move(runner);
}

void CPrintJobRunner::SetProgressFactory(ProgressFactory factory)
{
    Progress() = std::move(factory);
}

void CPrintJobRunner::SetStyleSetup(StyleSetup setup)
{
    Setup() = std::move(setup);
}

const CPrintJobRunner::StyleSetup &CPrintJobRunner::GetStyleSetup()
{
    return Setup();
}

void CPrintJobRunner::SetPreviewStarter(PreviewStarter starter)
{
    Preview() = std::move(starter);
}

bool CPrintJobRunner::IsRunning()
{
    return g_running;
}

bool CPrintJobRunner::IsPrinting()
{
    return g_printing;
}

void CPrintJobRunner::CancelRunning()
{
    if (g_running)
        g_cancelRequested = true;
}

void CPrintJobRunner::AfterRunning(std::function<void()> then)
{
    if (!then)
        return;
    if (!g_running) {
        then();
        return;
    }
    AfterJob().push_back(std::move(then));
}

int CPrintJobRunner::LastCountedPages()
{
    return g_lastCounted;
}

int CPrintJobRunner::LastPrintedPages()
{
    return g_lastPrinted;
}

void CPrintJobRunner::DoPrintJob(const PrintJobContext &context, bool direct, const CItemKeyArray &keys)
{
    if (g_running || !context.document || !context.document->GetDataFile().IsOpen())
        return;
    g_running = true;
    g_cancelRequested = false;
    g_lastCounted = g_lastPrinted = 0;
    struct Done
    {
        ~Done()
        {
            g_running = false;
            g_cancelRequested = false;
            // What waited for the job runs from the event loop, once the stack that ran the job
            // (a command of the window that may go) has been left.
            for (auto &then : std::exchange(AfterJob(), {}))
                QTimer::singleShot(0, qApp, std::move(then));
        }
    } done;

    PrintRequest &request = CurrentPrintRequest();
    if (direct)
        request.style = CPrintRun::kStyleMemo;
    // A print from the preview the print dialog asked for starts where that dialog was left;
    // every other print from the style's own page.
    const std::optional<PrintPageChoice> carried = std::exchange(request.page, std::nullopt);
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    // The margins typed under the dialog's Properties, which the page is then printed with.
    std::optional<PrintRect> typedMargins;
    const bool toPrinter = direct && !QPrinterInfo::defaultPrinterName().isEmpty();
    if (!toPrinter) {
        // No dialog was asked for only when a printer can take the pages without one.
        CPrintDialogQV dialog(!direct && !ListsOnly(context.active), request, context.parent,
                              [direct](int style) { return !direct || style == CPrintRun::kStyleMemo; });
        dialog.SetDataFilePath(context.document->GetDataFile().GetPath());
        if (Setup())
            dialog.SetStyleSetup(Setup());
        // A direct print of given items has nothing the preview could show of them.
        dialog.SetPreviewOffered(Preview() && !direct);
        if (carried)
            dialog.TakeChoice(*carried);
        if (direct) {
            dialog.SelectStyle(CPrintRun::kStyleMemo);
            dialog.SetAllItems(keys.GetSize() > 0 || !(request.flags & PrintRequest::FlagSelectedOnly));
        }
        EnableReminderWindows(false);
        const bool ok = Runner() ? Runner()(dialog) : dialog.exec() == QDialog::Accepted;
        EnableReminderWindows(true);
        if (!ok || g_cancelRequested)
            return;
        request = dialog.Request();
        if (dialog.PreviewRequested()) {
            // Previewed instead of printed, once this job is over, on the page it would print.
            request.page = dialog.Choice();
            Preview()();
            return;
        }
        dialog.ConfigurePrinter(printer);
        typedMargins = dialog.ChosenMargins();
    } else {
        printer.setPrinterName(QPrinterInfo::defaultPrinterName());
    }

    // The progress window shows at once: gathering what a long calendar prints and counting
    // its pages take a while, which it shows as counting, and Cancel ends the job there too.
    std::unique_ptr<IPrintProgress> progress =
        Progress() ? Progress()(context.parent) : std::make_unique<CPrintingDialog>(context.parent);
    CCancellableProgress cancellable(*progress);
    g_printing = true;
    CPrintJob::StartProgress(cancellable, printer, CPrintRun::DocumentName(request.style));
    CPrintJobSource source(context);
    source.SetStop(CPrintJob::CancelCheck(cancellable));
    QString error;
    QString warning;
    const bool prepared =
        source.Prepare(request, direct ? &keys : (keys.GetSize() > 0 ? &keys : nullptr), error, warning);
    // The paper and orientation chosen in the dialog are the printer's own; a direct print takes
    // the style's.
    const std::unique_ptr<CPrintJob> job =
        prepared && !cancellable.IsCancelled() ? source.MakeJob(printer, toPrinter) : nullptr;
    CPrintJob::Result result = CPrintJob::Result::Cancelled;
    if (job) {
        if (typedMargins)
            job->SetMargins(*typedMargins);
        job->SetProgress(&cancellable);
        result = job->Run();
        g_lastCounted = job->CountedPages();
        g_lastPrinted = job->PrintedPages();
    } else {
        cancellable.Finish();
    }
    g_printing = false;
    progress.reset();
    if (!prepared) {
        Report(context.parent, error);
        return;
    }
    if (!job)
        return;
    Report(context.parent, job->Message(result));
    // The pages printed without the style's texts: say why once they are out.
    if (result == CPrintJob::Result::Printed)
        Report(context.parent, warning);
}
