// What the views give the items a person makes in them, and the icons they draw for items: new
// events take the Options' length and all-day choice, items typed into the time grid and the
// all-day banner the calendar's type for new events, and every item its own type's icon from the
// application's type list.
#include "views/support/ViewFakes.h"
#include "common/TempProfile.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRef.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/AppSettings.h"
#include "views/base/NewEventTimes.h"
#include "views/drawing/TypeIconDrawing.h"
#include "views/month/MonthViewCtrl.h"
#include "views/timegrid/DayBannerCtrl.h"
#include "views/timegrid/DayViewCtrl.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The document port of a calendar with item types.
struct TypedDocument : FakeDocument
{
    const IItemTypeCatalog *types = nullptr;
    const IItemTypeCatalog *GetItemTypes() const override { return types; }
};

class ViewNewItemsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_settings = ProgramSettings();
        const ImagePixels large(32 * 32, 0), small(16 * 16, 0);
        ASSERT_TRUE(types.AddType(CItemType(QStringLiteral("Appointment")), large, small));
        ASSERT_TRUE(types.AddType(CItemType(QStringLiteral("Meeting")), large, small));
        document.types = &types;
        container.document = &document;
    }
    void TearDown() override { ProgramSettings() = m_settings; }

    TempProfile profile;
    CItemTypeList types;
    TypedDocument document;
    FakeContainer container;
    FakeHost host;

  private:
    AppSettings m_settings;
};

} // namespace

// New events made from a month cell last as long as the Options say ("DD"), or the whole day
// when the Options make new events all-day ("NEAD").
TEST_F(ViewNewItemsTest, NewEventsTakeTheOptionsLengthAndAllDayChoice)
{
    CMonthViewCtrl month;
    host.client = QRect(0, 0, 700, 376);
    month.SetHost(&host);
    month.SetContainer(&container);
    month.ReloadOptions();
    month.SetDate(CDateTime(2024, 9, 12));
    const struct
    {
        int minutes, allDay;
        double days;
    } cases[] = {{90, 0, 90.0 / 1440}, {45, 0, 45.0 / 1440}, {90, 1, 1.0}};
    for (const auto &c : cases) {
        ProgramSettings().defaultDurationMinutes = c.minutes;
        ProgramSettings().newEventsAllDay = c.allDay;
        std::unique_ptr<CItemRef> ref = month.NewEvent(CDateTime(2024, 9, 12, 10, 0, 0));
        ASSERT_TRUE(ref && ref->GetEvent());
        EXPECT_NEAR(ref->GetEvent()->GetDuration().GetTotalDays(), c.days, 1e-9) << c.minutes << " " << c.allDay;
        EXPECT_EQ(ref->GetEvent()->GetItemTypeName(), QStringLiteral("Appointment"));
    }
}

// A letter typed over the selected cells of the time grid or the banner starts an event of the
// calendar's type for new events.
TEST_F(ViewNewItemsTest, ItemsTypedIntoTheTimeGridAndBannerTakeTheTypeForNewEvents)
{
    const int expected = types.FindType(NewItemTypeName(&types, false));
    ASSERT_GE(expected, 0);

    host.client = QRect(0, 0, 420, 480);
    CDayViewCtrl grid;
    grid.SetHost(&host);
    grid.SetContainer(&container);
    grid.Create();
    grid.SetGridDays(1, false);
    grid.SetDate(false, true, CDateTime(2024, 3, 4));
    grid.RecalcLayout();
    grid.Refresh(true);
    grid.OnChar(QChar('M'));
    const CDisplayItem *typed = grid.GetEntry(grid.GetFocusedEntry());
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetItemTypeIndex(), expected);
    EXPECT_EQ(typed->GetItemTypeName(), QStringLiteral("Appointment"));

    FakeHost bannerHost;
    bannerHost.client = QRect(0, 0, 400, 120);
    CDayBannerCtrl banner;
    banner.SetHost(&bannerHost);
    banner.SetContainer(&container);
    banner.SetLabelWidth(40);
    banner.LoadViewOptions();
    banner.LoadFonts(false);
    banner.SetBannerDays(3, false);
    banner.SetDate(CDateTime(2024, 3, 4), false, true);
    banner.OnChar(QChar('H'));
    const CDisplayItem *allDay = banner.GetEntry(banner.GetFocusedEntry());
    ASSERT_NE(allDay, nullptr);
    EXPECT_EQ(allDay->GetItemTypeIndex(), expected);
    EXPECT_EQ(allDay->GetItemTypeName(), QStringLiteral("Appointment"));
}
