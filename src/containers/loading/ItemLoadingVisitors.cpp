#include "containers/loading/ItemLoadingVisitors.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewContainer.h"
#include "containers/base/ViewKinds.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemSummary.h"
#include "core/items/TaskItem.h"
#include "core/storage/EventReachIndex.h"
#include "core/system/Profile.h"

#include <memory>

namespace {
// The whole event of the record into a holder of its own.
HRESULT LoadHeldEvent(IContainerDocument &doc, std::uint32_t recordId, CItemRef &holder)
{
    auto event = std::make_unique<CEventItem>(recordId);
    const HRESULT hr = doc.LoadEvent(*event);
    if (hr != S_OK)
        return hr;
    holder.SetRecordId(recordId);
    holder.SetItem(std::move(event));
    return S_OK;
}
} // namespace

HRESULT CItemLoadingVisitors::ScreenEvent(CViewContainer &container, std::uint32_t recordId)
{
    return ScreenEvent(container, recordId, container.IsSidePaneShown());
}

HRESULT CItemLoadingVisitors::ScreenEvent(CViewContainer &container, std::uint32_t recordId, bool marking)
{
    IContainerDocument *doc = container.GetDataSource();
    if (!doc)
        return S_OK;
    auto event = std::make_unique<CEventItem>(recordId);
    const bool every = container.ShowsEveryItem();
    HRESULT hr = every ? S_OK : doc->LoadEventSummary(*event);
    if (hr != S_OK)
        return hr;
    bool whole = false;
    CItemRef holder;
    if (every || container.IsItemInShownRange(*event)) {
        event = std::make_unique<CEventItem>(recordId);
        hr = doc->LoadEvent(*event);
        if (hr != S_OK)
            return hr;
        whole = true;
        holder.SetRecordId(recordId);
        holder.SetItem(std::move(event));
        // Loading a period selects nothing: the reload keeps the person's own selection.
        container.AddItemToView(holder, 0);
    }
    IDateNavigatorPort *navigator = marking ? container.Context().navigator : nullptr;
    if (navigator) {
        const CEventItem &seen = whole ? *holder.GetEvent() : *event;
        if (navigator->WantsEvent(seen)) {
            if (!whole) {
                auto full = std::make_unique<CEventItem>(recordId);
                hr = doc->LoadEvent(*full);
                if (hr != S_OK)
                    return hr;
                navigator->MarkBusyDays(*full);
            } else {
                navigator->MarkBusyDays(*holder.GetEvent());
            }
        }
    }
    return S_OK;
}

HRESULT CItemLoadingVisitors::ScreenNearEvent(CViewContainer &container, std::uint32_t recordId, bool marking)
{
    // Most events near the period are in it: the whole record first, without its summary
    // before it. Should it fail, the summary decides as ScreenEvent would have: an event that
    // is not wanted is passed over, and a summary that fails gives its own result.
    IContainerDocument *doc = container.GetDataSource();
    IDateNavigatorPort *navigator = marking ? container.Context().navigator : nullptr;
    auto event = std::make_unique<CEventItem>(recordId);
    const HRESULT loaded = doc->LoadEvent(*event);
    if (loaded != S_OK) {
        CEventItem summary(recordId);
        const HRESULT hr = doc->LoadEventSummary(summary);
        if (hr != S_OK)
            return hr;
        const bool wanted = container.IsItemInShownRange(summary) || (navigator && navigator->WantsEvent(summary));
        return wanted ? loaded : S_OK;
    }
    const bool mark = navigator && navigator->WantsEvent(*event);
    if (!container.IsItemInShownRange(*event)) {
        if (mark)
            navigator->MarkBusyDays(*event);
        return S_OK;
    }
    CItemRef holder;
    holder.SetRecordId(recordId);
    holder.SetItem(std::move(event));
    container.AddItemToView(holder, 0);
    if (mark)
        navigator->MarkBusyDays(*holder.GetEvent());
    return S_OK;
}

