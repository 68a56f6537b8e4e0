// IContainerDocument: the document operations a container uses to read, change and delete
// items. CDocumentItemPort serves them from the calendar document; tests wrap it to count
// loads or to make a chosen store fail.
#pragma once

#include "core/dates/DateTime.h"
#include "core/system/ResultCode.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class CCategoryListBase;
class CEventReachIndex;
class CEventItem;
class CItemSummary;
class CItemRef;
class CItemTypeList;
class CTaskItem;

class IContainerDocument
{
  public:
    using RecordVisitor = std::function<HRESULT(std::uint32_t recordId)>;

    virtual ~IContainerDocument() = default;
    virtual bool IsReadOnly() const = 0;
    // The open data file's path; empty when none.
    virtual QString GetDataFilePath() const = 0;

    // Whole items and their summaries (the leading block, enough for the range test), by the
    // item's record id.
    virtual HRESULT LoadEvent(CEventItem &event) = 0;
    virtual HRESULT LoadTask(CTaskItem &task) = 0;
    virtual HRESULT LoadEventSummary(CEventItem &event) = 0;
    virtual HRESULT LoadTaskSummary(CTaskItem &task) = 0;
    // A record id 0 stores a new record, which receives its id.
    virtual HRESULT StoreEvent(CEventItem &event) = 0;
    virtual HRESULT StoreTask(CTaskItem &task) = 0;
    virtual HRESULT DeleteEvent(std::uint32_t recordId, bool keepMark) = 0;
    virtual HRESULT DeleteTask(std::uint32_t recordId, bool keepMark) = 0;
    // Marks one occurrence of a series deleted.
    virtual HRESULT DeleteOccurrence(std::uint32_t recordId, const CDateTime &occurrence) = 0;
    // Completes the held task (a recurring one splits off a completed copy and advances).
    virtual HRESULT CompleteTask(CItemRef &holder) = 0;
    // Visits every record id; stops at and returns the first nonzero result.
    virtual HRESULT EnumEvents(const RecordVisitor &visit) = 0;
    virtual HRESULT EnumTasks(const RecordVisitor &visit) = 0;
    // An event's summary by its record id; by default from its summary load.
    virtual HRESULT ReadEventSummary(std::uint32_t recordId, CItemSummary &summary);
    // Visits the summary of every event (the record id is in it); stops at and returns the
    // first nonzero result. By default each event's ReadEventSummary in turn.
    using SummaryVisitor = std::function<HRESULT(const CItemSummary &summary)>;
    virtual HRESULT EnumEventSummaries(const SummaryVisitor &visit);
    // The days each event can reach, when the document keeps them (null: every event may
    // touch any period).
    virtual const CEventReachIndex *GetEventReach() const { return nullptr; }
    // A view's load is done with what the open kept for it.
    virtual void LetGoOfKeptRecords() {}
    // EnumEventSummaries over the events whose dates may reach from `first` to `end` (all of
    // them when the document keeps no reach).
    HRESULT EnumEventSummariesNear(const CDateTime &first, const CDateTime &end, const SummaryVisitor &visit);
    // Every event, then (when `withTasks`) every task, loaded whole and handed over in a holder
    // of its own; a failed load ends the walk with its result, as does a nonzero result of
    // `take`.
    using ItemTaker = std::function<HRESULT(std::unique_ptr<CItemRef> holder)>;
    HRESULT EnumWholeItems(bool withTasks, const ItemTaker &take);

    // A load's result for one record: a record that cannot be read is passed over (S_OK) and
    // told about once; anything else is given back. By default nothing is passed over.
    virtual HRESULT PassOverUnreadable(std::uint32_t recordId, HRESULT hr)
    {
        (void)recordId;
        return hr;
    }

    virtual const CItemTypeList *GetItemTypes() const = 0;
    virtual const CCategoryListBase *GetCategories() const = 0;
};
