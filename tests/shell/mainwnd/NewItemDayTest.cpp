// New Event and New Task for the selected days start on the day the view shows after each way
// of moving it: a day picked in the Date Navigator holds only while the view still shows what
// the pick brought; the caption's arrows, the keys, Go To Date and Today move the view and the
// new item with it.
#include "MainWndFixture.h"

#include "containers/base/ViewContainer.h"
#include "editing/base/EditorFields.h"
#include "editing/base/GoToDateDlg.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QTest>

namespace {

class NewItemDayTest : public MainWndFixture
{
  protected:
    // A click on the day's cell in the Date Navigator, as a person picks a day.
    void PickInNavigator(const CDateTime &day)
    {
        CDateNavigatorWnd *navigator = CMainBasePointers::DateNavigator();
        ASSERT_NE(navigator, nullptr);
        const int cell = navigator->Engine().DateToCell(day);
        ASSERT_GE(cell, 0);
        QTest::mouseClick(navigator, Qt::LeftButton, {}, navigator->Engine().GetCellRect(cell).center());
        QApplication::processEvents();
    }
    void Keys(int key, int times)
    {
        QApplication::setActiveWindow(Window());
        Active()->GetViewCtrl()->GetHost()->TakeFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Window(), Qt::Key(key));
        QApplication::processEvents();
    }
    CDateTime ShownDay() const { return Active()->GetViewCtrl()->GetDayDate(0).DatePart(); }

    // The start the event editor of New Event opens with.
    CDateTime NewEventStart()
    {
        CDateTime start;
        EXPECT_TRUE(WithDialog<CEditEventDlg>([&] { Window()->RunCommand(ShellCmd::NewEventDefault); },
                                              [&](CEditEventDlg &editor) { start = editor.GetModel().GetFormStart(); }));
        return start.DatePart();
    }
    // The start and due dates the task editor of New Task for the selected days opens with.
    std::pair<CDateTime, CDateTime> NewTaskDays()
    {
        std::pair<CDateTime, CDateTime> days;
        EXPECT_TRUE(WithDialog<CEditTaskDlg>([&] { Window()->RunCommand(ContainerCmd::NewTaskForDays); },
                                             [&](CEditTaskDlg &editor) {
                                                 const TaskForm &form = editor.GetModel().GetForm();
                                                 days = {form.start.DatePart(), form.due.DatePart()};
                                             }));
        return days;
    }
};

TEST_F(NewItemDayTest, NewItemsStartOnTheDayTheViewShowsAfterEachWayOfMovingIt)
{
    OpenWindow();
    const CDateTime picked(2026, 12, 17);
    struct Case
    {
        const char *way;
        std::function<void()> move; // after the pick
        CDateTime shown;
    };
    const Case cases[] = {
        {"the pick alone", [] {}, picked},
        {"the caption's back arrow twice",
         [&] {
             Window()->RunCommand(CCaptionBar::kCmdPrevious);
             Window()->RunCommand(CCaptionBar::kCmdPrevious);
         },
         CDateTime(2026, 12, 15)},
        {"Left twice in the view", [&] { Keys(Qt::Key_Left, 2); }, CDateTime(2026, 12, 15)},
        {"the caption's forward arrow", [&] { Window()->RunCommand(CCaptionBar::kCmdNext); }, CDateTime(2026, 12, 18)},
        {"Go To Date",
         [&] {
             WithDialog<CGoToDateDlg>([&] { Window()->RunCommand(ShellCmd::GoToDate); },
                                      [](CGoToDateDlg &dialog) {
                                          auto *field = dialog.findChild<QWidget *>(QStringLiteral("date"));
                                          ASSERT_NE(field, nullptr);
                                          CEditorFields::SetDate(field, CDateTime(2027, 1, 20));
                                          dialog.accept();
                                      });
         },
         CDateTime(2027, 1, 20)},
        {"Today", [&] { Window()->RunCommand(ShellCmd::GoToToday); }, m_today},
    };
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.way);
        Active()->GoToDate(1, m_today);
        PickInNavigator(picked);
        ASSERT_EQ(ShownDay(), picked);
        c.move();
        ASSERT_EQ(ShownDay(), c.shown);
        EXPECT_EQ(NewEventStart(), c.shown);
        const auto [start, due] = NewTaskDays();
        EXPECT_EQ(start, c.shown);
        EXPECT_EQ(due, c.shown);
    }
}

} // namespace
