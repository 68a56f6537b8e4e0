// The tray frame: tray icon and menu, hot keys, timers, Restore and Exit.
#include "shell/tray/MainFrame.h"

#include "shell/app/AppBusy.h"

#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/system/ConstStrings.h"
#include "core/system/Messages.h"
#include "core/system/Profile.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/system/AppSettings.h"
#include "editing/event/DocumentEventStore.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"
#include "core/items/TaskItem.h"
#include "editing/base/DialogEx.h"
#include "editing/base/ItemKey.h"
#include "editing/base/PrintPort.h"
#include "editing/event/EditEventDlg.h"
#include "output/print/PrintJobRunner.h"
#include "output/print/PrintStyleDlg.h"
#include "shell/mainwnd/MainWnd.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/tray/DayWatch.h"
#include "shell/tray/TrayIconReach.h"
#include "shell/tray/TrayArt.h"
#include "shell/tray/TrayNoticeDlg.h"
#include "shell/tray/X11HotKeyGrabber.h"
#include "core/system/ReadingOrder.h"
#include "toolkit/bars/TipWnd.h"
#include "views/base/CustomWnd.h"
#include "views/drawing/ItemTypeIconSource.h"
#include "views/drawing/ItemTypeMenus.h"
#include "views/drawing/TypeIconDrawing.h"
#include "shell/reminders/ReminderWindows.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QTimer>
#include <limits>
#include <malloc.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {
// The frame and the application as one link of a command route.
class CFrameRouteTail : public ICommandTarget
{
  public:
    explicit CFrameRouteTail(CMainFrame &frame) : m_frame(frame) {}
    bool OnCommand(int id) override { return m_frame.RunCommand(id); }
    // The last link: a command neither handles comes back disabled, as the route would say.
    bool OnUpdateCommand(int id, CCmdUI &ui) override
    {
        ui = m_frame.CommandState(id);
        return true;
    }

  private:
    CMainFrame &m_frame;
};
} // namespace

CMainFrame::CMainFrame(CCalendarDocument &document, QObject *parent)
    : QObject(parent), m_document(document), m_routeTail(std::make_unique<CFrameRouteTail>(*this))
{
    m_grabber = new CX11HotKeyGrabber(this);
    m_hotKeys = std::make_unique<CHotKeySet>(*m_grabber);
    connect(m_grabber, &CX11HotKeyGrabber::HotKeyPressed, this, &CMainFrame::OnHotKey);
    // Reminders that come due in the document's queue open their windows here.
    m_reminders = std::make_unique<CReminderWindows>(m_document);
    m_reminders->SetMainWindowProvider([this]() -> QWidget * { return m_mainWnd; });
    m_document.SetReminderWindowHost(m_reminders.get());
    m_dayWatch = new CDayWatch(this);
    connect(m_dayWatch, &CDayWatch::DayChanged, this, &CMainFrame::OnDayChanged);
    m_typeIcons = std::make_unique<CItemTypeIconSource>(m_document.GetItemTypes());
    SetTypeIconSource(m_typeIcons.get());
    m_tip = std::make_unique<CTipWnd>();
    m_tip->SetClock([] { return GetNow(); });
    m_tip->SetHasReminderWindow(
        [this](std::uint32_t recordId) { return m_document.FindReminderWindow(recordId) != nullptr; });
    m_tip->SetTypeIcon([](int typeIndex, int kind) {
        QPixmap icon(16, 16);
        icon.fill(Qt::transparent);
        QPainter painter(&icon);
        DrawTypeIconAt(painter, typeIndex, 0, 0, 0, kind == 2 /* a task */);
        return icon;
    });
    // The document keeps the list in step with its queue while it shows.
    m_document.SetTipWindow(m_tip.get());
}

CMainFrame::~CMainFrame()
{
    // The window it made goes with it, before the reminder windows and the printing hooks it
    // uses; the document and its file are the owner's.
    delete m_mainWnd;
    SetPrintJobPort({});
    CPrintJobRunner::SetStyleSetup({});
    CPrintJobRunner::SetPreviewStarter({});
    m_document.SetReminderWindowHost(nullptr);
    m_document.SetTipWindow(nullptr);
    m_reminders.reset();
    if (GetTypeIconSource() == m_typeIcons.get())
        SetTypeIconSource(nullptr);
    for (auto &[id, timer] : m_timers)
        delete timer;
    if (m_clockFd >= 0)
        ::close(m_clockFd);
}

