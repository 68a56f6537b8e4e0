// The iCalendar export: components built with libical, the VTIMEZONE sized to the years the
// items use, the file replaced only once everything is written.
#include "exchange/ical/IcalExport.h"

#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ActiveFilter.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "core/storage/FileReplace.h"
#include "core/system/SystemUtilities.h"
#include "exchange/ical/IcalConvert.h"
#include "exchange/ical/IcalTextWriter.h"
#include "exchange/ical/IcalTimeZone.h"
#include "exchange/ical/IcalZoneCheck.h"

#include <QHash>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {
// Caps the person-readable problem lines kept in the result, while the notWritten count goes on
// past it: with 250 failed items the count says 250 and 200 lines are listed.
constexpr std::size_t kMaxExportProblems = 200;

// Where a component's properties go: a libical component, or straight to text in libical's form
// (events, the bulk of a file: no component is built for them).
struct Sink
{
    // Each Sink built in this file sets exactly one of these two: ExportEvent sets text only, and
    // FillTask sets comp only.
    icalcomponent *comp = nullptr;
    CIcalTextWriter *text = nullptr;

    // On the text path the property goes through the writer, which frees it, as AsText also relies
    // on. On the component path the component takes the property over.
    void Add(icalproperty *p) const
    {
        if (comp)
            icalcomponent_add_property(comp, p);
        else
            text->Property(p);
    }
    // A TZID, when given, becomes the property's parameter. A null tzid writes the time as it
    // stands, which is how UTC values and dates go out.
    void Time(CIcalTextWriter::TimeMaker make, const icaltimetype &t, const char *tzid) const
    {
        if (text) {
            text->Time(make, t, tzid);
            return;
        }
        icalproperty *p = make(t);
        if (tzid)
            icalproperty_add_parameter(p, icalparameter_new_tzid(tzid));
        icalcomponent_add_property(comp, p);
    }
    // The value is converted to UTF-8 once. It then goes as bytes to the writer, or as a C string
    // to the libical constructor.
    void Text(CIcalTextWriter::TextMaker make, const QString &value) const
    {
        const QByteArray utf8 = value.toUtf8();
        if (text)
            text->Text(make, utf8);
        else
            icalcomponent_add_property(comp, make(utf8.constData()));
    }
};

// Gives an empty array when libical yields no string. The buffer from
// icalcomponent_as_ical_string_r belongs to the caller, hence the free.
QByteArray AsText(icalcomponent *c)
{
    QByteArray out;
    if (char *text = icalcomponent_as_ical_string_r(c)) {
        out = text;
        free(text);
    }
    return out;
}

// The property's line as libical writes it; the property is freed.
QByteArray AsText(icalproperty *p)
{
    QByteArray out;
    CIcalTextWriter(out).Property(p);
    return out;
}

// Run fixes m_now, m_tzid and the cached lines first, gathers the item ids, and then exports each
// item. Events are written straight into m_body as text, while tasks are built as VTODO components
// and appended as text. Only at the end are the header, zone and footer joined around the body and
// the whole file written.
class CExporter
{
  public:
    // Settings that come with the request are copied. Without them, LoadIcalSettings fills the
    // defaults in.
    CExporter(const CIcalExportRequest &request, CIcalExportResult &result, CDataFile &file)
        : m_request(request), m_result(result), m_file(file)
    {
        m_ctx.settings = request.settings ? *request.settings : IcalSettings();
        if (!request.settings)
            LoadIcalSettings(m_ctx.settings);
    }

    HRESULT Run();

