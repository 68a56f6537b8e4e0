// The main window brought back from the task bar or the tray every way a person brings it back,
// as the window manager shows it: full screen stays full screen and maximised stays maximised,
// with "Hide window when minimized" on and off; and Options opened from the tray over a print
// preview leave the preview as it is.
#include "shell/app/DesktopProgramFixture.h"

#include "common/desktop/WindowStacking.h"
#include "output/print/PrintPreviewBar.h"
#include "shell/mainwnd/PrintPreviewMode.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/menus/MenuBarEx.h"

namespace {

class TrayWaysBackDesktopTest : public DesktopProgramFixture
{
  protected:
    void SetUp() override
    {
        DesktopProgramFixture::SetUp();
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("X"), 0); // no notice about the tray
    }

    // A double click on the main window's title bar, where the window manager maximises the
    // window or puts it back.
    void DoubleClickTitle()
    {
        const QMargins frame = WindowStacking::FrameExtents(Window());
        ASSERT_GT(frame.top(), 4) << "no title bar";
        const QPoint title = Window()->mapToGlobal(QPoint(Window()->width() / 2, -frame.top() / 2));
        DesktopPerson::Xdo({QStringLiteral("mousemove"), QString::number(title.x()), QString::number(title.y()),
                            QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                            QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    }

    // The main window full screen (F11) or maximised (its title bar), as the program and the
    // window manager have it, or neither.
    enum class Filled
    {
        No,
        FullScreen,
        Maximised
    };
    bool Is(Filled filled)
    {
        CMainWnd *w = Window();
        if (!w || !w->isVisible() || w->isMinimized() || !WindowStacking::OnScreen(w))
            return false;
        const QStringList states = WindowStacking::States(w);
        const bool fullScreen = w->isFullScreen() && w->IsFullScreenOn() && !w->MenuBar()->isVisible() &&
                                states.contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
        const bool maximised = w->isMaximized() && states.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
                               states.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
        switch (filled) {
        case Filled::FullScreen:
            return fullScreen;
        case Filled::Maximised:
            return maximised && !fullScreen;
        case Filled::No:
            return !maximised && !w->isFullScreen() && !states.contains(QStringLiteral("_NET_WM_STATE_FULLSCREEN"));
        }
        return false;
    }
    // F11 or a double click on the title bar, as `filled` is reached and left; the window then
    // as `then` says.
    void Switch(Filled filled, Filled then)
    {
        DesktopPerson::Activate(Window());
        if (filled == Filled::FullScreen)
            DesktopPerson::Key(QStringLiteral("F11"));
        else
            DoubleClickTitle();
        ASSERT_TRUE(WaitUntil([&] { return Is(then); }, kWindowManagerMs));
    }
};

TEST_F(TrayWaysBackDesktopTest, AMinimisedWindowComesBackFullScreenOrMaximisedEveryWayBack)
{
    ASSERT_NO_FATAL_FAILURE(StartInTray());
    for (const bool hide : {false, true}) {
        WriteProfileInt(QStringLiteral("Common"), QStringLiteral("MWHM"), hide ? 1 : 0);
        for (const Filled filled : {Filled::FullScreen, Filled::Maximised}) {
            for (const WayBack way : kWaysBack) {
                // Gone to the tray, the window is the program's no more: the window manager has
                // none to bring back.
                if (hide && way == WayBack::WindowManager)
                    continue;
                const QString cell = QStringLiteral("%1, %2 hide when minimised, back by %3")
                                         .arg(filled == Filled::FullScreen ? "full screen" : "maximised")
                                         .arg(hide ? "" : "no")
                                         .arg(WayBackName(way));
                SCOPED_TRACE(cell.toStdString());
                ASSERT_NO_FATAL_FAILURE(Switch(filled, filled));
                DesktopPerson::Xdo({QStringLiteral("windowminimize"), QString::number(Window()->winId())});
                if (hide)
                    ASSERT_TRUE(WaitUntil([&] { return Window() == nullptr; }, kWindowManagerMs)) << "not in the tray";
                else
                    ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isMinimized(); })) << "not minimised";
                GoBack(way);
                const bool back = WaitUntil([&] { return Is(filled); }, kWindowManagerMs);
                EXPECT_TRUE(back) << "not back as it was: "
                                  << (Window() ? WindowStacking::Describe({Window()}).toStdString() : "no window");
                if (!back) {
                    DesktopPerson::Screen(QStringLiteral("ways-back-") + QString(cell).replace(u' ', u'-'));
                    ASSERT_TRUE(MainWindowState([](CMainWnd &w) { return w.isVisible() && !w.isMinimized(); }));
                    if (!Is(Filled::No))
                        Switch(filled, Filled::No);
                    continue;
                }
                ASSERT_NO_FATAL_FAILURE(Switch(filled, Filled::No));
            }
        }
    }
}

TEST_F(TrayWaysBackDesktopTest, OptionsFromTheTrayLeaveThePrintPreviewAsItIs)
{
    ASSERT_NO_FATAL_FAILURE(StartInTray());
    for (const QString &answer : {QStringLiteral("OK"), QStringLiteral("Cancel")}) {
        SCOPED_TRACE(answer.toStdString());
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::PrintPreview));
        CPrintPreviewMode &preview = Window()->PreviewMode();
        ASSERT_TRUE(WaitUntil([&] { return preview.IsActive(); }, kWindowManagerMs));
        // The person looks at the Advanced page: OK then takes its values, and the views take
        // the options anew.
        Step step{QStringLiteral("COptionsDlg"), {}, {}, answer};
        step.meanwhile = [](QWidget &dialog) { ASSERT_NE(ChooseTab(dialog, QStringLiteral("Advanced")), nullptr); };
        Answer([this] { TrayCommand(QStringLiteral("&Options...")); }, {step});
        DesktopPerson::Settle(300);
        ASSERT_NE(Window(), nullptr);
        EXPECT_TRUE(preview.IsActive()) << "Options ended the preview";
        // The preview goes on as the person left it: its Close ends it, and the panes come back.
        auto *bar = Window()->findChild<CPrintPreviewBar *>();
        ASSERT_NE(bar, nullptr);
        QWidget *close = bar->widgetForAction(bar->Action(CPrintPreviewBar::CmdClose));
        ASSERT_NE(close, nullptr);
        ASSERT_TRUE(close->isVisible() && close->isEnabled());
        DesktopPerson::Activate(Window());
        DesktopPerson::Click(close);
        EXPECT_TRUE(WaitUntil([&] { return !preview.IsActive(); }, kWindowManagerMs));
        EXPECT_TRUE(Window()->MenuBar()->isVisible());
    }
}

} // namespace
