// CArchiveOperation: list the due items and note the run in the open file, copy them into the
// archive (finding there by unique id what a stopped run left), sync it, then delete them from
// the open file and drop the note.
#include "exchange/backup/ArchiveOperation.h"

#include "core/dates/DateRules.h"
#include "core/document/ArchiveRun.h"
#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/ImageList.h"
#include "core/lists/ItemFilter.h"
#include "core/lists/ItemType.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/Cipher.h"
#include "core/storage/DataFile.h"
#include "core/storage/FileReplace.h"
#include "core/storage/FixedObjectStore.h"
#include "core/storage/SameFile.h"
#include "core/system/Profile.h"
#include "core/system/SystemUtilities.h"
#include "exchange/backup/ArchiveRules.h"
#include "exchange/backup/BackupPaths.h"

#include <QFile>
#include <QMultiHash>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// A new archive: the source's header (password and key) under its own title and creation
// time, with the source's item types and categories; made beside the target and renamed in.
HRESULT CreateArchive(const QString &path, CDataFile &source, const CDateTime &now)
{
    const QString temporary = CFileReplace::TemporaryPathFor(path);
    QFile::remove(temporary);
    HRESULT hr = S_OK;
    {
        CDataFile archive;
        hr = archive.CopyToNewFile(temporary, source);
        if (hr != S_OK)
            return hr;
        archive.SetWriteThrough(false);
        hr = archive.SetTitle(QStringLiteral("Archive : ") + source.GetTitle());
        // Its own settings key, even when made within a second of the calendar itself.
        CDateTime created = now;
        if (!(source.GetCreationTime() < created))
            created = source.GetCreationTime() + CDateSpan(0, 0, 0, 1);
        if (hr == S_OK)
            hr = archive.SetCreationTime(created);
        for (int id : {kFixedItemTypes, kFixedMasterCategories}) {
            QByteArray blob;
            if (hr == S_OK)
                hr = source.ReadFixedObject(id, blob);
            if (hr == S_OK && !blob.isEmpty())
                hr = archive.WriteFixedObject(id, blob);
        }
        if (hr == S_OK)
            hr = archive.Flush();
        const HRESULT closed = archive.Close();
        if (hr == S_OK)
            hr = closed;
    }
    // Private, no more readable than the calendar its items come from, nor than a file of another
    // kind it replaces (the person agreed to that), whose mode was for what that file held.
    if (hr == S_OK)
        hr = CFileReplace::TakeAttributesOfCopy(temporary, source.GetPath(), path);
    if (hr == S_OK)
        hr = CFileReplace::Replace(temporary, path, true);
    if (hr != S_OK)
        QFile::remove(temporary);
    return hr;
}

HRESULT OpenArchive(CDataFile &archive, const QString &path, CDataFile &source,
                    const CArchiveOperation::PasswordAsk &askPassword,
                    const CArchiveOperation::UnprotectedAsk &askUnprotected)
{
    // Nothing is written to an archive that is then refused (its version, its password).
    HRESULT hr = archive.Open(path, false, true);
    if (hr == S_OK)
        hr = archive.Validate();
    if (hr == S_OK && archive.GetPasswordState() == CDataFile::PasswordRequired) {
        const std::unique_ptr<CCipher> key = source.GetKey();
        if (!key || archive.CheckPassword(*key) != S_OK)
            hr = askPassword ? askPassword(archive) : QV_E_WRONG_PASSWORD;
    }
    // Items of a protected calendar go into a file anyone may read only when the person says so.
    if (hr == S_OK && archive.GetPasswordState() == CDataFile::PasswordNone &&
        source.GetPasswordState() == CDataFile::PasswordRequired && !(askUnprotected && askUnprotected(path)))
        hr = QV_E_CANCELLED;
    if (hr == S_OK)
        hr = archive.StartWriting();
    if (hr != S_OK && archive.IsOpen())
        archive.Close();
    return hr;
}

// A list of the archive whose bytes do not read is set aside in the archive as they are (a
// backup of the archive takes them along) and made anew from the calendar's, as the calendar's
// own open does with its lists. False when the bytes do not even read as a block: they stay
// where they are, and the archive keeps the list it has.
bool SetAsideUnreadableList(CDataFile &archive, int id, HRESULT &hr)
{
    hr = archive.KeepUnreadableObject(id);
    const bool kept = hr == S_OK;
    if (hr == S_FALSE || CCalendarDocument::IsUnreadableListResult(hr))
        hr = S_OK;
    return kept;
}

