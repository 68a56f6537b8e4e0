// The zoom-day list as a person meets it on the real main window: a click on a day number of
// the Month view opens it, its rows take a right click, a double click and the program's
// commands, and it closes while its own menu or the editor it opened is still running without
// taking the program down.
#include "MainWndFixture.h"

#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "editing/base/ItemKey.h"
#include "editing/base/PrintPort.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/drawing/DrawHelpers.h"
#include "views/base/CalendarViewCtrl.h"
#include "views/zoom/DayZoomList.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHelpEvent>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolTip>

namespace {

class ZoomDayListTest : public MainWndFixture
{
  protected:
    void StoreEvent(const QString &subject, int hour, const QString &typeName = QString())
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(CDateTime(2026, 12, 12, hour, 0));
        event.SetDuration(CDateSpan::FromMinutes(30));
        if (!typeName.isEmpty())
            event.SetItemTypeName(typeName);
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    void StoreTask(const QString &subject)
    {
        CTaskItem task;
        task.SetSubject(subject);
        task.SetDueDate(m_today);
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    }

    QWidget *ViewWindow() const { return dynamic_cast<QWidget *>(Active()->GetViewCtrl()->GetHost()); }

    // Shows the Month view on today and clicks today's day number, as a person zooms a day.
    CDayZoomList *OpenZoom()
    {
        if (!Window())
            OpenWindow();
        if (!Window()->RunCommand(ShellCmd::ViewMonth))
            return nullptr;
        Active()->GoToDate(1, m_today);
        QApplication::processEvents();
        CCalendarViewCtrl *view = Active()->GetViewCtrl();
        const QRect cell = view->GetCellRect(view->CellFromDate(m_today), 0);
        QPoint number;
        for (int y = cell.top(); y <= cell.bottom() && number.isNull(); ++y)
            for (int x = cell.right(); x >= cell.left() && number.isNull(); --x)
                if (int index = -1; view->HitTest(QPoint(x, y), &index) == HitDayHeader)
                    number = QPoint(x, y);
        if (number.isNull())
            return nullptr;
        QTest::mouseClick(ViewWindow(), Qt::LeftButton, Qt::NoModifier, number);
        QApplication::processEvents();
        return CDayZoomList::Current();
    }

    static QPoint RowCenter(CDayZoomList &list, const QString &subject)
    {
        QListWidget *rows = list.GetList();
        for (int i = 0; i < rows->count(); ++i)
            if (list.GetModel().GetRow(i)->GetSubject() == subject)
                return rows->visualItemRect(rows->item(i)).center();
        return QPoint(-1, -1);
    }
    static void SelectOnly(CDayZoomList &list, const QString &subject)
    {
        QTest::mouseClick(list.GetList()->viewport(), Qt::LeftButton, Qt::NoModifier, RowCenter(list, subject));
        QApplication::processEvents();
    }
    // A right click on the row: the press selects it, the platform then asks for the menu.
    static void RightClick(CDayZoomList &list, const QString &subject)
    {
        QWidget *viewport = list.GetList()->viewport();
        const QPoint at = RowCenter(list, subject);
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, at);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &menu);
    }
    // Once a popup menu stands (and the events it let in ran), `act` on it; a menu `act` leaves
    // open is closed as Esc would close it.
    static void OnPopup(const std::function<void(QMenu &)> &act)
    {
        auto *timer = new QTimer;
        timer->setInterval(10);
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || ++*ticks < 5)
                return;
            timer->stop();
            timer->deleteLater();
            act(*menu);
            if (menu->isVisible())
                QTest::keyClick(menu, Qt::Key_Escape);
        });
        timer->start();
    }
    static void Choose(QMenu &menu, const QString &text)
    {
        for (QAction *action : menu.actions()) {
            if (action->text() == text) {
                ASSERT_TRUE(action->isEnabled()) << text.toStdString();
                menu.setActiveAction(action);
                QTest::keyClick(&menu, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << text.toStdString();
    }
    static void Settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

TEST_F(ZoomDayListTest, RightClickMenuClosesWithEscapeAndTheListStays)
{
    StoreEvent(QStringLiteral("Dentist"), 10);
    StoreEvent(QStringLiteral("Lunch"), 12);
    QPointer<CDayZoomList> list = OpenZoom();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetList()->count(), 2);
    EXPECT_TRUE(list->GetList()->hasFocus());

    bool shown = false;
    QStringList entries;
    OnPopup([&](QMenu &menu) {
        shown = true;
        for (QAction *action : menu.actions())
            if (!action->isSeparator())
                entries << action->text();
    });
    RightClick(*list, QStringLiteral("Lunch"));
    Settle();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(entries.contains(QStringLiteral("Convert &Event to Task")));
    // The menu took the focus for a while; the list stays open for the next choice.
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(CDayZoomList::Current(), list.data());

    // A choice that closes the list (Open hands the item to its editor) from the menu.
    bool edited = false;
    OnPopup([&](QMenu &menu) {
        // The editor comes up modal inside the command: reject it there.
        QTimer::singleShot(50, [&] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                edited = true;
                dialog->reject();
            }
        });
        Choose(menu, QStringLiteral("&Open"));
    });
    RightClick(*list, QStringLiteral("Lunch"));
    Settle();
    EXPECT_TRUE(edited);
    EXPECT_FALSE(list);
    EXPECT_EQ(CDayZoomList::Current(), nullptr);
}

