// The printed TaskPad column lists the tasks in the order the TaskPad shows them: the TaskPad is
// sorted by a click on a column heading in the real main window (each column and both ways), the
// Day and the Week style are printed with File, Print into a PDF, and the tasks' order on the page
// is read back with pdftotext.
#include "PrintWindowFixture.h"

#include "core/items/ItemRef.h"
#include "core/items/TaskItem.h"
#include "output/print/FakePrintProgress.h"
#include "output/print/PrintDialogQV.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/base/CalendarViewWnd.h"
#include "views/list/ItemListCtrl.h"

#include <QTest>

namespace {

// Words found only in these tasks' subjects, so that the page's other items never match.
const char *const kTasks[] = {"Hazelwort", "Juniperus", "Mulberries", "Quincewood"};

class TaskPadPrintOrderTest : public PrintWindowFixture
{
  protected:
    void SetUp() override
    {
        // The tasks and the TaskPad's settings are there before the window opens, as after a
        // restart.
        MainWndFixture::SetUp();
        if (HasFatalFailure())
            return;
        if (!PdfPages::ToolsInstalled())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_EQ(FillSampleCalendar(m_doc, m_today), S_OK);
        // Subject order, due order and priority order each differ; all fall due after the
        // printed week, so they print in the TaskPad column alone.
        const struct
        {
            int dueDays;
            int priority; // 0 urgent .. 4 lowest
        } shape[] = {{13, 1}, {11, 4}, {10, 2}, {12, 0}};
        for (int i = 0; i < 4; ++i) {
            CItemRef ref;
            auto task = std::make_unique<CTaskItem>();
            task->SetSubject(QString::fromLatin1(kTasks[i]) + QStringLiteral(" task"));
            task->SetDueDate(CDateTime(m_today.Value() + shape[i].dueDays));
            task->SetPriority(shape[i].priority);
            ref.SetItem(std::move(task));
            ASSERT_EQ(m_doc.SaveTaskRef(ref), S_OK);
        }
        // The TaskPad lists every task, whatever its due date, on the screen and on paper.
        WriteProfileInt(QStringLiteral("TaskPad"), QStringLiteral("FltT"), 0);
        WriteProfileInt(GetPrintingSection(259), QStringLiteral("PTP"), 1);
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewDay));
        QApplication::processEvents();
        CPrintJobRunner::SetProgressFactory([](QWidget *) { return std::make_unique<FakePrintProgress>(); });
    }
    CCalendarViewWnd *TaskPadWindow() const
    {
        return dynamic_cast<CCalendarViewWnd *>(CMainBasePointers::TaskPad());
    }
    CItemListCtrl *TaskPad() const
    {
        CCalendarViewWnd *window = TaskPadWindow();
        return window ? dynamic_cast<CItemListCtrl *>(&window->GetView()) : nullptr;
    }
    // A click on the TaskPad's heading of the column, as a person sorts it.
    void ClickHeading(int columnId)
    {
        CItemListCtrl *list = TaskPad();
        const int visual = list->Columns().VisualIndexOf(columnId);
        ASSERT_GE(visual, 0) << columnId;
        QTest::mouseClick(TaskPadWindow(), Qt::LeftButton, Qt::NoModifier,
                          list->GetHeaderItemRect(visual).center());
        QApplication::processEvents();
    }
    // The order of this test's tasks: `subjects` holds the texts in the order read.
    static QStringList Ours(const QStringList &subjects)
    {
        QStringList order;
        for (const QString &s : subjects)
            for (const char *t : kTasks)
                if (s.startsWith(QString::fromLatin1(t)) && !order.contains(QString::fromLatin1(t)))
                    order << QString::fromLatin1(t);
        return order;
    }
    QStringList ScreenOrder() const
    {
        QStringList subjects;
        for (int i = 0; i < TaskPad()->GetEntryCount(); ++i)
            subjects << TaskPad()->GetEntry(i)->GetSubject();
        return Ours(subjects);
    }
    // File, Print of the style into a PDF: the tasks' order down the first page.
    QStringList PrintedOrder(int style, const QString &name)
    {
        const QString pdf = m_dir.filePath(name + QStringLiteral(".pdf"));
        CPrintJobRunner::SetDialogRunner([&](CPrintDialogQV &dialog) {
            dialog.SelectPrinter(CPrintDialogQV::PdfPrinterName());
            dialog.SetOutputFile(pdf);
            dialog.SelectStyle(style);
            dialog.SetRange(m_today, m_today);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        EXPECT_TRUE(Window()->RunCommand(ShellCmd::Print));
        PdfPages::RenderFirstPage(pdf, QStringLiteral("taskpad_order_") + name);
        std::vector<PdfPages::Word> words;
        for (const PdfPages::Word &w : PdfPages::Words(pdf))
            if (w.page == 1)
                words.push_back(w);
        std::stable_sort(words.begin(), words.end(),
                         [](const auto &a, const auto &b) { return a.box.top() < b.box.top(); });
        QStringList texts;
        for (const PdfPages::Word &w : words)
            texts << w.text;
        return Ours(texts);
    }
};

TEST_F(TaskPadPrintOrderTest, EachSortOfTheTaskPadIsTheOrderOfItsPrintedColumn)
{
    ASSERT_NE(TaskPad(), nullptr);
    const struct Case
    {
        const char *name;
        int column; // the heading clicked
        bool ascending;
        const char *first; // the task the TaskPad then shows first
    } cases[] = {
        {"subject", 4, true, "Hazelwort"},
        {"subject_down", 4, false, "Quincewood"},
        {"due", 35, true, "Mulberries"},
        {"due_down", 35, false, "Hazelwort"},
        {"priority", 32, true, "Juniperus"}, // the lowest first
        {"priority_down", 32, false, "Quincewood"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A click on a heading sorts by its column; one more turns the order round.
        ClickHeading(c.column);
        bool ascending = false;
        if (TaskPad()->GetSortColumnId(ascending) == c.column && ascending != c.ascending)
            ClickHeading(c.column);
        ASSERT_EQ(TaskPad()->GetSortColumnId(ascending), c.column);
        ASSERT_EQ(ascending, c.ascending);
        const QString screen = ScreenOrder().join(QLatin1Char(' '));
        ASSERT_EQ(screen.count(QLatin1Char(' ')), 3) << screen.toStdString();
        EXPECT_TRUE(screen.startsWith(QString::fromLatin1(c.first))) << screen.toStdString();
        for (int style : {257, 259}) {
            const QString printed =
                PrintedOrder(style, QStringLiteral("%1_%2").arg(c.name).arg(style)).join(QLatin1Char(' '));
            EXPECT_EQ(printed.toStdString(), screen.toStdString()) << style;
        }
    }
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
}

} // namespace
