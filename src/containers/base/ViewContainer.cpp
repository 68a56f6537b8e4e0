/*
 * Holds what every view container shares: the document ports it reads and writes through, the
 * optional panes in its context, the active filter, the kind and profile section of its view, and
 * which pane has the keys. Loads run through ReloadItems, which calls the period load, lets the
 * data file drop the records it kept from opening, and refreshes the details pane. Single items
 * enter the views only through AddItemToView, which applies the deleted, hidden, filter and
 * task-range tests. Commands go to an open zoom list first, then to the focused pane, the TaskPad
 * or the view, and last to the container itself.
 */
#include "containers/base/ViewContainer.h"
#include "containers/base/AddedSelection.h"

#include "containers/base/ContainerDocument.h"
#include "containers/base/ContainerStrings.h"
#include "containers/base/FilterSettings.h"
#include "containers/base/PeriodStep.h"
#include "containers/base/ViewKinds.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/document/MessagePort.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "editing/base/ItemKey.h"
#include "editing/base/PrintPort.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/zoom/DayZoomList.h"

#include <QFocusEvent>
#include <QMetaObject>

namespace {
// "You cannot modify calendar data. You are in Read-Only mode."
constexpr int kReadOnlyMessageId = 58016;
// Shared by every container in the process; read and set through the static IsShowingHiddenItems
// and SetShowingHiddenItems.
bool g_showHidden = false;
// Stands in when no context is set, so Context() always yields a reference; callers still test
// each pane pointer before use.
const CContainerContext g_noContext;
} // namespace

CViewContainer::CViewContainer(QWidget *parent) : CCustomWnd(parent)
{
    // The container takes focus by tab and by click, so focusInEvent can pass it on to the right
    // pane.
    setFocusPolicy(Qt::StrongFocus);
}

CViewContainer::~CViewContainer() = default;

const CContainerContext &CViewContainer::Context() const
{
    return m_context ? *m_context : g_noContext;
}

void CViewContainer::SetDataSource(IContainerDocument *document, IViewDocument *viewDocument)
{
    m_document = document;
    // Without a separate view port, the container port is cast to one; CDocumentItemPort is both,
    // and a null document gives null for both.
    m_viewDocument = viewDocument ? viewDocument : dynamic_cast<IViewDocument *>(document);
}

bool CViewContainer::IsDataReadOnly() const
{
    // No document means that no change may be made.
    return !m_document || m_document->IsReadOnly();
}

// ---------------------------------------------------------------------------------------------
// Kind, section, dates

CCalendarViewCtrl *CViewContainer::SetViewKind(int kind, int sectionIndex)
{
    m_kind = kind;
    m_sectionIndex = sectionIndex;
    // The section index goes to the base window and to the view, which may not exist yet; the
    // view, or null, is returned.
    SetSectionIndex(sectionIndex);
    CCalendarViewCtrl *view = GetViewCtrl();
    if (view)
        view->SetSectionIndex(sectionIndex);
    return view;
}

QString CViewContainer::GetSection() const
{
    // This names the profile section that LoadPaneOptions reads and that the remembered filter is
    // keyed by.
    return GetConstString(m_sectionIndex);
}

CDateTime CViewContainer::GetFirstShownDate() const
{
    if (const CCalendarViewCtrl *view = GetViewCtrl())
        return view->GetFirstDate();
    // Without a view the current date stands in, which in this base class is day zero.
    return GetCurrentDate();
}

CDateTime CViewContainer::GetLastShownDate() const
{
    if (const CCalendarViewCtrl *view = GetViewCtrl()) {
        CDateTime last = view->GetFirstDate();
        // First day plus day count is the day after the last shown one, an exclusive end: a week
        // that starts on a Monday gives the next Monday.
        AddDays(last, view->GetDayCount());
        return last;
    }
    return GetCurrentDate();
}

void CViewContainer::AttachZoomList(CDayZoomList &list, int cell)
{
    // The list is remembered even when no view exists, so RefillDayList can fill it later.
    RememberZoomList(list);
    const CCalendarViewCtrl *view = GetViewCtrl();
    if (!view)
        return;
    CCalendarViewCtrl::EntryList entries;
    view->CopyEntriesForCell(entries, cell);
    for (const auto &entry : entries)
        list.AddRow(entry->Clone());
}

CDateTime CViewContainer::GetCurrentDate() const
{
    // The base container has no period of its own: day zero as the current date, no move on
    // GoToDate, and a load that reports success without reading anything.
    return CDateTime(0.0);
}

