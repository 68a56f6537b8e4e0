// CDataFile: the calendar's data file over the storage engine: the event and task
// collections addressed by record ids, enciphered records, the fixed objects, and typed
// load, save, delete and enumeration of events and tasks.
#pragma once

#include "core/dates/DateTime.h"
#include "core/storage/EventReachIndex.h"
#include "core/storage/FixedObjectStore.h"
#include "core/storage/KeptRecords.h"
#include "core/storage/OpenMending.h"
#include "core/storage/StorageFile.h"
#include "core/system/ResultCode.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CCalendarItem;
class CCipher;
class CEventItem;
class CItemSummary;
class CMemoryStream;
class CTaskItem;

namespace DataFileLayout {
// Collection objects and the ids of their records: collection + 16 + slot index.
inline constexpr std::uint32_t EventCollection = 0;
inline constexpr std::uint32_t TaskCollection = 0x100000;
inline constexpr std::uint32_t FirstSlotOffset = 16;

// Slot values.
inline constexpr std::uint32_t SlotFree = 0;
inline constexpr std::uint32_t SlotReserved = 15; // id handed out, record not yet stored
inline constexpr std::uint32_t SlotEvent = 0xF197120F;
inline constexpr std::uint32_t SlotTask = 0xA101971F;

inline constexpr std::uint32_t SlotsPerPiece = 1024;
// Outside batches a full collection grows by half its slots, at least by this many, so that the
// copy of its array costs each save a constant share however many items it holds.
inline constexpr std::uint32_t GrowthSlots = 128;
constexpr std::uint32_t GrownSlotCount(std::uint32_t count)
{
    return count + (count / 2 > GrowthSlots ? count / 2 : GrowthSlots);
}
inline constexpr std::uint32_t CopyPieceSize = 8192;
// Event ids stay below the task collection's object id; task slots below 2^20.
inline constexpr std::uint32_t MaxEventSlots = TaskCollection - FirstSlotOffset;
inline constexpr std::uint32_t MaxTaskSlots = 0xFFFFF;

// Record buffer fields the store uses.
inline constexpr std::uint32_t SummaryLength = 164;
inline constexpr std::uint32_t RecordStampOffset = 20;
} // namespace DataFileLayout

// One record of CollectItemStamps.
struct ItemStamp
{
    std::uint32_t recordId = 0;
    std::uint32_t stamp = 0;
};

// One entry of EnumItemsOfKind.
struct ItemListEntry
{
    std::uint32_t kind = 0;
    bool recurring = false;
    std::uint32_t recordId = 0;
    QString uniqueId;
};

// What the import compares to find duplicates.
struct ItemFingerprint
{
    std::uint32_t recordId = 0;
    std::uint32_t checksum = 0;  // CRC-32 over the subject's bytes, then the date's 8 bytes
    CDateTime date;              // an event's start, a task's due date
    std::uint32_t taskFlags = 0; // the task's flag word; 0 for an event
};

// What a writer's open found of items it could not keep (see COpenMending).
struct OpenFindings
{
    // What can be read of a record: its kind (1 event, 2 task), subject and own date-time (an
    // event's start, a task's due date; invalid when it has none).
    struct Record
    {
        int kind = 0;
        QString subject;
        CDateTime when;
    };
    // Items whose entries name no record that is surely theirs: not shown, not loaded.
    std::vector<std::uint32_t> lost;
    // Items whose records are there but whose collection does not count them: kept as they are,
    // not shown, their slots not given to new items.
    std::vector<std::uint32_t> hidden;
    std::vector<Record> hiddenRecords;
    // Records of events and tasks that no item is sure of: what may be what is lost.
    std::vector<Record> unclaimed;
    // Lists whose entries named what they cannot own: they are read as having no data.
    std::vector<int> clearedLists;
    // The damage is wider than one cut change leaves: the file is open for reading only.
    bool readOnly = false;

    bool Any() const { return !lost.empty() || !hidden.empty() || readOnly || !clearedLists.empty(); }
};

class CDataFile : public IFixedObjectStore
{
  public:
    enum PasswordState
    {
        PasswordUnknown = 0,
        PasswordRequired = 1,
        PasswordNone = 2,
    };

