// CBackupOperation: the whole-file copy behind Back Up.
#include "exchange/backup/BackupOperation.h"

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/CategoryList.h"
#include "core/lists/ItemTypeList.h"
#include "core/lists/MasterList.h"
#include "core/lists/PrintStyleSet.h"
#include "core/storage/DataFile.h"
#include "core/storage/FileReplace.h"
#include "core/storage/FixedObjectStore.h"
#include "core/storage/SameFile.h"
#include "core/system/Profile.h"
#include "exchange/backup/BackupPaths.h"
#include "exchange/backup/dialogs/TargetFile.h"
#include "exchange/datafile/LeftOutItems.h"

#include <QFile>
#include <new>

namespace {

HRESULT CopyRecords(CDataFile &source, CDataFile &target, CLeftOutItems *leftOut)
{
    const auto notLoaded = [&](int kind, std::uint32_t recordId, HRESULT load) {
        return leftOut ? leftOut->PassOver(source, kind, recordId, load) : load;
    };
    // Deleted-marked records go along: other users' copies and synchronisation read the marks.
    HRESULT hr = source.EnumEvents([&](std::uint32_t recordId) -> HRESULT {
        CEventItem event(recordId);
        if (const HRESULT load = source.LoadEvent(event); load != S_OK)
            return notLoaded(CCalendarItem::KindEvent, recordId, load);
        event.SetRecordId(0);
        return target.SaveEvent(event);
    });
    if (hr != S_OK)
        return hr;
    return source.EnumTasks([&](std::uint32_t recordId) -> HRESULT {
        CTaskItem task(recordId);
        if (const HRESULT load = source.LoadTask(task); load != S_OK)
            return notLoaded(CCalendarItem::KindTask, recordId, load);
        task.SetRecordId(0);
        return target.SaveTask(task);
    });
}

// Whether a list's stored blob reads as that list. One that does not is what a calendar opened
// read-only runs on the defaults of.
bool ListReads(int id, const QByteArray &blob, std::uint32_t format)
{
    if (id == kFixedItemTypes) {
        CItemTypeList list;
        bool upgrade = false;
        return list.ReadBlob(blob, format, upgrade) == S_OK && !list.FiltersUnreadable();
    }
    if (id == kFixedMasterCategories)
        return CMasterList().ReadBlob(blob, format > kDataFormat10004) == S_OK;
    if (id == kFixedPrintStyles)
        return CPrintStyleSet().FromBlob(blob) == S_OK;
    return CCategoryList().ReadBlob(blob, true) == S_OK;
}

// A list the source holds only as bytes that do not read goes into the backup as those bytes,
// in the place such bytes are kept (the list saved from memory holds its defaults): what is left
// of it is not lost with the file. Bytes the source kept itself go along too.
HRESULT KeepUnreadableLists(CDataFile &source, CDataFile &target)
{
    HRESULT hr = source.CopyKeptObjectsTo(target);
    for (const int id : {kFixedItemTypes, kFixedMasterCategories, kFixedLocations, kFixedPrintStyles}) {
        if (hr != S_OK)
            break;
        QByteArray blob;
        const HRESULT read = source.ReadFixedObject(id, blob);
        if (read == QV_E_NO_ENTRY || read == QV_E_ITEM_LOAD || read == E_OUT_OF_MEMORY ||
            (read == S_OK && (blob.isEmpty() || ListReads(id, blob, source.GetFormatVersion()))))
            continue;
        const HRESULT copied = source.CopyObjectBytes(id, target, KeptObjectIdOf(id));
        hr = Failed(copied) ? copied : S_OK;
    }
    return hr;
}

bool SavedFromMemory(int id, const CBackupOperation::Lists &lists)
{
    return (id == kFixedItemTypes && lists.itemTypes) || (id == kFixedMasterCategories && lists.masterList) ||
           (id == kFixedLocations && lists.locations);
}

HRESULT CopyFixedObjects(CDataFile &source, CDataFile &target, const CBackupOperation::Lists &lists)
{
    for (int id : {kFixedItemTypes, kFixedMasterCategories, kFixedLocations, kFixedWebPublishOptions,
                   kFixedPrintStyles}) {
        QByteArray blob;
        const HRESULT read = source.ReadFixedObject(id, blob);
        // Publishing options that cannot be read are left out, as is an object an older file
        // never had, and a list saved from memory below (its bytes are kept apart); everything
        // else must come along. Print styles that do not read are kept apart as the lists' bytes
        // are: the restored calendar starts a fresh set instead of carrying the damage on.
        const bool unreadableStyles =
            id == kFixedPrintStyles &&
            (IsUnreadableObjectResult(read) || (read == S_OK && !blob.isEmpty() && !ListReads(id, blob, 0)));
        if (read != S_OK && read != QV_E_NO_ENTRY && id != kFixedWebPublishOptions &&
            !SavedFromMemory(id, lists) && !unreadableStyles)
            return read;
        if (read != S_OK || blob.isEmpty() || unreadableStyles)
            continue;
        if (const HRESULT hr = target.WriteFixedObject(id, blob); hr != S_OK)
            return hr;
    }
    HRESULT hr = S_OK;
    if (lists.itemTypes)
        hr = lists.itemTypes->Save(target);
    if (hr == S_OK && lists.masterList)
        hr = lists.masterList->Save(target);
    if (hr == S_OK && lists.locations)
        hr = lists.locations->Save(target);
    return hr;
}

} // namespace