void CViewContainer::GoToDate(int, const CDateTime &) {}

HRESULT CViewContainer::LoadPeriodItems(bool, bool, const CDateTime &)
{
    return S_OK;
}

bool CViewContainer::GoPrevPeriod()
{
    return StepPeriod(false);
}

bool CViewContainer::GoNextPeriod()
{
    return StepPeriod(true);
}

bool CViewContainer::StepPeriod(bool forward)
{
    CDateTime date = GetCurrentDate();
    int mode = 0;
    // The step rule moves the date and picks the GoToDate mode from the view kind and the
    // work-week flag; when it refuses, nothing moves and false is returned.
    if (!CPeriodStep::Step(m_kind, IsWorkWeek(), forward, date, mode))
        return false;
    GoToDate(mode, date);
    return true;
}

bool CViewContainer::ShowStoredItem(std::unique_ptr<CCalendarItem> item, const CDateTime *occurrence,
                                    bool select)
{
    CItemRef holder;
    // The record id is taken before the item is handed over to the holder.
    holder.SetRecordId(item->GetRecordId());
    holder.SetItem(std::move(item));
    if (occurrence) {
        holder.SetOccurrenceDate(*occurrence);
        holder.SetOneOccurrence(true);
    }
    // Selection happens only when the caller asks for it and the detailed-items setting is on.
    return AddItemToView(holder, select && SelectAddedItems());
}

// ---------------------------------------------------------------------------------------------
// Views

int CViewContainer::GetFocusedDay(CDateTime &date) const
{
    const CCalendarViewCtrl *view = GetViewCtrl();
    if (!view)
        return -1;
    // The day comes from the first selected cell, or else from the cell of the focused entry's
    // start; with neither, -1 is returned and date is left as it was.
    int cell = view->GetFirstSelectedCell();
    if (cell < 0) {
        const CDisplayItem *focused = view->GetEntry(view->GetFocusedEntry());
        if (focused)
            cell = view->CellFromDate(focused->GetStart());
    }
    if (cell < 0)
        return -1;
    date = view->GetDayDate(cell);
    return cell;
}

void CViewContainer::ReloadOptions()
{
    // False rereads only the task include flags, not the pane visibility or the task filter kind.
    LoadPaneOptions(false);
    if (CCalendarViewCtrl *view = GetViewCtrl())
        view->ReloadOptions();
    if (ViewKind::HasTaskPad(m_kind) && Context().taskPad)
        Context().taskPad->ReloadOptions();
}

void CViewContainer::ReloadColors()
{
    if (CCalendarViewCtrl *view = GetFirstView())
        view->LoadViewColors();
    if (CCalendarViewCtrl *view = GetSecondView())
        view->LoadViewColors();
}

void CViewContainer::Reload(bool)
{
    // Loads with both load flags off and no date.
    const HRESULT hr = ReloadItems(false, false, CDateTime::Null());
    // A subject being typed in place keeps the keys: taking them would end it.
    const CCalendarViewCtrl *first = GetFirstView();
    const CCalendarViewCtrl *second = GetSecondView();
    // The container takes the keys after a reload unless either view is editing in place.
    if (!(first && first->IsEditing()) && !(second && second->IsEditing()))
        setFocus();
    // The navigator, the TaskPad and the repaint follow only a load that counts as success; any
    // other result goes to HandleSessionError.
    if (IsReloadSuccess(hr)) {
        if (Context().navigator)
            Context().navigator->UpdateToday();
        if (ViewKind::HasTaskPad(m_kind) && Context().taskPad)
            Context().taskPad->Reload();
        update();
        if (Context().navigator)
            Context().navigator->Repaint();
    } else {
        HandleSessionError(hr);
    }
}

void CViewContainer::ClearEntries()
{
    if (CCalendarViewCtrl *view = GetViewCtrl())
        view->RemoveAllEntries();
}

void CViewContainer::RefreshViews(bool sort)
{
    if (CCalendarViewCtrl *view = GetViewCtrl()) {
        view->Refresh(sort);
        view->InvalidateAll();
    }
}

void CViewContainer::SwitchPane(bool)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    ITaskPadPort *taskPad = Context().taskPad;
    QWidget *taskPadWidget = taskPad ? taskPad->GetWidget() : nullptr;
    // Focus moves to the TaskPad only when it is not already there, when this kind has a TaskPad,
    // and when that TaskPad is shown. Otherwise the view's host takes focus and the remembered
    // pane is cleared.
    const bool viewFocused = !m_focusedPane || m_focusedPane != taskPadWidget;
    if (viewFocused && ViewKind::HasTaskPad(m_kind) && taskPad && taskPad->IsShown()) {
        m_focusedPane = taskPadWidget;
        taskPad->TakeFocus();
    } else {
        m_focusedPane = nullptr;
        if (view && view->GetHost())
            view->GetHost()->TakeFocus();
    }
    UpdateDetailsPane(false);
}

