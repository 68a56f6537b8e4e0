/*
 * Ties a task list control and its window to the view container it serves, and carries out the
 * pad's menu and key commands. The constructor points both the window and the control at this
 * object as their command target, so their commands come back to OnCommand. The owner lives inside
 * m_ctrl; GetContainer reads it back, and a connection clears it if that container is destroyed
 * first. Until SetContainer or SetOwner supplies a container, most commands return without doing
 * anything and IsWritable reports false. Commands that change data work on copies of the selected
 * rows and pass raw pointers to those copies on to the container.
 */
#include "containers/tasks/TaskPad.h"

#include "containers/base/ContainerStrings.h"
#include "containers/base/ViewContainer.h"
#include "containers/mainbase/MainBaseContainer.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPadDeleteRule.h"
#include "core/document/MessagePort.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "views/base/CustomWnd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {
// Message id passed to ContainerText::Load for the question asked before one selected task is
// converted to an event.
constexpr int kConvertQuestion = 58022;
} // namespace

CTaskPad::CTaskPad(QWidget *parent)
{
    // m_ctrl is a member that already exists here, so the window can be built around it. The
    // window's parent is the caller's widget, but the destructor still deletes it.
    m_window = new CTaskListWnd(m_ctrl, parent);
    m_window->setObjectName(QStringLiteral("TaskPad"));
    m_window->SetCommandTarget(this);
    m_ctrl.SetCommandTarget(this);
}

CTaskPad::~CTaskPad()
{
    // The owner-watch lambda captures this, so it is cut before the pad goes away and can no
    // longer reach a destroyed m_ctrl.
    QObject::disconnect(m_ownerWatch);
    // The window belongs to the pad even while the Date Navigator bar holds it.
    delete m_window.data();
}

void CTaskPad::SetContainer(CViewContainer *container)
{
    // Without this, the destruction of an earlier container would clear whichever owner is set
    // now.
    QObject::disconnect(m_ownerWatch);
    // A null container also empties the rows, because CTaskPadCtrl::SetOwner calls
    // RemoveAllEntries when given no owner.
    m_ctrl.SetOwner(container);
    // A container that goes first takes itself out of the pad.
    if (container && m_window)
        m_ownerWatch = QObject::connect(container, &QObject::destroyed, m_window.data(),
                                        [this] { m_ctrl.SetOwner(nullptr); });
}

// ---- ITaskPadPort ----

bool CTaskPad::IsShown() const
{
    // m_window is a QPointer, so it reads as null once the window is destroyed, and the pad then
    // counts as not shown.
    return m_window && m_window->isVisible();
}

QWidget *CTaskPad::GetWidget() const
{
    return m_window.data();
}

CCalendarViewCtrl *CTaskPad::GetListView() const
{
    // The port returns a mutable control from a const method, so the const is cast away.
    return const_cast<CTaskPadCtrl *>(&m_ctrl);
}

ICommandTarget *CTaskPad::GetCommandTarget() const
{
    return const_cast<CTaskPad *>(this);
}

const CDisplayItem *CTaskPad::GetFocusedEntry() const
{
    // GetEntry may return null, as FocusedRecord also allows for, so this returns null when no row
    // has focus.
    return m_ctrl.GetEntry(m_ctrl.GetFocusedEntry());
}

bool CTaskPad::RemoveTask(std::uint32_t recordId)
{
    // Success means the row count changed. For example, 5 rows before and 4 after gives true; a
    // record with no row gives false.
    const int before = m_ctrl.GetEntryCount();
    m_ctrl.RemoveEntriesOfRecord(recordId);
    return m_ctrl.GetEntryCount() != before;
}

bool CTaskPad::RemoveMarked()
{
    const int before = m_ctrl.GetEntryCount();
    // Removes the rows that MarkRemoved or a day change flagged with StateRemoved.
    m_ctrl.RemoveEntriesMatching(CDisplayItem::StateRemoved);
    return m_ctrl.GetEntryCount() != before;
}

void CTaskPad::Refresh(bool notifyFocus)
{
    // A visible pad rebuilds its rows from the document. A hidden one only refreshes the rows it
    // holds, and gets rebuilt later.
    if (IsShown())
        m_ctrl.ReloadRows();
    else
        m_ctrl.Refresh(true);
    m_ctrl.InvalidateAll();
    if (notifyFocus)
        m_ctrl.NotifyContainer(kNotifySelectionChanged);
}