void CMainFrame::DoPrintJob(bool direct, const CItemKeyArray &keys)
{
    PrintJobContext context;
    context.document = &m_document;
    if (m_mainWnd) {
        context.active = m_mainWnd->PrintContainer();
        context.parent = m_mainWnd;
    }
    CPrintJobRunner::DoPrintJob(context, direct, keys);
}

bool CMainFrame::Create()
{
    // The editors, reminder windows and lists print through the frame.
    SetPrintJobPort([this](bool direct, const CItemKeyArray &keys) { DoPrintJob(direct, keys); });
    // The print dialog's Preview posts Print Preview to the main window, which previews the
    // request the dialog wrote once the job that ran the dialog has ended.
    CPrintJobRunner::SetPreviewStarter([this] {
        QPointer<CMainWnd> window = m_mainWnd;
        QTimer::singleShot(0, this, [window] {
            if (window)
                window->RunCommand(ShellCmd::PrintPreviewRun);
        });
    });
    // The print dialog's Setup opens the options of the chosen style.
    CPrintJobRunner::SetStyleSetup([this](int styleId, QWidget *parent) {
        CDataFile &file = m_document.GetDataFile();
        CPrintStyleDlg dialog(styleId, &file, file.IsReadOnly(), parent);
        dialog.exec();
    });
    if (GetProfileInt(ConstName::Common, ConstName::KRS, 1) != 0)
        m_remindersOn = GetProfileInt(ConstName::Common, ConstName::RE, 1) != 0;
    m_hotKeys->LoadFromSettings();
    BuildTrayMenu();
    WatchClock();
    m_dayWatch->Start();
    // Reminder windows stand on the monitor chosen for them: when a monitor comes or goes they
    // are opened again where that monitor now is.
    const auto displaysChanged = [this] {
        if (m_closing || !m_document.IsOpen())
            return;
        const HRESULT hr = m_document.RecreateReminderWindows();
        if (hr != S_OK)
            m_document.HandleSessionError(hr);
    };
    connect(qApp, &QGuiApplication::screenAdded, this, displaysChanged);
    connect(qApp, &QGuiApplication::screenRemoved, this, displaysChanged);
    return true;
}

void CMainFrame::BuildTrayMenu()
{
    m_trayMenu = std::make_unique<QMenu>();
    auto add = [this](QMenu *menu, const QString &text, int id) {
        QAction *action = menu->addAction(text);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
        return action;
    };
    QMenu *menu = m_trayMenu.get();
    QAction *restore = add(menu, QStringLiteral("&Restore"), ShellCmd::Restore);
    QFont bold = restore->font();
    bold.setBold(true);
    restore->setFont(bold); // the default item
    menu->addSeparator();
    QMenu *newEvent = menu->addMenu(QStringLiteral("&New Event"));
    newEvent->setObjectName(QStringLiteral("newEventMenu"));
    QMenu *newRecurring = menu->addMenu(QStringLiteral("New Re&curring Event"));
    newRecurring->setObjectName(QStringLiteral("newRecurringMenu"));
    add(menu, QStringLiteral("New &Task"), ShellCmd::NewTask);
    menu->addSeparator();
    QMenu *sound = menu->addMenu(QStringLiteral("&Sound"));
    add(sound, QStringLiteral("&Enable"), ShellCmd::SoundEnable);
    add(sound, QStringLiteral("&Disable"), ShellCmd::SoundDisable);
    add(menu, QStringLiteral("&Minimize All Reminders"), ShellCmd::MinimiseAllReminders);
    add(menu, QStringLiteral("Restore &All Reminders"), ShellCmd::RestoreAllReminders);
    add(menu, QStringLiteral("&Enable Reminders"), ShellCmd::EnableReminders)->setCheckable(true);
    menu->addSeparator();
    add(menu, QStringLiteral("&Options..."), ShellCmd::Options);
    QMenu *help = menu->addMenu(QStringLiteral("&Help"));
    add(help, QStringLiteral("&Help Topics"), ShellCmd::HelpTopics);
    add(help, QStringLiteral("&Technical Support"), ShellCmd::Support);
    add(help, QStringLiteral("Subscribe to the Newsletter"), ShellCmd::Newsletter);
    add(help, QStringLiteral("Tessivo on the &Web"), ShellCmd::Web);
    help->addSeparator();
    add(help, QStringLiteral("&About..."), ShellCmd::About);
    menu->addSeparator();
    add(menu, QStringLiteral("E&xit"), ShellCmd::Exit);
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::PrepareTrayMenu);
    connect(menu, &QMenu::aboutToHide, this, [this] {
        if (!m_mainWnd)
            malloc_trim(0); // sitting in the tray: give memory back
    });
}

