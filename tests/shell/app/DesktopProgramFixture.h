// The real program on the test's own desktop, as a person meets it: its boxes are real boxes, a
// clock the test sets stands in for the wall clock, and the document's timers tick when the test
// says their time has come. Helpers reach the reminder windows, the tray's menu and the boxes
// the way a person does, through the window system.
#pragma once

#include "AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "containers/base/ViewContainer.h"
#include "containers/mainbase/MainBaseWnd.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/reminders/ReminderDlg.h"
#include "shell/reminders/ReminderPlacement.h"
#include "shell/reminders/ReminderWindows.h"
#include "toolkit/navigator/DateNavigatorBar.h"
#include "toolkit/navigator/DateNavigatorWnd.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/zoom/DayZoomList.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <vector>

class DesktopProgramFixture : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        SetClock(CDateTime(2024, 3, 12, 8, 0, 0));
        // The reminders of a program that starts cascade from the first place, not from where
        // an earlier test's program left off (over the TaskPad, by then).
        CReminderPlacement::Shared().Reset();
    }
    void TearDown() override
    {
        // Whatever a failed step left up goes first, as the window manager closes it.
        for (int guard = 0; guard < 16; ++guard) {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                break;
            modal->close();
            QCoreApplication::processEvents();
        }
        // So is a dialog left running on its own (an editor from the tray): it would grey the
        // commands that wait for it in the next test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) {
                dialog->done(QDialog::Rejected); // without the questions its Cancel may ask
                if (dialog->testAttribute(Qt::WA_DeleteOnClose))
                    dialog->deleteLater();
            }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        AppStartFixture::TearDown();
        SetNowProvider({});
        ResetToday();
    }

    void SetClock(const CDateTime &now)
    {
        m_now = now;
        SetNowProvider([this] { return m_now; });
        UpdateToday();
    }
    CCalendarDocument &Doc() const { return m_app->Document(); }
    CMainFrame &Frame() const { return m_app->Frame(); }

    // The program as it starts: with its main window shown and active, or in the tray alone. The
    // reminder timers' first minute is over.
    void StartProgram(bool mainWindow)
    {
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), mainWindow ? 0 : 1);
        Start(mainWindow ? QStringList{QStringLiteral("-nohide")} : QStringList{});
        ASSERT_TRUE(Doc().IsOpen());
        if (mainWindow) {
            ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
            DesktopPerson::Activate(Window());
        } else {
            ASSERT_EQ(Window(), nullptr);
        }
        Frame().OnTimer(CCalendarDocument::kScanTimer);
    }

    // An event with a reminder 15 minutes before its start, stored as the program stores it.
    std::uint32_t AddEvent(const QString &subject, const CDateTime &start, std::uint32_t recurrence = 0,
                           std::uint32_t flags = 0)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        if (recurrence != 0)
            event.SetRecurrence(recurrence, 1, 0, start, CDateTime());
        event.SetReminder(true, CDateSpan(0, 0, 15, 0));
        event.SetFlags(event.GetFlags() | flags);
        EXPECT_EQ(Doc().StoreEvent(event, true), S_OK);
        return event.GetRecordId();
    }
    std::uint32_t AddTask(const QString &subject, const CDateTime &due, const CDateTime &remind = CDateTime())
    {
        CTaskItem task;
        task.SetSubject(subject);
        task.SetDueDate(due);
        if (remind.IsValid() && remind.Value() != 0.0) {
            task.SetReminder(true, CDateSpan());
            task.SetReminderTime(remind);
        }
        EXPECT_EQ(Doc().StoreTask(task, true), S_OK);
        return task.GetRecordId();
    }

    // Started in the tray, as the program starts without -nohide (closing the main window leaves
    // it running there), and its main window restored from there.
    void StartInTray()
    {
        StartProgram(false);
        TrayCommand(QStringLiteral("&Restore"));
        ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isVisible() && !w.isMinimized(); }));
        DesktopPerson::Activate(Window());
    }
    // Waits until the main window is there and as `is` says.
    bool MainWindowState(const std::function<bool(CMainWnd &)> &is)
    {
        return WaitUntil([&] { return Window() && is(*Window()); }, kWindowManagerMs);
    }
    // How long the window manager may take to settle a change on a machine other programs load:
    // each wait ends as soon as what it waits for holds.
    static constexpr int kWindowManagerMs = 15000;

    // The document's 20-second round, as its timer gives it, and the windows settled after it.
    void Due()
    {
        Frame().OnTimer(CCalendarDocument::kDueTimer);
        for (int i = 0; i < Frame().Reminders().Count(); ++i)
            EXPECT_TRUE(DesktopPerson::WaitShown(Frame().Reminders().WindowAt(i)));
        DesktopPerson::Settle(150);
    }
    // The reminder window of the subject that is up, or null.
    CReminderDlg *Reminder(const QString &subject) const
    {
        for (int i = 0; i < Frame().Reminders().Count(); ++i) {
            CReminderDlg *window = Frame().Reminders().WindowAt(i);
            if (window && window->Content().subject == subject && window->isVisible())
                return window;
        }
        return nullptr;
    }
    // Waits until `done` holds; false when it did not within the time.
    static bool WaitUntil(const std::function<bool()> &done, int timeoutMs = DesktopPerson::kLongWaitMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < timeoutMs)
            DesktopPerson::Settle(20);
        return done();
    }
    // Waits until the window has gone (closed or hidden).
    template <class Window>
    static bool Gone(const QPointer<Window> &window, int timeoutMs = DesktopPerson::kLongWaitMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (window && window->isVisible() && waited.elapsed() < timeoutMs)
            DesktopPerson::Settle(20);
        return !window || !window->isVisible();
    }

    // ---- The main window's panes ----
    CMainBaseArea *Area() const
    {
        return Window() ? dynamic_cast<CMainBaseArea *>(&Window()->CentralArea()) : nullptr;
    }
    CViewContainer *Active() const { return Area() ? Area()->ActiveContainer() : nullptr; }
    CDateNavigatorWnd *Navigator() const { return Area()->MainBase()->Bar()->Navigator(); }
    // The active view's window, where a person clicks its items.
    QWidget *ViewWindow() const
    {
        CCalendarViewCtrl *view = Active() ? Active()->GetViewCtrl() : nullptr;
        return view ? dynamic_cast<QWidget *>(view->GetHost()) : nullptr;
    }
    // Switches the view (a view command) and shows `day` in it with its items as the file has them.
    void ShowView(int command, const CDateTime &day)
    {
        ASSERT_TRUE(Window()->RunCommand(command));
        Active()->GoToDate(1, day);
        Window()->RefreshViews(true, true);
        DesktopPerson::Settle(200);
    }
    // Where the first entry of the subject shows in the active view's window; (-1, -1) when it
    // shows none.
    QPoint EntryPoint(const QString &subject) const
    {
        CCalendarViewCtrl *view = Active() ? Active()->GetViewCtrl() : nullptr;
        QWidget *window = ViewWindow();
        for (int i = 0; view && window && i < view->GetEntryCount(); ++i) {
            const QRect r = view->GetEntryRect(i).intersected(window->rect());
            if (view->GetEntry(i)->GetSubject() == subject && !r.isEmpty())
                return r.center();
        }
        return QPoint(-1, -1);
    }
    // Where the row of the subject is in the TaskPad's window; (-1, -1) when it has none. A row
    // out of sight is brought into it as a person does, with the mouse wheel over the pad.
    QPoint PadRow(const QString &subject)
    {
        CTaskPad *pad = Area()->TaskPad();
        pad->Refresh(true);
        DesktopPerson::Settle(100);
        return RowInSight(pad->Ctrl(), pad->Window(), subject);
    }
    // The Month view on `day`, and a click on the day's number opens the Zoom Day list.
    CDayZoomList *OpenZoom(int monthCommand, const CDateTime &day)
    {
        ShowView(monthCommand, day);
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        QWidget *viewWindow = ViewWindow();
        const QRect cell = view->GetCellRect(view->CellFromDate(day), 0);
        QPoint number(-1, -1);
        for (int y = cell.top(); y <= cell.bottom() && number.x() < 0; ++y)
            for (int x = cell.right(); x >= cell.left() && number.x() < 0; --x)
                if (int index = -1; view->HitTest(QPoint(x, y), &index) == HitDayHeader)
                    number = QPoint(x, y);
        if (number.x() < 0 || !viewWindow)
            return nullptr;
        DesktopPerson::Click(viewWindow, number);
        WaitUntil([] { return CDayZoomList::Current() && CDayZoomList::Current()->isVisible(); });
        return CDayZoomList::Current();
    }
    // Where the zoom list's row of the subject is in its list; (-1, -1) when it has none.
    static QPoint ZoomRow(CDayZoomList *zoom, const QString &subject)
    {
        QListWidget *list = zoom->GetList();
        for (int row = 0; row < zoom->GetModel().GetRowCount(); ++row)
            if (zoom->GetModel().GetRow(row)->GetSubject() == subject)
                return list->visualItemRect(list->item(row)).center();
        return QPoint(-1, -1);
    }
    // A click on the zoom list's row of the subject, then its context menu's entry.
    static void ZoomRowCommand(CDayZoomList *zoom, const QString &subject, const QString &entry)
    {
        const QPoint at = ZoomRow(zoom, subject);
        if (at.x() < 0) {
            ADD_FAILURE() << "no row of " << subject.toStdString() << " in the Zoom Day list";
            return;
        }
        DesktopPerson::Click(zoom->GetList()->viewport(), at);
        DesktopPerson::ContextMenu(zoom->GetList()->viewport(), at, {entry});
    }

    // A right click on the reminder's caption band opens its menu; the entry is clicked.
    static void CaptionCommand(CReminderDlg *window, int command)
    {
        ASSERT_NE(window, nullptr);
        const QRect band = window->Caption().BandRect(window->width());
        DesktopPerson::Click(window, QPoint(window->width() / 3, band.center().y()), 3);
        QMenu *menu = window->CaptionMenu();
        ASSERT_TRUE(DesktopPerson::WaitShown(menu));
        QAction *action = window->MenuAction(command);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        DesktopPerson::Click(menu, menu->actionGeometry(action).center());
    }
    // Where the row of the subject is in the list's window, once it shows there; (-1, -1) when
    // the list has none. A row out of sight is brought into it as a person does, with the mouse
    // wheel over the list; a row wider than the window is taken on the part that shows.
    static QPoint RowInSight(CCalendarViewCtrl &list, QWidget *window, const QString &subject)
    {
        for (int turn = 0; turn < 40; ++turn) {
            int row = -1;
            for (int i = 0; i < list.GetEntryCount() && row < 0; ++i)
                if (list.GetEntry(i)->GetSubject() == subject)
                    row = i;
            if (row < 0)
                return QPoint(-1, -1);
            const QRect r = list.GetEntryRect(row);
            if (r.top() >= 0 && r.bottom() < window->height())
                return r.intersected(window->rect()).center();
            // Wheel up (4) while the row is above what shows, down (5) while below.
            DesktopPerson::Click(window, window->rect().center(), r.top() < 0 ? 4 : 5);
        }
        return QPoint(-1, -1);
    }
    // A right click on the tray icon opens its menu; the entries named are clicked in turn (a
    // submenu's name, then its entry).
    void TrayCommand(const QStringList &entries)
    {
        const QRect icon = TrayIconRect();
        ASSERT_FALSE(icon.isEmpty()) << "no tray icon on the screen";
        DesktopPerson::ContextMenu(nullptr, icon.center(), entries);
    }
    void TrayCommand(const QString &entry) { TrayCommand(QStringList{entry}); }
    // The icon's window in the tray, once the tray has taken it in and it stands still; null when
    // it does not show.
    QWidget *TrayIconWindow() const;
    QRect TrayIconRect() const;

    // The ways a person brings the main window back from the task bar or the tray: a click or a
    // double click on the tray icon, its menu's Restore, starting the program again, and the
    // window manager (a task bar's or a pager's activation).
    enum class WayBack
    {
        TrayClick,
        TrayDoubleClick,
        TrayMenu,
        LaterStart,
        WindowManager
    };
    static constexpr WayBack kWaysBack[] = {WayBack::TrayClick, WayBack::TrayDoubleClick, WayBack::TrayMenu,
                                            WayBack::LaterStart, WayBack::WindowManager};
    static QString WayBackName(WayBack way);
    void GoBack(WayBack way);

    // A click on the page's tab in Options; the pages, once that page shows.
    static QTabWidget *ChooseTab(QWidget &dialog, const QString &page)
    {
        auto *tabs = dialog.findChild<QTabWidget *>();
        if (!tabs)
            return nullptr;
        QTabBar *bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (DesktopPerson::PlainText(bar->tabText(i)) == page && i != bar->currentIndex())
                DesktopPerson::Click(bar, bar->tabRect(i).center());
        const bool shown = WaitUntil(
            [&] { return DesktopPerson::PlainText(bar->tabText(bar->currentIndex())) == page; }, kWindowManagerMs);
        return shown ? tabs : nullptr;
    }

    // Types into the reminder's snooze field as a person does: a click into it, all of it
    // selected, the text typed.
    static void TypeSnooze(CReminderDlg *window, const QString &text)
    {
        QComboBox *combo = reinterpret_cast<QComboBox *>(window->SnoozeCombo());
        QWidget *field = combo->lineEdit() ? static_cast<QWidget *>(combo->lineEdit()) : combo;
        DesktopPerson::Click(field, QPoint(field->width() / 3, field->height() / 2));
        DesktopPerson::Keys({QStringLiteral("ctrl+a")});
        DesktopPerson::Type(text);
    }

  public:
    // The answer of a step that closes its window with the window manager's close box.
    static inline const QString kCloseBox = QStringLiteral("close box");
    // One window that comes up, and how the person answers it.
    struct Step
    {
        QString shows;  // a part of its text or title, or its class name
        QString choose; // a choice clicked first (a radio button, a check box), or empty
        QString type;   // typed into what has the focus before the answer, or empty
        // The button pressed, or "key:" and a key as xdotool names it, or kCloseBox: the window
        // manager's close box, or "click:" and a button clicked without waiting for the window
        // to close (a window that closes once the work under it goes on, a job's progress).
        QString answer;
        // The answer leaves the window up (a button that opens a dialog over it); a later step
        // answers it again.
        bool stays = false;
        // Looks at the program while the window is up, before it is answered.
        std::function<void(QWidget &)> meanwhile = {};
    };

  protected:
    // Runs `open` and answers the windows it brings up (boxes and dialogs, modal or not), in
    // turn, as the steps say. A step whose window does not come up, or comes up grey, or
    // whose button is grey, fails the test; so does a window left up after the last step.
    void Answer(const std::function<void()> &open, const std::vector<Step> &steps,
                int timeoutMs = 2 * DesktopPerson::kLongWaitMs);

    CDateTime m_now;
};

