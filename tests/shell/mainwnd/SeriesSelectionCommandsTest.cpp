// The item commands of the real main window over a selection that holds two occurrences of one
// series beside other items, as a person makes it with Ctrl+click in the Week view: each item is
// acted on once, and the items after the series are acted on too. The file is opened again
// after each command and exactly the expected records are checked.
#include "MainWndFixture.h"

#include "common/QtPrinters.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "editing/base/RecurrencePromptDlg.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/base/CalendarViewCtrl.h"

#include <QClipboard>
#include <QDateTime>
#include <QMimeData>
#include <QRadioButton>
#include <deque>

namespace {

const CDateTime kMonday(2026, 12, 14);

class SeriesSelectionCommandsTest : public MainWndFixture
{
  protected:
    void SetUp() override
    {
        MainWndFixture::SetUp();
        StoreItems();
        OpenWindow();
        ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewWeek));
        Active()->GoToDate(1, kMonday);
        QApplication::processEvents();
    }
    // A daily series from Monday, and Dentist, Lunch and Review later in the week.
    void StoreItems()
    {
        CEventItem standup;
        standup.SetSubject(QStringLiteral("Standup"));
        standup.SetStart(CDateTime(2026, 12, 14, 9, 0));
        standup.SetDuration(CDateSpan::FromMinutes(30));
        standup.SetRecurrence(Recur::ByDate | Recur::Daily, 1, 0, standup.GetStart(), CDateTime(0.0));
        ASSERT_EQ(m_doc.StoreEvent(standup, true), S_OK);
        m_series = standup.GetRecordId();
        StoreEvent(QStringLiteral("Dentist"), CDateTime(2026, 12, 16, 10, 0));
        StoreEvent(QStringLiteral("Lunch"), CDateTime(2026, 12, 17, 12, 0));
        StoreEvent(QStringLiteral("Review"), CDateTime(2026, 12, 18, 15, 0));
    }
    // Every event gone and the items of StoreItems back, shown in the view.
    void StoreItemsAgain()
    {
        std::vector<std::uint32_t> ids;
        m_doc.EnumAllEvents([&](std::uint32_t id) { return ids.push_back(id), S_OK; });
        for (const std::uint32_t id : ids)
            ASSERT_EQ(m_doc.DeleteEvent(id, false, false), S_OK);
        StoreItems();
        Active()->GoToDate(1, kMonday);
        Window()->RefreshViews(true, true);
        QApplication::processEvents();
    }
    void StoreEvent(const QString &subject, const CDateTime &start)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(CDateSpan::FromMinutes(45));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    CCalendarViewCtrl &View() const { return *Active()->GetViewCtrl(); }
    // Clicks the entry of `subject` on `day` (with Ctrl: added to the selection).
    bool Click(const QString &subject, int day, bool ctrl)
    {
        CCalendarViewCtrl &view = View();
        for (int i = 0; i < view.GetEntryCount(); ++i) {
            const CDisplayItem *e = view.GetEntry(i);
            const QRect r = view.GetEntryRect(i);
            if (e->GetSubject() != subject || e->GetStart().GetDay() != day || r.isEmpty())
                continue;
            view.OnLeftDown(r.center(), ctrl ? kModCtrl : 0);
            view.OnLeftButtonUp(r.center());
            QApplication::processEvents();
            return e->HasState(CDisplayItem::StateSelected);
        }
        return false;
    }
    // Clicks the n-th entry (from 0, in view order) of `subject`.
    bool ClickNth(const QString &subject, int n, bool ctrl)
    {
        CCalendarViewCtrl &view = View();
        for (int i = 0; i < view.GetEntryCount(); ++i) {
            const CDisplayItem *e = view.GetEntry(i);
            const QRect r = view.GetEntryRect(i);
            if (e->GetSubject() != subject || r.isEmpty() || n-- > 0)
                continue;
            view.OnLeftDown(r.center(), ctrl ? kModCtrl : 0);
            view.OnLeftButtonUp(r.center());
            QApplication::processEvents();
            return e->HasState(CDisplayItem::StateSelected);
        }
        return false;
    }
    // Two occurrences of the series, then Dentist and Lunch after them.
    void SelectTwoOccurrencesAndTwoEvents()
    {
        ASSERT_TRUE(Click(QStringLiteral("Standup"), 15, false));
        ASSERT_TRUE(Click(QStringLiteral("Standup"), 16, true));
        ASSERT_TRUE(Click(QStringLiteral("Dentist"), 16, true));
        ASSERT_TRUE(Click(QStringLiteral("Lunch"), 17, true));
        int selected = 0;
        for (int i = 0; i < View().GetEntryCount(); ++i)
            selected += View().GetEntry(i)->HasState(CDisplayItem::StateSelected);
        ASSERT_EQ(selected, 4);
    }
    void Reopen()
    {
        m_doc.CloseCalendarFile();
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
    }
    // "subject" for each event record, with " locked" and " exceptions N" where they apply.
    QStringList Events()
    {
        QStringList all;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_doc.LoadEvent(e) != S_OK || e.HasFlag(CCalendarItem::FlagDeleted))
                return S_OK;
            QString text = e.GetSubject();
            if (e.HasFlag(CCalendarItem::FlagLocked))
                text += QStringLiteral(" locked");
            if (e.GetExceptionCount() > 0)
                text += QStringLiteral(" exceptions %1").arg(e.GetExceptionCount());
            all << text;
            return S_OK;
        });
        all.sort();
        return all;
    }
    QStringList Tasks()
    {
        QStringList all;
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_doc.LoadTask(t) == S_OK)
                all << t.GetSubject();
            return S_OK;
        });
        all.sort();
        return all;
    }
    // Runs a command, answering each occurrence-or-series prompt that comes with the next of
    // `choices` (true: the series); the number of prompts answered.
    int WithPrompts(int command, std::deque<bool> choices)
    {
        int asked = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto *prompt = dynamic_cast<CRecurrencePromptDlg *>(QApplication::activeModalWidget());
            if (!prompt)
                return;
            ++asked;
            const bool series = !choices.empty() && choices.front();
            if (!choices.empty())
                choices.pop_front();
            prompt
                ->findChild<QRadioButton *>(series ? QStringLiteral("series") : QStringLiteral("occurrence"))
                ->setChecked(true);
            prompt->accept();
        });
        timer.start();
        Window()->RunCommand(command);
        timer.stop();
        return asked;
    }
    QStringList ErrorsShown() const
    {
        QStringList errors;
        for (const MessageBoxRequest &r : m_messages.shown)
            if (r.icon == MessageIcon::Error || r.text.contains(QStringLiteral("error")))
                errors << r.text;
        return errors;
    }

    std::uint32_t m_series = 0;
};

