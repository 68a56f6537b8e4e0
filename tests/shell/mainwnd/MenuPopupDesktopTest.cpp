// The main window's menus on a desktop: each menu of the bar drops under its item, as high as its
// entries, framed by one line that gives way where it meets the item; Escape closes it and leaves
// the item selected, a click elsewhere leaves the bar. The bar walked by keyboard opens what the
// keys choose. Torn off, the bar lands where it was let go, keeps its size when maximised and
// docks back by its Close.
#include "shell/app/AppStartFixture.h"

#include "common/desktop/DesktopPerson.h"
#include "common/desktop/DropDownProbe.h"
#include "toolkit/bars/MiniDockFrameWndEx.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "toolkit/menus/MenuBarEx.h"
#include "toolkit/menus/MenuMetrics.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QScreen>
#include <QStyle>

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
    // The popup of the bar's item `index` once it is the one open, null when it did not come up.
    QMenu *WaitPopupOf(CMenuBarEx *bar, int index)
    {
        QMenu *wanted = bar->actions()[index]->menu();
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 2000) {
            if (bar->OpenPopup() == wanted && DesktopPerson::WaitShown(wanted, 10) &&
                QApplication::activePopupWidget() == wanted)
                return wanted;
            DesktopPerson::Settle(10);
        }
        return nullptr;
    }
    // The entries of a menu the keys can reach, in order.
    static QList<QAction *> Reachable(QMenu *menu)
    {
        const bool greyToo = menu->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menu);
        QList<QAction *> reachable;
        for (QAction *a : menu->actions())
            if (!a->isSeparator() && a->isVisible() && (a->isEnabled() || greyToo))
                reachable << a;
        return reachable;
    }
    // The submenus of `menu` that are open.
    static QStringList OpenSubmenus(QMenu *menu)
    {
        QStringList open;
        for (QAction *a : menu->actions())
            if (a->menu() && a->menu()->isVisible())
                open << DesktopPerson::PlainText(a->text());
        return open;
    }
    // The menu of the bar's item `index` is open and has the keys, its entry `entry` (of those
    // the keys reach) active and no submenu open.
    void ExpectOpenAt(CMenuBarEx *bar, int index, int entry)
    {
        SCOPED_TRACE(DesktopPerson::PlainText(bar->actions()[index]->text()).toStdString());
        QMenu *popup = WaitPopupOf(bar, index);
        ASSERT_NE(popup, nullptr) << "the menu did not open";
        const QList<QAction *> reachable = Reachable(popup);
        ASSERT_GT(reachable.size(), entry);
        QAction *active = popup->activeAction();
        EXPECT_EQ(active, reachable[entry])
            << "active: "
            << (active ? DesktopPerson::PlainText(active->text()).toStdString() : std::string("none"));
        EXPECT_EQ(OpenSubmenus(popup).join(QStringLiteral(", ")).toStdString(), "");
        EXPECT_EQ(bar->State().GetMode(), CMenuBarState::Tracking);
        EXPECT_EQ(bar->State().HotIndex(), index);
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

// Alt and a menu's letter open it with its first entry selected and no submenu open; Right and
// Left slide round the bar the same way (Right opening the submenu of an entry that has one
// first); Down moves on, Enter on a submenu opens that submenu (and nothing else), Escape closes
// one level at a time, the last leaving the bar.
TEST_F(MenuPopupDesktopTest, TheBarWalkedByKeyboardOpensWhatTheKeysChoose)
{
    CMenuBarEx *bar = Window()->MenuBar();
    QList<int> menus;
    for (int i = 0; i < bar->actions().size(); ++i)
        if (bar->actions()[i]->menu() && bar->actions()[i]->isVisible())
            menus << i;
    ASSERT_GT(menus.size(), 2);
    const auto letterOf = [&](int index) {
        const QString text = bar->actions()[index]->text();
        return QString(text.at(text.indexOf(QLatin1Char('&')) + 1).toLower());
    };
    const auto leave = [&] {
        for (int i = 0; i < 4 && bar->State().GetMode() != CMenuBarState::Idle; ++i)
            DesktopPerson::Key(QStringLiteral("Escape"));
        EXPECT_EQ(bar->State().GetMode(), CMenuBarState::Idle);
    };

    // Each menu by its letter.
    for (const int index : menus) {
        DesktopPerson::Key(QStringLiteral("alt+") + letterOf(index));
        ExpectOpenAt(bar, index, 0);
        DesktopPerson::Key(QStringLiteral("Escape"));
        EXPECT_EQ(bar->State().GetMode(), CMenuBarState::Hot);
        EXPECT_EQ(bar->State().HotIndex(), index);
        DesktopPerson::Key(QStringLiteral("Escape"));
        EXPECT_EQ(bar->State().GetMode(), CMenuBarState::Idle);
    }

    // Round the bar to the right and back to the left, from the first menu.
    DesktopPerson::Key(QStringLiteral("alt+") + letterOf(menus.first()));
    ExpectOpenAt(bar, menus.first(), 0);
    for (int step = 1; step <= menus.size(); ++step) {
        // Right on an entry with a submenu opens that submenu, its first entry active; on one
        // without, it goes on to the next menu.
        QAction *first = Reachable(bar->actions()[menus[step - 1]]->menu()).first();
        if (QMenu *submenu = first->menu()) {
            DesktopPerson::Key(QStringLiteral("Right"));
            EXPECT_TRUE(DesktopPerson::WaitShown(submenu, 2000));
            EXPECT_EQ(QApplication::activePopupWidget(), submenu);
            EXPECT_EQ(submenu->activeAction(), Reachable(submenu).value(0));
        }
        DesktopPerson::Key(QStringLiteral("Right"));
        ExpectOpenAt(bar, menus[step % menus.size()], 0);
    }
    for (int step = menus.size() - 1; step >= 0; --step) {
        DesktopPerson::Key(QStringLiteral("Left"));
        ExpectOpenAt(bar, menus[step], 0);
    }

    // From the first menu to the second, and down to its second entry: Enter opens what is
    // chosen there. With a submenu, that submenu opens and has the keys; no window comes up.
    DesktopPerson::Key(QStringLiteral("Right"));
    ExpectOpenAt(bar, menus[1], 0);
    QMenu *second = bar->actions()[menus[1]]->menu();
    DesktopPerson::Key(QStringLiteral("Down"));
    const QList<QAction *> reachable = Reachable(second);
    ASSERT_GT(reachable.size(), 1);
    QAction *chosen = reachable[1];
    EXPECT_EQ(second->activeAction(), chosen);
    EXPECT_EQ(OpenSubmenus(second).join(QStringLiteral(", ")).toStdString(), "");
    if (QMenu *submenu = chosen->menu()) {
        const int windows = DesktopPerson::WhenModal([] { DesktopPerson::Key(QStringLiteral("Return")); },
                                                     [](QWidget &window) {
                                                         ADD_FAILURE()
                                                             << "Enter opened "
                                                             << DesktopPerson::TextOf(window).toStdString();
                                                         return false;
                                                     });
        EXPECT_EQ(windows, 0);
        EXPECT_TRUE(DesktopPerson::WaitShown(submenu, 2000));
        EXPECT_EQ(QApplication::activePopupWidget(), submenu);
        DesktopPerson::Key(QStringLiteral("Escape"));
        EXPECT_FALSE(submenu->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), second);
        EXPECT_EQ(second->activeAction(), chosen);
    }
    leave();
}

