/*
 * Shows every event in one sortable list, either as the Event List or as Search results, inside a
 * bordered frame that fills the container. A load takes a fast path from the document's event
 * summaries when nothing filters the list; otherwise it takes the general loading visitors, and it
 * sorts afterwards. A changed or rescheduled item has its entries removed and offered again.
 * Around that step KeepState records the focus and the selection bits of its entries, and
 * FinishItemChange puts them back. The Event List can hide events that are over; the switch is
 * stored in the profile under "IPI" and is marked by an asterisk in the filter caption.
 */
#include "containers/lists/EventListContainer.h"
#include "containers/base/AddedSelection.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewKinds.h"
#include "containers/loading/ItemLoadingVisitors.h"
#include "containers/tasks/TaskListWnd.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/ItemSummary.h"
#include "core/lists/ActiveFilter.h"
#include "core/system/Profile.h"
#include "views/base/CustomWnd.h"
#include "views/list/EventListWnd.h"
#include "views/list/ItemListWnd.h"

#include <QResizeEvent>

namespace {
// Only these bits of an entry's state carry over when its item's entries are removed and added
// again.
constexpr std::uint32_t kKeptStateMask = 0x3; // focus and selection
} // namespace

QString CEventListContainer::Title()
{
    return QStringLiteral("Event List");
}

CEventListContainer::CEventListContainer(QWidget *parent) : CMainViewContainer(parent)
{
    m_sidePaneShown = false;
    // The list and its window exist before SetViewKind runs.
    CreateChildren(CEventListWnd::ModeEventList);
    SetViewKind(ViewKind::EventList, ViewKind::SectionIndexOf(ViewKind::EventList));
}

CEventListContainer::CEventListContainer(int kind, QWidget *parent) : CMainViewContainer(parent)
{
    // The lists stand without the Date Navigator bar unless the user shows it.
    m_sidePaneShown = false;
    // Only the Search kind builds a search-mode list; every other kind builds an event list.
    CreateChildren(kind == ViewKind::Search ? CEventListWnd::ModeSearch : CEventListWnd::ModeEventList);
    SetViewKind(kind, ViewKind::SectionIndexOf(kind));
}

// The list window saves the columns as it goes and needs the list for that: it goes first.
CEventListContainer::~CEventListContainer()
{
    // Deleting the frame also deletes m_listWnd, its Qt child, so that pointer is only cleared.
    // m_list is a member unique_ptr and is destroyed after this body.
    delete m_frame;
    m_frame = nullptr;
    m_listWnd = nullptr;
}

void CEventListContainer::CreateChildren(int listMode)
{
    // The container owns the list model; the window created below only refers to it, so the list
    // must outlive the window.
    m_list = std::make_unique<CEventListWnd>(listMode);
    m_list->SetContainer(this);
    m_frame = new CBorderWnd(this);
    m_frame->setObjectName(QStringLiteral("listFrame"));
    // The header's and the empty area's menus are the container's; a selection gets the views'.
    m_listWnd = new CTaskListWnd(*m_list, m_frame);
    m_listWnd->setObjectName(QStringLiteral("eventList"));
    m_frame->SetChild(m_listWnd);
    m_frame->setGeometry(FrameRect());
}

CCalendarViewCtrl *CEventListContainer::GetViewCtrl() const
{
    return m_list.get();
}

int CEventListContainer::GetItemCount() const
{
    // The count is 0 before the list exists.
    return m_list ? m_list->GetEntryCount() : 0;
}

CDateTime CEventListContainer::GetCurrentDate() const
{
    return GetNow().DatePart();
}

void CEventListContainer::GetDefaultPrintRange(int &styleId, CDateTime &start, CDateTime &end) const
{
    // The default print range is the table style for today only, whatever the list shows.
    styleId = kTableStyle;
    start = GetNow().DatePart();
    end = start;
}

QRect CEventListContainer::FrameRect() const
{
    return rect();
}

void CEventListContainer::resizeEvent(QResizeEvent *event)
{
    CMainViewContainer::resizeEvent(event);
    if (m_frame)
        m_frame->setGeometry(FrameRect());
}

// ---------------------------------------------------------------------------------------------
// Loading

HRESULT CEventListContainer::LoadPeriodItems(bool keepStatus, bool, const CDateTime &date)
{
    WaitCursor(true);
    m_list->SetDate(date);
    // The date range is cleared to null ends before the list is filled.
    m_list->SetRange(CDateTime::Null(), CDateTime::Null());
    m_list->ScrollHorizontally(CItemListCtrl::Scroll::Top);
    // Either path returns its HRESULT, and that HRESULT is the result of the load. The views are
    // refreshed and sorted either way, even when the load failed.
    const HRESULT hr =
        CanFillFromSummaries() ? LoadEventsFromSummaries() : CItemLoadingVisitors::LoadScreenEvents(*this);
    RefreshViews(true);
    if (IContainerMainWindow *main = Context().mainWindow)
        main->SetInfoBarTitle(Title());
    // The count pane is left as it is when the caller keeps the status.
    if (!keepStatus)
        UpdateCountPane();
    WaitCursor(false);
    return hr;
}

