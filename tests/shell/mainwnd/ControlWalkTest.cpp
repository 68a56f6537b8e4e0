// A walk through the program's windows that fails on an enabled control nothing receives: a menu
// entry or toolbar button whose command no target runs, a push button or tool action without a
// connection. Dialogs the walk opens are cancelled as they come up.
#include "MainWndFixture.h"

#include <QMap>

#include "containers/customize/CustomizeCalendarViewDlg.h"
#include "containers/customize/CustomizeDateNavigatorDlg.h"
#include "containers/customize/CustomizeListViewDlg.h"
#include "containers/customize/CustomizeYearViewDlg.h"
#include "core/items/EventItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "editing/base/NotesEdit.h"
#include "shell/app/AboutDlg.h"
#include "shell/app/CalendarApp.h"
#include "shell/app/FirstRunDefaults.h"
#include "shell/sound/FakeSoundOutput.h"
#include "shell/sound/SoundPlayer.h"
#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "core/items/DisplayItem.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/system/AppSettings.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "editing/types/EditItemTypeDlg.h"
#include "output/print/PrintRequest.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/options/OptionsCommand.h"
#include "shell/options/OptionsDlg.h"
#include "shell/options/OptionsItemTypesPage.h"
#include "shell/reminders/ReminderDlg.h"
#include "shell/reminders/ReminderOptionsDlg.h"
#include "shell/reminders/ReminderWindows.h"
#include "toolkit/bars/ToolBarEx.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuEx.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/sheets/PropertySheetBase.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/ViewContextMenus.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QGroupBox>
#include <QListWidget>
#include "toolkit/menus/MenuBarEx.h"
#include <QPointer>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Whether anything listens to a signal of another object.
struct SignalPeek : QObject
{
    static int Receivers(const QObject *object, const char *signal)
    {
        return (object->*(&SignalPeek::receivers))(signal);
    }
};

bool InsideQtWidget(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QLineEdit *>(p) || qobject_cast<const QTabBar *>(p) ||
            qobject_cast<const QScrollBar *>(p) || qobject_cast<const QCalendarWidget *>(p) ||
            qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

bool ActionIsReceived(const QAction *action)
{
    if (CommandIdOf(action) != 0)
        return CCommandRouter::Instance().Update(CommandIdOf(action)).enabled;
    int n = SignalPeek::Receivers(action, SIGNAL(triggered(bool))) + SignalPeek::Receivers(action, SIGNAL(triggered())) +
            SignalPeek::Receivers(action, SIGNAL(toggled(bool)));
    if (const QActionGroup *group = action->actionGroup())
        n += SignalPeek::Receivers(group, SIGNAL(triggered(QAction *)));
    return n > 0;
}

// The enabled, shown controls of a window that nothing receives, by their text.
QStringList DeadControls(QWidget *root)
{
    QStringList dead;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(root) || !b->isEnabled() || b->isCheckable() || InsideQtWidget(b) ||
            b->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QDialogButtonBox *>(b->parentWidget()))
            continue; // the box's own role signals
        if (auto *tool = qobject_cast<QToolButton *>(b); tool && (tool->defaultAction() || tool->menu()))
            continue; // its action is looked at below
        const int n = SignalPeek::Receivers(b, SIGNAL(clicked(bool))) + SignalPeek::Receivers(b, SIGNAL(clicked())) +
                      SignalPeek::Receivers(b, SIGNAL(pressed())) + SignalPeek::Receivers(b, SIGNAL(released()));
        if (n == 0)
            dead << QStringLiteral("%1 button \"%2\" (%3)")
                        .arg(root->metaObject()->className(), b->text(), b->objectName());
    }
    QSet<QAction *> actions;
    for (QAction *a : root->findChildren<QAction *>())
        actions.insert(a);
    for (QWidget *w : root->findChildren<QWidget *>())
        if (w->isVisibleTo(root) && !qobject_cast<QMenu *>(w))
            for (QAction *a : w->actions())
                actions.insert(a);
    for (QAction *a : actions) {
        if (a->isSeparator() || a->menu() || !a->isEnabled() || !a->isVisible() || a->text().isEmpty())
            continue;
        // Only actions a person can reach: on a shown bar or button of the window.
        bool shown = false;
        for (QObject *o : a->associatedObjects())
            if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisibleTo(root) && !qobject_cast<QMenu *>(w))
                shown = true;
        if (shown && !ActionIsReceived(a))
            dead << QStringLiteral("%1 action \"%2\" (%3)").arg(root->metaObject()->className(), a->text(), a->objectName());
    }
    return dead;
}

// Cancels every modal dialog and closes every new window while it lives.
class Dismisser
{
  public:
    Dismisser()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            m_before.insert(w);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popup->close(); // a menu run by exec() blocks like a dialog
                return;
            }
            if (QWidget *modal = QApplication::activeModalWidget()) {
                if (m_inspect)
                    m_inspect(modal);
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_timer.start();
    }
    ~Dismisser() { CloseNewWindows(); }
    void CloseNewWindows()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (!m_before.contains(w) && w->isVisible() && !qobject_cast<QMenu *>(w))
                w->close();
        QApplication::processEvents();
    }
    std::function<void(QWidget *)> m_inspect;

  private:
    QSet<QWidget *> m_before;
    QTimer m_timer;
};

class ControlWalkTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        m_settingsBefore = ProgramSettings();
        CEventItem event;
        event.SetSubject(QStringLiteral("Dentist"));
        event.SetStart(CDateTime(2026, 12, 12, 10, 15));
        event.SetDuration(CDateSpan::FromMinutes(30));
        event.SetReminder(true, CDateSpan::FromMinutes(15));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        m_eventId = event.GetRecordId();
    }
    void TearDown() override
    {
        ProgramSettings() = m_settingsBefore;
        MainWndFixture::TearDown();
    }

    // Every enabled command entry of the menu (sub-menus included) runs through the route.
    void WalkMenu(QMenu *menu, QStringList &dead, const QString &path)
    {
        emit menu->aboutToShow();
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString here = path + QStringLiteral(" > ") + a->text();
            if (a->menu()) {
                WalkMenu(a->menu(), dead, here);
                continue;
            }
            if (!a->isEnabled())
                continue;
            const int id = CommandIdOf(a);
            if (id == 0) {
                if (!ActionIsReceived(a))
                    dead << here;
                continue;
            }
            if (Skipped(id) || (m_keepView && SwitchesView(id)))
                continue;
            if (TakesTheItem(id)) {
                m_deferred << qMakePair(here, id);
                continue;
            }
            if (m_reselect)
                SelectEvent(); // the last command may have taken the selection away
            // As the menu shows it when opened again: an earlier entry may have changed what applies.
            if (!CCommandRouter::Instance().Update(id).enabled)
                continue;
            m_walked.insert(id);
            Dismisser dismiss;
            dismiss.m_inspect = m_inspectModal;
            if (!CCommandRouter::Instance().Execute(id))
                dead << here + QStringLiteral(" [%1]").arg(id);
            QApplication::processEvents();
            if (!Window())
                return;
        }
    }
    // Commands that take the selected item away: each runs last, on an event of its own.
    static bool TakesTheItem(int id)
    {
        return id == ShellCmd::Cut || id == ShellCmd::Delete || id == ShellCmd::ConvertToTask ||
               id == ShellCmd::ConvertToEvent;
    }
    // Commands that show another view.
    static bool SwitchesView(int id)
    {
        using namespace ShellCmd;
        static const QSet<int> views = {ViewDay,  ViewMultiDay,  ViewWorkWeek, ViewWeek,   ViewMonth,
                                        ViewYear, ViewEventList, ViewTasks,    Find,       LeaveSearch,
                                        ShowInDayView, FileOpen, FileNew, RestoreBackup};
        return views.contains(id) || (id >= MultiDayFirst && id <= MultiDayLast);
    }
    // Commands that leave the program, replace its file or reach outside it.
    static bool Skipped(int id)
    {
        static const QSet<int> skipped = {ShellCmd::Exit,       ShellCmd::CloseWindow, ShellCmd::FileClose,
                                          ShellCmd::Web,        ShellCmd::OnlineHelp,  ShellCmd::Support,
                                          ShellCmd::Newsletter, ShellCmd::HelpTopics, ShellCmd::KeyboardShortcuts};
        return skipped.contains(id) || (id >= ShellCmd::RecentFirst && id <= ShellCmd::RecentLast);
    }

    void SelectEvent()
    {
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        for (int i = 0; view && i < view->GetEntryCount(); ++i) {
            const QRect r = view->GetEntryRect(i);
            if (r.isEmpty())
                continue;
            view->OnLeftDown(r.center(), 0);
            view->OnLeftButtonUp(r.center());
            QApplication::processEvents();
            return;
        }
    }

    AppSettings m_settingsBefore;
    std::uint32_t m_eventId = 0;
    QSet<int> m_walked;
    bool m_reselect = false;
    bool m_keepView = false; // the walk runs nothing that shows another view or file
    QList<QPair<QString, int>> m_deferred;
    std::function<void(QWidget *)> m_inspectModal; // each dialog a walked command opens
};

// Every entry of the main window's menus and every button of its toolbar, run as a person
// clicks them; a dialog or box a command opens is cancelled as it comes up.
TEST_F(ControlWalkTest, TheMainWindowMenusAndToolbarAreReceived)
{
    OpenWindow();
    QStringList dead;
    for (QAction *top : Window()->MenuBar()->actions()) {
        if (!Window())
            break;
        if (!top->menu())
            continue;
        // Each menu from the Day view with the event selected, so the item and date commands
        // are enabled as a person meets them.
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
        Active()->GoToDate(1, m_today);
        SelectEvent();
        m_reselect = top->menu()->title() == QStringLiteral("&Edit");
        WalkMenu(top->menu(), dead, top->text());
        m_reselect = false;
    }
    ASSERT_NE(Window(), nullptr);
    for (const auto &[here, id] : m_deferred) {
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
        Active()->GoToDate(1, m_today);
        CEventItem event;
        event.SetSubject(here);
        event.SetStart(CDateTime(2026, 12, 12, 14, 0));
        event.SetDuration(CDateSpan::FromMinutes(30));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        Window()->RefreshViews(true, true);
        QApplication::processEvents();
        SelectEvent();
        if (!CCommandRouter::Instance().Update(id).enabled)
            continue;
        m_walked.insert(id);
        Dismisser dismiss;
        m_messages.answer = MessageResult::Yes;
        if (!CCommandRouter::Instance().Execute(id))
            dead << here + QStringLiteral(" [%1]").arg(id);
        QApplication::processEvents();
    }
    for (QAction *a : Window()->ToolBar()->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled() || CommandIdOf(a) == 0)
            continue;
        const int id = CommandIdOf(a);
        if (Skipped(id))
            continue;
        if (m_walked.contains(id))
            continue; // the menus share the command's action
        Dismisser dismiss;
        m_walked.insert(id);
        if (!CCommandRouter::Instance().Execute(id))
            dead << QStringLiteral("toolbar > %1 [%2]").arg(a->text()).arg(id);
        QApplication::processEvents();
        ASSERT_NE(Window(), nullptr) << a->text().toStdString();
    }
    EXPECT_TRUE(dead.isEmpty()) << dead.join("\n").toStdString();
}

