// The delimited text import.
#include "exchange/delimited/DelimitedImport.h"

#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/Crc32.h"
#include "core/storage/DataFile.h"
#include "editing/lists/CategoryNames.h"
#include "exchange/delimited/DelimitedValues.h"
#include "exchange/delimited/ImportFields.h"

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kValid = 0;

// The item types the items of this import take their details from, for the length of the run.
class CCatalogScope
{
  public:
    explicit CCatalogScope(const IItemTypeCatalog *catalog) : m_old(GetItemTypeCatalog())
    {
        SetItemTypeCatalog(catalog);
    }
    ~CCatalogScope() { SetItemTypeCatalog(m_old); }
    CCatalogScope(const CCatalogScope &) = delete;
    CCatalogScope &operator=(const CCatalogScope &) = delete;

  private:
    const IItemTypeCatalog *m_old;
};

bool IsTrueText(const QString &text)
{
    const QString t = text.trimmed();
    for (const char *word : {"True", "Yes", "Y", "1"})
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

CDateTime At(const CDateTime &date, int seconds)
{
    return CDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), seconds / 3600, seconds / 60 % 60,
                     seconds % 60);
}

// The fields every item has; false with the reason when the cell is no value.
void ApplyCommonField(CCalendarItem &item, int field, const QString &cell, const CItemTypeList &types,
                      int defaultType)
{
    switch (field) {
    case CImportFields::Subject:
        if (!cell.isEmpty())
            item.SetSubject(cell.left(CCalendarItem::MaxSubject));
        break;
    case CImportFields::Notes:
        if (!cell.isEmpty())
            item.SetNotes(cell);
        break;
    case CImportFields::Categories:
        // In the record's order: a file the program wrote carries the item's own.
        if (!cell.isEmpty())
            item.SetCategories(CCategoryNames::JoinInOrder(cell));
        break;
    case CImportFields::Hidden:
        item.SetFlag(CCalendarItem::FlagHidden, IsTrueText(cell));
        break;
    case CImportFields::ItemType: {
        const QString name = cell.trimmed();
        const int index = name.isEmpty() ? -1 : types.FindType(cell);
        if (index >= 0) {
            item.SetItemType(index);
        } else if (!name.isEmpty()) {
            // A type this file does not know yet: the item keeps its name.
            item.SetItemTypeIndex(-1);
            item.SetItemTypeName(name.left(CCalendarItem::MaxItemTypeName));
        } else {
            item.SetItemType(defaultType);
        }
        break;
    }
    default:
        break;
    }
}

// What a record says beyond the item built from it: which fields its file maps, and which of
// its dates, times and item type it gave. A record is applied onto a stored item only where
// it says something.
struct RecordSays
{
    std::uint32_t mapped = 0; // bit (field id - 16) for each field the file maps
    bool typeGiven = false;
    bool endGiven = false; // an end that made the duration
    bool completedGiven = false;

    bool Maps(int field) const { return field >= 16 && field < 48 && (mapped >> (field - 16)) & 1U; }
};

// The item type a record named, onto another item; the item's own reminder lead and the rest
// of what a type gives stay when the type is the one it has.
void TakeItemType(const CCalendarItem &row, CCalendarItem &item)
{
    if (row.GetItemTypeName() == item.GetItemTypeName())
        return;
    if (row.GetItemTypeIndex() >= 0) {
        item.SetItemType(row.GetItemTypeIndex());
    } else {
        item.SetItemTypeIndex(-1);
        item.SetItemTypeName(row.GetItemTypeName());
    }
}

// The fields a record gives, onto the stored item it duplicates. What the file does not carry
// (reminders, sounds, the recurrence, private and locked, ...) stays as it is.
void ApplyCommonFields(const CCalendarItem &row, const RecordSays &says, CCalendarItem &item)
{
    if (says.Maps(CImportFields::Subject) && !row.GetSubject().isEmpty())
        item.SetSubject(row.GetSubject());
    if (says.Maps(CImportFields::Notes))
        item.SetNotes(row.GetNotes());
    if (says.Maps(CImportFields::Categories))
        item.SetCategories(row.GetCategories());
    if (says.Maps(CImportFields::Hidden))
        item.SetFlag(CCalendarItem::FlagHidden, row.HasFlag(CCalendarItem::FlagHidden));
    if (says.typeGiven)
        TakeItemType(row, item);
}

