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
#include "toolkit/controls/TreeOptionsCtrl.h"
#include "toolkit/menus/MenuBarEx.h"

#include <QTabBar>
#include <QTabWidget>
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
            auto *tabs = dialog.findChild<QTabWidget *>();
            ASSERT_NE(tabs, nullptr);
            QTabBar *bar = tabs->tabBar();
            for (int i = 0; i < bar->count(); ++i)
                if (DesktopPerson::PlainText(bar->tabText(i)) == QStringLiteral("Advanced"))
                    DesktopPerson::Click(bar, bar->tabRect(i).center());
            ASSERT_TRUE(WaitUntil(
                [&] {
                    return DesktopPerson::PlainText(bar->tabText(bar->currentIndex())) ==
                           QStringLiteral("Advanced");
                },
                kWindowManagerMs));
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
        const bool ok = WaitUntil(inSight, kWindowManagerMs);
        EXPECT_TRUE(ok) << WindowStacking::Describe(all()).toStdString();
        if (!ok)
            DesktopPerson::Screen(QStringLiteral("reminder-stacking-") + QString(cell).replace(u' ', u'-'));
    }

    // A key on the main window, once it has the keys.
    void PressOnMainWindow(const QString &key)
    {
        DesktopPerson::Activate(Window());
        ASSERT_TRUE(WaitUntil([&] { return Window()->isActiveWindow(); }, kWindowManagerMs));
        DesktopPerson::Key(key);
    }

    bool MainWindowState(const std::function<bool(CMainWnd &)> &is)
    {
        return WaitUntil([&] { return Window() && is(*Window()); }, kWindowManagerMs);
    }

    // How long the window manager may take to settle a change on a machine other programs load:
    // each wait ends as soon as what it waits for holds.
    static constexpr int kWindowManagerMs = 15000;
};

TEST_F(ReminderStackingDesktopTest, RemindersStayOnScreenAboveTheMainWindowInEveryState)
{
    struct Row
    {
        bool allOnTop;
        bool hideWhenMinimised;
    };
    const Row rows[] = {{false, false}, {true, false}, {true, true}, {false, true}};
    // Started in the tray, as the program starts without -nohide: closing the main window leaves
    // it running there.
    StartProgram(false);
    TrayCommand(QStringLiteral("&Restore"));
    ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isVisible(); }));
    DesktopPerson::Activate(Window());
    // The frame the window manager says it drew, which the close box falls back on, has a title.
    EXPECT_GT(WindowStacking::FrameExtents(Window()).top(), 4);
    for (const Row &row : rows) {
        const QString settings = QStringLiteral("%1 on top, %2 hide when minimised")
                                     .arg(row.allOnTop ? "all" : "not all")
                                     .arg(row.hideWhenMinimised ? "" : "no");
        SCOPED_TRACE(settings.toStdString());
        SetThroughOptions(row.allOnTop, row.hideWhenMinimised);

        // Normal: one reminder left as it comes, one pinned with its caption pin.
        QPointer<CReminderDlg> loose = ComesDue(QStringLiteral("Loose ") + settings);
        QPointer<CReminderDlg> pinned = ComesDue(QStringLiteral("Pinned ") + settings);
        ASSERT_TRUE(loose && pinned);
        if (row.allOnTop)
            ClickPin(loose, false); // unpinned by the person
        if (!pinned->IsTopmost())
            ClickPin(pinned, true);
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
        if (!row.hideWhenMinimised) {
            EXPECT_TRUE(MainWindowState([](CMainWnd &w) { return w.isFullScreen(); }))
                << "restored from the tray out of full screen";
            // Full screen as the program sees it too: its bars stay hidden, and one F11 leaves it.
            EXPECT_FALSE(Window()->MenuBar()->isVisible())
                << "full screen with the menu bar: the program left it";
        }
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

        // The one on top first: each one's Accept is then in sight.
        QList<QPointer<CReminderDlg>> left{loose, pinned, during};
        std::sort(left.begin(), left.end(), [](const auto &a, const auto &b) {
            return WindowStacking::PlaceOf(a) > WindowStacking::PlaceOf(b);
        });
        for (const QPointer<CReminderDlg> &w : left) {
            ASSERT_TRUE(w);
            DesktopPerson::Activate(w);
            DesktopPerson::Click(w->AcceptButton());
            EXPECT_TRUE(Gone(w, kWindowManagerMs));
        }
        TrayCommand(QStringLiteral("&Restore"));
        ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isVisible(); }));
        DesktopPerson::Activate(Window());
    }
}

} // namespace
