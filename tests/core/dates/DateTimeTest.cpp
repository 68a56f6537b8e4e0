// The OLE date value: canonical construction, parts, negative dates and arithmetic.
#include "core/dates/DateTime.h"

#include <QDate>
#include <vector>
#include <gtest/gtest.h>

TEST(DateTime, KnownValues)
{
    // Zero is midnight on 30 December 1899; the whole part counts days from it and the fraction is
    // the time of day.
    EXPECT_EQ(CDateTime(1899, 12, 30).Value(), 0.0);
    EXPECT_EQ(CDateTime(1899, 12, 31, 6, 0, 0).Value(), 1.25);
    // Before the epoch the time is subtracted as well: 29 December 06:00 is -(1 + 0.25) = -1.25,
    // not -0.75.
    EXPECT_EQ(CDateTime(1899, 12, 29, 6, 0, 0).Value(), -1.25);
    EXPECT_EQ(CDateTime(1900, 1, 1).Value(), 2.0);
    EXPECT_EQ(CDateTime(2000, 1, 1).Value(), 36526.0);
    // The calendar's ends, 1 January 1753 and 31 December 4000, are day -53688 and day 767376.
    EXPECT_EQ(CDateTime(1753, 1, 1).Value(), -53688.0);
    EXPECT_EQ(CDateTime(4000, 12, 31).Value(), 767376.0);
}

TEST(DateTime, PartsRoundTripAgainstQDate)
{
    // Every day from 1753 to 4000 decomposes to the same civil date Qt gives for that offset.
    const QDate epoch(1899, 12, 30);
    for (long n = -53688; n <= 767376; n += 1) {
        const QDate q = epoch.addDays(n);
        CDateTime::Parts p;
        // Adding 0.5 away from zero puts each value at noon on day n under the sign rule above, so
        // the hour must be 12.
        ASSERT_TRUE(CDateTime(double(n) + (n >= 0 ? 0.5 : -0.5)).GetParts(p)) << n;
        ASSERT_EQ(p.year, q.year()) << n;
        ASSERT_EQ(p.month, q.month()) << n;
        ASSERT_EQ(p.day, q.day()) << n;
        ASSERT_EQ(p.hour, 12) << n;
        // Qt counts 1 for Monday through 7 for Sunday; % 7 + 1 maps Sunday to 1 and Monday to 2,
        // the numbering GetParts uses.
        ASSERT_EQ(p.dayOfWeek, q.dayOfWeek() % 7 + 1) << n;
        ASSERT_EQ(p.dayOfYear, q.dayOfYear()) << n;
        // Building the date back from its parts at midnight gives exactly the whole day n.
        ASSERT_EQ(CDateTime(q.year(), q.month(), q.day()).Value(), double(n)) << n;
    }
}

TEST(DateTime, InvalidParts)
{
    // 2023 is not a leap year, so 29 February is invalid; 2024 is a leap year.
    EXPECT_FALSE(CDateTime(2023, 2, 29).IsValid());
    EXPECT_TRUE(CDateTime(2024, 2, 29).IsValid());
    EXPECT_FALSE(CDateTime(2024, 13, 1).IsValid());
    EXPECT_FALSE(CDateTime(2024, 1, 1, 24, 0, 0).IsValid());
    EXPECT_EQ(CDateTime::Invalid().GetYear(), -1);
}

TEST(DateTime, ArithmeticAcrossTheEpoch)
{
    const CDateTime a(1899, 12, 29, 18, 0, 0);
    // Half a day after 29 December 18:00 (-1.75) is 30 December 06:00 (0.25): across the epoch the
    // raw values differ by 2.0 while the span is 0.5.
    const CDateTime b = a + CDateSpan(0.5);
    EXPECT_EQ(b.ToIsoString(), QStringLiteral("1899-12-30 06:00:00"));
    EXPECT_DOUBLE_EQ((b - a).Value(), 0.5);
    EXPECT_LT(a, b);
    // 30 December minus 1.75 days is 28 December 06:00, the value -2.25.
    EXPECT_EQ((CDateTime(1899, 12, 30) - CDateSpan(1.75)).ToIsoString(), QStringLiteral("1899-12-28 06:00:00"));
}

TEST(DateTime, SecondsRoundToNearest)
{
    const CDateTime t(2024, 3, 10, 23, 59, 59);
    EXPECT_EQ(t.GetSecond(), 59);
    // Another 0.4 seconds still reads as second 59, because seconds round to the nearest and 0.4
    // rounds down.
    EXPECT_EQ(CDateTime(t.Value() + 0.4 / 86400).GetSecond(), 59);
    // A span of 90 minutes from 10:30 ends at 12:00.
    EXPECT_EQ(CDateTime(2024, 3, 10, 10, 30, 0) + CDateSpan(0, 0, 90, 0), CDateTime(2024, 3, 10, 12, 0, 0));
}

TEST(DateSpan, Parts)
{
    const CDateSpan s(1, 2, 3, 4);
    EXPECT_EQ(s.GetDays(), 1);
    EXPECT_EQ(s.GetHours(), 2);
    EXPECT_EQ(s.GetMinutes(), 3);
    EXPECT_EQ(s.GetSeconds(), 4);
    // FromMinutes(90) splits into one hour and thirty minutes.
    EXPECT_EQ(CDateSpan::FromMinutes(90).GetHours(), 1);
    EXPECT_EQ(CDateSpan::FromMinutes(90).GetMinutes(), 30);
}

TEST(DateTime, DayNumbersAgreeWithTheParts)
{
    // The day-number shortcuts against the parts: values on both sides of the epoch, a hair
    // either side of midnight and of the half second, and the ends of the value range.
    std::vector<double> values = {0.0, -0.0, 1.25, -1.25, -657434.0, 2958465.0, 2958465.99999, 767376.0};
    // The step of 7919.5 lands alternately on whole and half days; each offset below is applied
    // away from zero.
    for (double day = -60000; day <= 800000; day += 7919.5) {
        for (double frac : {0.0, 0.25, 0.5 / 86400, 0.4 / 86400, 0.6 / 86400, 1 - 0.4 / 86400, 1 - 0.6 / 86400})
            values.push_back(day + (day >= 0 ? frac : -frac));
    }
    for (double v : values) {
        const CDateTime d(v);
        SCOPED_TRACE(v);
        CDateTime::Parts p;
        long day = 0, seconds = 0;
        // GetDayAndSeconds must succeed exactly when GetParts does; values that both reject are
        // skipped.
        ASSERT_EQ(d.GetDayAndSeconds(day, seconds), d.GetParts(p));
        if (!d.GetParts(p))
            continue;
        EXPECT_EQ(seconds, p.hour * 3600L + p.minute * 60L + p.second);
        EXPECT_EQ(day, CDateTime::DayNumber(p.year, p.month, p.day));
        // The date at midnight and the date at the time of day, built both ways.
        const CDateTime midnight(p.year, p.month, p.day);
        EXPECT_EQ(d.DatePart(), midnight);
        EXPECT_EQ(d.DatePart().Value(), midnight.Value());
        // FromDayAndSeconds is compared only where the midnight date is itself valid.
        if (midnight.IsValid()) {
            EXPECT_EQ(CDateTime::FromDayAndSeconds(day, seconds),
                      CDateTime(p.year, p.month, p.day, p.hour, p.minute, p.second));
        }
    }
    // An invalid value stays invalid after DatePart.
    EXPECT_FALSE(CDateTime::Invalid().DatePart().IsValid());
}
