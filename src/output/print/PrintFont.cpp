/*
 * Turns a stored LogFont into a QFont: its face, height as points (at least 6), bold and italic.
 */
#include "output/print/PrintFont.h"

#include <algorithm>
#include <cstdlib>

QFont PrintFontOf(const LogFont &font)
{
    QFont f(font.FaceName());
    // The height's sign is dropped; a height of -10 or 10 gives 10 points.
    f.setPointSize(std::max(6, std::abs(font.height)));
    // Weights from 700 up are bold, and anything lighter is normal.
    f.setWeight(font.weight >= 700 ? QFont::Bold : QFont::Normal);
    f.setItalic(font.italic != 0);
    return f;
}
