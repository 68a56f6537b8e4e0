// The import from another data file.
#include "exchange/datafile/DataFileImport.h"

#include "core/document/CalendarDocument.h"
#include "core/document/MessagePort.h"
#include "core/document/PasswordPrompt.h"
#include "core/items/EventItem.h"
#include "core/items/OldExceptionFill.h"
#include "core/items/TaskItem.h"
#include "core/lists/Category.h"
#include "core/lists/ImageList.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/DataFile.h"
#include "core/storage/SameFile.h"
#include "exchange/datafile/DataFileCheck.h"
#include "exchange/datafile/NewDataFileCopy.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

constexpr std::uint32_t kFirstFormat = 0x10001;

// The stored item with this content key, taken out of the list so that it matches once.
ItemStamp *FindTwin(std::vector<ItemStamp> &stamps, std::uint32_t key)
{
    if (key == 0)
        return nullptr;
    for (ItemStamp &stamp : stamps)
        if (stamp.stamp == key && stamp.recordId != 0)
            return &stamp;
    return nullptr;
}

} // namespace

HRESULT CDataFileImport::Run(const QString &sourcePath, int mode, CDataFile &target, CItemTypeList &types,
                             CMasterList &categories, IPasswordPrompt *prompt, const CDateTime &now)
{
    m_counts = Counts();
    m_leftOut.Clear();
    m_typesUnread = m_categoriesUnread = false;
    m_unlisted[0] = m_unlisted[1] = false;
    if (!target.IsOpen() || target.IsReadOnly())
        return HresultFromSystem(SystemError::AccessDenied);
    // Reading a collection while writing into it would never end well.
    if (IsSameFile(sourcePath, target.GetPath()))
        return kOpenFileRefused;

    CDataFile source;
    HRESULT hr = CDataFileCheck::OpenForReading(source, sourcePath);
    if (hr != S_OK)
        return hr;
    if (source.GetPasswordState() == CDataFile::PasswordRequired &&
        (!prompt || prompt->PromptPassword(source, sourcePath, source.GetTitle()) != MessageResult::Ok)) {
        source.Close();
        return QV_E_WRONG_PASSWORD;
    }
    // What the open of a damaged source left out is named with what the walks cannot read.
    m_leftOut.NoteLeftByOpen(source);

    const bool firstFormat = source.GetFormatVersion() == kFirstFormat;
    CBulkWrite batch(target);
    // What this run stored, for a cancel: the items it made, the records it replaced as they
    // were, and the item types, filters and categories as they were before it.
    std::vector<std::pair<int, std::uint32_t>> created;
    QHash<std::uint32_t, QByteArray> originals;
    ItemTypeArray typesBefore;
    CImageList largeBefore, smallBefore;
    ItemFilterArray filtersBefore;
    CategoryArray categoriesBefore;
    bool typesTouched = false, categoriesTouched = false;
    auto cancelled = [this] { return m_cancelled && m_cancelled(); };
    bool stopped = false;
    // Reminders of old items start again from a week ago rather than ringing for years past.
    const CDateTime limit = now.DatePart() - CDateSpan(7.0);

    auto importKind = [&](int kind) -> HRESULT {
        std::vector<ItemStamp> stamps;
        HRESULT result = target.CollectItemStamps(kind, stamps, std::numeric_limits<std::size_t>::max());
        if (result != S_OK)
            return result;
        auto place = [&](CCalendarItem &item) -> bool {
            // false: the item is not saved
            ItemStamp *twin = FindTwin(stamps, item.GetDataFileStamp());
            item.SetRecordId(0);
            if (!twin)
                return true;
            if (mode == 0) {
                ++m_counts.skipped;
                return false;
            }
            if (mode == 1) {
                item.SetRecordId(twin->recordId);
                twin->recordId = 0;
                return true;
            }
            // Allowed: a new item with a key and an identity of its own.
            item.SetDataFileStamp(0);
            item.SetUniqueId(QString());
            return true;
        };
        auto save = [&](CCalendarItem &item, bool replacing) -> HRESULT {
            if (replacing && !originals.contains(item.GetRecordId())) {
                // The record as it was, for a cancel.
                QByteArray before;
                if (const HRESULT read = target.ReadRecord(item.GetRecordId(), -1, before); read != S_OK)
                    return read;
                originals.insert(item.GetRecordId(), before);
            }
            const HRESULT saved = kind == 1 ? target.SaveEvent(static_cast<CEventItem &>(item))
                                            : target.SaveTask(static_cast<CTaskItem &>(item));
            if (saved == S_OK) {
                if (!replacing)
                    created.emplace_back(kind, item.GetRecordId());
                ++(replacing ? m_counts.replaced : m_counts.added);
                ++(kind == 1 ? m_counts.events : m_counts.tasks);
                if (m_progress)
                    m_progress(m_counts.added + m_counts.replaced);
                // A read-only source's walk goes on past quiet codes: the rest is passed over.
                stopped = cancelled();
            }
            return saved;
        };
        if (kind == 1)
            result = source.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
                if (stopped)
                    return S_OK;
                CEventItem event(recordId);
                // A record that cannot be read is named and passed over; the rest comes.
                if (const HRESULT load = source.LoadEvent(event); load != S_OK)
                    return m_leftOut.PassOver(source, kind, recordId, load);
                if (event.IsFlag28Set())
                    return S_OK; // a deletion mark, not an item
                if (firstFormat)
                    COldExceptionFill::Apply(event);
                if (!place(event))
                    return S_OK;
                if (event.HasFlag(CCalendarItem::FlagReminder)) {
                    if (!event.IsRecurring() && event.GetStart() + event.GetDuration() < limit) {
                        event.ClearReminder();
                    } else {
                        event.ClearSnooze();
                        event.SetHandledUpTo(limit);
                    }
                }
                return save(event, event.GetRecordId() != 0);
            });
        else
            result = source.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
                if (stopped)
                    return S_OK;
                CTaskItem task(recordId);
                if (const HRESULT load = source.LoadTask(task); load != S_OK)
                    return m_leftOut.PassOver(source, kind, recordId, load);
                if (task.IsFlag28Set())
                    return S_OK;
                if (!place(task))
                    return S_OK;
                return save(task, task.GetRecordId() != 0);
            });
        if (result != S_OK && !stopped && CCalendarDocument::IsUnreadableRecord(result)) {
            // The collection itself does not read: what it lists cannot be found, the rest can.
            m_unlisted[kind == 1 ? 0 : 1] = true;
            result = S_OK;
        }
        return result == S_OK && stopped ? QV_E_CANCELLED : result;
    };

    try {
        hr = importKind(1);
        if (hr == S_OK)
            hr = importKind(2);
        if (hr == S_OK) {
            // Item types the open file lacks, with their icons, then the saved filters.
            // Read as stored: loading would upgrade an older list by saving it into the source,
            // which is open read-only; a source without a list brings no types.
            CItemTypeList sourceTypes;
            QByteArray blob;
            bool olderList = false;
            hr = source.ReadItemTypes(blob);
            if (hr == QV_E_ITEM_LOAD || hr == QV_E_NO_ENTRY) { // none stored: read-only files say so
                hr = S_OK;
                blob.clear();
            }
            if (hr == S_OK && !blob.isEmpty())
                hr = sourceTypes.ReadBlob(blob, source.GetFormatVersion(), olderList);
            if (CCalendarDocument::IsUnreadableListResult(hr)) {
                // Damaged: the items came without them, and the open file keeps its own.
                m_typesUnread = true;
                hr = S_OK;
            } else if (hr == S_OK) {
                if (!types.CopyTypes(typesBefore, largeBefore, smallBefore) ||
                    !types.CopyFilters(filtersBefore))
                    throw std::bad_alloc();
                typesTouched = true;
                for (int i = 0; i < sourceTypes.GetTypeCount(); ++i) {
                    const CItemType *type = sourceTypes.GetType(i);
                    if (!type || types.FindType(type->GetName()) >= 0)
                        continue;
                    CItemType copy = *type;
                    copy.SetFlags(copy.GetFlags() & ~std::uint32_t(0x10 | 0x100));
                    ImagePixels large, small;
                    sourceTypes.GetTypeIcons(i, large, small);
                    if (!types.AddType(copy, large, small))
                        break;
                    ++m_counts.itemTypes;
                }
                for (int i = 0; i < sourceTypes.GetFilterCount(); ++i) {
                    const CItemFilter *filter = sourceTypes.GetFilter(i);
                    if (filter && types.FindFilter(filter->GetName()) < 0)
                        types.AddFilter(*filter);
                }
                hr = types.Save(target);
                if (hr != S_OK) {
                    // The open calendar keeps the list the file still holds.
                    types.SetTypes(typesBefore, largeBefore, smallBefore);
                    types.SetFilters(filtersBefore);
                    typesTouched = false;
                }
            }
        }
        if (hr == S_OK) {
            CMasterList sourceCategories;
            if (source.GetFormatVersion() <= 0x10004) {
                QByteArray blob;
                if (source.ReadFixedObject2(blob) == S_OK && !blob.isEmpty())
                    sourceCategories.ReadOldBlob(blob); // what it reads is kept even when it stops early
            } else {
                hr = sourceCategories.Load(source);
                // A file that never saved a category list (a new one) has none to bring: the
                // source is open read-only, which reports the missing list as an unloadable
                // record.
                if (hr == QV_E_ITEM_LOAD || hr == QV_E_NO_ENTRY) {
                    sourceCategories.RemoveAll();
                    hr = S_OK;
                }
            }
            if (CCalendarDocument::IsUnreadableListResult(hr)) {
                m_categoriesUnread = true;
                hr = S_OK;
            } else if (hr == S_OK) {
                if (!categories.CopyTo(categoriesBefore))
                    throw std::bad_alloc();
                categoriesTouched = true;
                bool added = false;
                for (int i = 0; i < sourceCategories.GetCount(); ++i) {
                    const CCategory *entry = sourceCategories.GetAt(i);
                    if (entry && categories.Find(entry->GetName(), false) < 0 && categories.Add(*entry)) {
                        added = true;
                        ++m_counts.categories;
                    }
                }
                if (added && (hr = categories.Save(target)) != S_OK) {
                    categories.SetCategories(categoriesBefore);
                    categoriesTouched = false;
                }
            }
        }
        // A cancel pressed while the lists were merged still takes everything back.
        if (hr == S_OK && cancelled())
            hr = QV_E_CANCELLED;
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    source.Close();
    if (hr == QV_E_CANCELLED) {
        // Nothing half-imported: the calendar, in memory and on disk, goes back to what it was.
        HRESULT undone = S_OK;
        for (auto it = created.rbegin(); undone == S_OK && it != created.rend(); ++it)
            undone = it->first == 1 ? target.DeleteEvent(it->second) : target.DeleteTask(it->second);
        for (auto it = originals.constBegin(); undone == S_OK && it != originals.constEnd(); ++it)
            undone = target.WriteRecord(it.key(), it.value());
        if (undone == S_OK && typesTouched) {
            if (!types.SetTypes(typesBefore, largeBefore, smallBefore) || !types.SetFilters(filtersBefore))
                undone = E_OUT_OF_MEMORY;
            else
                undone = types.Save(target);
        }
        if (undone == S_OK && categoriesTouched) {
            if (!categories.SetCategories(categoriesBefore))
                undone = E_OUT_OF_MEMORY;
            else
                undone = categories.Save(target);
        }
        const HRESULT committed = batch.Commit();
        if (undone != S_OK)
            return undone;
        if (committed != S_OK)
            return committed;
        m_counts = Counts();
        m_leftOut.Clear();
        m_typesUnread = m_categoriesUnread = false;
        m_unlisted[0] = m_unlisted[1] = false;
        return QV_E_CANCELLED;
    }
    const HRESULT committed = batch.Commit();
    return hr != S_OK ? hr : committed;
}

