// The conversion layer: RRULEs to patterns and back, times with and without their zones, the
// calendar's range, alarms, priority, percent and categories, and the local zone's VTIMEZONE.
#include "exchange/ical/IcalConvert.h"
#include "exchange/ical/IcalContext.h"
#include "exchange/ical/IcalTimeZone.h"
#include "exchange/ical/IcalZoneCheck.h"

#include "core/items/RecurrenceBits.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A VCALENDAR around the given lines; the caller takes its first VEVENT.
ComponentPtr Calendar(const QByteArray &body)
{
    const QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" + body + "END:VCALENDAR\r\n";
    return ComponentPtr(icalparser_parse_string(text.constData()));
}

icalcomponent *FirstEvent(icalcomponent *cal)
{
    return icalcomponent_get_first_component(cal, ICAL_VEVENT_COMPONENT);
}

CDateTime T(int y, int mo, int d, int h = 0, int mi = 0)
{
    return CDateTime(y, mo, d, h, mi, 0);
}

QString Iso(const CDateTime &t)
{
    return t.ToIsoString();
}

using namespace Recur;

struct RuleCase
{
    const char *rule;
    CDateTime start;
    int result;
    std::uint32_t word;
    int interval;
    int day;
    CDateTime patternStart; // ignored unless the result is 1
    CDateTime end;          // null date: no end
};

// Converts the case's rule from its start (written as `wall` in its own zone, when given) and
// checks the pattern it gives, or the reason it is refused.
void CheckRule(const CIcalContext &ctx, const RuleCase &c, const CDateTime &wall = CDateTime())
{
    SCOPED_TRACE(c.rule);
    icalrecurrencetype rule = icalrecurrencetype_from_string(c.rule);
    CDateTime start = c.start, end;
    std::uint32_t word = 0;
    std::uint16_t interval = 0, day = 0;
    QString why;
    const int result = RecurrenceFromRule(ctx, rule, start, end, word, interval, day, wall, &why);
    free(rule.rscale); // the parser's copy of the name is the caller's
    ASSERT_EQ(result, c.result);
    if (result == -2) {
        EXPECT_TRUE(why.startsWith(QStringLiteral("its recurrence cannot be represented")))
            << why.toStdString();
    }
    if (result != 1)
        return;
    EXPECT_EQ(word, c.word) << std::hex << word;
    EXPECT_EQ(interval, c.interval);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(Iso(start), Iso(c.patternStart));
    if (c.end.IsValid() && c.end.Value() != 0.0) {
        EXPECT_EQ(Iso(end.DatePart()), Iso(c.end));
    }
}
} // namespace

