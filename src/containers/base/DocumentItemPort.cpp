/*
 * Answers the container's and the views' document requests by passing each one on to the calendar
 * document it was given, or to that document's open data file. Whole-item loads, stores, deletes
 * and task completion go through the document. Summaries, the event reach index, kept records, the
 * format version and the summary walk go straight to the data file. The record walks hand each
 * visitor's result to the document's PassOverUnreadable, so the document decides, record by
 * record, how a failed read counts. The port keeps no state of its own beyond the document
 * reference.
 */
#include "containers/base/DocumentItemPort.h"

#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemSummary.h"
#include "core/items/TaskItem.h"
#include "core/storage/DataFile.h"

#include <new>

bool CDocumentItemPort::IsReadOnly() const
{
    // A closed document counts as read-only, so no change is offered before a calendar is open.
    return !m_document.IsOpen() || m_document.IsReadOnly();
}

QString CDocumentItemPort::GetDataFilePath() const
{
    // Without an open document the path is an empty string; the view container keys the remembered
    // filter settings by this path.
    return m_document.IsOpen() ? m_document.GetDataFile().GetPath() : QString();
}

HRESULT CDocumentItemPort::LoadEvent(CEventItem &event)
{
    return m_document.LoadEvent(event);
}

HRESULT CDocumentItemPort::LoadTask(CTaskItem &task)
{
    return m_document.LoadTask(task);
}

HRESULT CDocumentItemPort::LoadEventSummary(CEventItem &event)
{
    return m_document.GetDataFile().LoadEventSummary(event);
}

HRESULT CDocumentItemPort::LoadTaskSummary(CTaskItem &task)
{
    return m_document.GetDataFile().LoadTaskSummary(task);
}

HRESULT CDocumentItemPort::StoreEvent(CEventItem &event)
{
    // Store, delete and occurrence calls all pass true for the document's trailing flags; this
    // port offers no way to pass anything else.
    return m_document.StoreEvent(event, true);
}

HRESULT CDocumentItemPort::StoreTask(CTaskItem &task)
{
    return m_document.StoreTask(task, true);
}

HRESULT CDocumentItemPort::DeleteEvent(std::uint32_t recordId, bool keepMark)
{
    return m_document.DeleteEvent(recordId, keepMark, true);
}

HRESULT CDocumentItemPort::DeleteTask(std::uint32_t recordId, bool keepMark)
{
    return m_document.DeleteTask(recordId, keepMark, true);
}

HRESULT CDocumentItemPort::DeleteOccurrence(std::uint32_t recordId, const CDateTime &occurrence)
{
    return m_document.DeleteOccurrence(recordId, occurrence, true, true);
}

HRESULT CDocumentItemPort::CompleteTask(CItemRef &holder)
{
    // Differs from ToggleTaskCompleted below only in the flag it passes: false here, true there.
    return m_document.ToggleTaskCompleted(holder, false);
}

// A record that cannot be read costs the views that item, not the calendar: the walk goes on
// and the document tells the person once.
HRESULT CDocumentItemPort::EnumEvents(const RecordVisitor &visit)
{
    return m_document.EnumAllEvents([&](std::uint32_t id) { return PassOverUnreadable(id, visit(id)); });
}

void CDocumentItemPort::LetGoOfKeptRecords()
{
    m_document.GetDataFile().LetGoOfKeptRecords();
}

const CEventReachIndex *CDocumentItemPort::GetEventReach() const
{
    return m_document.GetDataFile().GetEventReach();
}

HRESULT CDocumentItemPort::ReadEventSummary(std::uint32_t recordId, CItemSummary &summary)
{
    return m_document.GetDataFile().LoadSummary(CCalendarItem::KindEvent, recordId, summary);
}

HRESULT CDocumentItemPort::EnumEventSummaries(const SummaryVisitor &visit)
{
    CDataFile &file = m_document.GetDataFile();
    // One summary object is reused for every record, so a visitor that needs a record's summary
    // after it returns must copy it.
    CItemSummary summary;
    return file.EnumEvents([&](std::uint32_t id) {
        try {
            HRESULT hr = file.LoadSummary(CCalendarItem::KindEvent, id, summary);
            // The visitor sees the summary only when the load returned exactly S_OK; any other
            // code, success or failure, goes to PassOverUnreadable without a visit.
            if (hr == S_OK)
                hr = visit(summary);
            return PassOverUnreadable(id, hr);
        } catch (const std::bad_alloc &) {
            return E_OUT_OF_MEMORY;
        }
    });
}

HRESULT CDocumentItemPort::EnumTasks(const RecordVisitor &visit)
{
    return m_document.EnumAllTasks([&](std::uint32_t id) { return PassOverUnreadable(id, visit(id)); });
}

HRESULT CDocumentItemPort::PassOverUnreadable(std::uint32_t recordId, HRESULT hr)
{
    return m_document.PassOverUnreadable(recordId, hr);
}

const CItemTypeList *CDocumentItemPort::GetItemTypes() const
{
    // Returns the address of the document's own list, valid only while the document lives.
    return &m_document.GetItemTypes();
}

const CCategoryListBase *CDocumentItemPort::GetCategories() const
{
    // The category list handed out is the document's master list.
    return &m_document.GetMasterList();
}

HRESULT CDocumentItemPort::LoadEvent(std::uint32_t recordId, CItemRef &out)
{
    // This overload fills an item reference by record id, unlike the container's LoadEvent, which
    // fills an item already in hand.
    return m_document.LoadItemRef(out, CCalendarItem::KindEvent, recordId);
}

HRESULT CDocumentItemPort::LoadTask(std::uint32_t recordId, CItemRef &out)
{
    return m_document.LoadItemRef(out, CCalendarItem::KindTask, recordId);
}

HRESULT CDocumentItemPort::SaveEventRef(CItemRef &ref)
{
    return m_document.SaveEventRef(ref);
}

HRESULT CDocumentItemPort::SaveTaskRef(CItemRef &ref)
{
    return m_document.SaveTaskRef(ref);
}

std::uint32_t CDocumentItemPort::GetFormatVersion() const
{
    return m_document.GetDataFile().GetFormatVersion();
}

HRESULT CDocumentItemPort::ToggleTaskCompleted(CItemRef &ref)
{
    return m_document.ToggleTaskCompleted(ref, true);
}

QString CDocumentItemPort::GetCalendarTitle() const
{
    // Empty when no document is open, the same as GetDataFilePath.
    return m_document.IsOpen() ? m_document.GetDataFile().GetTitle() : QString();
}
