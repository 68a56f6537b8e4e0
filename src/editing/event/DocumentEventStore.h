// The calendar document as the event editor's store.
#pragma once

#include "editing/event/EventStore.h"

#include <functional>

class CCalendarDocument;
class IMainWindowSink;

class CDocumentEventStore : public IEventStore
{
  public:
    explicit CDocumentEventStore(CCalendarDocument &document) : m_document(document) {}
    // Where the main window is found when a save must show (none: no view is told).
    void SetWindowSource(std::function<IMainWindowSink *()> source) { m_window = std::move(source); }
    HRESULT LoadEvent(CEventItem &event) override;
    HRESULT StoreEvent(CEventItem &event) override;
    HRESULT DeleteEvent(std::uint32_t recordId, bool keepMark) override;
    HRESULT SaveEventRef(CItemRef &holder) override;
    HRESULT DeleteHeldEvent(CItemRef &holder, bool oneOccurrence) override;
    CCategoryList &GetLocationList() override;
    HRESULT SaveLocationList() override;
    void ShowSaved(const CItemRef &holder, bool reloadView) override;

  private:
    CCalendarDocument &m_document;
    std::function<IMainWindowSink *()> m_window;
};
