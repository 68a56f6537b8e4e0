// The main window's menus on a desktop: each menu of the bar drops under its item, as high as its
// entries, framed by one line that gives way where it meets the item; Escape closes it and leaves
// the item selected, a click elsewhere leaves the bar.
#include "shell/app/AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "common/desktop/DropDownProbe.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/menus/MenuMetrics.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>

namespace {

class MenuPopupDesktopTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        m_realBoxes = true;
        Start({QStringLiteral("-nohide")});
        ASSERT_NE(Window(), nullptr);
        ASSERT_TRUE(DesktopPerson::WaitShown(Window()));
        DesktopPerson::Activate(Window());
    }

    // The popup of the bar once it is shown, null when none came up.
    QMenu *WaitPopup(CMenuBarEx *bar)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < DesktopPerson::kLongWaitMs) {
            if (QMenu *popup = bar->OpenPopup(); popup && DesktopPerson::WaitShown(popup, 10))
                return popup;
            DesktopPerson::Settle(10);
        }
        return nullptr;
    }
    static bool WaitClosed(QMenu *popup)
    {
        QElapsedTimer waited;
        waited.start();
        while (popup->isVisible() && waited.elapsed() < DesktopPerson::kLongWaitMs)
            DesktopPerson::Settle(10);
        return !popup->isVisible();
    }
};

TEST_F(MenuPopupDesktopTest, EachBarMenuDropsUnderItsItemAsHighAsItsEntries)
{
    CMenuBarEx *bar = Window()->MenuBar();
    const QColor border = ToQColor(GetMenuItemBorderColor(false, false, 0));
    const int least = MenuHeightForFont(bar->fontMetrics().height());
    int opened = 0;
    for (int i = 0; i < bar->actions().size(); ++i) {
        QAction *top = bar->actions()[i];
        if (!top->menu() || !top->isVisible())
            continue;
        SCOPED_TRACE(top->text().toStdString());
        DesktopPerson::Click(bar, bar->ItemRect(i).center());
        QMenu *popup = WaitPopup(bar);
        ASSERT_NE(popup, nullptr);
        ++opened;
        DesktopPerson::Settle(100);
        DropDownProbe::Shoot(popup, QStringLiteral("menu-") + top->text());

        // Under the item, overlapping its bottom edge, from its left edge.
        const QRect item = bar->ItemScreenRect(i);
        const QRect shown = popup->geometry();
        EXPECT_EQ(shown.top(), item.bottom());
        EXPECT_EQ(shown.left(), item.left());

        // As high as its entries: each at least the menu height, none much more, and the frame's
        // few pixels around them.
        int entries = 0, last = 0;
        for (QAction *a : popup->actions()) {
            const QRect r = popup->actionGeometry(a);
            if (!a->isVisible() || r.isEmpty())
                continue;
            if (!a->isSeparator()) {
                EXPECT_GE(r.height(), least) << a->text().toStdString();
                EXPECT_LE(r.height(), least + 8) << a->text().toStdString();
            }
            last = std::max(last, r.bottom());
            ++entries;
        }
        EXPECT_GT(entries, 0);
        EXPECT_LE(shown.height(), last + 1 + 4);

        // One line round it, giving way where it meets the item.
        const QImage seen =
            QGuiApplication::primaryScreen()->grabWindow(0, shown.x(), shown.y(), shown.width(), 1).toImage();
        ASSERT_FALSE(seen.isNull());
        EXPECT_NE(seen.pixelColor(item.width() / 2, 0), border);
        if (shown.width() > item.width() + 4)
            EXPECT_EQ(seen.pixelColor(item.width() + 2, 0), border);

        // Escape closes it and leaves the item selected; a second Escape leaves the bar.
        DesktopPerson::Key(QStringLiteral("Escape"));
        ASSERT_TRUE(WaitClosed(popup));
        EXPECT_EQ(bar->State().GetMode(), CMenuBarState::Hot);
        EXPECT_EQ(bar->State().HotIndex(), i);
        DesktopPerson::Key(QStringLiteral("Escape"));
        EXPECT_EQ(bar->State().GetMode(), CMenuBarState::Idle);

        // A click elsewhere closes it and leaves nothing selected.
        DesktopPerson::Click(bar, bar->ItemRect(i).center());
        popup = WaitPopup(bar);
        ASSERT_NE(popup, nullptr);
        DesktopPerson::Click(Window(), QPoint(Window()->width() / 2, Window()->height() - 40));
        ASSERT_TRUE(WaitClosed(popup));
        DesktopPerson::Settle(100);
        EXPECT_EQ(bar->State().GetMode(), CMenuBarState::Idle);
    }
    EXPECT_GT(opened, 0);
}

} // namespace
