// The Event List on a desktop, where a person who renames in place in the other views presses
// F2 on an event and types: a list renames nothing in place and starts no item by typing, and it
// says so for each of those keys rather than taking them without a sound. No item changes.
#include "shell/app/AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "containers/base/ViewContainer.h"
#include "core/items/DisplayItem.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/base/CalendarViewWnd.h"

#include <QLineEdit>

namespace {

class ListTypingDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        Start({QStringLiteral("-nohide")});
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
    }
    CCalendarViewCtrl *View() const
    {
        auto *area = dynamic_cast<CMainBaseArea *>(&Window()->CentralArea());
        CViewContainer *active = area ? area->ActiveContainer() : nullptr;
        return active ? active->GetViewCtrl() : nullptr;
    }
    QStringList Subjects() const
    {
        QStringList subjects;
        for (int i = 0; i < View()->GetEntryCount(); ++i)
            subjects << View()->GetEntry(i)->GetSubject();
        return subjects;
    }
};

TEST_F(ListTypingDesktopTest, F2AndTypingInTheEventListAreRefusedAloud)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    DesktopPerson::Settle(200);
    CCalendarViewCtrl *view = View();
    ASSERT_NE(view, nullptr);
    ASSERT_GT(view->GetEntryCount(), 0) << "the sample calendar lists events";
    auto *wnd = dynamic_cast<CCalendarViewWnd *>(view->GetHost());
    ASSERT_NE(wnd, nullptr);
    const QStringList before = Subjects();

    // A click on the first row, F2, then a new name typed.
    DesktopPerson::Click(wnd, view->GetEntryRect(0).center());
    ASSERT_TRUE(wnd->hasFocus());
    const int beeps = m_messages.beeps;
    DesktopPerson::Key(QStringLiteral("F2"));
    EXPECT_EQ(m_messages.beeps, beeps + 1) << "F2 was taken without a sound";
    EXPECT_FALSE(wnd->GetEdit()->isVisible());
    DesktopPerson::Type(QStringLiteral("Moved"));
    EXPECT_EQ(m_messages.beeps, beeps + 6) << "typed letters were taken without a sound";
    EXPECT_TRUE(wnd->hasFocus());
    EXPECT_EQ(Subjects(), before);
}

} // namespace
