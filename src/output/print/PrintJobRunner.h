// CPrintJobRunner: a whole print job as the program runs it: the print dialog (unless direct
// with a printer to go to), the session of the chosen style, the pages on the printer or into
// a PDF file with the progress window, and every failure reported in a message.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class CCalendarDocument;
class CItemKeyArray;
class CPrintDialogQV;
class CViewContainer;
class IPrintProgress;
class QPrinter;
class QWidget;

struct PrintJobContext
{
    CCalendarDocument *document = nullptr; // the open calendar
    CViewContainer *active = nullptr;      // the shown view's container, if any
    QWidget *parent = nullptr;
};

class CPrintJobRunner
{
  public:
    // Runs the print dialog; true to print. The default runs it modal.
    using DialogRunner = std::function<bool(CPrintDialogQV &)>;
    using ProgressFactory = std::function<std::unique_ptr<IPrintProgress>(QWidget *parent)>;
    using StyleSetup = std::function<void(int styleId, QWidget *parent)>;
    // Shows print preview of the print request; the dialog's Preview button leads to it once
    // the job has ended.
    using PreviewStarter = std::function<void()>;

    static void SetDialogRunner(DialogRunner runner);
    static void SetProgressFactory(ProgressFactory factory);
    static void SetStyleSetup(StyleSetup setup);
    static const StyleSetup &GetStyleSetup();
    static void SetPreviewStarter(PreviewStarter starter);

    // Whether a job runs now (one at a time), from its dialog to its last message.
    static bool IsRunning();
    // Whether its progress window is up: its pages being gathered, counted or printed.
    static bool IsPrinting();
    // Asks the running job to stop: it prints no further page (nor any, when its dialog is
    // still open) and leaves an existing output file as it was.
    static void CancelRunning();
    // Runs `then` once no job runs: at once when none does, else after the running job has
    // ended and everything it used is left alone.
    static void AfterRunning(std::function<void()> then);
    // The pages the last job counted and printed (0 before any job got that far).
    static int LastCountedPages();
    static int LastPrintedPages();

    // direct: no dialog when there is a default printer to go to; the Memo style of the keys,
    // or of the request's selection when there are none.
    static void DoPrintJob(const PrintJobContext &context, bool direct, const CItemKeyArray &keys);
};
