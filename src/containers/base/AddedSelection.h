// What AddItemToView's select flag asks of the view: the entries of the record just added join
// its selection, and the first of them takes the focus.
#pragma once

#include "core/items/DisplayItem.h"
#include "views/base/CalendarViewCtrl.h"

#include <cstdint>

inline void SelectAddedEntries(CCalendarViewCtrl &view, std::uint32_t recordId)
{
    constexpr std::uint32_t focusSelected = CDisplayItem::StateFocus | CDisplayItem::StateSelected;
    if (recordId == 0 || !view.SetItemState(recordId, focusSelected, focusSelected, true))
        return;
    for (int i = 0; i < view.GetEntryCount(); ++i) {
        if (view.GetEntry(i)->GetItemRef() == recordId) {
            view.SetFocusedEntry(i);
            break;
        }
    }
}