    // Called for each item of a collection with its record id; 0 goes on.
    using ItemCallback = std::function<HRESULT(std::uint32_t recordId)>;
    // Called for each item of a collection with its summary; 0 goes on.
    using SummaryCallback = std::function<HRESULT(const CItemSummary &summary)>;

    CDataFile();
    ~CDataFile() override;
    CDataFile(const CDataFile &) = delete;
    CDataFile &operator=(const CDataFile &) = delete;

    // ---- Whole file ----

    // Creates a new file with its collections and fixed objects, title, password and
    // version block, and closes it again; a file that could not be finished is deleted.
    HRESULT Create(const QString &path, const QString &title, const QString &password);
    // Creates a file at the path, open read-write in this object, with the source's check
    // block, key, creation time, version block and title; backup then copies the objects.
    HRESULT CopyToNewFile(const QString &path, CDataFile &source);
    // A read-write open also frees the blocks that nothing in the file names. With writeLater a
    // read-write open writes nothing, reading as a read-only open does with the writer's lock
    // held, until StartWriting: the caller first finds whether it accepts the file (its
    // version, backup mark, password), and a file it refuses is left byte for byte as it was.
    HRESULT Open(const QString &path, bool readOnly, bool writeLater = false);
    // Ends the wait of an open with writeLater: the open's mending (a stopped change finished, the
    // free list rebuilt, what COpenMending decides, blocks nothing names freed, reserved slots
    // settled) is done now. 0x80040510 for a protected file whose key was not given; 0x8004052C
    // when the block chain is broken (the file stays readable and refuses every change, nothing
    // was written), and when the damage is wider than one cut change leaves: the file then stays
    // open for reading only, nothing written, and GetOpenFindings tells what was found.
    HRESULT StartWriting();
    bool IsWritingDeferred() const { return m_storage.IsWritingDeferred(); }
    // Whether only this process writes the file: a writer, or a writer's open that writes later.
    bool OnlyThisWrites() const { return !IsReadOnly() || IsWritingDeferred(); }
    // 0x8004052E with the converted flag; 0x80040511 / 0x80040522 for a version block that
    // cannot be deciphered / is damaged; then probes the empty password (the password state)
    // and keeps the format version: 0x80040523 older, 0x80040524 newer; 0x8004052C for a
    // writable file whose block chain is broken (it stays readable); else 0. A writable
    // file of the current format also gets the slots of an interrupted first save settled.
    HRESULT Validate();
    HRESULT Close();
    // Opens the open file again in place, read-write with the key it has: ends the state a write
    // that failed inside the file leaves (every change refused), as the open's mending finishes
    // or undoes the change it cut off. A failure leaves the file closed.
    HRESULT Reopen();

    HRESULT CheckPassword(const QString &password);
    HRESULT CheckPassword(const CCipher &key);
    std::unique_ptr<CCipher> GetKey() const;

    QString GetTitle() const;
    HRESULT SetTitle(const QString &title);
    CDateTime GetCreationTime() const;
    // Only for a copy that becomes a calendar of its own (an archive): the time keys its settings.
    HRESULT SetCreationTime(const CDateTime &when);
    CDateTime GetLastBackupTime() const;
    HRESULT SetLastBackupTime(const CDateTime &when);
    bool IsBackupCopy() const;
    HRESULT SetBackupFlag(bool on);
    bool IsConverted() const;
    HRESULT SetConvertedFlag(bool on);
    // Rewrites the version block (a conversion finishes with the current format).
    HRESULT WriteFormatVersion(std::uint32_t version);
    HRESULT Flush();