TEST(IcalRule, RulesBecomeTheirPatterns)
{
    const CDateTime none;
    const RuleCase cases[] = {
        // Each period and kind.
        {"FREQ=DAILY;INTERVAL=3", T(2024, 5, 1, 9), 1, Daily | ByDate, 3, 0, T(2024, 5, 1, 9), none},
        {"FREQ=DAILY;BYDAY=MO,WE,FR", T(2024, 5, 1, 9), 1, Weekly | ByDate | Monday | Wednesday | Friday, 1,
         0, T(2024, 5, 1, 9), none},
        {"FREQ=WEEKLY", T(2024, 5, 1, 9), 1, Weekly | ByDate | Wednesday, 1, 0, T(2024, 5, 1, 9), none},
        {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH", T(2024, 5, 1, 9), 1, Weekly | ByDate | Tuesday | Thursday, 2,
         0, T(2024, 5, 2, 9), none},
        {"FREQ=MONTHLY;BYMONTHDAY=15", T(2024, 5, 1, 9), 1, Monthly | ByDate, 1, 15, T(2024, 5, 15, 9), none},
        {"FREQ=MONTHLY", T(2024, 5, 7, 9), 1, Monthly | ByDate, 1, 7, T(2024, 5, 7, 9), none},
        // BYDAY with an ordinal, and the same through BYSETPOS.
        {"FREQ=MONTHLY;BYDAY=-1FR", T(2024, 5, 1, 9), 1, Monthly | NthWeekday | Last | Friday, 1, 31,
         T(2024, 5, 31, 9), none},
        {"FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1", T(2024, 5, 1, 9), 1, Monthly | NthWeekday | Last | Friday, 1,
         31, T(2024, 5, 31, 9), none},
        {"FREQ=MONTHLY;BYDAY=2TU", T(2024, 5, 20, 9), 1, Monthly | NthWeekday | Second | Tuesday, 1, 11,
         T(2024, 6, 11, 9), none}, // May's second Tuesday has passed: June's
        // Negative BYMONTHDAY: the last day is a by-date day 31; another one cannot be held.
        {"FREQ=MONTHLY;BYMONTHDAY=-1", T(2024, 4, 3, 9), 1, Monthly | ByDate, 1, 31, T(2024, 4, 30, 9), none},
        {"FREQ=MONTHLY;BYMONTHDAY=-2", T(2024, 4, 3, 9), -2, 0, 0, 0, none, none},
        // Our own form of a day past a short month's end.
        {"FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1", T(2024, 1, 31, 9), 1, Monthly | ByDate, 1, 31,
         T(2024, 1, 31, 9), none},
        {"FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=10", T(2024, 1, 5, 8), 1, Yearly | ByDate, 1, 10,
         T(2024, 3, 10, 8), none},
        {"FREQ=YEARLY;INTERVAL=2;BYMONTH=3;BYMONTHDAY=10", T(2024, 3, 10, 8), 1, Monthly | ByDate, 24, 10,
         T(2024, 3, 10, 8), none},
        {"FREQ=YEARLY;BYMONTH=11;BYDAY=4TH", T(2024, 1, 1, 12), 1, Yearly | NthWeekday | Fourth | Thursday,
         12, 28, T(2024, 11, 28, 12), none},
        {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1", T(2024, 2, 29, 7), 1, Yearly | ByDate, 1, 29,
         T(2024, 2, 29, 7), none},
        // Ends: COUNT on the pattern's own dates; UNTIL as a date and as a date-time.
        {"FREQ=DAILY;COUNT=10", T(2024, 5, 1, 9), 1, Daily | ByDate | HasEndDate, 1, 0, T(2024, 5, 1, 9),
         T(2024, 5, 10)},
        {"FREQ=WEEKLY;BYDAY=MO,FR;COUNT=3", T(2024, 5, 1, 9), 1,
         Weekly | ByDate | Monday | Friday | HasEndDate, 1, 0, T(2024, 5, 3, 9), T(2024, 5, 10)},
        {"FREQ=DAILY;UNTIL=20240510", T(2024, 5, 1, 9), 1, Daily | ByDate | HasEndDate, 1, 0,
         T(2024, 5, 1, 9), T(2024, 5, 10)},
        {"FREQ=DAILY;UNTIL=20240510T090000", T(2024, 5, 1, 9), 1, Daily | ByDate | HasEndDate, 1, 0,
         T(2024, 5, 1, 9), T(2024, 5, 10)},
        // UNTIL before the day's start time: that day's occurrence is not in the series.
        {"FREQ=DAILY;UNTIL=20240510T080000", T(2024, 5, 1, 9), 1, Daily | ByDate | HasEndDate, 1, 0,
         T(2024, 5, 1, 9), T(2024, 5, 9)},
        {"FREQ=DAILY;BYHOUR=7;BYMINUTE=45", T(2024, 5, 1, 9), 1, Daily | ByDate, 1, 0, T(2024, 5, 1, 7, 45),
         none},
        // What the calendar cannot hold, and what is not a rule.
        {"FREQ=HOURLY", T(2024, 5, 1, 9), -2, 0, 0, 0, none, none},
        {"FREQ=WEEKLY;BYWEEKNO=20", T(2024, 5, 1, 9), -2, 0, 0, 0, none, none},
        {"FREQ=YEARLY;BYYEARDAY=100", T(2024, 5, 1, 9), -2, 0, 0, 0, none, none},
        {"FREQ=DAILY;INTERVAL=2;BYDAY=MO", T(2024, 5, 1, 9), -2, 0, 0, 0, none, none},
        {"FREQ=MONTHLY;BYDAY=MO,TU", T(2024, 5, 1, 9), -2, 0, 0, 0, none, none},
        {"FREQ=MONTHLY;BYDAY=MO", T(2024, 5, 1, 9), -1, 0, 0, 0, none, none},
        {"FREQ=MONTHLY;BYDAY=5MO", T(2024, 5, 1, 9), -2, 0, 0, 0, none, none},
        {"FREQ=MONTHLY;BYMONTH=3", T(2024, 5, 1, 9), -2, 0, 0, 0, none, none},
        {"FREQ=DAILY;BYHOUR=7,8", T(2024, 5, 1, 9), -2, 0, 0, 0, none, none},
        {"FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=SU,MO", T(2024, 5, 5, 9), -2, 0, 0, 0, none, none},
        {"FREQ=DAILY;COUNT=1000000", T(2024, 5, 1, 9), -1, 0, 0, 0, none, none},
    };
    const CIcalContext ctx(QTimeZone("Europe/Berlin"));
    for (const RuleCase &c : cases)
        CheckRule(ctx, c);
}

