/*
 * Copies a style's print options onto a calendar view's item flags as 0 or 1, and builds the page
 * options from those options plus keys read from the style's section. The second argument of each
 * read is the value used when the key is absent, so overflow marks default on and the TaskPad off.
 */
#include "output/renderers/CalendarPrintOptions.h"

#include "views/base/CalendarViewCtrl.h"

void CCalendarPrintOptions::ApplyItemFlags(CCalendarViewCtrl &view, const PrintOptions &options)
{
    view.m_optionOS = options.otherSetting ? 1 : 0;
    view.m_optionC = options.colours ? 1 : 0;
    view.m_showStartTime = options.printTime ? 1 : 0;
    view.m_showEndTime = options.printEnd ? 1 : 0;
    view.m_showItemType = options.itemType ? 1 : 0;
    view.m_showCategories = options.categories ? 1 : 0;
    view.m_showNotes = options.notes ? 1 : 0;
}

CalendarPageOptions CCalendarPrintOptions::ReadPageOptions(const PrintOptions &options,
                                                           const CViewPrintHooks::ReadIntFn &read)
{
    CalendarPageOptions page;
    page.colours = options.colours;
    page.backgrounds = options.colours && read(QStringLiteral("B"), 1) != 0;
    page.overflowMarks = read(QStringLiteral("PEX"), 1) != 0;
    page.taskPad = read(QStringLiteral("PTP"), 0) != 0;
    return page;
}
