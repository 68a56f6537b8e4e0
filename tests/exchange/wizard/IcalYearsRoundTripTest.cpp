// Weekly series and single events in the summer and winter of years up to 2100, exported to an
// iCalendar file through the wizard and read back through it, three times in a row: into a new
// calendar and into the same one with each choice for duplicates, every start and end stays
// what it was. The zone the file describes is checked with libical's own expansion as well.
#include "common/FakeMessagePort.h"
#include "common/RoundTripCalendar.h"
#include "common/ScopedSystemZone.h"
#include "common/TempProfile.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/storage/DataFile.h"
#include "exchange/wizard/IcalWizardWalk.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <libical/ical.h>

namespace {

constexpr int kYears[] = {2026, 2037, 2038, 2047, 2100};

// The items that differ between two lists of items, each marked with the list it is in.
std::string Differences(const QStringList &expected, const QStringList &actual)
{
    QStringList lines;
    for (const QString &item : expected)
        if (!actual.contains(item))
            lines << "expected: " + item;
    for (const QString &item : actual)
        if (!expected.contains(item))
            lines << "actual:   " + item;
    if (lines.isEmpty() && expected != actual)
        lines << QStringLiteral("the same items, another number of each");
    return lines.join('\n').toStdString();
}

class IcalYearsRoundTrip : public testing::TestWithParam<const char *>
{
  protected:
    IcalYearsRoundTrip() : m_zone(GetParam()) {}
    void SetUp() override
    {
        m_path = m_dir.filePath("calendar.qv0");
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(m_path, "Years", ""), S_OK);
        ASSERT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
        for (const int year : kYears) {
            // January and July: winter and summer in either half of the world.
            for (const int month : {1, 7}) {
                const QString season = QStringLiteral("%1-%2").arg(year).arg(month);
                CEventItem single;
                single.SetSubject("Single " + season);
                single.SetStart(CDateTime(year, month, 14, 9, 0, 0));
                single.SetDuration(CDateSpan::FromMinutes(90));
                ASSERT_EQ(m_doc.StoreEvent(single, false), S_OK);

                const CDateTime first(year, month, 4, 18, 15, 0);
                CEventItem weekly;
                weekly.SetSubject("Weekly " + season);
                weekly.SetStart(first);
                weekly.SetDuration(CDateSpan::FromMinutes(45));
                CDateTime end = first.DatePart();
                AddDays(end, 7 * 7);
                weekly.SetRecurrence(Recur::Weekly | Recur::ByDate | (1u << (first.GetDayOfWeek())) |
                                         Recur::HasEndDate,
                                     1, 0, first, end);
                ASSERT_EQ(m_doc.StoreEvent(weekly, false), S_OK);
            }
        }
        // A series that goes on through every one of those years.
        CEventItem endless;
        endless.SetSubject("Every Monday");
        endless.SetStart(CDateTime(2026, 1, 5, 7, 30, 0));
        endless.SetDuration(CDateSpan::FromMinutes(30));
        endless.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday, 1, 0, endless.GetStart(),
                              CDateTime());
        ASSERT_EQ(m_doc.StoreEvent(endless, false), S_OK);
    }
    void TearDown() override { m_doc.CloseCalendarFile(); }

    // The same calendar's items after an import into a copy of its file with duplicates allowed.
    QStringList AllowedIntoCopy(const QString &ics, int round)
    {
        const QString copy = m_dir.filePath(QStringLiteral("copy-%1.qv0").arg(round));
        m_doc.CloseCalendarFile();
        EXPECT_TRUE(QFile::copy(m_path, copy));
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path, QString(), nullptr, false), S_OK);
        CCalendarDocument same;
        EXPECT_EQ(same.OpenCalendarFile(copy, QString(), nullptr, false), S_OK);
        EXPECT_EQ(m_walk.Run(same, true, ics, &CIEBrowseFilePage::AllowButton), S_OK) << m_walk.Problems();
        const QStringList items = RoundTripItems(same.GetDataFile());
        same.CloseCalendarFile();
        return items;
    }

    ScopedSystemZone m_zone;
    TempProfile m_profile;
    FakeMessagePort m_messages;
    QTemporaryDir m_dir;
    QString m_path;
    CCalendarDocument m_doc;
    IcalWizardWalk m_walk;
};

