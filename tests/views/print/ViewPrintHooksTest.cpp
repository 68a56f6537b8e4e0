// Print hooks: page units mapped to device pixels, the Details time column, pages that resume
// notes where they stopped, and what lands on a PDF page.
#include "views/print/ViewPrintHooks.h"
#include "common/PaintProbe.h"
#include "core/items/DisplayItem.h"

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {
// 254 dpi: one page unit (0.1 mm) is one pixel, which keeps expected positions readable.
QImage Page(int width, int height)
{
    // White is the background HasInk tests against, so anything a hook paints shows up as a
    // non-white pixel.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    image.fill(Qt::white);
    return image;
}

// Builds a Meeting event whose span is given in days, so 24 hours makes a one-day span and 1 hour
// a span of 1/24. The notes default to empty, which the tests use for entries with nothing to
// print under the head.
std::unique_ptr<CDisplayItem> Event(const CDateTime &start, double hours, const QString &subject,
                                    const QString &notes = QString())
{
    auto e = std::make_unique<CDisplayItem>(CDisplayItem::KindEvent, 0, QStringLiteral("Meeting"), start,
                                            CDateSpan(hours / 24.0));
    e->SetSubject(subject);
    e->SetNotes(notes);
    e->SetAge(-1);
    return e;
}

QFont PrintFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10);
    return f;
}

// Hands LoadPrintOptions a reader that answers the three option names these tests vary and returns
// the caller's default for any other name, so every other option keeps its default. The time
// column is on unless the third argument turns it off.
CViewPrintHooks Hooks(bool notes, bool printEnd = false, bool printTime = true)
{
    CViewPrintHooks hooks;
    hooks.LoadPrintOptions(
        [&](const QString &name, int d) {
            if (name == QLatin1String("SN"))
                return int(notes);
            if (name == QLatin1String("PE"))
                return int(printEnd);
            if (name == QLatin1String("PT"))
                return int(printTime);
            return d;
        },
        PrintFont());
    return hooks;
}

// Clamps the area to the image first, so a rectangle running off the page reads only real pixels;
// an area wholly outside gives an empty rectangle and false. QRect's right and bottom are
// inclusive, hence the <= bounds.
bool HasInk(const QImage &image, const QRect &area)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// One call to the day-heading hook, kept so a test can check which day was headed and whether the
// heading was marked continued.
struct Heading
{
    CDateTime day;
    bool continued;
};
} // namespace

TEST(PrintUnitsTest, PageUnitsGrowUpwardAndMapToPixels)
{
    // With these arguments the checks below imply one page unit per pixel across, two units per
    // pixel down, and a page 1000 units tall with y counted upward from its bottom. So
    // ToDevice(100, 0) lands at x 100, y (1000 - 0) / 2 = 500, and r's top 900 and bottom 700 map
    // to pixels 50 and 150.
    const CPrintUnits units(254, 127, 1000);
    EXPECT_EQ(units.ToDevice(0, 1000), QPointF(0, 0));    // the page's top edge
    EXPECT_EQ(units.ToDevice(100, 0), QPointF(100, 500)); // its bottom, at half the resolution
    PrintRect r{10, 900, 110, 700};
    EXPECT_EQ(units.ToDevice(r), QRectF(QPointF(10, 50), QPointF(110, 150)));
    EXPECT_FALSE(r.IsEmpty());
    // The fields read left, top, right, bottom, as r above shows; with top and bottom both at 10
    // this rectangle has no height and counts as empty.
    EXPECT_TRUE((PrintRect{0, 10, 5, 10}).IsEmpty());
    // Heights scale by the vertical factor alone, so 50 pixels are 100 units; a device y is
    // flipped as well, so pixel 50 lies 1000 - 100 = 900 units up.
    EXPECT_EQ(units.HeightToUnits(50), 100);
    EXPECT_EQ(units.DeviceToUnitsY(50), 900);
}