// The main window's own bars and panes beside each view: the caption bar's buttons, the link bar,
// the details pane and the Date Navigator bar; no shown, enabled button or action without a
// receiver.
TEST_F(ControlWalkTest, TheMainWindowsBarsAndPanesHaveNoDeadControls)
{
    OpenWindow();
    QStringList dead;
    for (const int view : {ShellCmd::ViewDay, ShellCmd::ViewWeek, ShellCmd::ViewMonth, ShellCmd::ViewYear,
                           ShellCmd::ViewEventList, ShellCmd::ViewTasks, ShellCmd::Find}) {
        ASSERT_TRUE(Window()->RunCommand(view));
        Active()->GoToDate(1, m_today);
        SelectEvent();
        QApplication::processEvents();
        CCommandTable::Instance().Router().UpdateBars();
        dead << DeadControls(Window());
    }
    dead.removeDuplicates();
    EXPECT_TRUE(dead.isEmpty()) << dead.join("\n").toStdString();
}

// The main window's own menus and its toolbar in each view, with the calendar read-write,
// read-only and with none: every enabled entry is received and runs without taking the window
// down. Each view keeps its place while its entries run.
TEST_F(ControlWalkTest, TheMainWindowCommandsAreReceivedInEveryViewAndFileState)
{
    using namespace ShellCmd;
    QStringList dead;
    const auto walkWindow = [&](const QString &where) {
        for (const QString title : {QStringLiteral("&File"), QStringLiteral("&View"), QStringLiteral("&Go")}) {
            CMenuEx *menu = Window()->TopMenu(title);
            ASSERT_NE(menu, nullptr);
            WalkMenu(menu, dead, where + QStringLiteral(" > ") + title);
            ASSERT_NE(Window(), nullptr) << qPrintable(where);
            Window()->PreviewMode().End();
            Window()->SetFullScreen(false);
        }
        for (QAction *a : Window()->ToolBar()->actions()) {
            const int id = CommandIdOf(a);
            if (a->isSeparator() || !a->isVisible() || id == 0 || SwitchesView(id) ||
                !CCommandRouter::Instance().Update(id).enabled)
                continue;
            Dismisser dismiss;
            if (!CCommandRouter::Instance().Execute(id))
                dead << where + QStringLiteral(" > toolbar > %1 [%2]").arg(a->text()).arg(id);
            QApplication::processEvents();
            ASSERT_NE(Window(), nullptr) << qPrintable(where);
            Window()->PreviewMode().End();
        }
    };
    m_keepView = true;
    for (const bool readOnly : {false, true}) {
        if (readOnly) {
            m_doc.CloseCalendarFile();
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false, true), S_OK);
        }
        OpenWindow();
        for (const int view : {ViewDay, MultiDayFirst + 1, ViewWorkWeek, ViewWeek, ViewMonth, ViewYear, ViewEventList,
                               ViewTasks, Find}) {
            ASSERT_TRUE(Window()->RunCommand(view)) << view;
            const int kind = Window()->CentralArea().ActiveViewKind();
            if (kind <= 5)
                Active()->GoToDate(1, m_today);
            SelectEvent();
            walkWindow(QStringLiteral("%1 view %2").arg(readOnly ? QStringLiteral("read-only") : QStringLiteral("read-write")).arg(view));
            ASSERT_EQ(Window()->CentralArea().ActiveViewKind(), kind) << view;
        }
        m_doc.SetTimerPort(nullptr); // the frame that owns the timers goes first
        delete Window();
        m_frame.reset();
    }
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(FileClose));
    walkWindow(QStringLiteral("no file"));
    m_keepView = false;
    EXPECT_TRUE(dead.isEmpty()) << dead.join("\n").toStdString();
}

TEST_F(ControlWalkTest, TheTrayMenuEntriesAreReceived)
{
    OpenWindow();
    QStringList dead;
    WalkMenu(m_frame->TrayMenu(), dead, QStringLiteral("tray"));
    EXPECT_TRUE(dead.isEmpty()) << dead.join("\n").toStdString();
}

