// The Year container over a real data file: the year's events (never tasks) against the core's
// occurrence search, the year step that keeps the day, its settings across a restart, updates
// through the document, print ranges and a render.
#include "containers/year/YearContainer.h"
#include "containers/mainbase/WidgetRenders.h"
#include "containers/month/CalendarFixture.h"
#include "core/items/ItemRef.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/Profile.h"

namespace container_test {
namespace {

QString Iso(const CDateTime &d)
{
    return d.ToIsoString().left(10);
}

class TestYearContainer : public CYearContainer
{
  public:
    bool RunCustomizeDialog() override
    {
        ++dialogs;
        WriteProfileInt(QStringLiteral("Year"), QStringLiteral("SWN"), 0);
        return true;
    }
    int dialogs = 0;
};

class YearContainerTest : public CalendarFixture
{
  public:
    TestYearContainer &OpenYear(const CDateTime &date = CDateTime(2024, 3, 12))
    {
        TestYearContainer &c = Open<TestYearContainer>();
        EXPECT_EQ(c.ReloadItems(false, true, date), S_OK);
        return c;
    }
    // The occurrences the year grid marks: it keeps (record, occurrence) entries per day.
    OccurrenceSet YearShown(const CYearGridCtrl &view)
    {
        OccurrenceSet out;
        for (int cell = 0; cell < CYearGridModel::kCells; ++cell)
            if (const CYearDayCell *c = view.Model().GetCell(cell))
                for (const CYearDayEntry &e : c->entries)
                    out.insert({e.recordId, Event(e.recordId).IsRecurring() ? e.occurrence.Value() : 0.0});
        return out;
    }
    void ExpectYearItems(CYearContainer &c)
    {
        const CYearGridModel &model = c.GetYearGrid().Model();
        const OccurrenceSet want =
            Expected(model.GetFirstDate(), model.GetDaysInYear(), false, c.GetShownRange());
        EXPECT_FALSE(want.empty());
        EXPECT_EQ(YearShown(c.GetYearGrid()), want) << model.GetYear();
    }
};

TEST_F(YearContainerTest, ShowsTheYearsEventsAndNoTasks)
{
    FillCalendar();
    TestYearContainer &c = OpenYear();
    EXPECT_EQ(c.GetViewKind(), ViewKind::Year);
    EXPECT_EQ(c.GetSection(), QStringLiteral("Year"));
    ExpectYearItems(c);
    for (const std::uint32_t task : TaskIds())
        for (const auto &p : YearShown(c.GetYearGrid()))
            ASSERT_NE(p.first, task);
    EXPECT_GT(c.GetItemCount(), 0);
    // It never moves the Date Navigator's selection.
    EXPECT_EQ(m_periodNavigator.selections, 0);
    c.GoPrevPeriod();
    EXPECT_EQ(c.GetYearGrid().Model().GetYear(), 2023);
    ExpectYearItems(c);
    EXPECT_EQ(m_periodNavigator.selections, 0);
}

TEST_F(YearContainerTest, StepsAYearKeepingTheDay)
{
    TestYearContainer &c = OpenYear(CDateTime(2008, 2, 29));
    EXPECT_EQ(Iso(c.GetCurrentDate()), "2008-02-29");
    c.GoNextPeriod();
    EXPECT_EQ(Iso(c.GetCurrentDate()), "2009-02-28");
    CNotifyRecord key;
    key.code = kNotifyKeyDown;
    key.key = Qt::Key_PageUp;
    EXPECT_EQ(c.OnNotify(key), 1);
    EXPECT_EQ(Iso(c.GetCurrentDate()), "2008-02-28");
    // Go to a date reloads onto its year.
    c.GoToDate(2, CDateTime(2011, 6, 5));
    EXPECT_EQ(Iso(c.GetCurrentDate()), "2011-06-05");
}

TEST_F(YearContainerTest, CustomizeViewReloadsTheOptions)
{
    TestYearContainer &c = OpenYear();
    EXPECT_EQ(c.GetYearGrid().m_showWeekNumbers, 1);
    EXPECT_TRUE(c.OnCommand(ContainerCmd::CustomizeView));
    EXPECT_EQ(c.dialogs, 1);
    EXPECT_EQ(c.GetYearGrid().m_showWeekNumbers, 0);
    Close();
    // A new container after a restart reads the same settings.
    EXPECT_EQ(OpenYear().GetYearGrid().m_showWeekNumbers, 0);
}

TEST_F(YearContainerTest, FollowsStoresAndDeletionsThroughTheDocument)
{
    FillCalendar();
    TestYearContainer &c = OpenYear();
    const std::uint32_t id =
        StoreEvent(QStringLiteral("Late addition"), CDateTime(2024, 11, 2, 9, 0, 0), CDateSpan(0, 1, 0, 0));
    m_sink.RefreshItemInView(Event(id));
    ExpectYearItems(c);
    ASSERT_EQ(m_doc.DeleteEventAndNotify(id, CDateTime(0.0), false, false), S_OK);
    ExpectYearItems(c);
    // Closing the file leaves no busy day behind.
    c.SetDocument(nullptr);
    EXPECT_EQ(c.GetItemCount(), 0);
    EXPECT_TRUE(YearShown(c.GetYearGrid()).empty());
}

TEST_F(YearContainerTest, PrintRangesAreWholeYears)
{
    TestYearContainer &c = OpenYear();
    int style = 0;
    CDateTime start, end;
    c.GetDefaultPrintRange(style, start, end);
    EXPECT_EQ(style, 261);
    EXPECT_EQ(Iso(start), "2024-01-01");
    EXPECT_EQ(Iso(end), "2024-12-31");
}

// With the item types' colours off a busy day shows only that it is busy: the load reads no
// whole record for the days' types. Turned on, the days take their types' colours as they are
// painted.
TEST_F(YearContainerTest, ReadsNoItemTypesWhileTheirColoursAreOff)
{
    // Loads look an item's type up by name in the program's catalogue.
    SetItemTypeCatalog(&m_doc.GetItemTypes());
    const struct CatalogReset
    {
        ~CatalogReset() { SetItemTypeCatalog(nullptr); }
    } reset;
    const CItemTypeList &types = m_doc.GetItemTypes();
    ASSERT_GE(types.GetTypeCount(), 3);
    const auto typed = [&](const CDateTime &start, int type) {
        CEventItem e = Event(StoreEvent(QStringLiteral("Typed"), start, CDateSpan(0, 1, 0, 0)));
        e.SetItemTypeName(types.GetType(type)->GetName());
        EXPECT_EQ(m_doc.StoreEvent(e, true), S_OK);
    };
    typed(CDateTime(2024, 4, 2, 9, 0, 0), 1);
    typed(CDateTime(2024, 4, 2, 11, 0, 0), 1);
    typed(CDateTime(2024, 4, 3, 9, 0, 0), 2);
    typed(CDateTime(2024, 4, 3, 11, 0, 0), 1);
    class CountingPort : public FaultyDocument
    {
      public:
        using FaultyDocument::FaultyDocument;
        using FaultyDocument::LoadEvent;
        HRESULT LoadEvent(std::uint32_t recordId, CItemRef &out) override
        {
            ++recordReads;
            return FaultyDocument::LoadEvent(recordId, out);
        }
        int recordReads = 0;
    } port(m_doc);
    WriteProfileInt(QStringLiteral("Year"), QStringLiteral("ITC"), 0);
    TestYearContainer &c = Open<TestYearContainer>();
    c.SetDataSource(&port);
    ASSERT_EQ(c.ReloadItems(false, true, CDateTime(2024, 3, 12)), S_OK);
    EXPECT_EQ(port.recordReads, 0);
    const CYearGridModel &model = c.GetYearGrid().Model();
    const auto colour = [&model](int day) {
        return model.GetCell(model.CellFromDate(CDateTime(2024, 4, day)))->commonType;
    };
    ASSERT_EQ(model.GetCell(model.CellFromDate(CDateTime(2024, 4, 2)))->entries.size(), 2u);

    WriteProfileInt(QStringLiteral("Year"), QStringLiteral("ITC"), 1);
    c.ReloadOptions();
    ASSERT_EQ(c.GetYearGrid().m_typeColours, 1);
    c.grab();
    EXPECT_GT(port.recordReads, 0);
    EXPECT_EQ(colour(2), 1);
    EXPECT_EQ(colour(3), -1);
}

TEST_F(YearContainerTest, RenderGallery)
{
    FillCalendar();
    TestYearContainer &c = OpenYear();
    const QImage image = RenderWidget(c, "container-year");
    EXPECT_EQ(image.size(), QSize(900, 600));
}

} // namespace
} // namespace container_test
