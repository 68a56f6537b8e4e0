// Where the reminder windows stand on a real desktop, measured through the window manager's
// stacking and states: pinned or not, with "Make ALL reminder windows topmost" and "Hide window
// when minimized" on and off (set through Options), and the main window normal, filling the
// screen, minimised and in the tray: each reminder is on screen and above the main window.
#include "shell/app/DesktopProgramFixture.h"

#include "common/desktop/WindowStacking.h"
#include "core/items/ItemTestUtil.h"
#include "shell/mainwnd/ShellCommands.h"
#include "shell/reminders/ReminderCaption.h"
#include "toolkit/controls/FlatButton.h"
#include "toolkit/controls/TimeComboBox.h"
#include "toolkit/controls/TreeOptionsCtrl.h"
#include "toolkit/menus/MenuBarEx.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

namespace {

class ReminderStackingDesktopTest : public DesktopProgramFixture
{
  protected:
    // Sets the two switches of Options' Advanced page as a person does: a click on each one
    // that is not as wanted, then OK.
    void SetThroughOptions(bool allOnTop, bool hideWhenMinimised)
    {
        Step step{QStringLiteral("COptionsDlg"), {}, {}, QStringLiteral("OK")};
        step.meanwhile = [&](QWidget &dialog) {
            QTabWidget *tabs = ChooseTab(dialog, QStringLiteral("Advanced"));
            ASSERT_NE(tabs, nullptr);
            auto *tree = tabs->currentWidget()->findChild<CTreeOptionsCtrl *>();
            ASSERT_NE(tree, nullptr);
            const std::pair<const char *, bool> wanted[] = {
                {"Make ALL reminder windows topmost", allOnTop},
                {"Hide window when minimized", hideWhenMinimised}};
            for (const auto &[text, on] : wanted) {
                const QList<QTreeWidgetItem *> found =
                    tree->findItems(QString::fromLatin1(text), Qt::MatchExactly | Qt::MatchRecursive);
                ASSERT_EQ(found.size(), 1) << text;
                QTreeWidgetItem *item = found.first();
                if (tree->GetCheck(item) == on)
                    continue;
                tree->scrollToItem(item);
                DesktopPerson::Settle(50);
                DesktopPerson::Click(tree->viewport(), tree->visualItemRect(item).center());
                EXPECT_TRUE(WaitUntil([&] { return tree->GetCheck(item) == on; }, kWindowManagerMs)) << text;
            }
        };
        Answer(
            [this] {
                DesktopPerson::Activate(Window());
                Window()->RunCommand(ShellCmd::Options);
            },
            {step});
        ASSERT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("AOT"), 0), allOnTop ? 1 : 0);
        ASSERT_EQ(GetProfileInt(QStringLiteral("Common"), QStringLiteral("MWHM"), 0),
                  hideWhenMinimised ? 1 : 0);
    }

    // A reminder for an event that comes due now, shown as the timers show it.
    CReminderDlg *ComesDue(const QString &subject)
    {
        SetClock(At(2024, 3, 12, 8, 0));
        AddEvent(subject, At(2024, 3, 12, 9, 0));
        SetClock(At(2024, 3, 12, 8, 50));
        Due();
        return Reminder(subject);
    }

    // A click on the window's caption pin, as a person pins or unpins it.
    static void ClickPin(CReminderDlg *window, bool pinned)
    {
        ASSERT_NE(window, nullptr);
        const QRect pin = window->Caption().ButtonRect(HitAlwaysOnTop, window->width());
        ASSERT_FALSE(pin.isEmpty());
        DesktopPerson::Click(window, pin.center());
        const bool took = WaitUntil([&] { return window->IsTopmost() == pinned; }, kWindowManagerMs);
        if (!took)
            DesktopPerson::Screen(QStringLiteral("reminder-stacking-pin"));
        ASSERT_TRUE(took) << "the pin took no click: " << WindowStacking::Describe({window}).toStdString();
        // Done once the window manager keeps the window above others, or no longer does.
        ASSERT_TRUE(WaitUntil(
            [&] {
                return WindowStacking::States(window).contains(QStringLiteral("_NET_WM_STATE_ABOVE")) ==
                       pinned;
            },
            kWindowManagerMs))
            << WindowStacking::Describe({window}).toStdString();
    }

    // A row of the settings the table runs under.
    struct Row
    {
        bool allOnTop;
        bool hideWhenMinimised;
    };
    static QString NameOf(const Row &row)
    {
        return QStringLiteral("%1 on top, %2 hide when minimised")
            .arg(row.allOnTop ? "all" : "not all")
            .arg(row.hideWhenMinimised ? "" : "no");
    }

    // Two reminders that come due: one left as it comes (unpinned by the person when all are
    // topmost), one pinned with its caption pin.
    QList<QPointer<CReminderDlg>> LooseAndPinned(const QString &settings, bool allOnTop)
    {
        QPointer<CReminderDlg> loose = ComesDue(QStringLiteral("Loose ") + settings);
        QPointer<CReminderDlg> pinned = ComesDue(QStringLiteral("Pinned ") + settings);
        if (!loose || !pinned) {
            ADD_FAILURE() << "a reminder did not come up";
            return {};
        }
        if (allOnTop)
            ClickPin(loose, false);
        if (!pinned->IsTopmost())
            ClickPin(pinned, true);
        return {loose, pinned};
    }

    // Each reminder answered with Accept, the one on top first: each one's Accept is then in sight.
    void AcceptAll(QList<QPointer<CReminderDlg>> reminders)
    {
        std::sort(reminders.begin(), reminders.end(), [](const auto &a, const auto &b) {
            return WindowStacking::PlaceOf(a) > WindowStacking::PlaceOf(b);
        });
        for (const QPointer<CReminderDlg> &w : reminders) {
            ASSERT_TRUE(w);
            DesktopPerson::Activate(w);
            DesktopPerson::Click(w->AcceptButton());
            EXPECT_TRUE(Gone(w, kWindowManagerMs));
        }
    }

    // Each reminder is on screen and above the main window (when that is on screen at all), as
    // the window manager stacks them.
    void ExpectInSight(const QList<QPointer<CReminderDlg>> &reminders, const QString &cell)
    {
        SCOPED_TRACE(cell.toStdString());
        auto all = [&] {
            QList<QWidget *> windows{Window()};
            for (const auto &r : reminders)
                windows << r.data();
            return windows;
        };
        // The window manager settles what a change asked of it; a cell is measured once it has.
        auto inSight = [&] {
            for (const auto &r : reminders)
                if (!r || !WindowStacking::Above(r, Window()))
                    return false;
            return true;
        };
        const bool ok = WaitUntil([&] { return inSight() && PinnedOnTop(reminders); }, kWindowManagerMs);
        EXPECT_TRUE(ok) << WindowStacking::Describe(all()).toStdString();
        if (!ok)
            DesktopPerson::Screen(QStringLiteral("reminder-stacking-") + QString(cell).replace(u' ', u'-'));
    }

    // Each pinned reminder stands above every one not pinned, as a window always on top does.
    static bool PinnedOnTop(const QList<QPointer<CReminderDlg>> &reminders)
    {
        for (const auto &pinned : reminders)
            for (const auto &loose : reminders)
                if (pinned && loose && pinned->IsTopmost() && !loose->IsTopmost() &&
                    !WindowStacking::Above(pinned, loose))
                    return false;
        return true;
    }

    static QList<QWidget *> Windows(QWidget *first, const QList<QPointer<CReminderDlg>> &reminders)
    {
        QList<QWidget *> windows{first};
        for (const auto &r : reminders)
            windows << r.data();
        return windows;
    }

    // The main window as it was (full screen or not) on the screen, the modal window above it
    // and above the reminders not pinned, every reminder on the screen above the main window and
    // greyed while the modal window takes the input.
    void ExpectBackUnder(QWidget &modal, bool fullScreen, const QList<QPointer<CReminderDlg>> &reminders,
                         const QString &cell)
    {
        SCOPED_TRACE(cell.toStdString());
        auto mainBack = [&] {
            CMainWnd *w = Window();
            if (!w || !w->isVisible() || w->isMinimized() || w->isFullScreen() != fullScreen ||
                !WindowStacking::OnScreen(w))
                return false;
            const QStringList states = WindowStacking::States(w);
            return states.contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN")) == fullScreen &&
                   !states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
        };
        auto modalOnTop = [&] {
            if (!WindowStacking::Above(&modal, Window()))
                return false;
            for (const auto &r : reminders)
                if (r && !r->IsTopmost() && !WindowStacking::Above(&modal, r))
                    return false;
            return true;
        };
        auto remindersInSight = [&] {
            for (const auto &r : reminders)
                if (!r || !WindowStacking::Above(r, Window()) || r->AcceptButton()->isEnabled())
                    return false;
            return PinnedOnTop(reminders);
        };
        const bool ok =
            WaitUntil([&] { return mainBack() && modalOnTop() && remindersInSight(); }, kWindowManagerMs);
        EXPECT_TRUE(mainBack()) << "the main window is not back as it was";
        EXPECT_TRUE(modalOnTop()) << "the modal window is not on top";
        EXPECT_TRUE(remindersInSight()) << "the reminders are not in sight above the main window";
        if (!ok) {
            ADD_FAILURE() << WindowStacking::Describe(Windows(&modal, reminders) << Window()).toStdString();
            DesktopPerson::Screen(QStringLiteral("reminder-modal-") + QString(cell).replace(u' ', u'-'));
        }
    }

    // The main window minimised under the modal window, to the task bar or (with "Hide window
    // when minimized") to the tray: it stays the program's, out of the task bar in the tray, and
    // every reminder stays on the screen, pinned or not.
    void MinimiseUnder(bool toTray, const QList<QPointer<CReminderDlg>> &reminders, const QString &cell)
    {
        SCOPED_TRACE(cell.toStdString());
        ASSERT_NE(Window(), nullptr);
        const QStringList minimise{QStringLiteral("windowminimize"), QString::number(Window()->winId())};
        auto minimised = [&] { return Window() && Window()->isMinimized() && !WindowStacking::OnScreen(Window()); };
        DesktopPerson::Xdo(minimise);
        // On a loaded machine the window manager may take the request while the window it just
        // brought back is still being activated, and leave it up: the person clicks again.
        if (!WaitUntil(minimised, kWindowManagerMs / 3))
            DesktopPerson::Xdo(minimise);
        ASSERT_TRUE(WaitUntil(minimised, kWindowManagerMs))
            << "not minimised: " << WindowStacking::Describe({Window()}).toStdString();
        if (toTray)
            EXPECT_TRUE(WaitUntil(
                [&] {
                    return WindowStacking::States(Window()).contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"));
                },
                kWindowManagerMs))
                << "still in the task bar";
        auto onScreen = [&] {
            for (const auto &r : reminders)
                if (!r || !WindowStacking::OnScreen(r))
                    return false;
            return PinnedOnTop(reminders);
        };
        const bool ok = WaitUntil(onScreen, kWindowManagerMs);
        EXPECT_TRUE(ok) << "a reminder went with the main window: "
                        << WindowStacking::Describe(Windows(Window(), reminders)).toStdString();
        if (!ok)
            DesktopPerson::Screen(QStringLiteral("reminder-minimised-") + QString(cell).replace(u' ', u'-'));
    }

    // A modal window a person leaves up while the main window goes to the task bar or the tray
    // and comes back: what opens it, what the person types into it, whether that is still there,
    // and the answer that closes it.
    struct ModalCase
    {
        QString name;
        int command;
        QString shows;
        std::function<void(QWidget &)> type;
        std::function<bool(QWidget &)> kept;
        QString answer;
        // The answer taken: what it stored.
        std::function<void()> after;
    };
    void WaysBackUnder(const ModalCase &modal);

    // A key on the main window, once it has the keys.
    void PressOnMainWindow(const QString &key)
    {
        DesktopPerson::Activate(Window());
        ASSERT_TRUE(WaitUntil([&] { return Window()->isActiveWindow(); }, kWindowManagerMs));
        DesktopPerson::Key(key);
    }

};

