// The page generator on a fixture month: the output primitive, the markup rules, the grid's
// cells, classes and links, the details and their anchors, and golden pages compared byte for
// byte (set TESSIVO_UPDATE_GOLDEN=1 to write them again after a deliberate change).
#include "TestPaths.h"
#include "output/web/HtmlPageGenerator.h"

#include "output/web/WebFixtureMonth.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace web_test;

namespace {

QString Raw(const CWebPublishOptions &o, const WebPageSettings &s, const WebMonthLayout &l,
            const WebPageRequest &r)
{
    CHtmlPageGenerator g(o, s);
    return g.Generate(l, r);
}

// The page without its line ends, which may fall between any two pieces.
QString Page(const CWebPublishOptions &o, const WebPageSettings &s, const WebMonthLayout &l,
             const WebPageRequest &r)
{
    return Raw(o, s, l, r).remove(QStringLiteral("\r\n"));
}

QStringList Matches(const QString &text, const QString &pattern)
{
    QStringList out;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

TEST(HtmlPageGeneratorTest, LinesBreakBeforeThePieceThatWouldPass256)
{
    CWebPublishOptions o;
    WebPageSettings s;
    CHtmlPageGenerator g(o, s);
    g.Write(QString(200, 'a'));
    g.Write(QString(56, 'b'));    // exactly 256: same line
    g.Write(QStringLiteral("c")); // 257: a new line first
    EXPECT_EQ(g.Output(), QString(200, 'a') + QString(56, 'b') + "\r\nc");
    g.Clear();
    g.Write(QString(300, 'x')); // longer than a line: whole
    g.Write(QStringLiteral("y"));
    EXPECT_EQ(g.Output(), QString(300, 'x') + "\r\ny");
    g.Clear();
    g.Write(QStringLiteral("a"));
    g.Write(QString(300, 'x')); // after other text: a line of its own
    EXPECT_EQ(g.Output(), "a\r\n" + QString(300, 'x'));
    g.Clear();
    g.Write(QString(250, 'a'), true); // the end of line resets the count
    g.Write(QString(250, 'b'));
    g.Write(QString(), true);
    EXPECT_EQ(g.Output(), QString(250, 'a') + "\r\n" + QString(250, 'b') + "\r\n");
}

TEST(HtmlPageGeneratorTest, FontFamilyColourAndCharsetRules)
{
    EXPECT_EQ(CHtmlPageGenerator::FontFamily("Times New Roman"), "\"Times New Roman\",Arial,Helvetica");
    EXPECT_EQ(CHtmlPageGenerator::FontFamily("arial"), "arial,Helvetica");
    EXPECT_EQ(CHtmlPageGenerator::FontFamily("HELVETICA"), "HELVETICA,Arial");
    EXPECT_EQ(CHtmlPageGenerator::FontFamily(""), "Arial,Helvetica");
    EXPECT_EQ(CHtmlPageGenerator::FormatColor(0x00332211), "#112233");
    const struct
    {
        int codePage;
        const char *override;
        const char *charset;
    } cases[] = {{65001, "", "utf-8"},        {1252, "", "windows-1252"}, {1251, "", "windows-1251"},
                 {874, "", "windows-874"},    {932, "", "shift_jis"},     {936, "", "gb2312"},
                 {949, "", "ks_c_5601-1987"}, {950, "", "big5"},          {437, "", "iso-8859-1"},
                 {65001, "koi8-r", "koi8-r"}};
    for (const auto &c : cases)
        EXPECT_EQ(CHtmlPageGenerator::CharsetForCodePage(c.codePage, c.override), c.charset) << c.codePage;
}

TEST(HtmlPageGeneratorTest, DetailsTimeTexts)
{
    CWebPublishOptions o;
    WebPageSettings s;
    CHtmlPageGenerator g(o, s);
    auto at = [](int d, int h = 0, int m = 0) { return CDateTime(2008, 9, d, h, m); };
    const struct
    {
        CDateTime start, end;
        const char *text;
    } cases[] = {
        {at(1), at(2), ""},                               // all day on one date
        {at(1), at(4), "September 1 - September 3 "},     // all day over three
        {at(1, 9), at(1, 10, 30), "9:00 AM - 10:30 AM "}, // timed
        {at(1), at(1), "12:00 AM - 12:00 AM "},           // equal ends: not all day
        {at(17, 20), at(18, 10), "September 17 8:00 PM - September 18 10:00 AM "},
    };
    for (const auto &c : cases) {
        WebLayoutEntry e;
        e.start = c.start;
        e.end = c.end;
        EXPECT_EQ(g.FormatDetailsTime(e), c.text);
    }
}

TEST(HtmlPageGeneratorTest, EntryClassesFollowTypeBoxAndCompletion)
{
    CWebPublishOptions o;
    WebPageSettings s;
    CHtmlPageGenerator g(o, s);
    WebLayoutEntry timed, boxed, doneTask;
    timed.itemTypeIndex = 2;
    boxed.flags = WebLayoutEntry::FlagBoxed;
    doneTask.kind = WebLayoutEntry::KindTask;
    doneTask.flags = WebLayoutEntry::FlagBoxed | WebLayoutEntry::FlagCompleted;
    EXPECT_EQ(g.EntryClassName(timed, 0), "noborder");
    EXPECT_EQ(g.EntryClassName(timed, 1), "c3t");
    EXPECT_EQ(g.EntryClassName(timed, 2), "c3t");
    EXPECT_EQ(g.EntryClassName(boxed, 0), "c0b");
    EXPECT_EQ(g.EntryClassName(boxed, 1), "c0a");
    EXPECT_EQ(g.EntryClassName(doneTask, 1), "c0c");
    EXPECT_EQ(g.EntryClassName(doneTask, 2), "c0a");
    o.useItemTypeColors = 0;
    EXPECT_EQ(g.EntryClassName(timed, 1), "c0t");
}

TEST(HtmlPageGeneratorTest, GridCellsCountWeekPositionsAndShownColumns)
{
    CWebPublishOptions o;
    const WebPageSettings s = FixtureSettings();
    WebMonthLayout l = SeptemberLayout();
    l.entries.clear();
    QString page = Page(o, s, l, Request(true, false, 9, 9));
    QStringList ids = Matches(page, "id=\"(qvtd\\d+)\"");
    ASSERT_EQ(ids.size(), 7 + 35);
    EXPECT_EQ(ids.first(), "qvtd01");
    EXPECT_EQ(ids.at(6), "qvtd07");
    EXPECT_EQ(ids.at(7), "qvtd11");
    EXPECT_EQ(ids.last(), "qvtd57");
    EXPECT_TRUE(page.contains("td.dayname{width:14%;"));
    // The first and last cells belong to the neighbouring months: no number, no items.
    EXPECT_TRUE(page.contains("<td class=\"day2\"><div id=\"qvtd11\"><p>&nbsp;<br>&nbsp;</p></div></td>"));

    // Weekends hidden: five columns, the header counts them, the cells keep their positions.
    l.columns = 5;
    l.weekdayMode = WebMonthLayout::WorkDaysOnly;
    page = Page(o, s, l, Request(true, false, 9, 9));
    ids = Matches(page, "id=\"(qvtd\\d+)\"");
    ASSERT_EQ(ids.size(), 5 + 25);
    EXPECT_EQ(ids.mid(0, 6), QStringList({"qvtd01", "qvtd02", "qvtd03", "qvtd04", "qvtd05", "qvtd12"}));
    EXPECT_EQ(ids.last(), "qvtd56");
    EXPECT_TRUE(page.contains("td.dayname{width:20%;"));
    EXPECT_FALSE(page.contains("Sunday"));
    // The last column and the last row lose their right and bottom lines.
    EXPECT_TRUE(page.contains("<td class=\"day1\" style=\"border-right-style:none;\"><div id=\"qvtd16\">"));
    EXPECT_TRUE(
        page.contains("<td class=\"day2\" style=\"border-right-style:none;border-bottom-style:none;\"><div "
                      "id=\"qvtd56\">"));
}

TEST(HtmlPageGeneratorTest, BoxedEntriesGetTablesOfTheirOwnAndTimedOnesShareOne)
{
    CWebPublishOptions o;
    o.saveDetails = 0;
    const WebPageSettings s = FixtureSettings();
    WebMonthLayout l = SeptemberLayout();
    using E = WebLayoutEntry;
    // A timed entry first, then two boxed ones, then two more timed: the shared table closes
    // before a boxed one and opens again after it, so no table sits straight inside another.
    l.entries = {Entry(E::KindEvent, 1, CDateTime(2008, 9, 3, 8, 0), CDateTime(2008, 9, 3, 9, 0), 3, "t1"),
                 Entry(E::KindEvent, 2, CDateTime(2008, 9, 3), CDateTime(2008, 9, 4), 3, "b1", E::FlagBoxed),
                 Entry(E::KindEvent, 3, CDateTime(2008, 9, 3), CDateTime(2008, 9, 4), 3, "b2", E::FlagBoxed),
                 Entry(E::KindEvent, 4, CDateTime(2008, 9, 3, 10, 0), CDateTime(2008, 9, 3, 11, 0), 3, "t2"),
                 Entry(E::KindEvent, 5, CDateTime(2008, 9, 3, 12, 0), CDateTime(2008, 9, 3, 13, 0), 3, "t3")};
    const QString page = Page(o, s, l, Request(true, false, 9, 9));
    const qsizetype from = page.indexOf("id=\"qvtd14\"");
    const QString cell = page.mid(from, page.indexOf("</div>", from) - from);
    EXPECT_EQ(cell.count("<table class=\"c0b\""), 2);
    EXPECT_EQ(cell.count("<table class=\"noborder\""), 2);
    EXPECT_EQ(cell.count("<tr>"), 1 + 5); // the day number's row and one per entry
    EXPECT_TRUE(cell.contains("<p class=\"c0t\" title=\"8:00 AM-9:00 AM\">8:00 AM t1</p>"));
    EXPECT_TRUE(cell.contains("<p class=\"c0a\" title=\"All Day\">b1</p>"));
    EXPECT_FALSE(page.contains("Color&nbsp;code")); // no item types used: no legend
}

TEST(HtmlPageGeneratorTest, AnEventAndATaskWithOneRecordIdLinkToTheirOwnDetails)
{
    CWebPublishOptions o;
    o.saveNotes = 1;
    const WebPageSettings s = FixtureSettings();
    const QString page = Page(o, s, SeptemberLayout(), Request(true, true, 9, 9));
    const QStringList links = Matches(page, "href=\"#([^\"]+)\"");
    QStringList anchors = Matches(page, "name=\"([^\"]+)\"");
    EXPECT_TRUE(links.contains("e8_20080902"));
    EXPECT_TRUE(links.contains("t8_20080902"));
    for (const QString &link : links)
        EXPECT_TRUE(anchors.contains(link)) << link.toStdString();
    EXPECT_EQ(anchors.removeDuplicates(), 0);
    // The day's heading carries the real day; the entry that opened it day 99 and then its day.
    EXPECT_TRUE(page.contains("<a name=\"t8_20080902\"></a><p class=\"dd\">Tuesday, September 2, 2008</p>"));
    EXPECT_TRUE(page.contains("<a name=\"t8_2008099902\"></a>"));
    // The trip placed on two days is listed once.
    EXPECT_EQ(page.count("<span class=\"ds\">Night trip</span>"), 1);
    EXPECT_EQ(page.count("href=\"#e13_20080917\""), 2);
}

// Two occurrences of one series that each open a day's heading in the month: every anchor is
// named once, and each grid link lands on its own occurrence's heading.
TEST(HtmlPageGeneratorTest, OccurrencesOfASeriesThatOpenHeadingsHaveAnchorsOfTheirOwn)
{
    using E = WebLayoutEntry;
    CWebPublishOptions o;
    WebMonthLayout l = SeptemberLayout();
    for (int day : {22, 29})
        l.entries.push_back(Entry(E::KindEvent, 690, CDateTime(2008, 9, day, 8, 0), CDateTime(2008, 9, day, 9, 0),
                                  day, QStringLiteral("Standup")));
    const QString page = Page(o, FixtureSettings(), l, Request(true, true, 9, 9));
    QStringList anchors = Matches(page, "name=\"([^\"]+)\"");
    EXPECT_EQ(anchors.removeDuplicates(), 0) << anchors.join(' ').toStdString();
    for (const char *link : {"e691_20080922", "e691_20080929"}) {
        EXPECT_TRUE(page.contains(QStringLiteral("href=\"#%1\"").arg(QLatin1String(link)))) << link;
        EXPECT_TRUE(anchors.contains(QLatin1String(link))) << link;
    }
}

TEST(HtmlPageGeneratorTest, ItemTextsAreEscapedEverywhereButTheUsersOwnHtml)
{
    CWebPublishOptions o;
    o.saveNotes = 1;
    o.saveLegend = 1;
    o.headerHtml = "<b>My <i>own</i> header</b>";
    o.pageTitle = "<i>Team</i>";
    WebMonthLayout l = SeptemberLayout();
    l.itemTypes[1].name = "<Bad type> \"x\"";
    l.entries[2].typeName = l.itemTypes[1].name;
    const QString page = Page(o, FixtureSettings(), l, Request(true, true, 9, 9));
    EXPECT_TRUE(page.contains("Team &lt;sync&gt; (&nbsp;Room &quot;A&quot;&nbsp;)"));
    EXPECT_TRUE(page.contains("&nbsp;&nbsp;&lt;Bad&nbsp;type&gt;&nbsp;&quot;x&quot;&nbsp;&nbsp;")); // legend
    EXPECT_TRUE(page.contains(" ( &lt;Bad type&gt; &quot;x&quot; )"));                              // details
    EXPECT_FALSE(page.contains("<sync>"));
    EXPECT_FALSE(page.contains("<Bad"));
    EXPECT_TRUE(page.contains("<b>My <i>own</i> header</b>"));
    EXPECT_TRUE(page.contains("<title><i>Team</i> : September 2008</title>"));
}

TEST(HtmlPageGeneratorTest, PageFrameFollowsRangeScriptAndWidth)
{
    CWebPublishOptions o;
    WebPageSettings s = FixtureSettings();
    const WebMonthLayout l = SeptemberLayout();
    // One month: neither form nor month selector.
    QString page = Page(o, s, l, Request(true, true, 9, 9));
    EXPECT_FALSE(page.contains("<form"));
    EXPECT_FALSE(page.contains("function cm("));
    EXPECT_TRUE(page.contains("<body onload='ac(false);'>"));
    EXPECT_TRUE(page.contains("<title>Tessivo : Home &amp; Work : September 2008</title>"));
    // Three months: the selector with the user's file for the initial month.
    page = Page(o, s, l, Request(true, true, 8, 10));
    EXPECT_TRUE(page.contains("<form id=\"main\" name=\"main\" action=\"\">"));
    EXPECT_TRUE(page.contains("<option value=\"qv200808.html\">August 2008</option>"
                              "<option selected>September 2008</option>"
                              "<option value=\"qv200810.html\">October 2008</option>"));
    EXPECT_TRUE(page.contains("document.forms['main'].month.selectedIndex=1;"));
    // No script wanted: no width function and no onload.
    s.useScript = false;
    page = Page(o, s, l, Request(true, true, 9, 9));
    EXPECT_FALSE(page.contains("function ac("));
    EXPECT_FALSE(page.contains("onload"));
    // Fixed widths.
    s.useScript = true;
    s.pageWidth = 700;
    page = Page(o, s, l, Request(true, false, 9, 9));
    EXPECT_TRUE(page.contains("function ac(bp){ if (null!=document.all){ var size=93;"));
    WebMonthLayout one = l;
    one.columns = 1;
    s.pageWidth = 420;
    EXPECT_TRUE(Page(o, s, one, Request(true, false, 9, 9)).contains("var size=300;"));
    // A page title of the user's own.
    o.pageTitle = "Team";
    EXPECT_TRUE(Page(o, s, l, Request(true, false, 9, 9)).contains("<title>Team : September 2008</title>"));
    // A separate details page of an empty month: no table and so no credit line.
    WebMonthLayout empty = l;
    empty.entries.clear();
    page = Page(o, s, empty, Request(false, true, 9, 9));
    EXPECT_FALSE(page.contains("class=\"crtr\""));
    EXPECT_FALSE(page.contains("class=\"noborder\" width=\"100%\" cellpadding=\"2\""));
    EXPECT_TRUE(page.contains("Back to the Calendar"));
}

// ---- Golden pages ----

void ExpectGolden(const QString &name, const QString &page)
{
    const QString path = QStringLiteral(TESSIVO_TEST_DATA_DIR "/web/") + name;
    const QByteArray bytes = page.toUtf8();
    if (qEnvironmentVariableIsSet("TESSIVO_UPDATE_GOLDEN")) {
        QDir().mkpath(QStringLiteral(TESSIVO_TEST_DATA_DIR "/web"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(in.readAll(), bytes) << name.toStdString();
}

TEST(HtmlPageGeneratorTest, GoldenPages)
{
    CWebPublishOptions o;
    o.saveLegend = 1;
    o.saveNotes = 1;
    o.insertTitle = 1;
    const WebPageSettings s = FixtureSettings();
    const WebMonthLayout l = SeptemberLayout();

    CWebPublishOptions grid = o;
    grid.saveDetails = 0;
    ExpectGolden("grid-only.html", Raw(grid, s, l, Request(true, false, 9, 9)));

    CWebPublishOptions details = o;
    details.saveCalendar = 0;
    ExpectGolden("details-only.html", Raw(details, s, l, Request(false, true, 8, 10)));

    ExpectGolden("grid-and-details.html", Raw(o, s, l, Request(true, true, 8, 10)));

    CWebPublishOptions separate = o;
    separate.detailsOnSeparatePage = 1;
    WebPageRequest month = Request(true, false, 8, 10);
    month.detailsPageName = "qvd200809.html";
    ExpectGolden("separate-month.html", Raw(separate, s, l, month));
    ExpectGolden("separate-details.html", Raw(separate, s, l, Request(false, true, 8, 10)));
}

} // namespace