    bool IsOpen() const { return m_storage.IsOpen(); }
    bool IsReadOnly() const { return m_storage.IsReadOnly(); }
    const QString &GetPath() const { return m_path; }
    // False once the file this open holds is no longer the one at its path (see CStorageFile).
    bool IsAtItsPath() const { return m_storage.IsFileAt(m_path); }
    // Goes on with a copy of the open file at `path`, which becomes its path (CStorageFile::MoveTo).
    HRESULT MoveTo(const QString &path);
    PasswordState GetPasswordState() const { return m_passwordState; }
    bool GetWriteThrough() const { return m_writeThrough; }
    // Write-through also puts barriers between the writes of a change (see CStorageFile), so
    // that a save that returned survives a power loss, not only a killed process.
    // Turned off, the writes keep only the order a killed process needs: a power loss may then
    // damage or lose items that were in the file long before (most of the states such a loss
    // can leave do). So it is turned off only for a new file written beside its target, synced,
    // and renamed in over it once complete (backup, archive, a copy to a new data file), never
    // for a file that already holds items.
    void SetWriteThrough(bool on);
    // How many times write-through was turned off on a file open for writing that held items:
    // what a test watches to see that no path does so.
    static int NonDurableOverItemsCount();
    // Bulk writes into this file as one batch (see CBulkWrite): changes are durable together at
    // each commit, and a power loss costs at most the changes since the last one.
    HRESULT BeginBatch();
    HRESULT CommitBatch();
    HRESULT EndBatch();
    bool InBatch() const { return m_storage.InBatch(); }
    // 0 until Validate has read the version block.
    std::uint32_t GetFormatVersion() const override { return m_formatVersion; }
    // Whether every event and task record is known to carry its unique id (a mark in the version
    // block), so that the open's check for missing ids can be left out. Setting it is for the
    // one that checked every record (or gave each its id); a raw record written without an id,
    // an object copied in, and a whole load that finds an item without one clear it, before
    // the record is written. A read-only open changes nothing.
    bool UniqueIdsComplete() const { return m_storage.UniqueIdsComplete(); }
    HRESULT SetUniqueIdsComplete(bool on);

    // ---- Collections and records ----

    HRESULT EnumEvents(const ItemCallback &callback);
    HRESULT EnumTasks(const ItemCallback &callback);
    // Reserves the lowest free slot of a collection (EventCollection or TaskCollection).
    HRESULT AllocateId(std::uint32_t collection, std::uint32_t &recordId);
    HRESULT SetSlotValue(std::uint32_t recordId, std::uint32_t value);
    HRESULT GetSlotValue(std::uint32_t recordId, std::uint32_t &value);
    // What the open found of items it could not keep, and of records no item is sure of.
    const OpenFindings &GetOpenFindings() const { return m_findings; }
    // Where the open learns which items a run of deletes of many items (in one batch) may have left
    // half deleted: their slots given up, their entries not yet cleared. Such a run keeps a note
    // of its items in the file until its deletes are done; the reader gives the note's record ids
    // (none when there is no note). One for the program.
    using DeletesUnderWayReader = std::function<std::vector<std::uint32_t>(CDataFile &file)>;
    static void SetDeletesUnderWayReader(DeletesUnderWayReader reader);
    // The record of an object: with maxLength -1 all of it, deciphered and cut to its used
    // length; otherwise its first maxLength bytes (or fewer when the block is smaller) as
    // stored. An object without data gives S_OK and an empty record in a writable file.
    HRESULT ReadRecord(std::uint32_t id, std::int64_t maxLength, QByteArray &record);
    // Stores a record (used length at byte 4, plain prefix length at byte 8) enciphered in a
    // new block, then points the object at it; the old block is freed after that.
    HRESULT WriteRecord(std::uint32_t id, const QByteArray &record);

    // ---- Events and tasks ----

    // Loads read the record of the item's id: 0x80040526 for a malformed record, 0x8004050C
    // for one without data, 14 out of memory. While the format version read by Validate is
    // older than the current one (a conversion), records are read in the older layout.
    // Whole loads set the item type index from the registered item type list.
    HRESULT LoadEvent(CEventItem &event);
    HRESULT LoadTask(CTaskItem &task);
    HRESULT LoadEventSummary(CEventItem &event);
    HRESULT LoadTaskSummary(CTaskItem &task);
    // A new item (record id 0) gets a slot, its unique id, missing times and a record stamp,
    // and its record id once stored; a first save that fails leaves no item behind.
    HRESULT SaveEvent(CEventItem &event);
    HRESULT SaveTask(CTaskItem &task);
    // Frees the slot, then deletes the record.
    HRESULT DeleteEvent(std::uint32_t recordId);
    HRESULT DeleteTask(std::uint32_t recordId);
    // kind 1 event, 2 task; any other kind gives 0x80040502.
    HRESULT CollectItemStamps(int kind, std::vector<ItemStamp> &stamps, std::size_t capacity);
    HRESULT EnumItemsOfKind(int kind, std::vector<ItemListEntry> &list);
    HRESULT CollectFingerprints(int kind, std::vector<ItemFingerprint> &prints, std::size_t capacity);
    HRESULT CountItems(int kind, int &count);

