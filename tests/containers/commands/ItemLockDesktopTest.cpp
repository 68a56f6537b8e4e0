// Lock and Unlock as a person reaches them on a desktop: the context menu of an event offers
// the one that changes it (Lock for an unlocked event, Unlock for a locked one), the other grey,
// as the Edit menu does; each chosen does what it says.
#include "shell/app/DesktopAppFixture.h"

#include "containers/base/ViewContainer.h"
#include "core/items/CalendarItem.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "shell/mainwnd/MainBaseArea.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "views/base/CalendarViewCtrl.h"

#include <QDate>
#include <QMenu>
#include <QTimer>

namespace {

using DP = DesktopPerson;

class ItemLockDesktopTest : public DesktopAppFixture
{
  protected:
    CCalendarViewCtrl *View() const
    {
        auto *area = dynamic_cast<CMainBaseArea *>(&Window()->CentralArea());
        return area && area->ActiveContainer() ? area->ActiveContainer()->GetViewCtrl() : nullptr;
    }
    // The Day view's entry of the sample's lunch, and its event as the file holds it.
    int LunchEntry() const
    {
        CCalendarViewCtrl *view = View();
        for (int i = 0; view && i < view->GetEntryCount(); ++i)
            if (view->GetEntry(i)->GetSubject().startsWith(QStringLiteral("Lunch")) &&
                !view->GetEntryRect(i).isEmpty())
                return i;
        return -1;
    }
    bool LunchLocked()
    {
        const CDisplayItem *entry = View()->GetEntry(LunchEntry());
        CEventItem event(entry->GetItemRef());
        EXPECT_EQ(m_app->Document().LoadEvent(event), S_OK);
        return event.HasFlag(CCalendarItem::FlagLocked);
    }
};

// The same menu used twice: Lock on the unlocked event, then Unlock on it locked.
TEST_F(ItemLockDesktopTest, TheContextMenuOffersLockOrUnlockAsTheEventIs)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    // The sample puts the lunch on the Tuesday of the week it is made.
    const QDate today = QDate::currentDate();
    const QDate tuesday = today.addDays(2 - today.dayOfWeek());
    auto *area = dynamic_cast<CMainBaseArea *>(&Window()->CentralArea());
    ASSERT_NE(area, nullptr);
    area->ActiveContainer()->GoToDate(1, CDateTime(tuesday.year(), tuesday.month(), tuesday.day()));
    Window()->RefreshViews(true, true);
    DP::Settle(100);
    ASSERT_GE(LunchEntry(), 0);
    QWidget *viewWindow = dynamic_cast<QWidget *>(View()->GetHost());
    ASSERT_NE(viewWindow, nullptr);
    ASSERT_FALSE(LunchLocked());

    for (const bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "unlocked" : "locked");
        const QPoint at = View()->GetEntryRect(LunchEntry()).center();
        // What the menu offers, read as it comes up.
        QMap<QString, bool> offered;
        QObject context;
        std::function<void()> read = [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) {
                QTimer::singleShot(10, &context, read);
                return;
            }
            for (QAction *a : menu->actions())
                offered[DP::PlainText(a->text())] = a->isEnabled();
        };
        QTimer::singleShot(10, &context, read);
        DP::ContextMenu(viewWindow, at, {lock ? QStringLiteral("Lock") : QStringLiteral("Unlock")});
        ASSERT_TRUE(offered.contains(QStringLiteral("Lock")));
        EXPECT_EQ(offered[QStringLiteral("Lock")], lock);
        EXPECT_EQ(offered[QStringLiteral("Unlock")], !lock);
        EXPECT_EQ(LunchLocked(), lock);
        // The Edit menu's entries follow the event chosen in the view.
        EXPECT_EQ(CCommandRouter::Instance().Update(ShellCmd::Lock).enabled, !lock);
        EXPECT_EQ(CCommandRouter::Instance().Update(ShellCmd::Unlock).enabled, lock);
    }
}

} // namespace
