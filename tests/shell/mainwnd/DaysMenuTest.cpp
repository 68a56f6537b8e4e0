// The days menu of the all-day banner's corner in the real main window: a click in the corner
// opens it, and the number of days picked in it is what the Multi-day view then shows, the
// banner's columns and the grid's days alike.
#include "MainWndFixture.h"

#include "containers/day/DayContainer.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/timegrid/DayBannerCtrl.h"
#include "views/timegrid/DayBannerWnd.h"
#include "views/timegrid/DayViewCtrl.h"

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QTest>

namespace {

class DaysMenuTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        // An event over nine days from Tuesday 8 December: every choice below shows part of it.
        CEventItem trip;
        trip.SetSubject(QStringLiteral("Trip"));
        trip.SetStart(CDateTime(2026, 12, 8));
        trip.SetDuration(CDateSpan(9, 0, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(trip, true), S_OK);
        CEventItem meeting;
        meeting.SetSubject(QStringLiteral("Meeting"));
        meeting.SetStart(CDateTime(2026, 12, 12, 9, 0));
        meeting.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(meeting, true), S_OK);
        OpenWindow();
        QApplication::setActiveWindow(Window());
        QApplication::processEvents();
    }
    CDayContainer *Days() const { return dynamic_cast<CDayContainer *>(Active()); }

    enum class Pick
    {
        Mnemonic,
        Return,
        Click
    };
    struct Popup
    {
        QStringList offered;
        bool chosen = false;
    };
    // Clicks the banner's corner cell as a person does and, from inside the menu that opens,
    // picks the entry whose text starts with `choose` the way `how` says.
    Popup ClickCorner(const QString &choose, Pick how)
    {
        Popup popup;
        CDayContainer *days = Days();
        if (!days)
            return popup;
        QPointer<QMenu> seen;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || popup.chosen)
                return;
            seen = menu;
            popup.chosen = true;
            QAction *pick = nullptr;
            for (QAction *a : menu->actions()) {
                popup.offered << a->text();
                if (!pick && a->text().startsWith(choose))
                    pick = a;
            }
            if (!pick) {
                menu->close();
                return;
            }
            switch (how) {
            case Pick::Mnemonic: {
                const int amp = pick->text().indexOf(QLatin1Char('&'));
                const QString key = pick->text().mid(amp + 1, 1);
                QTest::keyClick(menu, key.at(0).toLatin1());
                break;
            }
            case Pick::Return:
                menu->setActiveAction(pick);
                QTest::keyClick(menu, Qt::Key_Return);
                break;
            case Pick::Click:
                QTest::mouseMove(menu, menu->actionGeometry(pick).center());
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(pick).center());
                break;
            }
        });
        timer.start();
        QWidget *window = days->BannerWnd();
        const QPoint corner = days->Banner().GetCornerRect().center();
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, corner);
        QApplication::processEvents();
        timer.stop();
        if (seen && seen->isVisible())
            seen->close();
        return popup;
    }
    // The day count the Multi-day view shows, asserted to agree across its parts.
    void ExpectShows(int count, bool workWeek)
    {
        CDayContainer *days = Days();
        ASSERT_NE(days, nullptr);
        EXPECT_EQ(days->GetViewKind(), 2);
        EXPECT_EQ(days->GetDayCount(), workWeek ? 7 : count);
        EXPECT_EQ(days->IsWorkWeek(), workWeek);
        EXPECT_EQ(days->Banner().GetColumnCount(), count);
        EXPECT_EQ(days->Grid().GetShownDays(), count);
        EXPECT_EQ(days->GetShownRange().dayCount, count);
        EXPECT_EQ(days->Banner().GetFirstDate(), days->GetFirstShownDate());
        EXPECT_GT(days->Banner().GetHeaderHeight(), 0) << "two days or more keep the header strip";
        bool trip = false;
        for (int i = 0; i < days->Banner().GetEntryCount(); ++i)
            trip = trip || days->Banner().GetEntry(i)->GetSubject() == QStringLiteral("Trip");
        EXPECT_TRUE(trip) << "the banner holds the event over several days";
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
};

// Seven days to two by the menu's key, two to fourteen by Return on the entry, fourteen to
// the work week by a click on the entry, and back to three: each choice made while the menu runs
// in the banner's click reloads the banner and the grid under it.
TEST_F(DaysMenuTest, CornerMenuChoiceSetsTheDaysShown)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::MultiDayFirst + 5));
    ASSERT_NO_FATAL_FAILURE(ExpectShows(7, false));
    ASSERT_NE(Days()->Banner().GetCornerRect().width(), 0);

    const Popup two = ClickCorner(QStringLiteral("&2 Days"), Pick::Mnemonic);
    ASSERT_TRUE(two.chosen) << "a click in the corner opens the days menu";
    EXPECT_EQ(two.offered.size(), 14);
    EXPECT_EQ(two.offered.value(0), QStringLiteral("&2 Days\tAlt+2"));
    EXPECT_EQ(two.offered.value(13), QStringLiteral("&Work Week"));
    ExpectShows(2, false);
    EXPECT_TRUE(Window()->CommandState(ShellCmd::MultiDayFirst).checked);

    EXPECT_TRUE(ClickCorner(QStringLiteral("14 Days"), Pick::Return).chosen);
    ExpectShows(14, false);
    EXPECT_TRUE(Window()->CommandState(ShellCmd::MultiDayFirst + 12).checked);

    EXPECT_TRUE(ClickCorner(QStringLiteral("&Work Week"), Pick::Click).chosen);
    ExpectShows(5, true);
    EXPECT_EQ(Days()->GetFirstShownDate(), CDateTime(2026, 12, 7)) << "the work week opens on its Monday";
    EXPECT_TRUE(Window()->CommandState(ShellCmd::ViewWorkWeek).checked);

    EXPECT_TRUE(ClickCorner(QStringLiteral("&3 Days"), Pick::Mnemonic).chosen);
    ExpectShows(3, false);

    // The Day view shows one day and no header strip; the Multi-day view comes back with the
    // three days last picked in its menu.
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    ASSERT_NE(Days(), nullptr);
    EXPECT_EQ(Days()->Banner().GetColumnCount(), 1);
    EXPECT_EQ(Days()->Banner().GetHeaderHeight(), 0);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMultiDay));
    ExpectShows(3, false);
}

} // namespace