bool CEventListContainer::CanFillFromSummaries() const
{
    // The summary path is only for the Event List. Any active filter, any search text, or a shown
    // side pane with a navigator sends the load through the visitors instead.
    if (m_kind != ViewKind::EventList || !m_list || !GetDataSource())
        return false;
    if (m_filter.GetKind() > CActiveFilter::KindNone || !m_filter.GetSearchText().isEmpty())
        return false;
    return !(IsSidePaneShown() && Context().navigator);
}

HRESULT CEventListContainer::LoadEventsFromSummaries()
{
    IContainerDocument *doc = GetDataSource();
    m_list->SetIncludePastItems(m_includePastItems);
    const CDateTime today = TodayForDisplay();
    // The callback always returns S_OK, so one skipped summary never stops the enumeration.
    // Deleted events, and events already over when past items are hidden, are skipped; `today` is
    // taken once for the whole pass.
    return doc->EnumEventSummaries([&](const CItemSummary &summary) -> HRESULT {
        if (summary.HasFlag(CCalendarItem::FlagDeleted))
            return S_OK;
        CEventItem event = summary.ToEvent();
        if (!m_includePastItems && CEventListWnd::IsEventOver(event, today))
            return S_OK;
        // The second argument tells the entry whether the event has exceptions.
        m_list->AddSummaryEntry(event, summary.GetExceptionCount() > 0);
        return S_OK;
    });
}

bool CEventListContainer::IsItemInShownRange(const CCalendarItem &) const
{
    return true;
}