    // ---- Compact summaries ----

    // The summary of an item of a kind (1 event, 2 task; any other 0x80040502) with the
    // results of LoadEventSummary / LoadTaskSummary; a summary that fails stays as it was.
    HRESULT LoadSummary(int kind, std::uint32_t recordId, CItemSummary &summary);
    // Each item's summary in turn, as EnumEvents / EnumTasks walk them.
    HRESULT EnumSummaries(int kind, const SummaryCallback &callback);
    // Appends the summary of every item of a kind.
    HRESULT CollectSummaries(int kind, std::vector<CItemSummary> &summaries);
    // ---- Records as stored, for work spread over threads ----

    // A record as stored (its plain summary readable, the rest still enciphered).
    struct StoredBytes
    {
        const std::uint8_t *data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t blockOffset = 0; // not 0: still to be read there by TakeStored
    };
    // A batch of records found in turn by EnumStoredBatches: each record's bytes, or the
    // failure of its read.
    struct StoredBatch
    {
        std::size_t count = 0;
        std::vector<std::uint32_t> ids;
        std::vector<HRESULT> results;
        std::vector<StoredBytes> records;
        std::vector<QByteArray> copies; // the room of records the walk read itself
        CStorageFile::BlockSource source;
    };
    // The records of a kind (1 event, 2 task) in the order EnumEvents / EnumTasks walk them,
    // handed on `size` at a time; `use` may change the file. A batch stays as it was handed on
    // while the next one is found, so that work on it can go on meanwhile; when a call returns,
    // the caller is done with the batch handed on before. A last call with an empty batch ends
    // every walk, also one a failed call stopped. S_FALSE without a batch for a file whose
    // records have the older layout.
    HRESULT EnumStoredBatches(int kind, std::size_t size, const std::function<HRESULT(StoredBatch &)> &use);
    // What a stored record tells by itself; these touch nothing but their arguments and are
    // safe on any thread.
    // Makes the batch's records from `begin` to `end` ready to read (those the walk left to be
    // read are read into `room`, where they stay until the room is used again) and gives
    // their results in the batch.
    // With runs, the chain's headers in the bytes read are walked on the way (see CStorageFile).
    static void TakeStored(StoredBatch &batch, std::size_t begin, std::size_t end, QByteArray &room,
                           CStorageFile::ChainRuns *runs = nullptr);
    // A writer's open that has not written yet and has read its records with runs: the check of
    // the chain its start of writing makes takes what they walked (reading only the rest).
    HRESULT TakeChainRuns(CStorageFile::ChainRuns &runs);
    // Whether the start of writing found nothing to mend, refuse or rebuild, so that what was
    // read before it (the records kept, the days each event reaches) still holds.
    bool StartChangedNothingRead() const { return m_startChangedNothing; }
    // The summary as LoadSummary gives it.
    static HRESULT SummaryOfStored(int kind, std::uint32_t recordId, const StoredBytes &record,
                                   CItemSummary &summary);
    // Whether the record's unique id is certainly there, told from its last blocks deciphered
    // with the key (GetKey). A record the tail says nothing certain about (another writer's
    // padding, an empty id) gives false: its whole record tells.
    static bool StoredTailShowsId(const StoredBytes &record, const CCipher &key);
    // How many records StoredTailShowsId has looked at in this process (tests watch that an
    // open with every id known looks at none).
    static long StoredTailCount();
    // The event whole, as LoadEvent gives it but for the item type index, deciphered in `room`.
    static HRESULT EventOfStored(std::uint32_t recordId, const StoredBytes &record, const CCipher &key,
                                 QByteArray &room, CEventItem &event);
    // Whether the record is framed as this program writes every record (its plain part as long
    // as the summary, its enciphered part whole blocks inside it): one that is not may read in
    // part and not whole, which only its whole read tells.
    static bool StoredFramingUsual(const StoredBytes &record);
    // Reads the event (kind 1) or task (2) whole, deciphered in `room`: whether it is readable.
    static HRESULT WholeOfStored(int kind, std::uint32_t recordId, const StoredBytes &record,
                                 const CCipher &key, QByteArray &room);
    // What the event's reminders take (CEventItem::ReadReminderFields), deciphered in `room` only
    // as far as its exceptions reach; its texts are not read. A record that does not read this
    // way gives an error, and its whole read (EventOfStored) tells what is wrong.
    static HRESULT EventRemindersOfStored(std::uint32_t recordId, const StoredBytes &record,
                                          const CCipher &key, std::uint32_t exceptionCount, QByteArray &room,
                                          CEventItem &event);
    // Whether a live exception of the stored series has a reminder of its own
    // (CEventItem::StoredExceptionsRemind), deciphering only the blocks of the words it reads.
    // A record that does not read this way gives an error.
    static HRESULT SeriesExceptionsRemindOfStored(const StoredBytes &record, const CCipher &key,
                                                  std::uint32_t exceptionCount, bool &reminds);
    // The whole item a summary stands for, loaded by its record id as LoadEvent / LoadTask do.
    HRESULT LoadWholeItem(const CItemSummary &summary, std::unique_ptr<CCalendarItem> &item);