#include "shell/app/SingleInstance.h"

#include <QLocalSocket>
#include <QSystemTrayIcon>

inline QWidget *DesktopProgramFixture::TrayIconWindow() const
{
    // A person clicks the icon once it shows in the tray: until the tray has taken it in, its
    // window is up on its own at the screen's corner, and a click there reaches nothing.
    auto embedded = []() -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QSystemTrayIconSys"))
                return w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() &&
                               w->mapToGlobal(QPoint(0, 0)) != QPoint(0, 0)
                           ? w
                           : nullptr;
        return nullptr;
    };
    // Taken in, and standing still: the tray may still be making room for it.
    QRect last;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < DesktopPerson::kLongWaitMs) {
        QWidget *window = embedded();
        const QRect now = window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : QRect();
        if (!now.isEmpty() && now == last)
            return window;
        last = now;
        DesktopPerson::Settle(100);
    }
    return nullptr;
}

inline QRect DesktopProgramFixture::TrayIconRect() const
{
    QWidget *window = TrayIconWindow();
    return window ? QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) : QRect();
}

inline QString DesktopProgramFixture::WayBackName(WayBack way)
{
    switch (way) {
    case WayBack::TrayClick:
        return QStringLiteral("a click on the tray icon");
    case WayBack::TrayDoubleClick:
        return QStringLiteral("a double click on the tray icon");
    case WayBack::TrayMenu:
        return QStringLiteral("the tray menu's Restore");
    case WayBack::LaterStart:
        return QStringLiteral("the program started again");
    case WayBack::WindowManager:
        return QStringLiteral("the window manager");
    }
    return {};
}

