// The context menus a right-click opens where a view shows no item: the Event List's column
// header and empty area, the Search Results' empty area and the Year view away from its days
// (a month's caption). Each opens its menu, and the entry chosen does its work.
#include "MainWndFixture.h"
#include "containers/lists/EventListContainer.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/base/CalendarViewWnd.h"
#include "views/list/EventListWnd.h"
#include "views/list/ItemListWnd.h"
#include "views/list/ItemListCtrl.h"
#include "views/year/YearGridCtrl.h"

#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>

namespace {

class ViewMenusTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        OpenWindow();
    }

    struct Popup
    {
        QStringList offered; // the texts, disabled ones marked " (off)"
        bool chosen = false;
        QString dialog; // the title of a dialog the chosen entry opened (closed again)
    };
    // Right-clicks `widget` at `local`, then chooses the entry `choose` of the menu that opens.
    static Popup RightClick(QWidget *widget, const QPoint &local, const QString &choose)
    {
        Popup popup;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                popup.dialog = dialog->windowTitle();
                dialog->reject();
                return;
            }
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || popup.chosen)
                return;
            QAction *pick = nullptr;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator())
                    continue;
                popup.offered << a->text() + (a->isEnabled() ? QString() : QStringLiteral(" (off)"));
                if (a->text() == choose)
                    pick = a;
            }
            popup.chosen = true;
            if (!pick || !pick->isEnabled()) {
                menu->close();
                return;
            }
            menu->setActiveAction(pick);
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(menu, &enter);
        });
        timer.start();
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, widget->mapToGlobal(local));
        QApplication::sendEvent(widget, &event);
        QApplication::processEvents();
        timer.stop();
        return popup;
    }
    CEventListContainer *List() const { return dynamic_cast<CEventListContainer *>(Active()); }
};

TEST_F(ViewMenusTest, EventListHeaderSortsAndEmptyAreaTogglesPastItems)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    ASSERT_NE(List(), nullptr);
    CItemListWnd *window = List()->GetListWnd();
    CItemListCtrl &list = List()->GetList();

    // The header: the column commands and the view's customisation.
    const Popup header = RightClick(window, QPoint(window->width() / 3, 3), QStringLiteral("Sort &Descending"));
    EXPECT_EQ(header.offered, QStringList({"Sort &Ascending", "Sort &Descending", "&Remove This Column",
                                           "&Field Chooser...", "Customize &View..."}));
    EXPECT_TRUE(list.IsCommandChecked(kCmdSortDescending));

    // The empty area of a file with no events: new events, paste, past items, customisation.
    ASSERT_EQ(list.GetEntryCount(), 0);
    ASSERT_TRUE(List()->GetIncludePastItems());
    const QPoint empty(window->width() / 2, window->height() / 2);
    const Popup area = RightClick(window, empty, QStringLiteral("Include &Past Items"));
    EXPECT_TRUE(area.offered.contains("New &Event")) << area.offered.join('|').toStdString();
    EXPECT_TRUE(area.offered.contains("Include &Past Items"));
    EXPECT_FALSE(List()->GetIncludePastItems());

    const Popup customize = RightClick(window, empty, QStringLiteral("Customize &View..."));
    EXPECT_FALSE(customize.dialog.isEmpty());
}

TEST_F(ViewMenusTest, SearchResultsEmptyAreaOffersItsMenu)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Find));
    ASSERT_EQ(Window()->CentralArea().ActiveViewKind(), 8);
    CItemListWnd *window = List()->GetListWnd();
    const Popup area =
        RightClick(window, QPoint(window->width() / 2, window->height() - 20), QStringLiteral("Customize &View..."));
    EXPECT_EQ(area.offered, QStringList({"New &Event", "New &Task", "Customize &View..."}));
    EXPECT_FALSE(area.dialog.isEmpty());
}

TEST_F(ViewMenusTest, YearMonthCaptionOffersTheYearMenu)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewYear));
    auto *year = dynamic_cast<CYearGridCtrl *>(Active()->GetViewCtrl());
    ASSERT_NE(year, nullptr);
    // The window that hosts the year grid (findChild would take any window of the same base).
    CCalendarViewWnd *window = nullptr;
    for (QWidget *w : Active()->findChildren<QWidget *>())
        if (auto *host = dynamic_cast<CCalendarViewWnd *>(w); host && !window)
            window = host;
    ASSERT_NE(window, nullptr);
    const QRect cells = year->Model().CellArea(0);
    const QPoint caption(cells.center().x(), year->Model().ContentRect(0).top() + 2);
    ASSERT_LT(year->CellFromPoint(caption), 0);

    const Popup popup = RightClick(window, caption, QStringLiteral("Customize &View..."));
    EXPECT_EQ(popup.offered, QStringList({"New &Event", "New Re&curring Event", "Go to &Today", "&Go to Date...",
                                          "Customize &View..."}));
    EXPECT_FALSE(popup.dialog.isEmpty());
}

} // namespace