TEST(ViewPrintHooksTest, TimeColumnWidth)
{
    QImage image = Page(100, 100);
    QPainter painter(&image);
    const CPrintUnits units = CPrintUnits::ForPage(image);
    const QFontMetricsF bold(
        [] {
            QFont f = PrintFont();
            f.setWeight(QFont::Bold);
            return f;
        }(),
        &image);
    // The narrowest column acceptable must still fit the bold All Day label, converted to page
    // units; at this page's resolution a pixel is one unit.
    const int allDay = units.WidthToUnits(bold.horizontalAdvance(QStringLiteral("All Day")));
    CPrintSession session;
    Hooks(false).MeasurePrintTimeColumn(painter, units, session);
    EXPECT_GE(session.timeColumnWidth, allDay);
    const int single = session.timeColumnWidth;
    // The wider result is compared with the width measured when only one time per entry is
    // printed.
    Hooks(false, true).MeasurePrintTimeColumn(painter, units, session);
    EXPECT_GT(session.timeColumnWidth, single); // start and end
    // With the time option off the column shrinks to nothing.
    Hooks(false, false, false).MeasurePrintTimeColumn(painter, units, session);
    EXPECT_EQ(session.timeColumnWidth, 0);
    // A preset width of 7 lets the check see that measuring a Memo session writes nothing into it.
    session.styleId = CPrintSession::StyleMemo;
    session.timeColumnWidth = 7;
    Hooks(false).MeasurePrintTimeColumn(painter, units, session);
    EXPECT_EQ(session.timeColumnWidth, 7); // not a Details job
}

TEST(ViewPrintHooksTest, LongNotesContinueOnNextPageFromTheSameCharacter)
{
    QString notes;
    // Sixty words of seven characters, word00 to word59, give 420 characters, 419 after trimming,
    // which the test expects to run past a 450-pixel page.
    for (int i = 0; i < 60; ++i)
        notes += QStringLiteral("word%1 ").arg(i, 2, 10, QLatin1Char('0'));
    const auto first = Event(CDateTime(2024, 6, 3), 24, QStringLiteral("Conference"));
    const auto second = Event(CDateTime(2024, 6, 3, 9, 0, 0), 1, QStringLiteral("Review"), notes.trimmed());
    const auto third = Event(CDateTime(2024, 6, 4, 10, 0, 0), 1, QStringLiteral("Lunch"));
    // The all-day Conference and the Review share 3 June, so when the Review's notes break over a
    // page the next page must head that day again, marked continued.
    const std::vector<const CDisplayItem *> entries{first.get(), second.get(), third.get()};

    CViewPrintHooks hooks = Hooks(true);
    std::vector<Heading> headings;
    // Wraps the default heading so each call is recorded while the page still gets a heading of
    // real height.
    hooks.SetDayHeading([&](QPainter &p, const CPrintUnits &u, const PrintRect &r, const QFont &f,
                            const CDateTime &day, bool continued) {
        headings.push_back({day, continued});
        return CViewPrintHooks::DrawDayHeading(p, u, r, f, day, continued);
    });
    CPrintSession session;
    std::vector<QImage> pages;
    std::vector<int> offsets;
    // The session carries the resume index and offset from page to page; the cap of 10 pages stops
    // the loop if a page ever failed to advance the job.
    while (session.resumeIndex < int(entries.size()) && pages.size() < 10) {
        QImage image = Page(600, 450);
        QPainter painter(&image);
        const CPrintUnits units = CPrintUnits::ForPage(image);
        // The time column is measured once per job and kept in the session for every later page.
        if (pages.empty())
            hooks.MeasurePrintTimeColumn(painter, units, session);
        const int used = hooks.PrintPage(painter, units, CPrintUnits::PageRect(image), session, entries);
        EXPECT_GT(used, 0);
        painter.end();
        pages.push_back(image);
        // Once every entry is printed the offset no longer matters, so -2 stands for a finished
        // job; any other value is where the next page must resume.
        offsets.push_back(session.resumeIndex == int(entries.size()) ? -2 : session.resumeOffset);
    }
    ASSERT_GE(pages.size(), 2u);
    ASSERT_LT(pages.size(), 10u);
    // The first page stopped inside the second entry's notes.
    EXPECT_GT(offsets[0], 0);
    EXPECT_LT(offsets[0], notes.size());
    // The next page opens with the same day, marked continued, and leaves the time column empty.
    ASSERT_GE(headings.size(), 2u);
    EXPECT_EQ(headings[0].day, CDateTime(2024, 6, 3));
    EXPECT_FALSE(headings[0].continued);
    EXPECT_EQ(headings[1].day, CDateTime(2024, 6, 3));
    EXPECT_TRUE(headings[1].continued);
    const int column = session.timeColumnWidth;
    ASSERT_GT(column, 10);
    const QImage &next = pages[1];
    // Rows 80 to 139 lie just below the continued heading; the left part stays blank because a
    // resumed entry prints no time again, while the notes fill the rest of the width.
    EXPECT_FALSE(HasInk(next, QRect(0, 80, column - 4, 60)));       // below the heading, left
    EXPECT_TRUE(HasInk(next, QRect(column, 80, 600 - column, 60))); // the notes go on
    // On the first page the all-day entry has its time text in the column.
    EXPECT_TRUE(HasInk(pages[0], QRect(0, 60, column - 4, 60)));
}

