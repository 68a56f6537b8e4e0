/*
 * Hosts the main window's central area: a stacked layout shows a hint label while no data file is
 * open and the view containers of CMainBaseWnd once one is. The constructor builds the event and
 * task stores, the editor opener and one shared context, then lets CMainBaseWnd create each
 * container through a factory callback that hands it that context and registers it with the
 * command router. Requests from the main window are forwarded to the active container; the Date
 * Navigator reports back through OnNavigatorNotify. A date picked in the navigator is kept with
 * the range the active view showed, and GetCurrentDate reports it only while that view and range
 * are unchanged.
 */
#include "shell/mainwnd/MainBaseArea.h"

#include "containers/base/DialogEditorOpener.h"
#include "containers/base/MainViewContainer.h"
#include "containers/base/ViewKinds.h"
#include "containers/customize/CustomizeCalendarViewDlg.h"
#include "containers/customize/CustomizeDateNavigatorDlg.h"
#include "containers/customize/CustomizeListViewDlg.h"
#include "containers/customize/CustomizeYearViewDlg.h"
#include "containers/lists/SearchContainer.h"
#include "containers/mainbase/MainBaseWnd.h"
#include "containers/mainbase/ViewContainerFactory.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "containers/tasks/TaskPadCtrl.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/lists/MasterList.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "editing/base/ReminderWindowsGate.h"
#include "editing/event/DocumentEventStore.h"
#include "editing/filters/FilterListDlg.h"
#include "editing/properties/PropertiesDlg.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/mainwnd/MainWnd.h"
#include "toolkit/bars/CaptionBar.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/navigator/DateNavigatorBar.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/DragState.h"
#include "views/base/ViewContextMenus.h"
#include "views/list/ItemListCtrl.h"
#include "views/zoom/DayZoomList.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedLayout>

// Returns the concrete area behind the ICentralArea interface; the constructor gives the widget to
// parent, so Qt deletes it with that widget.
ICentralArea *MakeCentralArea(CCalendarDocument &document, const CentralAreaParts &parts, QWidget *parent)
{
    return new CMainBaseArea(document, parts, parent);
}