TEST_P(IcalYearsRoundTrip, EveryStartAndEndComesBackThreeTimesInARow)
{
    const QStringList before = RoundTripItems(m_doc.GetDataFile());
    ASSERT_EQ(before.size(), 21);
    QStringList twice = before + before;
    twice.sort();
    const struct
    {
        const char *name;
        QRadioButton *(CIEBrowseFilePage::*mode)() const;
    } modes[] = {
        {"replace", &CIEBrowseFilePage::ReplaceButton},
        {"skip", &CIEBrowseFilePage::SkipButton},
        {"allow", &CIEBrowseFilePage::AllowButton},
    };
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const QString ics = m_dir.filePath(QStringLiteral("round-%1.ics").arg(round));
        ASSERT_EQ(m_walk.Run(m_doc, false, ics), S_OK) << m_walk.Problems();
        EXPECT_EQ(m_walk.exported.notWritten, 0) << m_walk.Problems();

        for (const auto &mode : modes) {
            SCOPED_TRACE(mode.name);
            const QString path = m_dir.filePath(QStringLiteral("new-%1-%2.qv0").arg(round).arg(mode.name));
            ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, "New", ""), S_OK);
            CCalendarDocument fresh;
            ASSERT_EQ(fresh.OpenCalendarFile(path, QString(), nullptr, false), S_OK);
            ASSERT_EQ(m_walk.Run(fresh, true, ics, mode.mode), S_OK) << m_walk.Problems();
            EXPECT_EQ(Differences(before, RoundTripItems(fresh.GetDataFile())), "");
            fresh.CloseCalendarFile();
        }
        EXPECT_EQ(Differences(twice, AllowedIntoCopy(ics, round)), "");
        // Replaced last, so that the next round exports what this one brought back.
        for (const auto &mode : {modes[1], modes[0]}) {
            SCOPED_TRACE(mode.name);
            ASSERT_EQ(m_walk.Run(m_doc, true, ics, mode.mode), S_OK) << m_walk.Problems();
            EXPECT_EQ(Differences(before, RoundTripItems(m_doc.GetDataFile())), "");
        }
    }
}

// libical, reading the zone the file describes, gives each of those years' summer and winter
// offsets the system's zone gives, and those of a year long after the last item.
TEST_P(IcalYearsRoundTrip, TheWrittenZoneKeepsItsRulesPastTheItems)
{
    const QString ics = m_dir.filePath("calendar.ics");
    ASSERT_EQ(m_walk.Run(m_doc, false, ics), S_OK) << m_walk.Problems();
    QFile file(ics);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    icalcomponent *calendar = icalparser_parse_string(file.readAll().constData());
    ASSERT_NE(calendar, nullptr);
    icalcomponent *vtimezone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
    ASSERT_NE(vtimezone, nullptr);
    icaltimezone *zone = icaltimezone_new();
    ASSERT_TRUE(icaltimezone_set_component(zone, icalcomponent_new_clone(vtimezone)));
    const QTimeZone system = QTimeZone::systemTimeZone();
    for (const int year : {2026, 2036, 2037, 2038, 2047, 2100, 2250}) {
        for (const int month : {1, 4, 7, 10}) {
            SCOPED_TRACE(QStringLiteral("%1-%2").arg(year).arg(month).toStdString());
            icaltimetype wall = icaltime_null_time();
            wall.year = year;
            wall.month = month;
            wall.day = 14;
            wall.hour = 12;
            int daylight = 0;
            const int offset = icaltimezone_get_utc_offset(zone, &wall, &daylight);
            const QDateTime local(QDate(year, month, 14), QTime(12, 0), system);
            EXPECT_EQ(offset, system.offsetFromUtc(local));
            EXPECT_EQ(daylight != 0, system.isDaylightTime(local));
        }
    }
    icaltimezone_free(zone, 1);
    icalcomponent_free(calendar);
}

INSTANTIATE_TEST_SUITE_P(Zones, IcalYearsRoundTrip,
                         testing::Values("Europe/Berlin", "America/New_York", "Australia/Sydney",
                                         "Asia/Kolkata", "America/Santiago"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             return QByteArray(info.param).replace('/', '_').toStdString();
                         });

} // namespace
