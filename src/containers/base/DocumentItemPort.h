// CDocumentItemPort: the container's and the views' document operations served by the calendar
// document and its open data file.
#pragma once

#include "containers/base/ContainerDocument.h"
#include "core/lists/ItemTypeList.h"
#include "views/base/ViewPorts.h"

// Only a reference is held, so a forward declaration is enough here.
class CCalendarDocument;

// One object serves as both ports; the view container, given only the container port, finds the
// view port by casting it to IViewDocument.
class CDocumentItemPort : public IContainerDocument, public IViewDocument
{
  public:
    // The port does not own the document, which must outlive the port and every view that holds
    // it.
    explicit CDocumentItemPort(CCalendarDocument &document) : m_document(document) {}

    // ---- IContainerDocument ----
    bool IsReadOnly() const override;
    QString GetDataFilePath() const override;
    HRESULT LoadEvent(CEventItem &event) override;
    HRESULT LoadTask(CTaskItem &task) override;
    HRESULT LoadEventSummary(CEventItem &event) override;
    const CEventReachIndex *GetEventReach() const override;
    // The view container calls this after each period load, so records kept from opening serve
    // only the first load.
    void LetGoOfKeptRecords() override;
    HRESULT ReadEventSummary(std::uint32_t recordId, CItemSummary &summary) override;
    HRESULT LoadTaskSummary(CTaskItem &task) override;
    HRESULT StoreEvent(CEventItem &event) override;
    HRESULT StoreTask(CTaskItem &task) override;
    HRESULT DeleteEvent(std::uint32_t recordId, bool keepMark) override;
    HRESULT DeleteTask(std::uint32_t recordId, bool keepMark) override;
    HRESULT DeleteOccurrence(std::uint32_t recordId, const CDateTime &occurrence) override;
    HRESULT CompleteTask(CItemRef &holder) override;
    HRESULT EnumEvents(const RecordVisitor &visit) override;
    HRESULT EnumEventSummaries(const SummaryVisitor &visit) override;
    HRESULT EnumTasks(const RecordVisitor &visit) override;
    // Public so that views and containers can report a record's failed read the same way the walks
    // do.
    HRESULT PassOverUnreadable(std::uint32_t recordId, HRESULT hr) override;
    // Serves both ports: the views see the list as their item-type catalog.
    const CItemTypeList *GetItemTypes() const override;
    const CCategoryListBase *GetCategories() const override;

    // ---- IViewDocument ----
    HRESULT LoadEvent(std::uint32_t recordId, CItemRef &out) override;
    // Same name as the container's LoadTask, told apart by the record-id parameter.
    HRESULT LoadTask(std::uint32_t recordId, CItemRef &out) override;
    HRESULT SaveEventRef(CItemRef &ref) override;
    HRESULT SaveTaskRef(CItemRef &ref) override;
    std::uint32_t GetFormatVersion() const override;
    HRESULT ToggleTaskCompleted(CItemRef &ref) override;
    QString GetCalendarTitle() const override;

  private:
    // Bound once in the constructor and never owned.
    CCalendarDocument &m_document;
};
