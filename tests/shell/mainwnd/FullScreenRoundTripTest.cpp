// Full screen entered and left in the real main window gives back what the person saw before:
// the hours the Day view was scrolled to and the status bar's "Ready".
#include "MainWndFixture.h"

#include "containers/day/DayContainer.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/bars/ItemsStatusBar.h"
#include "toolkit/bars/ToolBarEx.h"
#include "views/timegrid/DayViewCtrl.h"

#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace {

class FullScreenRoundTripTest : public MainWndFixture
{
  protected:
    CDayViewCtrl *Grid() const { return dynamic_cast<CDayViewCtrl *>(Active()->GetViewCtrl()); }
    // F11 as a person presses it in the main window.
    void PressF11()
    {
        QApplication::setActiveWindow(Window());
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : Window();
        QTest::keyClick(target, Qt::Key_F11);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

// Full screen has room for the whole day, so the grid shows it from 00:00; back in the window
// the grid shows the hours it was scrolled to again, whether the person dragged the scroll bar
// or the window's own room had moved it.
TEST_F(FullScreenRoundTripTest, TheDayViewShowsTheHoursItShowedBefore)
{
    OpenWindow();
    CMainWnd *w = Window();
    w->resize(1000, 480); // room for some hours of the day only
    QApplication::processEvents();
    ASSERT_TRUE(w->RunCommand(ShellCmd::ViewDay));
    ASSERT_TRUE(w->RunCommand(CDayContainer::kCmdTimeScale60)); // 24 rows, all of which full screen shows
    QApplication::processEvents();
    CDayViewCtrl *grid = Grid();
    ASSERT_NE(grid, nullptr);
    auto *bar = Active()->findChild<QScrollBar *>(QStringLiteral("dayGridScrollBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isEnabled());
    // The person drags the thumb to 05:00.
    bar->setSliderPosition(5);
    bar->triggerAction(QAbstractSlider::SliderMove);
    QApplication::processEvents();
    ASSERT_EQ(grid->Grid().TopRow(), 5);

    PressF11();
    ASSERT_TRUE(w->IsFullScreenOn());
    ASSERT_EQ(grid->Grid().TopRow(), 0) << "full screen shows the whole day";
    PressF11();
    ASSERT_FALSE(w->IsFullScreenOn());
    EXPECT_EQ(grid->Grid().TopRow(), 5);
    EXPECT_EQ(bar->value(), 5);

    // Made taller, the window moves the last hours up to its bottom; made small again, the
    // grid goes back to 05:00.
    w->resize(1000, 560);
    QApplication::processEvents();
    const int taller = grid->Grid().TopRow();
    ASSERT_LT(taller, 5);
    w->resize(1000, 480);
    QApplication::processEvents();
    EXPECT_EQ(grid->Grid().TopRow(), 5);

    // A row the person scrolls to while the room holds the grid back is the one kept.
    w->resize(1000, 560);
    QApplication::processEvents();
    ASSERT_TRUE(grid->OnScroll(std::uint16_t(0 << 8 | 0xFF))); // one row up
    const int chosen = grid->Grid().TopRow();
    w->resize(1000, 480);
    QApplication::processEvents();
    EXPECT_EQ(grid->Grid().TopRow(), chosen);
}

// A prompt shown while the mouse stands on a button, in full screen or not, gives "Ready" back
// once the mouse leaves it.
TEST_F(FullScreenRoundTripTest, TheStatusBarSaysReadyOnceAPromptEnds)
{
    OpenWindow();
    CMainWnd *w = Window();
    ASSERT_EQ(w->StatusBar()->currentMessage(), "Ready");
    const auto hoverNewEventAndLeave = [&] {
        QToolButton *button = w->ToolBar()->Button(ShellCmd::NewEventDefault);
        ASSERT_NE(button, nullptr);
        QTest::mouseMove(button, button->rect().center());
        QApplication::processEvents();
        EXPECT_NE(w->StatusBar()->currentMessage(), "Ready") << "the button's prompt shows";
        QTest::mouseMove(Active(), Active()->rect().center());
        QApplication::processEvents();
        EXPECT_EQ(w->StatusBar()->currentMessage(), "Ready");
    };
    hoverNewEventAndLeave();
    PressF11();
    PressF11();
    ASSERT_FALSE(w->IsFullScreenOn());
    EXPECT_TRUE(w->StatusBar()->isVisible());
    EXPECT_EQ(w->StatusBar()->currentMessage(), "Ready");
    hoverNewEventAndLeave();
}

} // namespace
