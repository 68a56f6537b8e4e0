#include "containers/base/ContainerDocument.h"

#include "core/items/EventItem.h"
#include "core/items/ItemSummary.h"

HRESULT IContainerDocument::EnumEventSummaries(const SummaryVisitor &visit)
{
    return EnumEvents([this, &visit](std::uint32_t recordId) {
        CEventItem event(recordId);
        const HRESULT hr = LoadEventSummary(event);
        return hr != S_OK ? hr : visit(CItemSummary::FromEvent(event));
    });
}
