// The pages of a run: names, the month range and its limits, separate details pages.
#include "output/web/WebPagePlan.h"

#include "output/web/WebPublishOptions.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Turns each planned page into one string: its month page name, then "+" and the details page name
// when there is one. One list comparison then checks both names of every page in order.
QStringList Names(const WebPagePlan &plan)
{
    QStringList out;
    for (const WebPlannedPage &p : plan.pages)
        out << p.monthPageName + (p.detailsPageName.isEmpty() ? QString() : "+" + p.detailsPageName);
    return out;
}

TEST(WebPagePlanTest, NamesMonthsAndDetailsPages)
{
    CWebPublishOptions o;
    // With the default options the plan is one page with the chosen name. It sits in the name's
    // folder, which keeps its trailing slash, and the initial month is the first day of the given
    // date's month.
    WebPagePlan plan = WebPagePlan::Make("/srv/www/calendar.html", CDateTime(2008, 9, 17), o);
    EXPECT_EQ(plan.folder, "/srv/www/");
    EXPECT_EQ(Names(plan), QStringList({"calendar.html"}));
    EXPECT_EQ(plan.pages[0].path, "/srv/www/calendar.html");
    EXPECT_TRUE(plan.pages[0].detailsOnPage);
    EXPECT_EQ(plan.initialMonth, CDateTime(2008, 9, 1));

    // With one month on each side, only the current month keeps the chosen name. The other months
    // are named "qv" plus the year and a two-digit month, such as 200808 and 200810.
    o.pastMonths = 1;
    o.futureMonths = 1;
    plan = WebPagePlan::Make("/srv/www/calendar.html", CDateTime(2008, 9, 17), o);
    EXPECT_EQ(Names(plan), QStringList({"qv200808.html", "calendar.html", "qv200810.html"}));
    EXPECT_EQ(plan.pages[2].path, "/srv/www/qv200810.html");

    // With separate details, every month, the named one included, gets its own "qvd" page named by
    // year and month, and its details leave the month page.
    o.detailsOnSeparatePage = 1;
    plan = WebPagePlan::Make("/srv/www/calendar.html", CDateTime(2008, 9, 17), o);
    EXPECT_EQ(Names(plan), QStringList({"qv200808.html+qvd200808.html", "calendar.html+qvd200809.html",
                                        "qv200810.html+qvd200810.html"}));
    EXPECT_FALSE(plan.pages[1].detailsOnPage);

    // Without the calendar the details stay on the month pages, whatever the page choice.
    o.saveCalendar = 0;
    plan = WebPagePlan::Make("/srv/www/calendar.html", CDateTime(2008, 9, 17), o);
    EXPECT_EQ(Names(plan), QStringList({"qv200808.html", "calendar.html", "qv200810.html"}));
    EXPECT_FALSE(plan.pages[1].writeCalendar);
    EXPECT_TRUE(plan.pages[1].detailsOnPage);
    // With neither the calendar nor the details saved, the page carries no details.
    o.saveDetails = 0;
    EXPECT_FALSE(WebPagePlan::Make("/w/c.html", CDateTime(2008, 9, 1), o).pages[0].detailsOnPage);
}

TEST(WebPagePlanTest, RangeCrossesYearsAndStopsAtTheCalendarsEnds)
{
    CWebPublishOptions o;
    o.pastMonths = 2;
    o.futureMonths = 13;
    // From 31 January 2008, two months back and thirteen ahead gives November 2007 to February
    // 2009. That is 2 + 1 + 13 = 16 pages across two year boundaries.
    WebPagePlan plan = WebPagePlan::Make("/w/c.html", CDateTime(2008, 1, 31), o);
    EXPECT_EQ(plan.firstMonth, CDateTime(2007, 11, 1));
    EXPECT_EQ(plan.lastMonth, CDateTime(2009, 2, 1));
    EXPECT_EQ(plan.pages.size(), 16u);
    EXPECT_EQ(plan.pages[0].monthPageName, "qv200711.html");

    // The range is cut at January 1753 at the start and December 4000 at the end. Asking for 100
    // months on each side near those ends yields only the months inside them.
    o.pastMonths = 100;
    o.futureMonths = 100;
    plan = WebPagePlan::Make("/w/c.html", CDateTime(1753, 3, 1), o);
    EXPECT_EQ(plan.firstMonth, CDateTime(1753, 1, 1));
    EXPECT_EQ(plan.pages.front().monthPageName, "qv175301.html");
    plan = WebPagePlan::Make("/w/c.html", CDateTime(4000, 11, 1), o);
    EXPECT_EQ(plan.lastMonth, CDateTime(4000, 12, 1));
    EXPECT_EQ(plan.pages.back().monthPageName, "qv400012.html");
}

} // namespace
