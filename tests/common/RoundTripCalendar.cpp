// The round-trip calendar and the lines that say what it holds.
#include "common/RoundTripCalendar.h"

#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/RecurrenceBits.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"

#include <QFile>

namespace {

CDateSpan Minutes(int minutes)
{
    return CDateSpan::FromMinutes(double(minutes));
}

// Every item has a type, as the editors give one to each new item; a task the default one.
void SetType(CCalendarItem &item, CCalendarDocument &document, QString name = QString())
{
    // With no name given, the default task type's name is used when that type exists, otherwise
    // the name stays empty; the index is what FindType finds for the final name.
    const CItemTypeList &types = document.GetItemTypes();
    if (name.isEmpty() && types.GetType(types.GetDefaultTaskType()))
        name = types.GetType(types.GetDefaultTaskType())->GetName();
    item.SetItemTypeName(name);
    item.SetItemTypeIndex(types.FindType(name));
}

QString Iso(const CDateTime &t)
{
    // Invalid times and a zero value both print as "-", so an unset time reads the same either
    // way.
    return t.IsValid() && t.Value() != 0.0 ? t.ToIsoString() : QStringLiteral("-");
}

// A text on one line, its line breaks shown.
QString OneLine(QString text)
{
    // Carriage returns and line feeds become the two-character texts \r and \n, so each item stays
    // on one line and a trailing line break stays visible.
    return text.replace(QLatin1Char('\r'), QStringLiteral("\\r"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

QString Texts(const CCalendarItem &item)
{
    // Fields are parted by "|", so a difference in any one of them shows in the compared line.
    return QStringLiteral("%1|notes=%2|categories=%3|type=%4|private=%5|hidden=%6")
        .arg(OneLine(item.GetSubject()), OneLine(item.GetNotes()), item.GetCategories(),
             item.GetItemTypeName())
        .arg(item.HasFlag(CCalendarItem::FlagPrivate))
        .arg(item.HasFlag(CCalendarItem::FlagHidden));
}

QString Series(const CCalendarItem &item)
{
    // A single item gives just "single"; a series gives its word in hex, interval, day number,
    // start, and its end as a date without time, or "no end" when the end-date bit is clear.
    if (!item.IsRecurring())
        return QStringLiteral("single");
    const CRecurrencePattern &p = item.GetPattern();
    return QStringLiteral("series %1 every %2 day %3 from %4 until %5")
        .arg(p.GetWord(), 0, 16)
        .arg(p.GetInterval())
        .arg(p.GetDayNumber())
        .arg(Iso(p.GetStart()), p.HasEndDate() ? Iso(p.GetEnd().DatePart()) : QStringLiteral("no end"));
}

QString Minutes(const CDateSpan &span)
{
    // Rounded to whole minutes, so a span of 14.9999 minutes reads 15.
    return QString::number(qRound(span.GetTotalMinutes()));
}

QString Event(const CEventItem &e)
{
    QString line = QStringLiteral("event %1 at %2 for %3|location=%4|reminder=%5|%6")
                       .arg(Texts(e), Iso(e.GetStart()), Minutes(e.GetDuration()), OneLine(e.GetLocation()))
                       .arg(e.HasFlag(CCalendarItem::FlagReminder) ? Minutes(e.GetReminderLead())
                                                                   : QStringLiteral("off"))
                       .arg(Series(e));
    // Changed and deleted occurrences in the order of their dates, however stored.
    QStringList occurrences;
    // A deleted occurrence gives only its key date; a changed one its new start and duration, then
    // only the fields its override flags mark and a reminder only when it has its own.
    for (const CRecurrenceException &x : e.GetExceptions()) {
        QString text = QStringLiteral("|occurrence %1 ").arg(Iso(x.keyDate));
        if (x.IsDeleted()) {
            occurrences << text + QStringLiteral("deleted");
            continue;
        }
        text += QStringLiteral("moved to %1 for %2").arg(Iso(x.newStart), Minutes(x.duration));
        if (x.overrideFlags & CRecurrenceException::OverrideSubject)
            text += QStringLiteral(" subject=") + OneLine(x.subject);
        if (x.overrideFlags & CRecurrenceException::OverrideLocation)
            text += QStringLiteral(" location=") + OneLine(x.location);
        if (x.overrideFlags & CRecurrenceException::OverrideNotes)
            text += QStringLiteral(" notes=") + OneLine(x.notes);
        if (x.HasOwnReminder())
            text += QStringLiteral(" reminder=") + Minutes(x.reminderLead);
        occurrences << text;
    }
    // Every entry starts with "|occurrence " and an ISO date, so sorting the strings orders them
    // by date whatever order the exceptions are stored in.
    occurrences.sort();
    line += occurrences.join(QString());
    return line;
}

QString Task(const CTaskItem &t)
{
    // Start, due and completion print "-" when unset, completion only as a date; the reminder
    // prints its time or "off".
    return QStringLiteral(
               "task %1|start=%2|due=%3|completed=%4|status=%5|percent=%6|priority=%7|reminder=%8|%9")
        .arg(Texts(t), t.HasStartDate() ? Iso(t.GetStartDate()) : QStringLiteral("-"),
             t.HasDueDate() ? Iso(t.GetDueDate()) : QStringLiteral("-"),
             t.IsCompleted() ? Iso(t.GetCompletedDate().DatePart()) : QStringLiteral("-"))
        .arg(t.GetStatus())
        .arg(t.GetPercentComplete())
        .arg(t.GetPriority())
        .arg(t.HasFlag(CCalendarItem::FlagReminder) ? Iso(t.GetReminderTime()) : QStringLiteral("off"),
             Series(t));
}

} // namespace

HRESULT CreateRoundTripCalendar(CCalendarDocument &document, const QString &path)
{
    // Each step runs only after S_OK from the one before, and the first failure is returned.
    QFile::remove(path);
    HRESULT hr =
        CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Round trip"), kRoundTripPassword);
    if (hr == S_OK)
        hr = document.OpenCalendarFile(path, kRoundTripPassword, nullptr, false);
    return hr == S_OK ? FillRoundTripCalendar(document) : hr;
}

HRESULT FillRoundTripCalendar(CCalendarDocument &document)
{
    using namespace Recur;
    // Mondays at nine for ten weeks; the third moved to Tuesday afternoon, the fifth deleted.
    CEventItem weekly;
    SetType(weekly, document, QStringLiteral("Meeting"));
    weekly.SetSubject(QStringLiteral("Team meeting"));
    weekly.SetLocation(QStringLiteral("Room 4"));
    weekly.SetCategories(QStringLiteral("Work"));
    weekly.SetNotes(QStringLiteral("Agenda first.\r\nMinutes after.\r\n"));
    weekly.SetStart(CDateTime(2046, 3, 5, 9, 0, 0));
    weekly.SetDuration(Minutes(60));
    weekly.SetReminder(true, Minutes(15));
    weekly.SetRecurrence(Weekly | ByDate | Monday | HasEndDate, 1, 0, CDateTime(2046, 3, 5, 9, 0, 0),
                         CDateTime(2046, 5, 7));
    // As the editor changes one occurrence: made from the series, then moved.
    CRecurrenceException *moved =
        weekly.GetExceptionAt(weekly.InsertException(CDateTime(2046, 3, 19, 9, 0, 0)));
    // The key date stays 19 March at nine while the occurrence moves to 20 March at 14:00 for 90
    // minutes, with only its location overridden.
    moved->newStart = CDateTime(2046, 3, 20, 14, 0, 0);
    moved->duration = Minutes(90);
    moved->SetLocation(true, QStringLiteral("Hall B"));
    // Keyed at nine, the series' own time, 28 days after the first date.
    weekly.GetException(CDateTime(2046, 4, 2, 9, 0, 0), true)->SetDeleted(true);

    // A birthday since 1990, all day, reminded a day before.
    CEventItem birthday;
    SetType(birthday, document, QStringLiteral("Birthday"));
    birthday.SetSubject(QStringLiteral("Anna's birthday"));
    birthday.SetStart(CDateTime(1990, 5, 9, 0, 0, 0));
    // A span of 1.0 is one whole day: the event lasts the day and the reminder lead is a day.
    birthday.SetDuration(CDateSpan(1.0));
    birthday.SetReminder(true, CDateSpan(1.0));
    // HasEndDate is not set, so Series prints "no end" for this one.
    birthday.SetRecurrence(Yearly | ByDate, 1, 9, CDateTime(1990, 5, 9, 0, 0, 0), CDateTime());

    CEventItem trip;
    SetType(trip, document, QStringLiteral("Appointment"));
    trip.SetSubject(QStringLiteral("Lake trip"));
    trip.SetNotes(QStringLiteral("Pack the tent.\r\n"));
    trip.SetStart(CDateTime(2046, 8, 3, 0, 0, 0));
    // Three whole days from midnight on 3 August.
    trip.SetDuration(CDateSpan(3.0));

    CEventItem conference;
    SetType(conference, document, QStringLiteral("Appointment"));
    conference.SetSubject(QStringLiteral("Conference"));
    conference.SetLocation(QStringLiteral("Congress hall"));
    conference.SetStart(CDateTime(2047, 5, 9, 10, 0, 0));
    // 420 minutes, 10:00 to 17:00.
    conference.SetDuration(Minutes(7 * 60));
    conference.SetReminder(true, Minutes(60));
    conference.SetFlag(CCalendarItem::FlagPrivate, true);

    // Every Friday, reminded on the morning it is due.
    CTaskItem plants;
    SetType(plants, document);
    plants.SetSubject(QStringLiteral("Water the plants"));
    plants.SetNotes(QStringLiteral("The balcony too.\r\n"));
    plants.SetDueDate(CDateTime(2046, 3, 9, 0, 0, 0));
    plants.SetRecurrence(Weekly | ByDate | Friday, 1, 0, CDateTime(2046, 3, 9, 0, 0, 0), CDateTime());
    // 8:00 on the Friday it is first due, the date the series starts on.
    plants.SetReminderTime(CDateTime(2046, 3, 9, 8, 0, 0));
    plants.SetFlag(CCalendarItem::FlagReminder, true);

    CTaskItem taxes;
    SetType(taxes, document);
    taxes.SetSubject(QStringLiteral("File the taxes"));
    taxes.SetDueDate(CDateTime(2046, 4, 15, 0, 0, 0));
    taxes.SetStartDate(CDateTime(2046, 4, 1, 0, 0, 0));
    taxes.SetPriority(1);
    // Completed on 10 April, before the 15 April due date; the line shows only the completion
    // date.
    taxes.MarkCompleted(CDateTime(2046, 4, 10, 0, 0, 0));

    // Events are stored before tasks; the first failed store ends the fill with its result.
    for (CEventItem *e : {&weekly, &birthday, &trip, &conference})
        if (const HRESULT hr = document.StoreEvent(*e, true); hr != S_OK)
            return hr;
    for (CTaskItem *t : {&plants, &taxes})
        if (const HRESULT hr = document.StoreTask(*t, true); hr != S_OK)
            return hr;
    return S_OK;
}

QStringList RoundTripItems(CDataFile &file)
{
    QStringList lines;
    // Items that fail to load or have flag 28 set are left out without ending the enumeration.
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem e(id);
        if (file.LoadEvent(e) == S_OK && !e.IsFlag28Set())
            lines << Event(e);
        return S_OK;
    });
    file.EnumTasks([&](std::uint32_t id) {
        CTaskItem t(id);
        if (file.LoadTask(t) == S_OK && !t.IsFlag28Set())
            lines << Task(t);
        return S_OK;
    });
    // Sorting makes the list independent of record order, so files holding the items in any order
    // compare equal.
    lines.sort();
    return lines;
}
