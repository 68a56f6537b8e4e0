// The main window.
#include "shell/mainwnd/MainWnd.h"

#include "containers/base/ViewContainer.h"
#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/lists/ActiveFilter.h"
#include "core/lists/ItemFilter.h"
#include "core/system/AppSettings.h"
#include "core/system/ConstStrings.h"
#include "core/system/Profile.h"
#include "editing/base/DialogEx.h"
#include "output/print/PrintJobRunner.h"
#include "shell/mainwnd/BackupCommands.h"
#include "shell/mainwnd/CentralArea.h"
#include "shell/mainwnd/CommandArt.h"
#include "shell/datafile/DataFileCommands.h"
#include "shell/mainwnd/MainCommands.h"
#include "shell/tray/MainFrame.h"
#include "shell/mainwnd/ImportExportCommand.h"
#include "shell/mainwnd/MainWndLayout.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/mainwnd/WebPageCommand.h"
#include "shell/mainwnd/X11Windows.h"
#include "shell/tray/TrayArt.h"
#include "shell/reminders/ReminderWindows.h"
#include "toolkit/bars/CaptionBar.h"
#include "toolkit/bars/FlatReBar.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/bars/LinkBar.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "shell/mainwnd/PrintCommands.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/menus/MenuEx.h"
#include "toolkit/style/MenuLook.h"
#include "views/drawing/ItemTypeMenus.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>
#include <malloc.h>

namespace {

QString Common()
{
    return GetConstString(ConstName::Common);
}

struct ViewCommand
{
    int id;
    int kind;
};

constexpr ViewCommand kViewCommands[] = {
    {ShellCmd::ViewDay, 1},   {ShellCmd::ViewMultiDay, 2},  {ShellCmd::ViewWorkWeek, 2}, {ShellCmd::ViewWeek, 3},
    {ShellCmd::ViewMonth, 4}, {ShellCmd::ViewYear, 5},      {ShellCmd::ViewEventList, 6}, {ShellCmd::ViewTasks, 7},
};

// The toolbar's buttons (0: a separator).
const QList<int> kToolbarCommands = {
    ShellCmd::NewEventDefault, ShellCmd::NewTask, 0,
    ShellCmd::ViewDay, ShellCmd::ViewWorkWeek, ShellCmd::ViewWeek, ShellCmd::ViewMonth, ShellCmd::ViewYear,
    ShellCmd::ViewEventList, ShellCmd::ViewTasks, 0,
    ShellCmd::Find, 0,
    ShellCmd::PrintPreview, ShellCmd::Print,
};

// The buttons of the small bar that floats while full screen is on.
const QList<int> kFullScreenBarCommands = {ShellCmd::ViewDay, ShellCmd::ViewWorkWeek, ShellCmd::ViewWeek,
                                           ShellCmd::ViewMonth, 0, ShellCmd::FullScreen};

// Every command with an accelerator: they work while the menu bar is hidden too.
const QList<int> kAccelerators = {
    ShellCmd::FileNew,     ShellCmd::FileOpen,     ShellCmd::Print,     ShellCmd::Cut,     ShellCmd::Copy,
    ShellCmd::Paste,       ShellCmd::Delete,       ShellCmd::Find,      ShellCmd::ViewDay, ShellCmd::ViewWorkWeek,
    ShellCmd::ViewMonth,   ShellCmd::NavigatorBar, ShellCmd::DetailsPane, ShellCmd::FullScreen,
    ShellCmd::GoToDate,    ShellCmd::Refresh,      ShellCmd::HelpTopics,
    ShellCmd::ViewKeyZoomDay, ShellCmd::ViewKeyBack, ShellCmd::ViewKeyForward, ShellCmd::ViewKeyDetails,
    ShellCmd::ViewKeyNextPane, ShellCmd::ViewKeyPrevPane,
};

// The handheld synchronisation modules: none exists on this platform.
bool IsSyncModuleInstalled(int)
{
    return false;
}

QImage StripFor(const QList<int> &commands, int size)
{
    QList<int> images;
    for (int id : commands)
        if (id != 0)
            images.append(id);
    return DrawCommandStrip(images, size);
}

// The toolbar's images: large unless the options ask for small ones.
int ToolbarImageSize()
{
    return GetProfileInt(Common(), QStringLiteral("TLI"), 1) != 0 ? 24 : 16;
}

bool IsCalendarKind(int kind)
{
    return kind >= 1 && kind <= 5;
}

QPointer<CMainWnd> g_mainWnd;

// Takes a minimised window back as it was: the window system's own way where there is one, else
// Qt's with `keep` (full screen) put back.
void UnminimiseWindow(QWidget *window, Qt::WindowStates keep = {})
{
    if (!window->isMinimized() || (window->isVisible() && CX11Windows::MapIconified(window)))
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | keep);
}

} // namespace

CMainWnd *CMainWnd::Instance()
{
    return g_mainWnd.data();
}

void BringProgramToFront(QWidget *window)
{
    if (CMainWnd *main = CMainWnd::Instance()) {
        main->BringToFront();
        return;
    }
    // A modal window holds the program: it is what comes forward; else what runs without the
    // main window.
    QWidget *target = QApplication::activeModalWidget();
    if (!target)
        target = CDialogEx::GetCurrentDialog();
    if (!target)
        target = window;
    if (!target)
        return;
    UnminimiseWindow(target);
    target->raise();
    target->activateWindow();
}

IMainWindowSink *MainWindowSink()
{
    return CMainWnd::Instance();
}

// Lays out a window not yet shown, layout by layout down its children: Qt would only do it at
// show, and the central area needs its size before the start view loads.
static void LayOutHidden(QWidget *widget)
{
    if (QLayout *layout = widget->layout())
        layout->activate();
    for (QObject *child : widget->children()) {
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            LayOutHidden(w);
    }
}