// The editors, the Options pages, the item-type editor and each customisation dialog as they open
// from the main window: no shown, enabled button or tool action without a receiver.
TEST_F(ControlWalkTest, TheDialogsReachedFromTheMainWindowHaveNoDeadControls)
{
    OpenWindow();
    QStringList dead;
    auto inspectAll = [&dead](QWidget *modal) { dead << DeadControls(modal); };

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [&](CEditEventDlg &d) { dead << DeadControls(&d); }));
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { Window()->RunCommand(ShellCmd::NewTask); },
                                         [&](CEditTaskDlg &d) { dead << DeadControls(&d); }));

    ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); }, [&](COptionsDlg &d) {
        for (int page = 0; page < 5; ++page) {
            if (!d.Sheet()->SetActivePage(page))
                continue;
            QApplication::processEvents();
            dead << DeadControls(&d);
        }
        ASSERT_TRUE(d.Sheet()->SetActivePage(1));
        d.ItemTypesPage()->List()->setCurrentRow(0);
        WithDialog<CEditItemTypeDlg>([&] { d.ItemTypesPage()->EditButton()->click(); },
                                     [&](CEditItemTypeDlg &editor) { dead << DeadControls(&editor); });
    }));

    for (const int view : {ShellCmd::ViewDay, ShellCmd::ViewWeek, ShellCmd::ViewMonth, ShellCmd::ViewYear,
                           ShellCmd::ViewEventList, ShellCmd::ViewTasks}) {
        ASSERT_TRUE(Window()->RunCommand(view));
        Dismisser dismiss;
        dismiss.m_inspect = inspectAll;
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::CustomizeView)) << view;
    }
    dead.removeDuplicates();
    EXPECT_TRUE(dead.isEmpty()) << dead.join("\n").toStdString();
}

// A reminder coming due opens its window; its buttons and the editor it opens lead somewhere.
TEST_F(ControlWalkTest, AReminderWindowAndItsEditorHaveNoDeadControls)
{
    OpenWindow();
    CItemRef holder;
    holder.SetRecordId(m_eventId);
    auto event = std::make_unique<CEventItem>(m_eventId);
    ASSERT_EQ(m_doc.LoadEvent(*event), S_OK);
    holder.SetItem(std::move(event));
    ASSERT_TRUE(m_frame->Reminders().CreateReminder(holder));
    QApplication::processEvents();
    QStringList dead;
    CReminderDlg *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<CReminderDlg *>(w); r && r->isVisible())
            window = r;
    ASSERT_NE(window, nullptr);
    dead << DeadControls(window);
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { window->OpenButton()->click(); }, [&](CEditEventDlg &d) {
        dead << DeadControls(&d);
        m_messages.answer = MessageResult::No;
    }));
    EXPECT_TRUE(dead.isEmpty()) << dead.join("\n").toStdString();
}

} // namespace

namespace {

// The program as it starts: the application object on a temporary data file given on the
// command line, its hidden frame and main window, with fakes for message boxes and the sound
// device only. The Tools and Help commands and the tray's are the application's own.
class ApplicationWalkTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!qobject_cast<CMenuLookStyle *>(QApplication::style()))
            QApplication::setStyle(new CMenuLookStyle);
        m_settingsBefore = ProgramSettings();
        m_firstDay = GetFirstDayOfWeek();
        m_workWeek = GetWorkWeekMask();
        const CDateTime now(2026, 12, 12, 10, 0, 0);
        SetNowProvider([now] { return now; });
        UpdateToday();
        CSoundPlayer::SetDefaultOutput(&m_sound);
        CFirstRunDefaults::SetAutostartFolder(m_dir.filePath(QStringLiteral("autostart")));
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("UFUS"), 0); // no session bus here
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("FDOW"), 0);
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("WD"), 62);
        m_path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, QStringLiteral("Personal Calendar"), QString()),
                  S_OK);
        m_app = std::make_unique<CCalendarApp>(QStringLiteral("walk-%1").arg(QCoreApplication::applicationPid()));
        ASSERT_TRUE(m_app->InitInstance({m_path}));
        SetMessagePort(&m_messages); // in place of the real boxes the start installed
        ASSERT_TRUE(m_app->Document().IsOpen());
        ASSERT_NE(Window(), nullptr);
        Window()->resize(1280, 800);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        if (m_app) {
            m_app->Document().SetTimerPort(nullptr);
            delete Window();
            m_app.reset();
        }
        SetMessagePort(nullptr);
        CSoundPlayer::SetDefaultOutput(nullptr);
        CFirstRunDefaults::SetAutostartFolder(QString());
        ProgramSettings() = m_settingsBefore;
        SetNowProvider({});
        UpdateToday();
        SetFirstDayOfWeek(m_firstDay);
        SetWorkWeekMask(m_workWeek);
    }

    CMainWnd *Window() const { return m_app ? m_app->Frame().GetMainWnd() : nullptr; }
    CCalendarDocument &Doc() { return m_app->Document(); }

    // An event whose reminder window stands open, its item type's beep repeating.
    CReminderDlg *RingingReminder()
    {
        CItemTypeList &types = Doc().GetItemTypes();
        CItemType *type = types.GetType(0);
        CReminderSound repeating;
        repeating.SetMode(CReminderSound::DefaultBeep);
        repeating.SetRepeat(true);
        repeating.SetRepeatDelay(0, 20);
        type->SetSound(repeating);
        CEventItem event;
        event.SetSubject(QStringLiteral("Call the bank"));
        event.SetItemTypeName(type->GetName());
        event.SetStart(CDateTime(2026, 12, 12, 10, 10));
        event.SetDuration(CDateSpan::FromMinutes(30));
        event.SetReminder(true, CDateSpan::FromMinutes(15));
        EXPECT_EQ(Doc().StoreEvent(event, true), S_OK);
        CItemRef holder;
        holder.SetRecordId(event.GetRecordId());
        auto loaded = std::make_unique<CEventItem>(event.GetRecordId());
        EXPECT_EQ(Doc().LoadEvent(*loaded), S_OK);
        holder.SetItem(std::move(loaded));
        EXPECT_TRUE(m_app->Frame().Reminders().CreateReminder(holder));
        QApplication::processEvents();
        return m_app->Frame().Reminders().FindWindow(0, event.GetRecordId());
    }

    template <typename T> static bool WithDialog(const std::function<void()> &open, const std::function<void(T &)> &act)
    {
        return WithModal<T>(open, act);
    }

    TempProfile m_profile;
    QTemporaryDir m_dir;
    QString m_path;
    FakeMessagePort m_messages;
    FakeSoundOutput m_sound;
    AppSettings m_settingsBefore;
    int m_firstDay = 0;
    int m_workWeek = 62;
    std::unique_ptr<CCalendarApp> m_app;
};