void CTaskPad::ReloadOptions()
{
    m_ctrl.LoadOptions();
    if (m_window)
        m_window->update();
}

void CTaskPad::TakeFocus()
{
    if (m_window)
        m_window->setFocus();
}

// ---- IMainBaseTaskPad ----

void CTaskPad::SetOwner(IMainBaseContainer *owner)
{
    // An owner that is not a CViewContainer casts to null, which detaches the pad and clears its
    // rows.
    SetContainer(dynamic_cast<CViewContainer *>(owner));
}

void CTaskPad::RefreshRows()
{
    m_ctrl.ReloadRows();
    if (m_window)
        m_window->update();
}

// ---- Commands ----

CDisplayItemList CTaskPad::SelectedCopies() const
{
    CDisplayItemList copies;
    m_ctrl.GetSelectedItems(copies);
    return copies;
}

std::vector<CDisplayItem *> CTaskPad::Pointers(const CDisplayItemList &copies)
{
    // The pointers borrow from copies, so the list must outlive them. Every caller keeps it in a
    // local for the whole call.
    std::vector<CDisplayItem *> out;
    for (const auto &c : copies)
        out.push_back(c.get());
    return out;
}

bool CTaskPad::IsWritable() const
{
    const CViewContainer *c = GetContainer();
    // With no container, the pad counts as read-only.
    return c && !c->IsDataReadOnly();
}

void CTaskPad::ReloadContainer()
{
    // Without a container, only the pad's own rows are rebuilt.
    if (CViewContainer *c = GetContainer())
        c->Reload(true);
    else
        m_ctrl.ReloadRows();
}

void CTaskPad::SetView(int view)
{
    // The pad is rebuilt at once under the new view, then the container reloads its period.
    m_ctrl.Filter().view = view;
    m_ctrl.ReloadRows();
    ReloadContainer();
}

void CTaskPad::ToggleInclude(bool noDue)
{
    CTaskPadFilter &f = m_ctrl.Filter();
    // true toggles tasks without a due date; false toggles completed tasks.
    if (noDue)
        f.includeNoDue = !f.includeNoDue;
    else
        f.includeCompleted = !f.includeCompleted;
    m_ctrl.ReloadRows();
    ReloadContainer();
}

bool CTaskPad::CopySelection() const
{
    return CViewContainer::CopyViewSelection(m_ctrl);
}

void CTaskPad::Paste()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // An empty clipboard or a read-only container makes this a no-op, with no error shown.
    if (!data || !IsWritable())
        return;
    // Starting at QV_E_REFUSED means text is tried both when the transfer format is missing and
    // when PasteItems refuses it. QPoint(-1, -1) is passed as the paste point.
    HRESULT hr = QV_E_REFUSED;
    if (data->hasFormat(TransferFormatMimeType()))
        hr = m_ctrl.PasteItems(*data, QPoint(-1, -1));
    if (hr == QV_E_REFUSED && data->hasFormat(QString::fromLatin1(kTextMimeType)))
        hr = m_ctrl.PasteText(*data, QPoint(-1, -1));
    // The reload runs even after a failed paste, before the error is reported.
    ReloadContainer();
    if (Failed(hr))
        ReportError(hr, m_window.data());
}

void CTaskPad::Customize()
{
    CViewContainer *c = GetContainer();
    IContainerMainWindow *main = c ? c->Context().mainWindow : nullptr;
    if (!main)
        return;
    // Remembered so the rows are rebuilt only when customizing changed whether the filter is used.
    const bool usedFilter = m_ctrl.IsUsingFilter();
    bool reload = false;
    // A false result ends here, with no options reloaded.
    if (!main->CustomizeView(ConstName::TaskPad, reload))
        return;
    ReloadOptions();
    if (m_ctrl.IsUsingFilter() != usedFilter) {
        m_ctrl.ReloadRows();
        ReloadContainer();
    }
}

void CTaskPad::DeleteSelected()
{
    CViewContainer *c = GetContainer();
    auto copies = SelectedCopies();
    if (!c || copies.empty())
        return;
    std::vector<const CDisplayItem *> tasks;
    for (const auto &e : copies)
        tasks.push_back(e.get());
    QString text;
    // Decide fills text with the warning or question it chose. The confirmDelete setting decides
    // whether a question is possible at all.
    switch (CTaskPadDeleteRule::Decide(tasks, ProgramSettings().confirmDelete != 0, text)) {
    case CTaskPadDeleteRule::Step::Refuse:
        ContainerText::Warn(text, m_window);
        return;
    case CTaskPadDeleteRule::Step::Ask:
        if (ContainerText::Ask(text, m_window) != MessageResult::Yes)
            return;
        break;
    case CTaskPadDeleteRule::Step::Delete:
        break;
    }
    // The container gets pointers to the copies, so the rows it rebuilds while deleting do not
    // invalidate them.
    c->DeleteItems(Pointers(copies), true, true, m_window);
}