bool CEventListContainer::AddItemToView(CItemRef &holder, int select)
{
    const CCalendarItem *item = holder.GetItem();
    if (!m_list || !item || item->HasFlag(CCalendarItem::FlagDeleted))
        return false;
    // Hidden items are always listed: the lists are where a person finds them.
    // Only the Event List leaves out the events that are over.
    m_list->SetIncludePastItems(m_kind != ViewKind::EventList || m_includePastItems);
    // The list may refuse the item by the filter, and then nothing is selected and false comes
    // back.
    if (!m_list->OfferItem(holder, &m_filter))
        return false;
    if (select)
        SelectAddedEntries(*m_list, holder);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Changes

CEventListContainer::KeptState CEventListContainer::KeepState(std::uint32_t recordId) const
{
    KeptState kept;
    // Every entry of the record is kept with its occurrence date. The focus is kept whichever
    // record holds it.
    for (const auto &e : m_list->GetEntries())
        if (e->GetItemRef() == recordId)
            kept.states.emplace_back(e->GetOccurrenceDate(), e->GetState() & kKeptStateMask);
    if (const CDisplayItem *focused = m_list->GetEntry(m_list->GetFocusedEntry())) {
        kept.hasFocus = true;
        kept.focusRecord = focused->GetItemRef();
        kept.focusOccurrence = focused->GetOccurrenceDate();
    }
    return kept;
}

void CEventListContainer::RestoreState(const KeptState &kept, std::uint32_t recordId)
{
    if (!kept.states.empty()) {
        for (int i = 0; i < m_list->GetEntryCount(); ++i) {
            CDisplayItem *e = m_list->GetEntries()[std::size_t(i)].get();
            if (e->GetItemRef() != recordId)
                continue;
            // An entry keeps the states of the entry of its occurrence; the one entry of an item
            // whose start moved keeps the states of the one it replaces.
            std::uint32_t state = 0;
            bool found = false;
            // No break: when several kept occurrences match, the last one wins.
            for (const auto &[occurrence, bits] : kept.states)
                if (occurrence == e->GetOccurrenceDate()) {
                    state = bits;
                    found = true;
                }
            // The single-entry fallback applies only when exactly one state was kept. For example,
            // a one-off event moved from Monday to Tuesday finds no Monday entry and takes the one
            // kept state.
            if (!found && kept.states.size() == 1) {
                state = kept.states.front().second;
                found = true;
            }
            if (found)
                e->SetState((e->GetState() & ~kKeptStateMask) | state);
        }
        // The marked entries may sit among ties the sort left unordered: order those first.
        m_list->SettleMarkedEntries();
    }
    if (!kept.hasFocus)
        return;
    int focus = m_list->FindEntry(kept.focusRecord, kept.focusOccurrence);
    // If the focused entry was of the changed record and its occurrence is gone, focus goes to the
    // record's first entry, looked up again after settling its ties.
    if (focus < 0 && kept.focusRecord == recordId) {
        const auto firstOfRecord = [this, recordId] {
            for (int i = 0; i < m_list->GetEntryCount(); ++i)
                if (m_list->GetEntries()[std::size_t(i)]->GetItemRef() == recordId)
                    return i;
            return -1;
        };
        // Its row once its ties are in order.
        if ((focus = firstOfRecord()) >= 0) {
            m_list->SettleEntries(focus, focus);
            focus = firstOfRecord();
        }
    }
    // When the focus is found nowhere, the old focus index stays, clamped to the last entry; with
    // an empty list this gives -1.
    m_list->SetFocusedEntry(focus >= 0 ? focus : std::min(m_list->GetFocusedEntry(), m_list->GetEntryCount() - 1));
}

bool CEventListContainer::RemoveHeldEntries(const CItemRef &holder)
{
    const CCalendarItem *item = holder.GetItem();
    // With no item or a record id of 0, nothing is removed.
    if (!item || holder.GetRecordId() == 0)
        return false;
    const int before = m_list->GetEntryCount();
    // If the holder's item is the record itself, all its entries go; otherwise only the entries of
    // the holder's occurrence go.
    if (item->GetRecordId() == holder.GetRecordId())
        m_list->RemoveEntriesOfRecord(holder.GetRecordId());
    else
        m_list->RemoveOccurrenceEntries(holder.GetRecordId(), holder.GetOccurrenceDate());
    // True only when the entry count changed.
    return m_list->GetEntryCount() != before;
}

void CEventListContainer::FinishItemChange(const KeptState &kept, std::uint32_t recordId)
{
    RestoreState(kept, recordId);
    RefreshViews(true);
    RestoreState(kept, recordId); // the sort moved the rows
    if (m_listWnd)
        m_listWnd->UpdateScrollBars();
    // The selection change is sent once, after the states are final.
    m_list->NotifyContainer(kNotifySelectionChanged);
}

bool CEventListContainer::ListsKind(int kind) const
{
    return kind == CCalendarItem::KindEvent;
}

void CEventListContainer::OnItemUpdated(CItemRef &holder, bool select)
{
    const CCalendarItem *item = holder.GetItem();
    if (!m_list || !item || !ListsKind(item->GetKind()))
        return;
    const std::uint32_t recordId = item->GetRecordId();
    // States are kept by the holder's record id, but they are restored by the item's own record
    // id.
    const KeptState kept = KeepState(holder.GetRecordId());
    const bool removed = RemoveHeldEntries(holder);
    const bool added = AddItemToView(holder, select);
    // When nothing was removed or added, the list is neither refreshed nor re-sorted.
    if (removed || added)
        FinishItemChange(kept, recordId);
}

bool CEventListContainer::OnItemRescheduled(std::uint32_t recordId, const CDateTime &, const CDateTime &)
{
    // The occurrence and the new start are ignored: the whole event is reloaded whenever any entry
    // of it is shown.
    if (!m_list || !m_document)
        return false;
    bool shown = false;
    for (const auto &e : m_list->GetEntries())
        shown = shown || e->GetItemRef() == recordId;
    if (!shown)
        return false;
    const KeptState kept = KeepState(recordId);
    auto event = std::make_unique<CEventItem>(recordId);
    // If the load fails, the existing entries are left untouched and false comes back.
    if (m_document->LoadEvent(*event) != S_OK)
        return false;
    m_list->RemoveEntriesOfRecord(recordId);
    CItemRef holder;
    holder.SetRecordId(recordId);
    holder.SetItem(std::move(event));
    // The result is not checked: if the filter refuses the reloaded event, its entries stay
    // removed but the state restore still runs.
    AddItemToView(holder, 0);
    FinishItemChange(kept, recordId);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Options and commands

void CEventListContainer::LoadPaneOptions(bool reload)
{
    CMainViewContainer::LoadPaneOptions(reload);
    if (m_kind == ViewKind::EventList && reload)
        m_includePastItems = GetProfileInt(GetSection(), QStringLiteral("IPI"), m_includePastItems) != 0;
}

QString CEventListContainer::GetFilterCaption() const
{
    if (!m_document)
        return {};
    QString caption = CMainViewContainer::GetFilterCaption();
    // The asterisk tells that events already over are hidden.
    if (m_kind == ViewKind::EventList && !m_includePastItems)
        caption += QLatin1Char('*');
    return caption;
}

void CEventListContainer::ToggleIncludePastItems()
{
    m_includePastItems = !m_includePastItems;
    CActiveFilter filter;
    filter.Copy(m_filter);
    // The current filter is applied again as a copy, and that reloads the list under the flipped
    // switch.
    const HRESULT hr = ApplyFilter(filter, false);
    if (!IsReloadSuccess(hr))
        HandleSessionError(hr);
    update();
    TakeFocus();
    // The setting is written even when the reload failed.
    WriteProfileInt(GetSection(), QStringLiteral("IPI"), m_includePastItems ? 1 : 0);
    if (IContainerMainWindow *main = Context().mainWindow)
        main->ShowInfoBarText(GetFilterCaption());
}

bool CEventListContainer::OnContainerCommand(int id)
{
    if (id == kCmdIncludePastItems) {
        // The command is consumed for every kind but toggles only in the Event List.
        if (m_kind == ViewKind::EventList)
            ToggleIncludePastItems();
        return true;
    }
    return CMainViewContainer::OnContainerCommand(id);
}

bool CEventListContainer::OnUpdateContainerCommand(int id, CCmdUI &ui)
{
    if (id == kCmdIncludePastItems) {
        // The check mark shows the flag even where the command is disabled.
        ui.SetCheck(m_includePastItems);
        ui.Enable(m_kind == ViewKind::EventList);
        return true;
    }
    return CMainViewContainer::OnUpdateContainerCommand(id, ui);
}