CMainWnd::CMainWnd(CCalendarDocument &document, CMainFrame &frame)
    : CFrameWndEx(CCommandTable::Instance()), m_document(document), m_frame(frame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("mainWindow"));
    g_mainWnd = this;
    setWindowIcon(MakeProgramIcon());
    setMinimumSize(600, 454);
    AddMainCommands(Table());
    CCaptionBar::AddDefaultCommands(Table());
    AddMainCommandImages(Table());
    for (const ViewCommand &v : kViewCommands)
        Table().Action(v.id)->setCheckable(true);
    for (int id = ShellCmd::MultiDayFirst; id <= ShellCmd::MultiDayLast; ++id)
        Table().Action(id)->setCheckable(true);
    Table().Router().RegisterTarget(this, this);
    Table().Router().SetApplicationTarget(&m_frame.RouteTail());

    m_recent.ReadList(CProfile::Instance());
    m_fileCommands = std::make_unique<CDataFileCommands>(m_document, m_recent, [this] { DataFileChanged(); }, this);
    m_backupCommands =
        std::make_unique<CBackupCommands>(m_document, *m_fileCommands, [this] { DataFileChanged(); }, this);
    m_fileCommands->SetBackUp([this](QWidget *parent) { return m_backupCommands->BackUp(parent); });
    // The views read the switch program-wide.
    CViewContainer::SetShowingHiddenItems(GetProfileInt(Common(), QStringLiteral("SHE"), 0) != 0);
    UpdateToday(); // the information bar names today's period

    BuildMenus();
    BuildBars();
    LoadFrame(GetConstString(ConstName::ProgramName), kAccelerators);

    const StartView start = ChooseStartView(GetProfileInt(Common(), QStringLiteral("SView"), 0),
                                            GetProfileInt(Common(), QStringLiteral("LView"), 1),
                                            GetProfileInt(QStringLiteral("MDay"), QStringLiteral("MDN"), 5),
                                            GetProfileInt(QStringLiteral("MDay"), QStringLiteral("WW"), 0) != 0);
    // Sized as it will be shown before the start view loads: the side pane then knows its
    // months, and the load marks their busy days in its own pass instead of a walk at show.
    RestoreSize();
    LayOutHidden(this);
    // The panes take their saved sizes in the window's restored size, before the first layout.
    m_central->RestorePaneSizes();
    ShowView(start.kind, start.days, start.workWeek);
    SetToolbarShown(GetProfileInt(Common(), QStringLiteral("Toolbar"), 1) != 0);
    m_infoBar->setVisible(GetProfileInt(Common(), QStringLiteral("Infobar"), 1) != 0);
    m_statusBar->setVisible(GetProfileInt(Common(), QStringLiteral("Statusbar"), 1) != 0);
    if (m_document.IsOpen())
        AddRecentFile(m_document.GetDataFile().GetPath());
    m_document.SetMainWindow(this);
    // The central area was attached when it was made and the start view loaded just above.
    UpdateTitle();
    // Logging out ends the program without closing this window: the layout is kept first.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { SaveLayout(); });
    // The bars' states follow the focus: a pane or a bar taking it leaves the view's commands as
    // they were (they reach the active view from anywhere in the window).
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this] {
        if (m_barUpdatePending)
            return;
        m_barUpdatePending = true;
        QTimer::singleShot(0, this, [this] {
            m_barUpdatePending = false;
            Table().Router().UpdateBars();
        });
    });
}

CViewContainer *CMainWnd::PrintContainer() const
{
    return m_central ? m_central->PrintContainer() : nullptr;
}

CMainWnd::~CMainWnd()
{
    // A preview still shown ends first: the panes come back and the reminder windows are
    // enabled again.
    m_printPreview.reset();
    // The children going with the window move the focus: nothing of this window may answer.
    disconnect(m_focusWatch);
    DestroyFullScreenBar();
    m_document.SetMainWindow(nullptr);
    CCommandRouter &router = Table().Router();
    router.UnregisterTarget(this);
    // The frame goes on in the tray; the route of a later window names it again.
    router.SetApplicationTarget(nullptr);
    malloc_trim(0); // sitting in the tray: give memory back
}

// ---- Menus ----

void CMainWnd::BuildMenus()
{
    using namespace ShellCmd;
    CMenuBarEx *bar = MenuBar();
    auto addAll = [](CMenuEx *menu, std::initializer_list<int> ids) {
        for (int id : ids)
            menu->AddCommand(id);
    };

    m_fileMenu = bar->AddMenu(QStringLiteral("&File"));
    addAll(m_fileMenu, {FileNew, FileOpen, FileClose, 0, Rename, ChangePassword, Properties, 0, ImportExport,
                        BackUp, RestoreBackup, Archive, 0, SaveAsWebPage});
    CMenuEx *pageSetup = m_fileMenu->AddSubMenu(QStringLiteral("Page Set&up"));
    addAll(pageSetup, {PageSetupDay, PageSetupMultiDay, PageSetupWeek, PageSetupMonth, PageSetupYear,
                       PageSetupTable, PageSetupDetails, PageSetupMemo});
    m_previewMenu = m_fileMenu->AddSubMenu(QStringLiteral("Print Pre&view"));
    m_previewMenu->menuAction()->setIcon(Table().Action(PrintPreview)->icon());
    addAll(m_fileMenu, {Print, 0});
    m_recentMenu = m_fileMenu->AddSubMenu(QStringLiteral("Recent &Files"));
    addAll(m_fileMenu, {0, CloseWindow, Exit});

    m_editMenu = bar->AddMenu(QStringLiteral("&Edit"));
    m_newEventMenu = m_editMenu->AddSubMenu(QStringLiteral("New &Event"));
    m_newEventMenu->menuAction()->setIcon(Table().Action(NewEventDefault)->icon());
    m_newRecurringMenu = m_editMenu->AddSubMenu(QStringLiteral("New Recurrin&g Event"));
    addAll(m_editMenu, {NewTask, 0, OpenItem, ItemProperties, 0, Cut, Copy, Paste, Delete, 0});
    m_changeTypeMenu = m_editMenu->AddSubMenu(QStringLiteral("Change &Item Type"));
    addAll(m_editMenu, {ConvertToTask, ConvertToEvent, Lock, Unlock, MarkComplete, 0, Find});

    m_viewMenu = bar->AddMenu(QStringLiteral("&View"));
    m_currentViewMenu = m_viewMenu->AddSubMenu(QStringLiteral("Current &View"));
    addAll(m_viewMenu, {0, HiddenItems, 0, ViewDay, ViewWorkWeek});
    CMenuEx *multiDay = m_viewMenu->AddSubMenu(QStringLiteral("M&ulti-day"));
    multiDay->menuAction()->setIcon(Table().Action(ViewMultiDay)->icon());
    for (int id = MultiDayFirst; id <= MultiDayLast; ++id)
        multiDay->AddCommand(id);
    addAll(m_viewMenu, {ViewWeek, ViewMonth, ViewYear, ViewEventList, ViewTasks, 0});
    m_filterMenu = m_viewMenu->AddSubMenu(QStringLiteral("&Filter"));
    m_filterMenu->AddSubMenu(QStringLiteral("Item &Type"));
    m_filterMenu->AddSubMenu(QStringLiteral("&Category"));
    addAll(m_filterMenu, {0, IncludePast, 0, ShowAll, DefineFilters});
    addAll(m_viewMenu, {0, NavigatorBar, TaskPad, DetailsPane, ShowInDayView, 0, ToggleToolbar, ToggleInfoBar,
                        ToggleStatusBar, FullScreen, 0, CustomizeView});

    CMenuEx *go = bar->AddMenu(QStringLiteral("&Go"));
    addAll(go, {GoToToday, GoToDate, 0, Previous, Next, 0, Refresh});

    // The fifth menu holds the handheld modules that are installed, and goes when none is.
    const std::vector<int> sync = SyncMenuCommands(IsSyncModuleInstalled(SyncPocketPc),
                                                   IsSyncModuleInstalled(SyncSmartphone),
                                                   IsSyncModuleInstalled(PalmSettings));
    if (!sync.empty()) {
        CMenuEx *syncMenu = bar->AddMenu(QStringLiteral("&Synchronize"));
        for (int id : sync)
            syncMenu->AddCommand(id);
    }

    m_toolsMenu = bar->AddMenu(QStringLiteral("&Tools"));
    m_soundMenu = m_toolsMenu->AddSubMenu(QStringLiteral("&Sound"));
    addAll(m_soundMenu, {SoundEnable, SoundDisable});
    addAll(m_toolsMenu, {EnableReminders, MinimiseAllReminders, RestoreAllReminders, 0, Options});

    CMenuEx *help = bar->AddMenu(QStringLiteral("&Help"));
    addAll(help, {HelpTopics, KeyboardShortcuts, 0, Web, Support, Newsletter, 0, About});

    // The rebuilds run after the route's own update (connected when the menu was made); each
    // rebuilt menu is passed through the route again.
    for (CMenuEx *menu : {m_fileMenu, m_editMenu, m_viewMenu, m_toolsMenu, m_filterMenu})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { PrepareMenu(menu); });
}