void CViewContainer::PrintMemoDirect()
{
    if (Context().mainWindow)
        Context().mainWindow->PrintSelectedMemo();
}

void CViewContainer::PrintItems(const std::vector<const CDisplayItem *> &entries)
{
    CItemKeyArray keys;
    for (const CDisplayItem *entry : entries)
        if (entry)
            keys.Add(entry->GetKind(), entry->GetItemRef(), entry->GetOccurrenceDate());
    if (keys.GetSize() > 0)
        RequestPrintJob(true, keys);
}

void CViewContainer::LoadPaneOptions(bool reload)
{
    const QString section = GetSection();
    if (reload) {
        // The current flags serve as defaults, so a missing profile key keeps them.
        m_sidePaneShown = GetProfileInt(section, QStringLiteral("SSP"), m_sidePaneShown) != 0;
        m_detailsPaneShown = GetProfileInt(section, QStringLiteral("SDP"), m_detailsPaneShown) != 0;
        if (m_kind == ViewKind::Tasks) {
            int kind = GetProfileInt(section, QStringLiteral("FltC"), GetTaskFilterKind());
            // Only 1 to 3 are kept, and any other stored kind becomes 0: 5 gives 0, while 2 stays
            // 2.
            if (kind < 1 || kind > 3)
                kind = 0;
            SetTaskFilterKind(kind);
        }
    }
    // These two default to on and are reread on every call.
    m_includeTasksWithDue = GetProfileInt(section, QStringLiteral("STDD"), 1) != 0;
    m_includeCompleted = GetProfileInt(section, QStringLiteral("STC"), 1) != 0;
}

QString CViewContainer::GetFilterCaption() const
{
    // There is no caption without a document.
    if (!m_document)
        return {};
    return m_filter.GetTaskCaption(GetTaskFilterKind());
}

// ---------------------------------------------------------------------------------------------
// The shown period

CShownRange CViewContainer::GetShownRange() const
{
    // Without a view, start and day count keep their CShownRange defaults.
    CShownRange range;
    if (const CCalendarViewCtrl *view = GetViewCtrl()) {
        range.start = view->GetFirstDate();
        range.dayCount = view->GetDayCount();
    }
    range.includeTasksWithDue = m_includeTasksWithDue;
    range.includeCompleted = m_includeCompleted;
    range.showHidden = IsShowingHiddenItems();
    range.tasksFromStart = ProgramSettings().tasksOverStartToDue != 0;
    return range;
}

bool CViewContainer::IsItemInShownRange(const CCalendarItem &item) const
{
    // With no view, every item counts as in range.
    if (!GetViewCtrl())
        return true;
    return GetShownRange().Contains(item);
}

bool CViewContainer::GetShownDates(CDateTime &first, CDateTime &end) const
{
    if (!GetViewCtrl())
        return false;
    const CShownRange range = GetShownRange();
    first = range.start;
    end = range.End();
    // True only when both ends are valid dates.
    return first.GetStatus() == CDateTime::valid && end.GetStatus() == CDateTime::valid;
}

bool CViewContainer::IsShowingHiddenItems()
{
    return g_showHidden;
}

void CViewContainer::SetShowingHiddenItems(bool on)
{
    g_showHidden = on;
}

// ---------------------------------------------------------------------------------------------
// Filter

HRESULT CViewContainer::ApplyFilter(const CActiveFilter &filter, bool flag)
{
    // The filter is adopted, fed to the navigator, used to reload on its date, shown as a caption,
    // then remembered. The caption and the saved settings follow even a failed reload, while the
    // navigator repaints only after S_OK.
    m_filter.Copy(filter);
    if (ViewKind::FeedsNavigator(m_kind) && Context().navigator)
        Context().navigator->SetFilter(m_filter);
    const HRESULT hr = ReloadItems(flag, false, m_filter.GetDate());
    if (Context().mainWindow)
        Context().mainWindow->ShowInfoBarText(GetFilterCaption());
    if (hr == S_OK && ViewKind::FeedsNavigator(m_kind) && Context().navigator)
        Context().navigator->Repaint();
    const QString section = GetSection();
    if (m_kind == ViewKind::Tasks)
        WriteProfileInt(section, QStringLiteral("FltC"), GetTaskFilterKind());
    // Kept per data file and section by kind and name, so UpdateFilter can find the filter again
    // by name.
    if (CFilterSettings::IsRemembered(section) && m_document)
        CFilterSettings::Write(m_document->GetDataFilePath(), section, m_filter.GetKind(),
                               m_filter.GetName());
    return hr;
}

