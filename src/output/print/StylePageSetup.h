// CStylePageSetup: a print style's paper, orientation and margins as its page setup shows and
// keeps them: "Paper" (a printer paper code), "Orient" (1 portrait, 2 landscape) and "Margins"
// (16 bytes: left, top, right, bottom in thousandths of an inch) in the style's section.
#pragma once

#include <QPageLayout>
#include <QPageSize>

class CStylePageSetup
{
  public:
    // The paper code of a page size; -1 for a size without one.
    static int PaperCodeOf(const QPageSize &size);
    // The page size of a paper code; an invalid size for a code without one.
    static QPageSize PageSizeOf(int paperCode);

    // What the style prints on: its stored paper (else `defaultSize`), orientation (else
    // portrait) and margins (else 1 inch, 25 mm where the locale measures in metric).
    static QPageLayout Load(int styleId, const QPageSize &defaultSize, bool metric);
    // Keeps what the page setup was left on. A paper without a code is stored as none, so
    // that the printer's own is used rather than a size not chosen.
    static void Store(int styleId, const QPageLayout &layout);
};
