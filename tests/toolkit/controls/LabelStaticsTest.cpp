// Group headings: the measured text and the etched rule after it; bar links: their background,
// their click and the links they open.
#include "toolkit/controls/LabelRule.h"
#include "toolkit/controls/LabelStatic.h"
#include "toolkit/controls/LinkOpener.h"
#include "toolkit/controls/TransparentStatic.h"

#include "ControlInput.h"
#include "RenderGallery.h"
#include "common/PaintProbe.h"
#include "toolkit/drawing/DrawHelpers.h"

#include <QHBoxLayout>
#include <gtest/gtest.h>

using namespace controlinput;

TEST(LabelRule, MeasuringAndRuleGeometry)
{
    // Every ampersand is dropped, including doubled ones, so "Save && close" keeps both spaces
    // that stood around "&&".
    EXPECT_EQ(CLabelRule::MeasuredText("&General"), "General");
    EXPECT_EQ(CLabelRule::MeasuredText("Save && close"), "Save  close");
    // The shown text is capped at 128 characters, so a 200-character text is cut.
    EXPECT_EQ(CLabelRule::ShownText(QString(200, QLatin1Char('x'))).size(), 128);

    struct Case
    {
        int textWidth;
        QRect client;
        bool empty;
        int x0, y, right;
    };
    // The rule starts 7 pixels after the text and ends at the client's right edge. Its row fits
    // height / 2 + 1: 16 gives 9, 15 gives 8, 10 gives 6. For a text width of 193, 193 + 7 = 200
    // leaves no room, so the rule is empty. A negative width is treated as 0, so the rule starts
    // at 7.
    const Case cases[] = {
        {50, QRect(0, 0, 200, 16), false, 57, 9, 199},
        {50, QRect(0, 0, 200, 15), false, 57, 8, 199},
        {0, QRect(0, 0, 30, 10), false, 7, 6, 29},
        {193, QRect(0, 0, 200, 16), true, 0, 0, 0}, // no room after the text
        {300, QRect(0, 0, 200, 16), true, 0, 0, 0},
        {-5, QRect(0, 0, 100, 16), false, 7, 9, 99}, // a bad width counts as none
        {10, QRect(0, 0, 100, 2), true, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const CLabelRule::Lines lines = CLabelRule::Rule(c.textWidth, c.client);
        EXPECT_EQ(lines.empty, c.empty) << c.textWidth << " " << c.client.height();
        if (c.empty)
            continue;
        // The shadow line stops one pixel short of the right edge. The highlight runs one row
        // lower out to the edge, and a two-pixel upright at the edge closes the etch.
        EXPECT_EQ(lines.shadow, QLine(c.x0, c.y, c.right - 1, c.y));
        EXPECT_EQ(lines.highlight, QLine(c.x0, c.y + 1, c.right, c.y + 1));
        EXPECT_EQ(lines.highlightEnd, QLine(c.right, c.y, c.right, c.y - 1));
    }
}

TEST(LabelStatic, RuleStartsSevenPixelsAfterTheTextAndFollowsIt)
{
    CLabelStatic label(QStringLiteral("&General"));
    label.resize(240, 16);
    const int width = QFontMetrics(label.font()).horizontalAdvance(QStringLiteral("General"));
    EXPECT_EQ(label.MeasuredTextWidth(), width);
    // The rule is drawn in the shared menu look's button shadow colour, not in a colour of the
    // label's own.
    const QRgb shadow = ToQColor(CMenuLook::Instance().GetColors().buttonShadow).rgb();
    QImage image = label.grab().toImage();
    // Row 9 is the rule's row in a label 16 pixels high, and x = width + 7 is its first pixel.
    EXPECT_EQ(image.pixel(width + 7, 9), shadow);
    EXPECT_NE(image.pixel(width + 6, 9), shadow);

    label.setText(QStringLiteral("Reminders and sounds"));
    const int longer = label.MeasuredTextWidth();
    ASSERT_GT(longer, width + 10);
    image = label.grab().toImage();
    EXPECT_NE(image.pixel(width + 7, 9), shadow); // the text is there now
    EXPECT_EQ(image.pixel(longer + 7, 9), shadow);
}

// The handler is swapped out so that nothing really opens, and every accepted URL is recorded.
// Only http, https and mailto open, with the scheme matched regardless of case, and only when
// something follows the scheme. Four of the cases pass. The empty handler restores the default for
// later tests.
TEST(LinkOpener, OnlyWebAndMailAddressesOpen)
{
    QList<QUrl> opened;
    CLinkOpener::SetHandler([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    const struct
    {
        const char *url;
        bool open;
    } cases[] = {
        {"https://example.org/help", true},
        {"http://example.org", true},
        {"mailto:someone@example.org", true},
        {"HTTP://EXAMPLE.ORG", true},
        {"file:///bin/sh", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"http://", false},
        {"mailto:", false},
        {"", false},
    };
    for (const auto &c : cases) {
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(CLinkOpener::IsOpenable(url), c.open) << c.url;
        EXPECT_EQ(CLinkOpener::Open(url), c.open) << c.url;
    }
    EXPECT_EQ(opened.size(), 4);
    CLinkOpener::SetHandler({});
}

TEST(TransparentStatic, ClickReports)
{
    TransparentStatic link(QStringLiteral("Help"));
    link.resize(60, 18);
    int clicks = 0;
    QObject::connect(&link, &TransparentStatic::clicked, [&clicks] { ++clicks; });
    // A click counts only when both the press and the release fall on the link.
    Click(&link, QPoint(10, 9));
    EXPECT_EQ(clicks, 1);

    // Pressed on it but released elsewhere is no click.
    Press(&link, QPoint(10, 9));
    Release(&link, QPoint(100, 9));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
}

TEST(TransparentStatic, BarBackgroundContinuesBehindTheLink)
{
    // A frame with a bar and a link placed 40 pixels in: the link's background is the bar
    // brush shifted by that distance.
    QWidget frame;
    frame.resize(200, 20);
    QWidget bar(&frame);
    bar.setGeometry(10, 0, 190, 20);
    TransparentStatic link(QStringLiteral("Help"), &bar);
    link.setGeometry(30, 0, 60, 20);
    // The bar sits at x = 10 in the frame and the link at x = 30 in the bar, so the brush is
    // shifted by 10 + 30 = 40.
    EXPECT_EQ(link.BrushOffset(), QPoint(40, 0));
    const QImage image = link.grab().toImage();
    // Near-blue pixels within a tolerance of 60 are counted, so anti-aliased text still shows up.
    EXPECT_GT(rendergallery::CountNear(image, qRgb(0, 0, 255), 60), 5); // blue text
}

TEST(LabelStatics, Render)
{
    CLabelStatic general(QStringLiteral("&General")), reminders(QStringLiteral("Reminders and sounds")),
        disabled(QStringLiteral("Disabled heading"));
    for (CLabelStatic *l : {&general, &reminders, &disabled})
        l->resize(220, 18);
    disabled.setEnabled(false);
    QWidget frame;
    frame.resize(200, 22);
    QWidget bar(&frame);
    bar.setGeometry(0, 0, 200, 22);
    TransparentStatic link(QStringLiteral("Open the help"), &bar);
    link.setGeometry(60, 2, 100, 18);
    // Writes one strip image of three headings and a bar with a link. Only the saving is checked.
    EXPECT_TRUE(rendergallery::Save(rendergallery::Strip({&general, &reminders, &disabled, &frame}),
                                    "label_statics"));
}