TEST(IcalRule, InterruptedOrMixedRulesAreNotSilentlyNarrowed)
{
    const CIcalContext ctx(QTimeZone("UTC"));
    const char *bodies[] = {
        "RRULE:FREQ=DAILY\r\nRRULE:FREQ=WEEKLY\r\n",
        "RRULE:FREQ=DAILY\r\nRDATE:20240601T090000\r\n",
        "RDATE:20240601T090000\r\n",
    };
    for (const char *body : bodies) {
        ComponentPtr cal =
            Calendar(QByteArray("BEGIN:VEVENT\r\nDTSTART:20240501T090000\r\n") + body + "END:VEVENT\r\n");
        CDateTime start = T(2024, 5, 1, 9), end;
        std::uint32_t word;
        std::uint16_t interval, day;
        EXPECT_EQ(RuleToRecurrence(ctx, FirstEvent(cal.get()), start, end, word, interval, day), -2) << body;
    }
    CDateTime start = T(2024, 5, 1, 9), end;
    std::uint32_t word;
    std::uint16_t interval, day;
    EXPECT_EQ(RuleToRecurrence(ctx, nullptr, start, end, word, interval, day), -1);
}

TEST(IcalRule, PatternsWriteRulesThatReadBackTheSame)
{
    const CIcalContext ctx(QTimeZone("America/New_York"));
    struct Case
    {
        std::uint32_t word;
        int interval, day;
        CDateTime start;
        const char *expected;
    } cases[] = {
        {Daily | ByDate, 2, 0, T(2024, 5, 1, 9), "FREQ=DAILY;INTERVAL=2"},
        {Weekly | ByDate | Sunday | Monday, 2, 0, T(2024, 5, 5, 9), "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,SU"},
        {Monthly | ByDate, 1, 31, T(2024, 1, 31, 9), "FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"},
        {Monthly | NthWeekday | Last | Friday, 1, 31, T(2024, 5, 31, 9), "FREQ=MONTHLY;BYDAY=FR;BYSETPOS=-1"},
        {Yearly | ByDate, 1, 10, T(2024, 3, 10, 8), "FREQ=YEARLY;BYMONTHDAY=10;BYMONTH=3"},
        {Yearly | NthWeekday | Fourth | Thursday, 12, 28, T(2024, 11, 28, 12),
         "FREQ=YEARLY;BYDAY=TH;BYMONTH=11;BYSETPOS=4"},
    };
    // (Monday is the standard's default week start: libical leaves WKST=MO out.)
    for (const Case &c : cases) {
        const CRecurrencePattern pattern(c.word, std::uint16_t(c.interval), std::uint16_t(c.day), c.start);
        icalrecurrencetype rule;
        ASSERT_TRUE(RecurrenceToRule(ctx, pattern, false, rule));
        char *text = icalrecurrencetype_as_string_r(&rule);
        EXPECT_STREQ(text, c.expected);
        free(text);
        CDateTime start = c.start, end;
        std::uint32_t word;
        std::uint16_t interval, day;
        ASSERT_EQ(RecurrenceFromRule(ctx, rule, start, end, word, interval, day), 1) << c.expected;
        EXPECT_EQ(word, c.word) << c.expected;
        EXPECT_EQ(interval, c.interval) << c.expected;
        EXPECT_EQ(start, c.start) << c.expected;
    }
    // Patterns an RRULE cannot state.
    for (std::uint32_t word : {Daily | NthWeekday, Weekly | ByDate, Monthly | Regenerate, 0u}) {
        icalrecurrencetype rule;
        EXPECT_FALSE(RecurrenceToRule(ctx, CRecurrencePattern(word, 1, 1, T(2024, 5, 1, 9)), false, rule))
            << word;
    }
}

