// CCalendarPrintOptions: the style options the Week and Month pages read alike: which parts of an
// item they print and the page options from the style's section.
#pragma once

#include "output/renderers/CalendarPagePrinter.h"
#include "views/print/ViewPrintHooks.h"

class CCalendarViewCtrl;

class CCalendarPrintOptions
{
  public:
    // The view's item flags (other setting, colours, start and end time, item type, categories,
    // notes) from the style's options.
    static void ApplyItemFlags(CCalendarViewCtrl &view, const PrintOptions &options);
    // "B" counts only with colours; "PEX" and "PTP" as stored.
    static CalendarPageOptions ReadPageOptions(const PrintOptions &options,
                                               const CViewPrintHooks::ReadIntFn &read);
};
