// Details and Memo entries: cut to the print range and split at every midnight.
#include "output/renderers/DetailsPrintCtrl.h"

#include <gtest/gtest.h>

namespace {
// Whole numbers are midnights and the fraction is the time of day, so kDay + 9 * kHour is 09:00 on
// that day; every case below is cut to the week from kDay to kDay + 7.
constexpr double kDay = 45425; // a Tuesday, as a day number
constexpr double kHour = 1.0 / 24;
} // namespace

TEST(DetailsPrintCtrlTest, PiecesAreCutToTheRangeAndSplitPerDay)
{
    // Each case gives an entry's start and end and the pieces expected back, in order; an empty
    // list means the entry falls wholly outside the range.
    struct Case
    {
        const char *what;
        double start, end;
        std::vector<std::pair<double, double>> pieces;
    } cases[] = {
        {"inside one day", kDay + 9 * kHour, kDay + 10 * kHour, {{kDay + 9 * kHour, kDay + 10 * kHour}}},
        {"22:00 to 02:00",
         kDay + 22 * kHour,
         kDay + 1 + 2 * kHour,
         {{kDay + 22 * kHour, kDay + 1}, {kDay + 1, kDay + 1 + 2 * kHour}}},
        {"a whole day stays one", kDay + 1, kDay + 2, {{kDay + 1, kDay + 2}}},
        {"three whole days", kDay, kDay + 3, {{kDay, kDay + 1}, {kDay + 1, kDay + 2}, {kDay + 2, kDay + 3}}},
        {"starts before the range", kDay - 2, kDay + 3 * kHour, {{kDay, kDay + 3 * kHour}}},
        {"ends after the range", kDay + 6 + 20 * kHour, kDay + 9, {{kDay + 6 + 20 * kHour, kDay + 7}}},
        {"a moment", kDay + 8 * kHour, kDay + 8 * kHour, {{kDay + 8 * kHour, kDay + 8 * kHour}}},
        {"outside", kDay + 8, kDay + 9, {}},
    };
    for (const Case &c : cases) {
        // For example, 22:00 on kDay + 6 to kDay + 9 is cut at the range end kDay + 7, leaving one
        // piece, while kDay + 8 to kDay + 9 starts after the end and yields none.
        const auto pieces = CDetailsPrintCtrl::DayPieces(c.start, c.end, kDay, kDay + 7);
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.what;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // Hours are multiples of 1/24, which a double cannot hold exactly, so ends are
            // compared within 1e-9 of a day.
            EXPECT_NEAR(pieces[i].first, c.pieces[i].first, 1e-9) << c.what << " " << i;
            EXPECT_NEAR(pieces[i].second, c.pieces[i].second, 1e-9) << c.what << " " << i;
        }
    }
}

TEST(DetailsPrintCtrlTest, RangeOfOneDayIsADayListOfOne)
{
    CDetailsPrintCtrl view;
    // Noon to 18:00 on one day still gives a range that starts at that day's midnight and counts
    // one day.
    view.SetRange(CDateTime(kDay + 0.5), CDateTime(kDay + 0.75));
    EXPECT_EQ(view.GetDayCount(), 1);
    EXPECT_EQ(view.GetRangeStart().Value(), kDay);
    view.SetRange(CDateTime(kDay), CDateTime(kDay + 30));
    // kDay to kDay + 30 counts 31 days, so the end day itself counts as a day.
    EXPECT_EQ(view.GetDayCount(), 31);
}