CMenuEx *CMainWnd::TopMenu(const QString &title) const
{
    for (QAction *action : MenuBar()->actions())
        if (action->menu() && action->menu()->title() == title)
            return qobject_cast<CMenuEx *>(action->menu());
    return nullptr;
}

void CMainWnd::PrepareMenu(CMenuEx *menu)
{
    if (menu == m_fileMenu)
        PrepareFileMenu();
    else if (menu == m_editMenu)
        PrepareEditMenu();
    else if (menu == m_viewMenu)
        PrepareViewMenu();
    else if (menu == m_toolsMenu)
        PrepareToolsMenu();
    else if (menu == m_filterMenu)
        FillFilterMenu(menu);
    Table().Router().UpdateActions(menu->actions());
}

void CMainWnd::PrepareFileMenu()
{
    // The print styles a view kind prints in.
    m_previewMenu->clear();
    for (const auto &[id, text] : PrintPreviewMenu(m_central->ActiveViewKind()))
        m_previewMenu->AddCommand(id);
    m_recentMenu->clear();
    for (int i = 0; i < m_recent.GetSize(); ++i) {
        const QString text = m_recent.GetMenuText(i);
        if (text.isEmpty())
            continue;
        const int id = ShellCmd::RecentFirst + i;
        Table().Add(id, text, QStringLiteral("Opens this data file.\n") + m_recent.GetPath(i));
        m_recentMenu->AddCommand(id);
    }
    m_recentMenu->menuAction()->setEnabled(!m_recentMenu->isEmpty());
    Table().Router().UpdateActions(m_previewMenu->actions());
    Table().Router().UpdateActions(m_recentMenu->actions());
}

void CMainWnd::FillNamedCommands(CMenuEx *menu, int firstId, const QStringList &names, const QString &prompt,
                                 int boldIndex)
{
    menu->clear();
    for (int i = 0; i < names.size() && i < ShellCmd::ListRangeSize; ++i) {
        QString text = names[i];
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        Table().Add(firstId + i, text, prompt.arg(names[i]) + QLatin1Char('\n') + names[i]);
        QAction *action = menu->AddCommand(firstId + i);
        QFont font = action->font();
        font.setBold(i == boldIndex); // the menu's default item
        action->setFont(font);
    }
    Table().Router().UpdateActions(menu->actions());
    // A submenu whose every command is grey (a read-only calendar takes no new item) is grey too.
    const QList<QAction *> actions = menu->actions();
    menu->menuAction()->setEnabled(
        std::any_of(actions.begin(), actions.end(), [](const QAction *a) { return a->isEnabled(); }));
}

void CMainWnd::PrepareEditMenu()
{
    QStringList types;
    int defaultType = -1;
    if (m_document.IsOpen()) {
        CItemTypeList &list = m_document.GetItemTypes();
        for (int i = 0; i < list.GetTypeCount(); ++i)
            types << list.GetType(i)->GetName();
        defaultType = list.GetDefaultEventType();
    }
    FillNamedCommands(m_newEventMenu, ShellCmd::NewEventFirst, types, tr("Creates a new %1 event."), defaultType);
    FillNamedCommands(m_newRecurringMenu, ShellCmd::NewRecurringFirst, types,
                      tr("Creates a new recurring %1 event."));
    FillNamedCommands(m_changeTypeMenu, ShellCmd::ChangeTypeFirst, types,
                      tr("Gives the selected items the item type %1."));
    for (const int first : {ShellCmd::NewEventFirst, ShellCmd::NewRecurringFirst, ShellCmd::ChangeTypeFirst})
        ShowTypeIcons(first, int(types.size()));
}

void CMainWnd::ShowTypeIcons(int firstId, int count)
{
    for (int i = 0; i < count && i < ShellCmd::ListRangeSize; ++i)
        if (QAction *action = Table().Action(firstId + i))
            action->setIcon(MenuIconOfType(i));
}

void CMainWnd::PrepareViewMenu()
{
    const int kind = m_central->ActiveViewKind();
    // "Current View": the active view's own commands.
    m_currentViewMenu->clear();
    for (int id : CurrentViewCommands(kind))
        m_currentViewMenu->AddCommand(id);
    Table().Router().UpdateActions(m_currentViewMenu->actions());
    m_currentViewMenu->menuAction()->setEnabled(!m_currentViewMenu->isEmpty());
    // Showing a listed item in the Day view belongs to the lists.
    Table().Action(ShellCmd::ShowInDayView)->setVisible(KeepsShowInDayCommand(kind));
    FillFilterMenu(m_filterMenu);
}

