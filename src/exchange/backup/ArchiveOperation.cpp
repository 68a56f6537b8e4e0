// CArchiveOperation: copy into the archive, sync it, then delete from the open file.
#include "exchange/backup/ArchiveOperation.h"

#include "core/dates/DateRules.h"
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
#include "core/storage/FixedObjectStore.h"
#include "core/system/Profile.h"
#include "exchange/backup/ArchiveRules.h"
#include "exchange/backup/BackupPaths.h"
#include "core/storage/SameFile.h"
#include "exchange/backup/FileSafety.h"

#include <QFile>
#include <new>
#include <vector>

namespace {

struct Moved
{
    std::uint32_t recordId = 0;
    bool keepMark = false; // leaves a deleted record behind
};

// A new archive: the source's header (password and key) under its own title and creation
// time, with the source's item types and categories; made beside the target and renamed in.
HRESULT CreateArchive(const QString &path, CDataFile &source, const CDateTime &now)
{
    const QString temporary = CFileSafety::TemporaryPathFor(path);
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
    if (hr == S_OK)
        hr = CFileSafety::ReplaceDurably(temporary, path);
    if (hr != S_OK)
        QFile::remove(temporary);
    return hr;
}

HRESULT OpenArchive(CDataFile &archive, const QString &path, CDataFile &source,
                    const CArchiveOperation::PasswordAsk &askPassword)
{
    HRESULT hr = archive.Open(path, false);
    if (hr == S_OK)
        hr = archive.Validate();
    if (hr == S_OK && archive.GetPasswordState() == CDataFile::PasswordRequired) {
        const std::unique_ptr<CCipher> key = source.GetKey();
        if (!key || archive.CheckPassword(*key) != S_OK)
            hr = askPassword ? askPassword(archive) : QV_E_WRONG_PASSWORD;
    }
    if (hr != S_OK && archive.IsOpen())
        archive.Close();
    return hr;
}

// The open file's item types overwrite the archive's of the same name; new ones come with
// their icons, and saved filters the archive lacks are added.
HRESULT MergeItemTypes(CDataFile &archive, const CItemTypeList &types)
{
    CItemTypeList merged;
    HRESULT hr = merged.Load(archive);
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
    if (hr != S_OK)
        return hr;
    for (int i = 0; i < names.GetCount(); ++i)
        if (merged.Find(names.GetAt(i)->GetName(), true) < 0 && !merged.Add(*names.GetAt(i)))
            return E_OUT_OF_MEMORY;
    return merged.Save(archive);
}

HRESULT CopyItems(CCalendarDocument &document, CDataFile &archive, const CArchiveOperation::Request &request,
                  std::vector<Moved> &events, std::vector<Moved> &tasks)
{
    CDataFile &source = document.GetDataFile();
    HRESULT hr = source.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
        CEventItem event(recordId);
        if (const HRESULT load = source.LoadEvent(event); load != S_OK)
            return load;
        if (!CArchiveRules::IsEventToArchive(event, request.cutOff, request.today, request.archiveLocked))
            return S_OK;
        const bool keepMark = event.GetKeepMark() != 0;
        event.SetRecordId(0);
        event.SetKeepMark(0);
        if (const HRESULT saved = archive.SaveEvent(event); saved != S_OK)
            return saved;
        events.push_back({recordId, keepMark});
        return S_OK;
    });
    if (hr != S_OK)
        return hr;
    return source.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
        CTaskItem task(recordId);
        if (const HRESULT load = source.LoadTask(task); load != S_OK)
            return load;
        if (!CArchiveRules::IsTaskToArchive(task, request.cutOff, request.archiveLocked))
            return S_OK;
        const bool keepMark = task.GetKeepMark() != 0;
        task.SetRecordId(0);
        task.SetKeepMark(0);
        if (const HRESULT saved = archive.SaveTask(task); saved != S_OK)
            return saved;
        tasks.push_back({recordId, keepMark});
        return S_OK;
    });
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
        IsSameFile(CFileSafety::TemporaryPathFor(path), source.GetPath()))
        return HresultFromSystem(SystemError::SharingViolation);

    std::vector<Moved> events, tasks;
    HRESULT hr = S_OK;
    try {
        if (!QFile::exists(path))
            hr = CreateArchive(path, source, GetNow());
        if (hr != S_OK)
            return hr;
        CDataFile archive;
        hr = OpenArchive(archive, path, source, askPassword);
        if (hr != S_OK)
            return hr;
        {
            CBulkWrite batch(archive);
            hr = CopyItems(document, archive, request, events, tasks);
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
        if (hr != S_OK)
            return hr;

        CBulkWrite batch(source);
        for (const auto &[list, isEvent] : {std::pair{&events, true}, std::pair{&tasks, false}}) {
            for (const Moved &item : *list) {
                hr = isEvent ? document.DeleteEvent(item.recordId, item.keepMark, true)
                             : document.DeleteTask(item.recordId, item.keepMark, true);
                if (hr != S_OK)
                    break;
                ++(isEvent ? counts.events : counts.tasks);
            }
            if (hr != S_OK)
                break;
        }
        const HRESULT committed = batch.Commit();
        if (hr == S_OK)
            hr = committed;
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    if (hr != S_OK)
        return hr;

    const QString key = CBackupPaths::FileKey(source.GetCreationTime());
    const QString section = QLatin1String(CBackupPaths::ArchiveSection);
    WriteProfileString(section, key + QLatin1Char('a'), path);
    const double cutOff = request.cutOff.Value();
    WriteProfileBinary(section, key + QStringLiteral("ad"),
                       QByteArray(reinterpret_cast<const char *>(&cutOff), sizeof cutOff));
    WriteProfileInt(section, QLatin1String(CBackupPaths::ArchiveLockedName), request.archiveLocked ? 1 : 0);
    return S_OK;
}