bool CTaskPad::OnCommand(int id)
{
    CViewContainer *c = GetContainer();
    // The pad's keys reach its changes while their menu entries are grey: refused at once.
    if ((IsItemTypeCommand(id) || id == ContainerCmd::Cut || id == ContainerCmd::Paste ||
         id == ContainerCmd::Delete || id == ContainerCmd::ConvertToEvent || id == ContainerCmd::Lock ||
         id == ContainerCmd::Unlock) &&
        c && c->RefuseReadOnlyChange(m_window))
        return true;
    // The type passed on is the command's offset from ContainerCmd::SetTypeFirst.
    if (IsItemTypeCommand(id)) {
        auto copies = SelectedCopies();
        if (c && !copies.empty())
            c->ChangeItemsType(id - ContainerCmd::SetTypeFirst, Pointers(copies), true, m_window);
        // Returns true even when nothing is selected, so the command is consumed rather than
        // passed on.
        return true;
    }
    switch (id) {
    case ContainerCmd::OpenItem:
    case ContainerCmd::Properties: {
        const CDisplayItem *focused = GetFocusedEntry();
        // With no focused row or no container, the command only beeps.
        if (!focused || !c) {
            if (IMessagePort *port = GetMessagePort())
                port->Beep();
            return true;
        }
        // A copy: opening may change the rows.
        const std::unique_ptr<CDisplayItem> copy = focused->Clone();
        if (id == ContainerCmd::OpenItem)
            c->OpenItem(*copy);
        else
            c->ShowItemProperties(*copy);
        return true;
    }
    case CmdPrint: {
        // Print reads the live rows, not copies: selected rows count unless they are also marked
        // removed.
        std::vector<const CDisplayItem *> keys;
        for (const auto &row : m_ctrl.GetEntries())
            if (row->HasState(CDisplayItem::StateSelected) && !row->HasState(CDisplayItem::StateRemoved))
                keys.push_back(row.get());
        if (c && !keys.empty())
            c->PrintItems(keys);
        return true;
    }
    case ContainerCmd::Copy:
        CopySelection();
        return true;
    case ContainerCmd::Cut: {
        auto copies = SelectedCopies();
        // Items are deleted only after the copy succeeds, so a failed copy leaves them untouched.
        if (c && !copies.empty() && IsWritable() && CopySelection())
            c->DeleteItems(Pointers(copies), true, false, m_window);
        return true;
    }
    case ContainerCmd::Paste:
        Paste();
        return true;
    case ContainerCmd::Delete:
        DeleteSelected();
        return true;
    case CmdSelectAll:
        // Every row is marked selected, then repainted, and the container is told that the
        // selection changed.
        for (const auto &row : m_ctrl.GetEntries())
            row->SetState(row->GetState() | CDisplayItem::StateSelected);
        m_ctrl.InvalidateAll();
        m_ctrl.NotifyContainer(kNotifySelectionChanged);
        return true;
    case ContainerCmd::CompleteTasks: {
        auto copies = SelectedCopies();
        if (c && !copies.empty())
            c->CompleteTasks(Pointers(copies), m_window);
        return true;
    }
    case ContainerCmd::ConvertToEvent: {
        auto copies = SelectedCopies();
        if (!c || copies.empty())
            return true;
        // Only a single selected task is asked about. With two or more, the conversion goes ahead
        // without the question.
        if (copies.size() == 1 &&
            ContainerText::Ask(ContainerText::Load(kConvertQuestion), m_window) != MessageResult::Yes)
            return true;
        c->ConvertTasksToEvents(Pointers(copies), true, true, m_window);
        return true;
    }
    case ContainerCmd::Lock:
    case ContainerCmd::Unlock: {
        auto copies = SelectedCopies();
        if (c && !copies.empty())
            c->SetItemsLocked(Pointers(copies), id == ContainerCmd::Lock, true, true, m_window);
        return true;
    }
    case ContainerCmd::ConvertToTask: // grey here (see the update)
        return true;
    case CmdCustomize:
        Customize();
        return true;
    case CmdToday:
        SetView(CTaskPadFilter::ViewToday);
        return true;
    case CmdSelectedDays:
        SetView(CTaskPadFilter::ViewSelectedDays);
        return true;
    case CmdCompletedOnDays:
        SetView(CTaskPadFilter::ViewCompletedOnDays);
        return true;
    case CmdOverdue:
        SetView(CTaskPadFilter::ViewOverdue);
        return true;
    case CmdAll:
        SetView(CTaskPadFilter::ViewAll);
        return true;
    case CmdIncludeNoDue:
    case CmdIncludeCompleted:
        // Ignored while the filter disables the include commands, as their grey menu entries show.
        if (m_ctrl.Filter().IncludeCommandsEnabled())
            ToggleInclude(id == CmdIncludeNoDue);
        return true;
    default:
        return false;
    }
}

