// Every zone of the system's zone database as the zone of an iCalendar export, read back by
// libical from the written text, not by our import: a daily series without end from 2026 and
// singles far out (2026, 2038, 2100, 2500, 3999). Each day's occurrence to 2100, each single, and
// the seconds around each change of offset get the zone's own offset (QTimeZone's).
#include "common/ScopedSystemZone.h"
#include "core/items/RecurrenceBits.h"
#include "exchange/ExchangeFixture.h"
#include "exchange/ical/IcalExport.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>
#include <libical/ical.h>
#include <memory>
#include <vector>

namespace {

constexpr int kSeriesFrom = 2026;
constexpr int kSeriesTo = 2100; // each day compared through this year
constexpr int kSingleYears[] = {2026, 2038, 2100, 2500, 3999};

// The zone's offsets over a span as Qt has them: each change (UTC seconds) and the offset from
// then on. Walked change by change, each piece checked against Qt's offset in its middle.
struct QtOffsets
{
    std::vector<qint64> at;
    std::vector<int> offset;

    QtOffsets(const QTimeZone &zone, const QDateTime &from, const QDateTime &to)
    {
        at.push_back(std::numeric_limits<qint64>::min());
        offset.push_back(zone.offsetFromUtc(from));
        QDateTime t = from;
        while (zone.hasTransitions()) {
            QTimeZone::OffsetData next = zone.nextTransition(t);
            if (!next.atUtc.isValid())
                next = zone.nextTransition(t.addSecs(1)); // Qt's list pauses where its data ends
            if (!next.atUtc.isValid() || next.atUtc <= t || next.atUtc > to)
                break;
            at.push_back(next.atUtc.toSecsSinceEpoch());
            offset.push_back(next.offsetFromUtc);
            t = next.atUtc;
        }
        for (std::size_t i = 1; i + 1 < at.size(); ++i) {
            const qint64 middle = at[i] / 2 + at[i + 1] / 2;
            EXPECT_EQ(zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(middle, QTimeZone::utc())), offset[i])
                << "Qt's own changes and offsets disagree at " << middle;
        }
    }
    int At(qint64 utc) const
    {
        return offset[std::size_t(std::upper_bound(at.begin(), at.end(), utc) - at.begin() - 1)];
    }
    // As At, for times that only grow: `piece` carries the place found last.
    int Next(qint64 utc, std::size_t &piece) const
    {
        while (piece + 1 < at.size() && at[piece + 1] <= utc)
            ++piece;
        return offset[piece];
    }
};

struct Figures
{
    int zones = 0;
    long long days = 0, daysOff = 0;
    long long changes = 0, changesOff = 0;
    long long singles = 0, singlesOff = 0;
};