int CViewContainer::UpdateFilter(bool flag)
{
    // False drops the current filter and takes the one remembered for this file and section.
    if (!flag)
        m_filter.Reset();
    const CItemTypeList *types = m_document ? m_document->GetItemTypes() : nullptr;
    const CCategoryListBase *categories = m_document ? m_document->GetCategories() : nullptr;
    // A resolved filter is looked up again by its name against the current item types and
    // categories, keeping its date and search text.
    if (flag && m_filter.GetKind() != CActiveFilter::KindUnresolved) {
        m_filter.SetByName(types, categories, m_filter.GetKind(), m_filter.GetName(), m_filter.GetDate(),
                           m_filter.GetSearchText());
    } else {
        const QString section = GetSection();
        int kind = CActiveFilter::KindNone;
        QString name;
        // Missing settings leave KindNone and an empty name; the date is cleared and only the
        // search text carries over.
        if (CFilterSettings::IsRemembered(section) && m_document)
            CFilterSettings::Read(m_document->GetDataFilePath(), section, kind, name);
        m_filter.SetByName(types, categories, kind, name, CDateTime::Null(), m_filter.GetSearchText());
    }
    if (Context().navigator && ViewKind::FeedsNavigator(m_kind))
        Context().navigator->SetFilter(m_filter);
    // Always returns 0.
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Items in the views

bool CViewContainer::AddItemToView(CItemRef &holder, int select)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    const CCalendarItem *item = holder.GetItem();
    // Gates in order: a view, an item, not deleted, hidden only when hidden items are shown, a
    // filter match, and the shown range for tasks alone. The view may still refuse the item.
    if (!view || !item || item->HasFlag(CCalendarItem::FlagDeleted))
        return false;
    if (item->HasFlag(CCalendarItem::FlagHidden) && !IsShowingHiddenItems())
        return false;
    if (!m_filter.MatchesItem(*item))
        return false;
    if (item->GetKind() == CCalendarItem::KindTask && !IsItemInShownRange(*item))
        return false;
    if (!view->AddItem(holder))
        return false;
    if (select)
        SelectAddedEntries(*view, holder);
    return true;
}

void CViewContainer::OnItemUpdated(CItemRef &holder, bool select)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    const CCalendarItem *item = holder.GetItem();
    if (!item)
        return;
    CCalendarViewCtrl::SavedSelection saved;
    if (view)
        saved = view->SaveSelection(holder.GetRecordId());
    bool removed = false;
    // A record id of 0 has no entries in the view to remove.
    if (view && holder.GetRecordId() != 0) {
        const int before = view->GetEntryCount();
        // The whole record's entries go when the holder holds the record itself. A single
        // occurrence, or an item whose id differs from the holder's, takes out only the entries of
        // that occurrence.
        if (item->GetRecordId() == holder.GetRecordId() && !holder.IsOneOccurrence())
            view->RemoveEntriesOfRecord(holder.GetRecordId());
        else
            view->RemoveOccurrenceEntries(holder.GetRecordId(), holder.GetOccurrenceDate());
        // Removal is detected by a change in the entry count.
        removed = view->GetEntryCount() != before;
    }
    const bool added = AddItemToView(holder, select);
    // The saved selection is restored and the views resorted only when entries came or went.
    if (view && (removed || added)) {
        view->RestoreSelection(saved);
        RefreshViews(true);
    }
    // The TaskPad gets every task update, whether or not the view changed.
    if (ViewKind::HasTaskPad(m_kind) && item->GetKind() == CCalendarItem::KindTask && Context().taskPad)
        Context().taskPad->UpdateTask(*static_cast<const CTaskItem *>(item));
    if (removed && view)
        view->NotifyContainer(kNotifySelectionChanged);
}

bool CViewContainer::OnItemRescheduled(std::uint32_t recordId, const CDateTime &occurrence,
                                       const CDateTime &newStart)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    return view && RescheduleEntries(*view, recordId, occurrence, newStart);
}

