// Header and footer lines: the insert fields, the page texts of wide tables, and which texts a
// page of a two-page spread carries.
#include "output/print/PageHeaderFooter.h"
#include "common/QtPrinters.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
HeaderFooterFields Fields()
{
    return HeaderFooterFields{QStringLiteral("Home"), QStringLiteral("Work items"),
                              QStringLiteral("5/14/2024"), QStringLiteral("10:30 AM")};
}

// Whether anything dark was drawn in the left, middle or right third of the image.
struct Thirds
{
    bool left = false;
    bool middle = false;
    bool right = false;
};

Thirds InkedThirds(const QImage &image)
{
    Thirds t;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                const int third = x * 3 / image.width();
                (third == 0 ? t.left : third == 1 ? t.middle : t.right) = true;
            }
    return t;
}
} // namespace

TEST(PageHeaderFooterTest, FieldsAreReplacedEverywhereAsTyped)
{
    struct Case
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"[Current Calendar]", "Home"},
        {"Filter: [Current Filter]", "Filter: Work items"},
        {"[Current Date] [Current Time]", "5/14/2024 10:30 AM"},
        {"Page [Page #] of the [Current Calendar] calendar, again [Page #]",
         "Page 3 of the Home calendar, again 3"},
        {"[current date] and [PAGE #] stay", "[current date] and [PAGE #] stay"},
        {"[Current Calendar", "[Current Calendar"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CPageHeaderFooter::ReplaceFields(QString::fromUtf8(c.text), Fields(), QStringLiteral("3")),
                  QString::fromUtf8(c.expected))
            << c.text;
    // A name that looks like a field is printed as it is: a value is never read as a field.
    HeaderFooterFields tricky = Fields();
    tricky.calendar = QStringLiteral("Plans [Page #]");
    tricky.filter = QStringLiteral("[Current Calendar] [Current Time]");
    EXPECT_EQ(CPageHeaderFooter::ReplaceFields(QStringLiteral("[Current Calendar] / [Current Filter] / [Page #]"),
                                               tricky, QStringLiteral("9")),
              QStringLiteral("Plans [Page #] / [Current Calendar] [Current Time] / 9"));
}

