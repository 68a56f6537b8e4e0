// CItemLoadingVisitors: the four visitors with which every container fills its view (and its
// print view) from the data file. Each is called once per record id by the document's
// enumeration and returns 0 to go on or the code that stops it. Only the leading block of a
// record is read for an item outside the period; the whole item is read once it passes.
#pragma once

#include "core/system/ResultCode.h"

#include <cstdint>

class CDateTime;
class CViewContainer;

class CItemLoadingVisitors
{
  public:
    // What the screen task visitor does with each task.
    struct TaskLoad
    {
        bool alreadyLoaded = false; // read the whole task at once, no range test
        bool addToView = true;
        bool addToTaskPad = false; // kinds 1 to 4 only
    };

    // The screen visitors: events into the view (and their busy days into the Date Navigator
    // while the side pane shows), tasks into the view and the TaskPad.
    static HRESULT ScreenEvent(CViewContainer &container, std::uint32_t recordId);
    // With marking, the event also marks the Date Navigator's busy days it wants.
    static HRESULT ScreenEvent(CViewContainer &container, std::uint32_t recordId, bool marking);
    // ScreenEvent for an event whose dates may reach the period: read whole at once.
    static HRESULT ScreenNearEvent(CViewContainer &container, std::uint32_t recordId, bool marking);
    // ScreenEvent for a container that shows events only by their occurrences in the shown
    // days: the summary finds them, and the record is read whole only when one is there (or,
    // for a series with changed occurrences, could be), or when the navigator marks it.
    static HRESULT ScreenShownEvent(CViewContainer &container, std::uint32_t recordId, bool marking,
                                    const CDateTime &first, int days);
    static HRESULT ScreenTask(CViewContainer &container, const TaskLoad &how, std::uint32_t recordId);

    // One enumeration of the container's data source with each visitor; S_OK without a source.
    static HRESULT LoadScreenEvents(CViewContainer &container);
    static HRESULT LoadScreenTasks(CViewContainer &container, const TaskLoad &how);
};