QString CDataFileImport::ResultsText(const QString &sourcePath) const
{
    const QString file = QDir::toNativeSeparators(sourcePath);
    QString text = QStringLiteral("Import Results:\n\n%1 events and %2 tasks imported from '%3'.")
                       .arg(m_counts.events)
                       .arg(m_counts.tasks)
                       .arg(file);
    if (m_counts.replaced > 0)
        text += QStringLiteral("\n%1 of them replaced the items imported before.").arg(m_counts.replaced);
    if (m_counts.skipped > 0)
        text += QStringLiteral("\n%1 duplicates not imported.").arg(m_counts.skipped);
    if (m_counts.itemTypes > 0)
        text += QStringLiteral("\n%1 item types added.").arg(m_counts.itemTypes);
    if (m_counts.categories > 0)
        text += QStringLiteral("\n%1 categories added.").arg(m_counts.categories);
    if (!IsDamaged())
        return text;
    QStringList unread;
    if (m_unlisted[0])
        unread << QStringLiteral("Its list of events could not be read whole: the events it lists past the "
                                 "damage were not imported.");
    if (m_unlisted[1])
        unread << QStringLiteral(
            "Its list of tasks could not be read whole: the tasks it lists past the damage "
            "were not imported.");
    if (!m_leftOut.IsEmpty())
        unread << QStringLiteral("%1 of its events and tasks could not be read and %2 not imported: %3.")
                      .arg(m_leftOut.Count())
                      .arg(m_leftOut.Count() == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                           m_leftOut.Which());
    if (m_typesUnread)
        unread << QStringLiteral("Its item types and saved filters could not be read and were not imported.");
    if (m_categoriesUnread)
        unread << QStringLiteral("Its category list could not be read and was not imported.");
    return text + QStringLiteral("\n\nPart of '%1' is damaged. ").arg(file) + unread.join(QLatin1Char(' ')) +
           QStringLiteral(" Everything else it holds was imported.");
}