TEST_F(ReminderStackingDesktopTest, RemindersStayOnScreenAboveTheMainWindowInEveryState)
{
    const Row rows[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    ASSERT_NO_FATAL_FAILURE(StartInTray());
    // The frame the window manager says it drew, which the close box falls back on, has a title.
    EXPECT_GT(WindowStacking::FrameExtents(Window()).top(), 4);
    for (const Row &row : rows) {
        const QString settings = NameOf(row);
        SCOPED_TRACE(settings.toStdString());
        SetThroughOptions(row.allOnTop, row.hideWhenMinimised);

        // Normal: one reminder left as it comes, one pinned.
        const QList<QPointer<CReminderDlg>> both = LooseAndPinned(settings, row.allOnTop);
        ASSERT_EQ(both.size(), 2);
        QPointer<CReminderDlg> loose = both[0];
        QPointer<CReminderDlg> pinned = both[1];
        ExpectInSight({loose, pinned}, QStringLiteral("normal"));
        // The person clicks the main window: it comes to the front, under the reminders.
        DesktopPerson::Activate(Window());
        ExpectInSight({loose, pinned}, QStringLiteral("normal, the main window active"));

        // Full screen, and one that comes due during it.
        PressOnMainWindow(QStringLiteral("F11"));
        ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isFullScreen(); }));
        DesktopPerson::Activate(Window());
        ExpectInSight({loose, pinned}, QStringLiteral("full screen"));
        QPointer<CReminderDlg> during = ComesDue(QStringLiteral("During ") + settings);
        ASSERT_TRUE(during);
        DesktopPerson::Activate(Window());
        ExpectInSight({loose, pinned, during}, QStringLiteral("due in full screen"));

        // Pinned, then unpinned, over the full-screen main window.
        ClickPin(loose, true);
        DesktopPerson::Activate(Window());
        ExpectInSight({loose, pinned, during}, QStringLiteral("pinned over full screen"));
        ClickPin(loose, false);
        ExpectInSight({loose, pinned, during}, QStringLiteral("unpinned over full screen"));
        DesktopPerson::Activate(Window());
        ExpectInSight({loose, pinned, during}, QStringLiteral("unpinned, the main window active"));

        // Minimised: to the task bar, or to the tray with "Hide window when minimized".
        DesktopPerson::Xdo({QStringLiteral("windowminimize"), QString::number(Window()->winId())});
        if (row.hideWhenMinimised)
            ASSERT_TRUE(WaitUntil([&] { return Window() == nullptr; }, kWindowManagerMs));
        else
            ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isMinimized(); }));
        ExpectInSight({loose, pinned, during}, QStringLiteral("minimised"));

        // Back from the tray: as it was, full screen, with the reminders over it.
        TrayCommand(QStringLiteral("&Restore"));
        ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isVisible() && !w.isMinimized(); }));
        EXPECT_TRUE(MainWindowState([](CMainWnd &w) { return w.isFullScreen(); }))
            << "restored from the tray out of full screen";
        // Full screen as the program sees it too: its bars stay hidden, and one F11 leaves it.
        EXPECT_FALSE(Window()->MenuBar()->isVisible()) << "full screen with the menu bar: the program left it";
        ExpectInSight({loose, pinned, during}, QStringLiteral("restored"));

        // In the tray: the main window closed by the window manager's close.
        if (Window()->isFullScreen()) {
            PressOnMainWindow(QStringLiteral("F11"));
            ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return !w.isFullScreen(); }));
        }
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("X"), 0); // no notice about the tray
        Window()->close();
        ASSERT_TRUE(WaitUntil([&] { return Window() == nullptr; }, kWindowManagerMs));
        ExpectInSight({loose, pinned, during}, QStringLiteral("in the tray"));

        ASSERT_NO_FATAL_FAILURE(AcceptAll({loose, pinned, during}));
        TrayCommand(QStringLiteral("&Restore"));
        ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isVisible(); }));
        DesktopPerson::Activate(Window());
    }
}