TEST_F(SeriesSelectionCommandsTest, ConvertToTaskConvertsTheSeriesOnceAndEveryItemAfterIt)
{
    SelectTwoOccurrencesAndTwoEvents();
    m_messages.answer = MessageResult::Yes; // "Do you want to create tasks with Due Dates?"
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ConvertToTask));
    EXPECT_TRUE(ErrorsShown().isEmpty()) << ErrorsShown().join(QStringLiteral("\n")).toStdString();
    ASSERT_GE(m_messages.shown.size(), 1);
    EXPECT_EQ(m_messages.shown.size(), 1) << m_messages.LastText().toStdString();
    Reopen();
    EXPECT_EQ(Events(), QStringList{QStringLiteral("Review")});
    EXPECT_EQ(Tasks(),
              (QStringList{QStringLiteral("Dentist"), QStringLiteral("Lunch"), QStringLiteral("Standup")}));
}

TEST_F(SeriesSelectionCommandsTest, DeleteAsksForEachOccurrenceAndPassesOverADeletedSeries)
{
    struct Case
    {
        const char *name;
        std::deque<bool> choices; // true: the series
        int prompts;
        QStringList events;
    };
    const Case cases[] = {
        {"the series at the first", {true}, 1, {QStringLiteral("Review")}},
        {"each occurrence",
         {false, false},
         2,
         {QStringLiteral("Review"), QStringLiteral("Standup exceptions 2")}},
        {"an occurrence, then the series", {false, true}, 2, {QStringLiteral("Review")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StoreItemsAgain();
        SelectTwoOccurrencesAndTwoEvents();
        m_messages.shown.clear();
        m_messages.answer = MessageResult::Yes; // "Are you sure you want to delete these 4 items?"
        EXPECT_EQ(WithPrompts(ShellCmd::Delete, c.choices), c.prompts);
        EXPECT_TRUE(ErrorsShown().isEmpty()) << ErrorsShown().join(QStringLiteral("\n")).toStdString();
        Reopen();
        EXPECT_EQ(Events(), c.events);
    }
}

TEST_F(SeriesSelectionCommandsTest, CutTakesBothOccurrencesAndTheEventsAfterThem)
{
    SelectTwoOccurrencesAndTwoEvents();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Cut));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    Reopen();
    EXPECT_EQ(Events(), (QStringList{QStringLiteral("Review"), QStringLiteral("Standup exceptions 2")}));
}

TEST_F(SeriesSelectionCommandsTest, LockAndChangeTypeReachEveryItemOnce)
{
    SelectTwoOccurrencesAndTwoEvents();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Lock));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    Reopen();
    EXPECT_EQ(Events(), (QStringList{QStringLiteral("Dentist locked"), QStringLiteral("Lunch locked"),
                                     QStringLiteral("Review"), QStringLiteral("Standup locked")}));

    // The locked items cannot change type: unlocked first, then the second type for all.
    Window()->RefreshViews(true, true);
    SelectTwoOccurrencesAndTwoEvents();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Unlock));
    const CItemType *second = m_doc.GetItemTypes().GetType(1);
    ASSERT_NE(second, nullptr);
    const QString typeName = second->GetName();
    SelectTwoOccurrencesAndTwoEvents();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ChangeTypeFirst + 1));
    EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
    Reopen();
    m_doc.EnumAllEvents([&](std::uint32_t id) {
        CEventItem e(id);
        EXPECT_EQ(m_doc.LoadEvent(e), S_OK);
        if (e.GetSubject() != QStringLiteral("Review"))
            EXPECT_EQ(e.GetItemTypeName(), typeName) << e.GetSubject().toStdString();
        EXPECT_FALSE(e.HasFlag(CCalendarItem::FlagLocked));
        return S_OK;
    });
}