void CMainFrame::PrepareTrayMenu()
{
    // The item-type lists of New Event and New Recurring Event follow the open file.
    for (const auto &[name, first] : {std::pair{QStringLiteral("newEventMenu"), ShellCmd::NewEventFirst},
                                      std::pair{QStringLiteral("newRecurringMenu"), ShellCmd::NewRecurringFirst}}) {
        QMenu *sub = m_trayMenu->findChild<QMenu *>(name);
        if (!sub)
            continue;
        sub->clear();
        if (m_document.IsOpen()) {
            CItemTypeList &types = m_document.GetItemTypes();
            for (int i = 0; i < types.GetTypeCount() && i < 100; ++i) {
                QAction *action = sub->addAction(MenuIconOfType(i), MenuTextFromName(types.GetType(i)->GetName()));
                action->setData(first + i);
                const int id = first + i;
                connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
                if (first == ShellCmd::NewEventFirst && i == types.GetDefaultEventType()) {
                    QFont bold = action->font();
                    bold.setBold(true);
                    action->setFont(bold);
                }
            }
        }
        sub->setEnabled(!sub->isEmpty() && CommandState(first).enabled);
    }
    // While a box is up (an error, a question) the menu offers nothing.
    const bool boxOpen = GetMessageBoxNesting() > 0;
    std::function<void(QMenu *)> update = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->menu()) {
                update(action->menu());
                continue;
            }
            if (action->isSeparator() || !action->data().isValid())
                continue;
            const CCmdUI ui = CommandState(action->data().toInt());
            action->setEnabled(ui.enabled && !boxOpen);
            if (action->isCheckable())
                action->setChecked(ui.checked);
        }
    };
    update(m_trayMenu.get());
}

namespace {
CMainFrame::TrayHostProbe &TrayHostProbeSlot()
{
    static CMainFrame::TrayHostProbe probe;
    return probe;
}
} // namespace

void CMainFrame::SetTrayHostProbe(TrayHostProbe probe)
{
    TrayHostProbeSlot() = std::move(probe);
}

void CMainFrame::AddTrayIcon()
{
    const TrayHostProbe &probe = TrayHostProbeSlot();
    if (!(probe ? probe() : QSystemTrayIcon::isSystemTrayAvailable())) {
        return; // no tray here: the program lives on in its main window
    }
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        m_tray->setContextMenu(m_trayMenu.get());
        connect(m_tray, &QSystemTrayIcon::activated, this, &CMainFrame::OnTrayActivated);
    }
    UpdateTrayIcon();
    m_tray->show();
    if (!m_trayReach)
        m_trayReach = std::make_unique<CTrayIconReach>();
    m_trayReach->Follow();
}

void CMainFrame::OnTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
    case QSystemTrayIcon::Trigger: // many tray hosts send only a click, not a double click
        ShowReminderList(false);
        BringProgramToFront(nullptr);
        RunCommand(ShellCmd::Restore);
        break;
    case QSystemTrayIcon::MiddleClick:
        ShowReminderList(!m_tip->isVisible());
        break;
    case QSystemTrayIcon::Context:
        ShowReminderList(false);
        break;
    default:
        break;
    }
}