// The reminders under a modal window while the main window goes to the task bar or the tray,
// normal and full screen, and comes back every way a person brings it back: the reminders stay on
// the screen, pinned or not; the main window comes back as it was with the modal window over it;
// what was typed into the modal window is still there.
void ReminderStackingDesktopTest::WaysBackUnder(const ModalCase &modal)
{
    const Row rows[] = {{false, false}, {true, true}};
    // New events come without a reminder of their own: only the table's reminders come due.
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("NNF"), 1);
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("X"), 0); // no notice about the tray
    ASSERT_NO_FATAL_FAILURE(StartInTray());
    for (const Row &row : rows) {
        const QString settings = modal.name + u' ' + NameOf(row);
        SCOPED_TRACE(settings.toStdString());
        SetThroughOptions(row.allOnTop, row.hideWhenMinimised);
        const QList<QPointer<CReminderDlg>> reminders = LooseAndPinned(settings, row.allOnTop);
        ASSERT_EQ(reminders.size(), 2);
        for (const bool fullScreen : {false, true}) {
            const QString state = fullScreen ? QStringLiteral("full screen") : QStringLiteral("normal");
            if (fullScreen) {
                PressOnMainWindow(QStringLiteral("F11"));
                ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isFullScreen(); }));
            }
            Step step{modal.shows, {}, {}, modal.answer};
            step.meanwhile = [&](QWidget &dialog) {
                modal.type(dialog);
                ExpectBackUnder(dialog, fullScreen, reminders, state + QStringLiteral(", opened"));
                for (const WayBack way : kWaysBack) {
                    // The tray menu offers nothing while a box is up.
                    if (way == WayBack::TrayMenu && GetMessageBoxNesting() > 0)
                        continue;
                    const QString cell = state + QStringLiteral(", back by ") + WayBackName(way);
                    MinimiseUnder(row.hideWhenMinimised, reminders, cell);
                    GoBack(way);
                    ExpectBackUnder(dialog, fullScreen, reminders, cell);
                }
                EXPECT_TRUE(modal.kept(dialog)) << "what was typed is gone";
            };
            Answer(
                [this, &modal] {
                    DesktopPerson::Activate(Window());
                    Window()->RunCommand(modal.command);
                },
                {step}, 20 * DesktopPerson::kLongWaitMs);
            modal.after();
            // The modal window gone, the reminders take their answers again.
            for (const auto &r : reminders)
                EXPECT_TRUE(WaitUntil([&] { return r && r->AcceptButton()->isEnabled(); }, kWindowManagerMs));
            if (fullScreen) {
                PressOnMainWindow(QStringLiteral("F11"));
                ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return !w.isFullScreen(); }));
            }
        }
        ASSERT_NO_FATAL_FAILURE(AcceptAll(reminders));
        DesktopPerson::Activate(Window());
    }
}

