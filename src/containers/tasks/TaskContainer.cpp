/*
 * Runs the Tasks view: it builds a border frame holding a task-list window over the member list,
 * loads the screen's tasks through the item-loading visitors, and keeps one of four filter modes
 * in m_mode. Mode commands set m_mode, apply a copy of the container's filter again and repaint.
 * IsItemInShownRange checks each item with PassesTaskMode against today's date. OnItemUpdated
 * replaces one task's entries and puts focus back on the row that had it. Commands that are not
 * mode commands go to the container base.
 */
#include "containers/tasks/TaskContainer.h"

#include "containers/base/ViewKinds.h"
#include "containers/loading/ItemLoadingVisitors.h"
#include "containers/tasks/TaskListRules.h"
#include "containers/tasks/TaskListWnd.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/StringTable.h"
#include "views/base/CustomWnd.h"
#include "views/base/NotifyTarget.h"

#include <QResizeEvent>

namespace {
} // namespace

CTaskContainer::CTaskContainer(QWidget *parent) : CMainViewContainer(parent)
{
    // The Tasks view shows neither the Date Navigator nor the details pane until asked.
    m_sidePaneShown = false;
    m_detailsPaneShown = false;
    // The list is told its container before the window that shows it is built on it.
    m_list.SetContainer(this);
    SetViewKind(ViewKind::Tasks, ConstName::Tasks);
    m_frame = new CBorderWnd(this);
    m_frame->setObjectName(QStringLiteral("TasksFrame"));
    m_listWnd = new CTaskListWnd(m_list, m_frame);
    m_listWnd->setObjectName(QStringLiteral("TaskList"));
    m_frame->SetChild(m_listWnd);
    // The frame fills the container here, and resizeEvent keeps it that size.
    m_frame->setGeometry(rect());
}

CTaskContainer::~CTaskContainer()
{
    // The list window goes before the list it shows.
    delete m_frame;
    // These are nulled so the m_frame and m_listWnd checks in resizeEvent and RunModeCommand find
    // no window.
    m_frame = nullptr;
    m_listWnd = nullptr;
}

CCalendarViewCtrl *CTaskContainer::GetViewCtrl() const
{
    // The const method hands out the member list as a mutable view control, which takes the
    // const_cast.
    return const_cast<CTaskListCtrl *>(&m_list);
}

CDateTime CTaskContainer::GetCurrentDate() const
{
    return TodayForDisplay();
}

void CTaskContainer::GetDefaultPrintRange(int &styleId, CDateTime &start, CDateTime &end) const
{
    styleId = kTableStyle;
    // The default print range is a table over today alone.
    start = end = TodayForDisplay();
}

bool CTaskContainer::PassesTaskMode(const CTaskItem &task, int mode, const CDateTime &today)
{
    // Items of other kinds and deleted records fail in every mode, ModeAll included.
    if (task.GetKind() != CCalendarItem::KindTask || task.HasFlag(CCalendarItem::FlagDeleted))
        return false;
    switch (mode) {
    case ModeActive:
        return !task.IsCompleted() && task.GetStatus() != StatusPostponed;
    case ModeOverdue:
        // Only the date part is compared, so on the 10th a task due on the 10th at 09:00 is not
        // overdue but one due on the 9th is; tasks with no due date are never overdue.
        return task.HasDueDate() && !task.IsCompleted() && task.GetDueDate().DatePart() < today;
    case ModeCompleted:
        return task.IsCompleted();
    // Any other mode, ModeAll among them, passes every live task.
    default:
        return true;
    }
}

int CTaskContainer::ModeOfCommand(int id)
{
    switch (id) {
    case CmdActive:
        return ModeActive;
    case CmdOverdue:
        return ModeOverdue;
    case CmdCompleted:
        return ModeCompleted;
    case CmdAll:
        return ModeAll;
    default:
        // -1 lets callers pass commands that are not mode commands on to the base.
        return -1;
    }
}

bool CTaskContainer::IsItemInShownRange(const CCalendarItem &item) const
{
    // Items that are not CTaskItem fail the cast and are never in range.
    const auto *task = dynamic_cast<const CTaskItem *>(&item);
    return task && PassesTaskMode(*task, m_mode, TodayForDisplay());
}