    // The days each event can reach, noted by the open's walk over the summaries: only this
    // program writes the file while it holds it for writing, and every record it writes or
    // frees is forgotten, so what is left stays true until the file is closed. Null when none
    // is kept (a file open for reading, which others may change meanwhile).
    void KeepEventReach(CEventReachIndex reach);
    const CEventReachIndex *GetEventReach() const;

    // Records the open's walk had in hand, kept for the first view's load: reads give them as
    // the disk and the deciphering would, until the file is next written or they are let go.
    // The walk fills what this gives (see CKeptRecords) and is its only user meanwhile.
    CKeptRecords *BeginKeepingRecords(std::size_t capacity);
    // Puts the record in `kept` as a whole read gives it (deciphered, its used length), on any
    // thread; false when it does not decipher or the room is full.
    static bool KeepStored(CKeptRecords &kept, const StoredBytes &record, const CCipher &key,
                           std::uint32_t &at, std::uint32_t &size);
    void LetGoOfKeptRecords();
    std::size_t KeptRecordCount() const { return m_kept.Count(); }

    // ---- Fixed objects ----

    HRESULT ReadItemTypes(QByteArray &blob) { return ReadFixedObject(kFixedItemTypes, blob); }
    HRESULT ReadFixedObject2(QByteArray &blob) { return ReadFixedObject(kFixedMasterCategories, blob); }

    HRESULT ReadFixedObject(int id, QByteArray &data) override;
    HRESULT WriteFixedObject(int id, const QByteArray &data) override;
    // Keeps the stored bytes of a list that could not be read, exactly as they are, in its keep
    // object (KeptObjectIdOf), replacing what was kept there before, so that the list can be
    // written anew without losing them. Nothing for an object without data.
    HRESULT KeepUnreadableObject(int id);
    // The kept bytes of this file's unreadable lists, copied as they are into target (a backup).
    HRESULT CopyKeptObjectsTo(CDataFile &target);
    // The bytes of object `id` as they lie in this file, deciphered or not, stored as they are
    // under `toId` of target (this file or another). S_FALSE, writing nothing, for an object
    // without data.
    HRESULT CopyObjectBytes(int id, CDataFile &target, int toId);

    // The engine underneath (backup, tests).
    CStorageFile &GetStorageFile() { return m_storage; }
    const CStorageFile &GetStorageFile() const { return m_storage; }

  private:
    struct SlotArray
    {
        std::uint32_t dataOffset = 0;
        std::uint32_t count = 0;
        bool held = false; // the collection's entry is held open until CloseSlots
    };
    struct BlockMemo
    {
        std::uint32_t dataOffset = 0;
        std::uint32_t usable = 0;
    };
    // Slots the writer read or wrote, a run of one collection block (dataOffset 0: none).
    struct SlotPiece
    {
        std::uint32_t dataOffset = 0;
        std::uint32_t first = 0;
        std::vector<std::uint32_t> values;
    };