void CMainWnd::PrepareToolsMenu()
{
    // The Sound item shows whether the reminders sound.
    const int image = ProgramSettings().soundOn ? ShellCmd::SoundEnable : ShellCmd::SoundDisable;
    m_soundMenu->menuAction()->setIcon(Table().Action(image)->icon());
}

void CMainWnd::FillFilterMenu(CMenuEx *menu)
{
    QStringList types, categories, filters;
    if (m_document.IsOpen()) {
        CItemTypeList &list = m_document.GetItemTypes();
        for (int i = 0; i < list.GetTypeCount(); ++i)
            types << list.GetType(i)->GetName();
        for (int i = 0; i < list.GetFilterCount(); ++i)
            filters << list.GetFilter(i)->GetName();
        CMasterList &master = m_document.GetMasterList();
        for (int i = 0; i < master.GetCount(); ++i)
            categories << master.GetAt(i)->GetName();
    }
    QList<CMenuEx *> subMenus;
    for (QAction *action : menu->actions())
        if (auto *sub = qobject_cast<CMenuEx *>(action->menu()))
            subMenus << sub;
    if (subMenus.size() >= 2) {
        FillNamedCommands(subMenus[0], ShellCmd::FilterTypeFirst, types, tr("Shows only the %1 items."));
        ShowTypeIcons(ShellCmd::FilterTypeFirst, int(types.size()));
        FillNamedCommands(subMenus[1], ShellCmd::FilterCategoryFirst, categories,
                          tr("Shows only the items of the category %1."));
    }
    // The saved filters stand before "Show ALL".
    for (QAction *action : menu->actions()) {
        const int id = CommandIdOf(action);
        if (id >= ShellCmd::SavedFilterFirst && id < ShellCmd::SavedFilterFirst + ShellCmd::ListRangeSize)
            menu->removeAction(action);
    }
    for (int i = 0; i < filters.size() && i < ShellCmd::ListRangeSize; ++i) {
        QString text = filters[i];
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        Table().Add(ShellCmd::SavedFilterFirst + i, text, tr("Applies the saved filter %1.\n%1").arg(filters[i]));
        menu->InsertCommandBefore(ShellCmd::ShowAll, ShellCmd::SavedFilterFirst + i);
    }
    // "Include Past Items" and the separator after it belong to the Event List.
    const bool keepPast = FilterMenuKeepsIncludePast(m_central->ActiveViewKind());
    const QList<QAction *> items = menu->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (CommandIdOf(items[i]) != ShellCmd::IncludePast)
            continue;
        items[i]->setVisible(keepPast);
        if (menu == m_filterMenu && i + 1 < items.size() && items[i + 1]->isSeparator())
            items[i + 1]->setVisible(keepPast);
    }
    Table().Router().UpdateActions(menu->actions());
}

// ---- Bars ----