inline void DesktopProgramFixture::GoBack(WayBack way)
{
    switch (way) {
    case WayBack::TrayClick:
    case WayBack::TrayDoubleClick: {
        QWidget *icon = TrayIconWindow();
        ASSERT_NE(icon, nullptr) << "no tray icon on the screen";
        DesktopPerson::Click(icon, QPoint(-1, -1), 1, way == WayBack::TrayDoubleClick);
        break;
    }
    case WayBack::TrayMenu:
        TrayCommand(QStringLiteral("&Restore"));
        break;
    case WayBack::LaterStart: {
        // What a later copy hands over before it ends; it leaves once the program has taken it.
        QLocalSocket copy;
        copy.connectToServer(CSingleInstance(InstanceKey()).ServerName());
        ASSERT_TRUE(copy.waitForConnected(3000));
        copy.write(QByteArray(CSingleInstance::kRestore) + '\n');
        copy.flush();
        QElapsedTimer waited;
        waited.start();
        while (!copy.canReadLine() && waited.elapsed() < DesktopPerson::kLongWaitMs)
            DesktopPerson::Settle(20);
        EXPECT_TRUE(copy.readLine().startsWith("ok")) << "the program did not take the later copy's request";
        copy.disconnectFromServer();
        break;
    }
    case WayBack::WindowManager:
        // What a task bar or a pager asks of the window manager for the window.
        ASSERT_NE(Window(), nullptr);
        DesktopPerson::Xdo({QStringLiteral("windowactivate"), QString::number(Window()->winId())});
        break;
    }
}

