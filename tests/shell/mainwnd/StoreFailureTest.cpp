// Every command of the views and their containers that stores something, run on the real main
// window while the data file's writes fail as on a full disk: each says once that it failed, and
// the calendar, opened again, holds what it held before.
#include "MainWndFixture.h"

#include "common/DialogChecks.h"
#include "containers/mainbase/MainBaseWnd.h"
#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/commands/CommandRouter.h"
#include "toolkit/commands/CommandTable.h"
#include "views/base/CalendarViewWnd.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <functional>
#include <memory>

namespace {

// Loads each event and task straight from the document, skipping any flagged deleted. Each one
// becomes "E " or "T " plus its subject, with "*" added for a locked event and "+" for a completed
// task, so Lock and Mark complete show in the comparison. Sorting makes the list independent of
// enumeration order.
class StoreFailureTest : public MainWndFixture
{
  protected:
    QStringList Items()
    {
        QStringList all;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.LoadEvent(e) == S_OK && !e.HasFlag(CCalendarItem::FlagDeleted))
                all << QStringLiteral("E ") + e.GetSubject() +
                           (e.HasFlag(CCalendarItem::FlagLocked) ? "*" : "");
            return S_OK;
        });
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_doc.LoadTask(t) == S_OK && !t.HasFlag(CCalendarItem::FlagDeleted))
                all << QStringLiteral("T ") + t.GetSubject() + (t.IsCompleted() ? "+" : "");
            return S_OK;
        });
        all.sort();
        return all;
    }
    CCalendarViewCtrl *View() const { return Active()->GetViewCtrl(); }
    // Clicks each visible entry whose subject is listed. The first click has no modifier and
    // replaces the selection, and the later ones hold kModCtrl to add to it. Returns false when
    // nothing was clicked.
    static bool Select(CCalendarViewCtrl &view, const QStringList &subjects)
    {
        bool first = true;
        for (int i = 0; i < view.GetEntryCount(); ++i) {
            if (!subjects.contains(view.GetEntry(i)->GetSubject()))
                continue;
            const QRect r = view.GetEntryRect(i);
            if (r.isEmpty())
                continue;
            view.OnLeftDown(r.center(), first ? 0 : kModCtrl);
            view.OnLeftButtonUp(r.center());
            first = false;
        }
        QApplication::processEvents();
        return !first;
    }
    CTaskPad *ShowTaskPad()
    {
        // Bars are updated first so the TaskPad command's checked state is current. The command
        // runs only when unchecked, leaving a pad that is already shown as it is.
        CCommandTable::Instance().Router().UpdateBars();
        if (!Window()->CommandState(ShellCmd::TaskPad).checked)
            Window()->RunCommand(ShellCmd::TaskPad);
        QApplication::processEvents();
        return Area()->TaskPad();
    }
    // Drops data from another program on the view's middle, as the system's drag loop delivers it.
    static void DropFromOutside(CCalendarViewCtrl &view, const QMimeData &data)
    {
        // The events go to the view's host window, because the drop is handled there. If the host
        // is not a CCalendarViewWnd, ASSERT_NE ends this function early.
        auto *window = dynamic_cast<CCalendarViewWnd *>(view.GetHost());
        ASSERT_NE(window, nullptr);
        const QPoint at = window->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &move);
        // Enter, move and drop are sent in that order, each at the centre and with the same data,
        // as a real drag delivers them.
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        drop.setDropAction(Qt::CopyAction);
        QApplication::sendEvent(window, &drop);
    }
    void Reopen()
    {
        // The window and frame are destroyed before the file closes, so nothing still uses the
        // document when it is reopened from m_path.
        delete Window();
        m_frame.reset();
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
        OpenWindow();
    }
    // The items format of the clipboard, as another copy of the program would have put it there.
    static std::unique_ptr<QMimeData> ClipboardCopy()
    {
        // Copies the bytes of each format into a new object the test owns, independent of the
        // clipboard. If the clipboard has no data, the result is empty.
        auto data = std::make_unique<QMimeData>();
        if (const QMimeData *clip = QGuiApplication::clipboard()->mimeData())
            for (const QString &format : clip->formats())
                data->setData(format, clip->data(format));
        return data;
    }
};

