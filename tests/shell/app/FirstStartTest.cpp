// The program's first start for a person: the sample calendar it makes is the one it opens, is
// the person's alone, and its items look as a person would have entered them.
#include "AppStartFixture.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "toolkit/menus/MenuLookStyle.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QStyleFactory>
#include <sys/stat.h>

namespace {

using FirstStartTest = AppStartFixture;

TEST_F(FirstStartTest, TheSampleCalendarsEventsAndTasksCarryTheirItemTypes)
{
    const mode_t mask = ::umask(022);
    Start({});
    ::umask(mask);
    CCalendarDocument &document = m_app->Document();
    ASSERT_TRUE(document.IsOpen());
    EXPECT_EQ(document.GetDataFile().GetPath(), CFirstRunDefaults::SampleDataFilePath());
    // A calendar is private data, however readable the person's new files are otherwise.
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(CFirstRunDefaults::SampleDataFilePath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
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

// The started program draws its menus, menu bar and toolbars in its own look: the style that
// carries that look is the application's, not one only the window tests put in place.
TEST_F(FirstStartTest, MenusAndBarsDrawInTheProgramsLook)
{
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    WriteProfileInt(QStringLiteral("Common"), QStringLiteral("HMW"), 0);
    Start({});
    EXPECT_NE(qobject_cast<CMenuLookStyle *>(QApplication::style()), nullptr);
    ASSERT_NE(Window(), nullptr);
    const auto bars = Window()->findChildren<QMenuBar *>();
    EXPECT_FALSE(bars.isEmpty());
    for (const QMenuBar *bar : bars)
        EXPECT_NE(qobject_cast<CMenuLookStyle *>(bar->style()), nullptr);
}

} // namespace
