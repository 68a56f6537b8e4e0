// The command route: the order of its links, and a command reaching its handler from a menu, a
// toolbar button and an accelerator, never while its update handler says it is disabled.
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <map>

namespace {

// The two ids only need to differ from each other and from 99999 and 12345, which the tests below
// use as commands that nothing handles.
constexpr int kCmdNew = 32771;
constexpr int kCmdToday = 32805;

// A link of the route that handles a set of commands and counts what it ran.
class FakeTarget : public ICommandTarget
{
  public:
    // The map holds each command this link answers, with the enabled state its update handler
    // reports; ids not in it pass on down the route.
    explicit FakeTarget(std::map<int, bool> handled) : m_handled(std::move(handled)) {}
    // Runs and records any mapped command, even one mapped to disabled, so a test can tell whether
    // the router asked the update handler before running it.
    bool OnCommand(int id) override
    {
        if (!m_handled.count(id))
            return false;
        ran.push_back(id);
        return true;
    }
    // Answers only mapped commands, setting enabled from the map and the check from checked;
    // returning false lets the router ask the next link.
    bool OnUpdateCommand(int id, CCmdUI &ui) override
    {
        const auto it = m_handled.find(id);
        if (it == m_handled.end())
            return false;
        ui.Enable(it->second);
        ui.SetCheck(checked);
        return true;
    }
    // Adds the id when it is missing, so this can also make a link answer a command it did not
    // handle before.
    void SetEnabled(int id, bool on) { m_handled[id] = on; }
    std::vector<int> ran;
    bool checked = false;

  private:
    std::map<int, bool> m_handled;
};

// Members are built in declaration order: the router, then the table built on it, then the window,
// the pane and the three targets, so table(router) always gets a constructed router.
class CommandRouteTest : public ::testing::Test
{
  protected:
    // The pane answers only kCmdNew and the application target answers only kCmdToday, while the
    // main window answers both, so which link runs a command shows how far along the route it
    // went.
    CommandRouteTest()
        : table(router), pane(new QLineEdit), paneTarget({{kCmdNew, true}}),
          mainTarget({{kCmdNew, true}, {kCmdToday, true}}), appTarget({{kCmdToday, true}})
    {
        // The text before the newline becomes the status tip and the text after it becomes the
        // tooltip, as ActionsCarryTheTableTexts checks.
        table.Add(kCmdNew, "&New Event", "Makes a new event\nNew Event", QKeySequence(Qt::CTRL | Qt::Key_N));
        table.Add(kCmdToday, "Go to &Today", "Shows today\nGo to Today");
        auto *central = new QWidget;
        auto *layout = new QVBoxLayout(central);
        layout->addWidget(pane);
        window.setCentralWidget(central);
        // The pane sits inside the window, so a route that starts at the pane meets paneTarget,
        // then mainTarget, and ends at the application target.
        router.SetMainWindow(&window);
        router.SetApplicationTarget(&appTarget);
        router.RegisterTarget(pane, &paneTarget);
        router.RegisterTarget(&window, &mainTarget);
        // The Ctrl+N shortcut only works for an action that belongs to a widget in the window, so
        // adding the action here lets the key reach it from the focused pane.
        window.addAction(table.Action(kCmdNew));
        window.resize(300, 200);
        window.show();
        // Focus and key clicks need an active window, and the EXPECT reports a platform that never
        // activates it.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Execute and the shortcut start from the focused widget, so this focus puts paneTarget at
        // the head of their route.
        pane->setFocus();
    }

    CCommandRouter router;
    CCommandTable table;
    QMainWindow window;
    QLineEdit *pane;
    FakeTarget paneTarget, mainTarget, appTarget;
};

TEST_F(CommandRouteTest, RouteRunsFromTheFocusedPaneToTheApplication)
{
    // The route lists the links from the given widget outward.
    const QList<ICommandTarget *> route = router.Route(pane);
    ASSERT_EQ(route.size(), 3);
    EXPECT_EQ(route[0], &paneTarget);
    EXPECT_EQ(route[1], &mainTarget);
    EXPECT_EQ(route[2], &appTarget);
    // Without the focus inside it, the main window and the application still answer.
    EXPECT_EQ(router.Route(new QWidget(&window)).size(), 2);

    // kCmdNew stops at paneTarget, the first link that answers it, even though mainTarget handles
    // it too.
    EXPECT_TRUE(router.Execute(kCmdNew));
    EXPECT_EQ(paneTarget.ran, std::vector<int>{kCmdNew});
    EXPECT_TRUE(mainTarget.ran.empty());
    EXPECT_TRUE(router.Execute(kCmdToday)); // the pane does not handle it: the main window does
    EXPECT_EQ(mainTarget.ran, std::vector<int>{kCmdToday});
    EXPECT_TRUE(appTarget.ran.empty());
    EXPECT_FALSE(router.Execute(99999)); // nobody handles it
    // No link answers the update either, so the command is reported disabled.
    EXPECT_FALSE(router.Update(99999).enabled);
}

TEST_F(CommandRouteTest, ActionsCarryTheTableTexts)
{
    QAction *action = table.Action(kCmdNew);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action, table.Action(kCmdNew)); // one action per command
    // CommandIdOf maps an action back to the id it was made for.
    EXPECT_EQ(CommandIdOf(action), kCmdNew);
    EXPECT_EQ(action->text(), "&New Event");
    // "Makes a new event\nNew Event" splits at the newline into this status tip and the tooltip
    // below.
    EXPECT_EQ(action->statusTip(), "Makes a new event");
    EXPECT_EQ(action->toolTip(), "New Event");
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(table.Action(12345), nullptr);

