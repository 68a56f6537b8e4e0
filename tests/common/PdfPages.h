// Reading printed PDF files back with poppler's tools, for the print tests.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace PdfPages {
// Whether pdftotext can be run here; the print tests skip without it.
bool ToolsInstalled();
// Runs a poppler tool and returns its output, with compatibility forms folded.
QString RunTool(const QString &program, const QStringList &args);
// The text of every page, pages parted by form feeds; with layout, in their printed places.
QString Text(const QString &pdf, bool layout = true);
// The folder beside the test program where renders are written to be looked at.
QString RenderFolder();
// Writes the first page as renders/<name>.png at 60 dpi.
void RenderFirstPage(const QString &pdf, const QString &name);
// Writes the first page as renders/<name>.png at `dpi` and returns the PNG's path (no file
// there when it cannot be rendered).
QString RenderFirstPageAt(const QString &pdf, double dpi, const QString &name);
// How many words have a box reaching off their page; words receives how many were read.
int WordsOutsideTheirPage(const QString &pdf, int &words);
// The first page's size in points as pdfinfo reads it, turned as the page is shown; empty
// when it cannot be read.
QSizeF FirstPageSize(const QString &pdf);
// The height in points of the tallest word on the first page.
double TallestWordOnFirstPage(const QString &pdf);

// One word as pdftotext -bbox places it: its page (from 1), text and box in points from the
// page's top-left corner.
struct Word
{
    int page = 0;
    QString text;
    QRectF box;
};
std::vector<Word> Words(const QString &pdf);
// Pairs of words on one page whose boxes overlap (each box first narrowed a little, so that
// words merely touching or lines set close do not count), as "page n: a / b".
QStringList OverlappingWords(const QString &pdf);
// Renders every page at 100 dpi as renders/<name>-<page>.png, as a person would look at them.
void RenderAllPages(const QString &pdf, const QString &name);
} // namespace PdfPages
