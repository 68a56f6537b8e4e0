// CMainFrame: the program's never-visible owner of the tray icon and its menu, the global hot
// keys, the document's timers and the visible main window, which it creates on Restore.
// Closing the main window leaves the program here in the tray; closing the frame ends it.
#pragma once

#include "core/document/TimerPort.h"
#include "core/system/ResultCode.h"
#include "shell/tray/HotKeySet.h"
#include "shell/tray/TrayRules.h"
#include "toolkit/commands/CommandTarget.h"

#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <map>
#include <memory>

class CCalendarDocument;
class CDayWatch;
class CDocumentEventStore;
class CItemKeyArray;
class CDocumentTaskStore;
class CItemTypeIconSource;
class CMainWnd;
class CReminderWindows;
class CTipWnd;
class CTrayIconReach;
class CX11HotKeyGrabber;
class QMenu;
class QSocketNotifier;
class QTimer;

class CMainFrame : public QObject, public ITimerPort, public ICommandTarget
{
    Q_OBJECT

  public:
    explicit CMainFrame(CCalendarDocument &document, QObject *parent = nullptr);
    ~CMainFrame() override;

    // Reads the reminders switch, grabs the hot keys, watches the clock. The tray icon comes
    // with AddTrayIcon.
    bool Create();
    void AddTrayIcon();
    // Whether the desktop has a tray host to take the icon; tests put their own answer in (an
    // empty one asks the desktop again).
    using TrayHostProbe = std::function<bool()>;
    static void SetTrayHostProbe(TrayHostProbe probe);
    // Before the crash report: the tray icon goes and no reminder window takes input.
    void RemoveTrayIconAndDisableReminders();
    bool HasTrayIcon() const { return m_tray != nullptr; }

    // The application's command target (commands the frame does not handle go there).
    void SetApplicationTarget(ICommandTarget *target) { m_appTarget = target; }
    // Runs a command through the frame and then the application.
    bool RunCommand(int id);
    CCmdUI CommandState(int id);
    // The end of the main window's command route: the frame, then the application.
    ICommandTarget &RouteTail() { return *m_routeTail; }

    // Creates or shows the main window. The start-up error is reported when the new window
    // finds no data file open.
    void Restore();
    CMainWnd *GetMainWnd() const { return m_mainWnd; }
    // The main window went to the tray by minimising while it filled the screen: the next one
    // Restore shows fills it again.
    void SetReturnFullScreen(bool on) { m_returnFullScreen = on; }
    // The failed open of the last data file at start, told when the main window first shows.
    void SetStartupError(HRESULT code, const QString &path)
    {
        m_startupError = code;
        m_startupPath = path;
    }
    // Prints: with the print dialog, or `direct` in the Memo style of the keys (the selection
    // of the shown view when there are none). The main window, when open, is the parent and
    // gives the printed view.
    void DoPrintJob(bool direct, const CItemKeyArray &keys);

    // Ends the program as the person's Exit does: refused (false) while a modal dialog runs, so
    // that an editor's changes are never dropped under it and nothing writes to a closed file,
    // and while an editor that runs without the main window is kept open by the person's answer
    // to its own Cancel.
    bool Close();
    // Ends the program on a request from outside its windows (another copy's -quit, the end of
    // the session, a termination signal) or after a failure it cannot go on after: whatever
    // menu, box or dialog is up closes as Cancel, without the questions its Cancel may ask, and
    // the program ends as Exit does.
    void EndOnRequest();
    bool IsClosing() const { return m_closing; }
    // The owner of the event loop ends it on Closed and calls TearDown once the loop has
    // returned, so that no window is deleted under code of its own still running (a menu's key
    // handler, a box's caller). Without one, Close tears down at once.
    void SetTearDownByOwner(bool on) { m_tearDownByOwner = on; }
    // What ending leaves behind goes: editors without the main window, the main window (its
    // layout saved), the hot keys, the reminder timers, the data file and the tray icon.
    void TearDown();