TEST_F(ReminderStackingDesktopTest, RemindersStayUnderAnEditorAndEveryWayBackBringsItBack)
{
    int stored = 0;
    ModalCase editor{QStringLiteral("an editor"), ShellCmd::NewEventDefault, QStringLiteral("CEditEventDlg"),
                     [](QWidget &dialog) {
                         auto *subject = dialog.findChild<QTextEdit *>(QStringLiteral("subject"));
                         ASSERT_NE(subject, nullptr);
                         DesktopPerson::Click(subject);
                         DesktopPerson::Keys({QStringLiteral("ctrl+a")});
                         DesktopPerson::Type(QStringLiteral("Typed under the tray"));
                     },
                     [](QWidget &dialog) {
                         auto *subject = dialog.findChild<QTextEdit *>(QStringLiteral("subject"));
                         return subject && subject->toPlainText() == QStringLiteral("Typed under the tray");
                     },
                     QStringLiteral("OK"),
                     [&] {
                         // OK stored what was typed.
                         int found = 0;
                         Doc().EnumAllEvents([&](std::uint32_t id) {
                             CEventItem event(id);
                             if (Doc().LoadEvent(event) == S_OK &&
                                 event.GetSubject() == QStringLiteral("Typed under the tray"))
                                 ++found;
                             return S_OK;
                         });
                         EXPECT_EQ(found, ++stored);
                     }};
    WaysBackUnder(editor);
}

