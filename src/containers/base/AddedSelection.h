// What AddItemToView's select flag asks of the view: the entries of the item just added join its
// selection, and the first of them takes the focus. A holder that names one occurrence of a series
// (the one a person renamed, moved or resized in place) selects that occurrence alone: the
// series' other occurrences were not touched, and a Delete of the selection must not reach them.
#pragma once

#include "core/items/DisplayItem.h"
#include "core/items/ItemRef.h"
#include "views/base/CalendarViewCtrl.h"

#include <cstdint>

inline void SelectAddedEntries(CCalendarViewCtrl &view, const CItemRef &holder)
{
    constexpr std::uint32_t focusSelected = CDisplayItem::StateFocus | CDisplayItem::StateSelected;
    const std::uint32_t recordId = holder.GetRecordId();
    if (recordId == 0)
        return;
    const bool one = holder.IsOneOccurrence();
    const bool selected = one ? view.SetOccurrenceState(recordId, holder.GetOccurrenceDate(), focusSelected,
                                                        focusSelected, true)
                              : view.SetItemState(recordId, focusSelected, focusSelected, true);
    if (!selected)
        return;
    for (int i = 0; i < view.GetEntryCount(); ++i) {
        const CDisplayItem *e = view.GetEntry(i);
        if (e->GetItemRef() == recordId && (!one || e->GetOccurrenceDate() == holder.GetOccurrenceDate())) {
            view.SetFocusedEntry(i);
            break;
        }
    }
}