TEST_F(ZoomDayListTest, DoubleClickOrEnterOpensTheEditorAndClosingItLeavesTheListClosed)
{
    StoreEvent(QStringLiteral("Dentist"), 10);
    StoreTask(QStringLiteral("Call the plumber"));
    struct Case
    {
        const char *name;
        QString row;
        std::function<void(CDayZoomList &, const QPoint &)> open;
    };
    const Case cases[] = {
        {"double click", QStringLiteral("Dentist"),
         [](CDayZoomList &list, const QPoint &at) {
             QTest::mouseDClick(list.GetList()->viewport(), Qt::LeftButton, Qt::NoModifier, at);
         }},
        {"enter", QStringLiteral("Call the plumber"),
         [](CDayZoomList &list, const QPoint &) { QTest::keyClick(list.GetList(), Qt::Key_Return); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<CDayZoomList> list = OpenZoom();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->GetList()->count(), 2);
        SelectOnly(*list, c.row);
        const QPoint at = RowCenter(*list, c.row);
        const bool seen = WithModal<QDialog>([&] {
            c.open(*list, at);
            Settle();
        }, [](QDialog &) {});
        EXPECT_TRUE(seen) << "no editor";
        Settle();
        EXPECT_FALSE(list);
        EXPECT_EQ(CDayZoomList::Current(), nullptr);
    }
}

TEST_F(ZoomDayListTest, MarkCompleteFromTheMenuKeepsTheDaysRows)
{
    StoreEvent(QStringLiteral("Dentist"), 10);
    StoreTask(QStringLiteral("Call the plumber"));
    QPointer<CDayZoomList> list = OpenZoom();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetList()->count(), 2);
    OnPopup([](QMenu &menu) { Choose(menu, QStringLiteral("&Mark Complete")); });
    RightClick(*list, QStringLiteral("Call the plumber"));
    Settle();
    ASSERT_TRUE(list);
    // The container filled the list again: both rows, the task now completed and still chosen.
    ASSERT_EQ(list->GetModel().GetRowCount(), 2);
    ASSERT_EQ(list->GetList()->count(), 2);
    int taskRow = -1;
    for (int i = 0; i < 2; ++i)
        if (list->GetModel().GetRow(i)->GetKind() == CDisplayItem::KindTask)
            taskRow = i;
    ASSERT_GE(taskRow, 0);
    EXPECT_TRUE(list->GetModel().GetRow(taskRow)->HasFlag(CDisplayItem::FlagCompleted));
    EXPECT_TRUE(list->GetModel().IsSelected(taskRow));
    list->GetModel().OnCommand(ZoomCommand::Close);
    Settle();
}

