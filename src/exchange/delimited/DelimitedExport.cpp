// The delimited text export.
#include "exchange/delimited/DelimitedExport.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ActiveFilter.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "exchange/datafile/LeftOutItems.h"
#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/ImportFields.h"

#include <QStringList>

namespace {

QString CategoriesText(const QString &categories)
{
    QString text = categories;
    return text.replace(QStringLiteral(", "), QStringLiteral(";"));
}

HRESULT WriteRow(CDelimitedFile &out, QChar delimiter, const QStringList &row)
{
    for (int i = 0; i < row.size(); ++i)
        if (const HRESULT hr = out.WriteField(delimiter, row[i], i + 1 == row.size()); hr != S_OK)
            return hr;
    return S_OK;
}

} // namespace

QString CDelimitedExport::DateText(const CDateTime &date)
{
    QString format = GetLocaleFormats().shortDate;
    format.replace(QStringLiteral("%#y"), QStringLiteral("%Y"));
    format.replace(QStringLiteral("%y"), QStringLiteral("%Y"));
    return FormatDateTime(date, format);
}

QString CDelimitedExport::TimeText(const CDateTime &time)
{
    if (time.GetSecond() <= 0)
        return FormatTime(time);
    // The locale's form with its own separator and the seconds after the minutes.
    QString format = GetLocaleFormats().time;
    const qsizetype minute = format.indexOf(QStringLiteral("%M"));
    const qsizetype hour = std::max(format.indexOf(QLatin1Char('H')), format.indexOf(QLatin1Char('I')));
    if (minute < 0 || hour < 0 || hour >= minute)
        return FormatTime(time);
    format.insert(minute + 2, format.mid(hour + 1, minute - hour - 1) + QStringLiteral("%S"));
    return FormatDateTime(time, format);
}

HRESULT CDelimitedExport::AllItemsRange(int kind, CDataFile &file, const CDateTime &today, AllItems &range)
{
    range = AllItems();
    bool anyOther = false;
    CDateTime lastOther;
    auto take = [&](const CDateTime &from, const CDateTime &to, bool endless) {
        if (!from.IsValid() || !to.IsValid() || from.Value() == 0.0)
            return;
        if (!range.any || from < range.first)
            range.first = from;
        range.any = true;
        if (endless) {
            range.endless = true;
            return;
        }
        if (!anyOther || to > lastOther)
            lastOther = to;
        anyOther = true;
    };
    HRESULT hr;
    if (kind == CImportFields::Tasks) {
        hr = file.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
            CTaskItem task(recordId);
            if (const HRESULT load = file.LoadTask(task); load != S_OK)
                return CCalendarDocument::IsUnreadableRecord(load) ? S_OK : load;
            if (task.HasFlag(CCalendarItem::FlagDeleted) || !task.HasDueDate())
                return S_OK;
            const CDateTime start = task.HasStartDate() ? task.GetStartDate() : task.GetDueDate();
            CDateTime walks;
            // Only an open series steps on; a closed one is the single task it holds.
            if (task.IsCompleted() || !task.GetOccurrenceOnOrAfter(task.GetDueDate(), walks))
                take(start, task.GetDueDate(), false);
            else if (task.GetPattern().HasEndDate())
                take(start, std::max(task.GetDueDate(), task.GetPatternEnd()), false);
            else
                take(start, task.GetDueDate(), true);
            return S_OK;
        });
    } else {
        hr = file.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
            CEventItem event(recordId);
            if (const HRESULT load = file.LoadEvent(event); load != S_OK)
                return CCalendarDocument::IsUnreadableRecord(load) ? S_OK : load;
            if (event.HasFlag(CCalendarItem::FlagDeleted))
                return S_OK;
            const bool endless = event.IsRecurring() && !event.GetPattern().HasEndDate();
            if (event.IsRecurring() && !endless)
                take(event.GetStart(), event.GetPatternEnd() + event.GetDuration(), false);
            else
                take(event.GetStart(), event.GetStart() + event.GetDuration(), endless);
            // A changed occurrence belongs to its series: one of an endless series stretches
            // nothing either.
            for (int i = 0; i < event.GetExceptionCount(); ++i) {
                const CRecurrenceException *change = event.GetExceptionAt(i);
                if (change && !change->IsDeleted())
                    take(change->newStart, change->newStart + change->duration, endless);
            }
            return S_OK;
        });
    }
    if (hr != S_OK)
        return hr;
    if (!range.any)
        return S_OK;
    CDateTime from = today.DatePart();
    if (anyOther && lastOther.DatePart() > from)
        from = lastOther.DatePart();
    range.endlessThrough = from;
    AddMonths(range.endlessThrough, from.GetDay(), 12);
    range.first = range.first.DatePart();
    range.last = range.first;
    if (anyOther && lastOther.DatePart() > range.last)
        range.last = lastOther.DatePart();
    if (range.endless && range.endlessThrough > range.last)
        range.last = range.endlessThrough;
    return S_OK;
}