void CMainFrame::ShowReminderList(bool show)
{
    if (!show) {
        if (m_tip->isVisible()) {
            m_tip->HideAndClear();
            if (!m_mainWnd)
                malloc_trim(0); // sitting in the tray: give memory back
        }
        return;
    }
    if (m_tip->isVisible())
        return;
    m_tip->setLayoutDirection(IsRightToLeftReading() ? Qt::RightToLeft : Qt::LeftToRight);
    m_tip->SetAnchor(m_tray ? m_tray->geometry() : QRect());
    m_tip->SetRemindersOn(m_remindersOn);
    m_tip->SetReadOnly(m_document.IsOpen() && m_document.IsReadOnly());
    m_tip->SetTrayIcon(MakeTrayIcon(CurrentTrayIcon()).pixmap(16, 16));
    if (m_document.IsOpen())
        m_tip->FillIfHidden(m_document.GetQueue());
    else
        m_tip->FillIfHidden({});
    m_tip->ShowTip();
}

void CMainFrame::RemoveTrayIconAndDisableReminders()
{
    if (m_tray)
        m_tray->hide();
    m_document.EnableReminderWindows(false);
}

int CMainFrame::CurrentTrayIcon() const
{
    return ChooseTrayIcon(GetProfileInt(ConstName::Common, ConstName::OTI, 0) != 0, m_remindersOn);
}

void CMainFrame::UpdateTrayIcon()
{
    if (!m_tray)
        return;
    m_tray->setIcon(MakeTrayIcon(CurrentTrayIcon()));
    QString tip = m_document.IsOpen() ? m_document.GetMainWindowTitle() : GetConstString(ConstName::ProgramName);
    m_tray->setToolTip(tip.left(63));
}

void CMainFrame::ToggleReminders()
{
    m_remindersOn = !m_remindersOn;
    WriteProfileInt(ConstName::Common, ConstName::RE, m_remindersOn ? 1 : 0);
    UpdateTrayIcon();
}

bool CMainFrame::RunCommand(int id)
{
    const CCmdUI ui = CommandState(id);
    if (!ui.enabled)
        return false;
    QList<ICommandTarget *> route{this};
    if (m_appTarget)
        route << m_appTarget;
    return RouteCommand(route, id);
}

CCmdUI CMainFrame::CommandState(int id)
{
    QList<ICommandTarget *> route{this};
    if (m_appTarget)
        route << m_appTarget;
    return RouteUpdate(route, id);
}

void CMainFrame::NewEvent(int id)
{
    if (!m_document.IsOpen() || GetMessageBoxNesting() > 0)
        return;
    CItemTypeList &types = m_document.GetItemTypes();
    int type = types.GetDefaultEventType();
    if (id >= ShellCmd::NewRecurringFirst)
        type = id - ShellCmd::NewRecurringFirst;
    else if (id >= ShellCmd::NewEventFirst)
        type = id - ShellCmd::NewEventFirst;
    auto holder = std::make_unique<CItemRef>(CCalendarItem::KindEvent);
    CEventItem *event = holder->GetEvent();
    event->SetItemType(type);
    const CItemType *itemType = type >= 0 && type < types.GetTypeCount() ? types.GetType(type) : nullptr;
    const AppSettings &settings = ProgramSettings();
    // The program's clock, which tests set, rather than the system's directly.
    const NewEventPlan plan = PlanNewEvent(GetNow(),
                                           itemType ? itemType->GetName() : QString(), settings.newEventsAllDay != 0,
                                           settings.defaultDurationMinutes, settings.newItemsWithoutReminder != 0);
    event->SetStart(plan.start);
    event->SetDuration(CDateSpan(0, 0, plan.durationMinutes, 0));
    if (plan.reminderOn)
        event->SetFlag(CCalendarItem::FlagReminder, true);
    if (!m_eventStore)
    {
        m_eventStore = std::make_unique<CDocumentEventStore>(m_document);
        m_eventStore->SetWindowSource(MainWindowSink);
    }
    const EventEditorContext context{m_eventStore.get(), &m_document.GetMasterList(), &m_document.GetDataFile()};
    QWidget *parent = m_mainWnd && m_mainWnd->isVisible() ? m_mainWnd.data() : nullptr;
    CEditEventDlg::OpenEventEditor(std::move(holder), context, parent, id >= ShellCmd::NewRecurringFirst, false,
                                   false, false);
}

