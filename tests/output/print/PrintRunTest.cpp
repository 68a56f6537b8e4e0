// A print run's items over an in-memory calendar: Details cut and split per day, deleted and
// hidden items of both kinds left out, a failed read of the calendar reported, and Memo keys
// whose items are gone left out of the list.
#include "output/print/PrintRun.h"
#include "common/QtPrinters.h"
#include "common/TempProfile.h"
#include "containers/base/ContainerDocument.h"
#include "containers/base/ViewContainer.h"
#include "containers/base/ViewKinds.h"
#include "containers/day/DayContainer.h"
#include "containers/month/MonthContainer.h"
#include "core/items/DisplayItem.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/system/Profile.h"
#include "editing/base/ItemKey.h"
#include "output/print/PrintPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {
// An in-memory calendar for the print runs to read. Add gives each item the next record id, and
// loads copy the stored item back by that id. Store, delete and complete calls change nothing and
// return S_OK. EnumEvents can be made to fail through eventEnumResult.
class MemoryCalendar : public IContainerDocument
{
  public:
    // Events and tasks draw on one counter, so an event and a task in one calendar never share a
    // record id. The returned id lets a test build item keys.
    std::uint32_t Add(CEventItem event)
    {
        // Pre-increment makes 1 the first id, so no stored item has record id 0; the editor case
        // in the Memo test relies on this.
        const std::uint32_t id = ++m_next;
        event.SetRecordId(id);
        events.emplace(id, event);
        return id;
    }
    std::uint32_t Add(CTaskItem task)
    {
        const std::uint32_t id = ++m_next;
        task.SetRecordId(id);
        tasks.emplace(id, task);
        return id;
    }
    bool IsReadOnly() const override { return false; }
    QString GetDataFilePath() const override { return {}; }
    // Looks the item up by the record id already set on the argument, then overwrites the whole
    // argument with the stored copy. An unknown id returns QV_E_ITEM_LOAD, which is how key 4242
    // in the Memo test fails to load.
    HRESULT LoadEvent(CEventItem &event) override
    {
        auto it = events.find(event.GetRecordId());
        if (it == events.end())
            return QV_E_ITEM_LOAD;
        event = it->second;
        return S_OK;
    }
    HRESULT LoadTask(CTaskItem &task) override
    {
        auto it = tasks.find(task.GetRecordId());
        if (it == tasks.end())
            return QV_E_ITEM_LOAD;
        task = it->second;
        return S_OK;
    }
    // Summaries load the full item, so a run that reads summaries sees the same fields as one that
    // reads whole items.
    HRESULT LoadEventSummary(CEventItem &event) override { return LoadEvent(event); }
    HRESULT LoadTaskSummary(CTaskItem &task) override { return LoadTask(task); }
    HRESULT StoreEvent(CEventItem &) override { return S_OK; }
    HRESULT StoreTask(CTaskItem &) override { return S_OK; }
    HRESULT DeleteEvent(std::uint32_t, bool) override { return S_OK; }
    HRESULT DeleteTask(std::uint32_t, bool) override { return S_OK; }
    HRESULT DeleteOccurrence(std::uint32_t, const CDateTime &) override { return S_OK; }
    HRESULT CompleteTask(CItemRef &) override { return S_OK; }
    // std::map visits the ids in ascending order. The first visitor result other than S_OK stops
    // the walk and is passed back.
    HRESULT EnumEvents(const RecordVisitor &visit) override
    {
        for (const auto &[id, e] : events)
            if (HRESULT hr = visit(id); hr != S_OK)
                return hr;
        // This value is returned only after every id has been visited, so a failure set here comes
        // after the run has already seen all the events.
        return eventEnumResult;
    }
    // Tasks have no failure switch: a full walk always returns S_OK.
    HRESULT EnumTasks(const RecordVisitor &visit) override
    {
        for (const auto &[id, t] : tasks)
            if (HRESULT hr = visit(id); hr != S_OK)
                return hr;
        return S_OK;
    }
    const CItemTypeList *GetItemTypes() const override { return nullptr; }
    const CCategoryListBase *GetCategories() const override { return nullptr; }

    // These maps are public so tests can inspect or change the stored items directly.
    std::map<std::uint32_t, CEventItem> events;
    std::map<std::uint32_t, CTaskItem> tasks;
    // Set to an error to make the next event enumeration report it.
    HRESULT eventEnumResult = S_OK;