bool CViewContainer::RescheduleEntries(CCalendarViewCtrl &view, std::uint32_t recordId,
                                       const CDateTime &occurrence, const CDateTime &newStart)
{
    bool matched = false;
    // Every entry of the record takes the new start. Only an entry of that occurrence that is not
    // recurring loses its reminder flag and is redrawn at once. The result says whether any entry
    // matched.
    for (int i = 0; i < view.GetEntryCount(); ++i) {
        CDisplayItem *e = view.GetEntries()[std::size_t(i)].get();
        if (e->GetItemRef() != recordId)
            continue;
        matched = true;
        e->SetNewStart(newStart);
        if (e->GetOccurrenceDate() == occurrence && !e->HasFlag(CDisplayItem::FlagRecurring)) {
            e->SetFlag(CDisplayItem::FlagReminder, false);
            view.InvalidateEntry(i);
        }
    }
    return matched;
}

int CViewContainer::MarkItemRemoved(std::uint32_t recordId, const CDateTime *occurrence, bool)
{
    int result = 0;
    if (CCalendarViewCtrl *view = GetViewCtrl()) {
        // Entries are marked removed rather than taken out, without redraw; the result combines
        // the ChangedView and ChangedTaskPad bits.
        const bool changed =
            occurrence
                ? view->SetOccurrenceState(recordId, *occurrence, CDisplayItem::StateRemoved,
                                           CDisplayItem::StateRemoved, false)
                : view->SetItemState(recordId, CDisplayItem::StateRemoved, CDisplayItem::StateRemoved, false);
        if (changed)
            result |= ChangedView;
    }
    if (ViewKind::HasTaskPad(m_kind) && Context().taskPad && Context().taskPad->MarkRemoved(recordId))
        result |= ChangedTaskPad;
    return result;
}

int CViewContainer::RemoveItemFromViews(std::uint32_t recordId, const CDateTime *occurrence, bool notify)
{
    int result = 0;
    CCalendarViewCtrl *view = GetViewCtrl();
    if (view) {
        const int before = view->GetEntryCount();
        if (occurrence)
            view->RemoveOccurrenceEntries(recordId, *occurrence);
        else
            view->RemoveEntriesOfRecord(recordId);
        // ChangedView is set when the entry count fell, and ChangedTaskPad when the TaskPad
        // dropped the task.
        if (view->GetEntryCount() != before)
            result |= ChangedView;
    }
    if (ViewKind::HasTaskPad(m_kind) && Context().taskPad && Context().taskPad->RemoveTask(recordId))
        result |= ChangedTaskPad;
    // The TaskPad shows its rows anew at once: a row left on the screen for a task that went
    // would, double-clicked, open the task that took its place.
    if (notify && (result & ChangedTaskPad))
        Context().taskPad->Refresh(false);
    // Views are resorted and selection listeners told only when notify is set and something
    // changed.
    if (notify && result) {
        RefreshViews(true);
        if (view)
            view->NotifyContainer(kNotifySelectionChanged);
    }
    return result;
}

bool CViewContainer::SetItemStates(std::uint32_t recordId, std::uint32_t value, std::uint32_t mask,
                                   bool redraw)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    // Each state setter returns false when there is no view.
    return view && view->SetItemState(recordId, value, mask, redraw);
}

bool CViewContainer::SetOccurrenceStates(std::uint32_t recordId, const CDateTime &occurrence,
                                         std::uint32_t value, std::uint32_t mask, bool redraw)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    return view && view->SetOccurrenceState(recordId, occurrence, value, mask, redraw);
}

bool CViewContainer::SetAllStates(std::uint32_t value, std::uint32_t mask, bool redraw)
{
    CCalendarViewCtrl *view = GetViewCtrl();
    return view && view->SetAllItemStates(value, mask, redraw);
}

void CViewContainer::RemoveOccurrenceEntries(std::uint32_t recordId, const CDateTime &occurrence)
{
    if (CCalendarViewCtrl *view = GetViewCtrl())
        view->RemoveOccurrenceEntries(recordId, occurrence);
}

void CViewContainer::RemoveItemEntries(std::uint32_t recordId)
{
    if (CCalendarViewCtrl *view = GetViewCtrl())
        view->RemoveEntriesOfRecord(recordId);
}

void CViewContainer::RemoveEntriesWithStates(std::uint32_t bits)
{
    if (CCalendarViewCtrl *view = GetViewCtrl())
        view->RemoveEntriesMatching(bits);
}