TEST_F(ZoomDayListTest, TheProgramsCommandsActOnTheListsSelectedRow)
{
    StoreEvent(QStringLiteral("Dentist"), 10);
    StoreEvent(QStringLiteral("Lunch"), 12);
    QPointer<CDayZoomList> list = OpenZoom();
    ASSERT_TRUE(list);
    // The printer is the outside world: the job's items are recorded.
    std::vector<std::uint32_t> printed;
    SetPrintJobPort([&](bool, const CItemKeyArray &keys) {
        for (int i = 0; i < keys.GetSize(); ++i)
            printed.push_back(keys.GetAt(i).itemId);
    });
    SelectOnly(*list, QStringLiteral("Lunch"));
    ASSERT_EQ(list->GetModel().GetSelectedCount(), 1);
    ASSERT_TRUE(list->GetList()->hasFocus());
    CCommandRouter &router = CCommandTable::Instance().Router();
    for (int command : {ShellCmd::Copy, ShellCmd::Delete, ShellCmd::Print, ShellCmd::OpenItem})
        EXPECT_TRUE(router.Update(command).enabled) << command;
    // Paste is no command of the list's: grey while it is open.
    EXPECT_FALSE(router.Update(ShellCmd::Paste).enabled);

    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(router.Execute(ShellCmd::Copy));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Lunch")); // the row's subject, plain

    m_messages.answer = MessageResult::Yes;
    EXPECT_TRUE(router.Execute(ShellCmd::Delete));
    Settle();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetList()->count(), 1);
    EXPECT_EQ(list->GetModel().GetRow(0)->GetSubject(), QStringLiteral("Dentist"));
    int stored = 0;
    m_doc.EnumAllEvents([&](std::uint32_t) {
        ++stored;
        return S_OK;
    });
    EXPECT_EQ(stored, 1);

    // Ctrl+P prints the row the list has chosen, and the list closes.
    SelectOnly(*list, QStringLiteral("Dentist"));
    const std::uint32_t dentist = list->GetModel().GetRow(0)->GetItemRef();
    EXPECT_TRUE(router.Execute(ShellCmd::Print));
    Settle();
    EXPECT_EQ(printed, std::vector<std::uint32_t>{dentist});
    EXPECT_FALSE(list);
}

TEST_F(ZoomDayListTest, RowsShowTheirTypeColoursAndNoViewTipCoversTheList)
{
    CItemTypeList &types = m_doc.GetItemTypes();
    ASSERT_GT(types.GetTypeCount(), 0);
    CItemType *type = types.GetType(0);
    type->SetFlags(type->GetFlags() | CItemType::kFlagOwnColors);
    type->SetFillColor(MakeColor(40, 160, 40));
    type->SetTextColor(MakeColor(255, 255, 255));
    StoreEvent(QStringLiteral("Garden"), 9, type->GetName());
    StoreEvent(QStringLiteral("Plain"), 11);
    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
    Active()->GoToDate(1, m_today);
    QApplication::processEvents();

    // Over an entry the view shows its tip; not while the zoom list is open.
    CCalendarViewCtrl *view = Active()->GetViewCtrl();
    ASSERT_GT(view->GetEntryCount(), 0);
    const QPoint overEntry = view->GetEntryRect(0).center();
    const auto tipShown = [&] {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, overEntry, ViewWindow()->mapToGlobal(overEntry));
        QApplication::sendEvent(ViewWindow(), &help);
        return QToolTip::isVisible();
    };
    EXPECT_TRUE(tipShown());
    QPointer<CDayZoomList> list = OpenZoom();
    ASSERT_TRUE(list);
    EXPECT_FALSE(tipShown());

    // The typed row in the type's own colour, the other in the view's; both carry the type icon.
    list->GetList()->clearSelection();
    QApplication::processEvents();
    const QImage image = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint listAt =
        list->GetList()->geometry().topLeft() + list->GetList()->viewport()->geometry().topLeft();
    const auto count = [&](const QString &subject, QRgb colour) {
        const QRect r = list->GetList()
                             ->visualItemRect(list->GetList()->item(
                                 list->GetModel().GetRow(0)->GetSubject() == subject ? 0 : 1))
                             .translated(listAt);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += image.pixel(x, y) == colour;
        return n;
    };
    // The frame is drawn in the type's colour whether the fill is flat or a gradient.
    const QRgb green = qRgb(40, 160, 40);
    EXPECT_GT(count(QStringLiteral("Garden"), green), 100);
    EXPECT_EQ(count(QStringLiteral("Plain"), green), 0);
    const QString dir = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("renders"));
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(QDir(dir).filePath(QStringLiteral("zoom-day-types.png"))));
    list->GetModel().OnCommand(ZoomCommand::Close);
    Settle();
}