TEST(ViewPrintHooksTest, EntryTallerThanAnEmptyPageStillAdvancesTheJob)
{
    // Notes of one character; the page below is too short even for the entry's head, so the job
    // can end only if each page moves past an entry it cannot fit.
    const auto tall = Event(CDateTime(2024, 6, 3, 9, 0, 0), 1, QStringLiteral("Tall"), QStringLiteral("x"));
    const auto next = Event(CDateTime(2024, 6, 3, 10, 0, 0), 1, QStringLiteral("Next"));
    const std::vector<const CDisplayItem *> entries{tall.get(), next.get()};
    CViewPrintHooks hooks = Hooks(true);
    CPrintSession session;
    int pages = 0;
    // A cap of 20 pages turns an endless job into a failed check instead of a hang.
    while (session.resumeIndex < int(entries.size()) && pages < 20) {
        QImage image = Page(400, 40); // room for the heading, not for the entry's head
        QPainter painter(&image);
        hooks.PrintPage(painter, CPrintUnits::ForPage(image), CPrintUnits::PageRect(image), session, entries);
        ++pages;
    }
    EXPECT_LT(pages, 20);
    EXPECT_EQ(session.resumeIndex, 2);
}

TEST(ViewPrintHooksTest, SelectedOnlyAndOtherStyles)
{
    const auto a = Event(CDateTime(2024, 6, 3, 9, 0, 0), 1, QStringLiteral("A"));
    const auto b = Event(CDateTime(2024, 6, 3, 10, 0, 0), 1, QStringLiteral("B"));
    // Only B is selected, so a selected-only job prints B alone while A, skipped, still counts
    // when deciding whether B's day heading is continued.
    b->SetState(CDisplayItem::StateSelected);
    const std::vector<const CDisplayItem *> entries{a.get(), b.get()};
    CViewPrintHooks hooks = Hooks(false);
    std::vector<Heading> headings;
    hooks.SetDayHeading(
        [&](QPainter &, const CPrintUnits &, const PrintRect &, const QFont &, const CDateTime &d, bool c) {
            headings.push_back({d, c});
            // The stub reports 50 units of heading height without drawing anything.
            return 50;
        });
    QImage image = Page(600, 400);
    QPainter painter(&image);
    const CPrintUnits units = CPrintUnits::ForPage(image);
    CPrintSession session;
    session.selectedOnly = true;
    hooks.PrintPage(painter, units, CPrintUnits::PageRect(image), session, entries);
    EXPECT_EQ(session.resumeIndex, 2);
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_TRUE(headings[0].continued); // the skipped entry before it has the same date

    CPrintSession memo;
    // A style the hooks do not print: PrintPage reports 0 units used and leaves the resume index
    // on the first entry.
    memo.styleId = 99;
    EXPECT_EQ(hooks.PrintPage(painter, units, CPrintUnits::PageRect(image), memo, entries), 0);
    EXPECT_EQ(memo.resumeIndex, 0);
}

TEST(ViewPrintHooksTest, DetailsPageOnPdf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("details.pdf"));
    const auto e = Event(CDateTime(2024, 6, 3, 9, 0, 0), 1, QStringLiteral("Budget review"),
                         QStringLiteral("Bring the figures"));
    const std::vector<const CDisplayItem *> entries{e.get()};
    CViewPrintHooks hooks = Hooks(true);
    CPrintSession session;
    int used = 0;
    {
        // Writer and painter live in this inner block so the PDF is finished when they are
        // destroyed, before the file is read back.
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        pdf.setPageSize(QPageSize(QPageSize::A5));
        QPainter painter(&pdf);
        const CPrintUnits units = CPrintUnits::ForPage(pdf);
        const PrintRect page = CPrintUnits::PageRect(pdf);
        // A5 is 148 x 210 mm.
        EXPECT_NEAR(page.Height(), 2100 - 0, 150);
        hooks.MeasurePrintTimeColumn(painter, units, session);
        used = hooks.PrintPage(painter, units, page, session, entries);
    }
    EXPECT_GT(used, 0);
    EXPECT_EQ(session.resumeIndex, 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Page objects are counted by /Type /Page followed by a line end or a space, which leaves out
    // the /Type /Pages tree node; exactly one means the single entry fit one page.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    // The same page painted to an image of the page at 100 dpi: text at the top left, nothing
    // in the lower half.
    QImage image(583, 827, QImage::Format_ARGB32_Premultiplied);
    // 583 by 827 pixels is A5 at this resolution: 148 mm and 210 mm times 100 / 25.4 give 582.7
    // and 826.8.
    image.setDotsPerMeterX(3937);
    image.setDotsPerMeterY(3937);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // A fresh session, since the first one has already passed the last entry.
        CPrintSession again;
        hooks.MeasurePrintTimeColumn(painter, CPrintUnits::ForPage(image), again);
        hooks.PrintPage(painter, CPrintUnits::ForPage(image), CPrintUnits::PageRect(image), again, entries);
    }
    const QRect ink = PaintedBounds(image);
    // The painted area must begin within 10 pixels of the top and end above pixel 200 of 827,
    // roughly the top quarter of the page.
    EXPECT_LT(ink.top(), 10);
    EXPECT_LT(ink.bottom(), 200);
}

