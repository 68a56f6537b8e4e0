/*
 * Answers the containers' questions about the details pane and passes items to it, using the
 * preview pane published in CMainBasePointers on each call. With no pane published, the queries
 * give false, kind 0, record id 0 or a null date, and the actions do nothing. ShowItem hands the
 * pane a local holder built from a copy of the given event or task, its record id and the
 * occurrence date.
 */
#include "containers/mainbase/PreviewPanePort.h"

#include "containers/mainbase/MainBasePointers.h"
#include "containers/preview/PreviewPane.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"

bool CPreviewPanePort::IsVisible() const
{
    const CPreviewPane *pane = CMainBasePointers::PreviewPane();
    return pane && pane->isVisible();
}

int CPreviewPanePort::GetShownKind() const
{
    const CPreviewPane *pane = CMainBasePointers::PreviewPane();
    return pane ? pane->GetShownKey().GetKind() : 0;
}

std::uint32_t CPreviewPanePort::GetShownRecordId() const
{
    const CPreviewPane *pane = CMainBasePointers::PreviewPane();
    return pane ? pane->GetShownKey().GetRecordId() : 0;
}

CDateTime CPreviewPanePort::GetShownOccurrence() const
{
    const CPreviewPane *pane = CMainBasePointers::PreviewPane();
    return pane ? pane->GetShownKey().GetOccurrenceDate() : CDateTime::Null();
}

void CPreviewPanePort::ShowItem(const CCalendarItem *item, const CDateTime &occurrence)
{
    CPreviewPane *pane = CMainBasePointers::PreviewPane();
    if (!pane)
        return;
    // A null item clears the pane.
    if (!item) {
        pane->ShowItem(nullptr);
        return;
    }
    CItemRef holder;
    holder.SetRecordId(item->GetRecordId());
    // Only events and tasks are copied; any other item returns early and leaves the pane showing
    // what it showed before.
    if (const auto *event = dynamic_cast<const CEventItem *>(item))
        holder.SetItem(std::make_unique<CEventItem>(*event));
    else if (const auto *task = dynamic_cast<const CTaskItem *>(item))
        holder.SetItem(std::make_unique<CTaskItem>(*task));
    else
        return;
    holder.SetOccurrenceDate(occurrence);
    pane->ShowItem(&holder);
}

bool CPreviewPanePort::CanTakeFocus() const
{
    const CPreviewPane *pane = CMainBasePointers::PreviewPane();
    // Focus may go to the pane only while it shows an item; a visible but empty pane refuses it.
    return pane && pane->IsShowingItem();
}

void CPreviewPanePort::TakeFocus()
{
    if (CPreviewPane *pane = CMainBasePointers::PreviewPane())
        pane->setFocus();
}