bool SameMoment(const CDateTime &a, const CDateTime &b)
{
    return std::abs(a.Value() - b.Value()) * 86400.0 < 0.5;
}

bool SameSpan(const CDateSpan &a, const CDateSpan &b)
{
    return std::abs(a.Value() - b.Value()) * 86400.0 < 0.5;
}

// The stored series of one kind, found by the subjects their occurrences carry. An export
// writes one record per occurrence; such a record is that occurrence, never an item of its
// own, so a record is looked up here before the duplicate fingerprints are.
class CStoredSeries
{
  public:
    HRESULT Load(CDataFile &file, bool tasks)
    {
        std::vector<ItemListEntry> entries;
        if (const HRESULT hr =
                file.EnumItemsOfKind(tasks ? CImportFields::Tasks : CImportFields::Events, entries);
            hr != S_OK)
            return hr;
        for (const ItemListEntry &entry : entries) {
            if (!entry.recurring)
                continue;
            if (tasks) {
                CTaskItem task(entry.recordId);
                if (const HRESULT hr = file.LoadTask(task); hr != S_OK)
                    return hr;
                CDateTime next;
                // Only an open series has occurrences beyond the task itself.
                if (task.IsFlag28Set() || task.IsCompleted() ||
                    !task.GetOccurrenceOnOrAfter(task.GetDueDate(), next))
                    continue;
                m_bySubject.insert(task.GetSubject(), int(m_tasks.size()));
                m_ids.insert(entry.recordId);
                m_tasks.push_back(std::move(task));
            } else {
                CEventItem event(entry.recordId);
                if (const HRESULT hr = file.LoadEvent(event); hr != S_OK)
                    return hr;
                if (event.IsFlag28Set() || !event.IsRecurring())
                    continue;
                const int index = int(m_events.size());
                m_bySubject.insert(event.GetSubject(), index);
                for (const CRecurrenceException &change : event.GetExceptions())
                    if ((change.overrideFlags & CRecurrenceException::OverrideSubject) &&
                        change.subject != event.GetSubject() && !m_bySubject.contains(change.subject, index))
                        m_bySubject.insert(change.subject, index);
                m_ids.insert(entry.recordId);
                m_events.push_back(std::move(event));
            }
        }
        return S_OK;
    }

    bool IsSeries(std::uint32_t recordId) const { return m_ids.contains(recordId); }

    // An occurrence of a stored event series: the series by its index, and the occurrence.
    struct EventMatch
    {
        int series = -1;
        COccurrence occurrence;
    };
    // The occurrences of this subject starting at this moment, of every stored series, but
    // those a record of this run already stands for.
    std::vector<EventMatch> FindEvents(const QString &subject, const CDateTime &start) const
    {
        std::vector<EventMatch> found;
        const CDateSpan second(1.0 / 86400.0);
        for (auto it = m_bySubject.constFind(subject); it != m_bySubject.constEnd() && it.key() == subject;
             ++it) {
            const CEventItem &event = m_events[std::size_t(it.value())];
            for (const COccurrence &o : event.OccurrencesInWindow(start - second, start + second)) {
                const CRecurrenceException *change =
                    o.exceptionIndex >= 0 ? event.GetExceptionAt(o.exceptionIndex) : nullptr;
                const QString &own = change && (change->overrideFlags & CRecurrenceException::OverrideSubject)
                                         ? change->subject
                                         : event.GetSubject();
                if (SameMoment(o.start, start) && own == subject &&
                    !m_taken.contains({it.value(), o.keyDate.Value()}))
                    found.push_back({it.value(), o});
            }
        }
        return found;
    }

