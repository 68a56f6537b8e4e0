// CArchiveRun: the note of a run of Archive in the calendar's file, the deletes Archive makes
// through the document, and the read-write open's finishing of a run that was stopped.
#include "core/document/ArchiveRun.h"

#include "core/document/CalendarDocument.h"
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/ArchiveReader.h"
#include "core/storage/ArchiveWriter.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/Cipher.h"
#include "core/storage/DataFile.h"
#include "core/storage/FixedObjectStore.h"
#include "core/storage/MemoryStream.h"
#include "core/storage/SameFile.h"

#include <QtGlobal>
#include <memory>
#include <new>

namespace {

// The note's layout, as every fixed object's: tag, length, 12 plain bytes; then, enciphered,
// the tag and length again, the version, the archive's path, the count and per item its kind,
// record id and unique id, and the tag once more.
constexpr std::uint32_t kTag = 0xFF415243;
constexpr std::uint32_t kVersion = 1;
constexpr qsizetype kPlainLength = 12;
// The smallest item in the note: kind, record id and an empty unique id's length byte.
constexpr qsizetype kSmallestItem = 9;

// A note that is written must reach the disk before anything relies on it; a file that syncs
// every change has done so already.
HRESULT MakeDurable(CDataFile &file)
{
    return file.InBatch() || !file.GetWriteThrough() ? file.Flush() : S_OK;
}

template <class Item> QByteArray ComparableRecord(Item item)
{
    item.SetRecordId(0);
    item.SetKeepMark(0);
    CMemoryStream stream;
    item.Write(stream);
    return QByteArray(reinterpret_cast<const char *>(stream.GetBuffer()), qsizetype(stream.GetPosition()));
}

HRESULT Load(CDataFile &file, CEventItem &event)
{
    return file.LoadEvent(event);
}
HRESULT Load(CDataFile &file, CTaskItem &task)
{
    return file.LoadTask(task);
}

// The archive of a stopped run, opened for reading with the calendar's own key (the key Archive
// gives a new archive); nobody is asked for a password at an open.
HRESULT OpenArchive(CDataFile &archive, const QString &path, CDataFile &calendar)
{
    // Whatever the note says, the calendar never counts as its own archive.
    if (IsSameFile(path, calendar.GetPath()))
        return HresultFromSystem(SystemError::SharingViolation);
    // For writing where it can be: the stopped run may have left entries of its archive half
    // made, and only a writer's open clears them. Read-only when someone else writes it or
    // the file may not be written. The writer writes nothing (not even its open's mending)
    // before the archive is found to be one the calendar's key opens.
    HRESULT hr = archive.Open(path, false, true);
    if (hr != S_OK)
        hr = archive.Open(path, true);
    if (hr == S_OK)
        hr = archive.Validate();
    if (hr == S_OK && archive.GetPasswordState() == CDataFile::PasswordRequired) {
        const std::unique_ptr<CCipher> key = calendar.GetKey();
        hr = key ? archive.CheckPassword(*key) : QV_E_WRONG_PASSWORD;
    }
    if (hr == S_OK)
        hr = archive.StartWriting();
    return hr;
}

// Whether the noted item is still in the calendar as the archive holds it; its keep-deleted
// mark is read on the way. An item deleted, replaced (another unique id in its slot), changed
// since or left as a deleted record stays as it is.
template <class Item>
HRESULT IsInArchive(CDataFile &calendar, CDataFile &archive, const QMultiHash<QString, std::uint32_t> &copies,
                    const CArchiveRun::Item &noted, bool &inArchive, bool &keepMark)
{
    inArchive = false;
    Item item(noted.recordId);
    const HRESULT load = Load(calendar, item);
    if (load == E_OUT_OF_MEMORY)
        return load;
    if (load != S_OK || noted.uniqueId.isEmpty() || item.GetUniqueId() != noted.uniqueId ||
        item.HasFlag(CCalendarItem::FlagDeleted))
        return S_OK;
    keepMark = item.GetKeepMark() != 0;
    for (auto it = copies.find(noted.uniqueId); it != copies.end() && it.key() == noted.uniqueId; ++it) {
        Item copy(it.value());
        const HRESULT loaded = Load(archive, copy);
        if (loaded == E_OUT_OF_MEMORY)
            return loaded;
        if (loaded == S_OK && CArchiveRun::IsCopyOf(copy, item)) {
            inArchive = true;
            break;
        }
    }
    return S_OK;
}

// The noted items the archive holds: those the open may delete.
HRESULT ItemsInArchive(CDataFile &calendar, CDataFile &archive, const CArchiveRun &run,
                       std::vector<CArchiveRun::Item> &found)
{
    QMultiHash<QString, std::uint32_t> copies[2];
    HRESULT hr = CArchiveRun::CollectCopies(archive, CCalendarItem::KindEvent, copies[0]);
    if (hr == S_OK)
        hr = CArchiveRun::CollectCopies(archive, CCalendarItem::KindTask, copies[1]);
    for (const CArchiveRun::Item &noted : run.items) {
        if (hr != S_OK)
            break;
        bool inArchive = false, keepMark = false;
        hr = noted.kind == CCalendarItem::KindEvent
                 ? IsInArchive<CEventItem>(calendar, archive, copies[0], noted, inArchive, keepMark)
                 : IsInArchive<CTaskItem>(calendar, archive, copies[1], noted, inArchive, keepMark);
        if (hr == S_OK && inArchive)
            found.push_back({noted.kind, noted.recordId, noted.uniqueId, keepMark});
    }
    return hr;
}

} // namespace