  private:
    std::uint32_t m_next = 0;
};

// CDateSpan is taken here as a number of days, so hours are divided by 24: 4 hours gives about
// 0.1667 days, and 3 * 24 hours gives 3.0. The flags are ORed in so the item's default flags stay
// set.
CEventItem Event(const QString &subject, const CDateTime &start, double hours, std::uint32_t flags = 0)
{
    CEventItem e;
    e.SetSubject(subject);
    e.SetStart(start);
    e.SetDuration(CDateSpan(hours / 24.0));
    e.SetFlags(e.GetFlags() | flags);
    return e;
}

// Sets only the due date, so the task has no start of its own.
CTaskItem Task(const QString &subject, const CDateTime &due, std::uint32_t flags = 0)
{
    CTaskItem t;
    t.SetSubject(subject);
    t.SetDueDate(due);
    t.SetFlags(t.GetFlags() | flags);
    return t;
}

// The end is inclusive. For 7 days from 13 May, rangeEnd is Value() + 6, which is 19 May at
// midnight.
PrintRequest Range(int style, const CDateTime &first, int days)
{
    PrintRequest r;
    r.style = style;
    r.rangeStart = first;
    r.rangeEnd = CDateTime(first.Value() + days - 1);
    // Without this flag the run is not asked to print the date range.
    r.flags = PrintRequest::FlagDateRange;
    return r;
}

} // namespace

class PrintRunTest : public ::testing::Test
{
  protected:
    // The hidden-items switch is static and shared by all tests, so it is reset both before and
    // after each test. This keeps the one test that turns it on from leaking into the others.
    void SetUp() override { CViewContainer::SetShowingHiddenItems(false); }
    void TearDown() override { CViewContainer::SetShowingHiddenItems(false); }

    // The subjects of a Table run's rows, in order.
    static QStringList Rows(const CPrintRun &run)
    {
        QStringList out;
        for (int i = 0; i < run.EntryCount(); ++i)
            out << run.Entry(i)->GetSubject();
        return out;
    }

    TempProfile m_profile;
    MemoryCalendar m_calendar;
    // Midnight at the start of the printed range in every test.
    const CDateTime m_first{2024, 5, 13, 0, 0};
};

