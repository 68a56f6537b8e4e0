/*
 * Reads printed PDF files back by running poppler's command-line tools and parsing their output.
 * RunTool starts each program and returns its standard output; every other function builds
 * arguments for it. The word functions parse pdftotext -bbox output with regular expressions, and
 * Words feeds OverlappingWords. Renders go through pdftoppm into RenderFolder, created on demand.
 */
#include "common/PdfPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace PdfPages {
bool ToolsInstalled()
{
    // Only pdftotext is looked for, though other functions here also run pdftoppm and pdfinfo.
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

QString RunTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // Waits up to two minutes; the exit code is not read, so a failing or missing program gives
    // whatever it printed, often nothing.
    p.waitForFinished(120000);
    // NFKC folding turns forms such as the "ﬁ" ligature into plain letters, so tests compare
    // against ordinary text.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

QString Text(const QString &pdf, bool layout)
{
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << pdf << QStringLiteral("-");
    return RunTool(QStringLiteral("pdftotext"), args);
}

QString RenderFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("renders"));
    QDir().mkpath(folder);
    return folder;
}

void RenderFirstPage(const QString &pdf, const QString &name)
{
    RenderFirstPageAt(pdf, 60, name);
}

QString RenderFirstPageAt(const QString &pdf, double dpi, const QString &name)
{
    const QString base = QDir(RenderFolder()).filePath(name);
    // Removed first, so a failed render leaves no PNG rather than one from an earlier run.
    QFile::remove(base + QStringLiteral(".png"));
    // With -f 1 -l 1 -singlefile pdftoppm writes base.png without a page number; the dpi goes as
    // text with two decimals, e.g. "60.00".
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi, 'f', 2), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
             pdf, base});
    return base + QStringLiteral(".png");
}

int WordsOutsideTheirPage(const QString &pdf, int &words)
{
    const QString html =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression page(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">"));
    int outside = 0;
    words = 0;
    double width = 0, height = 0;
    // Each page line sets the size for the words after it; words before any page line meet a 0 by
    // 0 page.
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        if (auto m = page.match(line); m.hasMatch()) {
            width = m.captured(1).toDouble();
            height = m.captured(2).toDouble();
        } else if (auto w = word.match(line); w.hasMatch()) {
            // On a page 612 points wide, a word ending at 612.4 is inside and one ending at 612.6
            // is outside.
            ++words;
            // Half a point of slack for rounding in the boxes pdftotext reports.
            if (w.captured(1).toDouble() < -0.5 || w.captured(2).toDouble() < -0.5 ||
                w.captured(3).toDouble() > width + 0.5 || w.captured(4).toDouble() > height + 0.5)
                ++outside;
        }
    }
    return outside;
}

QSizeF FirstPageSize(const QString &pdf)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                             QStringLiteral("-l"), QStringLiteral("1"), pdf});
    const QRegularExpression size(QStringLiteral("Page +1 size: +([\\d.]+) x ([\\d.]+) pts"));
    const QRegularExpression rotation(QStringLiteral("Page +1 rot: +(\\d+)"));
    const auto m = size.match(info);
    // When no size line is found, e.g. pdfinfo could not read the file, a default-constructed size
    // is returned.
    if (!m.hasMatch())
        return {};
    QSizeF page(m.captured(1).toDouble(), m.captured(2).toDouble());
    // A rotation of 90 or 270 swaps the sides: a 595 by 842 page turned by 90 gives 842 by 595.
    if (const auto r = rotation.match(info); r.hasMatch() && r.captured(1).toInt() % 180 == 90)
        page.transpose();
    return page;
}

double TallestWordOnFirstPage(const QString &pdf)
{
    const QString html = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                  QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")});
    const QRegularExpression word(
        QStringLiteral("<word xMin=\"[-\\d.]+\" yMin=\"([-\\d.]+)\" xMax=\"[-\\d.]+\" yMax=\"([-\\d.]+)\">"));
    double tallest = 0;
    // Height is yMax minus yMin of each box; with no words the result stays 0.
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        tallest = std::max(tallest, m.captured(2).toDouble() - m.captured(1).toDouble());
    }
    return tallest;
}

std::vector<Word> Words(const QString &pdf)
{
    const QString html =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">(.*)</word>"));
    std::vector<Word> words;
    int page = 0;
    for (const QString &line : html.split(QLatin1Char('\n'))) {
        // One page line precedes each page's words, so counting them numbers pages from 1.
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        else if (const auto w = word.match(line); w.hasMatch())
            words.push_back(Word{page, w.captured(5),
                                 QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                                        QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
    }
    return words;
}

QStringList OverlappingWords(const QString &pdf)
{
    const std::vector<Word> words = Words(pdf);
    QStringList found;
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size() && words[j].page == words[i].page; ++j) {
            // A quarter of the height off top and bottom, half a point off the sides.
            const auto narrowed = [](const QRectF &r) {
                // A box 12 points high loses 3 at top and bottom and 0.5 at each side, so boxes
                // sharing only an edge do not intersect.
                return r.adjusted(0.5, r.height() / 4, -0.5, -r.height() / 4);
            };
            if (narrowed(words[i].box).intersects(narrowed(words[j].box)))
                found << QStringLiteral("page %1: %2 / %3")
                             .arg(words[i].page)
                             .arg(words[i].text, words[j].text);
        }
    return found;
}

void RenderAllPages(const QString &pdf, const QString &name)
{
    // Without -singlefile pdftoppm appends each page's number to the name.
    RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                         pdf, QDir(RenderFolder()).filePath(name)});
}
} // namespace PdfPages