HRESULT CTaskContainer::LoadPeriodItems(bool keepStatus, bool dateGiven, const CDateTime &date)
{
    WaitCursor(true);
    // A given date counts only when it is valid and its value is nonzero; otherwise the list is
    // set to today, and only the date part is kept.
    m_list.SetDate(dateGiven && date.IsValid() && date.Value() != 0.0 ? date.DatePart() : TodayForDisplay());
    m_list.ScrollHorizontally(CItemListCtrl::Scroll::Top);
    CItemLoadingVisitors::TaskLoad how;
    how.addToView = true;
    how.addToTaskPad = false;
    const HRESULT hr = CItemLoadingVisitors::LoadScreenTasks(*this, how);
    m_list.Refresh(true);
    m_list.InvalidateAll();
    if (IContainerMainWindow *main = Context().mainWindow)
        main->SetInfoBarTitle(CTaskListRules::Caption());
    // With keepStatus set, the count pane keeps its old text.
    if (!keepStatus)
        UpdateCountPane();
    WaitCursor(false);
    return hr;
}

void CTaskContainer::OnItemUpdated(CItemRef &holder, bool select)
{
    const CCalendarItem *item = holder.GetItem();
    if (!item || item->GetKind() != CCalendarItem::KindTask)
        return;
    // The holder's record id is used first, and the item's own id when the holder's is zero.
    const std::uint32_t id = holder.GetRecordId() != 0 ? holder.GetRecordId() : item->GetRecordId();
    // The focused row's record is saved before the entries are removed, so focus can go back to it
    // after the rebuild.
    const CDisplayItem *focused = m_list.GetEntry(m_list.GetFocusedEntry());
    const std::uint32_t focusRecord = focused ? focused->GetItemRef() : 0;
    bool hadEntry = false;
    std::uint32_t oldState = 0;
    // The first old entry's state is kept so the re-added entries can take its focus and selection
    // bits.
    for (const auto &e : m_list.GetEntries()) {
        if (e->GetItemRef() == id) {
            hadEntry = true;
            oldState = e->GetState();
            break;
        }
    }
    const int before = m_list.GetEntryCount();
    RemoveItemEntries(id);
    // The entry count tells whether anything was removed.
    const bool removed = m_list.GetEntryCount() != before;
    const bool added = AddItemToView(holder, select);
    if (added && hadEntry) {
        for (const auto &e : m_list.GetEntries())
            if (e->GetItemRef() == id)
                e->SetState((e->GetState() & ~CDisplayItem::StateFocusSelected) | (oldState & CDisplayItem::StateFocusSelected));
    }
    // With nothing removed and nothing added, the view is left alone: no refresh, focus change or
    // notice.
    if (!removed && !added)
        return;
    RefreshViews(true);
    // Focus is cleared, then set on the first entry of the saved record; if none matches, or the
    // record was 0, no entry keeps focus.
    m_list.SetFocusedEntry(-1);
    for (int i = 0; i < m_list.GetEntryCount(); ++i) {
        if (focusRecord != 0 && m_list.GetEntry(i)->GetItemRef() == focusRecord) {
            m_list.SetFocusedEntry(i);
            m_list.EnsureEntryVisible(i);
            break;
        }
    }
    m_list.NotifyContainer(kNotifySelectionChanged);
    UpdateCountPane();
}

void CTaskContainer::RunModeCommand(int mode)
{
    SetTaskFilterKind(mode);
    CActiveFilter filter;
    filter.Copy(m_filter);
    // ApplyFilter gets a local copy filled from m_filter.
    const HRESULT hr = ApplyFilter(filter, false);
    if (!IsReloadSuccess(hr))
        HandleSessionError(hr);
    update();
    if (m_listWnd)
        m_listWnd->update();
    TakeFocus();
}

bool CTaskContainer::OnContainerCommand(int id)
{
    const int mode = ModeOfCommand(id);
    if (mode < 0)
        return CMainViewContainer::OnContainerCommand(id);
    RunModeCommand(mode);
    return true;
}

bool CTaskContainer::OnUpdateContainerCommand(int id, CCmdUI &ui)
{
    const int mode = ModeOfCommand(id);
    if (mode < 0)
        return CMainViewContainer::OnUpdateContainerCommand(id, ui);
    ui.Enable(true);
    // Mode items are always enabled, and only the current mode is checked.
    ui.SetCheck(m_mode == mode);
    return true;
}

void CTaskContainer::resizeEvent(QResizeEvent *event)
{
    CMainViewContainer::resizeEvent(event);
    if (m_frame)
        m_frame->setGeometry(rect());
}
