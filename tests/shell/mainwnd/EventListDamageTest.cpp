// The Event List of a calendar some of whose event records took damage past the part that tells
// their dates: the list, filled from the records' summaries, leaves those events out once it
// reads them, in whatever order it is sorted, as every view does, and the person is told once.
#include "MainWndFixture.h"

#include "common/PdfPages.h"
#include "common/SpoiledRecords.h"
#include "core/items/EventItem.h"
#include "shell/mainwnd/ShellCommands.h"
#include "views/list/ItemListCtrl.h"

#include <QDir>

namespace {

class EventListDamageTest : public MainWndFixture
{
  protected:
    std::uint32_t Add(const QString &subject, int day, int hour)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetLocation(QStringLiteral("Hall"));
        event.SetStart(CDateTime(2026, 12, day, hour, 0, 0));
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        EXPECT_EQ(m_doc.StoreEvent(event, true), S_OK);
        return event.GetRecordId();
    }
    // The subjects the list shows, row by row, once what it read has settled.
    QStringList Rows(const QString &render)
    {
        // The rows are read as they are drawn.
        Window()->grab().save(QDir(PdfPages::RenderFolder()).filePath(render + QStringLiteral(".png")));
        QApplication::processEvents();
        Window()->grab().save(QDir(PdfPages::RenderFolder()).filePath(render + QStringLiteral(".png")));
        auto *list = dynamic_cast<CItemListCtrl *>(Active()->GetViewCtrl());
        EXPECT_NE(list, nullptr);
        QStringList rows;
        for (int i = 0; list && i < list->GetEntryCount(); ++i)
            rows << list->GetEntry(i)->GetSubject();
        return rows;
    }
};

TEST_F(EventListDamageTest, EventsThatCannotBeReadAreLeftOutOfTheList)
{
    Add(QStringLiteral("Choir"), 14, 19);
    const std::uint32_t dentist = Add(QStringLiteral("Dentist"), 15, 9);
    Add(QStringLiteral("Market"), 16, 8);
    const std::uint32_t party = Add(QStringLiteral("Party"), 17, 20);
    SpoilRecords(m_doc, {dentist, party});

    OpenWindow();
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList));
    EXPECT_EQ(Rows(QStringLiteral("event_list_damaged")),
              (QStringList{QStringLiteral("Choir"), QStringLiteral("Market")}));

    // Sorted by a text column, every row is read before the order is known.
    auto *list = dynamic_cast<CItemListCtrl *>(Active()->GetViewCtrl());
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(Window()->RunCommand(ShellCmd::ViewEventList)); // the same view, loaded again
    const int subject = list->Columns().VisualIndexOf(4);
    ASSERT_GE(subject, 0);
    list->SortByColumn(subject, CItemListCtrl::SortRequest::Descending);
    EXPECT_EQ(Rows(QStringLiteral("event_list_damaged_by_subject")),
              (QStringList{QStringLiteral("Market"), QStringLiteral("Choir")}));
    // Told once, by the open or by the list that met them first.
    ASSERT_EQ(m_messages.shown.size(), 1);
    EXPECT_TRUE(m_messages.LastText().contains(QStringLiteral("the views leave them out")))
        << m_messages.LastText().toStdString();
}

} // namespace