TEST_F(PrintRunTest, DetailsItemsAreCutAndSplitAndDeletedOrHiddenOnesLeftOut)
{
    // 22:00 plus 4 hours ends at 02:00 on 15 May, so the event crosses midnight and prints as two
    // pieces.
    m_calendar.Add(Event(QStringLiteral("Late show"), CDateTime(2024, 5, 14, 22, 0), 4));
    // 72 hours from 11 May 09:00 ends on 14 May 09:00. Only the part after the range start prints.
    m_calendar.Add(Event(QStringLiteral("Conference"), CDateTime(2024, 5, 11, 9, 0), 3 * 24));
    m_calendar.Add(
        Event(QStringLiteral("Gone event"), CDateTime(2024, 5, 14, 9, 0), 1, CCalendarItem::FlagDeleted));
    m_calendar.Add(
        Event(QStringLiteral("Hidden event"), CDateTime(2024, 5, 14, 9, 0), 1, CCalendarItem::FlagHidden));
    m_calendar.Add(Task(QStringLiteral("Open task"), CDateTime(2024, 5, 15, 17, 0)));
    m_calendar.Add(
        Task(QStringLiteral("Gone task"), CDateTime(2024, 5, 15, 17, 0), CCalendarItem::FlagDeleted));
    m_calendar.Add(
        Task(QStringLiteral("Hidden task"), CDateTime(2024, 5, 15, 17, 0), CCalendarItem::FlagHidden));

    // A Table of the range lists what Details prints, one row per printed piece.
    CPrintRun run(&m_calendar, nullptr);
    QString error;
    // Style 262 is the one that DocumentName calls Table. Passing no keys makes the run read the
    // date range from the calendar.
    ASSERT_TRUE(run.Prepare(Range(262, m_first, 7), nullptr, error)) << error.toStdString();
    const QStringList rows = Rows(run);
    EXPECT_EQ(rows.count(QStringLiteral("Late show")), 2);
    // From the range start: a whole first day, then the morning of its last day.
    EXPECT_EQ(rows.count(QStringLiteral("Conference")), 2);
    // Only a lower bound is checked, so the number of rows a task takes is left open.
    EXPECT_GE(rows.count(QStringLiteral("Open task")), 1);
    for (const char *left : {"Gone event", "Hidden event", "Gone task", "Hidden task"})
        EXPECT_FALSE(rows.contains(QString::fromLatin1(left))) << left;
    // Day by day, so that each day's heading prints once: a task or a whole day first in its
    // own day, never before the days ahead of it.
    for (int i = 1; i < run.EntryCount(); ++i)
        EXPECT_LE(std::floor(run.Entry(i - 1)->GetStart().Value()),
                  std::floor(run.Entry(i)->GetStart().Value()))
            << run.Entry(i)->GetSubject().toStdString();
    // Each piece must lie within the range and within one day. Taking 1e-9 off the end lets a
    // piece ending exactly at midnight count as the day it started. For example, the first Late
    // show piece ends at 15.0 in day terms, and 15 − 1e-9 floors to 14, the same day as its start.
    for (int i = 0; i < run.EntryCount(); ++i) {
        const CDisplayItem *e = run.Entry(i);
        EXPECT_GE(e->GetStart().Value(), m_first.Value()) << e->GetSubject().toStdString();
        // The upper bound is midnight after the last day, 20 May 00:00.
        EXPECT_LE(e->GetEnd().Value(), m_first.Value() + 7) << e->GetSubject().toStdString();
        EXPECT_EQ(std::floor(e->GetStart().Value()), std::floor(e->GetEnd().Value() - 1e-9))
            << e->GetSubject().toStdString();
    }

    // Hidden items print while hidden items are shown; deleted ones never.
    CViewContainer::SetShowingHiddenItems(true);
    // A new run is prepared after the switch changes, so its rows reflect the new setting.
    CPrintRun shown(&m_calendar, nullptr);
    ASSERT_TRUE(shown.Prepare(Range(262, m_first, 7), nullptr, error));
    const QStringList all = Rows(shown);
    EXPECT_TRUE(all.contains(QStringLiteral("Hidden event")));
    EXPECT_TRUE(all.contains(QStringLiteral("Hidden task")));
    EXPECT_FALSE(all.contains(QStringLiteral("Gone event")));
    EXPECT_FALSE(all.contains(QStringLiteral("Gone task")));
}

// The enumeration visits Meeting and then returns QV_E_DAMAGED. Prepare must fail rather than
// print the part it has read.
TEST_F(PrintRunTest, FailedReadOfTheCalendarIsReported)
{
    m_calendar.Add(Event(QStringLiteral("Meeting"), CDateTime(2024, 5, 14, 9, 0), 1));
    m_calendar.eventEnumResult = QV_E_DAMAGED;
    // Both the Details style (32) and the Table style (262) read through the same enumeration and
    // must report the failure.
    for (int style : {32, 262}) {
        CPrintRun run(&m_calendar, nullptr);
        QString error;
        EXPECT_FALSE(run.Prepare(Range(style, m_first, 7), nullptr, error)) << style;
        EXPECT_TRUE(error.startsWith(QStringLiteral("The items to print could not be read"))) << style;
    }
}

