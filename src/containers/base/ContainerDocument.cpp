/*
 * Default summary reads and item walks for IContainerDocument, built on its pure EnumEvents,
 * EnumTasks and load methods. A summary walk turns each record's summary load into a CItemSummary.
 * The near variant first skips records the reach index rules out for the range. EnumWholeItems
 * loads every event whole, then every task, each in a holder of its own. A walk stops at the first
 * nonzero result, whether from a load or from the caller's visitor.
 */
#include "containers/base/ContainerDocument.h"

#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemSummary.h"
#include "core/items/TaskItem.h"
#include "core/storage/EventReachIndex.h"

HRESULT IContainerDocument::ReadEventSummary(std::uint32_t recordId, CItemSummary &summary)
{
    CEventItem event(recordId);
    const HRESULT hr = LoadEventSummary(event);
    if (hr == S_OK)
        summary = CItemSummary::FromEvent(event);
    return hr;
}

HRESULT IContainerDocument::EnumEventSummaries(const SummaryVisitor &visit)
{
    // One summary object serves every record and is overwritten on each read, so a visitor must
    // copy what it keeps after it returns.
    CItemSummary summary;
    return EnumEvents([&](std::uint32_t recordId) {
        const HRESULT hr = ReadEventSummary(recordId, summary);
        return hr != S_OK ? hr : visit(summary);
    });
}

HRESULT IContainerDocument::EnumEventSummariesNear(const CDateTime &first, const CDateTime &end,
                                                   const SummaryVisitor &visit)
{
    const CEventReachIndex *reach = GetEventReach();
    if (!reach)
        return EnumEventSummaries(visit);
    CItemSummary summary;
    return EnumEvents([&](std::uint32_t recordId) {
        if (!reach->MayTouch(recordId, first, end))
            return S_OK;
        const HRESULT hr = ReadEventSummary(recordId, summary);
        return hr != S_OK ? hr : visit(summary);
    });
}

HRESULT IContainerDocument::EnumWholeItems(bool withTasks, const ItemTaker &take)
{
    // Each holder gets the record id and takes ownership of the loaded item before `take` sees it.
    const auto handOver = [&take](std::uint32_t id, std::unique_ptr<CCalendarItem> item) {
        auto holder = std::make_unique<CItemRef>();
        holder->SetRecordId(id);
        holder->SetItem(std::move(item));
        return take(std::move(holder));
    };
    HRESULT hr = EnumEvents([&](std::uint32_t id) {
        auto event = std::make_unique<CEventItem>(id);
        const HRESULT load = LoadEvent(*event);
        return load != S_OK ? load : handOver(id, std::move(event));
    });
    // Tasks are walked only after every event succeeded.
    if (hr == S_OK && withTasks)
        hr = EnumTasks([&](std::uint32_t id) {
            auto task = std::make_unique<CTaskItem>(id);
            const HRESULT load = LoadTask(*task);
            return load != S_OK ? load : handOver(id, std::move(task));
        });
    return hr;
}
