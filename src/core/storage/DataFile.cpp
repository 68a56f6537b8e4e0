// The data file: whole-file operations, collections of record ids, enciphered records and
// the fixed objects. Typed item operations are in the second half.
#include "core/storage/DataFile.h"

#include "core/dates/DateRules.h"
#include "core/items/CalendarItem.h"
#include "core/items/EventItem.h"
#include "core/items/ItemRecord.h"
#include "core/items/ItemSummary.h"
#include "core/items/TaskItem.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/storage/ArchiveException.h"
#include "core/storage/Cipher.h"
#include "core/storage/Crc32.h"
#include "core/storage/FolderSync.h"
#include "core/storage/MemoryStream.h"
#include "core/system/SystemUtilities.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

using namespace DataFileLayout;

namespace {
constexpr HRESULT kInvalidArgument = HresultFromSystem(SystemError::InvalidParameter);
constexpr HRESULT kAccessDenied = HresultFromSystem(SystemError::AccessDenied);
constexpr HRESULT kNotOpen = HresultFromSystem(6); // invalid handle
constexpr HRESULT kBadKind = QV_E_CANCELLED;       // 0x80040502
constexpr int kKindEvent = 1;
constexpr int kKindTask = 2;

// Every object a data file has from its creation on, in the order they are made.
constexpr std::uint32_t kStandardObjects[] = {
    EventCollection,         kFixedItemTypes,   kFixedMasterCategories, kFixedLocations,
    kFixedWebPublishOptions, kFixedPrintStyles, TaskCollection};

// Records larger than this are checked against the file size before a buffer is made for
// them, so that a damaged block size cannot ask for gigabytes.
constexpr std::uint32_t kLargeRecord = 1u << 20;

// Slots a reader enumerates under one set of locks before it lets a waiting writer in.
constexpr std::uint32_t kReaderBatchSlots = 256;
// The most room a record buffer keeps between reads.
constexpr qsizetype kKeptRecordBuffer = 64 * 1024;

std::uint32_t SlotLimit(std::uint32_t collection)
{
    return collection == EventCollection ? MaxEventSlots : MaxTaskSlots;
}

int HintIndex(std::uint32_t collection)
{
    return collection == EventCollection ? 0 : 1;
}

// The last bytes of a record that tell whether it ends in a unique id: a GUID's 36 bytes with
// their length word and NUL, the 50 zeros and at most 15 of padding.
constexpr std::uint32_t kIdTailBytes = 7 * CCipher::BlockSize;

// The collection a record id belongs to; false for ids that are no record's.
bool CollectionOfId(std::uint32_t id, std::uint32_t &collection)
{
    if (id >= EventCollection + FirstSlotOffset && id < EventCollection + FirstSlotOffset + MaxEventSlots) {
        collection = EventCollection;
        return true;
    }
    if (id >= TaskCollection + FirstSlotOffset && id < TaskCollection + FirstSlotOffset + MaxTaskSlots) {
        collection = TaskCollection;
        return true;
    }
    return false;
}

// Milliseconds of a steady clock, as the 32-bit tick count the record stamp mixes in.
std::uint32_t TickCount()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// A value a slot can hold; anything else is damage (a free-list link a power loss left there).
bool IsSlotValue(std::uint32_t value)
{
    return value == SlotFree || value == SlotReserved || value == SlotEvent || value == SlotTask;
}

bool IsSet(const CDateTime &t)
{
    return t.IsValid() && t.Value() != 0.0;
}

std::uint32_t Get32(const void *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
} // namespace

CDataFile::CDataFile()
{
    m_storage.SetWriteBarriers(m_writeThrough);
    // The open's mending settles what the record tells before the record goes (ApplyMending).
    m_storage.SetKeepOpenRecord(true);
}

CDataFile::~CDataFile()
{
    Close();
}

void CDataFile::ResetState()
{
    m_formatVersion = 0;
    m_passwordState = PasswordUnknown;
    m_path.clear();
    m_freeHint[0] = m_freeHint[1] = 0;
    m_slotMemo[0] = m_slotMemo[1] = BlockMemo();
    m_slotPiece[0] = m_slotPiece[1] = SlotPiece();
    m_eventReach.Clear();
    LetGoOfKeptRecords();
    m_mendPending = false;
    m_proof = Proof();
    m_describePending = false;
    m_startChangedNothing = false;
    for (ReaderSlots &reading : m_readerSlots)
        reading = ReaderSlots();
    m_findings = OpenFindings();
    m_refused.clear();
    m_heldSlots.clear();
}

HRESULT CDataFile::RefuseWrites() const
{
    if (!m_storage.IsOpen())
        return kNotOpen;
    // The engine would drop the writes and report success; a save that did not happen must
    // not look as if it had.
    if (m_storage.IsReadOnly())
        return kAccessDenied;
    // A protected file takes no change of any kind before its password was checked.
    return m_storage.NeedsKey() ? QV_E_ENCIPHER : S_OK;
}

// ---------------------------------------------------------------------------------------
// Whole file

HRESULT CDataFile::MakeObjects(CStorageFile &file)
{
    for (const std::uint32_t id : kStandardObjects) {
        std::uint32_t offset = 0;
        HRESULT hr = file.ReclaimEntry(id);
        if (hr == S_OK)
            hr = file.OpenOrCreateObject(id, offset);
        if (hr != S_OK)
            return hr;
        if ((hr = file.ReleaseObject(id)) != S_OK)
            return hr;
    }
    return S_OK;
}

HRESULT CDataFile::Create(const QString &path, const QString &title, const QString &password)
{
    CStorageFile file;
    HRESULT hr = file.Create(path);
    if (hr != S_OK)
        return hr; // nothing was made (an existing file is never touched)
    hr = MakeObjects(file);
    if (hr == S_OK)
        hr = file.SetTitle(title);
    if (hr == S_OK)
        hr = file.SetPassword(password);
    if (hr == S_OK)
        hr = file.WriteFormatVersion(kCurrentFormatVersion);
    if (hr == S_OK)
        hr = file.Flush();
    const HRESULT closed = file.Close();
    if (hr == S_OK)
        hr = closed;
    // The new name must survive a power loss as the file's bytes do.
    if (hr == S_OK)
        hr = SyncFolderOf(path);
    if (hr != S_OK)
        QFile::remove(path);
    return hr;
}

HRESULT CDataFile::CopyToNewFile(const QString &path, CDataFile &source)
{
    if (&source == this || !source.IsOpen())
        return kInvalidArgument;
    Close();
    HRESULT hr = m_storage.Create(path);
    if (hr != S_OK)
        return hr;
    try {
        hr = MakeObjects(m_storage);
        if (hr == S_OK)
            hr = m_storage.CopyHeaderFrom(source.m_storage);
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    if (hr != S_OK) {
        m_storage.Close();
        QFile::remove(path);
        return hr;
    }
    m_formatVersion = source.m_formatVersion;
    m_passwordState = source.m_passwordState;
    m_path = path;
    return S_OK;
}

HRESULT CDataFile::Open(const QString &path, bool readOnly, bool writeLater)
{
    Close();
    HRESULT hr = m_storage.OpenExisting(path, readOnly, writeLater);
    if (hr != S_OK)
        return hr;
    hr = MakeObjects(m_storage);
    if (hr != S_OK) {
        m_storage.Close();
        return hr;
    }
    m_path = path;
    // A writer that did not wait: the storage has finished and checked what it could by itself;
    // the items are looked at once the key is known (a protected file changes nothing before).
    if (!m_storage.IsReadOnly() && m_storage.GetStickyError() == S_OK) {
        m_mendPending = true;
        MendOnceKeyed();
    }
    return S_OK;
}

HRESULT CDataFile::StartWriting()
{
    if (!IsOpen() || !m_storage.IsWritingDeferred())
        return S_OK;
    if (m_storage.NeedsKey())
        return QV_E_ENCIPHER;
    // Decided while nothing is written yet (the proof the reading part of the open took, when it
    // took one): damage too wide to mend leaves the file as it was, open for reading only.
    const bool proven = TakeProof() == S_OK && m_proof.taken;
    COpenMending::Plan plan = std::move(m_proof.plan);
    const bool planned = proven || PlanMending(plan) == S_OK;
    if (planned && plan.readOnly) {
        ReadAsMended(plan);
        NoteFindings(plan, true);
        m_proof.plan = std::move(plan);
        return QV_E_DAMAGED;
    }
    m_proof = Proof();
    for (ReaderSlots &reading : m_readerSlots)
        reading = ReaderSlots();
    HRESULT hr = m_storage.StartWriting();
    // What the reader part of the open kept of slots is let go: the writer's open may have changed
    // them. Records kept and the days events reach stay where the plan changes no item: the open
    // then writes only what its reading already saw as written (a stopped change finished, blocks
    // nothing names freed, reserved slots settled by their records).
    m_freeHint[0] = m_freeHint[1] = 0;
    m_slotMemo[0] = m_slotMemo[1] = BlockMemo();
    m_slotPiece[0] = m_slotPiece[1] = SlotPiece();
    m_startChangedNothing = hr == S_OK && planned && !plan.Any();
    if (!m_startChangedNothing) {
        m_eventReach.Clear();
        LetGoOfKeptRecords();
    }
    if (hr != S_OK)
        return hr;
    if ((hr = MakeObjects(m_storage)) != S_OK)
        return hr;
    if (planned) {
        NoteFindings(plan, false);
        ApplyMending(plan);
    } else {
        // Tidying only: a failure here shows again where it matters.
        m_storage.RetireIntent();
        m_storage.FreeUnreferencedBlocks(nullptr, nullptr, {}, nullptr, false);
    }
    if (m_formatVersion == kCurrentFormatVersion) {
        // As Validate does for a writer: see there.
        SettleReservedSlots(EventCollection, SlotEvent);
        SettleReservedSlots(TaskCollection, SlotTask);
    }
    if (m_startChangedNothing)
        m_keptWrites = m_storage.GetWritesMade();
    return S_OK;
}

HRESULT CDataFile::MoveTo(const QString &path)
{
    const HRESULT hr = m_storage.MoveTo(path);
    if (hr == S_OK)
        m_path = path;
    return hr;
}

namespace {
CDataFile::DeletesUnderWayReader &DeletesUnderWay()
{
    static CDataFile::DeletesUnderWayReader reader;
    return reader;
}
} // namespace

void CDataFile::SetDeletesUnderWayReader(DeletesUnderWayReader reader)
{
    DeletesUnderWay() = std::move(reader);
}

HRESULT CDataFile::PlanMending(COpenMending::Plan &plan)
{
    COpenMending::Facts facts;
    // Each collection's slots, from the block its entry names; from the free space it names, what
    // is left there of them. Read while the census holds the entries, so that a reader beside a
    // writer reads slots and entries of the same moment.
    const auto readSlots = [&] {
        for (const std::uint32_t collection : {EventCollection, TaskCollection})
            ReadCensusSlots(collection, facts);
    };
    HRESULT hr = m_storage.TakeCensus(facts.census, readSlots);
    if (hr != S_OK)
        return hr;
    facts.record = m_storage.GetOpenRecord();
    if (DeletesUnderWay())
        facts.deletesUnderWay = DeletesUnderWay()(*this);
    facts.readHeads = [this](std::vector<BlockHead> &heads) { m_storage.ReadBlockHeads(heads); };
    plan = COpenMending::Decide(facts);
    return S_OK;
}

void CDataFile::ReadCensusSlots(std::uint32_t collection, COpenMending::Facts &facts)
{
    const int c = HintIndex(collection);
    const auto it = std::find_if(facts.census.entries.begin(), facts.census.entries.end(),
                                 [collection](const CensusEntry &e) { return e.id == collection; });
    if (it == facts.census.entries.end() || !it->present || it->dataOffset == 0)
        return;
    QByteArray bytes;
    if (it->place == CensusPlace::InUse || it->place == CensusPlace::Unflagged) {
        // No further than the slots a collection can have (the census found the block in the file).
        bytes.resize(qsizetype(std::min(facts.census.collectionUsable[c], 4 * SlotLimit(collection))));
        if (m_storage.ReadAt(it->dataOffset, bytes.data(), std::size_t(bytes.size())) != S_OK)
            bytes.clear();
    } else if (m_storage.SalvageDanglingData(it->dataOffset, bytes) == S_OK && !bytes.isEmpty()) {
        facts.salvaged[c] = true;
    }
    const std::uint32_t count = std::min(std::uint32_t(bytes.size() / 4), SlotLimit(collection));
    facts.slotValues[c].resize(count);
    if (count > 0)
        std::memcpy(facts.slotValues[c].data(), bytes.constData(), 4ull * count);
}

HRESULT CDataFile::TakeProof()
{
    if (m_proof.taken || !IsOpen() || !IsReadOnly())
        return m_proof.result;
    m_proof.taken = true;
    COpenMending::Plan plan;
    HRESULT hr = PlanMending(plan);
    // Another program's writer may be in the middle of a change: what is found damaged counts once
    // a second look finds the same (a writer's own open that has not written yet needs none).
    for (int look = 0; hr == S_OK && plan.Any() && !m_storage.IsWritingDeferred() && look < 2; ++look) {
        COpenMending::Plan again;
        if (PlanMending(again) != S_OK)
            break;
        const bool same = again.SameFindings(plan);
        plan = std::move(again);
        if (same)
            break;
    }
    m_proof.result = hr;
    if (hr != S_OK)
        return hr;
    ReadAsMended(plan);
    m_findings = OpenFindings();
    // Damage a writer's open would not mend, and a broken chain, leave the file for reading only.
    m_findings.readOnly = plan.readOnly || plan.chainBroken;
    m_findings.lost = plan.lost;
    m_findings.hidden = plan.hidden;
    for (const std::uint32_t id : plan.clearedObjects) {
        if (id >= kFixedItemTypes && id <= kFixedLocations)
            m_findings.clearedLists.push_back(int(id));
    }
    m_proof.plan = std::move(plan);
    m_describePending = !m_proof.plan.hidden.empty() || !m_proof.plan.unclaimed.empty();
    if (!m_storage.NeedsKey())
        DescribeFindings(m_proof.plan);
    return S_OK;
}

void CDataFile::ReadAsMended(const COpenMending::Plan &plan)
{
    m_refused = plan.unshown;
    std::vector<CStorageFile::ReaderMend> mends;
    for (const COpenMending::Plan::EntryMend &m : plan.entryMends) {
        CStorageFile::ReaderMend mend;
        mend.id = m.id;
        std::memcpy(mend.seen.data(), &m.seenOffset, 4);
        mend.seen[4] = m.seenPresent ? 1 : 0;
        std::memcpy(mend.read.data(), &m.offset, 4);
        mend.read[4] = m.present ? 1 : 0;
        mends.push_back(mend);
    }
    m_storage.SetReaderMends(std::move(mends), plan.inUseAgain);
    for (const std::uint32_t collection : {EventCollection, TaskCollection}) {
        ReaderSlots &reading = m_readerSlots[HintIndex(collection)];
        reading = ReaderSlots();
        std::uint32_t owner = 0;
        for (const COpenMending::Plan::SlotMend &mend : plan.slotMends) {
            if (CollectionOfId(mend.id, owner) && owner == collection)
                reading.mends.push_back(mend);
        }
        reading.rebuilt = plan.rebuild[HintIndex(collection)];
        if (!reading.rebuilt && reading.mends.empty())
            continue;
        if (reading.rebuilt)
            reading.values = plan.rebuilt[HintIndex(collection)];
        reading.dataOffset = kNoSlot;
        SlotArray slotArray;
        if (m_storage.BeginReadBatch() == S_OK) {
            if (OpenSlots(collection, slotArray) == S_OK) {
                reading.dataOffset = slotArray.dataOffset;
                CloseSlots(collection, slotArray);
            }
            m_storage.EndReadBatch();
        }
        reading.active = true;
    }
}

const CDataFile::ReaderSlots *CDataFile::MendedSlots(std::uint32_t collection, HRESULT opened,
                                                     const SlotArray &slotArray)
{
    ReaderSlots &reading = m_readerSlots[HintIndex(collection)];
    if (!reading.active || !IsReadOnly())
        return nullptr;
    const std::uint32_t now = opened == S_OK ? slotArray.dataOffset : kNoSlot;
    if (now != reading.dataOffset) {
        // A writer has written the collection anew since: its slots are read as they stand.
        reading = ReaderSlots();
        return nullptr;
    }
    return &reading;
}

void CDataFile::DescribeFindings(const COpenMending::Plan &plan)
{
    m_describePending = false;
    m_findings.hiddenRecords.clear();
    m_findings.unclaimed.clear();
    for (const std::uint32_t id : plan.hidden) {
        OpenFindings::Record record;
        if (DescribeItem(id, record))
            m_findings.hiddenRecords.push_back(record);
    }
    for (const std::uint32_t offset : plan.unclaimed) {
        OpenFindings::Record record;
        if (DescribeBlock(offset, record))
            m_findings.unclaimed.push_back(record);
    }
}

HRESULT CDataFile::ApplyMending(const COpenMending::Plan &plan, bool keepToRecord)
{
    // What the record of the last change proves is on the disk before the record goes, so that
    // an open cut off anywhere decides the same again: a delete whose slot was not given up, and
    // the entries that name what their items cannot own (the block that change released among
    // them), which name nothing afterwards. Nothing is freed by that, and what they named stays
    // its owner's (a collection or list written anew would free it).
    HRESULT hr = S_OK;
    for (const COpenMending::SlotWrite &w : plan.recordSettles) {
        if (hr == S_OK)
            hr = SetSlotValue(w.id, w.value);
    }
    const bool dropping = !keepToRecord && !plan.clearOffsets.empty();
    for (std::size_t i = 0; dropping && i < plan.clearOffsets.size(); ++i) {
        if (hr == S_OK)
            hr = m_storage.DropDanglingEntry(plan.clearOffsets[i]);
        ForgetSlotMemo(plan.clearOffsets[i]);
    }
    if (hr == S_OK && (!plan.recordSettles.empty() || dropping))
        hr = m_storage.Flush();
    if (hr == S_OK)
        hr = m_storage.RetireIntent();
    if (hr == S_OK && keepToRecord) {
        // Half-made entries of a batch cut off are cleared all the same; nothing is freed.
        return m_storage.FreeUnreferencedBlocks(nullptr, nullptr, StoredIds(), nullptr, false);
    }
    if (hr != S_OK)
        return hr;
    for (const std::uint32_t id : plan.restoreFlags) {
        if (hr == S_OK)
            hr = m_storage.ReclaimEntry(id);
    }
    for (const COpenMending::SlotWrite &w : plan.slotWrites) {
        if (hr == S_OK)
            hr = SetSlotValue(w.id, w.value);
    }
    for (const std::uint32_t collection : {EventCollection, TaskCollection}) {
        const int c = HintIndex(collection);
        if (hr != S_OK || !plan.rebuild[c])
            continue;
        // Written whole before the collection names it.
        std::vector<std::uint32_t> slotValues = plan.rebuilt[c];
        slotValues.resize(std::max<std::size_t>(slotValues.size(), 1), SlotFree);
        hr = m_storage.ReplaceObjectData(collection, slotValues.data(), std::uint32_t(4 * slotValues.size()),
                                         true);
        ForgetSlotMemo(collection);
        m_freeHint[c] = 0;
    }
    if (hr == S_OK)
        hr = m_storage.Flush();
    // Blocks nothing names are a cut-off change's leftovers, unless an item is lost: then one of
    // them may be its record, and none is freed. Where the census found none, nothing half made
    // and nothing named twice, and the plan changed nothing, the tidy-up has nothing to look at.
    // Where it was plain but for blocks nothing names, those are freed as any change frees a block.
    const bool changed = !plan.recordSettles.empty() || !plan.clearOffsets.empty() ||
                         !plan.restoreFlags.empty() || !plan.slotWrites.empty() || plan.rebuild[0] ||
                         plan.rebuild[1];
    if (hr == S_OK && !changed && plan.plain && !plan.keepUnnamed) {
        for (const std::uint32_t offset : plan.unnamed) {
            if ((hr = m_storage.FreeBlock(offset)) != S_OK)
                break;
        }
        if (hr == S_OK && !plan.unnamed.empty())
            hr = m_storage.Barrier();
    } else if (hr == S_OK && (changed || !plan.tidy)) {
        hr = m_storage.FreeUnreferencedBlocks(nullptr, nullptr, {}, nullptr, !plan.keepUnnamed);
    }
    // The block the last change released is no lost item's record: its record said whose it was.
    if (hr == S_OK && plan.keepUnnamed && plan.freeReleased != 0)
        hr = m_storage.FreeBlock(plan.freeReleased);
    m_storage.ForgetCheckedChain();
    return hr;
}

std::function<bool(std::uint32_t)> CDataFile::StoredIds()
{
    // The ids the collections count as stored, read when an entry without its present flag is
    // met: such an entry of theirs keeps its record.
    auto stored = std::make_shared<std::optional<std::vector<std::uint32_t>>>();
    return [this, stored](std::uint32_t id) {
        if (!*stored) {
            stored->emplace();
            for (const std::uint32_t collection : {EventCollection, TaskCollection}) {
                QByteArray slotBytes;
                std::uint32_t usable = 0;
                if (m_storage.ReadObjectData(collection, -1, slotBytes, usable) != S_OK)
                    continue;
                const std::uint32_t storedValue = collection == EventCollection ? SlotEvent : SlotTask;
                const std::uint32_t count =
                    std::min(std::uint32_t(slotBytes.size() / 4), SlotLimit(collection));
                for (std::uint32_t i = 0; i < count; ++i)
                    if (Get32(slotBytes.constData() + 4 * i) == storedValue)
                        (*stored)->push_back(collection + FirstSlotOffset + i);
            }
        }
        return std::binary_search((*stored)->begin(), (*stored)->end(), id);
    };
}

void CDataFile::NoteFindings(const COpenMending::Plan &plan, bool readOnly)
{
    m_findings = OpenFindings();
    m_findings.readOnly = readOnly;
    m_findings.lost = plan.lost;
    m_findings.hidden = plan.hidden;
    m_refused = readOnly ? plan.unshown : plan.refused;
    m_heldSlots = plan.hidden;
    for (const std::uint32_t id : plan.clearedObjects) {
        if (id >= kFixedItemTypes && id <= kFixedLocations)
            m_findings.clearedLists.push_back(int(id));
    }
    DescribeFindings(plan);
}

void CDataFile::MendOnceKeyed()
{
    if (!m_mendPending || m_storage.NeedsKey() || IsReadOnly() || !IsOpen())
        return;
    m_mendPending = false;
    COpenMending::Plan plan;
    if (PlanMending(plan) != S_OK) {
        m_storage.RetireIntent();
        return;
    }
    // An open that did not wait cannot fall back to reading: damage too wide is told and left as
    // it is, nothing freed.
    NoteFindings(plan, false);
    ApplyMending(plan, plan.readOnly);
}

bool CDataFile::IsRefused(std::uint32_t id) const
{
    return !m_refused.empty() && std::binary_search(m_refused.begin(), m_refused.end(), id);
}

bool CDataFile::DescribeBlock(std::uint32_t dataOffset, OpenFindings::Record &record)
{
    std::uint32_t usable = 0;
    if (m_storage.GetBlockDataSize(dataOffset, usable) != S_OK || usable < SummaryLength ||
        usable > kLargeRecord)
        return false;
    QByteArray bytes(qsizetype(usable), Qt::Uninitialized);
    if (m_storage.ReadAt(dataOffset, bytes.data(), usable) != S_OK)
        return false;
    const std::uint32_t tag = Get32(bytes.constData());
    record.kind = tag == CEventItem::RecordTag ? kKindEvent : tag == CTaskItem::RecordTag ? kKindTask : 0;
    if (record.kind == 0)
        return false;
    // The plain part tells the date; the subject needs the key.
    CItemSummary summary;
    StoredBytes stored;
    stored.data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    stored.size = usable;
    if (SummaryOfStored(record.kind, 0, stored, summary) == S_OK)
        record.when = record.kind == kKindEvent ? summary.GetStart() : summary.GetDueDate();
    if (m_storage.DecryptRecord(reinterpret_cast<std::uint8_t *>(bytes.data()), std::size_t(bytes.size())) ==
        S_OK) {
        try {
            CMemoryStream stream;
            stream.Attach(bytes.constData(), std::size_t(bytes.size()));
            if (record.kind == kKindEvent) {
                CEventItem event;
                event.Read(stream);
                record.subject = event.GetSubject();
            } else {
                CTaskItem task;
                task.Read(stream);
                record.subject = task.GetSubject();
            }
        } catch (const CArchiveException &) {
        } catch (const std::bad_alloc &) {
        }
    }
    return true;
}

bool CDataFile::DescribeItem(std::uint32_t id, OpenFindings::Record &record)
{
    std::uint32_t collection = 0;
    if (!CollectionOfId(id, collection))
        return false;
    if (collection == EventCollection) {
        CEventItem event(id);
        if (LoadEvent(event) != S_OK)
            return false;
        record = {kKindEvent, event.GetSubject(), event.GetStart()};
    } else {
        CTaskItem task(id);
        if (LoadTask(task) != S_OK)
            return false;
        record = {kKindTask, task.GetSubject(), task.GetDueDate()};
    }
    return true;
}

HRESULT CDataFile::Validate()
{
    if (!IsOpen())
        return kNotOpen;
    if (m_storage.GetFlags() & StorageLayout::FlagConverted)
        return QV_E_CONVERT_FAILED;
    std::uint32_t version = 0;
    HRESULT hr = m_storage.ReadFormatVersion(version);
    if (hr != S_OK)
        return hr;
    hr = m_storage.CheckPassword(QString());
    if (hr == S_OK)
        m_passwordState = PasswordNone;
    else if (hr == QV_E_WRONG_PASSWORD)
        m_passwordState = PasswordRequired;
    else
        return hr;
    m_formatVersion = version;
    // A reader proves the object table now, before anything is read by it (the record layout
    // plays no part: an older format's file is proved as well), or, for a protected file, once
    // its key is known: what a stopped run of deletes noted in the file is read with it. A
    // writer's open that has not written yet proves it when it starts writing, with the key.
    if (IsReadOnly() && !IsWritingDeferred() && !m_storage.NeedsKey())
        TakeProof();
    if (version < kCurrentFormatVersion)
        return QV_E_BAD_VERSION;
    if (version > kCurrentFormatVersion)
        return QV_E_NEWER_VERSION;
    // A writer whose open found the block chain broken can read but never store: say so now
    // rather than at the first save.
    if (!IsReadOnly() && m_storage.GetStickyError() != S_OK)
        return m_storage.GetStickyError();
    if (!IsReadOnly()) {
        // A save cut off between reserving its slot and marking it stored leaves slot 15:
        // settle it from whether the record made it into the file. Tidying only: a
        // collection that cannot be read shows its damage when it is enumerated.
        SettleReservedSlots(EventCollection, SlotEvent);
        SettleReservedSlots(TaskCollection, SlotTask);
    }
    return S_OK;
}

HRESULT CDataFile::Close()
{
    ResetState();
    return m_storage.Close();
}

HRESULT CDataFile::Reopen()
{
    if (!IsOpen() || IsReadOnly())
        return IsOpen() ? kAccessDenied : kNotOpen;
    if (InBatch())
        return QV_E_INTERNAL; // a batch's held-back writes would be lost
    const QString path = m_path;
    const std::unique_ptr<CCipher> key = GetKey();
    // The change the failed write cut off was reported as not made: it is taken back where its
    // record reached the disk, rather than finished by the open. Its record of the way back
    // stays for the open that follows, which settles what it tells.
    const CStorageFile::CutChange cut = m_storage.GetCutChange();
    Close();
    HRESULT hr = S_OK;
    if (cut.Any()) {
        CStorageFile takeBack;
        takeBack.SetKeepOpenRecord(true);
        hr = takeBack.OpenExisting(path, false, true);
        if (hr == S_OK)
            hr = takeBack.StartWriting(&cut);
        const HRESULT closed = takeBack.Close();
        if (hr == S_OK)
            hr = closed;
        if (hr != S_OK)
            return hr;
    }
    // As an open that accepts the file: nothing is written before its version and key are known.
    hr = Open(path, false, true);
    if (hr == S_OK)
        hr = Validate();
    if (hr == S_OK && m_passwordState == PasswordRequired)
        hr = key ? CheckPassword(*key) : QV_E_WRONG_PASSWORD;
    if (hr == S_OK)
        hr = StartWriting();
    if (hr != S_OK)
        Close();
    return hr;
}

HRESULT CDataFile::CheckPassword(const QString &password)
{
    const HRESULT hr = m_storage.CheckPassword(password);
    if (hr == S_OK)
        OnKeyed();
    return hr;
}

HRESULT CDataFile::CheckPassword(const CCipher &key)
{
    const HRESULT hr = m_storage.CheckPassword(key);
    if (hr == S_OK)
        OnKeyed();
    return hr;
}

void CDataFile::OnKeyed()
{
    MendOnceKeyed();
    // A reader of a protected file proves it now (see Validate); findings wait for the key to be
    // described.
    if (IsOpen() && IsReadOnly() && !IsWritingDeferred() && m_formatVersion != 0)
        TakeProof();
    if (m_describePending)
        DescribeFindings(m_proof.plan);
}

std::unique_ptr<CCipher> CDataFile::GetKey() const
{
    return m_storage.CloneKey();
}

QString CDataFile::GetTitle() const
{
    return m_storage.GetTitle();
}

HRESULT CDataFile::SetTitle(const QString &title)
{
    HRESULT hr = m_storage.NeedsKey() ? QV_E_ENCIPHER : S_OK;
    if (hr == S_OK)
        hr = m_storage.SetTitle(title);
    return hr == S_OK ? FinishHeaderChange() : hr;
}

CDateTime CDataFile::GetCreationTime() const
{
    return m_storage.GetCreationTime();
}

HRESULT CDataFile::SetCreationTime(const CDateTime &when)
{
    if (const HRESULT hr = RefuseWrites(); hr != S_OK)
        return hr;
    return m_storage.SetCreationTime(when);
}

CDateTime CDataFile::GetLastBackupTime() const
{
    return m_storage.GetLastBackupTime();
}

HRESULT CDataFile::SetLastBackupTime(const CDateTime &when)
{
    HRESULT hr = m_storage.NeedsKey() ? QV_E_ENCIPHER : S_OK;
    if (hr == S_OK)
        hr = m_storage.SetLastBackupTime(when);
    return hr == S_OK ? FinishHeaderChange() : hr;
}

bool CDataFile::IsBackupCopy() const
{
    return (m_storage.GetFlags() & StorageLayout::FlagBackupCopy) != 0;
}

HRESULT CDataFile::SetBackupFlag(bool on)
{
    HRESULT hr = m_storage.NeedsKey() ? QV_E_ENCIPHER : S_OK;
    if (hr == S_OK)
        hr = m_storage.SetBackupFlag(on);
    return hr == S_OK ? FinishHeaderChange() : hr;
}

bool CDataFile::IsConverted() const
{
    return (m_storage.GetFlags() & StorageLayout::FlagConverted) != 0;
}

HRESULT CDataFile::SetConvertedFlag(bool on)
{
    HRESULT hr = m_storage.NeedsKey() ? QV_E_ENCIPHER : S_OK;
    if (hr == S_OK)
        hr = m_storage.SetConvertedFlag(on);
    return hr == S_OK ? FinishHeaderChange() : hr;
}

HRESULT CDataFile::SetUniqueIdsComplete(bool on)
{
    if (const HRESULT hr = RefuseWrites(); hr != S_OK)
        return hr;
    const HRESULT hr = m_storage.SetUniqueIdsComplete(on);
    // A cleared mark is on the disk already where it has to be.
    return hr == S_OK && on ? FinishHeaderChange() : hr;
}

HRESULT CDataFile::ForgetIdsComplete(std::uint32_t id)
{
    std::uint32_t collection = 0;
    if (!CollectionOfId(id, collection) || IsReadOnly())
        return S_OK;
    return m_storage.SetUniqueIdsComplete(false);
}

HRESULT CDataFile::WriteFormatVersion(std::uint32_t version)
{
    const HRESULT hr = RefuseWrites();
    if (hr != S_OK)
        return hr;
    const HRESULT written = m_storage.WriteFormatVersion(version);
    if (written != S_OK)
        return written;
    m_formatVersion = version;
    return FinishHeaderChange();
}

namespace {
std::atomic<int> g_nonDurableOverItems{0};
} // namespace

void CDataFile::SetWriteThrough(bool on)
{
    if (!on && m_writeThrough && IsOpen() && !IsReadOnly()) {
        int events = 0, tasks = 0;
        CountItems(kKindEvent, events);
        CountItems(kKindTask, tasks);
        if (events + tasks > 0)
            ++g_nonDurableOverItems;
    }
    m_writeThrough = on;
    if (!m_storage.InBatch())
        m_storage.SetWriteBarriers(on);
}

int CDataFile::NonDurableOverItemsCount()
{
    return g_nonDurableOverItems;
}

HRESULT CDataFile::FinishChange()
{
    if (!m_writeThrough || m_storage.InBatch())
        return S_OK;
    // With barriers the change is durable once its record is synced: an open finishes what it
    // wrote after that sync.
    return m_storage.GetWriteBarriers() ? S_OK : m_storage.Flush();
}

HRESULT CDataFile::FinishHeaderChange()
{
    // A header field has no entry whose barrier would carry it to the disk.
    return m_writeThrough && !IsReadOnly() && !m_storage.InBatch() ? m_storage.Flush() : S_OK;
}

HRESULT CDataFile::Flush()
{
    return m_storage.InBatch() ? m_storage.CommitBatch() : m_storage.Flush();
}

HRESULT CDataFile::BeginBatch()
{
    const HRESULT hr = RefuseWrites();
    return hr != S_OK ? hr : m_storage.BeginBatch();
}

HRESULT CDataFile::CommitBatch()
{
    return m_storage.CommitBatch();
}

HRESULT CDataFile::EndBatch()
{
    const HRESULT hr = m_storage.EndBatch();
    m_storage.SetWriteBarriers(m_writeThrough);
    return hr;
}

// ---------------------------------------------------------------------------------------
// Collections

HRESULT CDataFile::SlotsOfBlock(std::uint32_t collection, std::uint32_t dataOffset, SlotArray &slotArray)
{
    slotArray = SlotArray();
    // The one writer knows its collection blocks: a block's size does not change while it is
    // in use, and only this process moves a collection. A reader asks every time.
    BlockMemo &memo = m_slotMemo[HintIndex(collection)];
    std::uint32_t usable = 0;
    if (!IsReadOnly() && dataOffset != 0 && memo.dataOffset == dataOffset) {
        usable = memo.usable;
    } else {
        const HRESULT hr = m_storage.GetBlockDataSize(dataOffset, usable);
        if (hr != S_OK)
            return hr;
        if (!IsReadOnly())
            memo = {dataOffset, usable};
    }
    slotArray.dataOffset = dataOffset;
    slotArray.count = std::min(usable / 4, SlotLimit(collection));
    return S_OK;
}

HRESULT CDataFile::OpenSlots(std::uint32_t collection, SlotArray &slotArray)
{
    std::uint32_t offset = 0;
    HRESULT hr = S_OK;
    const bool peek = OnlyThisWrites() || m_storage.InReadBatch();
    if (peek) {
        hr = m_storage.PeekObject(collection, offset);
        if (hr == QV_E_NO_ENTRY && !IsReadOnly()) {
            // Made at open; a file without it gets it now.
            if ((hr = m_storage.OpenOrCreateObject(collection, offset)) == S_OK)
                hr = m_storage.ReleaseObject(collection);
        } else if (hr == QV_E_NO_ENTRY) {
            hr = S_OK; // a reader sees a collection the writer has not made as an empty one
            offset = 0;
        }
    } else {
        hr = m_storage.OpenOrCreateObject(collection, offset);
    }
    if (hr != S_OK)
        return hr;
    if ((hr = SlotsOfBlock(collection, offset, slotArray)) != S_OK) {
        if (!peek)
            m_storage.ReleaseObject(collection);
        return hr;
    }
    slotArray.held = !peek;
    return S_OK;
}

void CDataFile::CloseSlots(std::uint32_t collection, const SlotArray &slotArray)
{
    if (slotArray.held)
        m_storage.ReleaseObject(collection);
}

void CDataFile::ForgetSlotMemo(std::uint32_t id)
{
    m_eventReach.Forget(id);
    if (id == EventCollection || id == TaskCollection) {
        m_slotMemo[HintIndex(id)] = BlockMemo();
        m_slotPiece[HintIndex(id)] = SlotPiece();
    }
}

HRESULT CDataFile::WriteSlot(std::uint32_t collection, const SlotArray &slotArray, std::uint32_t index,
                             std::uint32_t value)
{
    if (index >= slotArray.count)
        return kInvalidArgument;
    // In a batch a slot given up goes to the disk before the entries change; a reserved or
    // stored slot only after them, so that it never meets the entry of a deleted record.
    const CStorageFile::BatchStep step =
        value == SlotFree ? CStorageFile::BatchStep::Release : CStorageFile::BatchStep::Publish;
    const HRESULT hr = m_storage.WriteAt(std::uint64_t(slotArray.dataOffset) + 4ull * index, &value, 4, step);
    ++m_slotChanges;
    SlotPiece &piece = m_slotPiece[HintIndex(collection)];
    if (hr != S_OK)
        piece = SlotPiece(); // what the file holds there is unknown now
    else if (piece.dataOffset == slotArray.dataOffset && index >= piece.first &&
             index - piece.first < piece.values.size())
        piece.values[index - piece.first] = value;
    std::uint32_t &hint = m_freeHint[HintIndex(collection)];
    if (value == SlotFree)
        hint = std::min(hint, index);
    return hr;
}

HRESULT CDataFile::HasRecordData(std::uint32_t id, bool &hasData)
{
    hasData = false;
    QByteArray none;
    std::uint32_t usable = 0;
    const HRESULT hr = m_storage.ReadObjectData(id, 0, none, usable);
    if (hr == QV_E_NO_ENTRY)
        return S_OK;
    hasData = hr == S_OK && usable > 0;
    return hr;
}

HRESULT CDataFile::EnumEvents(const ItemCallback &callback)
{
    return EnumCollection(EventCollection, callback);
}

HRESULT CDataFile::EnumTasks(const ItemCallback &callback)
{
    return EnumCollection(TaskCollection, callback);
}

HRESULT CDataFile::EnumCollection(std::uint32_t collection, const ItemCallback &callback)
{
    if (!IsOpen())
        return S_OK;
    const bool readOnly = IsReadOnly();
    HRESULT hr = S_OK;
    // What the proof refuses is not shown; a file it cannot prove reads as it stands. A writer's
    // open that writes later proves it when it starts writing.
    if (readOnly && !IsWritingDeferred())
        TakeProof();
    if (readOnly && (hr = m_storage.RefreshAllocatorState()) != S_OK)
        return hr;
    // A reader takes its locks a batch of slots at a time and lets go between batches, so that
    // the writer gets in; the collection is found again for every batch (the writer may have
    // moved it meanwhile). The writer reads its own file without locks, and so does its open
    // before it writes (it holds the writer's lock).
    const bool locking = !OnlyThisWrites();
    const std::uint32_t batchSlots = locking ? kReaderBatchSlots : SlotsPerPiece;
    std::vector<std::uint32_t> piece(batchSlots);
    HRESULT result = S_OK;
    HRESULT last = S_OK;
    bool stopped = false;
    std::uint32_t index = 0;
    while (!stopped) {
        if (locking && (hr = m_storage.BeginReadBatch()) != S_OK) {
            result = hr;
            stopped = true;
            break;
        }
        SlotArray slotArray;
        hr = OpenSlots(collection, slotArray);
        // A reader reads a collection whose slots are lost as the writer's open rebuilds them, and
        // slots the writer's open sets as it sets them.
        const ReaderSlots *mended = readOnly ? MendedSlots(collection, hr, slotArray) : nullptr;
        const std::vector<std::uint32_t> *rebuilt = mended && mended->rebuilt ? &mended->values : nullptr;
        if (hr != S_OK && !rebuilt) {
            m_storage.EndReadBatch();
            result = hr;
            stopped = true;
            break;
        }
        if (hr != S_OK)
            slotArray = SlotArray();
        const std::uint64_t locatedAt = m_slotChanges;
        std::uint32_t i = 0;
        std::uint32_t n = 0;
        if (rebuilt) {
            if (index < rebuilt->size()) {
                n = std::min<std::uint32_t>(batchSlots, std::uint32_t(rebuilt->size()) - index);
                std::copy_n(rebuilt->begin() + index, n, piece.begin());
            }
        } else if (index < slotArray.count) {
            n = std::min(batchSlots, slotArray.count - index);
            if (m_storage.ReadAt(std::uint64_t(slotArray.dataOffset) + 4ull * index, piece.data(),
                                 4ull * n) != S_OK)
                i = n; // an unreadable piece is passed over
            else if (mended) {
                for (const COpenMending::Plan::SlotMend &mend : mended->mends) {
                    const std::uint32_t at = mend.id - collection - FirstSlotOffset;
                    if (at >= index && at - index < n && piece[at - index] == mend.seen)
                        piece[at - index] = mend.value;
                }
            }
        }
        while (i < n) {
            const std::uint32_t value = piece[i];
            const std::uint32_t id = collection + FirstSlotOffset + index + i;
            ++i;
            if (value == SlotFree)
                continue;
            if (IsRefused(id))
                continue; // told by the open, not shown
            if (value == SlotReserved || !IsSlotValue(value) || (readOnly && m_storage.RedoClears(id))) {
                // A slot whose save has not (or never) put a record there is no item yet; one
                // whose value a power loss damaged counts by its record, as a writer's open
                // settles it; so does a slot a delete cut off had not given up yet.
                bool hasData = false;
                if (HasRecordData(id, hasData) != S_OK || !hasData)
                    continue;
            }
            const HRESULT r = callback(id);
            last = r;
            if (r != S_OK && !(readOnly && (r == S_FALSE || IsQuietCode(r)))) {
                result = r;
                stopped = true;
                break;
            }
            if (m_slotChanges != locatedAt)
                break; // a callback changed slots: read on from the next slot as it is now
        }
        CloseSlots(collection, slotArray);
        m_storage.EndReadBatch();
        if (n == 0)
            break;
        index += i;
    }
    if (stopped)
        return result;
    if (readOnly)
        return last == QV_E_ITEM_LOAD ? S_OK : last;
    return S_OK;
}

HRESULT CDataFile::GrowCollection(std::uint32_t collection, SlotArray &slotArray, std::uint32_t newCount,
                                  std::uint32_t reserve)
{
    if (m_storage.BatchHoldsWrites()) {
        // The slots a batch holds back belong to the old array on the disk: the batch is
        // committed first, and the move is a change of its own with the usual barriers. Room
        // for as many again keeps such moves rare.
        HRESULT hr = m_storage.CommitBatch();
        if (hr != S_OK)
            return hr;
        newCount = std::min(std::max(newCount, slotArray.count * 2), SlotLimit(collection));
        m_storage.PauseBatch(true);
        hr = GrowCollection(collection, slotArray, newCount, reserve);
        m_storage.PauseBatch(false);
        return hr;
    }
    // The whole new array in one block, the slots as they are now, the rest free, the slot being
    // taken already reserved: the block is complete before the collection names it, and nothing
    // changes it before the move is on the disk (a durable move is finished from a check value
    // of these very bytes).
    const std::uint32_t newUsable =
        StorageLayout::BlockSizeFor(newCount * 4) - StorageLayout::BlockHeaderSize;
    std::uint32_t oldUsable = 0;
    HRESULT hr = m_storage.GetBlockDataSize(slotArray.dataOffset, oldUsable);
    if (hr != S_OK)
        return hr;
    oldUsable = std::min(oldUsable, newUsable);
    std::vector<std::uint8_t> slotValues;
    try {
        slotValues.assign(newUsable, 0);
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    if (oldUsable > 0 && (hr = m_storage.ReadAt(slotArray.dataOffset, slotValues.data(), oldUsable)) != S_OK)
        return hr;
    if (reserve != kNoSlot && 4ull * reserve + 4 <= newUsable)
        std::memcpy(slotValues.data() + 4ull * reserve, &SlotReserved, 4);
    if ((hr = m_storage.ReplaceObjectData(collection, slotValues.data(), newUsable, true)) != S_OK)
        return hr;
    ++m_slotChanges;
    std::uint32_t block = 0;
    if ((hr = m_storage.PeekObject(collection, block)) != S_OK)
        return hr;
    m_slotMemo[HintIndex(collection)] = {block, newUsable};
    m_slotPiece[HintIndex(collection)] = SlotPiece();
    slotArray.dataOffset = block;
    slotArray.count = std::min(newUsable / 4, SlotLimit(collection));
    return S_OK;
}

HRESULT CDataFile::ReserveSlot(std::uint32_t collection, SlotArray &slotArray, std::uint32_t &recordId,
                               bool markOnDisk)
{
    recordId = 0;
    std::uint32_t &hint = m_freeHint[HintIndex(collection)];
    SlotPiece &piece = m_slotPiece[HintIndex(collection)];
    std::uint32_t found = 0;
    bool haveSlot = false;
    // Only this process writes slots while it has the file open read-write: the slots it read
    // once stay as they were but for its own writes, which go into the copy too.
    for (std::uint32_t index = std::min(hint, slotArray.count); !haveSlot && index < slotArray.count;) {
        if (piece.dataOffset != slotArray.dataOffset || index < piece.first ||
            index - piece.first >= piece.values.size()) {
            const std::uint32_t n = std::min(SlotsPerPiece, slotArray.count - index);
            piece.values.resize(n);
            // A piece that cannot be read counts as full: nothing in it is overwritten.
            if (m_storage.ReadAt(std::uint64_t(slotArray.dataOffset) + 4ull * index, piece.values.data(),
                                 4ull * n) != S_OK) {
                piece = SlotPiece();
                index += n;
                continue;
            }
            piece.dataOffset = slotArray.dataOffset;
            piece.first = index;
        }
        const std::uint32_t end = piece.first + std::uint32_t(piece.values.size());
        for (; index < end; ++index) {
            // A hidden item's slot reads free: it is kept for that item.
            if (piece.values[index - piece.first] == SlotFree &&
                !(!m_heldSlots.empty() && std::binary_search(m_heldSlots.begin(), m_heldSlots.end(),
                                                             collection + FirstSlotOffset + index))) {
                found = index;
                haveSlot = true;
                break;
            }
        }
    }
    HRESULT hr = S_OK;
    const std::uint32_t limit = SlotLimit(collection);
    if (!haveSlot) {
        if (slotArray.count >= limit)
            return QV_E_FILE_FULL;
        found = slotArray.count;
    }
    // A delete cut off between freeing the slot and clearing the entry leaves the entry naming
    // the deleted record. It goes before the slot is marked reserved: a save cut off later
    // must not find that record and take it for its own.
    const std::uint32_t id = collection + FirstSlotOffset + found;
    std::uint32_t orphan = 0;
    if (m_storage.PeekObject(id, orphan) == S_OK && orphan != 0 && (hr = m_storage.DeleteObject(id)) != S_OK)
        return hr;
    if (!haveSlot) {
        // The grown array carries the reserved mark from the start.
        if ((hr = GrowCollection(collection, slotArray, std::min(GrownSlotCount(slotArray.count), limit),
                                 markOnDisk ? found : kNoSlot)) != S_OK)
            return hr;
    } else if (markOnDisk) {
        if ((hr = WriteSlot(collection, slotArray, found, SlotReserved)) != S_OK)
            return hr;
        // A batch marks the slot of an id whose entry names nothing on the disk reserved before
        // any entry changes too: a commit cut off after the item's entry leaves a slot the open
        // settles by the record, never a free slot beside a record (which only damage leaves).
        if (m_storage.BatchHoldsWrites() && m_storage.EntryOnDiskNamesNothing(id))
            m_storage.HoldReleaseMark(std::uint64_t(slotArray.dataOffset) + 4ull * found, SlotReserved);
    }
    if (!markOnDisk && piece.dataOffset == slotArray.dataOffset && found >= piece.first &&
        found - piece.first < piece.values.size()) {
        piece.values[found - piece.first] = SlotReserved;
    }
    // Every slot below this one is in use (or unreadable).
    hint = found + 1;
    recordId = id;
    return S_OK;
}

HRESULT CDataFile::AllocateId(std::uint32_t collection, std::uint32_t &recordId)
{
    recordId = 0;
    if (collection != EventCollection && collection != TaskCollection)
        return kInvalidArgument;
    HRESULT hr = RefuseWrites();
    if (hr != S_OK)
        return hr;
    SlotArray slotArray;
    if ((hr = OpenSlots(collection, slotArray)) != S_OK)
        return hr;
    hr = ReserveSlot(collection, slotArray, recordId);
    CloseSlots(collection, slotArray);
    return hr;
}

HRESULT CDataFile::SetSlotValue(std::uint32_t recordId, std::uint32_t value)
{
    std::uint32_t collection = 0;
    if (!CollectionOfId(recordId, collection))
        return kInvalidArgument;
    HRESULT hr = RefuseWrites();
    if (hr != S_OK)
        return hr;
    m_eventReach.Forget(recordId);
    SlotArray slotArray;
    if ((hr = OpenSlots(collection, slotArray)) != S_OK)
        return hr;
    hr = WriteSlot(collection, slotArray, recordId - collection - FirstSlotOffset, value);
    CloseSlots(collection, slotArray);
    return hr;
}

HRESULT CDataFile::GetSlotValue(std::uint32_t recordId, std::uint32_t &value)
{
    value = 0;
    std::uint32_t collection = 0;
    if (!CollectionOfId(recordId, collection))
        return kInvalidArgument;
    if (!IsOpen())
        return kNotOpen;
    SlotArray slotArray;
    HRESULT hr = OpenSlots(collection, slotArray);
    if (hr != S_OK)
        return hr;
    const std::uint32_t index = recordId - collection - FirstSlotOffset;
    if (index < slotArray.count)
        hr = m_storage.ReadAt(std::uint64_t(slotArray.dataOffset) + 4ull * index, &value, 4);
    CloseSlots(collection, slotArray);
    return hr;
}

HRESULT CDataFile::SettleReservedSlots(std::uint32_t collection, std::uint32_t storedValue)
{
    SlotArray slotArray;
    HRESULT hr = OpenSlots(collection, slotArray);
    if (hr != S_OK)
        return hr;
    std::vector<std::uint32_t> piece(SlotsPerPiece);
    for (std::uint32_t index = 0; hr == S_OK && index < slotArray.count; index += SlotsPerPiece) {
        const std::uint32_t n = std::min(SlotsPerPiece, slotArray.count - index);
        if (m_storage.ReadAt(std::uint64_t(slotArray.dataOffset) + 4ull * index, piece.data(), 4ull * n) !=
            S_OK)
            continue;
        for (std::uint32_t i = 0; hr == S_OK && i < n; ++i) {
            if (piece[i] != SlotReserved && IsSlotValue(piece[i]))
                continue;
            const std::uint32_t id = collection + FirstSlotOffset + index + i;
            bool hasData = false;
            if (HasRecordData(id, hasData) != S_OK)
                continue; // left for the enumerations to pass over
            // The record is written whole before its object names it, so a record that is
            // there is the save's complete result.
            hr = WriteSlot(collection, slotArray, index + i, hasData ? storedValue : SlotFree);
            // Without the key the empty entry stays; the next reservation of the slot resets it.
            if (hr == S_OK && !hasData && !m_storage.NeedsKey())
                hr = m_storage.DeleteObject(id);
        }
    }
    CloseSlots(collection, slotArray);
    return hr;
}

// ---------------------------------------------------------------------------------------
// Records

HRESULT CDataFile::ReadRecord(std::uint32_t id, std::int64_t maxLength, QByteArray &record)
{
    record.truncate(0);
    if (!IsOpen())
        return kNotOpen;
    std::uint32_t usable = 0;
    HRESULT hr = S_OK;
    try {
        // As the read and the deciphering below would give it.
        if (ReadKeptRecord(id, maxLength, record))
            return S_OK;
        hr = m_storage.ReadObjectData(id, maxLength, record, usable);
        if (hr == QV_E_NO_ENTRY && IsReadOnly())
            hr = QV_E_ITEM_LOAD;
        else if (hr == S_OK && usable == 0)
            hr = IsReadOnly() ? QV_E_ITEM_LOAD : S_OK;
        else if (hr == S_OK && maxLength < 0) {
            hr = m_storage.DecryptRecord(reinterpret_cast<std::uint8_t *>(record.data()),
                                         std::size_t(record.size()));
            if (hr == S_OK)
                record.truncate(qsizetype(Get32(record.constData() + StorageLayout::RecordUsedLengthOffset)));
        }
    } catch (const std::bad_alloc &) {
        hr = E_OUT_OF_MEMORY;
    }
    if (hr != S_OK)
        record.clear();
    return hr;
}

HRESULT CDataFile::WriteRecord(std::uint32_t id, const QByteArray &record)
{
    HRESULT hr = RefuseWrites();
    if (hr != S_OK)
        return hr;
    // A record from elsewhere: only its own tail can vouch for its unique id.
    const auto *plain = reinterpret_cast<const std::uint8_t *>(record.constData());
    const std::uint32_t used = record.size() >= 8 ? Get32(plain + StorageLayout::RecordUsedLengthOffset) : 0;
    const std::uint32_t n = std::min(kIdTailBytes, used);
    if (used > std::uint32_t(record.size()) || !ItemRecord::TailShowsUniqueId(plain + used - n, n)) {
        if ((hr = ForgetIdsComplete(id)) != S_OK)
            return hr;
    }
    try {
        // Enciphered in a copy: the caller's bytes stay as they were.
        QByteArray copy(record.constData(), record.size());
        return WriteRecordInPlace(id, reinterpret_cast<std::uint8_t *>(copy.data()),
                                  std::size_t(copy.size()));
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
}

HRESULT CDataFile::WriteRecordInPlace(std::uint32_t id, std::uint8_t *record, std::size_t length)
{
    HRESULT hr = S_OK;
    if (length > 0) {
        if (length > StorageLayout::MaxRequest)
            return HresultFromSystem(SystemError::DiskFull);
        if ((hr = m_storage.EncryptRecord(record, length)) != S_OK)
            return hr;
    }
    ForgetSlotMemo(id);
    // Always a new block: the old record stays whole until the entry names the new one, so
    // a save cut off at any point leaves either the old or the new record.
    return m_storage.ReplaceObjectData(id, record, std::uint32_t(length));
}

// ---------------------------------------------------------------------------------------
// Fixed objects

HRESULT CDataFile::ReadFixedObject(int id, QByteArray &data)
{
    data.clear();
    if (id < kFixedItemTypes || id > kFixedArchiveRun)
        return kInvalidArgument;
    return ReadRecord(std::uint32_t(id), -1, data);
}

HRESULT CDataFile::WriteFixedObject(int id, const QByteArray &data)
{
    if (id < kFixedItemTypes || id > kFixedArchiveRun)
        return kInvalidArgument;
    const HRESULT hr = WriteRecord(std::uint32_t(id), data);
    return hr == S_OK ? FinishChange() : hr;
}

HRESULT CDataFile::CopyObjectBytes(int id, CDataFile &target, int toId)
{
    if (const HRESULT refused = target.RefuseWrites(); refused != S_OK)
        return refused;
    QByteArray bytes;
    std::uint32_t usable = 0;
    HRESULT hr = m_storage.ReadObjectData(std::uint32_t(id), -1, bytes, usable);
    if (hr == QV_E_NO_ENTRY || (hr == S_OK && bytes.isEmpty()))
        return S_FALSE;
    if (hr != S_OK)
        return hr;
    // Room the new block has past them reads as zeros, not as what was there before.
    return target.m_storage.ReplaceObjectData(std::uint32_t(toId), bytes.constData(),
                                              std::uint32_t(bytes.size()), true);
}

HRESULT CDataFile::KeepUnreadableObject(int id)
{
    const int kept = KeptObjectIdOf(id);
    if (kept == 0)
        return kInvalidArgument;
    const HRESULT hr = CopyObjectBytes(id, *this, kept);
    // On the disk before the list's own object is written anew.
    return hr == S_OK ? m_storage.Flush() : Failed(hr) ? hr : S_OK;
}

HRESULT CDataFile::CopyKeptObjectsTo(CDataFile &target)
{
    for (const int id : {kFixedItemTypes, kFixedMasterCategories, kFixedLocations, kFixedPrintStyles}) {
        const int kept = KeptObjectIdOf(id);
        const HRESULT hr = CopyObjectBytes(kept, target, kept);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------
// Items

HRESULT CDataFile::ForEachOfKind(int kind, const ItemCallback &callback)
{
    if (kind == kKindEvent)
        return EnumEvents(callback);
    if (kind == kKindTask)
        return EnumTasks(callback);
    return kBadKind;
}

HRESULT CDataFile::CountItems(int kind, int &count)
{
    count = 0;
    return ForEachOfKind(kind, [&count](std::uint32_t) {
        ++count;
        return S_OK;
    });
}

HRESULT CDataFile::DeleteItem(std::uint32_t collection, std::uint32_t recordId)
{
    std::uint32_t owner = 0;
    if (!CollectionOfId(recordId, owner) || owner != collection)
        return kInvalidArgument;
    HRESULT hr = RefuseWrites();
    if (hr != S_OK)
        return hr;
    // The slot is given up with the delete of the object. A change that syncs once gives it up
    // after its record is durable, so that the record tells a delete cut off anywhere (the open
    // settles the slot); otherwise it goes first, and a delete cut off after it leaves an object
    // no slot names, which the next item of that slot replaces.
    m_eventReach.Forget(recordId);
    SlotArray slotArray;
    if ((hr = OpenSlots(collection, slotArray)) != S_OK)
        return hr;
    const std::uint32_t index = recordId - collection - FirstSlotOffset;
    if (index >= slotArray.count) {
        CloseSlots(collection, slotArray);
        return kInvalidArgument;
    }
    hr = m_storage.DeleteObject(recordId, slotArray.dataOffset + 4 * index);
    // What WriteSlot keeps of a slot written, as it may be on the disk now.
    ++m_slotChanges;
    SlotPiece &piece = m_slotPiece[HintIndex(collection)];
    if (hr != S_OK)
        piece = SlotPiece();
    else if (piece.dataOffset == slotArray.dataOffset && index >= piece.first &&
             index - piece.first < piece.values.size())
        piece.values[index - piece.first] = SlotFree;
    std::uint32_t &hint = m_freeHint[HintIndex(collection)];
    hint = std::min(hint, index);
    CloseSlots(collection, slotArray);
    if (hr != S_OK)
        return hr;
    return FinishChange();
}

HRESULT CDataFile::DeleteEvent(std::uint32_t recordId)
{
    return DeleteItem(EventCollection, recordId);
}

HRESULT CDataFile::DeleteTask(std::uint32_t recordId)
{
    return DeleteItem(TaskCollection, recordId);
}

HRESULT CDataFile::SaveItem(CCalendarItem &item, std::uint32_t collection, std::uint32_t storedValue,
                            const std::function<void(CMemoryStream &)> &serialise)
{
    std::uint32_t id = item.GetRecordId();
    std::uint32_t owner = 0;
    if (id != 0 && (!CollectionOfId(id, owner) || owner != collection))
        return kInvalidArgument;
    HRESULT hr = RefuseWrites();
    if (hr != S_OK)
        return hr;
    const std::uint32_t tick = TickCount();
    const CDateTime now = GetNow();

    CMemoryStream stream;
    std::uint32_t length = 0;
    try {
        if (item.GetUniqueId().isEmpty()) {
            item.SetUniqueId(MakeUniqueId());
            item.SetCreatedTime(now);
            item.SetModified(now);
        } else if (!IsSet(item.GetCreatedTime())) {
            if (IsSet(item.GetModified())) {
                item.SetCreatedTime(item.GetModified());
            } else {
                item.SetCreatedTime(now);
                item.SetModified(now);
            }
        } else if (!IsSet(item.GetModified())) {
            item.SetModified(item.GetCreatedTime());
        }
        serialise(stream);
        // The writer leaves the padding up to the declared size to the buffer, which the
        // stream keeps zero-filled.
        const std::size_t written = stream.GetPosition();
        if (written < DataFileLayout::SummaryLength)
            return QV_E_INTERNAL;
        length = Get32(stream.GetBuffer() + StorageLayout::RecordUsedLengthOffset);
        if (length < written)
            return QV_E_INTERNAL;
        stream.Reserve(length - written);
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    std::uint8_t *record = stream.GetBuffer();

    if (item.GetDataFileStamp() == 0) {
        std::uint32_t stamp = 0;
        const double nowValue = now.Value();
        Crc32Update(record, length, stamp);
        Crc32Update(&nowValue, 8, stamp);
        Crc32Update(&tick, 4, stamp);
        if (stamp == 0)
            stamp = 1; // 0 means "no stamp yet"; the item must keep the one it gets now
        item.SetDataFileStamp(stamp);
        std::memcpy(record + RecordStampOffset, &stamp, 4);
    }

    if (id != 0) {
        if ((hr = WriteRecordInPlace(id, record, length)) != S_OK)
            return hr;
    } else {
        // A first save holds its collection from reserving the slot to marking it stored.
        SlotArray slotArray;
        if ((hr = OpenSlots(collection, slotArray)) != S_OK)
            return hr;
        // Without barriers or a batch the writes reach the file in their order and only a
        // killed process is provided for: a slot still free beside a written entry is an
        // orphan the next reservation clears, so the reserved mark need not go to the file.
        const bool markOnDisk = m_storage.GetWriteBarriers() || m_storage.InBatch();
        hr = ReserveSlot(collection, slotArray, id, markOnDisk);
        if (hr == S_OK) {
            const std::uint32_t index = id - collection - FirstSlotOffset;
            hr = WriteRecordInPlace(id, record, length);
            // The slot counts the item only once its record is on the disk: with barriers the
            // record and the change of its entry were synced before the entry was written, and
            // an open finishes that change; without them only a killed process is provided for,
            // and the kernel keeps the order of the writes.
            if (hr == S_OK)
                hr = WriteSlot(collection, slotArray, index, storedValue);
            if (hr != S_OK) {
                // The reserved slot goes back: a failed first save leaves no item behind.
                HRESULT undone = WriteSlot(collection, slotArray, index, SlotFree);
                if (undone == S_OK)
                    undone = m_storage.DeleteObject(id);
                // Where the disk took none of that, the record's entry change is durable and the
                // slot still reserved: the reopen would settle the slot by its record and keep the
                // item the save reported as failed. It takes that change back instead.
                if (undone != S_OK)
                    m_storage.DisownLastChange(id);
            }
        }
        CloseSlots(collection, slotArray);
        if (hr != S_OK)
            return hr;
        item.SetRecordId(id);
    }
    // A first save's slot mark is covered too: a reserved slot with its record already counts
    // as the item (an open settles it).
    return FinishChange();
}

HRESULT CDataFile::ReadItemRecord(std::uint32_t id, std::uint32_t collection, bool summary,
                                  const std::function<void(CMemoryStream &)> &deserialise)
{
    std::uint32_t owner = 0;
    if (!CollectionOfId(id, owner) || owner != collection)
        return kInvalidArgument;
    // A walk over the summaries, or over whole records, reads into one buffer instead of
    // allocating one per record; the item takes what it keeps from the buffer.
    if (IsReadOnly() && !IsWritingDeferred() && !m_proof.taken)
        TakeProof();
    if (IsRefused(id))
        return QV_E_NO_ENTRY; // its entry names nothing that is surely its own
    QByteArray &record = summary ? m_summaryBuffer : m_recordBuffer;
    HRESULT hr = ReadRecord(id, summary ? std::int64_t(SummaryLength) : -1, record);
    if (hr == S_OK && record.isEmpty())
        hr = QV_E_BAD_DATA_TYPE; // a record with no data
    if (hr == S_OK) {
        try {
            CMemoryStream stream;
            stream.Attach(record.constData(), std::size_t(record.size()));
            deserialise(stream);
        } catch (const CArchiveException &) {
            hr = QV_E_CORRUPT;
        } catch (const std::bad_alloc &) {
            hr = E_OUT_OF_MEMORY;
        }
    }
    // The room of a rare large record is not kept for the small ones after it.
    if (record.capacity() > kKeptRecordBuffer)
        record = QByteArray();
    return hr;
}

HRESULT CDataFile::LoadItem(CCalendarItem &item, std::uint32_t collection, bool summary, bool lookUpType,
                            const std::function<void(CMemoryStream &)> &deserialise)
{
    const std::uint32_t id = item.GetRecordId();
    const HRESULT hr = ReadItemRecord(id, collection, summary, deserialise);
    if (hr != S_OK)
        return hr;
    item.SetRecordId(id);
    // The mark that every item has its id was wrong (a damaged file, or another program's write
    // that kept the version block): the next open looks at every record again and fills them.
    if (!summary && item.GetUniqueId().isEmpty() && !IsReadOnly() && UniqueIdsComplete())
        ForgetIdsComplete(id);
    if (lookUpType) {
        const IItemTypeCatalog *types = GetItemTypeCatalog();
        item.SetItemTypeIndex(types ? types->FindType(item.GetItemTypeName()) : -1);
    }
    return S_OK;
}

bool CDataFile::IsOlderFormat() const
{
    return m_formatVersion != 0 && m_formatVersion < kCurrentFormatVersion;
}

HRESULT CDataFile::LoadEvent(CEventItem &event)
{
    const bool older = IsOlderFormat();
    return LoadItem(event, EventCollection, false, true, [&event, older](CMemoryStream &stream) {
        if (older)
            event.ReadOldRecord(stream);
        else
            event.Read(stream);
    });
}

HRESULT CDataFile::LoadTask(CTaskItem &task)
{
    const bool older = IsOlderFormat();
    return LoadItem(task, TaskCollection, false, true, [&task, older](CMemoryStream &stream) {
        if (older)
            task.ReadOldRecord(stream);
        else
            task.Read(stream);
    });
}

HRESULT CDataFile::LoadEventSummary(CEventItem &event)
{
    // The plain block of the older layout is laid out differently: read those whole.
    if (IsOlderFormat())
        return LoadItem(event, EventCollection, false, false,
                        [&event](CMemoryStream &stream) { event.ReadOldRecord(stream); });
    return LoadItem(event, EventCollection, true, false,
                    [&event](CMemoryStream &stream) { event.ReadSummary(stream); });
}

HRESULT CDataFile::LoadTaskSummary(CTaskItem &task)
{
    if (IsOlderFormat())
        return LoadItem(task, TaskCollection, false, false,
                        [&task](CMemoryStream &stream) { task.ReadOldRecord(stream); });
    return LoadItem(task, TaskCollection, true, false,
                    [&task](CMemoryStream &stream) { task.ReadSummary(stream); });
}

HRESULT CDataFile::SaveEvent(CEventItem &event)
{
    return SaveItem(event, EventCollection, SlotEvent, [&event](CMemoryStream &stream) {
        stream.Reserve(event.GetStreamSize());
        event.Write(stream);
    });
}

HRESULT CDataFile::SaveTask(CTaskItem &task)
{
    return SaveItem(task, TaskCollection, SlotTask, [&task](CMemoryStream &stream) {
        stream.Reserve(task.GetStreamSize());
        task.Write(stream);
    });
}

HRESULT CDataFile::ForEachLoaded(int kind, const std::function<HRESULT(const CCalendarItem &)> &use)
{
    if (kind != kKindEvent && kind != kKindTask)
        return kBadKind;
    return ForEachOfKind(kind, [&](std::uint32_t id) -> HRESULT {
        try {
            if (kind == kKindEvent) {
                CEventItem event(id);
                const HRESULT hr = LoadEvent(event);
                return hr == S_OK ? use(event) : hr;
            }
            CTaskItem task(id);
            const HRESULT hr = LoadTask(task);
            return hr == S_OK ? use(task) : hr;
        } catch (const std::bad_alloc &) {
            return E_OUT_OF_MEMORY;
        }
    });
}

HRESULT CDataFile::CollectItemStamps(int kind, std::vector<ItemStamp> &stamps, std::size_t capacity)
{
    return EnumSummaries(kind, [&](const CItemSummary &summary) {
        if (stamps.size() < capacity)
            stamps.push_back({summary.GetRecordId(), summary.GetDataFileStamp()});
        return S_OK;
    });
}

HRESULT CDataFile::EnumItemsOfKind(int kind, std::vector<ItemListEntry> &list)
{
    return ForEachLoaded(kind, [&](const CCalendarItem &item) {
        list.push_back({item.GetKind(), item.IsRecurring(), item.GetRecordId(), item.GetUniqueId()});
        return S_OK;
    });
}

HRESULT CDataFile::CollectFingerprints(int kind, std::vector<ItemFingerprint> &prints, std::size_t capacity)
{
    return ForEachLoaded(kind, [&](const CCalendarItem &item) {
        if (prints.size() >= capacity)
            return S_OK;
        ItemFingerprint print;
        print.recordId = item.GetRecordId();
        if (kind == kKindEvent) {
            print.date = static_cast<const CEventItem &>(item).GetStart();
        } else {
            print.date = static_cast<const CTaskItem &>(item).GetDueDate();
            print.taskFlags = item.GetFlags();
        }
        const QByteArray subject = item.GetSubject().toUtf8();
        const double date = print.date.Value();
        Crc32Update(subject.constData(), std::size_t(subject.size()), print.checksum);
        Crc32Update(&date, 8, print.checksum);
        prints.push_back(print);
        return S_OK;
    });
}

HRESULT CDataFile::LoadSummary(int kind, std::uint32_t recordId, CItemSummary &summary)
{
    if (kind != kKindEvent && kind != kKindTask)
        return kBadKind;
    if (IsOlderFormat()) {
        // The older layout is read whole, as the summary loads do; the summary takes its fields.
        if (kind == kKindEvent) {
            CEventItem event(recordId);
            const HRESULT hr = LoadEventSummary(event);
            if (hr == S_OK)
                summary = CItemSummary::FromEvent(event);
            return hr;
        }
        CTaskItem task(recordId);
        const HRESULT hr = LoadTaskSummary(task);
        if (hr == S_OK)
            summary = CItemSummary::FromTask(task);
        return hr;
    }
    if (kind == kKindEvent)
        return ReadItemRecord(recordId, EventCollection, true,
                              [&](CMemoryStream &stream) { summary.ReadEvent(stream, recordId); });
    return ReadItemRecord(recordId, TaskCollection, true,
                          [&](CMemoryStream &stream) { summary.ReadTask(stream, recordId); });
}

HRESULT CDataFile::EnumStoredBatches(int kind, std::size_t size,
                                     const std::function<HRESULT(StoredBatch &)> &use)
{
    if (kind != kKindEvent && kind != kKindTask)
        return kBadKind;
    if (IsOlderFormat())
        return S_FALSE;
    StoredBatch batches[2];
    try {
        size = std::max<std::size_t>(size, 1);
        for (StoredBatch &batch : batches) {
            batch.ids.resize(size);
            batch.results.resize(size);
            batch.records.resize(size);
            batch.copies.resize(size);
        }
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    // Only the writer's entries are read here: the helpers read the blocks, a run of them at a
    // time, while the next entries are found.
    int filling = 0;
    HRESULT hr = ForEachOfKind(kind, [&](std::uint32_t id) -> HRESULT {
        StoredBatch &batch = batches[filling];
        batch.source = m_storage.GetBlockSource();
        const std::size_t at = batch.count;
        StoredBytes &bytes = batch.records[at];
        bytes = StoredBytes();
        HRESULT found = m_storage.LocateForRead(id, bytes.blockOffset);
        if (found == S_FALSE) {
            bytes.blockOffset = 0;
            QByteArray &copy = batch.copies[at];
            // The room of a rare large record is not kept for the small ones after it.
            if (copy.capacity() > kKeptRecordBuffer)
                copy = QByteArray();
            // All of it: the unique id is near the end.
            found = ReadRecord(id, std::int64_t(StorageLayout::MaxRequest), copy);
            bytes.data = reinterpret_cast<const std::uint8_t *>(copy.constData());
            bytes.size = std::uint32_t(copy.size());
            if (found == S_OK && bytes.size == 0)
                found = QV_E_BAD_DATA_TYPE; // a record with no data
        } else if (found == S_OK && bytes.blockOffset == 0) {
            found = QV_E_BAD_DATA_TYPE;
        }
        batch.ids[at] = id;
        batch.results[at] = found;
        if (++batch.count < size)
            return S_OK;
        // The call ends the work on the batch before, whose room is filled next.
        const HRESULT result = use(batch);
        filling ^= 1;
        batches[filling].count = 0;
        return result;
    });
    StoredBatch &last = batches[filling];
    if (hr == S_OK && last.count > 0) {
        hr = use(last);
        filling ^= 1;
    }
    batches[filling].count = 0;
    const HRESULT ended = use(batches[filling]);
    return hr != S_OK ? hr : ended;
}

void CDataFile::TakeStored(StoredBatch &batch, std::size_t begin, std::size_t end, QByteArray &room,
                           CStorageFile::ChainRuns *runs)
{
    thread_local std::vector<CStorageFile::BlockRead> blocks;
    blocks.clear();
    for (std::size_t i = begin; i < end; ++i) {
        if (batch.results[i] == S_OK && batch.records[i].blockOffset != 0)
            blocks.push_back({batch.records[i].blockOffset, S_OK, 0, 0});
    }
    if (blocks.empty())
        return;
    CStorageFile::ReadBlocks(batch.source, blocks.data(), blocks.size(), room, runs);
    std::size_t next = 0;
    for (std::size_t i = begin; i < end; ++i) {
        StoredBytes &bytes = batch.records[i];
        if (batch.results[i] != S_OK || bytes.blockOffset == 0)
            continue;
        const CStorageFile::BlockRead &block = blocks[next++];
        bytes.blockOffset = 0;
        batch.results[i] = block.result;
        if (block.result != S_OK)
            continue;
        bytes.data = reinterpret_cast<const std::uint8_t *>(room.constData()) + block.at;
        bytes.size = block.usable;
        if (bytes.size == 0)
            batch.results[i] = QV_E_BAD_DATA_TYPE;
    }
}

HRESULT CDataFile::SummaryOfStored(int kind, std::uint32_t recordId, const StoredBytes &record,
                                   CItemSummary &summary)
{
    if (kind != kKindEvent && kind != kKindTask)
        return kBadKind;
    try {
        CMemoryStream stream;
        stream.Attach(reinterpret_cast<const char *>(record.data), record.size);
        if (kind == kKindEvent)
            summary.ReadEvent(stream, recordId);
        else
            summary.ReadTask(stream, recordId);
    } catch (const CArchiveException &) {
        return QV_E_CORRUPT;
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    return S_OK;
}

namespace {
std::atomic<long> g_storedTails{0};

// A stored record's used length and plain prefix, when both lie within its bytes and what
// follows the prefix is whole cipher blocks.
bool StoredLengths(const CDataFile::StoredBytes &record, std::uint32_t &used, std::uint32_t &prefix)
{
    if (record.size < StorageLayout::RecordPrefixLengthOffset + 4)
        return false;
    used = Get32(record.data + StorageLayout::RecordUsedLengthOffset);
    prefix = Get32(record.data + StorageLayout::RecordPrefixLengthOffset);
    return prefix <= used && used <= record.size && (used - prefix) % CCipher::BlockSize == 0;
}
} // namespace

bool CDataFile::KeepStored(CKeptRecords &kept, const StoredBytes &record, const CCipher &key,
                           std::uint32_t &at, std::uint32_t &size)
{
    std::uint32_t prefix = 0;
    if (!StoredLengths(record, size, prefix) || size == 0 || !kept.Put(record.data, size, at))
        return false;
    return CStorageFile::DecryptRecordWith(&key, kept.Bytes(at), size) == S_OK;
}

long CDataFile::StoredTailCount()
{
    return g_storedTails;
}

bool CDataFile::StoredTailShowsId(const StoredBytes &record, const CCipher &key)
{
    g_storedTails.fetch_add(1, std::memory_order_relaxed);
    std::uint32_t used = 0, prefix = 0;
    if (!StoredLengths(record, used, prefix))
        return false;
    const std::uint32_t n = std::min(kIdTailBytes, used - prefix);
    std::uint8_t tail[kIdTailBytes];
    std::memcpy(tail, record.data + used - n, n);
    return key.DecryptMostlyZeros(tail, n) && ItemRecord::TailShowsUniqueId(tail, n);
}

HRESULT CDataFile::EventOfStored(std::uint32_t recordId, const StoredBytes &record, const CCipher &key,
                                 QByteArray &room, CEventItem &event)
{
    try {
        room.resize(qsizetype(record.size));
        std::memcpy(room.data(), record.data, record.size);
        HRESULT hr = CStorageFile::DecryptRecordWith(&key, reinterpret_cast<std::uint8_t *>(room.data()),
                                                     std::size_t(room.size()));
        if (hr != S_OK)
            return hr;
        room.truncate(qsizetype(Get32(room.constData() + StorageLayout::RecordUsedLengthOffset)));
        CMemoryStream stream;
        stream.Attach(room.constData(), std::size_t(room.size()));
        event.Read(stream);
    } catch (const CArchiveException &) {
        return QV_E_CORRUPT;
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    event.SetRecordId(recordId);
    return S_OK;
}

bool CDataFile::StoredFramingUsual(const StoredBytes &record)
{
    std::uint32_t used = 0, prefix = 0;
    return StoredLengths(record, used, prefix) && prefix == SummaryLength;
}

HRESULT CDataFile::WholeOfStored(int kind, std::uint32_t recordId, const StoredBytes &record,
                                 const CCipher &key, QByteArray &room)
{
    if (kind == kKindEvent) {
        CEventItem event;
        return EventOfStored(recordId, record, key, room, event);
    }
    try {
        room.resize(qsizetype(record.size));
        std::memcpy(room.data(), record.data, record.size);
        const HRESULT hr = CStorageFile::DecryptRecordWith(
            &key, reinterpret_cast<std::uint8_t *>(room.data()), std::size_t(room.size()));
        if (hr != S_OK)
            return hr;
        room.truncate(qsizetype(Get32(room.constData() + StorageLayout::RecordUsedLengthOffset)));
        CMemoryStream stream;
        stream.Attach(room.constData(), std::size_t(room.size()));
        CTaskItem task;
        task.Read(stream);
    } catch (const CArchiveException &) {
        return QV_E_CORRUPT;
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    return S_OK;
}

HRESULT CDataFile::EventRemindersOfStored(std::uint32_t recordId, const StoredBytes &record,
                                          const CCipher &key, std::uint32_t exceptionCount, QByteArray &room,
                                          CEventItem &event)
{
    try {
        std::uint32_t used = 0, prefix = 0;
        if (!StoredLengths(record, used, prefix))
            return QV_E_BAD_DATA_TYPE;
        room.resize(qsizetype(used));
        auto *bytes = reinterpret_cast<std::uint8_t *>(room.data());
        // Most exceptions have short texts: the second header, the stamps and each exception
        // with room for a few words (153 bytes with its texts empty), first; all of it when
        // that falls short. Only what is deciphered is copied.
        const std::uint64_t guess = 8 + 16 + std::uint64_t(exceptionCount) * 192;
        std::uint32_t clear = prefix;
        std::uint32_t reach = std::uint32_t(std::min<std::uint64_t>(used, prefix + (guess + 15) / 16 * 16));
        std::memcpy(bytes, record.data, prefix);
        for (;;) {
            std::memcpy(bytes + clear, record.data + clear, reach - clear);
            if (!key.DecryptMostlyZeros(bytes + clear, reach - clear))
                return QV_E_DECIPHER_CHECK;
            clear = reach;
            try {
                CMemoryStream stream;
                stream.Attach(room.constData(), clear);
                event.ReadReminderFields(stream);
                break;
            } catch (const CArchiveException &) {
                if (clear == used)
                    return QV_E_CORRUPT;
                reach = used;
            }
        }
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    event.SetRecordId(recordId);
    return S_OK;
}

namespace {
// A stored record read word by word: each block is deciphered the first time a word in it is
// asked for; the words come in order, so the last two blocks are all that is kept.
class StoredWords final : public CEventItem::IStoredWords
{
  public:
    StoredWords(const CDataFile::StoredBytes &record, const CCipher &key, std::uint32_t prefix)
        : m_record(record), m_key(key), m_prefix(prefix)
    {
    }
    bool Word(std::uint32_t at, std::uint32_t &value) override
    {
        std::uint8_t bytes[4];
        for (std::uint32_t i = 0; i < 4; ++i)
            if (!Byte(at + i, bytes[i]))
                return false;
        value = Get32(bytes);
        return true;
    }

  private:
    bool Byte(std::uint32_t at, std::uint8_t &byte)
    {
        if (at >= m_record.size)
            return false;
        if (at < m_prefix) {
            byte = m_record.data[at];
            return true;
        }
        const std::uint32_t block = (at - m_prefix) / CCipher::BlockSize;
        Block *held = m_blocks[0].index == block   ? &m_blocks[0]
                      : m_blocks[1].index == block ? &m_blocks[1]
                                                   : nullptr;
        if (!held) {
            held = &m_blocks[m_next];
            m_next ^= 1;
            const std::uint32_t from = m_prefix + block * CCipher::BlockSize;
            if (from + CCipher::BlockSize > m_record.size)
                return false;
            held->index = kNone;
            std::memcpy(held->bytes, m_record.data + from, CCipher::BlockSize);
            if (!m_key.DecryptMostlyZeros(held->bytes, CCipher::BlockSize))
                return false;
            held->index = block;
        }
        byte = held->bytes[(at - m_prefix) % CCipher::BlockSize];
        return true;
    }
    static constexpr std::uint32_t kNone = ~0u;
    struct Block
    {
        std::uint32_t index = kNone;
        std::uint8_t bytes[CCipher::BlockSize];
    };
    const CDataFile::StoredBytes &m_record;
    const CCipher &m_key;
    const std::uint32_t m_prefix;
    Block m_blocks[2];
    int m_next = 0;
};
} // namespace

HRESULT CDataFile::SeriesExceptionsRemindOfStored(const StoredBytes &record, const CCipher &key,
                                                  std::uint32_t exceptionCount, bool &reminds)
{
    std::uint32_t used = 0, prefix = 0;
    if (!StoredLengths(record, used, prefix) || prefix != SummaryLength)
        return QV_E_BAD_DATA_TYPE;
    StoredWords words(record, key, prefix);
    try {
        reminds = CEventItem::StoredExceptionsRemind(words, used, exceptionCount);
    } catch (const CArchiveException &) {
        return QV_E_CORRUPT;
    }
    return S_OK;
}

HRESULT CDataFile::TakeChainRuns(CStorageFile::ChainRuns &runs)
{
    if (!IsOpen() || !IsWritingDeferred() || m_proof.taken)
        return S_FALSE;
    return m_storage.TakeChainRuns(runs);
}

CKeptRecords *CDataFile::BeginKeepingRecords(std::size_t capacity)
{
    // A writer's open that writes later keeps them too: only it writes the file.
    if (!IsOpen() || (IsReadOnly() && !IsWritingDeferred()) || !m_kept.Begin(capacity))
        return nullptr;
    m_keptWrites = m_storage.GetWritesMade();
    return &m_kept;
}

void CDataFile::LetGoOfKeptRecords()
{
    m_kept.Clear();
}

bool CDataFile::ReadKeptRecord(std::uint32_t id, std::int64_t maxLength, QByteArray &record)
{
    if (m_kept.IsEmpty())
        return false;
    if (m_keptWrites != m_storage.GetWritesMade()) {
        m_kept.Clear();
        return false;
    }
    std::uint32_t size = 0;
    const std::uint8_t *bytes = m_kept.Find(id, size);
    // Deciphered: only the plain prefix reads as the disk holds it.
    if (!bytes || (maxLength >= 0 && maxLength > Get32(bytes + StorageLayout::RecordPrefixLengthOffset)))
        return false;
    const std::uint32_t n = maxLength < 0 ? size : std::uint32_t(std::min<std::int64_t>(size, maxLength));
    record.resize(qsizetype(n));
    std::memcpy(record.data(), bytes, n);
    return true;
}

void CDataFile::KeepEventReach(CEventReachIndex reach)
{
    reach.Finish();
    m_eventReach = std::move(reach);
}

const CEventReachIndex *CDataFile::GetEventReach() const
{
    return IsOpen() && !IsReadOnly() && !m_eventReach.IsEmpty() ? &m_eventReach : nullptr;
}

HRESULT CDataFile::EnumSummaries(int kind, const SummaryCallback &callback)
{
    if (kind != kKindEvent && kind != kKindTask)
        return kBadKind;
    CItemSummary summary;
    return ForEachOfKind(kind, [&](std::uint32_t id) -> HRESULT {
        try {
            const HRESULT hr = LoadSummary(kind, id, summary);
            return hr == S_OK ? callback(summary) : hr;
        } catch (const std::bad_alloc &) {
            return E_OUT_OF_MEMORY;
        }
    });
}

HRESULT CDataFile::CollectSummaries(int kind, std::vector<CItemSummary> &summaries)
{
    // The count is only a hint for the room set aside (the collection may change meanwhile);
    // one allocation instead of the doublings keeps the peak near what is held.
    int count = 0;
    if (CountItems(kind, count) == S_OK && count > 0) {
        try {
            summaries.reserve(summaries.size() + std::size_t(count));
        } catch (const std::bad_alloc &) {
            return E_OUT_OF_MEMORY;
        }
    }
    return EnumSummaries(kind, [&](const CItemSummary &summary) {
        summaries.push_back(summary);
        return S_OK;
    });
}

HRESULT CDataFile::LoadWholeItem(const CItemSummary &summary, std::unique_ptr<CCalendarItem> &item)
{
    try {
        if (summary.IsEvent()) {
            auto event = std::make_unique<CEventItem>(summary.GetRecordId());
            const HRESULT hr = LoadEvent(*event);
            if (hr == S_OK)
                item = std::move(event);
            return hr;
        }
        if (summary.IsTask()) {
            auto task = std::make_unique<CTaskItem>(summary.GetRecordId());
            const HRESULT hr = LoadTask(*task);
            if (hr == S_OK)
                item = std::move(task);
            return hr;
        }
    } catch (const std::bad_alloc &) {
        return E_OUT_OF_MEMORY;
    }
    return kBadKind;
}
