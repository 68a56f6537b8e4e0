// Fitting one line of tabbed text into a width with an ellipsis. Everything is measured through an ITextMeasurer and cut only between
// whole characters (a surrogate pair or a letter with its combining marks stays together).
#pragma once

#include "toolkit/text/TextMeasurer.h"

#include <QString>
#include <vector>

namespace TextFlags {
inline constexpr unsigned Center = 0x1;
inline constexpr unsigned Right = 0x2;
inline constexpr unsigned WordBreak = 0x10;
inline constexpr unsigned MeasureOnly = 0x400;
inline constexpr unsigned EndEllipsis = 0x8000;
} // namespace TextFlags

// The text when its tab-expanded width fits; else characters are taken off the end (the last
// two first, then one at a time) until the rest and "..." fit or one character is left, and
// "..." is appended; when not even one character and "..." fit, the first character and ".",
// else that character alone, else the empty text.
QString FitTabbedTextWithEllipsis(const ITextMeasurer &measurer, double width, const QString &text);

// The positions where the text may be cut: 0, each character boundary, and the length.
std::vector<qsizetype> CharacterBoundaries(const QString &text);

// One tabbed line in a rectangle (y down, as on screen): the text (with EndEllipsis at most 127
// characters, fitted with FitTabbedTextWithEllipsis) and its left edge by the alignment flags.
struct TabbedLine
{
    QString text;
    double x = 0;
    double height = 0;
};
TabbedLine PlanTabbedLine(const ITextMeasurer &measurer, const QString &text, double left, double right,
                          unsigned flags);
