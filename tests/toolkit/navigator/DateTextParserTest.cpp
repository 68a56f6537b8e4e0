// Typed dates read whole: the orders of the pictures, month and weekday names, two-digit years,
// what is refused, and the steps of the arrow keys.
#include "toolkit/navigator/DateTextParser.h"

#include <gtest/gtest.h>

namespace {

// Each case builds a parser for its picture and parses the typed text whole: a valid expected date
// must come back exactly, and an invalid one means no value. Two-digit years pivot between 29 and
// 30, so "1 Jan 29" gives 2029 and "1 Jan 30" gives 1930. Years 1753 to 4000 are accepted. A
// leading weekday must agree with the date, so Tue passes for 9 Mar 2027 and Mon is refused.
TEST(DateTextParserTest, AWholeDateIsReadOrRefused)
{
    const struct
    {
        const char *picture;
        const char *typed;
        CDateTime date; // invalid: refused
    } cases[] = {
        {"d MMM yyyy", "9 Mar 2027", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", " 9 MARCH 2027 ", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", "March 9, 2027", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", "9th Sept 2027", CDateTime(2027, 9, 9)},
        {"d MMM yyyy", "Tue 9 Mar 2027", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", "tuesday, 9 mar 2027", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", "9/3/2027", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", "2027-03-09", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", "09.03.27", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", "1 Jan 29", CDateTime(2029, 1, 1)},
        {"d MMM yyyy", "1 Jan 30", CDateTime(1930, 1, 1)},
        {"d MMM yyyy", "29 Feb 2028", CDateTime(2028, 2, 29)},
        {"M/d/yyyy", "3/9/2027", CDateTime(2027, 3, 9)},
        {"M/d/yyyy", "Mar 9 27", CDateTime(2027, 3, 9)},
        {"yyyy-MM-dd", "2027 3 9", CDateTime(2027, 3, 9)},
        {"d MMM yyyy", "1 Jan 1753", CDateTime(1753, 1, 1)},
        {"d MMM yyyy", "31 Dec 4000", CDateTime(4000, 12, 31)},
        // Refused: a part missing or left over, a day the month lacks, a weekday that disagrees,
        // a word that names nothing, a date outside the calendar.
        {"d MMM yyyy", "9 Mar", CDateTime::Invalid()},
        {"d MMM yyyy", "9 Mar 2027 10", CDateTime::Invalid()},
        {"d MMM yyyy", "31 Feb 2027", CDateTime::Invalid()},
        {"d MMM yyyy", "29 Feb 2027", CDateTime::Invalid()},
        {"d MMM yyyy", "32 Mar 2027", CDateTime::Invalid()},
        {"d MMM yyyy", "9 13 2027", CDateTime::Invalid()},
        {"d MMM yyyy", "Mon 9 Mar 2027", CDateTime::Invalid()},
        {"d MMM yyyy", "9 Mrz 2027", CDateTime::Invalid()},
        {"d MMM yyyy", "9 Ma 2027", CDateTime::Invalid()},
        {"d MMM yyyy", "9 Mar 20270", CDateTime::Invalid()},
        {"d MMM yyyy", "31 Dec 1752", CDateTime::Invalid()},
        {"d MMM yyyy", "1 Jan 4001", CDateTime::Invalid()},
        {"d MMM yyyy", "", CDateTime::Invalid()},
        {"d MMM yyyy", "today", CDateTime::Invalid()},
    };
    for (const auto &c : cases) {
        // All cases share one test body, so the trace names the picture and text of the failing
        // case.
        SCOPED_TRACE(std::string(c.picture) + " / " + c.typed);
        const CDateTextParser parser(QString::fromUtf8(c.picture), LocaleDateData());
        const auto date = parser.Parse(QString::fromUtf8(c.typed));
        if (c.date.IsValid()) {
            // This must come before the date is dereferenced, and a failure here ends the whole
            // test at the first wrongly refused case.
            ASSERT_TRUE(date.has_value());
            EXPECT_EQ(*date, c.date);
        } else {
            EXPECT_FALSE(date.has_value());
        }
    }
}

// StepAt finds the part under the cursor, steps it by delta and reports which part moved. Position
// 2, just after "15", still counts as the day, and a cursor in a weekday prefix steps the day.
// Steps stop at a bound instead of carrying: 31 Dec plus a day stays 31 Dec, Dec plus a month
// stays Dec, and 1 Jan 1753 minus a day stays put. A day the new month or year lacks becomes its
// last day, so 31 Jan 2027 plus a month gives 28 Feb.
TEST(DateTextParserTest, TheArrowKeysStepThePartUnderTheCursorWithinItsBounds)
{
    const CDateTextParser parser(QStringLiteral("d MMM yyyy"), LocaleDateData());
    const struct
    {
        const char *text;
        int pos;
        int delta;
        CDateTime date;
        CDateTextParser::Part part;
    } cases[] = {
        {"15 Dec 2026", 0, 1, CDateTime(2026, 12, 16), CDateTextParser::Part::Day},
        {"15 Dec 2026", 2, -1, CDateTime(2026, 12, 14), CDateTextParser::Part::Day},
        {"15 Dec 2026", 4, -1, CDateTime(2026, 11, 15), CDateTextParser::Part::Month},
        {"15 Dec 2026", 9, 1, CDateTime(2027, 12, 15), CDateTextParser::Part::Year},
        {"31 Jan 2027", 4, 1, CDateTime(2027, 2, 28), CDateTextParser::Part::Month},
        {"29 Feb 2028", 8, 1, CDateTime(2029, 2, 28), CDateTextParser::Part::Year},
        {"31 Dec 2026", 0, 1, CDateTime(2026, 12, 31), CDateTextParser::Part::Day},
        {"15 Dec 2026", 4, 1, CDateTime(2026, 12, 15), CDateTextParser::Part::Month},
        {"1 Jan 1753", 0, -1, CDateTime(1753, 1, 1), CDateTextParser::Part::Day},
        {"Tue 15 Dec 2026", 1, 1, CDateTime(2026, 12, 16), CDateTextParser::Part::Day},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.pos));
        const auto step = parser.StepAt(QString::fromUtf8(c.text), c.pos, c.delta);
        // The checks below dereference the step, so a missing one must end the test here.
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->date, c.date);
        EXPECT_EQ(step->part, c.part);
    }
    // Text that does not parse, here because of a misspelled month, gives no step even with the
    // cursor on the day.
    EXPECT_FALSE(parser.StepAt(QStringLiteral("15 Dex 2026"), 0, 1).has_value());
}

// TypingPicture drops weekday fields along with the separator joining them to the rest, widens yy
// to yyyy and keeps quoted literals, so "yy-MM-dd ddd" becomes "yyyy-MM-dd".
TEST(DateTextParserTest, TheTypingPictureHasNoWeekdayAndTheWholeYear)
{
    const struct
    {
        const char *display;
        const char *typing;
    } cases[] = {
        {"ddd d MMM yyyy", "d MMM yyyy"},
        {"dddd, MMMM d, yyyy", "MMMM d, yyyy"},
        {"ddd M/d/yy", "M/d/yyyy"},
        {"yy-MM-dd ddd", "yyyy-MM-dd"},
        {"d 'de' MMMM 'de' yyyy", "d 'de' MMMM 'de' yyyy"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CDateTextParser::TypingPicture(QString::fromUtf8(c.display)), QString::fromUtf8(c.typing));
}

} // namespace
