// The delimited text export.
#include "exchange/delimited/DelimitedExport.h"

#include "core/dates/DateFormats.h"
#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ActiveFilter.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/DataFile.h"
#include "exchange/delimited/DelimitedFile.h"
#include "exchange/delimited/ImportFields.h"

#include <QStringList>

namespace {

QString DateText(const CDateTime &date)
{
    return FormatShortDate(date);
}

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

HRESULT CDelimitedExport::AllItemsRange(int kind, CDataFile &file, const CDateTime &today, CDateTime &first,
                                        CDateTime &last, bool &any)
{
    any = false;
    bool endless = false;
    auto take = [&](const CDateTime &from, const CDateTime &to) {
        if (!from.IsValid() || !to.IsValid() || from.Value() == 0.0)
            return;
        if (!any || from < first)
            first = from;
        if (!any || to > last)
            last = to;
        any = true;
    };
    auto series = [&](const CCalendarItem &item, const CDateTime &start, const CDateSpan &length) {
        if (!item.IsRecurring())
            return false;
        if (item.GetPattern().HasEndDate()) {
            take(start, item.GetPatternEnd() + length);
        } else {
            endless = true;
            take(start, start);
        }
        return true;
    };
    HRESULT hr;
    if (kind == CImportFields::Tasks) {
        hr = file.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
            CTaskItem task(recordId);
            if (const HRESULT load = file.LoadTask(task); load != S_OK)
                return load;
            if (task.HasFlag(CCalendarItem::FlagDeleted) || !task.HasDueDate())
                return S_OK;
            const CDateTime start = task.HasStartDate() ? task.GetStartDate() : task.GetDueDate();
            if (!series(task, start, task.GetDueDate() - start))
                take(start, task.GetDueDate());
            return S_OK;
        });
    } else {
        hr = file.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
            CEventItem event(recordId);
            if (const HRESULT load = file.LoadEvent(event); load != S_OK)
                return load;
            if (event.HasFlag(CCalendarItem::FlagDeleted))
                return S_OK;
            if (!series(event, event.GetStart(), event.GetDuration()))
                take(event.GetStart(), event.GetStart() + event.GetDuration());
            for (int i = 0; i < event.GetExceptionCount(); ++i) {
                const CRecurrenceException *change = event.GetExceptionAt(i);
                if (change && !change->IsDeleted())
                    take(change->newStart, change->newStart + change->duration);
            }
            return S_OK;
        });
    }
    if (hr != S_OK)
        return hr;
    if (endless) {
        CDateTime yearAhead = today.DatePart();
        AddDays(yearAhead, 365);
        if (yearAhead > last)
            last = yearAhead;
    }
    first = first.DatePart();
    last = last.DatePart();
    return S_OK;
}

HRESULT CDelimitedExport::Run(const Request &request, CDelimitedFile &out, CDataFile &file,
                              const CItemTypeList &types, const CCategoryListBase *categories)
{
    m_rows = 0;
    const bool tasks = request.kind == CImportFields::Tasks;
    if (!tasks && request.kind != CImportFields::Events)
        return S_OK;
    CDateTime from = request.rangeStart, to = request.rangeEnd;
    if (request.allItems) {
        bool any = false;
        if (const HRESULT hr = AllItemsRange(request.kind, file, request.today, from, to, any); hr != S_OK)
            return hr;
        if (!any)
            from = to = request.today; // only items without dates (one row each) are left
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

    QStringList header;
    for (const int field : CImportFields::Order(request.kind))
        header << CImportFields::Caption(field);
    HRESULT hr = WriteRow(out, request.delimiter, header);
    if (hr != S_OK || days == 0)
        return hr;

    auto skip = [&](const CCalendarItem &item) {
        return item.HasFlag(CCalendarItem::FlagDeleted) ||
               (item.HasFlag(CCalendarItem::FlagHidden) && !request.includeHidden) ||
               !filter.MatchesItem(item);
    };
    const QString hidden[2] = {QStringLiteral("False"), QStringLiteral("True")};

    if (!tasks) {
        return file.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
            if (request.progress)
                request.progress(m_rows);
            CEventItem event(recordId);
            if (const HRESULT load = file.LoadEvent(event); load != S_OK)
                return load;
            if (skip(event))
                return S_OK;
            for (const COccurrence &o : event.OccurrencesInWindow(rangeStart, rangeEnd)) {
                if (o.start >= rangeEnd)
                    continue;
                const CRecurrenceException *change =
                    o.exceptionIndex >= 0 ? event.GetExceptionAt(o.exceptionIndex) : nullptr;
                if (change && change->IsDeleted())
                    continue;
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
                const QStringList row = {subject,
                                         location,
                                         DateText(o.start),
                                         FormatTime(o.start),
                                         DateText(end),
                                         FormatTime(end),
                                         hidden[event.HasFlag(CCalendarItem::FlagHidden)],
                                         event.GetItemTypeName(),
                                         CategoriesText(event.GetCategories()),
                                         notes};
                if (const HRESULT w = WriteRow(out, request.delimiter, row); w != S_OK)
                    return w;
                ++m_rows;
            }
            return S_OK;
        });
    }

    return file.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
        if (request.progress)
            request.progress(m_rows);
        CTaskItem task(recordId);
        if (const HRESULT load = file.LoadTask(task); load != S_OK)
            return load;
        if (skip(task))
            return S_OK;
        auto row = [&](const CDateTime &start, const CDateTime &due) {
            const QStringList cells = {task.GetSubject(),
                                       task.HasStartDate() ? DateText(start) : QString(),
                                       task.HasDueDate() ? DateText(due) : QString(),
                                       task.IsCompleted() ? DateText(task.GetCompletedDate()) : QString(),
                                       hidden[task.HasFlag(CCalendarItem::FlagHidden)],
                                       task.GetItemTypeName(),
                                       CategoriesText(task.GetCategories()),
                                       task.GetNotes()};
            const HRESULT w = WriteRow(out, request.delimiter, cells);
            if (w == S_OK)
                ++m_rows;
            return w;
        };
        if (!task.HasDueDate())
            return row(task.GetStartDate(), task.GetDueDate());
        CDateTime due = task.GetDueDate();
        CDateTime start = task.GetStartDate();
        const CDateSpan lead = task.HasStartDate() ? due - start : CDateSpan(0.0);
        auto moveTo = [&](const CDateTime &next) {
            due = next.DatePart();
            start = due - lead;
        };
        if (due < rangeStart && task.IsRecurring()) {
            const CDateTime next = task.PatternDateOnOrAfter(rangeStart);
            if (!next.IsValid() || next.IsNull() || next.Value() == 0.0)
                return S_OK;
            moveTo(next);
        }
        // One row per due date in the range; a series is walked at most once per day of it.
        for (long guard = 0; guard <= days; ++guard) {
            const bool shown =
                due >= rangeStart && (due < rangeEnd || (task.HasStartDate() && start < rangeEnd));
            if (!shown)
                return S_OK;
            if (const HRESULT w = row(start, due); w != S_OK)
                return w;
            if (!task.IsRecurring())
                return S_OK;
            const CDateTime next = task.NextPatternDate(due);
            if (!next.IsValid() || next.IsNull() || !(next > due))
                return S_OK;
            moveTo(next);
        }
        return S_OK;
    });
}
