// A busy year in a real data file for publishing: daily and weekly series, single timed and
// all-day events, tasks (some completed) and item types, with hostile texts on request: markup,
// both quotes, script and javascript: links, very long links and every control character in
// subjects, locations, notes, item-type names and categories.
#pragma once

#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace web_test {

// Every code from 1 to 0x1F plus 0x7F; NUL is left out.
inline QString ControlCharacters()
{
    QString s;
    for (char16_t c = 1; c < 0x20; ++c)
        s += QChar(c);
    return s + QChar(0x7F);
}

// Seven texts, picked in turn by index modulo the list's size.
inline QStringList HostileTexts()
{
    return {QStringLiteral("<script>alert('x')</script>"),
            QStringLiteral("\"double\" & 'single' <b>bold</b>"),
            QStringLiteral("javascript:alert(\"1\")"),
            QStringLiteral("www.evil.example\"onmouseover=\"alert(1)"),
            QStringLiteral("see http://long.example/") + QString(3000, QLatin1Char('a')) +
                QStringLiteral("."),
            QStringLiteral("ctl") + ControlCharacters() + QStringLiteral("end"),
            QStringLiteral("mail x@y.example\"><i>")};
}

// Fills `year` with about 20 items a day; returns the number of stored items.
inline int FillBusyCalendar(CCalendarDocument &doc, int year, bool hostile)
{
    const QStringList bad = HostileTexts();
    // When hostile, prefixes a bad text to the plain one; the callers shift the index (i, i + 1, i
    // + 2, …) so one item's fields carry different bad texts.
    auto text = [&](const QString &plain, int i) { return hostile ? bad[i % bad.size()] + plain : plain; };
    CItemTypeList &types = doc.GetItemTypes();
    const int typeCount = types.GetTypeCount();
    if (hostile)
        for (int t = 0; t < typeCount; ++t)
            if (CItemType *type = types.GetType(t))
                type->SetName(bad[t % bad.size()].left(40) + QString::number(t));
    int stored = 0;
    // Type index runs from -1 to typeCount - 1, so one item in every typeCount + 1 has no type:
    // with 5 types, i = 0 gives -1, i = 1 gives 0, i = 5 gives 4 and i = 6 gives -1 again. The
    // name is copied only for a real type, and each store must return S_OK.
    auto store = [&](CEventItem &e, int i) {
        if (typeCount > 0) {
            e.SetItemTypeIndex(i % (typeCount + 1) - 1);
            if (e.GetItemTypeIndex() >= 0)
                e.SetItemTypeName(types.GetType(e.GetItemTypeIndex())->GetName());
        }
        EXPECT_EQ(doc.StoreEvent(e, true), S_OK);
        ++stored;
    };
    // Twelve daily series from 1 January, 45 minutes each, starting at 07:00, 08:15, 09:30, 10:45,
    // 11:00 and so on.
    for (int i = 0; i < 12; ++i) {
        CEventItem e;
        const CDateTime start(year, 1, 1, 7 + i, 15 * (i % 4));
        e.SetSubject(text(QStringLiteral("Daily %1").arg(i), i));
        e.SetLocation(text(QStringLiteral("Room %1").arg(i), i + 1));
        // CRLF line ends and a bare link in every series' notes.
        e.SetNotes(text(QStringLiteral("Notes %1\r\nline two www.example.org/x").arg(i), i + 2));
        e.SetCategories(text(QStringLiteral("Cat"), i));
        e.SetStart(start);
        e.SetDuration(CDateSpan(0, 0, 45, 0));
        e.SetRecurrence(Recur::Daily | Recur::ByDate, 1, 0, start, CDateTime());
        store(e, i);
    }
    for (int i = 0; i < 5; ++i) {
        CEventItem e;
        const CDateTime start(year, 1, 2 + i, 18, 0);
        e.SetSubject(text(QStringLiteral("Weekly %1").arg(i), i + 3));
        e.SetStart(start);
        e.SetDuration(CDateSpan(0, 2, 0, 0));
        // Shifting the Monday bit by i gives each of the five weekly series its own day bit.
        e.SetRecurrence(Recur::Weekly | (Recur::Monday << i), 1, 0, start, CDateTime());
        store(e, i + 3);
    }
    // A single event on every second day of the year: d = 0, 2, …, 364 makes 183 of them, and
    // those with d a multiple of 6 are all-day.
    for (int d = 0; d < 365; d += 2) {
        CDateTime day(year, 1, 1);
        AddDays(day, d);
        CEventItem e;
        const bool allDay = d % 6 == 0;
        e.SetSubject(text(QStringLiteral("Single %1").arg(d), d));
        e.SetLocation(text(QStringLiteral("Place"), d + 4));
        e.SetNotes(text(QStringLiteral("Single notes"), d + 5));
        e.SetStart(allDay ? day : CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), 10, 30));
        e.SetDuration(allDay ? CDateSpan(double(1 + d % 3)) : CDateSpan(0, 1, 30, 0));
        store(e, d);
        // A task on every tenth day (37 in all), and every twentieth day's task (19 of them) is
        // completed on its due day.
        if (d % 10 == 0) {
            CTaskItem t;
            t.SetSubject(text(QStringLiteral("Task %1").arg(d), d + 1));
            t.SetNotes(text(QStringLiteral("Task notes"), d + 2));
            t.SetDueDate(day);
            if (d % 20 == 0)
                t.MarkCompleted(day);
            EXPECT_EQ(doc.StoreTask(t, true), S_OK);
            ++stored;
        }
    }
    // 12 daily series + 5 weekly series + 183 single events + 37 tasks = 237.
    return stored;
}

} // namespace web_test
