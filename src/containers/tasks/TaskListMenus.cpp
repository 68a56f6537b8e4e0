/*
 * Holds the fixed entry tables of the list popups and maps a sub-menu number to one of them. Each
 * table is a constexpr array of command id and label; an id of 0 marks a separator and '&' comes
 * before the access letter. Entries returns the chosen array as a span, and any other sub-menu,
 * such as the selected-task menu, gives an empty span.
 */
#include "containers/tasks/TaskListMenus.h"

#include "containers/tasks/TaskListRules.h"
#include "views/list/EventListWnd.h"

namespace {
using E = CTaskListMenus::Entry;
// The separator has id 0 and empty text; CTaskListWnd checks only the id.
constexpr E kSeparator{0, ""};

constexpr E kListHeader[] = {
    {32917, "Sort &Ascending"},     {32918, "Sort &Descending"},  kSeparator,
    {34748, "&Remove This Column"}, {34779, "&Field Chooser..."}, kSeparator,
    {32808, "Customize &View..."},
};
// Right-click on no entry of the Event List, and of the Search Results.
constexpr E kEventListNoSelection[] = {
    {33022, "New &Event"},
    {33123, "New Re&curring Event"},
    kSeparator,
    {57637, "&Paste"},
    kSeparator,
    {34861, "Include &Past Items"},
    kSeparator,
    {32808, "Customize &View..."},
};
constexpr E kSearchNoSelection[] = {
    {33022, "New &Event"},
    {34747, "New &Task"},
    kSeparator,
    {32808, "Customize &View..."},
};
// These four ids equal CTaskContainer's Cmd constants, so the container's mode commands run and
// check them.
constexpr E kTaskViewNoSelection[] = {
    {34747, "&New Task"},
    {57637, "&Paste"},
    kSeparator,
    {34757, "&All Tasks"},
    {34753, "Acti&ve Tasks"},
    {34755, "&Overdue Tasks"},
    {34756, "&Completed Tasks"},
    kSeparator,
    {32808, "Customize &View..."},
};
// Some ids carry other labels here than in the Tasks view; the action depends on which target
// handles the id first in CTaskListWnd::MenuTargets.
constexpr E kTaskPadNoSelection[] = {
    {34747, "&New Task"},
    {57637, "&Paste"},
    kSeparator,
    {34760, "&Today's Tasks"},
    {34753, "Tasks for &Selected Days Only"},
    {34756, "Tasks &Completed on Selected Days"},
    {34755, "&Overdue Tasks"},
    {34757, "&All Tasks"},
    kSeparator,
    {34787, "Include Tasks With No &Due Date"},
    {34786, "Include Co&mpleted Tasks"},
    kSeparator,
    {34750, "Customi&ze TaskPad..."},
};
constexpr E kTaskPadHeader[] = {
    {32917, "Sort &Ascending"},       {32918, "Sort &Descending"},  kSeparator,
    {34748, "&Remove This Column"},   {34779, "&Field Chooser..."}, kSeparator,
    {34750, "Customi&ze TaskPad..."},
};
} // namespace

std::span<const CTaskListMenus::Entry> CTaskListMenus::Entries(int menu)
{
    // Two cases come from CEventListWnd; if two menu constants were equal, the duplicate case
    // labels would not compile.
    switch (menu) {
    case CTaskListRules::MenuListHeader:
        return kListHeader;
    case CTaskListRules::MenuNoSelection:
        return kTaskViewNoSelection;
    case CEventListWnd::MenuList:
        return kEventListNoSelection;
    case CEventListWnd::MenuSearch:
        return kSearchNoSelection;
    case CTaskListRules::MenuTaskPadNoSelection:
        return kTaskPadNoSelection;
    case CTaskListRules::MenuTaskPadHeader:
        return kTaskPadHeader;
    default:
        return {};
    }
}