// The rows' list box: the right button picks what the menu acts on, a drag with the left button
// does not stretch the selection, and each row's tip is its item's caption.
TEST_F(ZoomDayListTest, RightButtonChoosesTheRowsAndEachRowHasItsTip)
{
    for (int hour : {8, 10, 12, 14})
        StoreEvent(QStringLiteral("Meeting %1").arg(hour), hour);
    QPointer<CDayZoomList> list = OpenZoom();
    ASSERT_TRUE(list);
    QListWidget *rows = list->GetList();
    ASSERT_EQ(rows->count(), 4);
    QWidget *viewport = rows->viewport();
    const auto at = [&](int row) { return rows->visualItemRect(rows->item(row)).center(); };
    const auto selected = [&] {
        std::vector<int> out;
        for (int i = 0; i < rows->count(); ++i)
            if (list->GetModel().IsSelected(i))
                out.push_back(i);
        return out;
    };
    const auto rightPress = [&](const QPoint &p) {
        QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, p);
        QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, p);
    };
    const auto selectFirstThree = [&] {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at(0));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, at(1));
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, at(2));
        ASSERT_EQ(selected(), (std::vector<int>{0, 1, 2}));
    };

    selectFirstThree();
    rightPress(at(3)); // another row: that row alone
    EXPECT_EQ(selected(), std::vector<int>{3});
    selectFirstThree();
    rightPress(at(1)); // a selected row: the selection stays
    EXPECT_EQ(selected(), (std::vector<int>{0, 1, 2}));
    rightPress(QPoint(5, viewport->height() - 2)); // below the rows: nothing
    EXPECT_TRUE(selected().empty());

    // A press on the first row and a drag to the third keeps the first alone.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at(0));
    QMouseEvent move(QEvent::MouseMove, QPointF(at(2)), viewport->mapToGlobal(QPointF(at(2))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at(2));
    EXPECT_EQ(selected(), std::vector<int>{0});

    QToolTip::hideText();
    QHelpEvent help(QEvent::ToolTip, at(1), viewport->mapToGlobal(at(1)));
    QApplication::sendEvent(viewport, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("Meeting 10"))) << QToolTip::text().toStdString();
    QToolTip::hideText();
    list->GetModel().OnCommand(ZoomCommand::Close);
    Settle();
}

} // namespace

namespace {
// Keys on the list: a letter, a digit or a mark without Ctrl moves nothing, as C without Ctrl
// copies nothing; the arrows still move from row to row.
TEST_F(ZoomDayListTest, ALetterWithoutCtrlLeavesTheChosenRow)
{
    StoreEvent(QStringLiteral("Alpha"), 9);
    StoreEvent(QStringLiteral("Bravo"), 10);
    StoreEvent(QStringLiteral("Charlie"), 11);
    CDayZoomList *zoom = OpenZoom();
    ASSERT_NE(zoom, nullptr);
    SelectOnly(*zoom, QStringLiteral("Alpha"));
    QListWidget *rows = zoom->GetList();
    const int first = rows->currentRow();
    ASSERT_EQ(zoom->GetModel().GetRow(first)->GetSubject(), QStringLiteral("Alpha"));
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_C, Qt::Key_1, Qt::Key_Period}) {
        QTest::keyClick(rows, key);
        QApplication::processEvents();
        ASSERT_EQ(CDayZoomList::Current(), zoom);
        EXPECT_EQ(rows->currentRow(), first) << key;
        EXPECT_EQ(rows->selectedItems().size(), 1) << key;
    }
    QTest::keyClick(rows, Qt::Key_Down);
    EXPECT_EQ(zoom->GetModel().GetRow(rows->currentRow())->GetSubject(), QStringLiteral("Bravo"));
}
} // namespace