HRESULT CBackupOperation::BackupDataFile(const QString &backupPath, CDataFile &source, const Lists &lists,
                                         const CDateTime &now, CLeftOutItems *leftOut)
{
    if (!source.IsOpen())
        return HresultFromSystem(6); // no file open
    const QString temporary = CFileReplace::TemporaryPathFor(backupPath);
    if (IsSameFile(backupPath, source.GetPath()) || IsSameFile(temporary, source.GetPath()))
        return HresultFromSystem(SystemError::SharingViolation);
    QFile::remove(temporary); // left by a backup that was stopped
    HRESULT hr = S_OK;
    try {
        CDataFile backup;
        hr = backup.CopyToNewFile(temporary, source);
        if (hr != S_OK)
            return hr;
        backup.SetWriteThrough(false);
        hr = CopyRecords(source, backup, leftOut);
        if (hr == S_OK)
            hr = CopyFixedObjects(source, backup, lists);
        if (hr == S_OK)
            hr = KeepUnreadableLists(source, backup);
        if (hr == S_OK)
            hr = backup.SetLastBackupTime(now);
        if (hr == S_OK)
            hr = backup.SetBackupFlag(true);
        if (hr == S_OK)
            hr = backup.Flush();
        const HRESULT closed = backup.Close();
        if (hr == S_OK)
            hr = closed;
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    // A new backup is private and no more readable than the calendar; one it replaces keeps its
    // own mode, and a file of another kind (its mode was for what it held) lends it no more than
    // it has.
    if (hr == S_OK)
        hr = CFileReplace::TakeAttributesOfCopy(temporary, source.GetPath(), backupPath);
    if (hr == S_OK)
        hr = CFileReplace::Replace(temporary, backupPath,
                                   CTargetFile::Inspect(backupPath).kind == CTargetFile::Kind::Foreign);
    if (hr != S_OK) {
        QFile::remove(temporary);
        return hr;
    }
    if (!source.IsReadOnly()) {
        hr = source.SetLastBackupTime(now);
        if (hr == S_OK)
            hr = source.Flush();
    }
    const QString key = CBackupPaths::FileKey(source.GetCreationTime());
    const QString section = QLatin1String(CBackupPaths::BackupSection);
    WriteProfileString(section, key, source.GetPath());
    WriteProfileString(section, key + QLatin1Char('p'), backupPath);
    WriteProfileString(section, QLatin1String(CBackupPaths::LastBackupName), backupPath);
    return hr;
}
