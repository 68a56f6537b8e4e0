// CTaskListMenus: the popup menus of the lists (the task list, the TaskPad, the Event List and
// the Search Results) that are not the views' item menus: the header menus and the menus shown
// over no entry.
#pragma once

#include <span>

class CTaskListMenus
{
  public:
    struct Entry
    {
        int commandId = 0; // 0: a separator
        const char *text = "";
    };
    // The entries of the sub-menu; empty for a sub-menu the views build themselves.
    static std::span<const Entry> Entries(int menu);
};
