// Prints a calendar style over a range of days to a PDF file as the Print command does, over the
// data file's page setup, for the tests that read the printed pages back.
#pragma once

#include "containers/base/DocumentItemPort.h"
#include "core/document/CalendarDocument.h"
#include "output/print/PrintJob.h"
#include "output/print/PrintRequest.h"
#include "output/print/PrintRun.h"

#include <QPageSize>
#include <QPrinter>
#include <gtest/gtest.h>

namespace range_printing {

// The paper the job prints on: the printer's own, A4, or the paper and margins of the page setup.
enum class Paper
{
    Printer,
    A4,
    PageSetup,
};

// Prints `style` over first..last to `pdf`; false when the style made no pages.
inline bool PrintToPdf(CCalendarDocument &doc, int style, const CDateTime &first, const CDateTime &last,
                       const QString &pdf, Paper paper = Paper::Printer)
{
    CDocumentItemPort port(doc);
    CPrintRun run(&port, nullptr);
    PrintRequest request;
    request.style = style;
    request.rangeStart = first;
    request.rangeEnd = last;
    request.flags = PrintRequest::FlagDateRange;
    QString error, warning;
    EXPECT_TRUE(run.Prepare(request, nullptr, error)) << error.toStdString();
    run.LoadPageSetup(&doc.GetDataFile(), false, {}, warning);
    if (!run.Pages())
        return false;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(150);
    if (paper == Paper::A4)
        printer.setPageSize(QPageSize(QPageSize::A4));
    else if (paper == Paper::PageSetup)
        CPrintJob::ApplyPaperSettings(printer, run.Paper(), run.Orientation());
    CPrintJob job(printer, *run.Pages(), run.HeaderFooter());
    if (paper == Paper::PageSetup)
        job.SetMargins(run.Margins());
    EXPECT_EQ(job.Run(), CPrintJob::Result::Printed);
    return true;
}

} // namespace range_printing