TEST(PageHeaderFooterTest, PageTextsOfWideTables)
{
    struct Case
    {
        int style;
        int page;
        int columnPages;
        const char *text;
    } cases[] = {
        {262, 1, 3, "1 (a)"}, {262, 2, 3, "1 (b)"}, {262, 3, 3, "1 (c)"},
        {262, 4, 3, "2 (a)"}, {262, 6, 3, "2 (c)"}, {262, 5, 2, "3 (a)"},
        {262, 7, 1, "7"},     {32, 4, 3, "4"},      {64, 1, 2, "1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CPageHeaderFooter::PageText(c.style, c.page, c.columnPages), QString::fromUtf8(c.text))
            << c.style << " " << c.page << " " << c.columnPages;
}

TEST(PageHeaderFooterTest, HeightsAndTwoPageSpreads)
{
    QImage image(600, 200, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(150 / 0.0254));
    image.setDotsPerMeterY(int(150 / 0.0254));
    const CPrintUnits units = CPrintUnits::ForPage(image);
    const PrintRect page = CPrintUnits::PageRect(image);
    QFont font;
    font.setPointSize(10);

    CPageHeaderFooter none;
    none.SetFonts(font, font);
    QPainter painter(&image);
    EXPECT_EQ(none.PrintHeader(painter, units, page, QStringLiteral("1"), 1), 0);
    EXPECT_EQ(none.PrintFooter(painter, units, page, QStringLiteral("1"), 1), 0);
    painter.end();

    struct Case
    {
        bool twoPage;
        int page;
        bool left, middle, right; // what is inked in the header
    } cases[] = {
        {false, 1, true, true, true},
        {false, 2, true, true, true},
        {true, 1, true, false, true},  // odd page: the left text, and the middle one at the right edge
        {true, 2, false, false, true}, // even page: the right text alone
    };
    for (const Case &c : cases) {
        CPageHeaderFooter hf;
        hf.SetFonts(font, font);
        CPrintStyle texts;
        texts.headerLeft = QStringLiteral("LEFT");
        texts.headerCenter = QStringLiteral("MIDDLE");
        texts.headerRight = QStringLiteral("RIGHT");
        hf.SetTexts(texts);
        hf.SetTwoPage(c.twoPage);
        image.fill(Qt::white);
        QPainter p(&image);
        const int height = hf.PrintHeader(p, units, page, QString::number(c.page), c.page);
        p.end();
        const Thirds inked = InkedThirds(image);
        EXPECT_EQ(inked.left, c.left) << c.twoPage << c.page;
        EXPECT_EQ(inked.middle, c.middle) << c.twoPage << c.page;
        EXPECT_EQ(inked.right, c.right) << c.twoPage << c.page;
        EXPECT_GT(height, 35) << "a 10 pt line and its gap";
        EXPECT_LT(height, 80);
    }

    // Only a middle text on an even page of a spread: nothing drawn, the line still counted.
    CPageHeaderFooter middle;
    middle.SetFonts(font, font);
    CPrintStyle texts;
    texts.headerCenter = QStringLiteral("MIDDLE");
    middle.SetTexts(texts);
    middle.SetTwoPage(true);
    image.fill(Qt::white);
    QPainter p(&image);
    EXPECT_GT(middle.PrintHeader(p, units, page, QStringLiteral("2"), 2), 0);
    p.end();
    const Thirds inked = InkedThirds(image);
    EXPECT_FALSE(inked.left || inked.middle || inked.right);
}

TEST(PageHeaderFooterTest, LongTextIsCutToOneLine)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    const CPrintUnits units = CPrintUnits::ForPage(image);
    const PrintRect page = CPrintUnits::PageRect(image);
    QFont font;
    font.setPointSize(10);
    CPageHeaderFooter hf;
    hf.SetFonts(font, font);
    CPrintStyle texts;
    texts.footerLeft = QString(400, QLatin1Char('W'));
    hf.SetTexts(texts);
    QPainter p(&image);
    const int oneLine = hf.PrintFooter(p, units, page, QStringLiteral("1"), 1);
    p.end();
    texts.footerLeft = QStringLiteral("W");
    hf.SetTexts(texts);
    QPainter q(&image);
    EXPECT_EQ(hf.PrintFooter(q, units, page, QStringLiteral("1"), 1), oneLine);
}

// The three texts of a line never run into one another: the middle one stays centred and gives
// way, down to a third of the line, to a long side; the sides end a gap short of it.
TEST(PageHeaderFooterTest, TheThreeTextsShareTheLine)
{
    struct Case
    {
        const char *name;
        double left, center, right;
        bool twoPage;
        HeaderFooterWidths expected;
    } cases[] = {
        {"all fit", 100, 50, 100, false, {100, 50, 100}},
        {"a long left gives way to the middle", 600, 20, 100, false, {480, 20, 100}},
        {"the middle gives way to long sides, to a third", 600, 600, 600, false, {323.3, 333.3, 323.3}},
        {"a long middle leaves the sides their room", 100, 900, 50, false, {100, 780, 50}},
        {"two sides without a middle share", 700, 0, 700, false, {495, 0, 495}},
        {"a short side keeps its width", 900, 0, 100, false, {890, 0, 100}},
        {"first page of a spread: the middle at the right", 700, 700, 0, true, {495, 495, 0}},
        {"second page of a spread: the right alone", 0, 0, 2000, true, {0, 0, 1000}},
    };
    for (const Case &c : cases) {
        const HeaderFooterWidths w =
            CPageHeaderFooter::ShareLine(1000, 10, c.left, c.center, c.right, c.twoPage);
        EXPECT_NEAR(w.left, c.expected.left, 0.5) << c.name;
        EXPECT_NEAR(w.center, c.expected.center, 0.5) << c.name;
        EXPECT_NEAR(w.right, c.expected.right, 0.5) << c.name;
        // Side by side with the gap between them, within the line.
        if (c.twoPage)
            EXPECT_LE(w.left + w.center + w.right, 1000 - (w.left > 0 && w.center + w.right > 0 ? 10 : 0))
                << c.name;
        else if (w.center > 0)
            EXPECT_LE(std::max(w.left, w.right), (1000 - w.center) / 2 - 10 + 0.01) << c.name;
        else
            EXPECT_LE(w.left + w.right, 1000 - (w.left > 0 && w.right > 0 ? 10 : 0) + 0.01) << c.name;
    }
}