// Every entry of the Tools and Help menus and of the tray menu is enabled and runs, each to what
// it names; only the ones that reach outside the program (web pages, mail) are left alone.
TEST_F(ApplicationWalkTest, TheToolsHelpAndTrayMenusReachTheirHandlers)
{
    const QSet<int> outside = {ShellCmd::Web,        ShellCmd::OnlineHelp, ShellCmd::Support,
                               ShellCmd::Newsletter, ShellCmd::Exit,       ShellCmd::KeyboardShortcuts};
    QStringList dead, opened;
    auto walk = [&](QMenu *menu, const QString &path, auto &&self) -> void {
        emit menu->aboutToShow();
        for (QAction *a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString here = path + QStringLiteral(" > ") + a->text();
            if (a->menu()) {
                self(a->menu(), here, self);
                continue;
            }
            const int id = CommandIdOf(a) ? CommandIdOf(a) : a->data().toInt();
            if (outside.contains(id))
                continue;
            // Sound Enable and Disable take turns; the other entries are always there to use.
            const bool soundSwitch = id == ShellCmd::SoundEnable || id == ShellCmd::SoundDisable;
            if (!a->isEnabled()) {
                if (!soundSwitch)
                    dead << here + QStringLiteral(" (disabled)");
                continue;
            }
            Dismisser dismiss;
            dismiss.m_inspect = [&](QWidget *modal) {
                opened << here + QStringLiteral(" -> ") + QString::fromLatin1(modal->metaObject()->className());
            };
            a->trigger();
            QApplication::processEvents();
        }
    };
    CMainWnd *window = Window();
    for (const QString &title : {QStringLiteral("&Tools"), QStringLiteral("&Help")}) {
        CMenuEx *menu = window->TopMenu(title);
        ASSERT_NE(menu, nullptr) << title.toStdString();
        walk(menu, title, walk);
    }
    walk(m_app->Frame().TrayMenu(), QStringLiteral("tray"), walk);
    EXPECT_TRUE(dead.isEmpty()) << dead.join("\n").toStdString();

    const QString joined = opened.join("\n");
    for (const char *expected : {"&Tools > &Options... -> COptionsDlg", "&Help > &About Tessivo... -> CAboutDlg",
                                 "tray > &Options... -> COptionsDlg", "tray > &Help > &About... -> CAboutDlg"})
        EXPECT_TRUE(joined.contains(QLatin1String(expected))) << expected << "\n" << joined.toStdString();
    // Help Topics without an installed help says so instead of doing nothing.
    bool told = false;
    for (const MessageBoxRequest &box : m_messages.shown)
        told = told || box.text.contains(QStringLiteral("help"), Qt::CaseInsensitive);
    EXPECT_TRUE(told);
}

// Tools > Sound > Disable silences a reminder that is ringing, not only the ones to come.
// A box the program raises without an owner of its own (Help Topics with no help installed)
// stands over the main window; a code that ends the program does end it.
TEST_F(ApplicationWalkTest, AnOwnerlessBoxStandsOverTheMainWindowAndAFatalCodeEndsTheProgram)
{
    ASSERT_TRUE(CCommandRouter::Instance().Execute(ShellCmd::HelpTopics));
    ASSERT_FALSE(m_messages.shown.isEmpty());
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("Cannot open help."));
    EXPECT_EQ(m_messages.shown.last().owner, Window());

    bool closed = false;
    QObject::connect(&m_app->Frame(), &CMainFrame::Closed, [&closed] { closed = true; });
    QuitWithCode(0x8004050A);
    EXPECT_EQ(m_messages.LastText(), QStringLiteral("Not enough resources in system.\nProgram will be unloaded."));
    EXPECT_TRUE(closed);
    m_app->Document().SetTimerPort(nullptr);
    delete Window();
    m_app.reset();
    QuitWithCode(S_OK, true);
}

TEST_F(ApplicationWalkTest, DisablingSoundStopsARingingReminder)
{
    CReminderDlg *reminder = RingingReminder();
    ASSERT_NE(reminder, nullptr);
    ASSERT_TRUE(reminder->IsSoundPlaying());
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::SoundDisable));
    EXPECT_EQ(ProgramSettings().soundOn, 0);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("SoundE"), 1), 0);
    EXPECT_FALSE(reminder->IsSoundPlaying());
    EXPECT_EQ(reminder->Player().GetMode(), CSoundPlayer::None);
}