void CMainWnd::BuildBars()
{
    const int imageSize = ToolbarImageSize();

    m_rebar = new CFlatReBar;
    m_rebar->setObjectName(QStringLiteral("reBar"));
    m_toolBar = new CToolBarEx(Table(), tr("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("toolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->LoadToolBar(kToolbarCommands);
    m_toolBar->SetImageBitmap(StripFor(kToolbarCommands, imageSize), QSize(imageSize, imageSize), 0x00FF00FF);
    m_toolBar->setIconSize(QSize(imageSize, imageSize));
    // Find and the print buttons show their images alone: the row keeps room for the views.
    for (int id : {ShellCmd::Find, ShellCmd::PrintPreview, ShellCmd::Print})
        if (QToolButton *button = m_toolBar->Button(id))
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // One band row: the toolbar, then the link bar at its right end.
    auto *row = new QWidget;
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(0);
    rowLayout->addWidget(m_toolBar, 1);
    m_linkBar = new CLinkBar(&Table().Router());
    m_linkBar->setObjectName(QStringLiteral("linkBar"));
    m_linkBar->setFixedWidth(m_linkBar->Link(CLinkBar::kCmdWebAddress)->sizeHint().width() + 16);
    rowLayout->addWidget(m_linkBar, 0, Qt::AlignVCenter);
    m_rebar->AddBand(row);

    m_infoBar = new CCaptionBar(Table());
    m_infoBar->setObjectName(QStringLiteral("infoBar"));
    m_infoBar->setMinimumHeight(34);
    m_infoBar->SetToolButtonText(QString()); // no filter button while no view applies one
    connect(m_infoBar, &CCaptionBar::filterMenuAboutToShow, this, [this](CMenuEx *menu) { FillFilterMenu(menu); });

    m_statusBar = new CItemsStatusBar(this);
    setStatusBar(m_statusBar);
    m_statusBar->SetIdleMessage(tr("Ready"));

    auto *client = new QWidget(this);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_rebar);
    column->addWidget(m_infoBar);
    CentralAreaParts parts;
    parts.infoBar = m_infoBar;
    parts.statusBar = m_statusBar;
    parts.reminders = &m_frame.Reminders();
    m_printCommands = std::make_unique<CPrintCommands>(m_document, m_frame, m_central);
    parts.printSelected = [this] { m_printCommands->OnPrintSelected(); };
    m_central = MakeCentralArea(m_document, parts, client);
    column->addWidget(m_central->Widget(), 1);
    setCentralWidget(client);
    // The preview takes the place of the bars, the panes and the menu bar.
    m_printPreview = std::make_unique<CPrintPreviewMode>(
        *this, Table().Router(), *column, column->count(),
        std::vector<QWidget *>{MenuBar(), m_rebar, m_infoBar, m_central->Widget()});
    m_printCommands->SetPreviewMode(m_printPreview.get());
    // The small full-screen bar makes way for the preview too: it would cover the preview's own bar.
    connect(m_printPreview.get(), &CPrintPreviewMode::activeChanged, this, [this](bool active) {
        if (m_fullScreenBar)
            m_fullScreenBar->setVisible(!active);
        UpdateFullScreenRoom();
    });
}

bool CMainWnd::BarShown(QWidget *bar) const
{
    // A bar the preview hides shows again when it ends: that is what counts as shown.
    return m_printPreview ? m_printPreview->IsShown(bar) : bar->isVisibleTo(const_cast<CMainWnd *>(this));
}

void CMainWnd::ShowBar(QWidget *bar, bool on)
{
    if (m_printPreview)
        m_printPreview->SetShown(bar, on);
    else
        bar->setVisible(on);
}

bool CMainWnd::ToolbarShown() const
{
    return BarShown(m_rebar);
}

void CMainWnd::SetToolbarShown(bool on)
{
    // The toolbar command shows or hides the whole rebar with both its bands.
    ShowBar(m_rebar, on);
}

// ---- Commands ----

bool CMainWnd::RunCommand(int id)
{
    const QList<ICommandTarget *> route = Table().Router().Route(this);
    if (!RouteUpdate(route, id).enabled)
        return false;
    return RouteCommand(route, id);
}

CCmdUI CMainWnd::CommandState(int id)
{
    return RouteUpdate(Table().Router().Route(this), id);
}

bool CMainWnd::OnCommand(int id)
{
    using namespace ShellCmd;
    if (id >= RecentFirst && id <= RecentLast) {
        m_fileCommands->OnRecent(id - RecentFirst);
        return true;
    }
    if (id >= MultiDayFirst && id <= MultiDayLast) {
        ShowView(2, id - 32866, false);
        return true;
    }
    if (id == NavigatorBar || id == TaskPad || id == DetailsPane) {
        m_central->TogglePane(id);
        UpdateItemCount();
        Table().Router().UpdateBars();
        return true;
    }
    if (id >= FilterTypeFirst && id < SavedFilterFirst + ListRangeSize) {
        const int kind = id >= SavedFilterFirst      ? CActiveFilter::KindSavedFilter
                         : id >= FilterCategoryFirst ? CActiveFilter::KindCategory
                                                     : CActiveFilter::KindItemType;
        const int first = kind == CActiveFilter::KindSavedFilter ? SavedFilterFirst
                          : kind == CActiveFilter::KindCategory  ? FilterCategoryFirst
                                                                 : FilterTypeFirst;
        m_central->ApplyFilter(kind, id - first);
        UpdateItemCount();
        return true;
    }
    for (const ViewCommand &v : kViewCommands)
        if (v.id == id) {
            if (id == ViewWorkWeek) {
                ShowView(2, 5, true);
            } else if (id == ViewMultiDay) {
                FollowMultiDayView();
                ShowView(2, m_multiDays, m_workWeek);
            } else {
                ShowView(v.kind);
            }
            return true;
        }
    if (m_printCommands && m_printCommands->OnCommand(id))
        return true;
    switch (id) {
    case FileNew:
        m_fileCommands->OnNew();
        return true;
    case FileOpen:
        m_fileCommands->OnOpen();
        return true;
    case FileClose:
        m_fileCommands->OnClose();
        return true;
    case Rename:
        m_fileCommands->OnRename();
        return true;
    case ChangePassword:
        m_fileCommands->OnChangePassword();
        return true;
    case Properties:
        m_fileCommands->OnProperties();
        return true;
    case ImportExport:
        CImportExportCommand(m_document, [this] { RefreshViews(true, true); }, this).Run();
        return true;
    case BackUp:
        m_backupCommands->OnBackUp();
        return true;
    case RestoreBackup:
        m_backupCommands->OnRestoreBackup();
        return true;
    case Archive:
        m_backupCommands->OnArchive();
        return true;
    case Find:
        if (m_central->ActiveViewKind() == 8) {
            m_central->FocusSearchText();
            return true;
        }
        m_kindBeforeSearch = m_central->ActiveViewKind();
        ShowView(8);
        return true;
    case LeaveSearch:
        if (m_kindBeforeSearch == 2) {
            FollowMultiDayView();
            ShowView(2, m_multiDays, m_workWeek);
        } else {
            ShowView(m_kindBeforeSearch >= 3 && m_kindBeforeSearch <= 7 ? m_kindBeforeSearch : 1);
        }
        return true;
    case HiddenItems:
        CViewContainer::SetShowingHiddenItems(!CViewContainer::IsShowingHiddenItems());
        m_central->Reload();
        return true;
    case ToggleToolbar:
        SetToolbarShown(!ToolbarShown());
        return true;
    case ToggleInfoBar:
        ShowBar(m_infoBar, !BarShown(m_infoBar));
        return true;
    case ToggleStatusBar:
        ShowBar(m_statusBar, !BarShown(m_statusBar));
        return true;
    case FullScreen:
        SetFullScreen(!m_fullScreen);
        return true;
    case CloseWindow:
        close();
        return true;
    case SaveAsWebPage:
        CWebPageCommand(m_document, this).Run(CWebPageCommand::StartDate(m_central->Widget()));
        return true;
    case ShowAll:
        m_central->ApplyFilter(CActiveFilter::KindNone, 0);
        UpdateItemCount();
        return true;
    case DefineFilters:
        m_central->DefineFilters();
        UpdateItemCount();
        return true;
    case ShowInDayView:
        m_central->ShowInDayView();
        UpdateInfoBar();
        UpdateItemCount();
        return true;
    default:
        // The view's own commands reach it from a pane or a bar too.
        if (ICommandTarget *view = m_central->ActiveCommandTarget())
            return view->OnCommand(id);
        return false;
    }
}

bool CMainWnd::OnUpdateCommand(int id, CCmdUI &ui)
{
    using namespace ShellCmd;
    const bool open = m_document.IsOpen();
    const bool writable = open && !m_document.IsReadOnly();
    const int kind = m_central->ActiveViewKind();
    if (m_printCommands && m_printCommands->OnUpdate(id, ui))
        return true;
    if (id >= RecentFirst && id <= RecentLast) {
        ui.Enable(!m_recent.GetPath(id - RecentFirst).isEmpty());
        return true;
    }
    if (id >= MultiDayFirst && id <= MultiDayLast) {
        FollowMultiDayView();
        ui.Enable(open);
        ui.SetCheck(open && kind == 2 && !m_workWeek && m_multiDays == id - 32866);
        return true;
    }
    // Filters by item type, category and saved filter act on the active view container.
    if (id >= FilterTypeFirst && id < SavedFilterFirst + ListRangeSize) {
        int filterKind = CActiveFilter::KindNone;
        QString filterName;
        const bool active = open && m_central->ActiveFilter(filterKind, filterName);
        ui.Enable(active);
        const QString entry = Table().Action(id) ? Table().Action(id)->text().replace(QStringLiteral("&&"), QStringLiteral("&")) : QString();
        const int entryKind = id >= SavedFilterFirst      ? CActiveFilter::KindSavedFilter
                              : id >= FilterCategoryFirst ? CActiveFilter::KindCategory
                                                          : CActiveFilter::KindItemType;
        ui.SetCheck(active && filterKind == entryKind &&
                    (entryKind == CActiveFilter::KindSavedFilter ? filterName.compare(entry, Qt::CaseInsensitive) == 0
                                                                 : filterName == entry));
        return true;
    }
    for (const ViewCommand &v : kViewCommands)
        if (v.id == id) {
            ui.Enable(open && (id != ViewWorkWeek || ProgramSettings().workDays != 0));
            const bool multiDay = open && kind == 2;
            FollowMultiDayView();
            if (id == ViewWorkWeek)
                ui.SetCheck(multiDay && m_workWeek);
            else if (id == ViewMultiDay)
                ui.SetCheck(multiDay); // the view's own command, whatever days it shows
            else
                ui.SetCheck(open && kind == v.kind);
            return true;
        }
    switch (id) {
    case FileNew:
    case FileOpen:
    case CloseWindow:
        ui.Enable(true);
        return true;
    case FileClose:
        // Full screen keeps its file: closing would leave an empty screen without a menu.
        ui.Enable(open && !m_fullScreen);
        return true;
    case Properties:
    case ImportExport:
        ui.Enable(open);
        return true;
    case SaveAsWebPage:
        ui.Enable(open);
        return true;
    case Rename:
    case ChangePassword:
        ui.Enable(writable);
        return true;
    case Find:
        ui.Enable(open);
        ui.SetCheck(open && kind == 8);
        return true;
    case LeaveSearch:
        ui.Enable(kind == 8);
        return true;
    case HiddenItems:
        ui.Enable(open && CurrentViewThirdItemEnabled(kind));
        ui.SetCheck(CViewContainer::IsShowingHiddenItems());
        return true;
    case BackUp:
    case RestoreBackup:
    case Archive:
        ui.Enable(CBackupCommands::IsEnabled(id, open, open && m_document.IsReadOnly()));
        return true;
    case ShowAll: {
        int filterKind = CActiveFilter::KindNone;
        QString filterName;
        ui.Enable(open && m_central->ActiveFilter(filterKind, filterName));
        ui.SetCheck(false);
        return true;
    }
    case DefineFilters:
        ui.Enable(writable && m_central->ActiveCommandTarget() != nullptr);
        return true;
    case CustomizeView: // run by the active container
        ui.Enable(open && m_central->ActiveCommandTarget() != nullptr);
        return true;
    case ShowInDayView:
        ui.Enable(open && m_central->CanShowInDayView());
        return true;
    case NavigatorBar:
    case TaskPad:
    case DetailsPane: {
        bool checked = false;
        ui.Enable(m_central->PaneState(id, checked));
        ui.SetCheck(checked);
        return true;
    }
    case ToggleToolbar:
        ui.SetCheck(ToolbarShown());
        ui.Enable(!m_fullScreen);
        return true;
    case ToggleInfoBar:
        ui.SetCheck(BarShown(m_infoBar));
        ui.Enable(!m_fullScreen);
        return true;
    case ToggleStatusBar:
        ui.SetCheck(BarShown(m_statusBar));
        ui.Enable(!m_fullScreen);
        return true;
    case FullScreen:
        ui.SetCheck(m_fullScreen);
        ui.Enable(open || m_fullScreen);
        return true;
    default:
        // Go to Today, Customize View, Include Past Items and the other commands of the view
        // are the active container's, wherever the focus stands.
        if (ICommandTarget *view = m_central->ActiveCommandTarget())
            return view->OnUpdateCommand(id, ui);
        return false;
    }
}

// ---- Views ----

void CMainWnd::ShowView(int kind, int days, bool workWeek)
{
    if (kind == 2) {
        m_workWeek = workWeek;
        if (days >= 2 && !workWeek)
            m_multiDays = std::clamp(days, 2, 14);
    }
    m_central->ShowView(kind, kind == 2 ? (m_workWeek ? 5 : m_multiDays) : days, kind == 2 && m_workWeek);
    UpdateInfoBar();
    UpdateItemCount();
    Table().Router().UpdateBars();
}

void CMainWnd::FollowMultiDayView()
{
    int days = 0;
    bool workWeek = false;
    if (!m_central || !m_central->MultiDayState(days, workWeek))
        return;
    m_workWeek = workWeek;
    // A work week keeps the count the view goes back to.
    if (!workWeek && days >= 2)
        m_multiDays = std::clamp(days, 2, 14);
}

void CMainWnd::UpdateInfoBar()
{
    const int kind = m_central->ActiveViewKind();
    m_infoBar->SetViewMode(kind);
    m_infoBar->SetViewToolsShown(m_document.IsOpen());
    if (!m_document.IsOpen()) {
        m_infoBar->SetTitle(tr("No data file is open"));
        return;
    }
    // The view names the period it shows; the lists name themselves as they load.
    const QString caption = m_central->PeriodCaption();
    if (!caption.isEmpty())
        m_infoBar->SetTitle(caption);
    else if (IsCalendarKind(kind)) {
        FollowMultiDayView();
        m_infoBar->SetTitle(ViewCaption(kind, m_multiDays, m_workWeek, GetToday().ToQDateTime().date(), QLocale()));
    }
}

void CMainWnd::DataFileChanged()
{
    // The pages of a preview are the old file's.
    m_printPreview->End();
    // A shown view is reloaded by the attach; the first file shows the start view.
    if (m_central->AttachDataFile()) {
        UpdateInfoBar();
        UpdateItemCount();
        Table().Router().UpdateBars();
    } else {
        const int kind = m_central->ActiveViewKind();
        FollowMultiDayView();
        ShowView(kind, kind == 2 ? m_multiDays : 0, kind == 2 && m_workWeek);
    }
    UpdateTitle();
}

void CMainWnd::UpdateItemCount()
{
    if (!m_document.IsOpen()) {
        m_statusBar->SetItemCount(-1);
        return;
    }
    // The count pane tells what the view lists: tasks in the Tasks view, events elsewhere.
    if (m_central->UpdateCountPane())
        return;
    int count = 0;
    m_document.CountItemsOfKind(m_central->ActiveViewKind() == 7 ? 2 : 1, count);
    m_statusBar->SetItemCount(count);
}

void CMainWnd::AddRecentFile(const QString &path)
{
    m_recent.Add(path);
    m_recent.WriteList(CProfile::Instance());
}

void CMainWnd::UpdateTitle()
{
    setWindowTitle(m_document.IsOpen() ? m_document.GetMainWindowTitle() : GetConstString(ConstName::ProgramName));
    UpdateInfoBar();
    m_frame.UpdateTrayIcon();
}

void CMainWnd::RefreshItemInView(const CCalendarItem &item)
{
    m_central->ItemStored(item);
    UpdateItemCount();
}

void CMainWnd::NotifyItemRescheduled(const CCalendarItem &item, const CDateTime &occurrence)
{
    m_central->ItemRescheduled(item, occurrence);
    UpdateItemCount();
}

void CMainWnd::NotifyItemChanged(std::uint32_t recordId, const CDateTime &occurrence, bool oneOccurrence, bool)
{
    m_central->ItemRemoved(recordId, occurrence, oneOccurrence);
    UpdateItemCount();
}

void CMainWnd::RefreshViews(bool rebind, bool)
{
    if (rebind) {
        DataFileChanged();
        return;
    }
    m_central->Reload();
    UpdateItemCount();
}

void CMainWnd::SelectSavedItem(std::uint32_t recordId, const CDateTime &day)
{
    m_central->SelectSavedItem(recordId, day);
}

void CMainWnd::ClearItemCount()
{
    m_statusBar->SetItemCount(-1);
}

void CMainWnd::ReadShownItems()
{
    m_central->ReadShownItems();
}

void CMainWnd::OnHourChanged()
{
    m_central->TimeChanged();
    UpdateInfoBar();
}

void CMainWnd::OnTimeChange()
{
    m_central->TimeChanged();
    UpdateInfoBar();
}

// ---- Placement and layout ----

void CMainWnd::RestoreSize()
{
    QByteArray geometry;
    if (!GetProfileBinary(Common(), GetConstString(ConstName::Data1), geometry) || !restoreGeometry(geometry)) {
        // The first size, within a small screen with room left for the frame and the panels.
        QSize size(1180, 740);
        if (const QScreen *shown = screen())
            size = size.boundedTo(shown->availableGeometry().size() * 9 / 10);
        resize(size);
    }
}

void CMainWnd::ShowFromLayout(bool fullScreen)
{
    RestoreSize();
    if (fullScreen)
        SetFullScreen(true);
    else
        show();
    BringToFront();
}

void CMainWnd::BringToFront()
{
    // Back as it was before it was minimised: full screen or maximised stays so.
    UnminimiseWindow(this, m_fullScreen ? Qt::WindowFullScreen : Qt::WindowNoState);
    show();
    raise();
    activateWindow();
    // A modal window holds the program (a dialog of this window, minimised with it): it comes
    // back over the window.
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != this && modal->isVisible()) {
        UnminimiseWindow(modal);
        modal->raise();
        modal->activateWindow();
    }
}

