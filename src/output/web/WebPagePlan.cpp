// The pages of a publishing run.
#include "output/web/WebPagePlan.h"

#include "core/dates/DateRules.h"
#include "output/web/WebPublishOptions.h"

namespace {

// Bounds of the month range: the earliest date allowed and the first day of the last month
// allowed.
const CDateTime kFirstDay(1753, 1, 1);
const CDateTime kLastMonth(4000, 12, 1);

// When AddMonths fails, the bound in the direction of the move is returned; any result outside the
// bounds is clamped to them.
CDateTime MoveMonths(const CDateTime &month, int n)
{
    CDateTime d = month;
    if (!AddMonths(d, 1, n))
        return n < 0 ? kFirstDay : kLastMonth;
    if (d < kFirstDay)
        return kFirstDay;
    if (kLastMonth < d)
        return kLastMonth;
    return d;
}

// The year is not padded and the month is padded to two digits: "qv" with 2008 and 9 gives
// "qv200809.html".
QString Name(const char *prefix, const CDateTime &month)
{
    return QStringLiteral("%1%2%3.html")
        .arg(QLatin1String(prefix))
        .arg(month.GetYear())
        .arg(month.GetMonth(), 2, 10, QLatin1Char('0'));
}

} // namespace

QString WebPagePlan::MonthPageName(const CDateTime &month)
{
    return Name("qv", month);
}

QString WebPagePlan::DetailsPageName(const CDateTime &month)
{
    return Name("qvd", month);
}

WebPagePlan WebPagePlan::Make(const QString &path, const CDateTime &initial,
                              const CWebPublishOptions &options)
{
    WebPagePlan plan;
    // The folder keeps its trailing slash. A path without a slash gives an empty folder and the
    // whole path as the main page name.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    plan.folder = path.left(slash + 1);
    plan.mainPageName = path.mid(slash + 1);
    // Set to day 1 so MoveMonths and the loop step from the first of the month.
    plan.initialMonth = CDateTime(initial.GetYear(), initial.GetMonth(), 1);
    plan.firstMonth = MoveMonths(plan.initialMonth, -int(options.pastMonths));
    plan.lastMonth = MoveMonths(plan.initialMonth, int(options.futureMonths));
    // Details get their own pages only when both the calendar and the details are saved; otherwise
    // saved details go on the month page.
    const bool separate = options.saveDetails && options.saveCalendar && options.detailsOnSeparatePage;
    // lastMonth is included, and a failing AddMonths ends the loop at the upper bound.
    for (CDateTime m = plan.firstMonth; !(plan.lastMonth < m);) {
        WebPlannedPage page;
        page.month = m;
        // Compared by year and month alone, so only that page takes the user's file name.
        const bool initialPage =
            m.GetYear() == plan.initialMonth.GetYear() && m.GetMonth() == plan.initialMonth.GetMonth();
        page.monthPageName = initialPage ? plan.mainPageName : MonthPageName(m);
        page.path = plan.folder + page.monthPageName;
        page.writeCalendar = options.saveCalendar != 0;
        page.detailsOnPage = options.saveDetails && !separate;
        if (separate)
            page.detailsPageName = DetailsPageName(m);
        plan.pages.push_back(page);
        if (!AddMonths(m, 1, 1))
            break;
    }
    return plan;
}
