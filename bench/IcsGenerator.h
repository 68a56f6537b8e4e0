// The generated iCalendar file the exchange benchmarks import.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <random>

namespace ics_generator {

// Ten subjects, matching the rng() % 10 that picks one per event.
inline const char *const kSubjects[] = {
    "Team meeting", "Dentist appointment",  "Call with the landlord", "Lunch with Anna",  "Quarterly review",
    "Yoga class",   "Pick up the children", "Budget planning",        "Flight to Lisbon", "Parents' evening"};
// Entries with a comma give a CATEGORIES line with two values.
inline const char *const kCategories[] = {"Work", "Family", "Health", "Travel,Work", "Home,Family"};
// Rules whose first occurrence is the start, as programs write them.
inline const char *const kRules[] = {"FREQ=WEEKLY", "FREQ=DAILY;INTERVAL=2;COUNT=40",
                                     "FREQ=WEEKLY;INTERVAL=2;UNTIL=20301231T000000Z", "FREQ=MONTHLY;COUNT=24",
                                     "FREQ=YEARLY"};

// Two VTIMEZONE definitions written once after the calendar header, ahead of every VEVENT that
// names them by TZID.
inline const char kZones[] =
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\nBEGIN:STANDARD\r\nDTSTART:19701101T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:W. Europe Standard Time\r\nBEGIN:STANDARD\r\nDTSTART:16011028T030000\r\n"
    "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// Formats a local date-time with seconds fixed at 00, e.g. 2021-03-05, 9, 15 gives
// 20210305T091500; callers append Z for UTC and never pass an hour past 20, since hour is at most
// 18 and the moved end adds 2.
inline QByteArray Stamp(const QDate &d, int hour, int minute)
{
    return QString::asprintf("%04d%02d%02dT%02d%02d00", d.year(), d.month(), d.day(), hour, minute)
        .toLatin1();
}

// A calendar of `events` events as calendar programs write them: one in five recurring with a
// deleted and a moved occurrence, three zones, floating and UTC times, alarms, categories, notes.
inline QByteArray GenerateIcs(int events)
{
    // A fixed seed makes every run write the same file, so rounds and builds import identical
    // input.
    std::mt19937 rng(7);
    QByteArray out = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Bench//Generator//EN\r\n";
    out += kZones;
    // Two of the five entries are empty, so about two events in five carry no TZID and are
    // floating or UTC.
    const char *tzids[] = {";TZID=America/New_York", ";TZID=W. Europe Standard Time", ";TZID=Asia/Tokyo", "",
                           ""};
    for (int i = 0; i < events; ++i) {
        // Days fall within ten years from 2020-01-01, offset 0 to 3649.
        const QDate day = QDate(2020, 1, 1).addDays(int(rng() % 3650));
        const int hour = 7 + int(rng() % 12), minute = int(rng() % 4) * 15;
        const char *tz = tzids[rng() % 5];
        // The && draws a number only when tz is empty, so the choice of zone changes the rest of
        // the random sequence.
        const bool utc = tz[0] == 0 && rng() % 2;
        // The UID is reused by the changed occurrence below, which ties it to this series.
        const QByteArray uid = "bench-" + QByteArray::number(i) + "@example.com";
        out += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\n";
        out += "DTSTART" + QByteArray(tz) + ":" + Stamp(day, hour, minute) + (utc ? "Z" : "") + "\r\n";
        out += "DTEND" + QByteArray(tz) + ":" + Stamp(day, hour + 1, minute) + (utc ? "Z" : "") + "\r\n";
        out += "SUMMARY:" + QByteArray(kSubjects[rng() % 10]) + "\r\n";
        if (rng() % 10 < 6)
            out += "CATEGORIES:" + QByteArray(kCategories[rng() % 5]) + "\r\n";
        // The \\n is written as a backslash and n, iCalendar's escaped line break inside text.
        if (rng() % 3 == 0)
            out += "LOCATION:Room " + QByteArray::number(int(rng() % 400)) +
                   "\r\nDESCRIPTION:Bring the notes "
                   "from last time\\nand the figures.\r\n";
        // Events 0, 5, 10 and so on recur, so 10,000 events give 2,000 series.
        const bool recurring = i % 5 == 0;
        if (recurring) {
            // Only recurring events draw this number, which shifts the later draws too.
            const int rule = int(rng() % 5);
            out += "RRULE:" + QByteArray(kRules[rule]) + "\r\n";
            // A deleted occurrence (ignored where the date is not one of the series').
            out += "EXDATE" + QByteArray(tz) + ":" + Stamp(day.addDays(7), hour, minute) + (utc ? "Z" : "") +
                   "\r\n";
        }
        // A display alarm fifteen minutes before the start on about half the events.
        if (rng() % 2)
            out +=
                "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:-PT15M\r\nDESCRIPTION:Reminder\r\nEND:VALARM\r\n";
        out += "END:VEVENT\r\n";
        // Written after the master's END:VEVENT, with a RECURRENCE-ID equal to the master's
        // DTSTART, so it replaces the series' first occurrence.
        if (recurring) {
            // A changed occurrence: the first one an hour later.
            out += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\n";
            out +=
                "RECURRENCE-ID" + QByteArray(tz) + ":" + Stamp(day, hour, minute) + (utc ? "Z" : "") + "\r\n";
            out +=
                "DTSTART" + QByteArray(tz) + ":" + Stamp(day, hour + 1, minute) + (utc ? "Z" : "") + "\r\n";
            out += "DTEND" + QByteArray(tz) + ":" + Stamp(day, hour + 2, minute) + (utc ? "Z" : "") + "\r\n";
            out += "SUMMARY:Moved\r\nEND:VEVENT\r\n";
        }
    }
    out += "END:VCALENDAR\r\n";
    return out;
}

} // namespace ics_generator

using ics_generator::GenerateIcs;