  private:
    // Tells whether a component was written. On No, the caller drops whatever was written for it
    // and reports the why string.
    enum class Written
    {
        Yes,
        No
    };
    HRESULT ExportEvent(std::uint32_t id);
    HRESULT ExportTask(std::uint32_t id);
    // The item's UID, made (and stored) when it has none.
    template <class Item> void EnsureUid(Item &item);
    Written FillEvent(const Sink &comp, const CEventItem &event, int exceptionIndex, QString &why);
    Written FillTask(icalcomponent *comp, const CTaskItem &task, QString &why);
    // DTSTAMP, UID and SUMMARY.
    void AddCommon(const Sink &comp, const CCalendarItem &item, const QString &subject);
    // A local date-time as a property value: local with TZID, or UTC.
    bool AddTime(const Sink &comp, icalproperty *(*make)(icaltimetype), const CDateTime &local);
    bool AddUtc(const Sink &comp, icalproperty *(*make)(icaltimetype), const CDateTime &local);
    void Append(icalcomponent *comp);
    void NotWritten(const CCalendarItem &item, const QString &why);
    // A deleted item is never exported. A hidden one is exported only with includeHidden, and when
    // a filter is set only the items it matches pass.
    bool Passes(const CCalendarItem &item) const
    {
        if (item.HasFlag(CCalendarItem::FlagDeleted))
            return false;
        if (item.HasFlag(CCalendarItem::FlagHidden) && !m_request.includeHidden)
            return false;
        return !m_request.filter || m_request.filter->MatchesItem(item);
    }

    const CIcalExportRequest &m_request;
    CIcalExportResult &m_result;
    CDataFile &m_file;
    CIcalContext m_ctx;
    // Empty when timed values go out as UTC. Otherwise it holds the local zone's id, used both as
    // the TZID of each zoned value and for the VTIMEZONE.
    QByteArray m_tzid;
    QByteArray m_body;
    CIcalTextWriter m_writer{m_body}; // lasts the run: it learns each line's form once
    // Built once in Run and copied into every text-written event, rather than building a libical
    // property for each event.
    QByteArray m_classLines[2];       // CLASS:PUBLIC, CLASS:PRIVATE
    QByteArray m_sequenceLine;
    QHash<qint64, QByteArray> m_alarms; // a reminder's VALARM by its lead in minutes
    icaltimetype m_now = icaltime_null_time();
    int m_minYear = INT_MAX;
    int m_maxYear = INT_MIN; // kZoneForever once a series has no end
    // Years of local times past libical's reckoning of rules: the zone lists their changes.
    std::set<int> m_farYears;
};

// Every failure is counted, but its readable line is kept only up to kMaxExportProblems.
void CExporter::NotWritten(const CCalendarItem &item, const QString &why)
{
    ++m_result.notWritten;
    if (m_result.problems.size() < qsizetype(kMaxExportProblems))
        m_result.problems << IcalLogLine(item.GetSubject(), why);
}

// Appends the component's full text, nested VALARMs included, to the body. The caller keeps
// ownership of comp.
void CExporter::Append(icalcomponent *comp)
{
    char *text = icalcomponent_as_ical_string_r(comp);
    if (text) {
        m_body.append(text, qsizetype(std::strlen(text)));
        free(text);
    }
}

// Without a TZID the time is converted to UTC, and its seconds are taken back from the local time
// because DateToIcalTime writes seconds as 0.
bool CExporter::AddTime(const Sink &comp, icalproperty *(*make)(icaltimetype), const CDateTime &local)
{
    icaltimetype t;
    if (m_tzid.isEmpty()) {
        if (DateToIcalTime(m_ctx, local, t, true) != 1)
            return false;
        t.second = local.GetSecond();
    } else {
        // Written as the local wall time: the parts once, rather than a pass per field.
        CDateTime::Parts parts;
        if (!local.GetParts(parts))
            return false;
        t = icaltime_null_time();
        t.year = parts.year;
        t.month = parts.month;
        t.day = parts.day;
        t.hour = parts.hour;
        t.minute = parts.minute;
        t.second = parts.second;
        // Only times written with the TZID widen the year range that Run hands to
        // LocalTimeZoneText, so the VTIMEZONE spans the earliest to the latest such year. Years
        // past IcalZoneWork::kLastYear are also collected one by one.
        if (parts.year > 0) {
            m_minYear = qMin(m_minYear, parts.year);
            m_maxYear = qMax(m_maxYear, parts.year);
            if (parts.year > IcalZoneWork::kLastYear)
                m_farYears.insert(parts.year);
        }
    }
    comp.Time(make, t, m_tzid.isEmpty() ? nullptr : m_tzid.constData());
    return true;
}