TEST_F(PrintRunTest, MemoKeysOfItemsThatAreGoneAreLeftOut)
{
    // The keys below pair kind 1 with event ids and kind 2 with the task id.
    const std::uint32_t kept = m_calendar.Add(Event(QStringLiteral("Kept"), CDateTime(2024, 5, 14, 9, 0), 1));
    const std::uint32_t task =
        m_calendar.Add(Task(QStringLiteral("Task kept"), CDateTime(2024, 5, 15, 17, 0)));
    CItemKeyArray keys;
    keys.Add(1, kept, CDateTime(2024, 5, 14, 9, 0));
    keys.Add(1, 4242, CDateTime(2024, 5, 14, 9, 0)); // deleted by another user meanwhile
    // The task key has a zero date, since the task was stored with a due date only.
    keys.Add(2, task, CDateTime(0.0));
    PrintRequest memo;
    memo.style = 64;
    CPrintRun run(&m_calendar, nullptr);
    QString error;
    // One key of the three fails to load, yet Prepare succeeds: the unreadable key is dropped and
    // the others print.
    ASSERT_TRUE(run.Prepare(memo, &keys, error));
    QString warning;
    // Pages() is checked only after LoadPageSetup has been called on the prepared run.
    run.LoadPageSetup(nullptr, false, {}, warning);
    ASSERT_NE(run.Pages(), nullptr);

    // When every key is unreadable, there is nothing to print, and Prepare fails with the read
    // error.
    CItemKeyArray none;
    none.Add(1, 4242, CDateTime(2024, 5, 14, 9, 0));
    CPrintRun empty(&m_calendar, nullptr);
    EXPECT_FALSE(empty.Prepare(memo, &none, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The items to print could not be read")));

    // An unsaved item from an editor prints as it stands.
    auto unsaved = std::make_shared<CEventItem>(
        Event(QStringLiteral("Typed, not saved"), CDateTime(2024, 5, 16, 9, 0), 1));
    CItemKeyArray editor;
    // Record id 0 is never stored in the calendar, so the run can only succeed by printing the
    // attached item instead of loading one.
    editor.Add(1, 0, CDateTime(2024, 5, 16, 9, 0), unsaved);
    CPrintRun fromEditor(&m_calendar, nullptr);
    EXPECT_TRUE(fromEditor.Prepare(memo, &editor, error)) << error.toStdString();
}

TEST_F(PrintRunTest, DocumentNamesAndUnknownStyles)
{
    EXPECT_EQ(CPrintRun::DocumentName(262), QStringLiteral("Tessivo - Table"));
    EXPECT_EQ(CPrintRun::DocumentName(261), QStringLiteral("Tessivo - Yearly"));
    // An unknown style gets the bare document name, with no style suffix.
    EXPECT_EQ(CPrintRun::DocumentName(300), QStringLiteral("Tessivo"));
    CPrintRun run(&m_calendar, nullptr);
    QString error;
    PrintRequest unknown;
    unknown.style = 300;
    EXPECT_FALSE(run.Prepare(unknown, nullptr, error));
    // Prepare fails for the unknown style yet leaves error empty, so callers cannot treat an empty
    // error as success.
    EXPECT_TRUE(error.isEmpty());
}

// The style's "DHL" rules the paper below the hours down to the bottom, but never the list of the
// items outside the printed hours that takes that room: ruled through, they read as crossed out.
TEST_F(PrintRunTest, DayRowLinesNeverRuleThroughTheListUnderTheGrid)
{
    // Seven half-hour events from 17:30 to 23:30 fall after the printed hours and fill the list
    // under the grid.
    for (int hour = 17; hour < 24; ++hour)
        m_calendar.Add(Event(QStringLiteral("Evening %1").arg(hour), CDateTime(2024, 5, 13, hour, 30), 0.5));
    // Writes DHL unless ruling is −1, which leaves it unset, then renders page 1 of a one-day
    // print of style 257. The pages are counted on a copy of the image with an empty clip, so only
    // PrintPage's drawing reaches the returned image.
    const auto firstPage = [this](int ruling) {
        if (ruling >= 0)
            WriteProfileInt(GetPrintingSection(257), QStringLiteral("DHL"), ruling);
        CPrintRun run(&m_calendar, nullptr);
        QString error, warning;
        EXPECT_TRUE(run.Prepare(Range(257, m_first, 1), nullptr, error)) << error.toStdString();
        run.LoadPageSetup(nullptr, true, HeaderFooterFields(), warning);
        QImage image(874, 1240, QImage::Format_ARGB32_Premultiplied); // A5 at 150 dpi
        // 150 dots per inch divided by 0.0254 metres per inch is about 5906 dots per metre.
        image.setDotsPerMeterX(5906);
        image.setDotsPerMeterY(5906);
        image.fill(Qt::white);
        const CPrintUnits units = CPrintUnits::ForPage(image);
        const PrintRect body = CPrintUnits::PageRect(image);
        QImage scratch = image;
        QPainter counter(&scratch);
        counter.setClipRect(QRect(0, 0, 0, 0));
        // The evening list must fit on one page, so page 1 holds all of it.
        EXPECT_EQ(run.Pages()->CountPages(counter, units, body), 1);
        counter.end();
        QPainter painter(&image);
        run.Pages()->PrintPage(painter, units, body, 1);
        painter.end();
        return image;
    };
    // The unset render is saved as a PNG under renders beside the test binary so it can be looked
    // at.
    const QImage unset = firstPage(-1);
    QDir(QCoreApplication::applicationDirPath()).mkpath(QStringLiteral("renders"));
    unset.save(QCoreApplication::applicationDirPath() + QStringLiteral("/renders/day_print_ruled.png"));
    const QImage off = firstPage(0);
    const QImage on = firstPage(1);
    // All three renders are compared pixel for pixel: the DHL value changes nothing on this page,
    // because its list fills the room below the grid.
    EXPECT_TRUE(unset == on);
    EXPECT_TRUE(unset == off);
}

// A view that leaves out tasks with a due date (or completed ones) prints without them too,
// unless the print style keeps a choice of its own.
TEST_F(PrintRunTest, TasksPrintAsThePrintedViewShowsThem)
{
    m_calendar.Add(Event(QStringLiteral("Dentist"), CDateTime(2024, 5, 14, 9, 0), 1));
    m_calendar.Add(Task(QStringLiteral("Tax return"), CDateTime(2024, 5, 15)));
    CTaskItem done = Task(QStringLiteral("Pay rent"), CDateTime(2024, 5, 16));
    // Pay rent is completed but keeps its due date, so only the STC setting can leave it out.
    done.MarkCompleted(CDateTime(2024, 5, 16));
    m_calendar.Add(done);

    CMonthContainer month;
    month.SetDataSource(&m_calendar);
    // Pane options are reloaded on every call so that profile writes made in between take effect.
    // The month view is passed as the printed view, and the rows are sorted so only membership is
    // compared.
    const auto printed = [&](int style) {
        month.LoadPaneOptions(true);
        CPrintRun run(&m_calendar, &month);
        QString error;
        EXPECT_TRUE(run.Prepare(Range(style, m_first, 7), nullptr, error)) << error.toStdString();
        QStringList rows = Rows(run);
        rows.sort();
        return rows;
    };
    const QString view = month.GetSection();
    const QString table = GetPrintingSection(262);
    EXPECT_EQ(printed(262), (QStringList{"Dentist", "Pay rent", "Tax return"}));
    // With STC at 0 in the view's section, the completed task is left out.
    WriteProfileInt(view, QStringLiteral("STC"), 0);
    EXPECT_EQ(printed(262), (QStringList{"Dentist", "Tax return"}));
    // With STDD also at 0, the open task with a due date goes as well, leaving only the event.
    WriteProfileInt(view, QStringLiteral("STDD"), 0);
    EXPECT_EQ(printed(262), QStringList{"Dentist"});
    // The style's own choice goes first.
    WriteProfileInt(table, QStringLiteral("STDD"), 1);
    WriteProfileInt(table, QStringLiteral("STC"), 1);
    EXPECT_EQ(printed(262), (QStringList{"Dentist", "Pay rent", "Tax return"}));
}

// A Memo of everything a Day view shows takes its all-day items too, which the view keeps above
// its time grid: one item per page, so the pages count the items.
TEST_F(PrintRunTest, MemoOfADayViewTakesItsAllDayItemsWithTheTimedOnes)
{
    // A 24-hour event from midnight: the day view keeps it above the time grid.
    m_calendar.Add(Event(QStringLiteral("Conference"), m_first, 24));
    m_calendar.Add(Event(QStringLiteral("Dentist"), CDateTime(2024, 5, 13, 9, 0), 1));
    CDayContainer day(ViewKind::Day);
    day.SetDataSource(&m_calendar);
    ASSERT_EQ(day.Reload(m_first), S_OK);
    ASSERT_EQ(day.GetItemCount(), 2);

    PrintRequest all;
    // No keys are given, so with a view passed the run takes what the view shows. With one item
    // per page, two items make two pages.
    all.style = CPrintRun::kStyleMemo;
    all.flags = PrintRequest::FlagItemPerPage;
    CPrintRun run(&m_calendar, &day);
    QString error, warning;
    ASSERT_TRUE(run.Prepare(all, nullptr, error)) << error.toStdString();
    run.LoadPageSetup(nullptr, true, HeaderFooterFields(), warning);
    QImage page(874, 1240, QImage::Format_ARGB32_Premultiplied);
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    QPainter counter(&page);
    counter.setClipRect(QRect(0, 0, 0, 0));
    EXPECT_EQ(run.Pages()->CountPages(counter, CPrintUnits::ForPage(page), CPrintUnits::PageRect(page)), 2);
}
