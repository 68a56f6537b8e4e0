// A small September 2008 laid out by hand: an all-day holiday, a meeting and a task that share a
// record id on the same day, a lunch, a birthday with an age, a completed task and a night trip
// placed on two days; three item types, two with colours of their own.
#pragma once

#include "output/web/HtmlPageGenerator.h"

namespace web_test {

// Builds one layout entry from its parts. The occurrence date is the start's calendar day with the
// time dropped. Flags default to none, and the item type index defaults to -1, which the entries
// below with no item type keep.
inline WebLayoutEntry Entry(int kind, std::uint32_t id, const CDateTime &start, const CDateTime &end,
                            int cell, const QString &subject, std::uint32_t flags = 0, int type = -1)
{
    WebLayoutEntry e;
    e.kind = kind;
    e.recordId = id;
    e.start = start;
    e.end = end;
    // The time of day is dropped here, so the 9:00 meeting and the all-day task that starts on 2
    // September both get the occurrence date 2008-09-02.
    e.occurrenceDate = CDateTime(start.GetYear(), start.GetMonth(), start.GetDay());
    e.cell = cell;
    e.subject = subject;
    e.flags = flags;
    e.itemTypeIndex = type;
    return e;
}

// The grid starts on Sunday 31 August and has 7 columns by 5 weeks, so its cells are numbered
// 0..34 from that day. Cell 1 is 1 September, cell 10 is 10 September and cell 18 is 18 September,
// which matches each entry's cell argument.
inline WebMonthLayout SeptemberLayout()
{
    using E = WebLayoutEntry;
    WebMonthLayout l;
    l.month = CDateTime(2008, 9, 1);
    l.firstShown = CDateTime(2008, 8, 31);
    l.columns = 7;
    l.weeks = 5;
    l.caption = QStringLiteral("September 2008");
    l.calendarTitle = QStringLiteral("Home & Work");
    // Entries refer to these three item types by their index, 0 to 2. The second type has its flag
    // off and zero for both colours.
    l.itemTypes = {{QStringLiteral("Holiday"), true, 0x0000C0, 0xE0FFFF},
                   {QStringLiteral("Business"), false, 0, 0},
                   {QStringLiteral("Birth day"), true, 0x800000, 0xFFE0E0}};
    E holiday = Entry(E::KindEvent, 4, CDateTime(2008, 9, 1), CDateTime(2008, 9, 2), 1,
                      QStringLiteral("Labor Day"), E::FlagBoxed, 0);
    holiday.typeName = QStringLiteral("Holiday");
    // The task has no type index, so it keeps -1. It shares record id 7, day and cell 2 with the
    // meeting that follows.
    E task = Entry(E::KindTask, 7, CDateTime(2008, 9, 2), CDateTime(2008, 9, 3), 2,
                   QStringLiteral("File report"), E::FlagBoxed);
    task.notes = QStringLiteral("Figures from Q2");
    // The subject, location and notes hold angle brackets, double quotes, a CRLF line break and a
    // web address followed by a full stop. All of these must be escaped or linked when the text
    // becomes HTML.
    E meeting = Entry(E::KindEvent, 7, CDateTime(2008, 9, 2, 9, 0), CDateTime(2008, 9, 2, 10, 30), 2,
                      QStringLiteral("Team <sync>"), 0, 1);
    meeting.location = QStringLiteral("Room \"A\"");
    meeting.typeName = QStringLiteral("Business");
    meeting.notes = QStringLiteral("Agenda:\r\nsee www.example.com.");
    E lunch = Entry(E::KindEvent, 9, CDateTime(2008, 9, 2, 12, 0), CDateTime(2008, 9, 2, 13, 0), 2,
                    QStringLiteral("Lunch"));
    E birthday = Entry(E::KindEvent, 11, CDateTime(2008, 9, 10), CDateTime(2008, 9, 11), 10,
                       QStringLiteral("Ann's birthday"), E::FlagBoxed, 2);
    birthday.age = 30;
    birthday.typeName = QStringLiteral("Birth day");
    E done = Entry(E::KindTask, 3, CDateTime(2008, 9, 12), CDateTime(2008, 9, 13), 12,
                   QStringLiteral("Renew pass"), E::FlagBoxed | E::FlagCompleted);
    // The trip runs from 20:00 on the 17th to 10:00 on the 18th and is placed in both days' cells.
    E tripA = Entry(E::KindEvent, 12, CDateTime(2008, 9, 17, 20, 0), CDateTime(2008, 9, 18, 10, 0), 17,
                    QStringLiteral("Night trip"));
    // The copy changes only the cell, so both pieces keep the 17th as their occurrence date and
    // the same record id.
    E tripB = tripA;
    tripB.cell = 18;
    l.entries = {holiday, task, meeting, lunch, birthday, done, tripA, tripB};
    return l;
}

// The main page name matches the fixture requests' monthPageName.
inline WebPageSettings FixtureSettings()
{
    WebPageSettings s;
    s.mainPageName = QStringLiteral("calendar.html");
    s.siteAddress = QStringLiteral("https://tessivo.example.org/");
    return s;
}

// Makes a request with September 2008 as both the shown month and the initial month.
inline WebPageRequest Request(bool calendar, bool details, int firstMonth, int lastMonth)
{
    WebPageRequest r;
    r.writeCalendar = calendar;
    r.writeDetails = details;
    r.month = r.initialMonth = CDateTime(2008, 9, 1);
    // The first and last month arguments are month numbers within 2008, so Request(true, true, 8,
    // 10) spans August to October.
    r.firstMonth = CDateTime(2008, firstMonth, 1);
    r.lastMonth = CDateTime(2008, lastMonth, 1);
    r.monthPageName = QStringLiteral("calendar.html");
    return r;
}

} // namespace web_test