TEST_F(StoreFailureTest, EachStoringCommandSaysOnceThatTheFileDidNotTakeIt)
{
    // Two one-hour events at 10:00 and two tasks due today are stored before the window opens, so
    // every view shows them.
    const CDateTime day = m_today;
    for (const char *subject : {"Dentist", "Concert"}) {
        CEventItem event;
        event.SetSubject(QString::fromLatin1(subject));
        event.SetStart(CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 10, 0, 0));
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    for (const char *subject : {"Buy stamps", "Call the bank"}) {
        CTaskItem task;
        task.SetSubject(QString::fromLatin1(subject));
        task.SetDueDate(day);
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    }
    OpenWindow();

    struct Case
    {
        const char *what;
        // before runs with writes still working, and sets up the selection and clipboard. command
        // alone runs while the disk refuses writes.
        std::function<void()> before; // with the disk still taking writes
        std::function<void()> command;
    };
    // Filled by the drop case's before, then read by its command. It is declared outside the
    // vector so both lambdas capture the same object.
    std::unique_ptr<QMimeData> dropped;
    const std::vector<Case> cases = {
        {"Paste in the Month view",
         [&] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
             Active()->GoToDate(1, day);
             ASSERT_TRUE(Select(*View(), {"Dentist"}));
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
         },
         [&] { Window()->RunCommand(ShellCmd::Paste); }},
        {"Paste in the Tasks view",
         [&] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
             ASSERT_TRUE(Select(*View(), {"Buy stamps"}));
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
         },
         [&] { Window()->RunCommand(ShellCmd::Paste); }},
        {"Paste in the TaskPad",
         [&] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
             Active()->GoToDate(1, day);
             CTaskPad *pad = ShowTaskPad();
             ASSERT_NE(pad, nullptr);
             ASSERT_TRUE(Select(pad->Ctrl(), {"Buy stamps"}));
             ASSERT_TRUE(pad->Window()->RunMenuCommand(ShellCmd::Copy));
         },
         [&] { Area()->TaskPad()->Window()->RunMenuCommand(ShellCmd::Paste); }},
        {"Drop from another program on the Week view",
         [&] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
             Active()->GoToDate(1, day);
             ASSERT_TRUE(Select(*View(), {"Concert"}));
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
             dropped = ClipboardCopy();
         },
         [&] { DropFromOutside(*View(), *dropped); }},
        {"Mark two tasks complete",
         [&] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
             ASSERT_TRUE(Select(*View(), {"Buy stamps", "Call the bank"}));
         },
         [&] { Window()->RunCommand(ShellCmd::MarkComplete); }},
        {"Delete",
         [&] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
             Active()->GoToDate(1, day);
             ASSERT_TRUE(Select(*View(), {"Dentist"}));
         },
         [&] { Window()->RunCommand(ShellCmd::Delete); }},
        {"Convert to a task",
         [&] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
             Active()->GoToDate(1, day);
             ASSERT_TRUE(Select(*View(), {"Concert"}));
         },
         [&] { Window()->RunCommand(ShellCmd::ConvertToTask); }},
        {"Lock",
         [&] {
             ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewMonth));
             Active()->GoToDate(1, day);
             ASSERT_TRUE(Select(*View(), {"Dentist", "Concert"}));
         },
         [&] { Window()->RunCommand(ShellCmd::Lock); }},
    };
    // Taken once before any case. Every case must leave the reopened calendar equal to this,
    // because none of the failed commands may change the file.
    const QStringList held = Items();
    // Every question of the command is answered Yes; the offer to open the file again No (the
    // disk still refuses): it is opened again after the command, once the disk takes writes.
    m_messages.onShow = [this](const MessageBoxRequest &box) {
        m_messages.answer =
            box.text.contains(QStringLiteral("opened again")) ? MessageResult::No : MessageResult::Yes;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        // Only the boxes shown by this case's command are counted.
        m_messages.shown.clear();
        {
            // Writes fail only while `full` exists. The processEvents inside the scope lets
            // deferred work also meet the failure, and the scope ends before Reopen.
            DiskFull full(m_doc.GetDataFile());
            c.command();
            QApplication::processEvents();
        }
        // The person's own questions (which occurrence, really convert) come before; then one report.
        QStringList reports;
        // A box counts as a report if it shows the error icon or its text mentions "could not" or
        // "space". The Yes/No questions answered above do not count.
        for (const MessageBoxRequest &box : m_messages.shown)
            if (box.icon == MessageIcon::Error || box.text.contains(QStringLiteral("could not")) ||
                box.text.contains(QStringLiteral("space")))
                reports << box.text;
        EXPECT_EQ(reports.size(), 1) << reports.join(QStringLiteral("\n--\n")).toStdString();
        // The calendar opened again holds what it held.
        Reopen();
        EXPECT_EQ(Items(), held);
    }
}

} // namespace