    // The open task series of this subject due on this day (their own due date or one they
    // step to), but those a record of this run already stands for on that day.
    std::vector<int> FindTasks(const QString &subject, const CDateTime &due) const
    {
        std::vector<int> found;
        for (auto it = m_bySubject.constFind(subject); it != m_bySubject.constEnd() && it.key() == subject;
             ++it) {
            const CTaskItem &task = m_tasks[std::size_t(it.value())];
            CDateTime on;
            if ((task.GetDueDate() == due ||
                 (due > task.GetDueDate() && task.GetOccurrenceOnOrAfter(due, on) && on == due)) &&
                !m_taken.contains({it.value(), due.Value()}))
                found.push_back(it.value());
        }
        return found;
    }

    CEventItem &Event(int index) { return m_events[std::size_t(index)]; }
    CTaskItem &Task(int index) { return m_tasks[std::size_t(index)]; }
    // A record stands for this occurrence (by its key date, a task's by its due date): a later
    // record of the run does not find it again.
    void Take(int index, const CDateTime &key) { m_taken.insert({index, key.Value()}); }

  private:
    std::vector<CEventItem> m_events;
    std::vector<CTaskItem> m_tasks;
    QMultiHash<QString, int> m_bySubject;
    QSet<std::uint32_t> m_ids;
    QSet<std::pair<int, double>> m_taken;
};

// What a record changes in the occurrence of a series it stands for, as that occurrence's
// exception: its location, notes and end. The subject and start are how it was found; hidden,
// item type and categories belong to the whole series. False when it changes nothing.
bool OccurrenceChange(const CEventItem &series, const COccurrence &o, const CEventItem &row,
                      const RecordSays &says, CRecurrenceException &change)
{
    const CRecurrenceException *existing =
        o.exceptionIndex >= 0 ? series.GetExceptionAt(o.exceptionIndex) : nullptr;
    if (existing) {
        change = *existing;
    } else {
        change = CRecurrenceException();
        change.keyDate = o.keyDate;
        change.newStart = o.start;
        change.duration = o.duration;
        change.SetReminder(series.HasFlag(CCalendarItem::FlagReminder), series.GetReminderLead());
    }
    bool changed = false;
    const bool ownLocation = existing && (existing->overrideFlags & CRecurrenceException::OverrideLocation);
    const QString &location = ownLocation ? existing->location : series.GetLocation();
    if (says.Maps(CImportFields::Location) && row.GetLocation() != location) {
        change.SetLocation(row.GetLocation() != series.GetLocation(), row.GetLocation());
        changed = true;
    }
    const bool ownNotes = existing && (existing->overrideFlags & CRecurrenceException::OverrideNotes);
    const QString &notes = ownNotes ? existing->notes : series.GetNotes();
    if (says.Maps(CImportFields::Notes) && row.GetNotes() != notes) {
        change.SetNotes(row.GetNotes() != series.GetNotes(), row.GetNotes());
        changed = true;
    }
    if (says.endGiven && !SameSpan(row.GetDuration(), o.duration)) {
        change.duration = row.GetDuration();
        changed = true;
    }
    if (changed)
        change.SetModifiedTime(GetNow());
    return changed;
}

// Whether a record of an occurrence of a task series says what the series says.
bool SameAsTaskSeries(const CTaskItem &row, const RecordSays &says, const CTaskItem &series)
{
    return !(says.Maps(CImportFields::Notes) && row.GetNotes() != series.GetNotes()) &&
           !(says.Maps(CImportFields::Categories) && row.GetCategories() != series.GetCategories()) &&
           !(says.Maps(CImportFields::Hidden) &&
             row.HasFlag(CCalendarItem::FlagHidden) != series.HasFlag(CCalendarItem::FlagHidden)) &&
           !(says.typeGiven && row.GetItemTypeName() != series.GetItemTypeName()) && !says.completedGiven;
}

