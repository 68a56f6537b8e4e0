// The sample calendar of the first start: what it holds, placed around the day it is made.
#include "shell/app/SampleCalendar.h"
#include "common/TempProfile.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/Occurrence.h"
#include "core/items/TaskItem.h"
#include "core/lists/MasterList.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// Builds one sample calendar per test, dated Wednesday 9 December 2026 at 15:20, and loads its
// items into maps keyed by subject; an unknown subject makes at() throw and fails the test.
class SampleCalendarTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_path = m_dir.filePath("calendar.qv0");
        // Wednesday 9 December 2026.
        ASSERT_TRUE(CreateSampleDataFile(m_path, "Personal Calendar", CDateTime(2026, 12, 9, 15, 20)));
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, "", nullptr, false), S_OK);
        std::vector<ItemListEntry> list;
        // Records listed under kind 1 are loaded as events and those under kind 2 as tasks;
        // emplace keeps the first item of a subject, so the sizes checked later count distinct
        // subjects.
        ASSERT_EQ(m_doc.GetDataFile().EnumItemsOfKind(1, list), S_OK);
        for (const ItemListEntry &entry : list) {
            CEventItem event(entry.recordId);
            ASSERT_EQ(m_doc.LoadEvent(event), S_OK);
            m_events.emplace(event.GetSubject(), event);
        }
        // The same list is reused, so it is emptied and no event entry stays in it for the task
        // loop.
        list.clear();
        ASSERT_EQ(m_doc.GetDataFile().EnumItemsOfKind(2, list), S_OK);
        for (const ItemListEntry &entry : list) {
            CTaskItem task(entry.recordId);
            ASSERT_EQ(m_doc.LoadTask(task), S_OK);
            m_tasks.emplace(task.GetSubject(), task);
        }
    }
    void TearDown() override { m_doc.CloseCalendarFile(); }

    // Returns a default CDateTime when the event has no occurrence after `after`.
    CDateTime Next(const char *subject, const CDateTime &after)
    {
        COccurrence occurrence;
        const CEventItem &event = m_events.at(subject);
        if (!event.NextOccurrence(after, occurrence))
            return CDateTime();
        return occurrence.start;
    }

    TempProfile m_profile;
    QTemporaryDir m_dir;
    QString m_path;
    // Declared after the folder and profile, so it is destroyed before them, since members are
    // destroyed in reverse order.
    CCalendarDocument m_doc;
    std::map<QString, CEventItem> m_events;
    std::map<QString, CTaskItem> m_tasks;
};

TEST_F(SampleCalendarTest, EventsAndTasksAroundTheDayItWasMade)
{
    EXPECT_EQ(m_doc.GetDataFile().GetTitle(), "Personal Calendar");
    EXPECT_EQ(m_events.size(), 13u);
    EXPECT_EQ(m_tasks.size(), 6u);
    // Single events fall in this week and the next.
    EXPECT_EQ(m_events.at("Lunch with Ann").GetStart(), CDateTime(2026, 12, 8, 12, 30));
    // From the day it was made, the lunch on the 8th was the day before and the planning on the
    // 15th is the following Tuesday.
    EXPECT_EQ(m_events.at("Quarterly planning").GetStart(), CDateTime(2026, 12, 15, 9, 0));
    EXPECT_EQ(m_events.at("Dentist").GetLocation(), "Dr. Weber");
    // Each event and each task carries the type it names.
    for (const auto &[subject, event] : m_events) {
        SCOPED_TRACE(subject.toStdString());
        // FindType gives a non-negative index for a type the document knows, so a negative one
        // means the item names a type the calendar lacks.
        EXPECT_GE(m_doc.GetItemTypes().FindType(event.GetItemTypeName()), 0);
    }
    for (const auto &[subject, task] : m_tasks) {
        SCOPED_TRACE(subject.toStdString());
        EXPECT_GE(m_doc.GetItemTypes().FindType(task.GetItemTypeName()), 0);
    }
    EXPECT_EQ(m_tasks.at("Book train tickets").GetItemTypeName(), "Travel");
}

TEST_F(SampleCalendarTest, SeriesRepeatAsTheirNamesSay)
{
    // From Wednesday the 9th, the team meeting comes Monday the 14th; Gym comes Thursday the 10th
    // and, from Friday the 11th, Tuesday the 15th.
    EXPECT_EQ(Next("Team meeting", CDateTime(2026, 12, 9)), CDateTime(2026, 12, 14, 9, 30));
    EXPECT_EQ(Next("Gym", CDateTime(2026, 12, 9)), CDateTime(2026, 12, 10, 18, 0));
    EXPECT_EQ(Next("Gym", CDateTime(2026, 12, 11)), CDateTime(2026, 12, 15, 18, 0));
    // Searching from the 2nd skips 1 December, so the rent's next date is 1 January; the
    // birthday's next date in 2027 shows the 2026 one is past by the 12th, and its 1440 minutes
    // make it one whole day.
    EXPECT_EQ(Next("Pay the rent", CDateTime(2026, 12, 2)), CDateTime(2027, 1, 1));
    EXPECT_EQ(Next("Mum's birthday", CDateTime(2026, 12, 12)), CDateTime(2027, 12, 11));
    EXPECT_EQ(m_events.at("Mum's birthday").GetDuration().GetTotalMinutes(), 1440);
}

TEST_F(SampleCalendarTest, TasksOverdueDueLaterAndDone)
{
    EXPECT_EQ(m_tasks.at("File the tax return").GetDueDate(), CDateTime(2026, 12, 8)); // overdue
    EXPECT_FALSE(m_tasks.at("File the tax return").IsCompleted());
    // The passport falls due a week after the day made, and the help task has no due date.
    EXPECT_EQ(m_tasks.at("Renew passport").GetDueDate(), CDateTime(2026, 12, 16));
    EXPECT_FALSE(m_tasks.at("Read the Tessivo help").HasDueDate());
    EXPECT_TRUE(m_tasks.at("Water the plants").IsCompleted());
}

// The filter menu and the Categories dialog offer the master list: it holds every category the
// sample's items carry.
TEST_F(SampleCalendarTest, EveryCategoryItsItemsCarryIsInTheMasterList)
{
    QStringList carried;
    for (const auto &[subject, event] : m_events)
        carried << event.GetCategories();
    for (const auto &[subject, task] : m_tasks)
        carried << task.GetCategories();
    carried.removeDuplicates();
    carried.removeAll(QString());
    // With no categories carried, the loop below would check nothing and pass.
    ASSERT_FALSE(carried.isEmpty());
    for (const QString &name : carried) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_GE(m_doc.GetMasterList().Find(name, false), 0);
    }
}

// Making the sample over an existing file still returns true, yet the file keeps its title "Mine"
// and gains no events under kind 1.
TEST(SampleCalendar, AFileAlreadyThereIsNotTouched)
{
    TempProfile profile;
    QTemporaryDir dir;
    const QString path = dir.filePath("calendar.qv0");
    ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "Mine", ""), S_OK);
    ASSERT_TRUE(CreateSampleDataFile(path, "Personal Calendar", CDateTime(2026, 12, 9)));
    CCalendarDocument doc;
    ASSERT_EQ(doc.OpenCalendarFile(path, "", nullptr, false), S_OK);
    int events = -1;
    ASSERT_EQ(doc.CountItemsOfKind(1, events), S_OK);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(doc.GetDataFile().GetTitle(), "Mine");
    doc.CloseCalendarFile();
}

} // namespace