    // "nohide": closing the main window ends the program.
    void SetNoHide(bool on) { m_noHide = on; }
    bool NoHide() const { return m_noHide; }
    // Tells the person that the program goes on in the tray after its window closed.
    void ShowTrayNotice();
    // What the tray host reports of the icon: a click or double click restores the main window,
    // a middle click shows or hides the list of today's upcoming reminders.
    void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);
    // The list of today's upcoming reminders by the tray icon: shown filled from the reminder
    // queue (when hidden), or hidden and emptied.
    void ShowReminderList(bool show);

    bool AreRemindersOn() const { return m_remindersOn; }
    void ToggleReminders();
    // The tray icon and tip for the current reminder state and document title.
    void UpdateTrayIcon();
    int CurrentTrayIcon() const;

    // New Event (the default type, or by type index) and New Recurring Event: an event planned
    // for now in its editor, under the main window when it shows.
    void NewEvent(int id);
    // New Task: a task of the default task type in its editor, with a reminder unless the
    // options say new items come without one.
    void NewTask();

    // An editor or another dialog runs on its own, without the main window (opened from the
    // tray or a hot key): Restore, New Event, New Task, About and Options wait until it closes.
    static bool DialogRunsAlone();

    CHotKeySet &HotKeys() { return *m_hotKeys; }
    void OnHotKey(int id);

    // ITimerPort: the document's timers.
    int SetTimer(int timerId, int milliseconds) override;
    void KillTimer(int id) override;
    // Every timer comes here: today is settled, an hour change goes to the main window, then
    // the document.
    void OnTimer(int timerId);
    // The wall clock was set or the time zone changed.
    void OnTimeChange();
    // The program's clock reached a new date: the main window's views move on to it.
    void OnDayChanged();
    CDayWatch &DayWatch() const { return *m_dayWatch; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI &ui) override;

    // The open reminder windows, which the document opens as reminders come due.
    CReminderWindows &Reminders() const { return *m_reminders; }

    QMenu *TrayMenu() const { return m_trayMenu.get(); }
    // Fills and enables the tray menu as it is about to show.
    void PrepareTrayMenu();

  signals:
    void Closed();

  private:
    void BuildTrayMenu();
    void WatchClock();
    void OnClockNotifier();

    CCalendarDocument &m_document;
    ICommandTarget *m_appTarget = nullptr;
    std::unique_ptr<ICommandTarget> m_routeTail;
    std::unique_ptr<CDocumentEventStore> m_eventStore;
    std::unique_ptr<CDocumentTaskStore> m_taskStore;
    QPointer<CMainWnd> m_mainWnd;
    bool m_returnFullScreen = false;
    HRESULT m_startupError = S_OK;
    QString m_startupPath;
    bool m_remindersOn = true;
    bool m_closing = false;
    bool m_endRequested = false;
    bool m_tearDownByOwner = false;
    bool m_tornDown = false;
    bool m_noHide = false;
    CHourWatch m_hourWatch;
    CDayWatch *m_dayWatch = nullptr;
    int m_lastDayOfYear = -1;
    std::map<int, QTimer *> m_timers;
    QSystemTrayIcon *m_tray = nullptr;
    std::unique_ptr<CTrayIconReach> m_trayReach;
    std::unique_ptr<QMenu> m_trayMenu;
    CX11HotKeyGrabber *m_grabber = nullptr;
    std::unique_ptr<CHotKeySet> m_hotKeys;
    int m_clockFd = -1;
    QSocketNotifier *m_clockNotifier = nullptr;
    std::unique_ptr<CReminderWindows> m_reminders;
    std::unique_ptr<CTipWnd> m_tip;
    // What every painter of the program (views, lists, tray tip, printed tables, type menus) draws
    // the item types' icons from: the document's type list.
    std::unique_ptr<CItemTypeIconSource> m_typeIcons;
};
