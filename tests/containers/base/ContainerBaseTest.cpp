// The container base on a real data file: a changed item shown again, reload results, counts,
// the paste state and the print visitors.
#include "containers/support/ContainerFixture.h"

#include "containers/base/ContainerStrings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

using namespace container_test;

namespace {

// Adds nothing to the fixture. It exists so the tests below share one name.
class ContainerBaseTest : public ContainerFixture
{
};

// A container whose load ends with the code the test chooses.
class FailingLoad : public TestContainer
{
  public:
    using TestContainer::TestContainer;
    // Ignores its arguments and skips loading, so that Reload's handling of each result code can
    // be driven directly.
    HRESULT LoadPeriodItems(bool, bool, const CDateTime &) override { return result; }
    HRESULT result = S_OK;
};

TEST_F(ContainerBaseTest, AChangedItemReplacesItsEntries)
{
    const std::uint32_t id = StoreEvent(QStringLiteral("before"), At(2024, 3, 12, 9), Hours(1));
    const std::uint32_t task = StoreTask(QStringLiteral("task"), At(2024, 3, 13));
    TestContainer &c = MakeContainer(ViewKind::Week);
    ASSERT_EQ(c.ReloadItems(false, false, At(2024, 3, 11)), S_OK);

    CItemRef holder;
    holder.SetRecordId(id);
    auto changed = std::make_unique<CEventItem>(Event(id));
    changed->SetStart(At(2024, 3, 14, 15));
    changed->SetSubject(QStringLiteral("after"));
    holder.SetItem(std::move(changed));
    // The holder carries a changed copy of the stored event, moved from 12 March 09:00 to 14 March
    // 15:00. The view must drop the old entry and show one at the new start, with the new subject.
    c.OnItemUpdated(holder, false);
    EXPECT_LT(c.m_view.FindEntry(id, At(2024, 3, 12, 9)), 0);
    const CDisplayItem *moved = Find(c.m_view, id, At(2024, 3, 14, 15));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->GetSubject(), QStringLiteral("after"));

    CItemRef taskHolder;
    taskHolder.SetRecordId(task);
    taskHolder.SetItem(std::make_unique<CTaskItem>(Task(task)));
    m_taskPad.updated.clear();
    // A task update is passed on to the TaskPad. The view still holds two entries, the moved event
    // and the task, so no duplicate entry was added.
    c.OnItemUpdated(taskHolder, false);
    EXPECT_EQ(m_taskPad.updated, std::vector<std::uint32_t>{task});
    EXPECT_EQ(c.m_view.GetEntryCount(), 2);
}

TEST_F(ContainerBaseTest, ARescheduledReminderClearsTheMarkOfItsEntry)
{
    CEventItem event;
    event.SetSubject(QStringLiteral("call"));
    event.SetStart(At(2024, 3, 12, 9));
    event.SetDuration(Hours(1));
    event.SetReminder(true, Minutes(15));
    ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    TestContainer &c = MakeContainer(ViewKind::Week);
    ASSERT_EQ(c.ReloadItems(false, false, At(2024, 3, 11)), S_OK);
    CDisplayItem *entry = Find(c.m_view, event.GetRecordId(), At(2024, 3, 12, 9));
    ASSERT_TRUE(entry);
    ASSERT_TRUE(entry->HasFlag(CDisplayItem::FlagReminder));
    // Rescheduling to the same time still finds the entry and clears its reminder mark. The same
    // entry pointer is checked afterwards, so the entry is changed in place.
    EXPECT_TRUE(c.OnItemRescheduled(event.GetRecordId(), At(2024, 3, 12, 9), At(2024, 3, 12, 9)));
    EXPECT_FALSE(entry->HasFlag(CDisplayItem::FlagReminder));
    // An id with no entry in the view gives false.
    EXPECT_FALSE(c.OnItemRescheduled(event.GetRecordId() + 100, At(2024, 3, 12, 9), At(2024, 3, 12, 9)));
}

TEST_F(ContainerBaseTest, ReloadResultsAndCounts)
{
    m_containers.push_back(std::make_unique<FailingLoad>(ViewKind::Month));
    auto &c = static_cast<FailingLoad &>(*m_containers.back());
    c.SetContext(&m_context);
    c.SetDataSource(&m_port);

    // This code is taken as a successful reload: no message is shown, and the TaskPad is reloaded
    // once.
    c.result = QV_E_ITEM_LOAD; // counts as success
    c.Reload(false);
    EXPECT_TRUE(m_messages.shown.isEmpty());
    EXPECT_EQ(m_taskPad.reloads, 1);

    // A failing code shows exactly one message, and the TaskPad's reload count stays at 1.
    c.result = QV_E_NO_RESOURCES;
    c.Reload(false);
    EXPECT_EQ(m_messages.shown.size(), 1u);
    EXPECT_EQ(m_taskPad.reloads, 1);

    // The month container sets the count to 0, while the year container sets it to -1.
    c.UpdateCountPane();
    EXPECT_EQ(m_main.taskPadCount, 0);
    TestContainer &year = MakeContainer(ViewKind::Year);
    year.UpdateCountPane();
    EXPECT_EQ(m_main.taskPadCount, -1);
}

TEST_F(ContainerBaseTest, PasteNeedsTextOrItemsAndAWritableFile)
{
    TestContainer &c = MakeContainer(ViewKind::Week);
    // An empty clipboard cannot be pasted.
    QGuiApplication::clipboard()->clear();
    EXPECT_FALSE(c.CanPaste());
    auto *data = new QMimeData;
    data->setData(QStringLiteral("application/x-other"), QByteArray("x"));
    QGuiApplication::clipboard()->setMimeData(data);
    // Data in an unknown MIME type alone is not enough to paste.
    EXPECT_FALSE(c.CanPaste());
    QGuiApplication::clipboard()->setText(QStringLiteral("lunch"));
    EXPECT_TRUE(c.CanPaste());
    // Without a data source, paste is refused even though text is on the clipboard.
    c.SetDataSource(nullptr);
    EXPECT_FALSE(c.CanPaste());
}

} // namespace