    void ResetState();
    HRESULT RefuseWrites() const;
    HRESULT MakeObjects(CStorageFile &file);
    // Finds a collection's slot array. A reader outside a read batch holds the collection's
    // entry until CloseSlots; the writer needs no lock to read it (only it changes slots) and
    // takes the entry only to move the collection.
    HRESULT OpenSlots(std::uint32_t collection, SlotArray &slotArray);
    void CloseSlots(std::uint32_t collection, const SlotArray &slotArray);
    HRESULT SlotsOfBlock(std::uint32_t collection, std::uint32_t dataOffset, SlotArray &slotArray);
    void ForgetSlotMemo(std::uint32_t id);
    // With the collection open: write one slot; reserve the lowest free one (growing).
    HRESULT WriteSlot(std::uint32_t collection, const SlotArray &slotArray, std::uint32_t index,
                      std::uint32_t value);
    // markOnDisk false: the reserved mark stays in memory (a save that writes the stored
    // value right after its record, with nothing a power loss could undo).
    HRESULT ReserveSlot(std::uint32_t collection, SlotArray &slotArray, std::uint32_t &recordId,
                        bool markOnDisk = true);
    // Moves the collection to a block of newCount slots, written whole (with the slot at reserve
    // marked reserved, when given) before the collection names it.
    HRESULT GrowCollection(std::uint32_t collection, SlotArray &slotArray, std::uint32_t newCount,
                           std::uint32_t reserve = kNoSlot);
    // The open's look at the object table and the collections (COpenMending), as the writer's
    // open will find them; reads only.
    HRESULT PlanMending(COpenMending::Plan &plan);
    // The slots of a collection for the look above, read where its census entry names them.
    void ReadCensusSlots(std::uint32_t collection, COpenMending::Facts &facts);
    // An open that reads first (a reader, or a writer's open before it writes): the look above,
    // taken once per open (at Validate, or at the first read of items), and read by as the
    // writer's open would mend (ReadAsMended). A reader beside a writer looks again where it finds
    // damage, so that a change the writer has half made is not taken for it.
    HRESULT TakeProof();
    // Reads what the plan proves as the writer's open leaves it, writing nothing: ids whose entries
    // name what they cannot own are not shown, mended entries and blocks read as mended, and a
    // collection whose slots are lost is read as the writer's open rebuilds it.
    void ReadAsMended(const COpenMending::Plan &plan);
    struct ReaderSlots;
    // How a reader reads the slots of a collection the proof found damaged (all of them rebuilt,
    // or single slots mended), while the collection reads as it did then (opened: the result of
    // OpenSlots); null: as they stand.
    const ReaderSlots *MendedSlots(std::uint32_t collection, HRESULT opened, const SlotArray &slotArray);
    // What can be read of the items and records the findings name, once the key is known.
    void DescribeFindings(const COpenMending::Plan &plan);
    // Carries out a plan in a file open for writing: first what the change record explains (made
    // durable before the record is retired), then the rest; blocks nothing names are freed
    // unless the plan keeps them. keepToRecord: only the first part (damage too wide to mend).
    HRESULT ApplyMending(const COpenMending::Plan &plan, bool keepToRecord = false);
    // Whether the collections count an id as stored (read once, when first asked).
    std::function<bool(std::uint32_t)> StoredIds();
    // What the open tells of a plan (and keeps: ids not shown, slots not handed out).
    void NoteFindings(const COpenMending::Plan &plan, bool readOnly);
    // The writer's open once the key is known (an open that did not wait for it).
    void MendOnceKeyed();
    // What waits for the key: that open's mending, a reader's proof and the description of its
    // findings.
    void OnKeyed();
    // Reads a record in the block at a data offset as far as it tells its kind, subject and date.
    bool DescribeBlock(std::uint32_t dataOffset, OpenFindings::Record &record);
    bool DescribeItem(std::uint32_t id, OpenFindings::Record &record);
    // Whether an id is one the open refused (not shown, not loaded).
    bool IsRefused(std::uint32_t id) const;
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFF;
    HRESULT EnumCollection(std::uint32_t collection, const ItemCallback &callback);
    HRESULT HasRecordData(std::uint32_t id, bool &hasData);
    // Settles reserved slots, and slots holding a value no slot has (a free-list link a power
    // loss left), by whether their record is there.
    HRESULT SettleReservedSlots(std::uint32_t collection, std::uint32_t storedValue);
    HRESULT WriteRecordInPlace(std::uint32_t id, std::uint8_t *record, std::size_t length);
    // Before a record that may lack its unique id is stored under an item's record id: the mark
    // that every item has one is cleared (see UniqueIdsComplete).
    HRESULT ForgetIdsComplete(std::uint32_t id);
    HRESULT ForEachOfKind(int kind, const ItemCallback &callback);
    // Loads each item of a kind whole into a fresh item and hands it on.
    HRESULT ForEachLoaded(int kind, const std::function<HRESULT(const CCalendarItem &)> &use);
    // A file of an older format being converted: its records have the older layout.
    bool IsOlderFormat() const;
    // The save steps every item shares: missing times, the record, its stamp, a new id,
    // the write and the slot. `serialise` writes the item's record into the stream.
    HRESULT SaveItem(CCalendarItem &item, std::uint32_t collection, std::uint32_t storedValue,
                     const std::function<void(CMemoryStream &)> &serialise);
    // Reads the item's record (whole, or its plain summary) and hands it to `deserialise`;
    // with lookUpType the item type index follows from the type name.
    HRESULT LoadItem(CCalendarItem &item, std::uint32_t collection, bool summary, bool lookUpType,
                     const std::function<void(CMemoryStream &)> &deserialise);
    // The reading part of LoadItem for a record id of the collection.
    HRESULT ReadItemRecord(std::uint32_t id, std::uint32_t collection, bool summary,
                           const std::function<void(CMemoryStream &)> &deserialise);
    HRESULT DeleteItem(std::uint32_t collection, std::uint32_t recordId);
    // The end of a change: durable in write-through mode.
    HRESULT FinishChange();
    // The end of a change to a header field (title, times, flags, version block).
    HRESULT FinishHeaderChange();

