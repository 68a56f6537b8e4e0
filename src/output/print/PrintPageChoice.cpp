// The page of a print dialog's choices on a printer.
#include "output/print/PrintPageChoice.h"

#include "core/system/Profile.h"
#include "output/print/PrintJob.h"
#include "output/print/StylePageSetup.h"

#include <QLocale>
#include <QPrinter>
#include <algorithm>
#include <cmath>

void PrintPageChoice::ApplyTo(QPrinter &target, int styleId) const
{
    // A PDF choice sets the output file; a printer choice sets the printer name instead.
    if (pdf) {
        target.setOutputFormat(QPrinter::PdfFormat);
        target.setOutputFileName(outputFile);
    } else {
        target.setOutputFormat(QPrinter::NativeFormat);
        target.setPrinterName(printer);
    }
    // A copy count of 0 or below is sent as 1.
    target.setCopyCount(std::max(1, copies));
    target.setCollateCopies(collate);
    ApplyPage(target, styleId);
}

void PrintPageChoice::ApplyPage(QPrinter &printer, int styleId) const
{
    // With no style (an id of 0 or below) there is no section, so the stored paper and orientation
    // read as -1 and never apply.
    const QString section = styleId > 0 ? GetPrintingSection(styleId) : QString();
    const int storedPaper = section.isEmpty() ? -1 : GetProfileInt(section, QStringLiteral("Paper"), -1);
    const int storedOrientation =
        section.isEmpty() ? -1 : GetProfileInt(section, QStringLiteral("Orient"), -1);
    // A paper chosen in the dialog wins; otherwise the stored code's size, and when that has none
    // the printer keeps its own paper.
    if (paper.isValid())
        printer.setPageSize(paper);
    else if (const QPageSize stored = CStylePageSetup::PageSizeOf(storedPaper); stored.isValid())
        printer.setPageSize(stored);
    // A chosen orientation of 1 or 2 wins, else the stored one: chosen -1 with stored 2 gives
    // landscape. When neither is 1 or 2, the orientation is left unchanged.
    const int turned = orientation == 1 || orientation == 2 ? orientation : storedOrientation;
    if (turned == 1 || turned == 2)
        printer.setPageOrientation(turned == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Properties shows the margins the page is printed with: the style's, until others are
    // typed there.
    QMarginsF shown;
    if (margins) {
        shown = *margins;
    } else {
        QByteArray stored;
        if (!section.isEmpty())
            GetProfileBinary(section, QStringLiteral("Margins"), stored);
        const PrintRect m =
            CPrintJob::MarginsFromSetting(stored, QLocale().measurementSystem() == QLocale::MetricSystem);
        // MarginsFromSetting gives tenths of a millimetre, so dividing by 10 gives millimetres:
        // the 1 inch default of 254 units is shown as 25.4 mm.
        shown = QMarginsF(m.left / 10.0, m.top / 10.0, m.right / 10.0, m.bottom / 10.0);
    }
    printer.setPageMargins(shown, QPageLayout::Millimeter);
}

std::optional<PrintRect> PrintPageChoice::ChosenMargins() const
{
    if (!margins)
        return std::nullopt;
    // Page units are tenths of a millimetre.
    const auto units = [](qreal mm) { return int(std::lround(std::max<qreal>(0, mm) * 10)); };
    // Negative margins count as 0, and the rest are rounded to whole units: 12.34 mm gives 123.
    return PrintRect{units(margins->left()), units(margins->top()), units(margins->right()),
                     units(margins->bottom())};
}