TEST(IcalRule, UntilIsTheLastOccurrenceInUtcOrItsDate)
{
    // 23:30 in New York is the next day in UTC: a date at midnight UTC would lose that occurrence.
    const CIcalContext ctx(QTimeZone("America/New_York"));
    const CRecurrencePattern pattern(Daily | ByDate | HasEndDate, 1, 0, T(2024, 5, 1, 23, 30),
                                     CDateTime(2024, 5, 10, 23, 59, 59));
    icalrecurrencetype rule;
    ASSERT_TRUE(RecurrenceToRule(ctx, pattern, false, rule));
    char *text = icalrecurrencetype_as_string_r(&rule);
    EXPECT_STREQ(text, "FREQ=DAILY;UNTIL=20240511T033000Z");
    free(text);
    CDateTime start = T(2024, 5, 1, 23, 30), end;
    std::uint32_t word;
    std::uint16_t interval, day;
    ASSERT_EQ(RecurrenceFromRule(ctx, rule, start, end, word, interval, day), 1);
    EXPECT_EQ(Iso(end.DatePart()), Iso(T(2024, 5, 10)));

    ASSERT_TRUE(RecurrenceToRule(ctx, pattern, true, rule));
    text = icalrecurrencetype_as_string_r(&rule);
    EXPECT_STREQ(text, "FREQ=DAILY;UNTIL=20240510");
    free(text);
}

TEST(IcalTime, TimesFindTheirZones)
{
    // Local zone Berlin (+02:00 in summer).
    CIcalContext ctx(QTimeZone("Europe/Berlin"));
    const QByteArray newYorkZone =
        "BEGIN:VTIMEZONE\r\nTZID:Eastern\r\n"
        "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
        "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
        "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
        "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
    struct Case
    {
        const char *dtstart;
        CDateTime expected;
    } cases[] = {
        {"DTSTART:20240601T090000Z", T(2024, 6, 1, 11)},                            // UTC
        {"DTSTART:20240601T090000", T(2024, 6, 1, 9)},                              // floating
        {"DTSTART;VALUE=DATE:20240601", T(2024, 6, 1)},                             // a date
        {"DTSTART;TZID=Eastern:20240601T090000", T(2024, 6, 1, 15)},                // the file's VTIMEZONE
        {"DTSTART;TZID=Asia/Tokyo:20240601T090000", T(2024, 6, 1, 2)},              // IANA, no VTIMEZONE
        {"DTSTART;TZID=\"Tokyo Standard Time\":20240601T090000", T(2024, 6, 1, 2)}, // Windows name
        {"DTSTART;TZID=/example.org/tz/Asia/Tokyo:20240601T090000", T(2024, 6, 1, 2)},
        {"DTSTART;TZID=Nowhere/Special:20240601T090000", T(2024, 6, 1, 9)}, // unknown: local
    };
    for (const Case &c : cases) {
        ComponentPtr cal = Calendar(newYorkZone + "BEGIN:VEVENT\r\n" + c.dtstart + "\r\nEND:VEVENT\r\n");
        ASSERT_TRUE(cal);
        CDateTime out;
        ASSERT_EQ(ComponentTimeToLocal(ctx, FirstEvent(cal.get()), ICAL_DTSTART_PROPERTY, cal.get(), out), 1)
            << c.dtstart;
        EXPECT_EQ(Iso(out), Iso(c.expected)) << c.dtstart;
    }
}

