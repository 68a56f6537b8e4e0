// The preview pane's item key.
#include "containers/preview/PreviewKey.h"

#include "core/items/CalendarItem.h"
#include "core/items/ItemRef.h"

// An item-less holder gives the default key, whose kind 0 makes IsEmpty true; otherwise the kind,
// record id and occurrence date come from the holder.
CPreviewKey CPreviewKey::From(const CItemRef &ref)
{
    CPreviewKey key;
    const CCalendarItem *item = ref.GetItem();
    if (!item)
        return key;
    key.m_kind = int(item->GetKind());
    key.m_recordId = ref.GetRecordId();
    key.m_occurrence = ref.GetOccurrenceDate();
    return key;
}