// Used for values that iCalendar keeps in UTC (CREATED, LAST-MODIFIED, COMPLETED). These are
// always converted, never carry a TZID, and keep the 0 seconds DateToIcalTime writes.
bool CExporter::AddUtc(const Sink &comp, icalproperty *(*make)(icaltimetype), const CDateTime &local)
{
    icaltimetype t;
    if (DateToIcalTime(m_ctx, local, t, true) != 1)
        return false;
    comp.Time(make, t, nullptr);
    return true;
}

// An item that already has a UID is left as it is. Otherwise a fresh UID is set and counted in
// uidsAssigned even when the file is read-only; in that case it lasts only for this export.
template <class Item> void CExporter::EnsureUid(Item &item)
{
    if (!item.GetUniqueId().isEmpty())
        return;
    item.SetUniqueId(MakeUniqueId());
    ++m_result.uidsAssigned;
    // Kept with the item, so that a later export (and the import of this file) names it the same.
    if (!m_file.IsReadOnly()) {
        if constexpr (std::is_same_v<Item, CEventItem>)
            m_file.SaveEvent(item);
        else
            m_file.SaveTask(item);
    }
}

// DTSTAMP is the same m_now for every component of the run, and SUMMARY is left out when the
// subject is empty.
void CExporter::AddCommon(const Sink &comp, const CCalendarItem &item, const QString &subject)
{
    comp.Time(icalproperty_new_dtstamp, m_now, nullptr);
    comp.Text(icalproperty_new_uid, item.GetUniqueId());
    if (!subject.isEmpty())
        comp.Text(icalproperty_new_summary, subject);
}