    CStorageFile m_storage;
    QByteArray m_summaryBuffer; // the summary reads' one buffer, kept between reads
    QByteArray m_recordBuffer;  // the same for reads of whole records
    CEventReachIndex m_eventReach;
    CKeptRecords m_kept;
    std::uint64_t m_keptWrites = 0; // the storage's count of writes when they were kept
    // A kept record as ReadRecord gives it; false when it is not kept, the file was written
    // since, or `maxLength` asks for more than its plain prefix.
    bool ReadKeptRecord(std::uint32_t id, std::int64_t maxLength, QByteArray &record);
    std::uint32_t m_formatVersion = 0;
    bool m_writeThrough = true;
    PasswordState m_passwordState = PasswordUnknown;
    QString m_path;
    // Lowest slot of each collection that may be free. The one writer keeps it; a reader has
    // none (other processes change its slots).
    std::uint32_t m_freeHint[2] = {0, 0};
    // The usable size of each collection's block, known to the writer.
    BlockMemo m_slotMemo[2];
    // The writer's copy of the slots around the free hint, so that a reservation reads none.
    SlotPiece m_slotPiece[2];
    // Bumped by every slot write, so that an enumeration sees changes its callbacks made.
    std::uint64_t m_slotChanges = 0;
    // A writer's open that did not wait for the key mends once it has it.
    bool m_mendPending = false;
    // The proof of an open that reads first (TakeProof), and whether its findings still wait for
    // the key to be described.
    struct Proof
    {
        bool taken = false;
        HRESULT result = S_OK;
        COpenMending::Plan plan;
    };
    Proof m_proof;
    bool m_describePending = false;
    bool m_startChangedNothing = false;
    // A reader's slots of a collection the proof found damaged: as the writer's open rebuilds or
    // mends them, while the collection's entry names what it named then (kNoSlot: nothing that
    // reads as slots).
    struct ReaderSlots
    {
        bool active = false;
        std::uint32_t dataOffset = 0;
        bool rebuilt = false;               // the slots are lost: values are all of them
        std::vector<std::uint32_t> values;
        // Otherwise single slots as the writer's open sets them, each while it reads as found.
        std::vector<COpenMending::Plan::SlotMend> mends;
    };
    ReaderSlots m_readerSlots[2];
    OpenFindings m_findings;
    // Ids not shown or loaded, and slots not handed out (hidden items'), sorted.
    std::vector<std::uint32_t> m_refused;
    std::vector<std::uint32_t> m_heldSlots;
};
