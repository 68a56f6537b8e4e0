// The ellipsis fitters and the tabbed layout, measured with one unit per character.
#include "toolkit/text/FixedWidthMeasurer.h"
#include "toolkit/text/TextFitting.h"

#include <gtest/gtest.h>

namespace {

struct FitCase
{
    const char *text;
    double width;
    const char *fitted;
};

TEST(TextFittingTest, EllipsisFitterFollowsItsSteps)
{
    const FitCase cases[] = {
        {"Meeting", 7, "Meeting"}, // fits: unchanged
        {"Meeting", 6, "Mee..."},  // the last two go first, then one at a time
        {"Meeting", 5, "Me..."},
        {"Meeting", 4, "M..."},
        {"Meeting", 3, "M."}, // not even one character and "...": the first character and "."
        {"Meeting", 2, "M."},
        {"Meeting", 1, "M"},
        {"Meeting", 0, ""},
        {"", 0, ""},
        {"Ab", 1, "A"},
        {"a\tb", 9, "a\tb"}, // tab to 8, then b
        {"a\tbcdef", 9, "a..."},
    };
    FixedWidthMeasurer m;
    for (const FitCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " @" << c.width);
        EXPECT_EQ(FitTabbedTextWithEllipsis(m, c.width, QString::fromUtf8(c.text)), QString::fromUtf8(c.fitted));
    }
}

TEST(TextFittingTest, CutsNeverSplitACharacter)
{
    FixedWidthMeasurer m;
    // Emoji are surrogate pairs; "e" with a combining acute is one character of two code units.
    const QString text = QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x81" "e\xCC\x81" "\xF0\x9F\x98\x82xyz");
    const QString fitted = FitTabbedTextWithEllipsis(m, 6, text);
    EXPECT_EQ(fitted, QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x98\x81" "e\xCC\x81..."));
    EXPECT_EQ(FitTabbedTextWithEllipsis(m, 4, text), QString::fromUtf8("\xF0\x9F\x98\x80..."));
    EXPECT_EQ(FitTabbedTextWithEllipsis(m, 1, text), QString::fromUtf8("\xF0\x9F\x98\x80"));

    // A 127-character cut in the middle of a pair keeps the pair out rather than half of it.
    const QString longText = QString(126, u'a') + QString::fromUtf8("\xF0\x9F\x98\x80") + u'b';
    const TabbedLine line = PlanTabbedLine(m, longText, 0, 1000, TextFlags::EndEllipsis);
    EXPECT_EQ(line.text, QString(126, u'a'));
}

TEST(TextFittingTest, PlannedLineAlignsAndMeasures)
{
    FixedWidthMeasurer m;
    EXPECT_EQ(PlanTabbedLine(m, "abcd", 10, 30, 0).x, 10);
    EXPECT_EQ(PlanTabbedLine(m, "abcd", 10, 30, TextFlags::Center).x, 18);
    EXPECT_EQ(PlanTabbedLine(m, "abcd", 10, 30, TextFlags::Right).x, 26);
    const TabbedLine measured = PlanTabbedLine(m, "abcd", 10, 30, TextFlags::MeasureOnly);
    EXPECT_EQ(measured.height, 10);
    EXPECT_TRUE(measured.text.isEmpty());
    EXPECT_EQ(PlanTabbedLine(m, "abcdefghij", 0, 6, TextFlags::EndEllipsis).text, "abc...");
}

} // namespace
