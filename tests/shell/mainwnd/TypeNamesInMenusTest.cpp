// Item types are named by the person who makes them; the menus that list them by name show the
// name as it was typed (an "&" in it is a character, not the mark of a mnemonic) beside the
// type's own icon.
#include "MainWndFixture.h"

#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/AppSettings.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/menus/MenuEx.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QMenu>

namespace {

constexpr int kSetItemTypeFirst = 33223;

class TypeNamesInMenusTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        m_settingsBefore = ProgramSettings();
        // Options' "item types first" puts the types at the head of the items' menus.
        ProgramSettings().itemTypeMenusFirst = 1;
    }
    void TearDown() override
    {
        ProgramSettings() = m_settingsBefore;
        MainWndFixture::TearDown();
    }
    // The entries of the menu the view shows for its selection, opened from the keyboard, as a
    // person reads them (mnemonic marks taken out), by command.
    static std::map<int, QString> MenuOf(CCalendarViewCtrl &view)
    {
        std::map<int, QString> shown;
        for (const auto &[id, action] : MenuActionsOf(view))
            shown[id] = action.first;
        return shown;
    }
    // The same with each entry's icon.
    static std::map<int, std::pair<QString, QIcon>> MenuActionsOf(CCalendarViewCtrl &view)
    {
        std::map<int, std::pair<QString, QIcon>> shown;
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer.stop();
            for (QAction *a : menu->actions())
                if (!a->isSeparator() && a->data().isValid())
                    shown[a->data().toInt()] = {a->iconText(), a->icon()};
            menu->close();
        });
        timer.start();
        view.OnContextMenuKey();
        timer.stop();
        QApplication::processEvents();
        return shown;
    }

    AppSettings m_settingsBefore;
};

// The middle pixel of the icon as a 16 x 16 menu entry shows it.
QRgb IconMiddle(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32).pixel(8, 8);
}

TEST_F(TypeNamesInMenusTest, AnAmpersandInATypeNameShowsInTheViewTaskPadAndTrayMenus)
{
    CItemTypeList &types = m_doc.GetItemTypes();
    ASSERT_GE(types.GetTypeCount(), 2);
    types.GetType(1)->SetName(QStringLiteral("R&D"));
    CEventItem event;
    event.SetSubject(QStringLiteral("Lab review"));
    event.SetStart(CDateTime(2026, 12, 12, 14, 0));
    event.SetDuration(CDateSpan::FromMinutes(30));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    CTaskItem task;
    task.SetSubject(QStringLiteral("Order parts"));
    task.SetDueDate(m_today);
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);

    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    for (const int pane : {ShellCmd::NavigatorBar, ShellCmd::TaskPad}) {
        CCommandTable::Instance().Router().UpdateBars();
        if (!Window()->CommandState(pane).checked) {
            ASSERT_TRUE(Window()->RunCommand(pane));
        }
    }
    QApplication::processEvents();

    // The day view's menu of a selected event.
    CCalendarViewCtrl *day = Active()->GetViewCtrl();
    ASSERT_TRUE(ClickEntry(*day, [](const QString &s) { return s == QStringLiteral("Lab review"); }));
    EXPECT_EQ(MenuOf(*day)[kSetItemTypeFirst + 1], QStringLiteral("R&D"));

    // The TaskPad's menu of a selected task.
    CCalendarViewCtrl &pad = Area()->TaskPad()->Ctrl();
    ASSERT_TRUE(Area()->TaskPad()->Window()->isVisible());
    ASSERT_TRUE(ClickEntry(pad, [](const QString &s) { return s == QStringLiteral("Order parts"); }));
    EXPECT_EQ(MenuOf(pad)[kSetItemTypeFirst + 1], QStringLiteral("R&D"));

    // New Event and New Recurring Event of the tray menu, as it is about to show.
    m_frame->PrepareTrayMenu();
    for (const auto &[name, first] : {std::pair{"newEventMenu", ShellCmd::NewEventFirst},
                                      std::pair{"newRecurringMenu", ShellCmd::NewRecurringFirst}}) {
        SCOPED_TRACE(name);
        QMenu *sub = m_frame->TrayMenu()->findChild<QMenu *>(QString::fromLatin1(name));
        ASSERT_NE(sub, nullptr);
        QString shown;
        for (QAction *a : sub->actions())
            if (a->data().toInt() == first + 1)
                shown = a->iconText();
        EXPECT_EQ(shown, QStringLiteral("R&D"));
    }
}

TEST_F(TypeNamesInMenusTest, TheMenusOfItemTypesShowEachTypesIcon)
{
    // A type whose icon is one flat colour.
    constexpr QRgb kMark = 0xFF12AB34;
    const int index = AddFlatColourType(QStringLiteral("Site work"), kMark);
    ASSERT_GE(index, 0);
    CEventItem event;
    event.SetSubject(QStringLiteral("Lab review"));
    event.SetStart(CDateTime(2026, 12, 12, 14, 0));
    event.SetDuration(CDateSpan::FromMinutes(30));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
    Active()->GoToDate(1, m_today);
    QApplication::processEvents();

    // Set Item Type in the menu of a selected event.
    CCalendarViewCtrl *day = Active()->GetViewCtrl();
    ASSERT_TRUE(ClickEntry(*day, [](const QString &s) { return s == QStringLiteral("Lab review"); }));
    const auto menu = MenuActionsOf(*day);
    ASSERT_TRUE(menu.count(kSetItemTypeFirst + index));
    EXPECT_EQ(menu.at(kSetItemTypeFirst + index).first, QStringLiteral("Site work"));
    EXPECT_EQ(IconMiddle(menu.at(kSetItemTypeFirst + index).second), kMark);

    // New Event and New Recurring Event of the tray menu.
    m_frame->PrepareTrayMenu();
    for (const auto &[name, first] : {std::pair{"newEventMenu", ShellCmd::NewEventFirst},
                                      std::pair{"newRecurringMenu", ShellCmd::NewRecurringFirst}}) {
        SCOPED_TRACE(name);
        QMenu *sub = m_frame->TrayMenu()->findChild<QMenu *>(QString::fromLatin1(name));
        ASSERT_NE(sub, nullptr);
        QIcon shown;
        for (QAction *a : sub->actions())
            if (a->data().toInt() == first + index)
                shown = a->icon();
        EXPECT_EQ(IconMiddle(shown), kMark);
    }

    // The main window's Edit, New Event menu, as it opens.
    QMenu *edit = Window()->TopMenu(QStringLiteral("&Edit"));
    ASSERT_NE(edit, nullptr);
    Q_EMIT edit->aboutToShow();
    QAction *entry = CCommandTable::Instance().Action(ShellCmd::NewEventFirst + index);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(IconMiddle(entry->icon()), kMark);
}

} // namespace