// An exceptionIndex of -1 fills the series' master or a single event. Any other index fills that
// exception's own VEVENT: its subject, location and notes come from the exception only where its
// overrideFlags say so, but its start and duration are always its own.
CExporter::Written CExporter::FillEvent(const Sink &comp, const CEventItem &event, int exceptionIndex,
                                        QString &why)
{
    const CRecurrenceException *ex = exceptionIndex >= 0 ? event.GetExceptionAt(exceptionIndex) : nullptr;
    const auto pick = [&](std::uint32_t flag, const QString &own, const QString &master) {
        return ex && (ex->overrideFlags & flag) ? own : master;
    };
    const QString subject =
        pick(CRecurrenceException::OverrideSubject, ex ? ex->subject : QString(), event.GetSubject());
    const QString location =
        pick(CRecurrenceException::OverrideLocation, ex ? ex->location : QString(), event.GetLocation());
    QString notes = pick(CRecurrenceException::OverrideNotes, ex ? ex->notes : QString(), event.GetNotes());
    // Each CRLF in the notes becomes a single LF, so a line break is written once rather than as
    // two characters.
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));

    AddCommon(comp, event, subject);
    if (!location.isEmpty())
        comp.Text(icalproperty_new_location, location);
    if (!notes.isEmpty())
        comp.Text(icalproperty_new_description, notes);
    // Each comma-separated category becomes its own CATEGORIES property. For example, "Work,
    // ,Home" gives two properties, Work and Home, because the blank one is dropped after trimming.
    for (const QString &name : event.GetCategories().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            comp.Text(icalproperty_new_categories, trimmed);
    }
    const bool isPrivate = event.HasFlag(CCalendarItem::FlagPrivate);
    if (comp.text)
        comp.text->Raw(m_classLines[isPrivate ? 1 : 0]);
    else
        comp.Add(icalproperty_new_class(isPrivate ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
    // A creation or modification time that is invalid or 0 is left out, rather than written as
    // that value.
    if (event.GetCreatedTime().IsValid() && event.GetCreatedTime().Value() != 0.0)
        AddUtc(comp, icalproperty_new_created, event.GetCreatedTime());
    if (event.GetModified().IsValid() && event.GetModified().Value() != 0.0)
        AddUtc(comp, icalproperty_new_lastmodified, event.GetModified());

    CDateTime start = ex ? ex->newStart : event.GetStart();
    if (!ex && event.IsRecurring()) {
        // Every reader counts DTSTART as the series' first occurrence: write the first date the
        // pattern gives, so that a start off the pattern adds no occurrence of its own.
        const CRecurrencePattern &p = event.GetPattern();
        const RecurrenceDescription series{p.GetStart(),
                                           p.GetWord(),
                                           p.GetInterval(),
                                           p.Period() == Recur::Monthly ? p.ByDateDay() : 0,
                                           p.GetStart().GetMonth(),
                                           p.GetEnd()};
        CDateTime first;
        // Example: a weekly Monday pattern whose start falls on a Wednesday gets the date
        // FindFirstOccurrence returns, while the Wednesday's time of day is kept.
        if (FindFirstOccurrence(series, first) && !IsSameDate(first, start))
            start = CDateTime(first.GetYear(), first.GetMonth(), first.GetDay(), start.GetHour(),
                              start.GetMinute(), start.GetSecond());
    }
    const CDateSpan duration = ex ? ex->duration : event.GetDuration();
    const CDateTime end = start + duration;
    // masterAllDay is judged on the master even when an exception is filled, so an exception of an
    // all-day series gets a date-valued RECURRENCE-ID. allDay judges the component's own start and
    // duration. For example, a start of 2024-03-05 00:00 lasting one day gives date values
    // 20240305 and 20240306, and the half-second tolerance lets a duration a hair short of a day
    // still count.
    const bool masterAllDay =
        event.GetStart() == event.GetStart().DatePart() &&
        (event.GetStart() + event.GetDuration()) == (event.GetStart() + event.GetDuration()).DatePart() &&
        event.GetDuration().GetTotalDays() >= 1.0 - CDateTime::kHalfSecond;
    const bool allDay = start == start.DatePart() && end == end.DatePart() &&
                        duration.GetTotalDays() >= 1.0 - CDateTime::kHalfSecond;
    // This checks the start after any move to the pattern's first date.
    if (!start.IsValid() || start < DateRange::Min() || start > DateRange::Max() || !end.IsValid()) {
        why = QStringLiteral("its dates are outside the calendar's range");
        return Written::No;
    }
    // The duration in whole minutes. When it comes to 0, a timed event gets no DTEND, so by
    // iCalendar's rule it ends at its start.
    const long minutes = long(duration.GetTotalDays() * 1440 + 5.787037e-6);
    if (allDay) {
        comp.Time(icalproperty_new_dtstart, DateToIcalDate(start), nullptr);
        comp.Time(icalproperty_new_dtend, DateToIcalDate(end), nullptr);
    } else {
        if (!AddTime(comp, icalproperty_new_dtstart, start)) {
            why = QStringLiteral("its start cannot be written");
            return Written::No;
        }
        if (minutes > 0 && !AddTime(comp, icalproperty_new_dtend, end)) {
            why = QStringLiteral("its end cannot be written");
            return Written::No;
        }
    }
    // SEQUENCE is always 0; in text mode it comes from the cached line.
    if (comp.text)
        comp.text->Raw(m_sequenceLine);
    else
        comp.Add(icalproperty_new_sequence(0));

    // RECURRENCE-ID and EXDATE take the occurrence's key date with the master start's time of day,
    // since that is the time an RRULE gives each occurrence. For an all-day master they are date
    // values.
    const int hour = event.GetStart().GetHour(), minute = event.GetStart().GetMinute();
    const int second = event.GetStart().GetSecond();
    const auto occurrenceTime = [&](const CDateTime &key, icalproperty *(*make)(icaltimetype)) -> bool {
        if (masterAllDay) {
            comp.Time(make, DateToIcalDate(key), nullptr);
            return true;
        }
        CDateTime::Parts day;
        if (!key.GetParts(day))
            return false;
        return AddTime(comp, make, CDateTime(day.year, day.month, day.day, hour, minute, second));
    };
    // Only the master writes the RRULE and EXDATEs. Each deleted exception becomes an EXDATE, and
    // a single EXDATE that cannot be written drops the whole series.
    if (!ex && event.IsRecurring()) {
        icalrecurrencetype rule;
        if (!RecurrenceToRule(m_ctx, event.GetPattern(), masterAllDay, rule)) {
            why = QStringLiteral("its recurrence pattern cannot be written as an iCalendar rule");
            return Written::No;
        }
        comp.Add(icalproperty_new_rrule(rule));
        // The zone is written for the years the series reaches, which are all to come when it
        // has no end.
        if (!m_tzid.isEmpty() && !masterAllDay)
            m_maxYear =
                qMax(m_maxYear,
                     event.GetPattern().HasEndDate() ? event.GetPattern().GetEnd().GetYear() : kZoneForever);
        for (const CRecurrenceException &e : event.GetExceptions())
            if (e.IsDeleted() && !occurrenceTime(e.keyDate, icalproperty_new_exdate)) {
                why = QStringLiteral("a deleted occurrence cannot be written");
                return Written::No;
            }
    } else if (ex && !occurrenceTime(ex->keyDate, icalproperty_new_recurrenceid)) {
        why = QStringLiteral("its occurrence date cannot be written");
        return Written::No;
    }

    // The item type name goes out as the program's own X- property. The age flag goes out only on
    // the master, as "1".
    if (!event.GetItemTypeName().isEmpty()) {
        icalproperty *x = icalproperty_new_x(event.GetItemTypeName().toUtf8().constData());
        icalproperty_set_x_name(x, kItemTypeProperty);
        comp.Add(x);
    }
    if (!ex && event.HasFlag(CCalendarItem::FlagCalculateAge)) {
        icalproperty *x = icalproperty_new_x("1");
        icalproperty_set_x_name(x, kCalculateAgeProperty);
        comp.Add(x);
    }

    // An exception uses only its own reminder, as ex->HasOwnReminder decides, and never the
    // master's flag.
    const bool reminder = ex ? ex->HasOwnReminder() : event.HasFlag(CCalendarItem::FlagReminder);
    if (reminder) {
        CDateSpan lead = ex ? ex->reminderLead : event.GetReminderLead();
        // With oneMinuteTriggerIsZero, a lead that rounds to 0 minutes is written as 1 minute; for
        // example, 20 seconds rounds to 0 and goes out as one minute.
        if (m_ctx.settings.oneMinuteTriggerIsZero && std::llround(lead.GetTotalMinutes()) == 0)
            lead = CDateSpan::FromMinutes(1);
        icaldurationtype d;
        // The lead is converted with negative set. If it cannot be converted, the event is still
        // written, only without an alarm.
        if (SpanToIcalDuration(lead, d, true) == 1) {
            const auto makeAlarm = [&d] {
                icalcomponent *alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
                icaltriggertype trigger;
                trigger.time = icaltime_null_time();
                trigger.duration = d;
                icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
                icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
                icalcomponent_add_property(alarm, icalproperty_new_description("Reminder"));
                return alarm;
            };
            if (comp.text) {
                // Few leads recur across a file: each one's alarm is written once.
                const qint64 key = (qint64(d.days) * 24 + d.hours) * 60 + d.minutes;
                auto it = m_alarms.find(key);
                if (it == m_alarms.end()) {
                    // The component is needed only for its text, and ComponentPtr frees it once
                    // AsText has taken it.
                    ComponentPtr alarm(makeAlarm());
                    it = m_alarms.insert(key, AsText(alarm.get()));
                }
                comp.text->Raw(*it);
            } else {
                // In component mode the VALARM is handed to the parent, which frees it along with
                // itself.
                icalcomponent_add_component(comp.comp, makeAlarm());
            }
        }
    }
    return Written::Yes;
}

// Tasks are built as full libical components, through a Sink holding only comp, and their dates
// all go out as date values.
CExporter::Written CExporter::FillTask(icalcomponent *comp, const CTaskItem &task, QString &why)
{
    QString notes = task.GetNotes();
    notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const Sink sink{comp, nullptr};
    AddCommon(sink, task, task.GetSubject());
    if (!notes.isEmpty())
        icalcomponent_add_property(comp, icalproperty_new_description(notes.toUtf8().constData()));
    for (const QString &name : task.GetCategories().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            icalcomponent_add_property(comp, icalproperty_new_categories(trimmed.toUtf8().constData()));
    }
    icalcomponent_add_property(comp, icalproperty_new_class(task.HasFlag(CCalendarItem::FlagPrivate)
                                                                ? ICAL_CLASS_PRIVATE
                                                                : ICAL_CLASS_PUBLIC));
    if (task.GetCreatedTime().IsValid() && task.GetCreatedTime().Value() != 0.0)
        AddUtc(sink, icalproperty_new_created, task.GetCreatedTime());
    if (task.GetModified().IsValid() && task.GetModified().Value() != 0.0)
        AddUtc(sink, icalproperty_new_lastmodified, task.GetModified());

    const auto inRange = [](const CDateTime &d) {
        return d.IsValid() && !(d < DateRange::Min()) && !(d > DateRange::Max());
    };
    // DTSTART is written only beside a DUE. A start out of range is left out quietly, whereas a
    // due date out of range drops the whole task.
    if (task.HasDueDate()) {
        if (!inRange(task.GetDueDate())) {
            why = QStringLiteral("its dates are outside the calendar's range");
            return Written::No;
        }
        icalcomponent_add_property(comp, icalproperty_new_due(DateToIcalDate(task.GetDueDate())));
        if (task.HasStartDate() && inRange(task.GetStartDate()))
            icalcomponent_add_property(comp, icalproperty_new_dtstart(DateToIcalDate(task.GetStartDate())));
    }
    if (task.IsCompleted()) {
        // COMPLETED is a UTC date-time: the completion day's start.
        if (!AddUtc(sink, icalproperty_new_completed, task.GetCompletedDate().DatePart())) {
            why = QStringLiteral("its completion date cannot be written");
            return Written::No;
        }
    }
    // For example, task priority 2 becomes PRIORITY 5 through IcalPriorityFromTask.
    icalcomponent_add_property(comp, icalproperty_new_priority(IcalPriorityFromTask(task.GetPriority())));
    // A completed task always goes out at 100, whatever percentage it has stored.
    icalcomponent_add_property(
        comp, icalproperty_new_percentcomplete(task.IsCompleted() ? 100 : task.GetPercentComplete()));
    // Completion wins over the stored status. Awaiting and Postponed, which VTODO's STATUS cannot
    // express, go out as NEEDS-ACTION plus the program's X- property holding the status number.
    const int status = task.GetStatus();
    icalcomponent_add_property(comp, icalproperty_new_status(task.IsCompleted() ? ICAL_STATUS_COMPLETED
                                                             : status == CTaskItem::StatusInProgress
                                                                 ? ICAL_STATUS_INPROCESS
                                                                 : ICAL_STATUS_NEEDSACTION));
    if (!task.IsCompleted() &&
        (status == CTaskItem::StatusAwaiting || status == CTaskItem::StatusPostponed)) {
        icalproperty *x = icalproperty_new_x(QByteArray::number(status).constData());
        icalproperty_set_x_name(x, kTaskStatusProperty);
        icalcomponent_add_property(comp, x);
    }
    icalcomponent_add_property(comp, icalproperty_new_sequence(0));
    // A series marked TF_SERIES_CLOSED is written as a single task with no RRULE. The rule is
    // built as all-day, and a pattern that RecurrenceToRule refuses drops the task.
    if (task.IsRecurring() && !task.HasFlag(CTaskItem::TF_SERIES_CLOSED)) {
        icalrecurrencetype rule;
        if (!RecurrenceToRule(m_ctx, task.GetPattern(), true, rule)) {
            why = QStringLiteral("its recurrence pattern cannot be written as an iCalendar rule");
            return Written::No;
        }
        icalcomponent_add_property(comp, icalproperty_new_rrule(rule));
    }
    if (!task.GetItemTypeName().isEmpty()) {
        icalproperty *x = icalproperty_new_x(task.GetItemTypeName().toUtf8().constData());
        icalproperty_set_x_name(x, kItemTypeProperty);
        icalcomponent_add_property(comp, x);
    }
    // A reminder time that cannot be converted leaves the task without an alarm, but the task is
    // still written.
    if (task.HasFlag(CCalendarItem::FlagReminder) && task.GetReminderTime().IsValid()) {
        // An absolute trigger is UTC by the standard.
        icaltriggertype trigger;
        trigger.duration = icaldurationtype_null_duration();
        if (DateToIcalTime(m_ctx, task.GetReminderTime(), trigger.time, true) == 1) {
            icalcomponent *alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
            icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
            icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
            icalcomponent_add_property(alarm, icalproperty_new_description("Reminder"));
            icalcomponent_add_component(comp, alarm);
        }
    }
    return Written::Yes;
}

// A load failure goes to leftOut.PassOver, whose result is returned and so can end the run. Items
// that fail Passes or the range return S_OK and are not counted.
HRESULT CExporter::ExportEvent(std::uint32_t id)
{
    CEventItem event(id);
    HRESULT hr = m_file.LoadEvent(event);
    if (hr != S_OK)
        return m_result.leftOut.PassOver(m_file, CCalendarItem::KindEvent, id, hr);
    if (!Passes(event))
        return S_OK;
    // The range is made to include its last day: for example, a rangeEnd of 2024-05-31 15:00
    // becomes 2024-06-01 00:00. The event is kept when an occurrence falls between the two bounds.
    if (m_request.limitToRange) {
        CDateTime end = m_request.rangeEnd.DatePart();
        AddDays(end, 1);
        if (!event.FindFirstOccurrenceBetween(m_request.rangeStart.DatePart(), end))
            return S_OK;
    }
    // The UID is set before anything is written, so the master and its exceptions share it through
    // AddCommon.
    EnsureUid(event);
    QString why;
    // Written to text as it is filled; a component that fails part way is cut off again.
    CIcalTextWriter &writer = m_writer;
    const Sink sink{nullptr, &writer};
    // Each VEVENT is written at the end of m_body. The mark lets a failure cut away exactly what
    // Begin and FillEvent appended, so a half-written component never remains in the body.
    const auto write = [&](int exceptionIndex) {
        const qsizetype mark = m_body.size();
        writer.Begin("VEVENT");
        if (FillEvent(sink, event, exceptionIndex, why) == Written::No) {
            m_body.truncate(mark);
            NotWritten(event, why);
            return false;
        }
        writer.End("VEVENT");
        return true;
    };
    // When the master is not written, its exceptions are not written either, and the item counts
    // once in notWritten.
    if (!write(-1))
        return S_OK;
    ++m_result.eventsWritten;
    // Deleted exceptions already went out as the master's EXDATEs. Every other exception becomes
    // its own VEVENT, and a failure drops only that exception.
    if (event.IsRecurring()) {
        for (int i = 0; i < event.GetExceptionCount(); ++i) {
            if (event.GetExceptionAt(i)->IsDeleted())
                continue;
            if (write(i))
                ++m_result.exceptionsWritten;
        }
    }
    return S_OK;
}

HRESULT CExporter::ExportTask(std::uint32_t id)
{
    CTaskItem task(id);
    HRESULT hr = m_file.LoadTask(task);
    if (hr != S_OK)
        return m_result.leftOut.PassOver(m_file, CCalendarItem::KindTask, id, hr);
    if (!Passes(task))
        return S_OK;
    if (m_request.limitToRange) {
        CDateTime end = m_request.rangeEnd.DatePart();
        AddDays(end, 1);
        if (!task.OverlapsRange(m_request.rangeStart.DatePart(), end))
            return S_OK;
    }
    EnsureUid(task);
    QString why;
    // ComponentPtr frees the VTODO whether or not it is appended, and Append only copies its text.
    ComponentPtr comp(icalcomponent_new(ICAL_VTODO_COMPONENT));
    if (FillTask(comp.get(), task, why) == Written::No) {
        NotWritten(task, why);
        return S_OK;
    }
    Append(comp.get());
    ++m_result.tasksWritten;
    return S_OK;
}

HRESULT CExporter::Run()
{
    // DTSTAMP is a UTC value, so now is converted, falling back to the local now when the
    // conversion fails. It is then marked with libical's UTC zone.
    CDateTime nowUtc;
    if (!m_ctx.LocalToUtc(GetNow(), nowUtc))
        nowUtc = GetNow();
    DateToIcalTime(m_ctx, nowUtc, m_now, false);
    m_now.second = nowUtc.GetSecond();
    m_now.zone = icaltimezone_get_utc_timezone();
    // These cached lines must exist before ExportEvent writes anything in text mode.
    m_classLines[0] = AsText(icalproperty_new_class(ICAL_CLASS_PUBLIC));
    m_classLines[1] = AsText(icalproperty_new_class(ICAL_CLASS_PRIVATE));
    m_sequenceLine = AsText(icalproperty_new_sequence(0));

    // Whether local times can carry the zone: a zone that never leaves UTC is written as UTC.
    m_tzid.clear();
    // The local zone is checked from 1900 to next year. When it never leaves UTC, m_tzid stays
    // empty, AddTime writes UTC values, and no VTIMEZONE is built.
    if (ZoneLeavesUtc(m_ctx.LocalZone(), 1900, GetNow().GetYear() + 1))
        m_tzid = m_ctx.LocalZone().id();

    // All ids are gathered before any item is loaded, and a failing enumeration returns before
    // anything is written. Events go into the body before tasks.
    std::vector<std::uint32_t> events, tasks;
    HRESULT hr = S_OK;
    if (m_request.exportEvents)
        hr = m_file.EnumEvents([&](std::uint32_t id) {
            events.push_back(id);
            return S_OK;
        });
    if (hr == S_OK && m_request.exportTasks)
        hr = m_file.EnumTasks([&](std::uint32_t id) {
            tasks.push_back(id);
            return S_OK;
        });
    if (hr != S_OK)
        return hr;
    // progress receives the running count of written components (master events, exceptions and
    // tasks together), not the count of items visited.
    const auto progress = [this] {
        if (m_request.progress)
            m_request.progress(m_result.eventsWritten + m_result.exceptionsWritten + m_result.tasksWritten);
    };
    for (std::uint32_t id : events) {
        // A failing item returns before WriteWhole is reached, so no file is written for this run.
        if ((hr = ExportEvent(id)) != S_OK)
            return hr;
        progress();
    }
    for (std::uint32_t id : tasks) {
        if ((hr = ExportTask(id)) != S_OK)
            return hr;
        progress();
    }

    QByteArray zoneText;
    // The VTIMEZONE is built only now, after every zoned time has widened m_minYear and m_maxYear,
    // and it goes in front of the body. With no zoned time at all the range is this year alone.
    // For example, times in 2019 and 2021 with this year 2025 give 2019 to 2025, and an endless
    // series makes kZoneForever the last year.
    if (!m_tzid.isEmpty()) {
        const int thisYear = GetNow().GetYear();
        const int first = m_minYear == INT_MAX ? thisYear : m_minYear;
        const int last = qMax(m_maxYear == INT_MIN ? thisYear : m_maxYear, thisYear);
        QByteArray tzid;
        zoneText = LocalTimeZoneText(m_ctx.LocalZone(), first, last, m_farYears, tzid);
    }

    // The whole text is assembled here and handed to WriteWhole in one piece: header, zone, events
    // and tasks, then footer.
    return CFileReplace::WriteWhole(m_request.path,
                                    BuildCalendarHeader() + zoneText + m_body + BuildCalendarFooter());
}
} // namespace

// result may be null, in which case a local result is used. Either way it is reset before anything
// else happens.
HRESULT ExportIcalFile(const CIcalExportRequest &request, CIcalExportResult *result)
{
    CIcalExportResult local;
    CIcalExportResult &out = result ? *result : local;
    out = CIcalExportResult();
    HRESULT hr = CheckIcalLibrary();
    if (hr != S_OK)
        return hr;
    // dataFile takes precedence over the document's file. When there is neither, or the file is
    // closed, the call fails as an invalid parameter.
    CDataFile *file =
        request.dataFile ? request.dataFile : (request.document ? &request.document->GetDataFile() : nullptr);
    if (!file || !file->IsOpen())
        return HresultFromSystem(SystemError::InvalidParameter);
    // libical errors are made non-fatal, so a bad value yields an error result inside libical
    // rather than ending the process.
    icalerror_set_errors_are_fatal(0);
    CExporter exporter(request, out, *file);
    // Only allocation failure is caught, becoming E_OUT_OF_MEMORY; any other exception passes
    // through to the caller.
    try {
        return exporter.Run();
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
}