TEST(ViewPrintHooksTest, ADayHeadingNeverStaysAloneAtTheFootOfAPage)
{
    const auto monday = Event(CDateTime(2024, 6, 3, 9, 0, 0), 1, QStringLiteral("Monday planning"));
    const auto tuesday = Event(CDateTime(2024, 6, 4, 9, 0, 0), 1, QStringLiteral("Tuesday review"));
    CViewPrintHooks hooks = Hooks(false);

    // What Monday takes on a tall page, and the height of a heading alone.
    int mondayUsed = 0;
    int headingHeight = 0;
    {
        QImage tall = Page(600, 2000);
        QPainter painter(&tall);
        const CPrintUnits units = CPrintUnits::ForPage(tall);
        CPrintSession session;
        hooks.MeasurePrintTimeColumn(painter, units, session);
        // On a page 2000 pixels tall Monday fits with room to spare, so the units it uses are its
        // whole height, heading and entry.
        mondayUsed = hooks.PrintPage(painter, units, CPrintUnits::PageRect(tall), session, {monday.get()});
        // This draws a Tuesday heading over the scratch page; only the height it returns is kept.
        headingHeight = CViewPrintHooks::DrawDayHeading(painter, units, CPrintUnits::PageRect(tall),
                                                        hooks.BoldFont(), CDateTime(2024, 6, 4), false);
    }
    ASSERT_GT(mondayUsed, 0);
    ASSERT_GT(headingHeight, 0);

    // A page with room after Monday for Tuesday's heading, not for its entry.
    const std::vector<const CDisplayItem *> entries{monday.get(), tuesday.get()};
    // At one unit per pixel this page fits Monday, then Tuesday's heading with 5 units spare, but
    // not Tuesday's entry under it.
    const int height = mondayUsed + headingHeight + 5;
    QImage first = Page(600, height);
    CPrintSession session;
    int used = 0;
    {
        QPainter painter(&first);
        const CPrintUnits units = CPrintUnits::ForPage(first);
        hooks.MeasurePrintTimeColumn(painter, units, session);
        used = hooks.PrintPage(painter, units, CPrintUnits::PageRect(first), session, entries);
    }
    EXPECT_EQ(used, mondayUsed);
    EXPECT_EQ(session.resumeIndex, 1);
    // HeadOffset as the resume offset means the next page starts Tuesday's entry from its head,
    // with nothing of it printed yet.
    EXPECT_EQ(session.resumeOffset, CPrintSession::HeadOffset);
    // Everything below Monday stays blank, so Tuesday's heading was held back rather than drawn
    // alone.
    EXPECT_FALSE(HasInk(first, QRect(0, mondayUsed + 1, 600, height - mondayUsed - 1)));

    // The heading opens the next page with its entry, not marked continued.
    std::vector<Heading> headings;
    hooks.SetDayHeading([&](QPainter &p, const CPrintUnits &u, const PrintRect &r, const QFont &f,
                            const CDateTime &day, bool continued) {
        headings.push_back({day, continued});
        return CViewPrintHooks::DrawDayHeading(p, u, r, f, day, continued);
    });
    QImage second = Page(600, height);
    {
        QPainter painter(&second);
        hooks.PrintPage(painter, CPrintUnits::ForPage(second), CPrintUnits::PageRect(second), session, entries);
    }
    EXPECT_EQ(session.resumeIndex, 2);
    ASSERT_EQ(headings.size(), 1u);
    EXPECT_EQ(headings[0].day, CDateTime(2024, 6, 4));
    EXPECT_FALSE(headings[0].continued);
    // Ink just below the heading shows the entry follows it on the same page.
    EXPECT_TRUE(HasInk(second, QRect(0, headingHeight, 600, 30)));
}