// How closely a record stands for a stored item or occurrence of its subject and start (a
// task's due date). Of several, a record stands for the one it leaves as it is, then for one
// with its end (a task's start date): a single item before an occurrence of a series, since a
// single is nothing but its row; beyond that for an occurrence before a single, as a series
// writes a row for each of its own.
enum class Closeness
{
    Unchanged = 0,
    SameEnd = 1,
    SubjectAndStart = 2,
};

// What a record says of the texts and flags every item has, against a stored item's.
bool SameCommonFields(const CCalendarItem &row, const RecordSays &says, const CCalendarItem &stored)
{
    return !(says.Maps(CImportFields::Notes) && row.GetNotes() != stored.GetNotes()) &&
           !(says.Maps(CImportFields::Categories) && row.GetCategories() != stored.GetCategories()) &&
           !(says.Maps(CImportFields::Hidden) &&
             row.HasFlag(CCalendarItem::FlagHidden) != stored.HasFlag(CCalendarItem::FlagHidden)) &&
           !(says.typeGiven && row.GetItemTypeName() != stored.GetItemTypeName());
}

Closeness EventCloseness(const CEventItem &row, const RecordSays &says, const CEventItem &single)
{
    if (says.endGiven && !SameSpan(row.GetDuration(), single.GetDuration()))
        return Closeness::SubjectAndStart;
    const bool same = SameCommonFields(row, says, single) &&
                      !(says.Maps(CImportFields::Location) && row.GetLocation() != single.GetLocation());
    return same ? Closeness::Unchanged : Closeness::SameEnd;
}

Closeness OccurrenceCloseness(const CEventItem &row, const RecordSays &says, const CEventItem &series,
                              const COccurrence &o)
{
    if (says.endGiven && !SameSpan(row.GetDuration(), o.duration))
        return Closeness::SubjectAndStart;
    // The notes an occurrence shows are its own; categories, hidden and type the series'.
    RecordSays seriesWide = says;
    seriesWide.mapped &= ~(1U << (CImportFields::Notes - 16));
    CRecurrenceException change;
    const bool same =
        SameCommonFields(row, seriesWide, series) && !OccurrenceChange(series, o, row, says, change);
    return same ? Closeness::Unchanged : Closeness::SameEnd;
}

// A task's start date as a record gives it, against a stored task's: for an occurrence of a task
// series, as far before its due date as the series' start is before the series' due date.
bool SameTaskStart(const CTaskItem &row, const RecordSays &says, const CTaskItem &stored)
{
    if (!says.Maps(CImportFields::StartDate))
        return true;
    if (row.HasStartDate() != stored.HasStartDate())
        return false;
    return !row.HasStartDate() ||
           SameSpan(row.GetDueDate() - row.GetStartDate(), stored.GetDueDate() - stored.GetStartDate());
}

Closeness TaskCloseness(const CTaskItem &row, const RecordSays &says, const CTaskItem &single)
{
    if (!SameTaskStart(row, says, single))
        return Closeness::SubjectAndStart;
    const bool sameCompletion =
        !says.Maps(CImportFields::DateCompleted) ||
        (row.IsCompleted() == single.IsCompleted() &&
         (!row.IsCompleted() || row.GetCompletedDate().DatePart() == single.GetCompletedDate().DatePart()));
    return SameCommonFields(row, says, single) && sameCompletion ? Closeness::Unchanged : Closeness::SameEnd;
}

Closeness TaskSeriesCloseness(const CTaskItem &row, const RecordSays &says, const CTaskItem &series)
{
    if (!SameTaskStart(row, says, series))
        return Closeness::SubjectAndStart;
    return SameAsTaskSeries(row, says, series) ? Closeness::Unchanged : Closeness::SameEnd;
}

} // namespace

std::uint32_t CDelimitedImport::Fingerprint(const QString &subject, const CDateTime &date)
{
    std::uint32_t crc = 0;
    const QByteArray bytes = subject.toUtf8();
    const double value = date.Value();
    Crc32Update(bytes.constData(), std::size_t(bytes.size()), crc);
    Crc32Update(&value, 8, crc);
    return crc;
}

