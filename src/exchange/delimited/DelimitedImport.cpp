// The delimited text import.
#include "exchange/delimited/DelimitedImport.h"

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
        if (!cell.isEmpty())
            item.SetCategories(CCategoryNames::Join(cell));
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

    CCatalogScope catalog(&types);
    CBulkWrite batch(file);
    const QByteArray &mapping = request.mapping;
    const int columns = int(mapping.size());
    const int currentYear = request.now.IsValid() ? request.now.GetYear() : 2000;
    const CDateSpan defaultDuration = CDateSpan::FromMinutes(request.defaultDurationMinutes);
    std::vector<QString> cells(static_cast<std::size_t>(columns));
    QString field;
    constexpr unsigned char kNotImported = 255;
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

        CEventItem event;
        CTaskItem task;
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
                ApplyCommonField(item, id, cell, types,
                                 tasks ? types.GetDefaultTaskType() : types.GetDefaultEventType());
                break;
            }
        }
        if (reason != kValid) {
            m_log.Add(reason, recordNumber);
            continue;
        }

        // Dates, and the stored twin this record duplicates.
        ItemFingerprint *twin = nullptr;
        if (tasks) {
            if (dueDate.IsValid() && dueDate.Value() != 0.0) {
                task.SetDueDate(dueDate);
                if (startDate.Value() != 0.0 && startDate <= dueDate)
                    task.SetStartDate(startDate);
            }
            if (completedDate.Value() != 0.0)
                task.MarkCompleted(completedDate);
            const std::uint32_t crc = Fingerprint(task.GetSubject(), task.GetDueDate());
            const bool hasDue = task.HasDueDate();
            for (ItemFingerprint &print : prints) {
                const bool printHasDue = (print.taskFlags & CCalendarItem::TaskFlagHasDue) != 0;
                if (print.recordId != 0 && print.checksum == crc && hasDue == printHasDue &&
                    (!hasDue || print.date == task.GetDueDate())) {
                    twin = &print;
                    break;
                }
            }
        } else {
            if (startDate.Value() != 0.0) {
                const CDateTime start = At(startDate, std::max(startTime, 0));
                const CDateTime end = At(endDate.Value() != 0.0 ? endDate : startDate, std::max(endTime, 0));
                event.SetStart(start);
                if (end >= start)
                    event.SetDuration(end - start);
            }
            const std::uint32_t crc = Fingerprint(event.GetSubject(), event.GetStart());
            for (ItemFingerprint &print : prints)
                if (print.recordId != 0 && print.checksum == crc && print.date == event.GetStart()) {
                    twin = &print;
                    break;
                }
        }

        bool replacing = false;
        if (twin && request.duplicates == SkipDuplicates) {
            ++m_counts.skipped;
            m_log.Add(CImportLog::DuplicateSkipped, recordNumber);
            continue;
        }
        if (twin && request.duplicates == ReplaceDuplicates) {
            // Saved over the stored item, which keeps its identity; a later equal record of this
            // file is added as a new item.
            const std::uint32_t id = twin->recordId;
            twin->recordId = 0;
            if (tasks) {
                CTaskItem stored(id);
                if (file.LoadTask(stored) == S_OK) {
                    task.SetUniqueId(stored.GetUniqueId());
                    task.SetCreatedTime(stored.GetCreatedTime());
                    task.SetDataFileStamp(stored.GetDataFileStamp());
                }
            } else {
                CEventItem stored(id);
                if (file.LoadEvent(stored) == S_OK) {
                    event.SetUniqueId(stored.GetUniqueId());
                    event.SetCreatedTime(stored.GetCreatedTime());
                    event.SetDataFileStamp(stored.GetDataFileStamp());
                }
            }
            item.SetRecordId(id);
            replacing = true;
        }
        if (replacing && request.cancelled && !originals.contains(item.GetRecordId())) {
            QByteArray before;
            if ((hr = file.ReadRecord(item.GetRecordId(), -1, before)) != S_OK) {
                result = hr;
                break;
            }
            originals.insert(item.GetRecordId(), before);
        }
        try {
            hr = tasks ? file.SaveTask(task) : file.SaveEvent(event);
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