// A wall time's fields read as UTC, in seconds since 1970.
qint64 Seconds(const QDate &day, const icaltimetype &t)
{
    static const qint64 epoch = QDate(1970, 1, 1).toJulianDay();
    return (day.toJulianDay() - epoch) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

class IcalZoneDatabaseTest : public ExchangeFixture
{
  protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        CEventItem daily;
        daily.SetSubject("Daily");
        daily.SetStart(CDateTime(kSeriesFrom, 1, 1, 12, 0));
        daily.SetDuration(CDateSpan::FromMinutes(30));
        daily.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, CDateTime(kSeriesFrom, 1, 1), CDateTime());
        ASSERT_EQ(m_doc.StoreEvent(daily, false), S_OK);
        // The singles in a calendar of their own: the series alone is what leaves the years to come
        // to the zone's rules.
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(TempPath("singles.qv0"), "Singles", ""), S_OK);
        ASSERT_EQ(m_singles.OpenCalendarFile(TempPath("singles.qv0"), QString(), nullptr, false), S_OK);
        // In June: summer in the north and winter in the south, each off by an hour where a reader
        // takes the last change it worked out for a later year.
        for (const int year : kSingleYears) {
            CEventItem single;
            single.SetSubject(QStringLiteral("Single %1").arg(year));
            single.SetStart(CDateTime(year, 6, 15, 12, 0));
            single.SetDuration(CDateSpan::FromMinutes(30));
            ASSERT_EQ(m_singles.StoreEvent(single, false), S_OK);
        }
    }

    void TearDown() override
    {
        m_singles.CloseCalendarFile();
        ExchangeFixture::TearDown();
    }

    // Exports each calendar with the process in `id` and checks what libical reads of it.
    void CheckZone(const QByteArray &id, Figures &figures)
    {
        SCOPED_TRACE(id.toStdString());
        const QTimeZone zone(id);
        ASSERT_TRUE(zone.isValid());
        const ScopedSystemZone local(id.constData());
        ++figures.zones;
        const QDateTime from(QDate(kSeriesFrom - 1, 12, 31), QTime(0, 0), QTimeZone::utc());
        const QDateTime to(QDate(kSeriesTo + 1, 1, 2), QTime(0, 0), QTimeZone::utc());
        const QtOffsets qt(zone, from, to);
        for (CCalendarDocument *calendar : {&m_doc, &m_singles})
            CheckExport(*calendar, id, zone, qt, figures);
    }

    void CheckExport(CCalendarDocument &document, const QByteArray &id, const QTimeZone &zone,
                     const QtOffsets &qt, Figures &figures)
    {
        const QString path = TempPath("zone.ics");
        CIcalExportRequest request;
        request.path = path;
        request.document = &document;
        request.settings = IcalSettings();
        ASSERT_EQ(ExportIcalFile(request), S_OK);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        EXPECT_FALSE(text.contains("00000000T")) << "a date no reader takes";
        std::unique_ptr<icalcomponent, void (*)(icalcomponent *)> calendar(
            icalparser_parse_string(text.constData()), icalcomponent_free);
        ASSERT_TRUE(calendar);

        icalcomponent *vtimezone =
            icalcomponent_get_first_component(calendar.get(), ICAL_VTIMEZONE_COMPONENT);
        icaltimezone *tz = nullptr;
        if (vtimezone) {
            icalcomponent_remove_component(calendar.get(), vtimezone);
            tz = icaltimezone_new();
            ASSERT_TRUE(icaltimezone_set_component(tz, vtimezone));
            EXPECT_EQ(QByteArray(icaltimezone_get_tzid(tz)), id);
        }
        const std::unique_ptr<icaltimezone, void (*)(icaltimezone *)> owned(
            tz, [](icaltimezone *z) { icaltimezone_free(z, 1); });
        // A zone written without VTIMEZONE has its times in UTC: it never leaves UTC.
        const auto offsetOfLocal = [&](icaltimetype t) {
            return tz ? icaltimezone_get_utc_offset(tz, &t, nullptr) : 0;
        };

        for (icalcomponent *event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
             event; event = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            const icaltimetype start = icalcomponent_get_dtstart(event);
            icalproperty *rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
            if (!rule) {
                // A single: its own day.
                QDateTime wall(QDate(start.year, start.month, start.day), QTime(start.hour, start.minute),
                               icaltime_is_utc(start) ? QTimeZone::utc() : zone);
                if (icaltime_is_utc(start))
                    wall = wall.toTimeZone(zone);
                const int expected = zone.offsetFromUtc(wall);
                const int read = icaltime_is_utc(start) ? expected : offsetOfLocal(start);
                ++figures.singles;
                if (read != expected) {
                    ++figures.singlesOff;
                    ADD_FAILURE() << "single of " << wall.toString(Qt::ISODate).toStdString() << ": " << read
                                  << " against " << expected;
                }
                continue;
            }
            const icalrecurrencetype r = icalproperty_get_rrule(rule);
            ASSERT_EQ(r.freq, ICAL_DAILY_RECURRENCE);
            ASSERT_TRUE(icaltime_is_null_time(r.until));
            ASSERT_EQ(r.count, 0);
            ASSERT_EQ(r.interval, 1);
            // The series' occurrence of every day, at its wall time.
            int shown = 0;
            std::size_t piece = 0;
            for (QDate day(kSeriesFrom, 1, 1); day.year() <= kSeriesTo; day = day.addDays(1)) {
                icaltimetype t = start;
                t.year = day.year();
                t.month = day.month();
                t.day = day.day();
                const int read = offsetOfLocal(t);
                const int expected = qt.Next(Seconds(day, t) - read, piece);
                ++figures.days;
                if (read != expected) {
                    ++figures.daysOff;
                    if (++shown <= 3)
                        ADD_FAILURE() << "occurrence of " << day.toString(Qt::ISODate).toStdString() << ": "
                                      << read << " against " << expected;
                }
            }
        }
        // The seconds before and at each change.
        if (tz && &document == &m_doc) {
            int shown = 0;
            for (std::size_t i = 1; i < qt.at.size(); ++i) {
                for (const qint64 second : {qt.at[i] - 1, qt.at[i]}) {
                    icaltimetype t =
                        icaltime_from_timet_with_zone(second, 0, icaltimezone_get_utc_timezone());
                    const int read = icaltimezone_get_utc_offset_of_utc_time(tz, &t, nullptr);
                    ++figures.changes;
                    if (read != qt.At(second)) {
                        ++figures.changesOff;
                        if (++shown <= 3)
                            ADD_FAILURE() << "at " << second << ": " << read << " against " << qt.At(second);
                    }
                }
            }
        }
    }

    CCalendarDocument m_singles;
};

TEST_F(IcalZoneDatabaseTest, EveryZoneReadsBackAtItsOwnOffsets)
{
    QElapsedTimer timer;
    timer.start();
    Figures figures;
    for (const QByteArray &id : QTimeZone::availableTimeZoneIds())
        CheckZone(id, figures);
    std::printf(
        "%d zones; %lld days compared, %lld off; %lld seconds around changes, %lld off; %lld singles, "
        "%lld off; in %lld ms\n",
        figures.zones, figures.days, figures.daysOff, figures.changes, figures.changesOff, figures.singles,
        figures.singlesOff, timer.elapsed());
    EXPECT_GT(figures.zones, 300);
    EXPECT_EQ(figures.daysOff, 0);
    EXPECT_EQ(figures.changesOff, 0);
    EXPECT_EQ(figures.singlesOff, 0);
}

} // namespace