void CMainFrame::NewTask()
{
    if (!m_document.IsOpen() || m_document.IsReadOnly() || GetMessageBoxNesting() > 0)
        return;
    auto holder = std::make_unique<CItemRef>(CCalendarItem::KindTask);
    CTaskItem *task = holder->GetTask();
    task->SetItemType(m_document.GetItemTypes().GetDefaultTaskType());
    if (!ProgramSettings().newItemsWithoutReminder)
        task->SetFlag(CCalendarItem::FlagReminder, true);
    if (!m_taskStore)
    {
        m_taskStore = std::make_unique<CDocumentTaskStore>(m_document);
        m_taskStore->SetWindowSource(MainWindowSink);
    }
    TaskEditorContext context{m_taskStore.get(), &m_document.GetMasterList(), &m_document.GetDataFile()};
    context.reminderWindows = m_reminders.get();
    QWidget *parent = m_mainWnd && m_mainWnd->isVisible() ? m_mainWnd.data() : nullptr;
    CEditTaskDlg::OpenTaskEditor(std::move(holder), context, parent, false, false, false);
}

bool CMainFrame::OnCommand(int id)
{
    if (id >= ShellCmd::NewEventDefault && id < ShellCmd::NewRecurringFirst + ShellCmd::ListRangeSize) {
        NewEvent(id);
        return true;
    }
    switch (id) {
    case ShellCmd::NewTask:
        NewTask();
        return true;
    case ShellCmd::Restore:
        Restore();
        return true;
    case ShellCmd::Exit:
        Close();
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnUpdateCommand(int id, CCmdUI &ui)
{
    if (id >= ShellCmd::NewEventDefault && id < ShellCmd::NewRecurringFirst + ShellCmd::ListRangeSize) {
        const int types = m_document.IsOpen() ? m_document.GetItemTypes().GetTypeCount() : 0;
        const int index = id >= ShellCmd::NewRecurringFirst ? id - ShellCmd::NewRecurringFirst
                          : id >= ShellCmd::NewEventFirst   ? id - ShellCmd::NewEventFirst
                                                            : 0;
        ui.Enable(m_document.IsOpen() && !m_document.IsReadOnly() && index < std::max(types, 1) &&
                  GetMessageBoxNesting() == 0 && !DialogRunsAlone());
        return true;
    }
    switch (id) {
    case ShellCmd::NewTask:
        ui.Enable(m_document.IsOpen() && !m_document.IsReadOnly() && GetMessageBoxNesting() == 0 &&
                  !DialogRunsAlone());
        return true;
    case ShellCmd::Restore:
        ui.Enable(!DialogRunsAlone());
        return true;
    case ShellCmd::Exit:
        ui.Enable(true);
        return true;
    default:
        return false;
    }
}

bool CMainFrame::DialogRunsAlone()
{
    const QDialog *dialog = CDialogEx::GetCurrentDialog();
    return dialog && !dialog->parentWidget();
}

void CMainFrame::Restore()
{
    if (m_mainWnd) {
        m_mainWnd->BringToFront();
        return;
    }
    m_mainWnd = new CMainWnd(m_document, *this);
    m_reminders->WatchMainWindow(m_mainWnd);
    m_mainWnd->ShowFromLayout(std::exchange(m_returnFullScreen, false));
    if (!m_document.IsOpen() && m_startupError != S_OK) {
        const HRESULT code = m_startupError;
        m_startupError = S_OK;
        m_document.HandleOpenError(m_startupPath, code);
    }
}

namespace {
// Popup menus close, and the modal boxes and dialogs close as Cancel, innermost first, and so
// does a dialog that runs without the main window: done() skips the questions their own Cancel
// may ask. Their callers go on once their loops return, with Cancel for an answer.
void CancelWhatIsUp()
{
    for (int guard = 0; guard < 64; ++guard) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
        if (QApplication::activePopupWidget() == popup)
            break;
    }
    for (int guard = 0; guard < 64; ++guard) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->hide();
        if (QApplication::activeModalWidget() == modal)
            break;
    }
    if (QDialog *alone = CDialogEx::GetCurrentDialog(); alone && alone->isVisible())
        alone->done(QDialog::Rejected);
}

// While the program ends, a box or dialog that opens closes as Cancel once its loop runs:
// code that goes on after a cancelled one may open another before it returns.
class CCancelNewDialogs : public QObject
{
  public:
    explicit CCancelNewDialogs(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }
    ~CCancelNewDialogs() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isModal())
                QMetaObject::invokeMethod(
                    dialog, [dialog] { dialog->done(QDialog::Rejected); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

bool CMainFrame::Close()
{
    if (m_closing)
        return true;
    if (CPrintJobRunner::IsPrinting() ||
        (CPrintJobRunner::IsRunning() && !QApplication::activeModalWidget())) {
        // Pages are printing from the main window and the open file: the job is stopped, and
        // the program ends once it has let go of both. While the job's own dialog is up the
        // close is refused below, as under any dialog.
        CPrintJobRunner::CancelRunning();
        QPointer<CMainFrame> frame = this;
        CPrintJobRunner::AfterRunning([frame] {
            if (frame)
                frame->Close();
        });
        return true;
    }
    if (!m_endRequested) {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // An editor or another modal dialog is running: ending now would drop its changes and
            // let its OK write to a closed file. Show it instead.
            modal->raise();
            modal->activateWindow();
            QApplication::beep();
            return false;
        }
        // An editor that runs without the main window goes first, by its own Cancel path (which
        // may ask whether to keep its changes), before the file it writes to closes.
        if (QPointer<QDialog> dialog = CDialogEx::GetCurrentDialog()) {
            dialog->reject();
            if (dialog && dialog->isVisible())
                return false; // the person went back to it
        }
    }
    m_closing = true;
    m_hotKeys->ReleaseAll();
    // Nothing comes due any more while the program winds down.
    m_document.KillReminderTimers();
    emit Closed();
    if (!m_tearDownByOwner)
        TearDown();
    return true;
}

void CMainFrame::EndOnRequest()
{
    if (m_closing)
        return;
    if (!m_endRequested) {
        m_endRequested = true;
        new CCancelNewDialogs(this);
    }
    CancelWhatIsUp();
    Close();
}

void CMainFrame::TearDown()
{
    if (m_tornDown)
        return;
    if (CCustomWnd::IsDragUnderWay()) {
        // A drag's loop runs inside an event of one of the windows: it is called off, and the
        // windows go once it has returned.
        QPointer<CMainFrame> frame = this;
        CCustomWnd::CallOffDrag([frame] {
            if (frame)
                frame->TearDown();
        });
        return;
    }
    m_tornDown = true;
    m_closing = true;
    if (QDialog *dialog = CDialogEx::GetCurrentDialog()) {
        dialog->done(QDialog::Rejected);
        // A modeless one deletes itself later, which nothing runs to any more.
        if (auto *alone = qobject_cast<CDialogEx *>(dialog); alone && alone->IsModeless())
            delete alone;
    }
    m_hotKeys->ReleaseAll();
    if (m_mainWnd) {
        m_mainWnd->CloseForExit();
        delete m_mainWnd;
    }
    m_document.KillReminderTimers();
    m_document.CloseCalendarFile();
    if (m_tray)
        m_tray->hide();
}

void CMainFrame::OnHotKey(int id)
{
    switch (id) {
    // What the person works in comes forward first (an editor of its own runs on, rather than
    // a second one opening); from the tray the new item's editor opens without the main window.
    case HotKeyId::Restore:
        BringProgramToFront(nullptr);
        RunCommand(ShellCmd::Restore);
        break;
    case HotKeyId::NewEvent:
    case HotKeyId::NewTask:
        BringProgramToFront(nullptr);
        // A key pressed anywhere has no grey entry to show: a read-only calendar says why no
        // item is made.
        if (m_document.IsOpen() && m_document.IsReadOnly() && GetMessageBoxNesting() == 0 &&
            !DialogRunsAlone()) {
            CCalendarDocument::ShowReadOnlyMessage();
            break;
        }
        RunCommand(id == HotKeyId::NewEvent ? ShellCmd::NewEventDefault : ShellCmd::NewTask);
        break;
    case HotKeyId::MinimiseReminders:
        if (m_document.IsOpen())
            RunCommand(m_document.FindReminderWindow(0, false, true) ? ShellCmd::MinimiseAllReminders
                                                                               : ShellCmd::RestoreAllReminders);
        break;
    case HotKeyId::StopSounds:
        if (m_document.IsOpen())
            RunCommand(ShellCmd::StopAllSounds);
        break;
    default:
        break;
    }
}

int CMainFrame::SetTimer(int timerId, int milliseconds)
{
    QTimer *&timer = m_timers[timerId];
    if (!timer) {
        timer = new QTimer();
        QObject::connect(timer, &QTimer::timeout, this, [this, timerId] { OnTimer(timerId); });
    }
    timer->start(milliseconds);
    return timerId;
}

void CMainFrame::KillTimer(int id)
{
    auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second->stop();
}

void CMainFrame::OnTimer(int timerId)
{
    UpdateToday();
    const CDateTime now = GetNow();
    if (m_hourWatch.Update(now.GetHour()) && m_mainWnd)
        m_mainWnd->OnHourChanged();
    // A midnight the day watch's own timer missed (a sleep) shows here first.
    m_dayWatch->Check();
    if (timerId == CCalendarDocument::kScanTimer)
        UpdateTrayIcon();
    m_lastDayOfYear = now.GetDayOfYear();
    // An import or export is working on the file: the reminders wait for the next tick.
    if (CAppBusy::IsBusy())
        return;
    m_document.OnTimer(timerId, m_remindersOn);
}

namespace {
// Arms a timer far in the future that the kernel cancels when the wall clock is set.
bool ArmClockTimer(int fd)
{
    itimerspec farAway{};
    farAway.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
    return timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farAway, nullptr) == 0;
}
} // namespace

void CMainFrame::WatchClock()
{
    m_clockFd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_clockFd < 0)
        return;
    if (!ArmClockTimer(m_clockFd)) {
        ::close(m_clockFd);
        m_clockFd = -1;
        return;
    }
    m_clockNotifier = new QSocketNotifier(m_clockFd, QSocketNotifier::Read, this);
    connect(m_clockNotifier, &QSocketNotifier::activated, this, &CMainFrame::OnClockNotifier);
}