void CMainWnd::SaveLayout()
{
    // The preview hides the bars for its own time only.
    if (m_printPreview && m_printPreview->IsActive())
        return;
    // Full screen (the session ending under it) is saved as the window was before it: the next
    // start shows that window with its bars.
    const bool toolbar = m_fullScreen ? (m_fullScreenState & FullScreenState::Toolbar) != 0 : ToolbarShown();
    const bool infoBar =
        m_fullScreen ? (m_fullScreenState & FullScreenState::InfoBar) != 0 : BarShown(m_infoBar);
    const bool statusBar =
        m_fullScreen ? (m_fullScreenState & FullScreenState::StatusBar) != 0 : BarShown(m_statusBar);
    WriteProfileBinary(Common(), GetConstString(ConstName::Data1),
                       m_fullScreen ? m_geometryBeforeFullScreen : saveGeometry());
    WriteProfileInt(Common(), QStringLiteral("LView"), m_central->ActiveViewKind());
    WriteProfileInt(Common(), QStringLiteral("SHE"), CViewContainer::IsShowingHiddenItems() ? 1 : 0);
    WriteProfileInt(Common(), QStringLiteral("Toolbar"), toolbar ? 1 : 0);
    WriteProfileInt(Common(), QStringLiteral("Infobar"), infoBar ? 1 : 0);
    WriteProfileInt(Common(), QStringLiteral("Statusbar"), statusBar ? 1 : 0);
    if (m_central->ActiveViewKind() == 2) {
        FollowMultiDayView();
        WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("MDN"), m_multiDays);
        WriteProfileInt(QStringLiteral("MDay"), QStringLiteral("WW"), m_workWeek ? 1 : 0);
    }
    m_central->SavePaneSizes();
    CProfile::Instance().Sync();
}

