// Columns and fields that show dates fit them at their default widths in the default font: the
// Event List, the task list, the TaskPad and the data file's Properties, each reached from the
// real main window.
#include "MainWndFixture.h"

#include "containers/tasks/TaskListWnd.h"
#include "containers/tasks/TaskPad.h"
#include "containers/tasks/TaskPadCtrl.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemTestUtil.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "editing/datafile/DataFilePropertiesGeneral.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/list/ItemListCtrl.h"
#include "views/list/ListColumns.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLineEdit>

namespace {

class MainWndColumnsTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        // A Wednesday in September at 10:58 PM: long weekday, long month, a two-digit hour.
        CEventItem series = MakeSeries(CDateTime(2026, 9, 23, 22, 58), Hours(1), Recur::Weekly | Recur::Wednesday, 1);
        series.SetSubject("Choir practice");
        ASSERT_EQ(m_doc.StoreEvent(series, true), S_OK);
        CTaskItem task;
        task.SetSubject("Renew the passport and the ID card");
        task.SetDueDate(CDateTime(2026, 12, 23));
        task.SetPercentComplete(100);
        ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
        CTaskItem overdue; // due on the Wednesday of the week shown
        overdue.SetSubject("Wednesday errands");
        overdue.SetDueDate(CDateTime(2026, 12, 9));
        ASSERT_EQ(m_doc.StoreTask(overdue, true), S_OK);
        OpenWindow();
    }
    CItemListCtrl *ListOf(CCalendarViewCtrl *view) const { return dynamic_cast<CItemListCtrl *>(view); }

    // Every cell of the column, in the font it is drawn in, and the header with its sort mark
    // fit the column: the text a cell shows is its whole text.
    static void ExpectColumnFits(const CItemListCtrl &list, int columnId)
    {
        SCOPED_TRACE(FindListColumn(columnId)->text);
        const int visual = list.Columns().VisualIndexOf(columnId);
        ASSERT_GE(visual, 0);
        const int width = list.Columns().At(visual).width;
        const QFontMetrics fm(list.GetItemFont());
        QFont boldFont = list.GetItemFont();
        boldFont.setBold(true);
        const QFontMetrics bold(boldFont);
        const int header = fm.horizontalAdvance(QString::fromLatin1(FindListColumn(columnId)->text));
        EXPECT_LE(header + 8 + 12, width) << "header";
        int cells = 0;
        for (int i = 0; i < list.GetEntryCount(); ++i) {
            QString text;
            if (!list.GetCellText(*list.GetEntry(i), columnId, text) || text.isEmpty())
                continue;
            ++cells;
            EXPECT_LE(bold.horizontalAdvance(text) + 4, width) << text.toStdString();
            EXPECT_EQ(fm.elidedText(text, Qt::ElideRight, width - 4), text);
        }
        EXPECT_GT(cells, 0) << "no cell shows the column";
    }
};

TEST_F(MainWndColumnsTest, EventListDatesFit)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    CItemListCtrl *list = ListOf(Active()->GetViewCtrl());
    ASSERT_NE(list, nullptr);
    ExpectColumnFits(*list, 16); // Start
    if (list->Columns().VisualIndexOf(18) < 0)
        GTEST_SKIP() << "Next Occurrence is not a default column";
    ExpectColumnFits(*list, 18); // Next Occurrence
}

TEST_F(MainWndColumnsTest, TaskListAndTaskPadFit)
{
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewTasks));
    CItemListCtrl *tasks = ListOf(Active()->GetViewCtrl());
    ASSERT_NE(tasks, nullptr);
    ExpectColumnFits(*tasks, 35); // Due Date
    if (tasks->Columns().VisualIndexOf(38) >= 0)
        ExpectColumnFits(*tasks, 38); // "Complete" as a number

    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
    QApplication::processEvents();
    ASSERT_NE(Area()->TaskPad(), nullptr);
    ASSERT_TRUE(Area()->TaskPad()->Widget()->isVisible());
    CTaskPadCtrl &pad = Area()->TaskPad()->Ctrl();
    // Back from the task list the TaskPad shows the week's task.
    ASSERT_EQ(pad.GetEntryCount(), 1);
    ExpectColumnFits(pad, 35);
}

// The TaskPad's subjects end inside its pane, one month wide or two, and show their start:
// with room for every column the subject fills what the others leave; in a narrow pane it ends
// at the pane's edge and the due date scrolls in.
TEST_F(MainWndColumnsTest, TaskPadSubjectsEndInsideTheirPane)
{
    CTaskItem task;
    task.SetSubject("Read the help");
    task.SetDueDate(CDateTime(2026, 12, 10));
    ASSERT_EQ(m_doc.StoreTask(task, true), S_OK);
    for (int across : {1, 2}) {
        SCOPED_TRACE(across);
        WriteProfileInt(QStringLiteral("Calendar"), QStringLiteral("CL"), across);
        delete Window();
        m_frame.reset();
        CProfile::Instance().DeleteValue(QStringLiteral("TaskPad"), QStringLiteral("Cols")); // default widths
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
        QApplication::processEvents();
        ASSERT_NE(Area()->TaskPad(), nullptr);
        CTaskListWnd *window = Area()->TaskPad()->Window();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->isVisible());
        const CTaskPadCtrl &pad = Area()->TaskPad()->Ctrl();
        const CListColumns &columns = pad.Columns();
        const int room = window->ClientRect().width();
        const int subject = columns.VisualIndexOf(4), due = columns.VisualIndexOf(35);
        ASSERT_GE(subject, 0);
        ASSERT_GT(due, subject);
        const int subjectRight = columns.LeftOf(subject) + columns.At(subject).width;
        if (across == 2)
            EXPECT_EQ(columns.TotalWidth(), room) << "every column shows, the subject taking the rest";
        else
            EXPECT_EQ(subjectRight, room) << "the subject ends at the pane's edge";
        // A short subject shows whole in the font it is drawn in.
        const QFontMetrics fm(pad.GetItemFont());
        bool seen = false;
        for (int i = 0; i < pad.GetEntryCount(); ++i) {
            QString text;
            if (pad.GetCellText(*pad.GetEntry(i), 4, text) && text == QStringLiteral("Read the help")) {
                seen = true;
                EXPECT_LE(fm.horizontalAdvance(text) + 4, columns.At(subject).width);
            }
        }
        EXPECT_TRUE(seen);
    }
}

TEST_F(MainWndColumnsTest, PropertiesFieldsShowTheirWholeTextFromTheStart)
{
    bool seen = WithDialog<QDialog>([&] { Window()->RunCommand(ShellCmd::Properties); },
                                    [&](QDialog &dialog) {
                                        dialog.adjustSize();
                                        QApplication::processEvents();
                                        for (const char *name : {"name", "fileName", "size", "created"}) {
                                            SCOPED_TRACE(name);
                                            auto *field = dialog.findChild<QLineEdit *>(QString::fromLatin1(name));
                                            ASSERT_NE(field, nullptr);
                                            EXPECT_FALSE(field->text().isEmpty());
                                            EXPECT_EQ(field->cursorPosition(), 0);
                                            const int room = field->contentsRect().width() - 4;
                                            if (QString::fromLatin1(name) != "fileName") {
                                                EXPECT_LE(field->fontMetrics().horizontalAdvance(field->text()), room)
                                                    << field->text().toStdString();
                                            }
                                        }
                                    });
    EXPECT_TRUE(seen);
}

} // namespace