// The open file's item types overwrite the archive's of the same name; new ones come with
// their icons, and saved filters the archive lacks are added.
HRESULT MergeItemTypes(CDataFile &archive, const CItemTypeList &types)
{
    CItemTypeList merged;
    HRESULT hr = merged.Load(archive);
    if (CCalendarDocument::IsUnreadableListResult(hr) || (hr == S_OK && merged.FiltersUnreadable())) {
        const bool typesRead = hr == S_OK; // only the saved filters are lost
        if (!SetAsideUnreadableList(archive, kFixedItemTypes, hr))
            return hr;
        if (!typesRead)
            hr = merged.CreatePredefinedTypes();
    }
    if (hr != S_OK)
        return hr;
    for (int i = 0; i < types.GetTypeCount(); ++i) {
        const CItemType *type = types.GetType(i);
        const int at = merged.FindType(type->GetName());
        if (at < 0) {
            ImagePixels large, small;
            types.GetTypeIcons(i, large, small);
            if (!merged.AddType(*type, large, small))
                break; // the archive's list is full
            continue;
        }
        CItemType *target = merged.GetType(at);
        const std::uint32_t defaults = CItemType::kFlagDefaultEvent | CItemType::kFlagDefaultTask;
        const std::uint32_t keptDefaults = target->GetFlags() & defaults;
        *target = *type;
        target->SetFlags((type->GetFlags() & ~defaults) | keptDefaults);
    }
    for (int i = 0; i < types.GetFilterCount(); ++i) {
        const CItemFilter *filter = types.GetFilter(i);
        if (merged.FindFilter(filter->GetName()) < 0 && !merged.AddFilter(*filter))
            break;
    }
    return merged.Save(archive);
}

HRESULT MergeMasterList(CDataFile &archive, const CMasterList &names)
{
    CMasterList merged;
    HRESULT hr = merged.Load(archive);
    if (CCalendarDocument::IsUnreadableListResult(hr)) {
        merged.RemoveAll();
        if (!SetAsideUnreadableList(archive, kFixedMasterCategories, hr))
            return hr;
    }
    if (hr != S_OK)
        return hr;
    for (int i = 0; i < names.GetCount(); ++i)
        if (merged.Find(names.GetAt(i)->GetName(), true) < 0 && !merged.Add(*names.GetAt(i)))
            return E_OUT_OF_MEMORY;
    return merged.Save(archive);
}

// One kind of item, in two passes. The first lists the items that are due, each with its
// unique id (an item without one gets it first: the id is how a stopped run finds its copy
// again). The second copies them into the archive, unless the archive already holds an item
// under its unique id (a run that was stopped before its deletes): then that copy is kept when
// it is the same and overwritten when the item changed since, so that a second run never
// copies an item twice. Between the two the calendar notes the run, before any copy can be on
// the disk.
template <class Item> class CItemMover
{
  public:
    using Rule = std::function<bool(const Item &)>;

    static HRESULT ListDue(CDataFile &source, const Rule &rule, std::vector<CArchiveRun::Item> &items)
    {
        return Enumerate(source, [&](std::uint32_t recordId) -> HRESULT {
            Item item(recordId);
            if (const HRESULT load = Load(source, item); load != S_OK)
                return load;
            if (!rule(item))
                return S_OK;
            if (item.GetUniqueId().isEmpty()) {
                item.SetUniqueId(MakeUniqueId());
                if (const HRESULT saved = Save(source, item); saved != S_OK)
                    return saved;
            }
            items.push_back({Kind(), recordId, item.GetUniqueId(), item.GetKeepMark() != 0});
            return S_OK;
        });
    }

    static HRESULT Copy(CDataFile &source, CDataFile &archive, const std::vector<CArchiveRun::Item> &items)
    {
        QMultiHash<QString, std::uint32_t> copies;
        HRESULT hr = CArchiveRun::CollectCopies(archive, Kind(), copies);
        for (const CArchiveRun::Item &due : items) {
            if (hr != S_OK)
                break;
            if (due.kind == Kind())
                hr = CopyOne(source, archive, due.recordId, copies);
        }
        return hr;
    }

  private:
    static constexpr bool IsEvent() { return std::is_same_v<Item, CEventItem>; }
    static constexpr int Kind() { return IsEvent() ? CCalendarItem::KindEvent : CCalendarItem::KindTask; }
    static HRESULT Enumerate(CDataFile &file, const CDataFile::ItemCallback &callback)
    {
        return IsEvent() ? file.EnumEvents(callback) : file.EnumTasks(callback);
    }
    static HRESULT Load(CDataFile &file, Item &item)
    {
        if constexpr (IsEvent())
            return file.LoadEvent(item);
        else
            return file.LoadTask(item);
    }
    static HRESULT Save(CDataFile &file, Item &item)
    {
        if constexpr (IsEvent())
            return file.SaveEvent(item);
        else
            return file.SaveTask(item);
    }

    static HRESULT CopyOne(CDataFile &source, CDataFile &archive, std::uint32_t recordId,
                           QMultiHash<QString, std::uint32_t> &copies)
    {
        Item item(recordId);
        if (const HRESULT load = Load(source, item); load != S_OK)
            return load;
        item.SetRecordId(0);
        item.SetKeepMark(0);
        if (const auto it = copies.find(item.GetUniqueId()); it != copies.end()) {
            const std::uint32_t copyId = it.value();
            copies.erase(it); // each copy stands for one item
            Item copy(copyId);
            const HRESULT load = Load(archive, copy);
            if (load == E_OUT_OF_MEMORY)
                return load;
            if (load == S_OK && CArchiveRun::IsCopyOf(copy, item))
                return S_OK;
            item.SetRecordId(copyId);
        }
        return Save(archive, item);
    }
};

