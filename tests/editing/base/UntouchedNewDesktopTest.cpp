// New Event and New Task from the main window on a desktop, closed by a click on OK without a
// thing typed: the editor closes as Cancel and stores nothing, though it filled in its defaults
// (a reminder time, the window's size as the window manager and the layout gave it).
#include "shell/app/AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "core/items/CalendarItem.h"
#include "shell/mainwnd/ShellCommands.h"

#include <QDialog>

namespace {

class UntouchedNewDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
    }
    int Count(int kind)
    {
        int count = -1;
        EXPECT_EQ(m_app->Document().CountItemsOfKind(kind, count), S_OK);
        return count;
    }
};

TEST_F(UntouchedNewDesktopTest, OkOnAnUntouchedNewItemStoresNothing)
{
    struct Case
    {
        const char *what;
        int command;
        int kind;
    };
    const Case cases[] = {
        {"New Task", ShellCmd::NewTask, CCalendarItem::KindTask},
        {"New Event", ShellCmd::NewEventDefault, CCalendarItem::KindEvent},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = Count(c.kind);
        int editors = 0;
        DesktopPerson::WhenModal([&] { Window()->RunCommand(c.command); },
                                 [&](QWidget &window) {
                                     ++editors;
                                     EXPECT_TRUE(DesktopPerson::Press(window, QStringLiteral("OK")));
                                     return false;
                                 });
        EXPECT_EQ(editors, 1);
        EXPECT_EQ(Count(c.kind), before) << "an empty item was stored";
    }
}

} // namespace
