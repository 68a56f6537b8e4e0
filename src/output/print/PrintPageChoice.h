// PrintPageChoice: what the print dialog was left on: its printer or PDF file, the copies, and
// the paper, orientation and margins chosen under Properties (what was not chosen there is the
// style's own). The preview the dialog asks for shows that page, and printing from that preview
// starts from it.
#pragma once

#include "views/print/PrintUnits.h"

#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <optional>

class QPrinter;

struct PrintPageChoice
{
    bool pdf = true;    // into a PDF file, else on the named printer
    QString printer;    // the printer's name
    QString outputFile; // the PDF file
    int copies = 1;
    bool collate = true;
    QPageSize paper;                  // invalid: the style's
    int orientation = -1;             // 1 portrait, 2 landscape; another value: the style's
    std::optional<QMarginsF> margins; // millimetres; none: the style's

    // Points the printer at the chosen printer or PDF file, with the copies and the page.
    void ApplyTo(QPrinter &printer, int styleId) const;
    // Puts the page on the printer: the paper, orientation and margins chosen, each one not
    // chosen the style's own.
    void ApplyPage(QPrinter &printer, int styleId) const;
    // The margins chosen, in page units; none when none were.
    std::optional<PrintRect> ChosenMargins() const;
};