inline void DesktopProgramFixture::Answer(const std::function<void()> &open, const std::vector<Step> &steps,
                                          int timeoutMs)
{
    QSet<QWidget *> before;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            before.insert(w);
    std::size_t next = 0;
    QSet<QWidget *> handled;
    QList<QPointer<QWidget>> answered;
    auto matches = [](QWidget &w, const QString &shows) {
        return DesktopPerson::TextOf(w).contains(shows) ||
               QString::fromLatin1(w.metaObject()->className()) == shows;
    };
    // The windows up when each answer that is still running began. A person's next answer comes
    // once the program has taken the last one in: a window that was up before the running
    // answer waits until that answer has returned (the box it closed has left its loop), and
    // only a window the answer brought up is answered inside it.
    std::vector<QSet<QWidget *>> running;
    auto waits = [&](QWidget *w) { return !running.empty() && running.back().contains(w); };
    // The window that takes input now: the modal one, else a window the steps brought up.
    auto candidate = [&]() -> QWidget * {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible())
            return handled.contains(modal) || waits(modal) ? nullptr : modal;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->isWindow() && !before.contains(w) && !handled.contains(w) && !waits(w) &&
                w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip && !qobject_cast<QMenu *>(w) &&
                next < steps.size() && matches(*w, steps[next].shows))
                return w;
        return nullptr;
    };
    bool failed = false;
    auto answer = [&](QWidget *w) {
        const Step &step = steps[next++];
        if (!step.stays) {
            handled.insert(w);
            answered.append(w);
        }
        if (!DesktopPerson::WaitShown(w)) {
            ADD_FAILURE() << "not shown: " << step.shows.toStdString();
            failed = true;
            return;
        }
        DesktopPerson::Settle(100);
        const QString text = DesktopPerson::TextOf(*w);
        if (!matches(*w, step.shows)) {
            ADD_FAILURE() << "expected \"" << step.shows.toStdString()
                          << "\", came up: " << text.toStdString();
            failed = true;
            return;
        }
        EXPECT_TRUE(w->isEnabled()) << "grey: " << text.toStdString();
        if (step.meanwhile)
            step.meanwhile(*w);
        if (!step.choose.isEmpty()) {
            DesktopPerson::Pick(*w, step.choose);
            QAbstractButton *chosen = DesktopPerson::Button(*w, step.choose);
            EXPECT_TRUE(chosen && (!chosen->isCheckable() || chosen->isChecked()))
                << "not chosen: " << step.choose.toStdString();
        }
        if (!step.type.isEmpty())
            DesktopPerson::Type(step.type);
        if (step.answer == kCloseBox) {
            DesktopPerson::CloseBox(w);
        } else if (step.answer.startsWith(QLatin1String("click:"))) {
            DesktopPerson::Pick(*w, step.answer.mid(6));
        } else if (step.answer.startsWith(QLatin1String("key:"))) {
            DesktopPerson::Activate(w);
            DesktopPerson::Key(step.answer.mid(4));
        } else if (step.stays) {
            DesktopPerson::Pick(*w, step.answer);
        } else if (!step.answer.isEmpty()) {
            DesktopPerson::Press(*w, step.answer);
        }
    };
    auto act = [&](QWidget *w) {
        QSet<QWidget *> up;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->isVisible())
                up.insert(t);
        running.push_back(up);
        answer(w);
        running.pop_back();
    };
    // Each look is a timer of its own, armed before acting: an answer that brings up the next
    // box runs that box's loop inside it, where the next look has to come.
    QObject looks;
    std::function<void()> look = [&] {
        if (failed || next >= steps.size())
            return;
        QTimer::singleShot(25, &looks, look);
        if (QWidget *w = candidate())
            act(w);
    };
    QTimer::singleShot(25, &looks, look);
    // A window nobody answers is closed as the window manager closes it, so that the test ends.
    bool late = false;
    QTimer::singleShot(timeoutMs, &looks, [&] {
        late = true;
        DesktopPerson::Screen(QStringLiteral("unanswered"));
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    QElapsedTimer waited;
    waited.start();
    open();
    while (!failed && !late && next < steps.size() && waited.elapsed() < timeoutMs)
        DesktopPerson::Settle(25);
    failed = true; // no more looks
    if (next < steps.size())
        ADD_FAILURE() << "did not come up, or was not answered in time: " << steps[next].shows.toStdString();
    if (late)
        ADD_FAILURE() << "a window was left unanswered";
    // What was answered is gone.
    for (const QPointer<QWidget> &w : answered)
        if (!Gone(w))
            ADD_FAILURE() << "left up: " << DesktopPerson::TextOf(*w).toStdString();
}
