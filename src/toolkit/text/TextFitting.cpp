// The tabbed ellipsis fitter and the planning of one tabbed line.
#include "toolkit/text/TextFitting.h"

#include "core/system/ConstStrings.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

// Each run after a tab starts at the next stop strictly beyond x. With a stop of 48 and a first
// run 50 wide, the second run starts at 96. A zero stop just joins the runs.
double TabbedTextWidth(const ITextMeasurer &measurer, const QString &text)
{
    const double stop = measurer.TabStop();
    double x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = text.indexOf(u'\t', start);
        x += measurer.TextWidth(text.mid(start, tab < 0 ? -1 : tab - start));
        if (tab < 0)
            return x;
        x = stop > 0 ? (std::floor(x / stop) + 1) * stop : x;
        start = tab + 1;
    }
}

std::vector<qsizetype> CharacterBoundaries(const QString &text)
{
    std::vector<qsizetype> cuts;
    // Grapheme boundaries keep a surrogate pair or a letter with its combining marks in one piece.
    // The check against back() drops repeated positions. Empty text gives {0}.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    cuts.push_back(0);
    while (finder.toNextBoundary() >= 0)
        if (finder.position() > cuts.back())
            cuts.push_back(finder.position());
    if (cuts.back() != text.size())
        cuts.push_back(text.size());
    return cuts;
}

namespace {

using WidthFn = double (*)(const ITextMeasurer &, const QString &);

// Takes characters off the end, the last two first, until the rest and "..." fit or one
// character is left. Returns the kept prefix (at least one character).
QString ChopToFit(const ITextMeasurer &m, double width, const QString &text, WidthFn measure)
{
    const QString dots = GetConstString(ConstName::Ellipsis);
    const std::vector<qsizetype> cuts = CharacterBoundaries(text);
    const qsizetype chars = qsizetype(cuts.size()) - 1;
    // Five characters start at keep = 3, with the last two off. Two or fewer start at 1. The loop
    // never drops below 1, so something is always kept, even when it still does not fit.
    qsizetype keep = std::max<qsizetype>(1, chars - 2);
    while (keep > 1 && measure(m, text.left(cuts[keep]) + dots) > width)
        --keep;
    return text.left(cuts[std::min(keep, chars)]);
}

} // namespace

QString FitTabbedTextWithEllipsis(const ITextMeasurer &measurer, double width, const QString &text)
{
    if (text.isEmpty() || TabbedTextWidth(measurer, text) <= width)
        return text;
    const QString dots = GetConstString(ConstName::Ellipsis);
    const QString fitted = ChopToFit(measurer, width, text, TabbedTextWidth) + dots;
    // ChopToFit can stop at one character that still overflows, so the result is measured again
    // before it is returned.
    if (TabbedTextWidth(measurer, fitted) <= width)
        return fitted;
    // Index 1 exists here because the text is not empty, which the early return guarantees.
    const QString first = text.left(CharacterBoundaries(text)[1]);
    for (const QString &fallback : {first + u'.', first})
        if (TabbedTextWidth(measurer, fallback) <= width)
            return fallback;
    return {};
}

TabbedLine PlanTabbedLine(const ITextMeasurer &measurer, const QString &text, double left, double right,
                          unsigned flags)
{
    TabbedLine line;
    // The height is set even with MeasureOnly; the text then stays empty and x stays 0.
    line.height = measurer.LineHeight();
    if (flags & TextFlags::MeasureOnly)
        return line;
    line.text = text;
    if (flags & TextFlags::EndEllipsis) {
        const std::vector<qsizetype> cuts = CharacterBoundaries(text);
        std::size_t keep = cuts.size() - 1;
        // Walks back to the last character boundary at or before UTF-16 position 127. A 200-unit
        // text is cut there before fitting, so a character is never split.
        while (keep > 0 && cuts[keep] > 127)
            --keep;
        line.text = FitTabbedTextWithEllipsis(measurer, right - left, text.left(cuts[keep]));
    }
    const double w = TabbedTextWidth(measurer, line.text);
    // With left 10, right 110 and a width of 40: Center gives x = 40, Right gives 70, and
    // otherwise x = 10.
    line.x = (flags & TextFlags::Center) ? left + (right - left - w) / 2
             : (flags & TextFlags::Right) ? right - w
                                          : left;
    return line;
}