HRESULT ListDueItems(CDataFile &source, const CArchiveOperation::Request &request,
                     std::vector<CArchiveRun::Item> &items)
{
    HRESULT hr = CItemMover<CEventItem>::ListDue(
        source,
        [&](const CEventItem &event) {
            return CArchiveRules::IsEventToArchive(event, request.cutOff, request.today,
                                                   request.archiveLocked);
        },
        items);
    if (hr != S_OK)
        return hr;
    return CItemMover<CTaskItem>::ListDue(
        source,
        [&](const CTaskItem &task) {
            return CArchiveRules::IsTaskToArchive(task, request.cutOff, request.archiveLocked);
        },
        items);
}

HRESULT CopyArchivedItems(CDataFile &source, CDataFile &archive, const std::vector<CArchiveRun::Item> &items)
{
    const HRESULT hr = CItemMover<CEventItem>::Copy(source, archive, items);
    return hr != S_OK ? hr : CItemMover<CTaskItem>::Copy(source, archive, items);
}

void RememberRun(const CDataFile &source, const CArchiveOperation::Request &request)
{
    const QString key = CBackupPaths::FileKey(source.GetCreationTime());
    const QString section = QLatin1String(CBackupPaths::ArchiveSection);
    WriteProfileString(section, key + QLatin1Char('a'), request.archivePath);
    const double cutOff = request.cutOff.Value();
    WriteProfileBinary(section, key + QStringLiteral("ad"),
                       QByteArray(reinterpret_cast<const char *>(&cutOff), sizeof cutOff));
    WriteProfileInt(section, QLatin1String(CBackupPaths::ArchiveLockedName), request.archiveLocked ? 1 : 0);
}

} // namespace

HRESULT CArchiveOperation::ArchiveItems(CCalendarDocument &document, const Request &request,
                                        const PasswordAsk &askPassword)
{
    Counts counts;
    return ArchiveItems(document, request, askPassword, counts);
}

HRESULT CArchiveOperation::ArchiveItems(CCalendarDocument &document, const Request &request,
                                        const PasswordAsk &askPassword, Counts &counts)
{
    counts = {};
    CDataFile &source = document.GetDataFile();
    if (!document.IsOpen())
        return HresultFromSystem(6); // no file open
    if (source.IsReadOnly())
        return HresultFromSystem(SystemError::AccessDenied);
    const QString &path = request.archivePath;
    if (IsSameFile(path, source.GetPath()) ||
        IsSameFile(CFileReplace::TemporaryPathFor(path), source.GetPath()))
        return HresultFromSystem(SystemError::SharingViolation);

    CArchiveRun run;
    run.archivePath = path;
    bool noted = false;
    HRESULT hr = S_OK;
    try {
        if (!QFile::exists(path) || request.replaceExisting)
            hr = CreateArchive(path, source, GetNow());
        if (hr != S_OK)
            return hr;
        CDataFile archive;
        hr = OpenArchive(archive, path, source, askPassword, request.askUnprotected);
        if (hr != S_OK)
            return hr;
        hr = ListDueItems(source, request, run.items);
        // The calendar notes the run before the archive can hold any copy (a batch may commit
        // early when the archive's collections grow): should the run stop before its deletes
        // are done, the calendar's next read-write open finishes them.
        if (hr == S_OK && !run.items.empty()) {
            noted = true;
            hr = run.Record(source);
        }
        if (hr == S_OK) {
            CBulkWrite batch(archive);
            hr = CopyArchivedItems(source, archive, run.items);
            if (hr == S_OK)
                hr = MergeItemTypes(archive, document.GetItemTypes());
            if (hr == S_OK)
                hr = MergeMasterList(archive, document.GetMasterList());
            // Nothing leaves the open file before its copy is on the disk.
            if (hr == S_OK)
                hr = batch.Commit();
        }
        const HRESULT closed = archive.Close();
        if (hr == S_OK)
            hr = closed;
        if (hr == S_OK) {
            // The archive holds the items now: the next run is offered the same archive and
            // cut-off, so that it finishes this one should the deletes below not all be done.
            RememberRun(source, request);
            hr = CArchiveRun::DeleteMoved(document, run.items, counts);
        }
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    // The note is for a run that was stopped (the program ended under it), never for one that
    // reports a failure: what it moved stays moved, what it did not stays in the calendar (any
    // copy the archive holds already is found by the next run, by the unique ids).
    if (noted) {
        const HRESULT cleared = CArchiveRun::Clear(source);
        if (hr == S_OK)
            hr = cleared;
    }
    return hr;
}
