// The program's first start for a person: the sample calendar it makes is the one it opens, and
// its items look as a person would have entered them.
#include "AppStartFixture.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"

namespace {

using FirstStartTest = AppStartFixture;

TEST_F(FirstStartTest, TheSampleCalendarsEventsAndTasksCarryTheirItemTypes)
{
    Start({});
    CCalendarDocument &document = m_app->Document();
    ASSERT_TRUE(document.IsOpen());
    EXPECT_EQ(document.GetDataFile().GetPath(), CFirstRunDefaults::SampleDataFilePath());
    QStringList untyped;
    int tasks = 0;
    ASSERT_EQ(document.EnumAllTasks([&](std::uint32_t id) {
        CTaskItem task(id);
        const HRESULT hr = document.LoadTask(task);
        ++tasks;
        if (document.GetItemTypes().FindType(task.GetItemTypeName()) < 0 || task.GetItemTypeIndex() < 0)
            untyped << task.GetSubject();
        return hr;
    }),
              S_OK);
    ASSERT_EQ(document.EnumAllEvents([&](std::uint32_t id) {
        CEventItem event(id);
        const HRESULT hr = document.LoadEvent(event);
        if (document.GetItemTypes().FindType(event.GetItemTypeName()) < 0)
            untyped << event.GetSubject();
        return hr;
    }),
              S_OK);
    EXPECT_GT(tasks, 0);
    EXPECT_TRUE(untyped.isEmpty()) << qPrintable(untyped.join(QStringLiteral(", ")));
}

} // namespace