HRESULT CArchiveRun::Record(CDataFile &file) const
{
    QByteArray blob;
    try {
        CArchiveWriter ar(blob);
        ar.WriteU32(kTag);
        ar.WriteU32(0); // the length, filled in at the end
        ar.WriteU32(std::uint32_t(kPlainLength));
        ar.WriteU32(kTag);
        ar.WriteU32(0);
        ar.WriteU32(kVersion);
        ar.WriteString(archivePath);
        ar.WriteU32(std::uint32_t(items.size()));
        for (const Item &item : items) {
            ar.WriteU32(std::uint32_t(item.kind));
            ar.WriteU32(item.recordId);
            ar.WriteString(item.uniqueId);
        }
        ar.WriteU32(kTag);
        if (!ar.FinishFixedObjectBlob(kPlainLength))
            return HresultFromSystem(SystemError::DiskFull);
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    const HRESULT hr = file.WriteFixedObject(kFixedArchiveRun, blob);
    return hr == S_OK ? MakeDurable(file) : hr;
}

HRESULT CArchiveRun::Read(CDataFile &file, CArchiveRun &run)
{
    run = {};
    QByteArray blob;
    const HRESULT hr = file.ReadFixedObject(kFixedArchiveRun, blob);
    if (hr == QV_E_NO_ENTRY || hr == QV_E_ITEM_LOAD || (hr == S_OK && blob.isEmpty()))
        return S_FALSE;
    if (hr != S_OK)
        return hr;
    try {
        CArchiveReader ar(blob);
        std::uint32_t tag = 0, length = 0, plain = 0, tag2 = 0, length2 = 0, version = 0, count = 0;
        if (!ar.ReadU32(tag) || !ar.ReadU32(length) || !ar.ReadU32(plain) || !ar.ReadU32(tag2) ||
            !ar.ReadU32(length2) || !ar.ReadU32(version) || tag != kTag || tag2 != kTag ||
            length != length2 || version != kVersion || !ar.ReadString(run.archivePath) ||
            !ar.ReadU32(count) || qsizetype(count) > ar.Remaining() / kSmallestItem)
            return QV_E_CORRUPT;
        run.items.resize(count);
        for (Item &item : run.items) {
            std::uint32_t kind = 0;
            if (!ar.ReadU32(kind) || !ar.ReadU32(item.recordId) || !ar.ReadString(item.uniqueId) ||
                (kind != CCalendarItem::KindEvent && kind != CCalendarItem::KindTask))
                return QV_E_CORRUPT;
            item.kind = int(kind);
        }
        if (!ar.ReadU32(tag) || tag != kTag)
            return QV_E_CORRUPT;
    } catch (const std::bad_alloc &) {
        run = {};
        return E_OUT_OF_MEMORY;
    }
    return S_OK;
}

std::vector<std::uint32_t> CArchiveRun::NotedIds(CDataFile &file)
{
    std::vector<std::uint32_t> ids;
    CArchiveRun run;
    if (Read(file, run) == S_OK) {
        for (const Item &item : run.items)
            ids.push_back(item.recordId);
    }
    return ids;
}

HRESULT CArchiveRun::Clear(CDataFile &file)
{
    if (!file.IsOpen() || file.IsReadOnly())
        return HresultFromSystem(SystemError::AccessDenied);
    // The object goes altogether rather than stay empty: a file no run is pending in looks as
    // any other data file.
    const HRESULT hr = file.GetStorageFile().DeleteObject(kFixedArchiveRun);
    return hr == S_OK ? MakeDurable(file) : hr;
}

HRESULT CArchiveRun::DeleteMoved(CCalendarDocument &document, const std::vector<Item> &items, Counts &counts)
{
    CBulkWrite batch(document.GetDataFile());
    HRESULT hr = S_OK;
    for (const Item &item : items) {
        const bool event = item.kind == CCalendarItem::KindEvent;
        hr = event ? document.DeleteEvent(item.recordId, item.keepMark, true)
                   : document.DeleteTask(item.recordId, item.keepMark, true);
        if (hr != S_OK)
            break;
        ++(event ? counts.events : counts.tasks);
    }
    const HRESULT committed = batch.Commit();
    return hr != S_OK ? hr : committed;
}

HRESULT CArchiveRun::FinishStopped(CCalendarDocument &document)
{
    CDataFile &file = document.GetDataFile();
    if (!file.IsOpen() || file.IsReadOnly())
        return S_OK;
    CArchiveRun run;
    HRESULT hr = Read(file, run);
    if (hr == S_FALSE)
        return S_OK;
    const QByteArray calendar = file.GetPath().toLocal8Bit();
    if (hr == QV_E_CORRUPT) {
        // Nothing can finish a run whose note does not read; its items are in the calendar, and
        // the next Archive finds their copies by their unique ids.
        qWarning("The note of a stopped Archive run in %s does not read and is dropped; the next Archive "
                 "finishes that run",
                 calendar.constData());
        return Clear(file);
    }
    if (hr != S_OK) {
        qWarning("The note of a stopped Archive run in %s cannot be read (0x%08x); the next open tries again",
                 calendar.constData(), unsigned(hr));
        return hr;
    }
    std::vector<Item> found;
    try {
        CDataFile archive;
        hr = OpenArchive(archive, run.archivePath, file);
        if (hr == S_OK)
            hr = ItemsInArchive(file, archive, run, found);
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    if (hr != S_OK) {
        // Nothing is deleted on the word of an archive that cannot be read; the note stays for
        // the next Archive into that file, which finishes the run by the unique ids.
        qWarning("A stopped Archive run into %s is not finished: the archive does not open or read (0x%08x); "
                 "its %d items stay in %s until the next Archive into that file",
                 run.archivePath.toLocal8Bit().constData(), unsigned(hr), int(run.items.size()),
                 calendar.constData());
        return hr;
    }
    Counts counts;
    hr = DeleteMoved(document, found, counts);
    if (hr == S_OK)
        hr = Clear(file);
    if (hr != S_OK)
        qWarning("Finishing a stopped Archive run into %s failed (0x%08x); the next open of %s tries again",
                 run.archivePath.toLocal8Bit().constData(), unsigned(hr), calendar.constData());
    return hr;
}

HRESULT CArchiveRun::CollectCopies(CDataFile &archive, int kind, QMultiHash<QString, std::uint32_t> &copies)
{
    // A record that does not read is passed over: it can neither match nor be harmed.
    const auto note = [&copies](const CCalendarItem &item, HRESULT load) -> HRESULT {
        if (load == E_OUT_OF_MEMORY)
            return load;
        if (load == S_OK && !item.GetUniqueId().isEmpty())
            copies.insert(item.GetUniqueId(), item.GetRecordId());
        return S_OK;
    };
    try {
        if (kind == CCalendarItem::KindEvent)
            return archive.EnumEvents([&](std::uint32_t recordId) {
                CEventItem event(recordId);
                const HRESULT load = archive.LoadEvent(event);
                return note(event, load);
            });
        return archive.EnumTasks([&](std::uint32_t recordId) {
            CTaskItem task(recordId);
            const HRESULT load = archive.LoadTask(task);
            return note(task, load);
        });
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
}

bool CArchiveRun::IsCopyOf(const CEventItem &copy, const CEventItem &item)
{
    return ComparableRecord(copy) == ComparableRecord(item);
}

bool CArchiveRun::IsCopyOf(const CTaskItem &copy, const CTaskItem &item)
{
    return ComparableRecord(copy) == ComparableRecord(item);
}