TEST_F(SeriesSelectionCommandsTest, CopyThenPasteMakesEachItemOnce)
{
    SelectTwoOccurrencesAndTwoEvents();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Copy));
    // Saturday's empty afternoon, as a person picks the day to paste on.
    CCalendarViewCtrl &view = View();
    const int cell = view.CellFromDate(CDateTime(2026, 12, 19, 14, 0));
    const QRect r = view.GetCellRect(cell, 0);
    ASSERT_FALSE(r.isEmpty());
    view.OnLeftDown(QPoint(r.right() - 2, r.bottom() - 2), 0);
    view.OnLeftButtonUp(QPoint(r.right() - 2, r.bottom() - 2));
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::Paste));
    EXPECT_TRUE(ErrorsShown().isEmpty()) << ErrorsShown().join(QStringLiteral("\n")).toStdString();
    Reopen();
    // Each occurrence travels as an event of its own at its times; the series stays one.
    EXPECT_EQ(Events(),
              (QStringList{QStringLiteral("Dentist"), QStringLiteral("Dentist"), QStringLiteral("Lunch"),
                           QStringLiteral("Lunch"), QStringLiteral("Review"), QStringLiteral("Standup"),
                           QStringLiteral("Standup"), QStringLiteral("Standup")}));
    int series = 0;
    m_doc.EnumAllEvents([&](std::uint32_t id) {
        CEventItem e(id);
        series += m_doc.LoadEvent(e) == S_OK && e.IsRecurring();
        return S_OK;
    });
    EXPECT_EQ(series, 1);
}

// Tasks show on each day from their start to their due date, and a click selects each of those
// entries: the commands take each task once.
TEST_F(SeriesSelectionCommandsTest, TaskCommandsTakeEachTaskOnceOverTwoOfItsDays)
{
    const auto storeTask = [this](const QString &subject, bool recurring) {
        CTaskItem task;
        task.SetSubject(subject);
        task.SetDueDate(CDateTime(2026, 12, 16));
        task.SetStartDate(CDateTime(2026, 12, 15));
        if (recurring)
            task.SetRecurrence(Recur::ByDate | Recur::Weekly | Recur::Wednesday, 1, 0,
                               CDateTime(2026, 12, 16), CDateTime(0.0));
        EXPECT_EQ(m_doc.StoreTask(task, false), S_OK);
        return task.GetRecordId();
    };
    struct Case
    {
        const char *name;
        int command;
        bool recurring;
    };
    for (const Case &c : {Case{"Mark complete", ShellCmd::MarkComplete, true},
                          Case{"Convert to Event", ShellCmd::ConvertToEvent, false}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> ids;
        m_doc.EnumAllTasks([&](std::uint32_t id) { return ids.push_back(id), S_OK; });
        for (const std::uint32_t id : ids)
            ASSERT_EQ(m_doc.DeleteTask(id, false, false), S_OK);
        const std::uint32_t report = storeTask(QStringLiteral("Report"), c.recurring);
        storeTask(QStringLiteral("Slides"), false);
        Window()->RefreshViews(true, true);
        QApplication::processEvents();
        // A click selects the task on each of its days.
        ASSERT_TRUE(ClickNth(QStringLiteral("Report"), 0, false));
        ASSERT_TRUE(ClickNth(QStringLiteral("Slides"), 1, true));
        int selected = 0;
        for (int i = 0; i < View().GetEntryCount(); ++i)
            selected += View().GetEntry(i)->HasState(CDisplayItem::StateSelected);
        ASSERT_EQ(selected, 4);
        m_messages.shown.clear();
        ASSERT_TRUE(Window()->RunCommand(c.command));
        EXPECT_TRUE(ErrorsShown().isEmpty()) << ErrorsShown().join(QStringLiteral("\n")).toStdString();
        Reopen();
        if (c.command == ShellCmd::MarkComplete) {
            // One occurrence done: a completed copy, and the series on its next Wednesday.
            CTaskItem series(report);
            ASSERT_EQ(m_doc.LoadTask(series), S_OK);
            EXPECT_EQ(series.GetDueDate().DatePart(), CDateTime(2026, 12, 23));
            EXPECT_EQ(Tasks(), (QStringList{QStringLiteral("Report"), QStringLiteral("Report"),
                                            QStringLiteral("Slides")}));
        } else {
            EXPECT_TRUE(Tasks().isEmpty()) << Tasks().join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(Events().contains(QStringLiteral("Report")));
            EXPECT_TRUE(Events().contains(QStringLiteral("Slides")));
        }
    }
}

} // namespace