// Convert from a reminder window's menu makes the task and opens it in the task editor, as the
// question before it promises.
TEST_F(ApplicationWalkTest, ConvertingFromAReminderOpensTheNewTask)
{
    CReminderDlg *reminder = RingingReminder();
    ASSERT_NE(reminder, nullptr);
    m_messages.answer = MessageResult::Yes;
    QString subject;
    EXPECT_TRUE(WithDialog<CEditTaskDlg>([&] { reminder->RunCommand(ReminderCmd::Convert); },
                                         [&](CEditTaskDlg &d) {
                                             if (auto *field = d.findChild<CNotesEdit *>(QStringLiteral("subject")))
                                                 subject = field->toPlainText();
                                         }));
    EXPECT_EQ(subject, QStringLiteral("Call the bank"));
    int tasks = 0;
    Doc().EnumAllTasks([&](std::uint32_t) {
        ++tasks;
        return S_OK;
    });
    EXPECT_EQ(tasks, 1);
}

} // namespace

namespace {

// What a context menu offered: each enabled entry's text and command, and the window it
// belongs to.
struct OfferedMenu
{
    QPointer<QWidget> owner;
    QList<QPair<QString, int>> enabled;
    QStringList all;
};

// The context menus of each view and of the TaskPad, opened as the menu key opens them, with an
// item selected and with none: every enabled entry reaches a handler that takes it.
class ContextMenuWalkTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        m_settingsBefore = ProgramSettings();
    }
    void TearDown() override
    {
        ProgramSettings() = m_settingsBefore;
        MainWndFixture::TearDown();
    }

    // Opens the view's context menu from the keyboard and notes what it offers.
    static OfferedMenu Offered(CCalendarViewCtrl &view)
    {
        OfferedMenu offered;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer.stop();
            emit menu->aboutToShow();
            offered.owner = menu->parentWidget();
            for (QAction *a : menu->actions()) {
                if (a->isSeparator() || a->menu())
                    continue;
                offered.all << a->text();
                if (a->isEnabled() && a->data().isValid())
                    offered.enabled << qMakePair(a->text(), a->data().toInt());
            }
            menu->close();
        });
        timer.start();
        view.OnContextMenuKey();
        timer.stop();
        QApplication::processEvents();
        return offered;
    }
    // Runs a chosen entry the way the menu's window does; false when nothing took it.
    bool RunChosen(QWidget *owner, int id)
    {
        if (auto *list = dynamic_cast<CTaskListWnd *>(owner))
            return list->RunMenuCommand(id);
        return Active()->OnCommand(id);
    }

    // A fresh event at 14:00 today and a task due today, so that a command that takes its item
    // away leaves the next one something to work on.
    void StoreFreshItems(int n)
    {
        CEventItem event;
        event.SetSubject(QStringLiteral("Event %1").arg(n));
        event.SetStart(CDateTime(2026, 12, 12, 14, 0));
        event.SetDuration(CDateSpan::FromMinutes(30));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
        CTaskItem task;
        task.SetSubject(QStringLiteral("Task %1").arg(n));
        task.SetDueDate(CDateTime(2026, 12, 12));
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        Window()->RefreshViews(true, true);
        QApplication::processEvents();
    }
    static bool SelectSubject(CCalendarViewCtrl &view, const QString &prefix)
    {
        return ClickEntry(view, [&prefix](const QString &s) { return s.startsWith(prefix); }, true);
    }
    // Every enabled entry of the menu the view shows with the item of the prefix selected (or,
    // for an empty prefix, with the given cell selected) is run on fresh items.
    void WalkMenuOf(const std::function<CCalendarViewCtrl *()> &viewOf, const QString &prefix,
                    const QString &where, QStringList &dead, QStringList &seen)
    {
        auto select = [&](CCalendarViewCtrl &view) {
            if (!prefix.isEmpty())
                return SelectSubject(view, prefix);
            const QRect cell = view.GetCellRect(view.CellFromDate(CDateTime(2026, 12, 13)), 0);
            if (cell.isEmpty())
                return false;
            view.OnLeftDown(cell.center() + QPoint(0, 2), 0);
            view.OnLeftButtonUp(cell.center() + QPoint(0, 2));
            QApplication::processEvents();
            return view.GetFirstSelectedEntry() < 0;
        };
        StoreFreshItems(m_next++);
        CCalendarViewCtrl *view = viewOf();
        ASSERT_NE(view, nullptr) << where.toStdString();
        if (!select(*view)) {
            dead << where + QStringLiteral(": nothing to select");
            return;
        }
        const OfferedMenu offered = Offered(*view);
        if (offered.all.isEmpty()) {
            dead << where + QStringLiteral(": no menu");
            return;
        }
        for (const auto &[text, id] : offered.enabled) {
            StoreFreshItems(m_next++);
            view = viewOf();
            if (!select(*view))
                continue;
            seen << where + QStringLiteral(" > ") + text;
            Dismisser dismiss;
            m_messages.answer = MessageResult::Yes;
            if (!RunChosen(offered.owner ? offered.owner.data() : nullptr, id))
                dead << where + QStringLiteral(" > %1 [%2]").arg(text).arg(id);
            QApplication::processEvents();
            ASSERT_NE(Window(), nullptr);
        }
    }

    AppSettings m_settingsBefore;
    int m_next = 0;
};