TEST(IcalTime, TheCalendarsRangeBoundsTimes)
{
    const CIcalContext ctx(QTimeZone("UTC"));
    CDateTime out;
    EXPECT_EQ(IcalTimeToDate(ctx, icaltime_from_string("40001231T120000"), out), 1);
    EXPECT_EQ(Iso(out), Iso(T(4000, 12, 31))); // the last day keeps its date only
    EXPECT_EQ(IcalTimeToDate(ctx, icaltime_from_string("17521231T120000"), out), 0);
    EXPECT_EQ(IcalTimeToDate(ctx, icaltime_from_string("17530101T000000"), out), 1);
    EXPECT_EQ(IcalTimeToDate(ctx, icaltime_from_string("40010101"), out), 0);
    EXPECT_EQ(IcalTimeToDate(ctx, icaltime_null_time(), out), 0);
    icaltimetype t;
    EXPECT_EQ(DateToIcalTime(ctx, CDateTime::Invalid(), t, false), 0);
}

TEST(IcalAlarm, LeadAndTriggerTimes)
{
    CIcalContext ctx(QTimeZone("Europe/Berlin"));
    const CDateTime start = T(2024, 6, 1, 9);
    const CDateSpan hour = CDateSpan::FromMinutes(60);
    struct Case
    {
        const char *trigger;
        bool ic01;
        int result;
        double leadMinutes;
    } cases[] = {
        {"TRIGGER:-PT15M", false, 1, 15},
        {"TRIGGER:PT15M", false, 1, 0}, // after the start: at the start
        {"TRIGGER;RELATED=END:-PT90M", false, 1, 30},
        {"TRIGGER;VALUE=DATE-TIME:20240601T063000Z", false, 1, 30}, // 08:30 local
        {"TRIGGER:-P1DT2H", false, 1, 26 * 60},
        {"TRIGGER:-PT1M", true, 1, 0},
        {"TRIGGER:-PT1M", false, 1, 1},
    };
    for (const Case &c : cases) {
        ctx.settings.oneMinuteTriggerIsZero = c.ic01;
        ComponentPtr cal =
            Calendar(QByteArray("BEGIN:VEVENT\r\nDTSTART:20240601T090000\r\nBEGIN:VALARM\r\n") + c.trigger +
                     "\r\nACTION:DISPLAY\r\nEND:VALARM\r\nEND:VEVENT\r\n");
        CDateSpan lead;
        ASSERT_EQ(GetAlarmLeadTime(ctx, FirstEvent(cal.get()), cal.get(), start, hour, lead), c.result)
            << c.trigger;
        EXPECT_EQ(std::llround(lead.GetTotalMinutes()), std::llround(c.leadMinutes)) << c.trigger;
    }
    ComponentPtr none = Calendar("BEGIN:VEVENT\r\nDTSTART:20240601T090000\r\nEND:VEVENT\r\n");
    CDateSpan lead;
    EXPECT_EQ(GetAlarmLeadTime(ctx, FirstEvent(none.get()), none.get(), start, hour, lead), 0);

    ComponentPtr absolute =
        Calendar("BEGIN:VEVENT\r\nBEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME:20240601T063000Z\r\n"
                 "END:VALARM\r\nEND:VEVENT\r\n");
    CDateTime when;
    ASSERT_EQ(GetAlarmTriggerTime(ctx, FirstEvent(absolute.get()), absolute.get(), when), 1);
    EXPECT_EQ(Iso(when), Iso(T(2024, 6, 1, 8, 30)));
}

