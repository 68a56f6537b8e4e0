// The import from another data file.
#include "exchange/datafile/DataFileImport.h"

#include "core/document/MessagePort.h"
#include "core/document/PasswordPrompt.h"
#include "core/items/EventItem.h"
#include "core/items/OldExceptionFill.h"
#include "core/items/TaskItem.h"
#include "core/lists/Category.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/DataFile.h"
#include "core/storage/SameFile.h"
#include "exchange/datafile/DataFileCheck.h"
#include "exchange/datafile/NewDataFileCopy.h"

#include <QFileInfo>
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

    const bool firstFormat = source.GetFormatVersion() == kFirstFormat;
    CBulkWrite batch(target);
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
            const HRESULT saved = kind == 1 ? target.SaveEvent(static_cast<CEventItem &>(item))
                                            : target.SaveTask(static_cast<CTaskItem &>(item));
            if (saved == S_OK) {
                ++(replacing ? m_counts.replaced : m_counts.added);
                if (m_progress)
                    m_progress(m_counts.added + m_counts.replaced);
            }
            return saved;
        };
        if (kind == 1)
            return source.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
                CEventItem event(recordId);
                if (const HRESULT load = source.LoadEvent(event); load != S_OK)
                    return load;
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
        return source.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
            CTaskItem task(recordId);
            if (const HRESULT load = source.LoadTask(task); load != S_OK)
                return load;
            if (task.IsFlag28Set())
                return S_OK;
            if (!place(task))
                return S_OK;
            return save(task, task.GetRecordId() != 0);
        });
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
            if (hr == S_OK) {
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
                }
                for (int i = 0; i < sourceTypes.GetFilterCount(); ++i) {
                    const CItemFilter *filter = sourceTypes.GetFilter(i);
                    if (filter && types.FindFilter(filter->GetName()) < 0)
                        types.AddFilter(*filter);
                }
                hr = types.Save(target);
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
            if (hr == S_OK) {
                bool added = false;
                for (int i = 0; i < sourceCategories.GetCount(); ++i) {
                    const CCategory *entry = sourceCategories.GetAt(i);
                    if (entry && categories.Find(entry->GetName(), false) < 0)
                        added = categories.Add(*entry) || added;
                }
                if (added)
                    hr = categories.Save(target);
            }
        }
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    source.Close();
    const HRESULT committed = batch.Commit();
    return hr != S_OK ? hr : committed;
}