TEST_F(ContextMenuWalkTest, EveryEnabledEntryOfTheViewsAndTaskPadMenusIsTaken)
{
    OpenWindow();
    QStringList dead, seen;
    auto active = [this] { return Active()->GetViewCtrl(); };
    const std::vector<std::pair<int, const char *>> calendars = {
        {ShellCmd::ViewDay, "Day"},
        {ShellCmd::MultiDayFirst + 2, "Three days"},
        {ShellCmd::ViewWeek, "Week"},
        {ShellCmd::ViewMonth, "Month"}};
    for (const auto &[command, name] : calendars) {
        ASSERT_TRUE(Window()->RunCommand(command));
        Active()->GoToDate(1, m_today);
        WalkMenuOf(active, QStringLiteral("Event "), QString::fromLatin1(name) + QStringLiteral(" event"), dead, seen);
        WalkMenuOf(active, QString(), QString::fromLatin1(name) + QStringLiteral(" cells"), dead, seen);
    }
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    WalkMenuOf(active, QStringLiteral("Event "), QStringLiteral("Event List event"), dead, seen);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    WalkMenuOf(active, QStringLiteral("Task "), QStringLiteral("Tasks task"), dead, seen);

    // The TaskPad beside the Day view.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    for (const int pane : {ShellCmd::NavigatorBar, ShellCmd::TaskPad}) {
        CCommandTable::Instance().Router().UpdateBars();
        if (!Window()->CommandState(pane).checked) {
            ASSERT_TRUE(Window()->RunCommand(pane));
        }
    }
    QApplication::processEvents();
    ASSERT_NE(Area()->TaskPad(), nullptr);
    auto pad = [this]() -> CCalendarViewCtrl * { return &Area()->TaskPad()->Ctrl(); };
    WalkMenuOf(pad, QStringLiteral("Task "), QStringLiteral("TaskPad task"), dead, seen);

    EXPECT_TRUE(dead.isEmpty()) << dead.join("\n").toStdString() << "\n--- run:\n" << seen.join("\n").toStdString();
    EXPECT_GT(seen.size(), 20) << seen.join("\n").toStdString();
}

} // namespace

namespace {

// Print from an item's menu prints a Memo of the selected items; File, Print on the Event List
// afterwards offers the list's Table of every item again, not the earlier selection.
TEST_F(ContextMenuWalkTest, FilePrintAfterPrintingAnItemFromItsMenuOffersTheWholeTable)
{
    OpenWindow();
    StoreFreshItems(1);
    StoreFreshItems(2);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    ASSERT_TRUE(SelectSubject(*Active()->GetViewCtrl(), QStringLiteral("Event ")));
    {
        Dismisser dismiss; // the print dialog of the Memo
        ASSERT_TRUE(Active()->OnCommand(kCmdPrintItems));
        QApplication::processEvents();
    }
    ASSERT_EQ(CurrentPrintRequest().style, 64);
    int style = 0;
    std::uint32_t flags = 0xFFFF;
    {
        Dismisser dismiss;
        dismiss.m_inspect = [&](QWidget *) {
            style = CurrentPrintRequest().style;
            flags = CurrentPrintRequest().flags;
        };
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::Print));
        QApplication::processEvents();
    }
    EXPECT_EQ(style, 262);
    EXPECT_EQ(flags & PrintRequest::FlagSelectedOnly, 0u);
}

} // namespace

namespace {

// The letter a menu text underlines ("&&" is a plain ampersand); none when it has no mnemonic.
QChar MnemonicOf(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

// Each menu's entries as the menu shows them: a letter that leads to two entries of one menu only
// highlights the first, so Alt and the letter never reach the second.
void CollectLetterClashes(QMenu *menu, const QString &path, QStringList &clashes)
{
    emit menu->aboutToShow();
    QMap<QChar, QStringList> owners;
    for (QAction *a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible())
            continue;
        if (const QChar letter = MnemonicOf(a->text()); !letter.isNull())
            owners[letter] << a->text();
        if (a->menu())
            CollectLetterClashes(a->menu(), path + QStringLiteral(" > ") + a->text(), clashes);
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value().size() > 1)
            clashes << path + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
}


// The letters Alt reaches in a dialog as it stands: its shown buttons, group boxes, tabs and
// labels with a buddy. A letter twice on one page only ever reaches the first (Qt takes turns
// between them), and a label's letter without a buddy reaches nothing.
void CollectShownLetterClashes(QWidget *root, const QString &where, QStringList &clashes)
{
    QMap<QChar, QStringList> owners;
    const auto add = [&](const QString &text, const QString &kind) {
        if (const QChar letter = MnemonicOf(text); !letter.isNull())
            owners[letter] << kind + QStringLiteral(" \"") + text + QLatin1Char('"');
    };
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w)) {
            const QString text = label->text();
            if (label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)) || MnemonicOf(text).isNull())
                continue;
            if (!label->buddy())
                clashes << where + QStringLiteral(": label \"") + text + QStringLiteral("\" has no buddy");
            else
                add(text, QStringLiteral("label"));
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            add(button->text(), QStringLiteral("button"));
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            add(group->title(), QStringLiteral("group"));
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    add(tabs->tabText(i), QStringLiteral("tab"));
        }
    }
    for (auto it = owners.cbegin(); it != owners.cend(); ++it)
        if (it.value().size() > 1)
            clashes << where + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
}