CMainBaseArea::CMainBaseArea(CCalendarDocument &document, const CentralAreaParts &parts, QWidget *parent)
    : QWidget(parent), m_document(document), m_parts(parts)
{
    setObjectName(QStringLiteral("centralArea"));
    // The views are made showing today.
    m_viewsDay = GetToday();
    // The stores come first because the editor contexts below hold raw pointers to them.
    m_eventStore = std::make_unique<CDocumentEventStore>(m_document);
    m_taskStore = std::make_unique<CDocumentTaskStore>(m_document);
    // Saves from the editors show in the active view at once.
    m_eventStore->SetWindowSource(MainWindowSink);
    m_taskStore->SetWindowSource(MainWindowSink);
    // The event context is copied into the opener once, while the task context is built afresh at
    // each open from the same store, master list and data file.
    EventEditorContext events{m_eventStore.get(), &m_document.GetMasterList(), &m_document.GetDataFile()};
    events.reminderWindows = m_parts.reminders;
    m_editors = std::make_unique<CDialogEditorOpener>(events);
    m_editors->SetTaskOpener([this](std::unique_ptr<CItemRef> holder, QWidget *parent, bool readOnly) {
        TaskEditorContext tasks{m_taskStore.get(), &m_document.GetMasterList(), &m_document.GetDataFile()};
        tasks.reminderWindows = m_parts.reminders;
        CEditTaskDlg::OpenTaskEditor(std::move(holder), tasks, parent, false, false, readOnly);
    });
    // The read-only flag is ignored here: the properties dialog is given only the item holder.
    m_editors->SetPropertiesOpener([](std::unique_ptr<CItemRef> holder, QWidget *parent, bool) {
        ShowPropertiesDialog(std::move(holder), parent);
    });
    // Every container is handed the address of m_context, so these members must outlive the
    // containers; the destructor deletes m_base first for that reason.
    m_context.prompts = &m_prompts;
    m_context.editors = m_editors.get();
    m_context.navigator = &m_navigator;
    m_context.details = &m_preview;
    m_context.zoomList = &m_zoomList;
    m_context.mainWindow = this;
    // The TaskPad exists before Create because it is passed to CMainBaseWnd there.
    m_taskPad = std::make_unique<CTaskPad>();
    m_context.taskPad = m_taskPad.get();

    // The hint is the stack's first page; the base window is added only if Create succeeds.
    m_stack = new QStackedLayout(this);
    m_hint = new QLabel(tr("No data file is open.\nOpen one with File > Open, or create one with File > New."),
                        this);
    m_hint->setObjectName(QStringLiteral("noFileHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setAutoFillBackground(true);
    m_stack->addWidget(m_hint);

    m_base = new CMainBaseWnd(this, this);
    CCommandRouter &router = CCommandTable::Instance().Router();
    // Create calls the callback once per container it makes; each one gets the shared context and
    // becomes a command target of the router so menu commands reach the view it holds.
    const bool made = m_base->Create(
        [this, &router](int kind, QWidget *parent) -> IMainBaseContainer * {
            CMainViewContainer *container = CViewContainerFactory::Create(kind, parent);
            if (container) {
                container->SetContext(&m_context);
                router.RegisterTarget(container, container);
            }
            // The find bar's Close goes back to the view shown before the search.
            if (auto *search = dynamic_cast<CSearchContainer *>(container))
                search->SetMainCommandSink([](int command) {
                    if (CMainWnd *window = CMainWnd::Instance())
                        window->RunCommand(command);
                });
            return container;
        },
        m_taskPad.get());
    if (made) {
        // Dates chosen, navigation, drops and right clicks in the navigator all come back to
        // OnNavigatorNotify.
        m_base->Bar()->Navigator()->SetOwner([this](const NavigatorNotification &note) { return OnNavigatorNotify(note); });
        // The navigator's own menu goes to the main window, as the View menu's same entries do.
        m_base->Bar()->Navigator()->SetCommandHandler([](int command) {
            if (CMainWnd *window = CMainWnd::Instance())
                window->RunCommand(command);
        });
        // With no main window every command reports the default CCmdUI state.
        m_base->Bar()->Navigator()->SetCommandStateHandler([](int command) {
            CMainWnd *window = CMainWnd::Instance();
            return window ? window->CommandState(command) : CCmdUI();
        });
        m_stack->addWidget(m_base);
    }
    // Picks the hint or the views for the document's current open state.
    AttachDataFile();
}

CMainBaseArea::~CMainBaseArea()
{
    // The document is told to drop the navigator it was given in AttachDataFile, since that
    // navigator goes with m_base below.
    if (m_base && m_base->Bar())
        m_document.SetDateNavigator(nullptr);
    CCommandRouter &router = CCommandTable::Instance().Router();
    // Every kind from Day to Search is tried; kinds with no container are skipped.
    for (int kind = ViewKind::Day; kind <= ViewKind::Search; ++kind)
        if (IMainBaseContainer *container = m_base->Container(kind))
            router.UnregisterTarget(container->Widget());
    // The containers go before the TaskPad, the ports and the stores they were handed.
    delete m_base;
    m_base = nullptr;
    m_taskPad.reset();
}

CViewContainer *CMainBaseArea::ActiveContainer() const
{
    // Null when there is no base, no current container, or the current one is not a
    // CViewContainer.
    IMainBaseContainer *current = m_base ? m_base->GetCurrentContainer() : nullptr;
    return current ? dynamic_cast<CViewContainer *>(current->Widget()) : nullptr;
}

void CMainBaseArea::FocusSearchText()
{
    if (auto *search = dynamic_cast<CSearchContainer *>(ActiveContainer()))
        search->FocusFindBar();
}

bool CMainBaseArea::AttachDataFile()
{
    // No view is loaded before one is shown: the main window shows its start view.
    const bool shown = m_base->HasCurrentView();
    // With the file closed the base is given null, so the containers lose the document.
    m_base->SetDataFile(m_document.IsOpen() ? &m_document : nullptr, false);
    // The Date Navigator marks the days of every event stored or deleted, from any window.
    if (m_base->Bar())
        m_document.SetDateNavigator(m_base->Bar()->Navigator());
    ShowHint();
    // True only when a view was already current before this call and a file is open.
    return shown && m_document.IsOpen();
}

void CMainBaseArea::ShowHint()
{
    // The cast gives both branches of the conditional one type.
    m_stack->setCurrentWidget(m_document.IsOpen() ? static_cast<QWidget *>(m_base) : m_hint);
    if (m_document.IsOpen())
        m_base->show();
}

void CMainBaseArea::ShowView(int kind, int days, bool workWeek)
{
    m_kind = kind;
    if (!m_document.IsOpen())
        return;
    switch (kind) {
    case ViewKind::MultiDay:
        // The base takes one less than the day count, never below 1: 5 days pass 4, and 1 or 0
        // days pass 1. Unknown kinds fall to the default and show the day view.
        m_base->ShowMultiDayView(std::max(1, days - 1), workWeek);
        break;
    case ViewKind::Week: m_base->ShowWeekView(); break;
    case ViewKind::Month: m_base->ShowMonthView(); break;
    case ViewKind::Year: m_base->ShowYearView(); break;
    case ViewKind::EventList: m_base->ShowListView(false); break;
    case ViewKind::Tasks: m_base->ShowTaskView(); break;
    case ViewKind::Search: m_base->ShowListView(true); break;
    default: m_base->ShowDayView(); break;
    }
}

int CMainBaseArea::ActiveViewKind() const
{
    IMainBaseContainer *current = m_base->GetCurrentContainer();
    // While the file is closed or no container is current, the kind last asked of ShowView is
    // reported instead.
    return current && m_document.IsOpen() ? current->GetViewKind() : m_kind;
}

void CMainBaseArea::TimeChanged()
{
    // The navigator's today mark is refreshed on every call; the views only when the day has
    // changed.
    if (CDateNavigatorWnd *navigator = m_base->Bar() ? m_base->Bar()->Navigator() : nullptr) {
        navigator->UpdateToday();
        navigator->update();
    }
    CViewContainer *container = ActiveContainer();
    const CDateTime today = GetToday();
    // m_viewsDay starts as today in the constructor, so this holds only on the first call after
    // midnight.
    if (today != m_viewsDay) {
        m_viewsDay = today;
        // The shown views move their today marks and what they take from today (next
        // occurrences, overdue marks). The hidden ones hold no items: they load afresh when shown.
        if (container) {
            for (CCalendarViewCtrl *view : {container->GetFirstView(), container->GetSecondView()})
                if (view)
                    view->UpdateToday();
        }
        if (m_taskPad)
            m_taskPad->Ctrl().UpdateToday();
    }
    // The active container is repainted on every call, whether or not the day changed.
    if (container)
        container->update();
}

void CMainBaseArea::SavePaneSizes()
{
    m_base->SavePaneSizes();
}

void CMainBaseArea::RestorePaneSizes()
{
    m_base->RestorePaneSizes();
}

void CMainBaseArea::ItemStored(const CCalendarItem &item)
{
    CViewContainer *container = ActiveContainer();
    if (!container)
        return;
    // The container gets a holder with its own copy of the item; only events and tasks are copied,
    // and any other item is ignored.
    CItemRef holder;
    holder.SetRecordId(item.GetRecordId());
    if (const auto *event = dynamic_cast<const CEventItem *>(&item))
        holder.SetItem(std::make_unique<CEventItem>(*event));
    else if (const auto *task = dynamic_cast<const CTaskItem *>(&item))
        holder.SetItem(std::make_unique<CTaskItem>(*task));
    else
        return;
    container->OnItemUpdated(holder, false);
}

void CMainBaseArea::ItemRemoved(std::uint32_t recordId, const CDateTime &occurrence, bool oneOccurrence)
{
    if (CViewContainer *container = ActiveContainer())
        container->RemoveItemFromViews(recordId, oneOccurrence ? &occurrence : nullptr, true);
}

void CMainBaseArea::ItemRescheduled(const CCalendarItem &item, const CDateTime &occurrence)
{
    CViewContainer *container = ActiveContainer();
    if (!container)
        return;
    // An event moves by its start, a task by its due date.
    const auto *event = dynamic_cast<const CEventItem *>(&item);
    const auto *task = dynamic_cast<const CTaskItem *>(&item);
    // Items that are neither event nor task are not passed on.
    if (event || task)
        container->OnItemRescheduled(item.GetRecordId(), occurrence,
                                     event ? event->GetStart() : task->GetDueDate());
}

void CMainBaseArea::SelectSavedItem(std::uint32_t recordId, const CDateTime &day)
{
    if (CViewContainer *container = ActiveContainer())
        container->SelectSavedItem(recordId, day);
}

void CMainBaseArea::ReadShownItems()
{
    CViewContainer *container = ActiveContainer();
    if (CCalendarViewCtrl *view = container ? container->GetViewCtrl() : nullptr)
        view->ReadShownEntries();
}

void CMainBaseArea::Reload()
{
    if (CViewContainer *container = ActiveContainer())
        container->Reload(false);
}

bool CMainBaseArea::PaneState(int commandId, bool &checked) const
{
    return m_base->PaneState(commandId, checked);
}

void CMainBaseArea::TogglePane(int commandId)
{
    bool checked = false;
    // Only commands the base reports as pane commands are run; the checked state itself is not
    // used here.
    if (m_base->PaneState(commandId, checked))
        m_base->OnCommand(commandId);
}

void CMainBaseArea::SettingsChanged()
{
    m_base->OnSysColorChange();
    if (m_base->Bar())
        m_base->Bar()->Navigator()->ReloadOptions();
    m_base->update();
    // Every descendant widget is repainted, not only the base, so colour changes reach them all.
    for (QWidget *child : m_base->findChildren<QWidget *>())
        child->update();
}

void CMainBaseArea::ReloadViewOptions()
{
    // Unlike SettingsChanged, nothing is repainted here.
    m_base->ApplyOptions();
    if (m_base->Bar())
        m_base->Bar()->Navigator()->ReloadOptions();
}

bool CMainBaseArea::UpdateCountPane()
{
    CViewContainer *container = ActiveContainer();
    // False when nothing was updated, with no file open or no view container active.
    if (!container || !m_document.IsOpen())
        return false;
    container->UpdateCountPane();
    return true;
}

QString CMainBaseArea::PeriodCaption() const
{
    const CViewContainer *container = ActiveContainer();
    return container && m_document.IsOpen() ? container->GetCaptionText() : QString();
}

bool CMainBaseArea::MultiDayState(int &days, bool &workWeek) const
{
    // Reads the multi-day container even when another view is shown; false until it has been made.
    const IMainBaseContainer *multiDay = m_base ? m_base->Container(ViewKind::MultiDay) : nullptr;
    if (!multiDay)
        return false;
    days = multiDay->GetDayCount();
    workWeek = multiDay->IsWorkWeek();
    return true;
}

ICommandTarget *CMainBaseArea::ActiveCommandTarget() const
{
    // With no file open no view receives commands.
    return m_document.IsOpen() ? ActiveContainer() : nullptr;
}

void CMainBaseArea::ApplyFilter(int kind, int index)
{
    CViewContainer *container = ActiveContainer();
    if (!container || !m_document.IsOpen())
        return;
    // The view's filter keeps its date and its search text; only the choice changes.
    CActiveFilter filter = container->GetActiveFilter();
    // The kind and index choose the filter, while the date and search text of the view's current
    // filter are carried over.
    filter.SetByIndex(&m_document.GetItemTypes(), &m_document.GetMasterList(), kind, index, filter.GetDate(),
                      filter.GetSearchText());
    const HRESULT hr = container->ApplyFilter(filter, true);
    // On a failed reload the document handles the error and the view is neither repainted nor
    // focused.
    if (!IsReloadSuccess(hr)) {
        m_document.HandleSessionError(hr);
        return;
    }
    container->update();
    // Focus moves only when the container is a main view container.
    if (auto *current = dynamic_cast<CMainViewContainer *>(container))
        current->TakeFocus();
}

void CMainBaseArea::DefineFilters()
{
    CViewContainer *container = ActiveContainer();
    // Filters are not defined on a read-only file.
    if (!container || !m_document.IsOpen() || m_document.IsReadOnly())
        return;
    QStringList categories;
    CMasterList &master = m_document.GetMasterList();
    // The dialog is given every category name of the master list, in list order.
    for (int i = 0; i < master.GetCount(); ++i)
        categories << master.GetAt(i)->GetName();
    QString chosen;
    {
        // The gate is held only for this block, so it is released before the chosen filter is
        // applied.
        CReminderWindowsGate::Hold gate;
        CFilterListDlg dialog(m_document.GetDataFile(), m_document.GetItemTypes(), categories, this);
        dialog.exec();
        chosen = dialog.GetResult();
    }
    // A chosen filter that still exists by name is applied to the shown view after the other views
    // re-resolve theirs; otherwise every view re-resolves its current filter through
    // FiltersChanged.
    if (!chosen.isEmpty()) {
        const int index = m_document.GetItemTypes().FindFilter(chosen);
        if (index >= 0) {
            // ApplyFilter changes only the shown view, so the others are resolved here.
            ResolveOtherFilters();
            ApplyFilter(CActiveFilter::KindSavedFilter, index);
            return;
        }
    }
    FiltersChanged();
}

void CMainBaseArea::ResolveOtherFilters()
{
    // The current container is skipped because each caller applies its filter itself.
    for (int kind = ViewKind::Day; kind <= ViewKind::Search; ++kind)
        if (IMainBaseContainer *each = m_base->Container(kind); each && each != m_base->GetCurrentContainer())
            each->ResolveFilter();
}

void CMainBaseArea::FiltersChanged()
{
    CViewContainer *container = ActiveContainer();
    if (!container || !m_document.IsOpen())
        return;
    // Saved filters may have been renamed, changed or deleted: every view resolves its own again,
    // and the shown one reloads its items under it at once.
    ResolveOtherFilters();
    CActiveFilter again = container->GetActiveFilter();
    // The filter is looked up again by its kind and name, keeping its date and search text.
    again.SetByName(&m_document.GetItemTypes(), &m_document.GetMasterList(), again.GetKind(), again.GetName(),
                    again.GetDate(), again.GetSearchText());
    const HRESULT hr = container->ApplyFilter(again, true);
    if (!IsReloadSuccess(hr)) {
        m_document.HandleSessionError(hr);
        return;
    }
    // Unlike ApplyFilter, this also refreshes the item count in the status bar.
    container->UpdateCountPane();
    container->update();
}

bool CMainBaseArea::ActiveFilter(int &kind, QString &name) const
{
    const CViewContainer *container = ActiveContainer();
    // On false, kind and name are left untouched.
    if (!container || !m_document.IsOpen())
        return false;
    kind = container->GetActiveFilter().GetKind();
    name = container->GetActiveFilter().GetName();
    return true;
}

bool CMainBaseArea::CanShowInDayView() const
{
    const CViewContainer *container = ActiveContainer();
    const CCalendarViewCtrl *view = container ? container->GetViewCtrl() : nullptr;
    // Only list views qualify, and only when their focused entry is an event.
    if (!view || !ViewKind::IsList(container->GetViewKind()))
        return false;
    const CDisplayItem *entry = view->GetEntry(view->GetFocusedEntry());
    return entry && entry->GetKind() == CDisplayItem::KindEvent;
}

void CMainBaseArea::ShowInDayView()
{
    if (!CanShowInDayView())
        return;
    const CCalendarViewCtrl *view = ActiveContainer()->GetViewCtrl();
    const CDisplayItem *entry = view->GetEntry(view->GetFocusedEntry());
    // The day view is given the entry's kind, start and duration, end minus start.
    m_base->ShowItemInDayView(entry->GetKind(), entry->GetStart(), entry->GetEnd() - entry->GetStart());
}

// ---- IMainBaseShell ----

void CMainBaseArea::SetInfoBarMode(int viewKind)
{
    if (m_parts.infoBar)
        m_parts.infoBar->SetViewMode(viewKind);
}

void CMainBaseArea::SetInfoBarTitle(const QString &title)
{
    if (m_parts.infoBar)
        m_parts.infoBar->SetTitle(title);
}

void CMainBaseArea::ShowInfoBarText(const QString &text)
{
    if (m_parts.infoBar)
        m_parts.infoBar->SetToolButtonText(text);
}

void CMainBaseArea::ShowWarningText(const QString &text)
{
    ::ShowWarningText(text, this);
}

void CMainBaseArea::HandleSessionError(HRESULT code)
{
    m_document.HandleSessionError(code);
}

// ---- IContainerMainWindow ----

void CMainBaseArea::SetItemCounts(int viewCount, int taskPadCount)
{
    if (m_parts.statusBar)
        m_parts.statusBar->SetItemCount(viewCount, taskPadCount);
}

bool CMainBaseArea::CountsFor(const QWidget *container) const
{
    IMainBaseContainer *current = m_base ? m_base->GetCurrentContainer() : nullptr;
    // Only the widget of the current container qualifies.
    return current && current->Widget() == container;
}

void CMainBaseArea::ShowDayView(const CDateTime &date)
{
    m_base->ShowDayView(date);
}

void CMainBaseArea::TaskChanged(const CTaskItem &task)
{
    // A changed task takes the same path as a stored item: a copy is sent to the active container.
    ItemStored(task);
}

bool CMainBaseArea::CustomizeView(int sectionIndex, bool &reload)
{
    // The caller's section chooses the dialog: the TaskPad asks for its own beside any view.
    reload = false;
    // Reminder windows are held back while any of these dialogs is open.
    CReminderWindowsGate::Hold gate;
    switch (sectionIndex) {
    case ConstName::Year: {
        // An accepted Year dialog returns true with reload left false.
        CCustomizeYearViewDlg dialog(this);
        return dialog.exec() == QDialog::Accepted;
    }
    case ConstName::List:
    case ConstName::ListF:
    case ConstName::Tasks:
    case ConstName::TaskPad: {
        CItemListCtrl *list = nullptr;
        // The TaskPad uses its own list; any other list section uses the active view's control if
        // it is a CItemListCtrl, and with no list the dialog gets an empty field chooser.
        if (sectionIndex == ConstName::TaskPad)
            list = m_taskPad ? &m_taskPad->Ctrl() : nullptr;
        else if (CViewContainer *container = ActiveContainer())
            list = dynamic_cast<CItemListCtrl *>(container->GetViewCtrl());
        CCustomizeListViewDlg::FieldChooser chooseFields;
        if (list)
            chooseFields = [list](QWidget *) { list->OnCommand(kCmdFieldChooser); };
        CCustomizeListViewDlg dialog(sectionIndex, chooseFields, this);
        return dialog.exec() == QDialog::Accepted;
    }
    default:
        break;
    }
    // The calendar dialog covers every other section; reload is set only when it is accepted and
    // reports a change.
    CCustomizeCalendarViewDlg dialog(sectionIndex, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    reload = dialog.IsChanged();
    return true;
}

void CMainBaseArea::CustomizeDateNavigator()
{
    CReminderWindowsGate::Hold gate;
    CCustomizeDateNavigatorDlg dialog(this);
    // The navigator reloads its options only when the dialog is accepted and something changed.
    if (dialog.exec() == QDialog::Accepted && dialog.IsChanged() && m_base->Bar())
        m_base->Bar()->Navigator()->ReloadOptions();
}

bool CMainBaseArea::OpenZoomList(int cell, const CDateTime &date)
{
    CViewContainer *container = ActiveContainer();
    CCalendarViewCtrl *view = container ? container->GetViewCtrl() : nullptr;
    if (!view)
        return false;
    // The zoom list is a child of the container and frees itself when closed.
    auto *list = new CDayZoomList(container, cell, date, view->m_gradient != 0, container);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->SetFonts(view->GetItemFont());
    container->AttachZoomList(*list, cell);
    list->MeasureTimeColumns();
    list->FitWindowSize();
    list->show();
    list->activateWindow();
    list->setFocus(Qt::OtherFocusReason);
    list->UpdateDetailsPane(false);
    return true;
}

CDateTime CMainBaseArea::GetCurrentDate() const
{
    // A picked date holds only while the active container and its first and last shown dates match
    // those recorded at picking: 10th picked in a week showing 8th to 14th, then moved to the next
    // week, gives Null. With no recorded view the date is returned as it is.
    if (m_pickedView) {
        const CViewContainer *container = ActiveContainer();
        if (!container || container != m_pickedView->container ||
            container->GetFirstShownDate() != m_pickedView->first || container->GetLastShownDate() != m_pickedView->last)
            return CDateTime::Null();
    }
    return m_pickedDate;
}

int CMainBaseArea::OnNavigatorNotify(const NavigatorNotification &note)
{
    CViewContainer *container = ActiveContainer();
    switch (note.code) {
    // Both codes navigate the active view; only a chosen date is kept as picked, so code 3 clears
    // it.
    case 1: // a date chosen
    case 3: // moved by navigation
        m_pickedDate = note.code == 1 ? note.date : CDateTime::Null();
        m_pickedView.reset();
        if (container && note.date.IsValid())
            container->GoToDate(2, note.date);
        if (m_pickedDate.IsValid() && container)
            m_pickedView = PickedView{container, container->GetFirstShownDate(), container->GetLastShownDate()};
        return 0;
    case 4: { // items of our own views dropped on a day: the active container moves or copies them
        CDragState *drag = CDragState::Current();
        if (!container || !drag || !note.date.IsValid())
            return 0;
        // The drop reason chooses copy or move; only the day part of the date is used, and 1 is
        // returned when the items were moved or copied.
        const int effect = note.reason == CDateNavigatorWnd::kDropCopy ? kDropEffectCopy : kDropEffectMove;
        return container->MoveItems(nullptr, true, effect, *drag, note.date.DatePart()) ? 1 : 0;
    }
    case 5: // the right button on a day
        return ShowNavigatorDayMenu(note) ? 1 : 0;
    default:
        return 0;
    }
}

bool CMainBaseArea::ShowNavigatorDayMenu(const NavigatorNotification &note)
{
    // QPointer because menu.exec runs an event loop during which the navigator may be destroyed;
    // it is checked again before use.
    QPointer<CDateNavigatorWnd> navigator = m_base && m_base->Bar() ? m_base->Bar()->Navigator() : nullptr;
    CMainWnd *window = CMainWnd::Instance();
    if (!navigator || !window || !m_document.IsOpen() || !note.date.IsValid())
        return false;
    // The clicked day becomes the picked date with no recorded view, so GetCurrentDate returns it
    // for commands run from this menu.
    m_pickedDate = note.date.DatePart();
    m_pickedView.reset();
    // The clicked cell is marked while the menu is open and unmarked after it with index -1.
    navigator->RedrawCell(note.index, true);
    MenuState state;
    state.readOnly = m_document.IsReadOnly();
    state.viewKind = ActiveViewKind();
    QMenu menu;
    BuildContextMenu(menu, MenuNavigatorDay, state, nullptr);
    // The commands go through the window's route: what it greys is grey here too.
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const CCmdUI ui = window->CommandState(action->data().toInt());
        // An entry stays enabled only if both the menu and the window allow it, and is checkable
        // only while checked.
        action->setEnabled(action->isEnabled() && ui.enabled);
        action->setCheckable(ui.checked);
        action->setChecked(ui.checked);
    }
    const QAction *chosen = menu.exec(note.point);
    const int command = chosen ? chosen->data().toInt() : 0;
    if (navigator)
        navigator->RedrawCell(-1, false);
    // Running the command may destroy this area, so the picked date is cleared only if it still
    // exists.
    QPointer<CMainBaseArea> self = this;
    if (command != 0)
        if (CMainWnd *live = CMainWnd::Instance())
            live->RunCommand(command);
    if (self)
        m_pickedDate = CDateTime::Null();
    // True even when no entry was chosen, once the menu has been shown.
    return true;
}