HRESULT CDelimitedImport::Run(const Request &request, CDataFile &file, CItemTypeList &types,
                              const LocaleDateData &locale)
{
    m_counts = Counts();
    m_log.Clear();
    if (!file.IsOpen() || file.IsReadOnly())
        return HresultFromSystem(SystemError::AccessDenied);
    const bool tasks = request.kind == CImportFields::Tasks;
    if (!tasks && request.kind != CImportFields::Events)
        return S_OK;

    CDelimitedFile in;
    HRESULT hr = request.bytes ? in.OpenReadMemory(*request.bytes, request.variant, request.oemCodePage)
                               : in.OpenRead(request.path, request.variant, request.oemCodePage);
    if (hr != S_OK)
        return hr;
    if (request.bytes && request.failReadsFrom >= 0)
        in.FailReadsFrom(request.failReadsFrom, HresultFromSystem(SystemError::IoDevice));

    std::vector<ItemFingerprint> prints;
    try {
        hr = file.CollectFingerprints(request.kind, prints, std::numeric_limits<std::size_t>::max());
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    if (hr != S_OK)
        return hr;
    CStoredSeries stored;
    try {
        hr = stored.Load(file, tasks);
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    if (hr != S_OK)
        return hr;

    CCatalogScope catalog(&types);
    CBulkWrite batch(file);
    const QByteArray &mapping = request.mapping;
    const int columns = int(mapping.size());
    const int currentYear = request.now.IsValid() ? request.now.GetYear() : 2000;
    const CDateSpan defaultDuration = CDateSpan::FromMinutes(request.defaultDurationMinutes);
    std::vector<QString> cells(static_cast<std::size_t>(columns));
    QString field;
    constexpr unsigned char kNotImported = 255;
    RecordSays fileSays;
    for (const char id : mapping)
        if (const int field = static_cast<unsigned char>(id); field >= 16 && field < 48)
            fileSays.mapped |= 1U << (field - 16);
    long long recordNumber = 0;
    bool endOfFile = false;
    HRESULT result = S_OK;
    // What this run stored, for a cancel: the items it made and the records it replaced as they
    // were.
    std::vector<std::uint32_t> created;
    QHash<std::uint32_t, QByteArray> originals;

    while (!endOfFile && result == S_OK) {
        if (request.progress && recordNumber > 0)
            request.progress(m_counts.read);
        if (request.cancelled && recordNumber > 0 && request.cancelled()) {
            result = QV_E_CANCELLED;
            break;
        }
        ++recordNumber;
        // Read the record's cells; a column the record lacks is an empty cell.
        for (QString &cell : cells)
            cell.clear();
        bool endOfRecord = false;
        int column = 0;
        bool blank = false;
        bool cut = false; // a cell to import lost its end to the field limit
        do {
            if ((hr = in.ReadField(request.delimiter, field, endOfRecord, endOfFile)) != S_OK)
                break;
            if (column == 0 && endOfRecord && field.isEmpty())
                blank = true;
            if (column < columns) {
                cells[std::size_t(column)].swap(field);
                if (in.LastFieldWasCut() && static_cast<unsigned char>(mapping.at(column)) != kNotImported)
                    cut = true;
            }
            ++column;
        } while (!endOfRecord);
        if (hr != S_OK) {
            result = hr; // a read error ends the import as an error, never as the end of the file
            break;
        }
        if (blank || (request.header && recordNumber == 1))
            continue;
        ++m_counts.read;
        if (cut) {
            // Never a shortened text in place of what the file holds.
            m_log.Add(CImportLog::FieldTooLong, recordNumber);
            continue;
        }

        CEventItem event, replacedEvent;
        CTaskItem task, replacedTask;
        CCalendarItem &item = tasks ? static_cast<CCalendarItem &>(task) : event;
        if (tasks) {
            task.SetItemType(types.GetDefaultTaskType());
        } else {
            event.SetStart(request.now);
            event.SetDuration(defaultDuration);
            event.SetItemType(types.GetDefaultEventType());
        }
        int reason = kValid;
        CDateTime startDate, endDate, dueDate, completedDate;
        int startTime = -1, endTime = -1;
        bool typeGiven = false;
        for (int c = 0; c < columns && reason == kValid; ++c) {
            const int id = static_cast<unsigned char>(mapping.at(c));
            const QString &cell = cells[std::size_t(c)];
            switch (id) {
            case CImportFields::Location:
                if (!tasks && !cell.isEmpty())
                    event.SetLocation(cell.left(250));
                break;
            case CImportFields::StartDate:
                if (cell.trimmed().isEmpty() && tasks)
                    break;
                if (CDelimitedValues::ParseDate(cell, request.dateOrder, currentYear, startDate) != S_OK)
                    reason = id;
                break;
            case CImportFields::EndDate:
            case CImportFields::DueDate:
            case CImportFields::DateCompleted: {
                if (cell.trimmed().isEmpty())
                    break;
                if ((id == CImportFields::EndDate) == tasks)
                    break; // not a field of this kind
                CDateTime &target = id == CImportFields::EndDate   ? endDate
                                    : id == CImportFields::DueDate ? dueDate
                                                                   : completedDate;
                if (CDelimitedValues::ParseDate(cell, request.dateOrder, currentYear, target) != S_OK)
                    reason = id;
                break;
            }
            case CImportFields::StartTime:
            case CImportFields::EndTime: {
                if (tasks || cell.trimmed().isEmpty())
                    break;
                int &target = id == CImportFields::StartTime ? startTime : endTime;
                if (CDelimitedValues::ParseTime(cell, locale, target) != S_OK)
                    reason = id;
                break;
            }
            default:
                if (id == CImportFields::ItemType && !cell.trimmed().isEmpty())
                    typeGiven = true;
                ApplyCommonField(item, id, cell, types,
                                 tasks ? types.GetDefaultTaskType() : types.GetDefaultEventType());
                break;
            }
        }
        if (reason != kValid) {
            m_log.Add(reason, recordNumber);
            continue;
        }

        // Dates, and what of the stored items this record duplicates: the single items and the
        // occurrences of series with its subject and date.
        RecordSays says = fileSays;
        says.typeGiven = typeGiven;
        struct Candidate
        {
            ItemFingerprint *single = nullptr;
            int series = -1; // the stored series' index
            COccurrence occurrence;
            Closeness closeness = Closeness::SubjectAndStart;
        };
        std::vector<Candidate> candidates;
        if (tasks) {
            if (dueDate.IsValid() && dueDate.Value() != 0.0) {
                task.SetDueDate(dueDate);
                if (startDate.Value() != 0.0 && startDate <= dueDate)
                    task.SetStartDate(startDate);
            }
            says.completedGiven = completedDate.Value() != 0.0;
            if (says.completedGiven)
                task.MarkCompleted(completedDate);
            if (task.HasDueDate())
                for (const int index : stored.FindTasks(task.GetSubject(), task.GetDueDate()))
                    candidates.push_back({nullptr, index, COccurrence(), Closeness::SubjectAndStart});
            const std::uint32_t crc = Fingerprint(task.GetSubject(), task.GetDueDate());
            const bool hasDue = task.HasDueDate();
            for (ItemFingerprint &print : prints) {
                const bool printHasDue = (print.taskFlags & CCalendarItem::TaskFlagHasDue) != 0;
                if (print.recordId != 0 && print.checksum == crc && hasDue == printHasDue &&
                    (!hasDue || print.date == task.GetDueDate()) && !stored.IsSeries(print.recordId))
                    candidates.push_back({&print, -1, COccurrence(), Closeness::SubjectAndStart});
            }
        } else {
            if (startDate.Value() != 0.0) {
                const CDateTime start = At(startDate, std::max(startTime, 0));
                const CDateTime end = At(endDate.Value() != 0.0 ? endDate : startDate, std::max(endTime, 0));
                event.SetStart(start);
                if (end >= start) {
                    event.SetDuration(end - start);
                    says.endGiven = endDate.Value() != 0.0 || endTime >= 0;
                }
            }
            for (const CStoredSeries::EventMatch &match :
                 stored.FindEvents(event.GetSubject(), event.GetStart()))
                candidates.push_back({nullptr, match.series, match.occurrence, Closeness::SubjectAndStart});
            const std::uint32_t crc = Fingerprint(event.GetSubject(), event.GetStart());
            for (ItemFingerprint &print : prints)
                if (print.recordId != 0 && print.checksum == crc && print.date == event.GetStart() &&
                    !stored.IsSeries(print.recordId))
                    candidates.push_back({&print, -1, COccurrence(), Closeness::SubjectAndStart});
        }
        // Which one it stands for matters only where it replaces one of several.
        const Candidate *chosen = candidates.empty() ? nullptr : &candidates.front();
        if (candidates.size() > 1 && request.duplicates == ReplaceDuplicates) {
            for (Candidate &c : candidates) {
                if (c.single && tasks) {
                    CTaskItem single(c.single->recordId);
                    if ((hr = file.LoadTask(single)) != S_OK)
                        break;
                    c.closeness = TaskCloseness(task, says, single);
                } else if (c.single) {
                    CEventItem single(c.single->recordId);
                    if ((hr = file.LoadEvent(single)) != S_OK)
                        break;
                    c.closeness = EventCloseness(event, says, single);
                } else {
                    c.closeness =
                        tasks ? TaskSeriesCloseness(task, says, stored.Task(c.series))
                              : OccurrenceCloseness(event, says, stored.Event(c.series), c.occurrence);
                }
            }
            if (hr != S_OK) {
                result = hr;
                break;
            }
            const auto rank = [](const Candidate &c) {
                const bool first =
                    c.closeness == Closeness::SubjectAndStart ? c.series >= 0 : c.single != nullptr;
                return std::pair(int(c.closeness), first ? 0 : 1);
            };
            chosen =
                &*std::min_element(candidates.begin(), candidates.end(),
                                   [&](const Candidate &a, const Candidate &b) { return rank(a) < rank(b); });
        }
        ItemFingerprint *twin = chosen ? chosen->single : nullptr;
        CEventItem *series =
            chosen && !tasks && chosen->series >= 0 ? &stored.Event(chosen->series) : nullptr;
        CTaskItem *taskSeries =
            chosen && tasks && chosen->series >= 0 ? &stored.Task(chosen->series) : nullptr;
        const COccurrence occurrence = chosen ? chosen->occurrence : COccurrence();
        const bool ofSeries = series || taskSeries;
        if (ofSeries && request.duplicates == ReplaceDuplicates)
            stored.Take(chosen->series, tasks ? task.GetDueDate() : occurrence.keyDate);
        if ((twin || ofSeries) && request.duplicates == SkipDuplicates) {
            ++m_counts.skipped;
            m_log.Add(CImportLog::DuplicateSkipped, recordNumber);
            continue;
        }

        // What is saved: the new item, the stored item the record replaces, or the series
        // whose occurrence it changes.
        CCalendarItem *target = &item;
        bool replacing = false;
        if (twin && request.duplicates == ReplaceDuplicates) {
            // The record's fields onto the stored item, which keeps its identity and what the
            // file does not carry; a later equal record of this file is added as a new item.
            const std::uint32_t id = twin->recordId;
            twin->recordId = 0;
            if (tasks) {
                replacedTask = CTaskItem(id);
                if ((hr = file.LoadTask(replacedTask)) != S_OK) {
                    result = hr;
                    break;
                }
                ApplyCommonFields(task, says, replacedTask);
                if (says.Maps(CImportFields::StartDate)) {
                    if (task.HasStartDate())
                        replacedTask.SetStartDate(task.GetStartDate());
                    else
                        replacedTask.SetFlag(CTaskItem::TF_HAS_START, false);
                }
                if (says.Maps(CImportFields::DateCompleted)) {
                    if (!task.IsCompleted())
                        replacedTask.ClearCompleted();
                    else if (!replacedTask.IsCompleted() ||
                             replacedTask.GetCompletedDate().DatePart() != task.GetCompletedDate().DatePart())
                        replacedTask.MarkCompleted(task.GetCompletedDate());
                }
                target = &replacedTask;
            } else {
                replacedEvent = CEventItem(id);
                if ((hr = file.LoadEvent(replacedEvent)) != S_OK) {
                    result = hr;
                    break;
                }
                ApplyCommonFields(event, says, replacedEvent);
                if (says.Maps(CImportFields::Location))
                    replacedEvent.SetLocation(event.GetLocation());
                if (says.endGiven)
                    replacedEvent.SetDuration(event.GetDuration());
                target = &replacedEvent;
            }
            replacing = true;
        } else if (ofSeries && request.duplicates == ReplaceDuplicates) {
            // The occurrence is there: what the record changes in it becomes its exception.
            replacing = true;
            if (series) {
                CRecurrenceException change;
                if (!OccurrenceChange(*series, occurrence, event, says, change)) {
                    ++m_counts.replaced;
                    continue;
                }
                CRecurrenceException check = change;
                if (series->ValidateMovedOccurrence(check, true) == 4) {
                    m_log.Add(CImportLog::OccurrenceOverlaps, recordNumber);
                    continue;
                }
                CRecurrenceException *slot = series->GetException(change.keyDate, true);
                if (!slot) {
                    result = E_OUT_OF_MEMORY;
                    break;
                }
                *slot = change;
                target = series;
            } else {
                // A task series keeps one set of texts for all its occurrences: the record of its
                // current one changes them, a later one cannot change its own.
                if (SameAsTaskSeries(task, says, *taskSeries)) {
                    ++m_counts.replaced;
                    continue;
                }
                if (task.GetDueDate() != taskSeries->GetDueDate() || says.completedGiven) {
                    m_log.Add(CImportLog::SeriesOccurrence, recordNumber);
                    continue;
                }
                ApplyCommonFields(task, says, *taskSeries);
                target = taskSeries;
            }
        }
        if (replacing && request.cancelled && !originals.contains(target->GetRecordId())) {
            QByteArray before;
            if ((hr = file.ReadRecord(target->GetRecordId(), -1, before)) != S_OK) {
                result = hr;
                break;
            }
            originals.insert(target->GetRecordId(), before);
        }
        try {
            hr = tasks ? file.SaveTask(static_cast<CTaskItem &>(*target))
                       : file.SaveEvent(static_cast<CEventItem &>(*target));
        } catch (const std::bad_alloc &) {
            hr = E_OUT_OF_MEMORY;
        }
        if (hr == S_OK) {
            ++(replacing ? m_counts.replaced : m_counts.added);
            if (!replacing && request.cancelled)
                created.push_back(item.GetRecordId());
        } else if (hr != S_FALSE && !IsQuietCode(hr)) {
            result = hr;
        }
    }
    if (result == QV_E_CANCELLED) {
        // Nothing half-imported: the calendar goes back to what it was.
        HRESULT undone = S_OK;
        for (auto it = created.rbegin(); undone == S_OK && it != created.rend(); ++it)
            undone = tasks ? file.DeleteTask(*it) : file.DeleteEvent(*it);
        for (auto it = originals.constBegin(); undone == S_OK && it != originals.constEnd(); ++it)
            undone = file.WriteRecord(it.key(), it.value());
        const HRESULT committed = batch.Commit();
        m_counts = Counts();
        m_log.Clear();
        if (undone != S_OK)
            return undone;
        return committed != S_OK ? committed : QV_E_CANCELLED;
    }
    const HRESULT committed = batch.Commit();
    return result != S_OK ? result : committed;
}