void CMainWnd::SetFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    if (on) {
        // The bars as the person left them, also those a print preview hides for its own time.
        m_fullScreenState =
            SaveFullScreenState(isMaximized(), ToolbarShown(), BarShown(m_infoBar), BarShown(m_statusBar));
        m_savedGeometry = geometry();
        m_geometryBeforeFullScreen = saveGeometry();
        SetToolbarShown(false);
        ShowBar(m_infoBar, false);
        ShowBar(m_statusBar, false);
        ShowBar(MenuBar(), false);
        showFullScreen();
        CreateFullScreenBar();
        m_fullScreen = true;
        return;
    }
    DestroyFullScreenBar();
    SetToolbarShown(m_fullScreenState & FullScreenState::Toolbar);
    ShowBar(m_infoBar, m_fullScreenState & FullScreenState::InfoBar);
    ShowBar(m_statusBar, m_fullScreenState & FullScreenState::StatusBar);
    ShowBar(MenuBar(), true);
    if (m_fullScreenState & FullScreenState::Maximised)
        showMaximized();
    else {
        showNormal();
        setGeometry(m_savedGeometry);
    }
    m_fullScreen = false;
    m_fullScreenState = 0;
}

void CMainWnd::CreateFullScreenBar()
{
    // A small floating bar to switch views and leave full screen, where it was last put.
    auto *bar = new CToolBarEx(Table(), tr("Full Screen"), this);
    bar->setObjectName(QStringLiteral("fullScreenBar"));
    bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    bar->LoadToolBar(kFullScreenBarCommands);
    bar->SetImageBitmap(StripFor(kFullScreenBarCommands, 16), QSize(16, 16), 0x00FF00FF);
    const QScreen *screen = QGuiApplication::screenAt(m_savedGeometry.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect();
    bar->move(PlaceFullScreenBar(GetProfileInt(Common(), QStringLiteral("FSxy"), 0), work));
    if (!m_printPreview->IsActive())
        bar->show();
    m_fullScreenBar = bar;
    UpdateFullScreenRoom();
}

void CMainWnd::UpdateFullScreenRoom()
{
    int room = 0;
    if (m_fullScreenBar && m_fullScreenBar->isVisible()) {
        // Full screen covers the screen the bar was placed on, also before the window system
        // has moved the window there.
        const QScreen *screen = QGuiApplication::screenAt(m_savedGeometry.center());
        const QRect window = screen ? screen->geometry() : geometry();
        room = FullScreenTopRoom(m_fullScreenBar->frameGeometry(), window);
    }
    setContentsMargins(0, room, 0, 0);
}

void CMainWnd::DestroyFullScreenBar()
{
    if (!m_fullScreenBar)
        return;
    WriteProfileInt(Common(), QStringLiteral("FSxy"), PackBarPoint(m_fullScreenBar->pos()));
    delete m_fullScreenBar;
    UpdateFullScreenRoom();
    // The small bar shares the view commands' actions and gave them its small images: the
    // toolbar puts its own back.
    const int size = ToolbarImageSize();
    m_toolBar->SetImageBitmap(StripFor(kToolbarCommands, size), QSize(size, size), 0x00FF00FF);
}

void CMainWnd::CloseForExit()
{
    if (m_exiting)
        return;
    m_exiting = true;
    // The layout saved is the panes', never the preview's.
    m_printPreview->End();
    SetFullScreen(false);
    SaveLayout();
    hide();
}

void CMainWnd::closeEvent(QCloseEvent *event)
{
    if (m_exiting) {
        m_printPreview->End();
        event->accept();
        return;
    }
    // Closing while the preview shows ends the preview, and the window stays.
    if (m_printPreview->IsActive()) {
        m_printPreview->End();
        event->ignore();
        return;
    }
    if (m_closedByMinimise && m_fullScreen) {
        // Gone to the tray by minimising, the window comes back full screen as it went; it is not
        // shown out of full screen on its way.
        m_frame.SetReturnFullScreen(true);
        DestroyFullScreenBar();
    } else {
        SetFullScreen(false);
    }
    SaveLayout();
    const bool exitOnClose = GetProfileInt(Common(), GetConstString(ConstName::MWMX), 0) != 0 && !m_closedByMinimise;
    // Without a tray there is nothing to come back from: closing ends the program.
    if (m_frame.NoHide() || exitOnClose || !m_frame.HasTrayIcon()) {
        event->ignore();
        QTimer::singleShot(0, &m_frame, [frame = &m_frame] { frame->Close(); });
        return;
    }
    if (CPrintJobRunner::IsRunning()) {
        // The print job draws its progress into this window: the window goes to the tray once
        // the job is over.
        event->ignore();
        QPointer<CMainWnd> window = this;
        CPrintJobRunner::AfterRunning([window] {
            if (window)
                window->close();
        });
        return;
    }
    event->accept();
    // The notice comes once the window is gone.
    QTimer::singleShot(0, &m_frame, [frame = &m_frame] { frame->ShowTrayNotice(); });
}

void CMainWnd::showEvent(QShowEvent *event)
{
    CFrameWndEx::showEvent(event);
    // The count pane adds the TaskPad's tasks only while the TaskPad is seen, which it first is
    // now: the start view counted before the window was shown.
    UpdateItemCount();
}

void CMainWnd::RefreshLook()
{
    m_infoBar->UpdateColors();
    m_central->SettingsChanged();
    UpdateInfoBar();
    update();
    for (QWidget *child : findChildren<QWidget *>())
        child->update();
}

void CMainWnd::changeEvent(QEvent *event)
{
    CFrameWndEx::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::ApplicationPaletteChange ||
        event->type() == QEvent::ThemeChange) {
        // The dates read in the locale's formats and the menus and views draw in the desktop's
        // colours: both are taken again.
        if (event->type() == QEvent::LocaleChange)
            BuildLocaleFormats();
        else
            CMenuLook::Instance().UpdateColors(QApplication::palette(), CMenuLook::Instance().GetOptions(),
                                               screen() ? screen()->geometry().width() : 1920);
        RefreshLook();
        return;
    }
    if (event->type() != QEvent::WindowStateChange)
        return;
    // The desktop took the window out of full screen (its own key or title menu): the program
    // leaves full screen too, or the menu bar and the bars would stay hidden. Checked once the
    // change has settled, so the program's own switching is not taken for the desktop's.
    if (m_fullScreen && !isFullScreen() && !isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (m_fullScreen && !isFullScreen() && !isMinimized())
                SetFullScreen(false);
        });
    if (!isMinimized() && m_inTrayUnderDialog) {
        m_inTrayUnderDialog = false;
        CX11Windows::SetSkipTaskbar(this, false);
    }
    // Not while the preview shows: closing would only end it, and the window would stay
    // minimised, still marked as closed by minimising.
    if (isMinimized() && m_frame.HasTrayIcon() && !(m_printPreview && m_printPreview->IsActive()) &&
        GetProfileInt(Common(), GetConstString(ConstName::MWHM), 0) != 0) {
        if (QApplication::activeModalWidget()) {
            // A dialog or box waits for the person: the window cannot go from under it. It goes to
            // the tray as it is, minimised with its dialog and out of the task bar, and closes once
            // the dialog has.
            if (!m_inTrayUnderDialog) {
                m_inTrayUnderDialog = true;
                CX11Windows::SetSkipTaskbar(this, true);
            }
            return;
        }
        m_closedByMinimise = true;
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

bool CMainWnd::event(QEvent *event)
{
    // The last modal window over the window closed: a window that went to the tray under it
    // closes now, as it would have when minimised without it.
    if (event->type() == QEvent::WindowUnblocked && m_inTrayUnderDialog)
        QTimer::singleShot(0, this, [this] {
            if (!m_inTrayUnderDialog || !isMinimized() || QApplication::activeModalWidget())
                return;
            m_inTrayUnderDialog = false;
            m_closedByMinimise = true;
            close();
        });
    return CFrameWndEx::event(event);
}