void CViewContainer::UpdateItemTypeEntries(std::uint32_t recordId, int typeIndex, const QString &typeName)
{
    if (CCalendarViewCtrl *view = GetViewCtrl())
        view->SetEntryTypeForItem(recordId, typeIndex, typeName, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Loading and counts

HRESULT CViewContainer::ReloadItems(bool first, bool second, const CDateTime &date)
{
    // Counts every load, failed or not.
    ++m_reloads;
    const HRESULT hr = LoadPeriodItems(first, second, date);
    // What the open kept served the first load; later loads read the file.
    if (IContainerDocument *doc = GetDataSource())
        doc->LetGoOfKeptRecords();
    // The details pane is refreshed only on exactly S_OK; other success codes skip it.
    if (hr == S_OK)
        UpdateDetailsPane(false);
    return hr;
}

void CViewContainer::AfterReload(HRESULT result, bool repaintNavigator)
{
    if (IsReloadSuccess(result)) {
        update();
        if (repaintNavigator && Context().navigator)
            Context().navigator->Repaint();
    } else {
        HandleSessionError(result);
    }
}

bool CViewContainer::IsTaskPadCounted() const
{
    // A TaskPad count needs both the side pane and the TaskPad shown.
    return m_sidePaneShown && Context().taskPad && Context().taskPad->IsShown();
}

void CViewContainer::UpdateCountPane()
{
    // A view loading before it is shown is counted once it shows: counting its items is not free.
    IContainerMainWindow *main = Context().mainWindow;
    if (!main || !main->CountsFor(this))
        return;
    // -1 tells the main window that there is no TaskPad count to show.
    const int taskPadCount =
        ViewKind::HasTaskPad(m_kind) && IsTaskPadCounted() ? Context().taskPad->GetEntryCount() : -1;
    main->SetItemCounts(GetItemCount(), taskPadCount);
}

// ---------------------------------------------------------------------------------------------
// Commands and notifications

bool CViewContainer::OnCommand(int id)
{
    const CContainerContext &ctx = Context();
    // An open zoom list takes every command except its own close, and the command counts as
    // handled even when there is no target to run it.
    if (ctx.zoomList && ctx.zoomList->IsOpen() && id != ContainerCmd::ZoomListClose) {
        if (ICommandTarget *zoom = ctx.zoomList->GetCommandTarget())
            zoom->OnCommand(id);
        return true;
    }
    ICommandTarget *pane = nullptr;
    // The TaskPad handles commands only while it is the focused pane; otherwise the view does, if
    // it is a command target.
    if (ctx.taskPad && m_focusedPane && m_focusedPane == ctx.taskPad->GetWidget())
        pane = ctx.taskPad->GetCommandTarget();
    else if (CCalendarViewCtrl *view = GetViewCtrl())
        pane = dynamic_cast<ICommandTarget *>(view);
    if (pane && pane->OnCommand(id))
        return true;
    return OnContainerCommand(id);
}

bool CViewContainer::OnUpdateCommand(int id, CCmdUI &ui)
{
    const CContainerContext &ctx = Context();
    if (ctx.zoomList && ctx.zoomList->IsOpen() && id != ContainerCmd::ZoomListClose) {
        if (ICommandTarget *zoom = ctx.zoomList->GetCommandTarget()) {
            // While the zoom list is open, any command it does not report on is disabled.
            if (!zoom->OnUpdateCommand(id, ui))
                ui.Enable(false);
        } else {
            ui.Enable(false);
        }
        return true;
    }
    ICommandTarget *pane = nullptr;
    if (ctx.taskPad && m_focusedPane && m_focusedPane == ctx.taskPad->GetWidget())
        pane = ctx.taskPad->GetCommandTarget();
    else if (CCalendarViewCtrl *view = GetViewCtrl())
        pane = dynamic_cast<ICommandTarget *>(view);
    if (pane && pane->OnUpdateCommand(id, ui))
        return true;
    return OnUpdateContainerCommand(id, ui);
}

int CViewContainer::OnNotify(const CNotifyRecord &record)
{
    switch (record.code) {
    case kNotifyFocusGained:
        // The sender becomes the focused pane that commands and selection updates follow.
        m_focusedPane = record.sender;
        return 0;
    case kNotifyKeyDown: {
        // Key notifications carry Qt key values, as the views and panes read them.
        const bool ctrl = (record.flags & kModCtrl) != 0;
        const bool shift = (record.flags & kModShift) != 0;
        switch (record.key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (!ctrl)
                return 0;
            // Ctrl+Tab and Ctrl+Backtab switch panes; a return of 1 tells the sender the key was
            // used, and 0 that it was not.
            SwitchPane(!shift && record.key != Qt::Key_Backtab);
            return 1;
        case Qt::Key_Insert:
            // Ctrl+Insert copies and Shift+Insert pastes; Insert with neither modifier is passed
            // on.
            if (ctrl)
                SendCommand(ContainerCmd::Copy);
            else if (shift)
                SendCommand(ContainerCmd::Paste);
            else
                return 0;
            return 1;
        case Qt::Key_Delete:
            // Delete is taken whatever modifiers are held.
            SendCommand(ContainerCmd::Delete);
            return 1;
        case Qt::Key_C:
            if (!ctrl)
                return 0;
            SendCommand(ContainerCmd::Copy);
            return 1;
        case Qt::Key_V:
            if (!ctrl)
                return 0;
            SendCommand(ContainerCmd::Paste);
            return 1;
        case Qt::Key_X:
            if (!ctrl)
                return 0;
            SendCommand(ContainerCmd::Cut);
            return 1;
        default:
            return 0;
        }
    }
    case kNotifySelectionChanged:
        // Selection changes update the details pane only from the focused pane, from an unknown
        // sender, or when no pane is focused.
        if (!m_focusedPane || record.sender == m_focusedPane || !record.sender)
            UpdateDetailsPane(false);
        return 0;
    default:
        return 0;
    }
}

void CViewContainer::focusInEvent(QFocusEvent *event)
{
    CCustomWnd::focusInEvent(event);
    const CContainerContext &ctx = Context();
    // Focus goes to an open zoom list first, then to the remembered pane while it is visible; a
    // hidden pane is forgotten and the view's host takes focus.
    if (ctx.zoomList && ctx.zoomList->IsOpen()) {
        ctx.zoomList->TakeFocus();
        return;
    }
    if (m_focusedPane && m_focusedPane->isVisible()) {
        m_focusedPane->setFocus();
        return;
    }
    m_focusedPane = nullptr;
    if (CCalendarViewCtrl *view = GetViewCtrl(); view && view->GetHost())
        view->GetHost()->TakeFocus();
}

// ---------------------------------------------------------------------------------------------
// IViewContainer

void CViewContainer::SendCommand(int commandId)
{
    OnCommand(commandId);
}

void CViewContainer::PostCommand(int commandId)
{
    // Queued, the command runs after the current event returns, and Qt drops it if the container
    // is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, commandId] { OnCommand(commandId); }, Qt::QueuedConnection);
}

bool CViewContainer::MoveItems(CCalendarViewCtrl &view, const QMimeData *, int effect, const QPoint &,
                               CDragState &drag)
{
    // The view has already put each dragged item's new start in the drag record.
    return MoveItems(&view, true, effect, drag, CDateTime::Null());
}

void CViewContainer::Refresh()
{
    // Views are refreshed and counts updated even after a failed reload.
    const HRESULT hr = ReloadItems(false, false, GetCurrentDate());
    if (!IsReloadSuccess(hr))
        HandleSessionError(hr);
    RefreshViews(true);
    UpdateCountPane();
}

void CViewContainer::TaskChanged(CItemRef &holder)
{
    if (ViewKind::HasTaskPad(m_kind) && Context().taskPad)
        if (const CTaskItem *task = holder.GetTask())
            Context().taskPad->UpdateTask(*task);
}

CDateTime CViewContainer::GetNavigatorDay() const
{
    if (Context().mainWindow)
        return Context().mainWindow->GetCurrentDate();
    return CDateTime::Null();
}

void CViewContainer::OfferTaskToTaskPad(CItemRef &holder)
{
    if (ViewKind::HasTaskPad(m_kind) && Context().taskPad)
        if (const CTaskItem *task = holder.GetTask())
            Context().taskPad->AddTask(*task);
}

void CViewContainer::RefreshTaskPad()
{
    if (ViewKind::HasTaskPad(m_kind) && Context().taskPad)
        Context().taskPad->Refresh(false);
}

void CViewContainer::OpenNewEventEditor(CItemRef &holder, bool readOnly)
{
    // The holder is given up to the editor, which opens read-only when asked to or when the data
    // is read-only.
    if (Context().editors)
        Context().editors->OpenEvent(std::make_unique<CItemRef>(std::move(holder)), this,
                                     readOnly || IsDataReadOnly(), false, false);
}

bool CViewContainer::IsZoomListOpen() const
{
    return Context().zoomList && Context().zoomList->IsOpen();
}

void CViewContainer::RememberZoomList(CDayZoomList &list)
{
    m_zoomList = &list;
}

void CViewContainer::RefillDayList(int dayKey)
{
    // Refills only a remembered list that is not closed; dayKey serves as the view cell.
    if (!m_zoomList || m_zoomList->IsClosed())
        return;
    m_zoomList->ClearRows();
    AttachZoomList(*m_zoomList, dayKey);
    m_zoomList->MeasureTimeColumns();
}

void CViewContainer::DeleteItems(const std::vector<CDisplayItem *> &entries, bool quiet)
{
    // The single-call forms fill in fixed flags for the fuller overloads; here quiet is inverted
    // into the third argument.
    DeleteItems(entries, false, !quiet, this);
}

void CViewContainer::SetItemsLocked(const std::vector<CDisplayItem *> &entries, bool lock)
{
    SetItemsLocked(entries, lock, false, true, this);
}

void CViewContainer::ChangeItemsType(const std::vector<CDisplayItem *> &entries, int typeIndex)
{
    ChangeItemsType(typeIndex, entries, false, this);
}

void CViewContainer::ConvertEventsToTasks(const std::vector<CDisplayItem *> &entries, bool withDueDates)
{
    ConvertEventsToTasks(entries, withDueDates, false, true, this);
}

void CViewContainer::ConvertTasksToEvents(const std::vector<CDisplayItem *> &entries)
{
    ConvertTasksToEvents(entries, false, true, this);
}

bool CViewContainer::IsDetailsPaneVisible() const
{
    return Context().details && Context().details->IsVisible();
}

// ---------------------------------------------------------------------------------------------
// Helpers

void CViewContainer::SelectSavedItem(std::uint32_t recordId, const CDateTime &day)
{
    if (CCalendarViewCtrl *view = GetViewCtrl())
        SelectSavedEntry(*view, recordId, day);
}

bool CViewContainer::SelectSavedEntry(CCalendarViewCtrl &view, std::uint32_t recordId, const CDateTime &day)
{
    // Picks the record's first entry, or the first one whose start falls on day, which wins at
    // once. Example: with record 42 shown on Monday and Wednesday, a Wednesday day picks the
    // Wednesday entry, and an invalid day picks whichever comes first in the list.
    constexpr std::uint32_t focusSelected = CDisplayItem::StateFocus | CDisplayItem::StateSelected;
    int chosen = -1;
    for (int i = 0; i < view.GetEntryCount(); ++i) {
        const CDisplayItem *entry = view.GetEntry(i);
        if (recordId == 0 || entry->GetItemRef() != recordId)
            continue;
        if (chosen < 0)
            chosen = i;
        if (day.IsValid() && entry->GetStart().DatePart() == day.DatePart()) {
            chosen = i;
            break;
        }
    }
    // Focus and selection are cleared on all entries first; with no match, or a record id of 0,
    // nothing is selected and the focused entry becomes -1.
    view.SetAllItemStates(0, focusSelected, true);
    view.SetFocusedEntry(chosen);
    if (chosen >= 0)
        view.SetOccurrenceState(recordId, view.GetEntry(chosen)->GetOccurrenceDate(), focusSelected,
                                focusSelected, true);
    view.NotifyContainer(kNotifySelectionChanged);
    return chosen >= 0;
}

bool CViewContainer::SelectAddedItems()
{
    return ProgramSettings().detailedItems != 0;
}

CDisplayItemList CViewContainer::SelectedEntries() const
{
    CDisplayItemList out;
    if (const CCalendarViewCtrl *view = GetViewCtrl())
        view->GetSelectedItems(out);
    return out;
}

CViewContainer::EntryList CViewContainer::Pointers(const CDisplayItemList &entries)
{
    // The pointers are borrowed and stay valid only while the list they came from lives.
    EntryList out;
    out.reserve(entries.size());
    for (const auto &e : entries)
        out.push_back(e.get());
    return out;
}

bool CViewContainer::RefuseReadOnlyChange(QWidget *parent)
{
    if (!IsDataReadOnly())
        return false;
    // Warns and returns true when the data is read-only, with this container as parent when none
    // is given.
    ContainerText::Warn(ContainerText::Load(kReadOnlyMessageId), parent ? parent : this);
    return true;
}

void CViewContainer::Beep() const
{
    if (IMessagePort *port = GetMessagePort())
        port->Beep();
}

void CViewContainer::WaitCursor(bool on) const
{
    if (Context().prompts)
        Context().prompts->SetWaitCursor(on);
}