TEST(IcalValues, PriorityPercentAndCategories)
{
    const int fromIcal[][2] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2},
                               {6, 3},  {7, 3}, {8, 4}, {9, 4}, {12, 2}};
    for (const auto &row : fromIcal)
        EXPECT_EQ(TaskPriorityFromIcal(row[0]), row[1]) << row[0];
    const int toIcal[][2] = {{0, 1}, {1, 3}, {2, 5}, {3, 7}, {4, 9}, {5, 0}, {-1, 0}};
    for (const auto &row : toIcal)
        EXPECT_EQ(IcalPriorityFromTask(row[0]), row[1]) << row[0];

    ComponentPtr cal = Calendar("BEGIN:VTODO\r\nPRIORITY:-3\r\nPERCENT-COMPLETE:140\r\n"
                                "CATEGORIES:Work, Home,,\r\nCATEGORIES:Büro\r\nEND:VTODO\r\n");
    icalcomponent *todo = icalcomponent_get_first_component(cal.get(), ICAL_VTODO_COMPONENT);
    EXPECT_EQ(GetIcalPriority(todo), 0);
    EXPECT_EQ(GetIcalPercentComplete(todo), 100);
    EXPECT_EQ(GetIcalCategories(todo), QStringLiteral("Work, Home, Büro"));
    // Not UTF-8: Windows-1252, whose 0x80..0x9F are printable characters, not controls.
    EXPECT_EQ(IcalText("caf\xe9 \x80\x93\x96\x94"), QStringLiteral("café €“–”"));
}

