// CPrintJob: prints a counted body between page headers and footers on a printer or into a PDF
// file, page by page, with a progress window that can cancel the job. A file is written under
// a temporary name beside its target and takes the target's name only when every page printed,
// so a failed or cancelled job leaves an existing file as it was.
#pragma once

#include "output/print/PageHeaderFooter.h"
#include "views/print/PrintUnits.h"

#include <QString>
#include <functional>

class IPrintPages;
class QPrinter;

// What the job shows while its pages are gathered, counted and printed; Cancel is read after
// every printed page and now and then while pages are counted.
class IPrintProgress
{
  public:
    virtual ~IPrintProgress() = default;
    // Shows what is printed where, counting pages until the first page is set. Called again
    // (the job starting once what it prints has been gathered), it only brings the texts up to
    // date.
    virtual void Start(const QString &documentName, const QString &printerName, const QString &portText) = 0;
    virtual void SetPage(int page) = 0;
    virtual bool IsCancelled() = 0;
    virtual void Finish() = 0;
};

class CPrintJob
{
  public:
    enum class Result
    {
        Printed,
        Cancelled,
        NothingToPrint,
        StartFailed, // the printer or the file could not be opened
        PageFailed,  // a page could not be started or ended
        WriteFailed, // the document could not be finished (the file not written)
    };

    // Shows the progress of a job on the printer as Run shows it: the document, the printer or
    // PDF file and where the pages go.
    static void StartProgress(IPrintProgress &progress, const QPrinter &printer, const QString &documentName);
    // A stop for a long gathering or count: asks the progress window whether it was cancelled
    // a few times a second, each ask letting it repaint and take Cancel without slowing a walk
    // over thousands of items or pages.
    static std::function<bool()> CancelCheck(IPrintProgress &progress);

    // The margins of the style in page units, from the stored "Margins" value (16 bytes: left,
    // top, right, bottom in thousandths of an inch); without one, 1 inch, or 25 mm where the
    // locale measures in metric.
    static PrintRect MarginsFromSetting(const QByteArray &stored, bool metric);
    // The drawing area: the page less its margins, never inside out.
    static PrintRect BodyOfPage(const PrintRect &page, const PrintRect &margins);
    // The style's paper ("Paper", a printer paper code) and orientation ("Orient": 1 portrait,
    // 2 landscape) on the printer; other values leave the printer's own.
    static void ApplyPaperSettings(QPrinter &printer, int paper, int orientation);
    // The page size id of a "Paper" code; -1 for a code without one.
    static int PaperCode(int paper);

    CPrintJob(QPrinter &printer, IPrintPages &pages, const CPageHeaderFooter &headerFooter);

    void SetDocumentName(const QString &name) { m_documentName = name; }
    void SetStyleId(int styleId) { m_styleId = styleId; }
    void SetMargins(const PrintRect &margins) { m_margins = margins; }
    void SetProgress(IPrintProgress *progress) { m_progress = progress; }

    // Counts and prints; the progress window shows from the start of the count, and Cancel
    // during the count prints nothing. The printer's output file, when it has one, is only
    // replaced when the job has printed every page; a new file gets the permissions any new
    // file of the user gets, a replaced one keeps its own.
    Result Run();
    // The counting pass alone, on a scratch page of the printer's paper and resolution.
    int Count();
    // Draws counted page `page` (from 1), header, body and footer, onto a device of the
    // printer's paper, as Run prints it.
    void DrawPage(QPainter &painter, int page);
    // The same over a paper given in page units, with `units` mapping them onto the painter's
    // device; the print preview draws pages laid out at the printer's resolution this way.
    void DrawPageAt(QPainter &painter, const CPrintUnits &units, const PrintRect &paper, int page);
    int CountedPages() const { return m_pageCount; }
    int PrintedPages() const { return m_printed; }
    // The message for a result that is not a success or a cancel; empty for those.
    QString Message(Result result) const;
    // What a job with no page to print says.
    static QString NothingToPrintText();

  private:
    static constexpr int kProgressEveryMs = 40;

    struct Layout
    {
        PrintRect page;
        PrintRect body;
        int headerHeight = 0;
        int footerHeight = 0;
    };
    Layout Measure(QPainter &painter, const CPrintUnits &units, const PrintRect &page, int pageNumber) const;

    QPrinter &m_printer;
    IPrintPages &m_pages;
    const CPageHeaderFooter &m_headerFooter;
    IPrintProgress *m_progress = nullptr;
    QString m_documentName;
    QString m_target; // the output file, empty for a printer
    int m_styleId = 0;
    PrintRect m_margins;
    int m_pageCount = 0;
    int m_printed = 0;
};