HRESULT CItemLoadingVisitors::ScreenShownEvent(CViewContainer &container, std::uint32_t recordId,
                                               bool marking, const CDateTime &first, int days)
{
    IContainerDocument *doc = container.GetDataSource();
    CItemSummary summary;
    HRESULT hr = doc->ReadEventSummary(recordId, summary);
    if (hr != S_OK)
        return hr;
    CEventItem event = summary.ToEvent();
    // The summary holds the dates and the pattern, so it finds the occurrences of a series
    // without changed ones; a changed one may have moved into the days from anywhere. Most
    // daily and weekly series surely have one in the days: the search is left to the view.
    const bool shown = container.IsItemInShownRange(event) &&
                       (summary.GetExceptionCount() > 0 ||
                        (event.IsRecurring() &&
                         event.GetPattern().SurelyHasDateWithin(first, first + CDateSpan(double(days)))) ||
                        event.FindFirstOccurrenceInRange(first, days));
    IDateNavigatorPort *navigator = marking ? container.Context().navigator : nullptr;
    const bool mark = navigator && navigator->WantsEvent(event);
    if (!shown && !mark)
        return S_OK;
    CItemRef holder;
    hr = LoadHeldEvent(*doc, recordId, holder);
    if (hr != S_OK)
        return hr;
    if (shown)
        container.AddItemToView(holder, 0);
    if (mark)
        navigator->MarkBusyDays(*holder.GetEvent());
    return S_OK;
}

HRESULT CItemLoadingVisitors::ScreenTask(CViewContainer &container, const TaskLoad &how,
                                         std::uint32_t recordId)
{
    IContainerDocument *doc = container.GetDataSource();
    if (!doc)
        return S_OK;
    auto task = std::make_unique<CTaskItem>(recordId);
    bool whole = false;
    HRESULT hr = S_OK;
    if (how.alreadyLoaded) {
        hr = doc->LoadTask(*task);
        if (hr != S_OK)
            return hr;
        whole = true;
    } else {
        hr = doc->LoadTaskSummary(*task);
        if (hr != S_OK)
            return hr;
    }
    const auto loadWhole = [&]() -> HRESULT {
        if (whole)
            return S_OK;
        task = std::make_unique<CTaskItem>(recordId);
        const HRESULT r = doc->LoadTask(*task);
        whole = r == S_OK;
        return r;
    };
    if (how.addToView && (how.alreadyLoaded || container.IsItemInShownRange(*task))) {
        hr = loadWhole();
        if (hr != S_OK)
            return hr;
        CItemRef holder;
        holder.SetRecordId(recordId);
        holder.SetItem(std::make_unique<CTaskItem>(*task));
        container.AddItemToView(holder, 0);
    }
    ITaskPadPort *taskPad = container.Context().taskPad;
    if (how.addToTaskPad && taskPad && ViewKind::HasTaskPad(container.GetViewKind()) &&
        (how.alreadyLoaded || taskPad->WantsTask(*task))) {
        hr = loadWhole();
        if (hr != S_OK)
            return hr;
        taskPad->AddTask(*task);
    }
    return S_OK;
}

HRESULT CItemLoadingVisitors::LoadScreenEvents(CViewContainer &container)
{
    IContainerDocument *doc = container.GetDataSource();
    if (!doc)
        return S_OK;
    // The Date Navigator's busy days come from the same pass, unless it holds them all.
    IDateNavigatorPort *navigator = container.Context().navigator;
    const bool marking = navigator && container.IsSidePaneShown() && navigator->BeginMarking();
    // An event whose dates reach neither the period nor the navigator's months is not read.
    const CEventReachIndex *reach = container.ShowsEveryItem() ? nullptr : doc->GetEventReach();
    CDateTime first, end, markFirst, markEnd;
    if (reach && (!container.GetShownDates(first, end) || (marking && !navigator->GetMarkedDates(markFirst, markEnd))))
        reach = nullptr;
    // A view of a few days shows an event only by its occurrences there: most series reaching
    // the days have none in them.
    const bool byOccurrence = !container.ShowsEveryItem() && container.ShowsOnlyOccurrences();
    const CShownRange range = byOccurrence ? container.GetShownRange() : CShownRange();
    const HRESULT hr = doc->EnumEvents([&](std::uint32_t id) {
        if (reach && !reach->MayTouch(id, first, end) &&
            (!marking || !reach->MayTouch(id, markFirst, markEnd)))
            return S_OK;
        if (byOccurrence)
            return ScreenShownEvent(container, id, marking, range.start, range.dayCount);
        return reach ? ScreenNearEvent(container, id, marking) : ScreenEvent(container, id, marking);
    });
    if (marking)
        navigator->EndMarking(hr == S_OK);
    return hr;
}

HRESULT CItemLoadingVisitors::LoadScreenTasks(CViewContainer &container, const TaskLoad &how)
{
    IContainerDocument *doc = container.GetDataSource();
    if (!doc)
        return S_OK;
    return doc->EnumTasks([&container, how](std::uint32_t id) { return ScreenTask(container, how, id); });
}