// The bar dragged by an empty part out of its row and let go over the window floats there, held
// by the point it was taken at; the window manager's maximise leaves it its size, its Close puts
// it back in its row, and its menus open there again.
TEST_F(MenuPopupDesktopTest, TheMenuBarTornOffLandsWhereLetGoAndDocksByItsClose)
{
    CMenuBarEx *bar = Window()->MenuBar();
    const QPoint empty(bar->width() - 20, bar->height() / 2);
    ASSERT_LT(bar->ItemAt(empty), 0);
    const QPoint target(Window()->width() / 2, Window()->height() / 2);
    DesktopPerson::Drag(bar, empty, Window(), target);
    CMiniDockFrameWndEx *floating = Window()->MenuBarFrame();
    ASSERT_NE(floating, nullptr);
    ASSERT_TRUE(DesktopPerson::WaitShown(floating));
    DesktopPerson::Settle(200);
    // Taken far along its row, it is held at its floating end.
    const QPoint held(std::min(empty.x(), bar->width() - 1), empty.y());
    const QPoint landed = bar->mapToGlobal(held);
    const QPoint letGo = Window()->mapToGlobal(target);
    EXPECT_LE((landed - letGo).manhattanLength(), 4)
        << "held at " << landed.x() << "," << landed.y() << ", let go at " << letGo.x() << "," << letGo.y();
    DesktopPerson::Screen(QStringLiteral("menu_bar_torn_off"));

    // A double click on its caption, the window manager's maximise: it keeps its size.
    const QSize size = floating->size();
    const int caption = floating->geometry().top() - floating->frameGeometry().top();
    DesktopPerson::Click(floating, QPoint(floating->width() / 2, -std::max(caption / 2, 1)), 1, true);
    DesktopPerson::Settle(400);
    EXPECT_FALSE(floating->windowState() & Qt::WindowMaximized);
    EXPECT_LE(floating->width(), bar->OneRowSize().width());
    EXPECT_EQ(floating->size(), size);

    // Its Close (Alt+F4 on it): the bar goes back to its row, where its menus open.
    DesktopPerson::Activate(floating);
    DesktopPerson::Key(QStringLiteral("alt+F4"));
    QElapsedTimer waited;
    waited.start();
    while (Window()->MenuBarFrame() && waited.elapsed() < 3000)
        DesktopPerson::Settle(20);
    EXPECT_EQ(Window()->MenuBarFrame(), nullptr);
    EXPECT_FALSE(bar->IsFloating());
    EXPECT_EQ(bar->window(), Window());
    DesktopPerson::Activate(Window());
    DesktopPerson::Click(bar, bar->ItemRect(0).center());
    EXPECT_NE(WaitPopup(bar), nullptr);
    DesktopPerson::Key(QStringLiteral("Escape"));
    DesktopPerson::Key(QStringLiteral("Escape"));
}

} // namespace