HRESULT CDelimitedExport::Run(const Request &request, CDelimitedFile &out, CDataFile &file,
                              const CItemTypeList &types, const CCategoryListBase *categories)
{
    return Walk(request, &out, file, types, categories);
}

HRESULT CDelimitedExport::CountRows(const Request &request, CDataFile &file, const CItemTypeList &types,
                                    const CCategoryListBase *categories)
{
    return Walk(request, nullptr, file, types, categories);
}

HRESULT CDelimitedExport::Walk(const Request &request, CDelimitedFile *out, CDataFile &file,
                               const CItemTypeList &types, const CCategoryListBase *categories)
{
    m_rows = 0;
    const bool tasks = request.kind == CImportFields::Tasks;
    if (!tasks && request.kind != CImportFields::Events)
        return S_OK;
    CDateTime from = request.rangeStart, to = request.rangeEnd;
    if (request.allItems) {
        AllItems all;
        if (const HRESULT hr = AllItemsRange(request.kind, file, request.today, all); hr != S_OK)
            return hr;
        from = all.any ? all.first : request.today; // else only items without dates are left
        to = all.any ? all.last : request.today;
    }
    const CDateTime rangeStart = from.DatePart();
    const long days = std::max(0L, long(to.DatePart().Value() - rangeStart.Value()) + 1);
    const CDateTime rangeEnd = rangeStart + CDateSpan(double(days));

    CActiveFilter filter;
    if (request.filterName.isEmpty())
        filter.SetByName(&types, categories, CActiveFilter::KindNone, QString(), CDateTime::Null(),
                         QString());
    else
        filter.SetByName(&types, categories, CActiveFilter::KindSavedFilter, request.filterName,
                         CDateTime::Null(), QString());

    HRESULT hr = S_OK;
    if (out) {
        QStringList header;
        for (const int field : CImportFields::Order(request.kind))
            header << CImportFields::Caption(field);
        hr = WriteRow(*out, request.delimiter, header);
    }
    if (hr != S_OK || days == 0)
        return hr;

    auto skip = [&](const CCalendarItem &item) {
        return item.HasFlag(CCalendarItem::FlagDeleted) ||
               (item.HasFlag(CCalendarItem::FlagHidden) && !request.includeHidden) ||
               !filter.MatchesItem(item);
    };
    // One row: written (the cells are made only then) or counted. Told and asked after each,
    // so that one long series can be followed and stopped too.
    auto row = [&](const auto &cells) -> HRESULT {
        if (out)
            if (const HRESULT w = WriteRow(*out, request.delimiter, cells()); w != S_OK)
                return w;
        ++m_rows;
        if (request.progress)
            request.progress(m_rows);
        if (request.cancelled && request.cancelled())
            return QV_E_CANCELLED;
        return S_OK;
    };
    const QString hidden[2] = {QStringLiteral("False"), QStringLiteral("True")};
    const auto notLoaded = [&](int kind, std::uint32_t recordId, HRESULT load) {
        return request.leftOut ? request.leftOut->PassOver(file, kind, recordId, load) : load;
    };

    if (!tasks) {
        return file.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
            CEventItem event(recordId);
            if (const HRESULT load = file.LoadEvent(event); load != S_OK)
                return notLoaded(CCalendarItem::KindEvent, recordId, load);
            if (skip(event))
                return S_OK;
            std::vector<COccurrence> occurrences = event.OccurrencesInWindow(rangeStart, rangeEnd);
            // Every item is in "all items": a series without an end that starts after the
            // range gives its first occurrence.
            const bool onlyFirst = request.allItems && event.IsRecurring() &&
                                   !event.GetPattern().HasEndDate() && !(event.GetStart() < rangeEnd);
            if (onlyFirst) {
                CDateTime yearOn = event.GetStart().DatePart();
                AddMonths(yearOn, yearOn.GetDay(), 12);
                occurrences = event.OccurrencesInWindow(event.GetStart().DatePart(), yearOn);
            }
            for (const COccurrence &o : occurrences) {
                if (o.start >= rangeEnd && !onlyFirst)
                    continue;
                const CRecurrenceException *change =
                    o.exceptionIndex >= 0 ? event.GetExceptionAt(o.exceptionIndex) : nullptr;
                if (change && change->IsDeleted())
                    continue;
                const HRESULT w = row([&] {
                    QString subject = event.GetSubject(), location = event.GetLocation(),
                            notes = event.GetNotes();
                    if (change) {
                        if (change->overrideFlags & CRecurrenceException::OverrideSubject)
                            subject = change->subject;
                        if (change->overrideFlags & CRecurrenceException::OverrideLocation)
                            location = change->location;
                        if (change->overrideFlags & CRecurrenceException::OverrideNotes)
                            notes = change->notes;
                    }
                    const CDateTime end = o.End();
                    return QStringList{subject,
                                       location,
                                       DateText(o.start),
                                       TimeText(o.start),
                                       DateText(end),
                                       TimeText(end),
                                       hidden[event.HasFlag(CCalendarItem::FlagHidden)],
                                       event.GetItemTypeName(),
                                       CategoriesText(event.GetCategories()),
                                       notes};
                });
                if (w != S_OK)
                    return w;
                if (onlyFirst)
                    break;
            }
            return S_OK;
        });
    }

    return file.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
        CTaskItem task(recordId);
        if (const HRESULT load = file.LoadTask(task); load != S_OK)
            return notLoaded(CCalendarItem::KindTask, recordId, load);
        if (skip(task))
            return S_OK;
        auto taskRow = [&](const CDateTime &start, const CDateTime &due) {
            return row([&] {
                return QStringList{task.GetSubject(),
                                   task.HasStartDate() ? DateText(start) : QString(),
                                   task.HasDueDate() ? DateText(due) : QString(),
                                   task.IsCompleted() ? DateText(task.GetCompletedDate()) : QString(),
                                   hidden[task.HasFlag(CCalendarItem::FlagHidden)],
                                   task.GetItemTypeName(),
                                   CategoriesText(task.GetCategories()),
                                   task.GetNotes()};
            });
        };
        if (!task.HasDueDate())
            return taskRow(task.GetStartDate(), task.GetDueDate());
        CDateTime due = task.GetDueDate();
        CDateTime start = task.GetStartDate();
        const CDateSpan lead = task.HasStartDate() ? due - start : CDateSpan(0.0);
        auto moveTo = [&](const CDateTime &next) {
            due = next.DatePart();
            start = due - lead;
        };
        // A series steps along its pattern to its end; a closed one (a completed instance
        // split off, or a series finished), a completed one and a regenerating one are the one
        // task they hold.
        const bool steps = !task.IsCompleted();
        if (due < rangeStart && steps) {
            CDateTime first;
            if (!task.GetOccurrenceOnOrAfter(rangeStart, first))
                return S_OK;
            moveTo(first);
        }
        // With all items every task gives its own row, also a series due after the last day.
        bool firstRow = request.allItems;
        for (;;) {
            const bool shown =
                due >= rangeStart && (due < rangeEnd || (task.HasStartDate() && start < rangeEnd));
            if (!shown && !firstRow)
                return S_OK;
            firstRow = false;
            if (const HRESULT w = taskRow(start, due); w != S_OK)
                return w;
            CDateTime next;
            if (!steps || !task.GetOccurrenceOnOrAfter(due + CDateSpan(1.0), next) || !(next > due))
                return S_OK;
            moveTo(next);
        }
        return S_OK;
    });
}