bool CTaskPad::OnUpdateCommand(int id, CCmdUI &ui)
{
    // The state is computed once up front and shared by all the cases below.
    const bool focused = GetFocusedEntry() != nullptr;
    const bool selected = m_ctrl.GetSelectedCount() > 0;
    const bool writable = IsWritable();
    const CTaskPadFilter &f = m_ctrl.Filter();
    if (IsItemTypeCommand(id)) {
        ui.Enable(focused && writable);
        return true;
    }
    switch (id) {
    case ContainerCmd::OpenItem:
    case ContainerCmd::Properties:
        ui.Enable(focused);
        return true;
    case CmdPrint:
    case ContainerCmd::Copy:
    case ContainerCmd::Delete:
        ui.Enable(selected);
        return true;
    case ContainerCmd::Cut:
    case ContainerCmd::CompleteTasks:
    case ContainerCmd::ConvertToEvent:
        ui.Enable(selected && writable);
        return true;
    case ContainerCmd::Lock:
    case ContainerCmd::Unlock: {
        // Lock while an unlocked task is chosen, Unlock while a locked one is.
        int locked = 0;
        const CDisplayItemList copies = SelectedCopies();
        for (const auto &copy : copies)
            locked += copy->HasFlag(CDisplayItem::FlagLocked) ? 1 : 0;
        // For example, with 3 selected tasks of which 1 is locked, both Lock (1 < 3) and Unlock (1
        // > 0) are enabled. With all 3 locked, only Unlock is.
        const bool some = id == ContainerCmd::Lock ? locked < int(copies.size()) : locked > 0;
        ui.Enable(writable && some);
        return true;
    }
    case ContainerCmd::ConvertToTask:
        // Its rows are tasks already; the view's chosen events are not what the person has in hand
        // while the keyboard is here.
        ui.Enable(false);
        return true;
    case ContainerCmd::Paste: {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
        // Enabled when either the plain-text format or the transfer format is present, the same
        // two that Paste tries.
        ui.Enable(writable && data &&
                  (data->hasFormat(QString::fromLatin1(kTextMimeType)) ||
                   data->hasFormat(TransferFormatMimeType())));
        return true;
    }
    case CmdSelectAll:
        ui.Enable(m_ctrl.GetEntryCount() > 0);
        return true;
    case CmdCustomize:
        ui.Enable(IsShown());
        return true;
    case CmdToday:
    case CmdSelectedDays:
    case CmdCompletedOnDays:
    case CmdOverdue:
    case CmdAll: {
        // Maps each command to its view. CmdAll is the fallback, so only the matching command gets
        // the check mark.
        const int view = id == CmdToday             ? CTaskPadFilter::ViewToday
                         : id == CmdSelectedDays    ? CTaskPadFilter::ViewSelectedDays
                         : id == CmdCompletedOnDays ? CTaskPadFilter::ViewCompletedOnDays
                         : id == CmdOverdue         ? CTaskPadFilter::ViewOverdue
                                                    : CTaskPadFilter::ViewAll;
        ui.Enable(IsShown());
        ui.SetCheck(f.view == view);
        return true;
    }
    case CmdIncludeNoDue:
        // These entries follow the filter's own rule for enabling them, the same one that
        // OnCommand checks.
        ui.Enable(IsShown() && f.IncludeCommandsEnabled());
        ui.SetCheck(f.ShowsNoDueChecked());
        return true;
    case CmdIncludeCompleted:
        ui.Enable(IsShown() && f.IncludeCommandsEnabled());
        ui.SetCheck(f.ShowsCompletedChecked());
        return true;
    default:
        return false;
    }
}