void CMainFrame::OnClockNotifier()
{
    std::uint64_t expirations = 0;
    // Reading fails with ECANCELED after a clock change; the timer must be armed again.
    (void)::read(m_clockFd, &expirations, sizeof expirations);
    ArmClockTimer(m_clockFd);
    OnTimeChange();
}

namespace {
// What the reminder scan does with the open windows: each looks at the clock (its mark, and
// whether its event is over); the walk stops at the first that closed with a result.
void LookAtReminderWindowsOf(CReminderWindows &windows)
{
    const CDateTime now = GetNow();
    for (IReminderWindow *window : windows.GetWindows())
        if (window->TimeTick(now) != 0)
            break;
}
} // namespace

void CMainFrame::OnTimeChange()
{
    m_document.OnTimeChange();
    if (m_mainWnd)
        m_mainWnd->OnTimeChange();
    // A clock set across midnight is a new day.
    m_dayWatch->Check();
    LookAtReminderWindowsOf(*m_reminders);
}

void CMainFrame::OnDayChanged()
{
    LookAtReminderWindowsOf(*m_reminders);
    if (m_mainWnd)
        m_mainWnd->OnTimeChange();
}

void CMainFrame::ShowTrayNotice()
{
    if (m_closing || !m_tray || !CTrayNoticeDlg::IsWanted())
        return;
    CTrayNoticeDlg notice;
    notice.exec();
}