TEST_F(ReminderStackingDesktopTest, RemindersStayUnderOptionsAndEveryWayBackBringsItBack)
{
    auto startField = [](QWidget &dialog) -> CTimeComboBox * {
        for (CTimeComboBox *field : dialog.findChildren<CTimeComboBox *>())
            if (field->isVisible() && field->lineEdit())
                return field;
        return nullptr;
    };
    ModalCase options{QStringLiteral("Options"), ShellCmd::Options, QStringLiteral("COptionsDlg"),
                      [&](QWidget &dialog) {
                          ASSERT_NE(ChooseTab(dialog, QStringLiteral("General")), nullptr);
                          CTimeComboBox *field = startField(dialog);
                          ASSERT_NE(field, nullptr);
                          DesktopPerson::Click(field->lineEdit());
                          DesktopPerson::Keys({QStringLiteral("ctrl+a")});
                          DesktopPerson::Type(QStringLiteral("7:15"));
                      },
                      [&](QWidget &dialog) {
                          CTimeComboBox *field = startField(dialog);
                          return field && field->currentText().contains(QStringLiteral("7:15"));
                      },
                      QStringLiteral("Cancel"), [] {}};
    WaysBackUnder(options);
}

TEST_F(ReminderStackingDesktopTest, RemindersStayUnderABoxAndEveryWayBackBringsItBack)
{
    ModalCase box{QStringLiteral("a box"), ShellCmd::HelpTopics, QStringLiteral("Cannot open help."),
                  [](QWidget &) {}, [](QWidget &dialog) { return dialog.isVisible(); }, QStringLiteral("OK"),
                  [] {}};
    WaysBackUnder(box);
}

} // namespace