    // With no newline the whole string is the prompt and the tip is empty.
    EXPECT_EQ(SplitCommandString("only a prompt").tip, "");
    // A 100-character tip is cut to kMaxTipLength.
    EXPECT_EQ(SplitCommandString("p\n" + QString(100, 'x')).tip.size(), CCommandTable::kMaxTipLength);
}

TEST_F(CommandRouteTest, ImagesAreFoundByCommandAndHolesBelongToNone)
{
    QPixmap a(16, 16), b(16, 16);
    // The second list gives each image's command, and kImageHole marks a slot that no command
    // owns; here image 0 is a hole and image 1 belongs to kCmdToday.
    table.SetImages({a, b}, {CCommandTable::kImageHole, kCmdToday});
    EXPECT_EQ(table.FindImage(kCmdToday), 1);
    // No image names kCmdNew, so FindImage reports -1 and its action keeps a null icon.
    EXPECT_EQ(table.FindImage(kCmdNew), -1);
    EXPECT_FALSE(table.Action(kCmdToday)->icon().isNull());
    EXPECT_TRUE(table.Action(kCmdNew)->icon().isNull());
    // Index 2 is past the two images and gives a null pixmap.
    EXPECT_TRUE(table.Image(2).isNull());
}

TEST_F(CommandRouteTest, MenuCommandReachesItsHandlerOnlyWhileEnabled)
{
    // Each pass builds a new menu, so the second pass cannot reuse state left over from the first.
    for (const bool enabled : {true, false}) {
        paneTarget.ran.clear();
        paneTarget.SetEnabled(kCmdNew, enabled);
        QMenu menu(&window);
        menu.addAction(table.Action(kCmdNew));
        // While it is watched, showing the menu asks the route for each action's state, and this
        // overrides the enabled flag set just below.
        router.WatchMenu(&menu);
        table.Action(kCmdNew)->setEnabled(true); // stale state: the menu must ask the route
        menu.popup(window.mapToGlobal(QPoint(10, 10)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        EXPECT_EQ(table.Action(kCmdNew)->isEnabled(), enabled);
        menu.setActiveAction(table.Action(kCmdNew));
        // Return triggers the active action only when it is enabled, so in the disabled pass the
        // handler count stays 0.
        QTest::keyClick(&menu, Qt::Key_Return);
        EXPECT_EQ(paneTarget.ran.size(), enabled ? 1u : 0u) << "enabled " << enabled;
        menu.close();
    }
}

TEST_F(CommandRouteTest, ToolbarButtonFollowsTheRouteOnIdle)
{
    QToolBar *bar = window.addToolBar("bar");
    bar->addAction(table.Action(kCmdToday));
    // The watched bar takes its buttons' enabled and checked state from the route.
    router.WatchBar(bar);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(table.Action(kCmdToday)));
    ASSERT_NE(button, nullptr);
    // The short wait lets the bar's update run before the click.
    QTest::qWait(1);
    // The pane does not answer kCmdToday, so the click reaches mainTarget.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(mainTarget.ran, std::vector<int>{kCmdToday});

    mainTarget.SetEnabled(kCmdToday, false);
    mainTarget.checked = true;
    // The click on the pane is the input after which the bar looks at the route again.
    QTest::mouseClick(pane, Qt::LeftButton); // input settles: the bar is updated
    QTest::qWait(1);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(table.Action(kCmdToday)->isChecked());
    // Both the click on the disabled button and trigger() on the disabled action leave the count
    // at 1.
    QTest::mouseClick(button, Qt::LeftButton);
    table.Action(kCmdToday)->trigger();
    EXPECT_EQ(mainTarget.ran.size(), 1u);
}

TEST_F(CommandRouteTest, AcceleratorRunsTheCommandOnlyWhileEnabled)
{
    // The shortcut fires from the focused pane, and the route gives the command to paneTarget.
    QTest::keyClick(pane, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(paneTarget.ran, std::vector<int>{kCmdNew});

    // Disabled after the action last looked: the key press must not run it.
    paneTarget.SetEnabled(kCmdNew, false);
    mainTarget.SetEnabled(kCmdNew, true); // further down the route, but the pane answers first
    QTest::keyClick(pane, Qt::Key_N, Qt::ControlModifier);
    // Before running the command the key press updates the action; paneTarget answers first and
    // reports disabled, so the action is disabled and neither target runs it, even though
    // mainTarget would enable it.
    EXPECT_EQ(paneTarget.ran.size(), 1u);
    EXPECT_TRUE(mainTarget.ran.empty());
    EXPECT_FALSE(table.Action(kCmdNew)->isEnabled());

    // Once it is enabled again the next press runs it, and the count goes from 1 to 2.
    paneTarget.SetEnabled(kCmdNew, true);
    QTest::keyClick(pane, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(paneTarget.ran.size(), 2u);
}

} // namespace