TEST(IcalTimeZone, TheLocalZoneParsesBackToTheSameOffsets)
{
    for (const char *id :
         {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Asia/Kolkata", "America/Sao_Paulo"}) {
        SCOPED_TRACE(id);
        const QTimeZone zone(id);
        QByteArray tzid;
        ASSERT_TRUE(ZoneLeavesUtc(zone, 1975, 2030));
        const QByteArray text = LocalTimeZoneText(zone, 1975, 2030, {}, tzid);
        EXPECT_EQ(tzid, QByteArray(id));
        // Through libical's parser, as a reader would take it.
        ComponentPtr parsed(icalparser_parse_string(text.constData()));
        ASSERT_TRUE(parsed);
        icaltimezone *tz = icaltimezone_new();
        ASSERT_TRUE(icaltimezone_set_component(tz, parsed.release()));
        // Every day at noon UTC and the hours around each change of the years used.
        QDateTime t(QDate(1975, 1, 1), QTime(12, 0), QTimeZone::utc());
        const QDateTime stop(QDate(2031, 1, 1), QTime(0, 0), QTimeZone::utc());
        int mismatches = 0;
        for (; t < stop && mismatches < 5; t = t.addDays(1)) {
            icaltimetype it =
                icaltime_from_timet_with_zone(t.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone());
            int dst = 0;
            const int offset = icaltimezone_get_utc_offset_of_utc_time(tz, &it, &dst);
            if (offset != zone.offsetFromUtc(t)) {
                ++mismatches;
                ADD_FAILURE() << t.toString(Qt::ISODate).toStdString() << " " << offset << " "
                              << zone.offsetFromUtc(t);
            }
        }
        icaltimezone_free(tz, 1);
    }
    EXPECT_FALSE(ZoneLeavesUtc(QTimeZone("UTC"), 2000, 2030)); // written in UTC instead
}

// A start that the conversion to local time moves to another day takes the rule's weekdays
// and days of the month with it; where no pattern can follow the move, the rule is refused.
TEST(IcalRule, RulesMoveWithAStartThatCrossesMidnight)
{
    const CDateTime none;
    // DTSTART as written in its zone, then the case with the same instant here as its start.
    const struct
    {
        CDateTime wall;
        RuleCase c;
    } cases[] = {
        // Wednesday 14:00 in Paris is Thursday 00:00 in Sydney; 08:00 is 21:00 the day before
        // in Honolulu.
        {T(2024, 1, 10, 14),
         {"FREQ=WEEKLY;BYDAY=WE", T(2024, 1, 11, 0), 1, Weekly | ByDate | Thursday, 1, 0, T(2024, 1, 11, 0),
          none}},
        {T(2024, 1, 10, 8),
         {"FREQ=WEEKLY;BYDAY=WE", T(2024, 1, 9, 21), 1, Weekly | ByDate | Tuesday, 1, 0, T(2024, 1, 9, 21),
          none}},
        {T(2024, 1, 13, 14),
         {"FREQ=WEEKLY;BYDAY=SA,SU", T(2024, 1, 14, 0), 1, Weekly | ByDate | Sunday | Monday, 1, 0,
          T(2024, 1, 14, 0), none}},
        // Every other weekend: Saturday and Sunday move to Sunday and Monday, two of our weeks.
        {T(2024, 1, 13, 14),
         {"FREQ=WEEKLY;INTERVAL=2;BYDAY=SA,SU", T(2024, 1, 14, 0), -2, 0, 0, 0, none, none}},
        // ... but Monday and Tuesday stay in one week of ours when the rule's weeks start on Sunday.
        {T(2024, 1, 14, 14),
         {"FREQ=WEEKLY;INTERVAL=2;WKST=SU;BYDAY=SU,MO", T(2024, 1, 15, 0), 1,
          Weekly | ByDate | Monday | Tuesday, 2, 0, T(2024, 1, 15, 0), none}},
        {T(2024, 1, 12, 20),
         {"FREQ=DAILY;BYDAY=MO,FR", T(2024, 1, 13, 6), 1, Weekly | ByDate | Tuesday | Saturday, 1, 0,
          T(2024, 1, 13, 6), none}},
        {T(2024, 1, 12, 20),
         {"FREQ=DAILY;INTERVAL=3", T(2024, 1, 13, 6), 1, Daily | ByDate, 3, 0, T(2024, 1, 13, 6), none}},
        // Days of the month every month has, before and after the move.
        {T(2024, 1, 15, 14),
         {"FREQ=MONTHLY;BYMONTHDAY=15", T(2024, 1, 16, 0), 1, Monthly | ByDate, 1, 16, T(2024, 1, 16, 0),
          none}},
        {T(2024, 1, 15, 14),
         {"FREQ=MONTHLY", T(2024, 1, 16, 0), 1, Monthly | ByDate, 1, 16, T(2024, 1, 16, 0), none}},
        {T(2024, 3, 10, 23),
         {"FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=10", T(2024, 3, 11, 7), 1, Yearly | ByDate, 1, 11,
          T(2024, 3, 11, 7), none}},
        {T(2024, 1, 28, 14), {"FREQ=MONTHLY;BYMONTHDAY=28", T(2024, 1, 29, 0), -2, 0, 0, 0, none, none}},
        {T(2024, 2, 1, 9), {"FREQ=MONTHLY;BYMONTHDAY=1", T(2024, 1, 31, 18), -2, 0, 0, 0, none, none}},
        {T(2024, 1, 9, 14), {"FREQ=MONTHLY;BYDAY=2TU", T(2024, 1, 10, 0), -2, 0, 0, 0, none, none}},
        // The rule's own hour is the start zone's: 22:00 in Paris is 08:00 the next day in Sydney.
        {T(2024, 1, 8, 9),
         {"FREQ=WEEKLY;BYDAY=MO;BYHOUR=22", T(2024, 1, 8, 19), 1, Weekly | ByDate | Tuesday, 1, 0,
          T(2024, 1, 9, 8), none}},
        // UNTIL as a date is the start zone's last day; UNTIL without zone is the start zone's time.
        {T(2024, 1, 10, 14),
         {"FREQ=WEEKLY;BYDAY=WE;UNTIL=20240131", T(2024, 1, 11, 0), 1,
          Weekly | ByDate | Thursday | HasEndDate, 1, 0, T(2024, 1, 11, 0), T(2024, 2, 1)}},
        {T(2024, 1, 10, 14),
         {"FREQ=WEEKLY;BYDAY=WE;UNTIL=20240131T140000", T(2024, 1, 11, 0), 1,
          Weekly | ByDate | Thursday | HasEndDate, 1, 0, T(2024, 1, 11, 0), T(2024, 2, 1)}},
        // Other calendars, and skipping a month's missing day other than leaving it out.
        {T(2024, 2, 10), {"RSCALE=CHINESE;FREQ=YEARLY", T(2024, 2, 10), -2, 0, 0, 0, none, none}},
        {T(2024, 2, 29),
         {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=BACKWARD", T(2024, 2, 29), -2, 0, 0, 0, none, none}},
        {T(2024, 3, 12),
         {"RSCALE=GREGORIAN;FREQ=YEARLY;SKIP=OMIT", T(2024, 3, 12), 1, Yearly | ByDate, 1, 12, T(2024, 3, 12),
          none}},
    };
    const CIcalContext ctx(QTimeZone("Australia/Sydney"));
    for (const auto &w : cases)
        CheckRule(ctx, w.c, w.wall);
}

TEST(IcalZone, ZonesLibicalShouldNotExpandAreRecognised)
{
    const auto zone = [](const QByteArray &observances) {
        return Calendar("BEGIN:VTIMEZONE\r\nTZID:Z\r\n" + observances + "END:VTIMEZONE\r\n");
    };
    const auto observance = [](const char *kind, const char *start, const char *rule) {
        QByteArray o = QByteArray("BEGIN:") + kind + "\r\n";
        if (*start)
            o += QByteArray("DTSTART:") + start + "\r\n";
        if (*rule)
            o += QByteArray("RRULE:") + rule + "\r\n";
        return o + "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:" + kind + "\r\n";
    };
    const QByteArray offsetOnly = "BEGIN:STANDARD\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n";
    struct Case
    {
        QByteArray body;
        IcalZoneVerdict verdict;
    } cases[] = {
        {observance("STANDARD", "16011028T030000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10") +
             observance("DAYLIGHT", "16010325T020000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3"),
         IcalZoneVerdict::Usable},
        {observance("DAYLIGHT", "19700308T020000",
                    "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=8,9,10,11,12,13,14;BYDAY=SU"),
         IcalZoneVerdict::Usable},
        {observance("STANDARD", "19700101T000000", ""), IcalZoneVerdict::Usable},
        {observance("STANDARD", "19700101T000000", "FREQ=HOURLY"), IcalZoneVerdict::MoreThanYearly},
        {observance("STANDARD", "19700101T000000", "FREQ=MONTHLY;BYDAY=1SU"),
         IcalZoneVerdict::MoreThanYearly},
        {observance("STANDARD", "19700101T000000", "FREQ=YEARLY;BYDAY=SU"), IcalZoneVerdict::MoreThanYearly},
        {observance("STANDARD", "19700101T000000", "FREQ=YEARLY;BYMONTH=3;BYHOUR=1,2"),
         IcalZoneVerdict::MoreThanYearly},
        {offsetOnly + offsetOnly, IcalZoneVerdict::NoObservance},
        {QByteArray(), IcalZoneVerdict::NoObservance},
        {observance("STANDARD", "19701025T030000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10") + offsetOnly,
         IcalZoneVerdict::Incomplete},
        // Yearly rules from the first years of the era: many thousands of changes each.
        {observance("STANDARD", "00010101T000000", "FREQ=YEARLY;BYMONTH=3;BYDAY=SU").repeated(5),
         IcalZoneVerdict::TooManyChanges},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        ComponentPtr cal = zone(c.body);
        ASSERT_TRUE(cal);
        icalcomponent *vtz = icalcomponent_get_first_component(cal.get(), ICAL_VTIMEZONE_COMPONENT);
        ASSERT_TRUE(vtz);
        EXPECT_EQ(CheckIcalTimeZone(vtz), c.verdict);
        EXPECT_EQ(IcalZoneId(vtz), QByteArray("Z"));
    }
}