// The same on each page of the dialog's sheets, as a person turns them; Qt's own dialogs are
// left out.
void CollectDialogLetterClashes(QWidget *dialog, QStringList &clashes)
{
    const QString name = QString::fromLatin1(dialog->metaObject()->className());
    if (name.startsWith(QLatin1Char('Q')))
        return;
    QApplication::processEvents();
    QList<QTabWidget *> sheets;
    for (QTabWidget *tabs : dialog->findChildren<QTabWidget *>())
        if (tabs->isVisibleTo(dialog))
            sheets << tabs;
    if (sheets.isEmpty()) {
        CollectShownLetterClashes(dialog, name, clashes);
        return;
    }
    for (QTabWidget *tabs : sheets)
        for (int page = 0; page < tabs->count(); ++page) {
            if (auto *sheet = qobject_cast<CPropertySheetBase *>(tabs))
                sheet->SetActivePage(page);
            else
                tabs->setCurrentIndex(page);
            QApplication::processEvents();
            CollectShownLetterClashes(dialog, name + QStringLiteral(" > ") + tabs->tabText(page), clashes);
        }
}
} // namespace

TEST_F(ControlWalkTest, EachMenuLetterLeadsToOneEntry)
{
    OpenWindow();
    QStringList clashes;
    QMap<QChar, QStringList> bar;
    for (QAction *top : Window()->MenuBar()->actions()) {
        if (const QChar letter = MnemonicOf(top->text()); !letter.isNull() && top->isVisible())
            bar[letter] << top->text();
        if (top->menu())
            CollectLetterClashes(top->menu(), top->text(), clashes);
    }
    for (auto it = bar.cbegin(); it != bar.cend(); ++it)
        if (it.value().size() > 1)
            clashes << QStringLiteral("menu bar: ") + it.value().join(QStringLiteral(", "));
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
}

// Every dialog the main window's menus open, and those its editors and Options pages open in
// turn: each letter on a page leads to one control.
TEST_F(ControlWalkTest, EachDialogLetterLeadsToOneControl)
{
    OpenWindow();
    QStringList clashes, seen;
    m_inspectModal = [&](QWidget *modal) {
        seen << QString::fromLatin1(modal->metaObject()->className());
        CollectDialogLetterClashes(modal, clashes);
    };
    QStringList dead;
    for (QAction *top : Window()->MenuBar()->actions()) {
        if (!Window() || !top->menu())
            continue;
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
        Active()->GoToDate(1, m_today);
        SelectEvent();
        m_reselect = top->menu()->title() == QStringLiteral("&Edit");
        WalkMenu(top->menu(), dead, top->text());
        m_reselect = false;
    }
    m_inspectModal = {};
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(seen.isEmpty());

    // The dialogs behind the dialogs' own buttons.
    const auto inner = [&](QWidget &outer, const QString &text) {
        for (QAbstractButton *b : outer.findChildren<QAbstractButton *>())
            if (b->text() == text && b->isVisible() && b->isEnabled()) {
                Dismisser dismiss;
                dismiss.m_inspect = [&](QWidget *modal) { CollectDialogLetterClashes(modal, clashes); };
                b->click();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                          [&](CEditEventDlg &d) { EXPECT_TRUE(inner(d, QStringLiteral("Set&up..."))); }));
    ASSERT_TRUE(WithDialog<CEditTaskDlg>([&] { Window()->RunCommand(ShellCmd::NewTask); },
                                         [&](CEditTaskDlg &d) { EXPECT_TRUE(inner(d, QStringLiteral("Set&up..."))); }));
    ASSERT_TRUE(WithDialog<COptionsDlg>([&] { RunOptionsCommand(m_doc, *m_frame); }, [&](COptionsDlg &d) {
        CollectDialogLetterClashes(&d, clashes);
        ASSERT_TRUE(d.Sheet()->SetActivePage(1));
        d.ItemTypesPage()->List()->setCurrentRow(0);
        WithDialog<CEditItemTypeDlg>([&] { d.ItemTypesPage()->EditButton()->click(); },
                                     [&](CEditItemTypeDlg &editor) {
                                         CollectDialogLetterClashes(&editor, clashes);
                                         EXPECT_TRUE(inner(editor, QStringLiteral("&Sound...")));
                                     });
    }));

    // A reminder window as it comes due.
    CItemRef holder;
    holder.SetRecordId(m_eventId);
    auto event = std::make_unique<CEventItem>(m_eventId);
    ASSERT_EQ(m_doc.LoadEvent(*event), S_OK);
    holder.SetItem(std::move(event));
    ASSERT_TRUE(m_frame->Reminders().CreateReminder(holder));
    QApplication::processEvents();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *r = qobject_cast<CReminderDlg *>(w); r && r->isVisible())
            CollectDialogLetterClashes(r, clashes);

    clashes.removeDuplicates();
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join(QLatin1Char('\n')).toStdString();
}
