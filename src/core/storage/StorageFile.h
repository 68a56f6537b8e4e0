// CStorageFile: the lowest layer of the data file. A 2048-byte header, a heap of
// variable-size blocks with a doubly linked free list, and a three-level table that maps
// 24-bit object ids to blocks; plus the key that enciphers records.
#pragma once

#include "core/dates/DateTime.h"
#include "core/storage/Cipher.h"
#include "core/storage/ObjectCensus.h"
#include "core/storage/StorageFileIo.h"
#include "core/storage/VersionBlock.h"
#include "core/system/ResultCode.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace storage_internal {
struct ChainWalk;
}

// Fixed sizes and offsets of the file layout.
namespace StorageLayout {
inline constexpr std::uint32_t HeaderSize = 2048;
inline constexpr std::uint32_t HeaderVersion = 1;
inline constexpr std::uint32_t CheckBlockOffset = 12;
inline constexpr std::uint32_t FlagsOffset = 28;
inline constexpr std::uint32_t CreationTimeOffset = 48;
inline constexpr std::uint32_t LastBackupOffset = 56;
inline constexpr std::uint32_t RootTableOffset = 64;
inline constexpr std::uint32_t AllocatorStateOffset = 68; // end of used space, free head, last size
inline constexpr std::uint32_t AllocatorLockByte = 116;
inline constexpr std::uint32_t TableLockByte = 117;
// Held exclusively by a read-write open so that a second writer is refused; readers never lock it.
inline constexpr std::uint32_t WriterLockByte = 118;
// Held exclusively by a writer while it waits for an entry readers hold; a reader passes
// through it (shared) before each batch of reads, so that readers whose batches overlap
// cannot keep a writer out. Only a lock: nothing is stored at this byte.
inline constexpr std::uint32_t WriterWaitingLockByte = 119;
inline constexpr std::uint32_t VersionBlockOffset = 1024;
inline constexpr std::uint32_t TitleOffset = 1920;
inline constexpr std::uint32_t TitleSize = 128;

inline constexpr std::uint16_t FlagBackupCopy = 0x0080;
inline constexpr std::uint16_t FlagConverted = 0x0100;

inline constexpr std::uint32_t BlockHeaderSize = 9;      // size, previous size, flags
inline constexpr std::uint32_t FreeBlockHeaderSize = 17; // plus next and previous free links
inline constexpr std::uint32_t MinBlockSize = 32;
inline constexpr std::uint32_t SplitSlack = 128; // a free block larger than wanted + this is split
inline constexpr std::uint32_t MaxMergedSize = 0xFFFFFFF0;

inline constexpr std::uint32_t RootMagic = 0xDF8780C7;
inline constexpr std::uint32_t Level2Magic = 0xA8B8C5E4;
inline constexpr std::uint32_t Level3Magic = 0xF563864F;
inline constexpr std::uint32_t RootTableDataSize = 68;
inline constexpr std::uint32_t Level2TableDataSize = 1028;
inline constexpr std::uint32_t Level3TableDataSize = 24580;
inline constexpr std::uint32_t EntrySize = 6; // data offset, present flag, entry lock byte
inline constexpr std::uint32_t MaxObjectId = 0xFFFFFF;

// Record buffers: used length at byte 4, plain-prefix length at byte 8.
inline constexpr std::uint32_t RecordUsedLengthOffset = 4;
inline constexpr std::uint32_t RecordPrefixLengthOffset = 8;

// Block size for a request of n bytes: 32 below 8, else n + 24 rounded down to 16.
constexpr std::uint32_t BlockSizeFor(std::uint32_t n)
{
    return n < 8 ? MinBlockSize : ((n + 24) & ~std::uint32_t(15));
}
// Largest request the 32-bit offsets can carry.
inline constexpr std::uint32_t MaxRequest = 0xFFFFFF00;
} // namespace StorageLayout

// What the file system says about the open file.
struct StorageFileInformation
{
    std::uint64_t volumeSerial = 0; // device
    std::uint64_t fileIndex = 0;    // inode
    std::uint64_t size = 0;
    std::uint32_t links = 0;
    std::int64_t lastWriteNs = 0; // since 1970-01-01 UTC
    std::int64_t lastAccessNs = 0;
    std::int64_t changeNs = 0;
};

// One open data file, read-write (one process at a time) or read-only (any number beside
// the writer). Byte-range locks on the allocator, table and entry lock bytes coordinate
// the processes: a writer locks exclusively, a reader shared, and both wait a bounded time.
//
// Crash safety: the block chain (each block's size from the start of the heap) changes only
// by single small writes made after the bytes they expose are in place, and an object entry
// is repointed before its old block is freed. The free list, previous sizes and the
// allocator's head and last size are derived data: a read-write open checks them against
// the chain and rebuilds them when a write sequence was cut off.
class CStorageFile
{
  public:
    // Where a write held back by a batch goes when the batch is committed: slots given up and
    // the allocator state first, then entries and tables, then what makes new records count.
    enum class BatchStep
    {
        Release = 0,
        Structure = 1,
        Publish = 2,
    };
    CStorageFile();
    ~CStorageFile();
    CStorageFile(const CStorageFile &) = delete;
    CStorageFile &operator=(const CStorageFile &) = delete;

    // Creates a new file (never replaces one) with a fresh header and root table, open
    // read-write; deletes it again on failure.
    HRESULT Create(const QString &path);
    // 0x80070020 when another writer has the file open read-write; 0x80040527 when it is
    // not a data file. With writeLater a read-write open holds the writer's lock but reads as a
    // reader does and writes nothing (not even its own mending of a stopped change or of the
    // free list) until StartWriting: a file the caller then refuses is left as it was.
    HRESULT OpenExisting(const QString &path, bool readOnly, bool writeLater = false);
    // A read-write open whose writing waits for StartWriting; IsReadOnly() is true meanwhile.
    bool IsWritingDeferred() const { return m_writeLater; }
    // A change this open cut off by a failed write (see GetCutChange), to be taken back.
    struct CutChange
    {
        EntryIntent intent; // active: the change of an entry whose record was written
        // The word the change wrote at releaseAt once its record was durable (a delete's slot),
        // and what was there before.
        bool released = false;
        std::uint32_t releaseAt = 0;
        std::uint32_t releasedWord = 0;
        bool Any() const { return intent.active; }
    };
    // The file is accepted: the open's mending is done now and changes may follow. QV_E_DAMAGED
    // when the block chain is broken (before anything was written): the file then stays
    // readable and refuses every change. With takeBack (what an earlier open of this file cut
    // off, GetCutChange) that change is undone first, where its record reached the disk: its
    // entry is set back and the word it released written back, as a change of its own.
    HRESULT StartWriting(const CutChange *takeBack = nullptr);
    HRESULT Close();
    // Whether the file this open holds is still the one at `path`: false once it has no name
    // left (deleted, also with its folder) or another file took its name (replaced by a sync
    // tool, a drive that went away). True when nothing can be told.
    bool IsFileAt(const QString &path) const;
    // Goes on with a copy at `path`: the bytes this open holds are written there through
    // CFileReplace (a file there is replaced, keeping its mode, owner and group; a new one takes
    // the held file's mode), and this open continues on the new file with its locks taken anew.
    // Read-write opens outside a batch only. The held file is left as it is.
    HRESULT MoveTo(const QString &path);

    bool IsOpen() const { return m_fd >= 0; }
    bool IsReadOnly() const { return m_readOnly; }
    // A protected file (its check block set by a password) opened without its key yet: every
    // change a caller asks for is refused with 0x80040510 until CheckPassword succeeds.
    bool NeedsKey() const { return m_protected && !m_cipher; }
    // 0, or 0x8004052C once the file was found damaged while open.
    HRESULT GetStickyError() const { return m_stickyError; }

    QString GetTitle() const;
    // Keeps at most 127 bytes, cut at a character boundary.
    HRESULT SetTitle(const QString &title);
    CDateTime GetCreationTime() const;
    CDateTime GetLastBackupTime() const;
    HRESULT SetLastBackupTime(const CDateTime &when);
    // A copy that becomes a calendar of its own (an archive) gets its own settings key.
    HRESULT SetCreationTime(const CDateTime &when);
    std::uint16_t GetFlags() const;
    HRESULT SetBackupFlag(bool on);
    HRESULT SetConvertedFlag(bool on);
    HRESULT GetFileInformation(StorageFileInformation &info) const;

    // Exactly length bytes at a file offset; a read that ends early gives 0x8004052B.
    // Writes in a read-only open do nothing and succeed.
    HRESULT ReadAt(std::uint64_t offset, void *buffer, std::size_t length) const;
    // In a batch, step says when a held-back write reaches the file.
    HRESULT WriteAt(std::uint64_t offset, const void *buffer, std::size_t length,
                    BatchStep step = BatchStep::Structure);

    // A block for byteCount bytes; the result is its data offset (block start + 9).
    HRESULT AllocateBlock(std::uint32_t byteCount, std::uint32_t &dataOffset);
    HRESULT FreeBlock(std::uint32_t dataOffset);
    // Usable bytes of the block at a data offset; 0 for data offset 0.
    HRESULT GetBlockDataSize(std::uint32_t dataOffset, std::uint32_t &size);
    // Re-reads the allocator state (a writer may have grown the file).
    HRESULT RefreshAllocatorState();

    // The data offset of an object, keeping its entry locked until ReleaseObject.
    HRESULT OpenObject(std::uint32_t id, std::uint32_t &dataOffset);
    // As OpenObject; an id without an entry gets one (offset 0) and any missing table.
    HRESULT OpenOrCreateObject(std::uint32_t id, std::uint32_t &dataOffset);
    HRESULT ReleaseObject(std::uint32_t id);
    // Points the entry at a new block, holding the entry for that; frees the old block after.
    HRESULT SetObjectOffset(std::uint32_t id, std::uint32_t dataOffset,
                            BatchStep step = BatchStep::Structure);
    // Stores data as the object's new block (header and data in one write), then points the
    // object at it and frees its old block; an id without an entry gets one. length 0 leaves
    // the object without data. With zeroTail the block's room past the data reads as zeros (a
    // block taken whole from the free list may be larger than asked for).
    HRESULT ReplaceObjectData(std::uint32_t id, const void *data, std::uint32_t length,
                              bool zeroTail = false);
    // The data offset of an object as its entry says now. A writer needs no lock for this (only
    // it changes entries); a reader gets a meaningful offset only inside a read batch.
    HRESULT PeekObject(std::uint32_t id, std::uint32_t &dataOffset);
    // A writer: an object that has existed since the file was made and whose entry still names
    // its block but lost its present flag (damage: no change clears the flag and keeps the
    // offset) gets the flag back, so that making the object anew does not give its data away.
    HRESULT ReclaimEntry(std::uint32_t id);
    // Reads an object's data: at most maxBytes (all of it when negative) of its block, read
    // together with the block header. usable receives the block's data size (0 for an object
    // without data). QV_E_NO_ENTRY for an id without an entry.
    HRESULT ReadObjectData(std::uint32_t id, std::int64_t maxBytes, QByteArray &data, std::uint32_t &usable);
    // A reader's batch of reads: the entries it reads stay locked (shared, a level-3 table's
    // worth in one lock) until EndReadBatch, instead of one lock per read. A batch first gives
    // way to a writer waiting for an entry. Nothing for a writer.
    HRESULT BeginReadBatch();
    void EndReadBatch();
    bool InReadBatch() const { return m_inBatch; }
    // Clears the entry, then frees its block. An id that never existed is success. With releaseAt
    // (the place of the slot that counts the object) 0 is written there as part of the delete:
    // in a change that syncs once after the delete's record is durable and before the entry is
    // cleared, so that the record tells a delete cut off anywhere; otherwise first (in a batch,
    // in its release step).
    HRESULT DeleteObject(std::uint32_t id, std::uint32_t releaseAt = 0);

    // A writer's open keeps the change record it found on the disk once it has finished that
    // change, until RetireIntent: the owner first settles what the record tells it (a delete
    // cut off before its slot was given up) and makes that durable. Kept across opens.
    void SetKeepOpenRecord(bool keep) { m_keepOpenRecord = keep; }
    // The change record the version block held when the file was opened (inactive: none).
    const EntryIntent &GetOpenRecord() const { return m_openIntent; }
    // What the object table names, as a writer's open leaves it: a reader (an open that writes
    // later) sees the entries its redo sets and the blocks whose flags it restores. Reads only;
    // the chain walked for it serves the writer's check that follows. QV_E_DAMAGED for a writer
    // when the block chain itself is broken; a reader's census goes on past the break by what the
    // block headers there say (census.chainBroken). A reader beside a writer holds every entry
    // meanwhile (the writer's changes of entries wait) and first reads the end of used space and
    // the change record again, as an open would; whileHeld (reads of the caller's) runs under
    // those locks.
    HRESULT TakeCensus(ObjectCensus &census, const std::function<void()> &whileHeld = {});
    // A reader's reading of what the writer's open mends, from what the census proved: an entry
    // that reads as `seen` is read as `read` (an offset dropped, a present flag set again), and
    // the blocks at these starts are read as in use though their flag was found cleared. Each
    // entry's holds only while it reads as it was found. Replaces what was set before.
    struct ReaderMend
    {
        std::uint32_t id = 0;
        std::array<std::uint8_t, 5> seen{};
        std::array<std::uint8_t, 5> read{};
    };
    void SetReaderMends(std::vector<ReaderMend> entries, std::vector<std::uint32_t> inUseBlocks);
    // The tag and stamp of each block's data (by data offset), read in file order.
    HRESULT ReadBlockHeads(std::vector<BlockHead> &heads) const;
    // The change a failed write cut off, when it left this file refusing changes after its record
    // was written: what a reopen takes back (StartWriting).
    const CutChange &GetCutChange() const { return m_cutChange; }
    // The caller could not finish what the last change of the entry of `id` was part of (a new
    // item whose slot could not be marked stored, nor given back): the file refuses changes, and
    // its reopen takes that change back where its record is still the one on the disk, as for a
    // change a failed write cut off. Nothing when the last change was of another entry.
    void DisownLastChange(std::uint32_t id);

    // fdatasync; an I/O error is reported (0x8004052D).
    HRESULT Flush();
    // With barriers on, a change syncs the file between the writes whose order its safety
    // relies on (a block complete before the chain or an entry names it, an entry on the disk
    // before the block it named is freed), so that a power loss, which may keep any part of
    // the unsynced writes, leaves the old state or the new. Off, the order holds only for a
    // process that dies (the kernel keeps its writes), at no cost in syncs.
    // Outside a batch, a change with barriers costs one sync (see StorageFileIntent.cpp). Turning them
    // off first retires what the next open would redo, so that no change made without them can
    // be undone by it.
    void SetWriteBarriers(bool on);
    bool GetWriteBarriers() const { return m_barriers; }
    // Syncs what the last change left to the next sync and clears the version block's record
    // of the change. Nothing when there is none.
    HRESULT RetireIntent();
    // A sync when barriers are on and something was written since the last one.
    HRESULT Barrier();

    // A batch of many changes with the ordering of barriers once per batch instead of once per
    // change. New blocks are only ever appended and written at once; every write into what the
    // disk already holds (entries, tables, slots, the allocator state) is held back, and frees
    // wait too. Commit syncs the new blocks, then writes the held-back bytes step by step with
    // a sync after each, then frees. A power loss thus loses at most the changes since the
    // last commit, never what was there before. The writer reads its own held-back bytes.
    HRESULT BeginBatch();
    HRESULT CommitBatch();
    // Commits, then ends the batch.
    HRESULT EndBatch();
    bool InBatch() const { return m_batch; }
    // In a batch and not paused: writes into what the disk holds are held back.
    bool BatchHoldsWrites() const { return m_batch && !m_batchPaused; }
    // While paused, writes go straight to the file with barriers (a change that cannot wait
    // for the commit, made right after one).
    void PauseBatch(bool paused);
    // In a batch: a word written at the commit's release step, before any entry changes, beside
    // whatever the batch writes there later (a new item's slot marked reserved first, so that a
    // commit cut off after its entry was written leaves a reserved slot, which the open settles by
    // its record). A later write of the release step over it drops it.
    void HoldReleaseMark(std::uint64_t offset, std::uint32_t value);
    // Whether the entry of an id names no data on the disk, whatever a batch holds back for it.
    bool EntryOnDiskNamesNothing(std::uint32_t id);
    // Where writes and syncs go (tests record them); null: the system.
    void SetFileIo(IStorageFileIo *io) { m_io = io ? io : &SystemStorageFileIo(); }

    // One lock byte; nests within this object. Waits at most the lock wait limit; a writer
    // that has to wait holds the writer-waiting byte meanwhile.
    HRESULT LockRange(std::uint32_t offset);
    HRESULT UnlockRange(std::uint32_t offset);
    // How long a lock request waits for another process before failing with 0x80070021.
    static void SetLockWaitLimit(int milliseconds);
    static int GetLockWaitLimit();

    // For crash tests: after this many more writes reach the file, every later write is
    // dropped as if the process had died there (-1: no limit). The count of writes made
    // shows how many cut points an operation has.
    static void SetWriteLimitForTesting(long writes);
    // Every write through this object since it was made, kept or dropped: what was read before
    // a write may be out of date after it.
    std::uint64_t GetWritesMade() const { return m_writesMade; }
    static long GetWriteCountForTesting();

    // Walks the block chain and the free list and reports the first inconsistency in
    // problem (empty when all holds). Changes nothing.
    HRESULT CheckAllocator(QString &problem);
    // A present entry that names something other than an in-use block of the chain: a block
    // freed while the entry still named it.
    struct DanglingEntry
    {
        std::uint32_t id = 0;
        std::uint32_t dataOffset = 0;
    };
    // For a writer whose every block hangs in the object table: clears the entries a batch left
    // half made (an offset written, the present flag not), then frees the in-use blocks that
    // neither a table nor an object entry names (a process stopped between allocating a block
    // and freeing the one it replaced leaves one). Frees nothing when a reference is not an
    // in-use block, or one an earlier entry names; dangling, when given, receives the entries
    // among them, and orphans the data offsets of the in-use blocks nothing names. freed, when
    // given, receives the number of blocks freed. An entry without its present flag whose id
    // `stored` says is stored keeps its block and gets the flag back (damage, not a cut-off
    // batch, cleared it).
    // With freeUnnamed false nothing is freed (an item is lost and one of them may be its
    // record); half-made entries are cleared all the same.
    HRESULT FreeUnreferencedBlocks(int *freed = nullptr, std::vector<DanglingEntry> *dangling = nullptr,
                                   const std::function<bool(std::uint32_t id)> &stored = {},
                                   std::vector<std::uint32_t> *orphans = nullptr, bool freeUnnamed = true);
    // The bytes still at the place a dangling entry names, where they lie inside free space: as
    // many as the header there says, or none when the place was given to another block.
    HRESULT SalvageDanglingData(std::uint32_t dataOffset, QByteArray &bytes);
    // Makes a dangling entry name no block (its present flag stays), freeing nothing.
    HRESULT DropDanglingEntry(std::uint32_t id);

    // One block of the chain as a walk reads its header: its start, and its size with the
    // in-use flag in bit 0 (sizes are multiples of 16). Eight bytes, so that the chain of a file
    // of many small records is cheap to hold and to build.
    struct ChainBlock
    {
        std::uint32_t start;
        std::uint32_t sizeAndUse;
        std::uint32_t Size() const { return sizeAndUse & ~std::uint32_t(15); }
        bool InUse() const { return (sizeAndUse & 1) != 0; }
    };
    // Runs of the block chain that reads of many records walked on their way (ReadBlocks): each
    // from where a read began to where its bytes ended, as a walk of the chain from there finds
    // them. Kept in a room the thread that makes this sets aside (what a helper allocated itself
    // would stay in its heap after the open); a run that does not fit is left out, and the check
    // of the chain reads that part of the file itself.
    class ChainRuns
    {
      public:
        // Room for about this many blocks.
        explicit ChainRuns(std::size_t blocks);
        // Any thread: the run from `start` through the bytes of the file from `base`.
        void Walk(const std::uint8_t *bytes, std::uint64_t base, std::size_t length, std::uint32_t start,
                  std::uint32_t end);

        // The chain from the start of the file to `end` as the runs and reads of the file
        // between them give it: what one walk of it finds (see storage_internal::WalkChain).
        HRESULT WalkChain(const CStorageFile &file, std::uint32_t end, storage_internal::ChainWalk &walk,
                          QString &problem) const;

      private:
        struct RunBlock
        {
            ChainBlock block;
            std::uint32_t prevSize; // the size of the block before, as this block records it
        };
        // Left as they come in the room (only what is filled takes memory).
        struct Run
        {
            std::uint32_t start;
            std::size_t first, count;         // its blocks in m_blocks
            std::size_t freeFirst, freeCount; // its free blocks' links in m_free
        };
        std::size_t m_capacity = 0, m_freeCapacity = 0, m_runCapacity = 0;
        std::unique_ptr<RunBlock[]> m_blocks;
        std::unique_ptr<std::array<std::uint32_t, 3>[]> m_free; // start, next, previous
        std::unique_ptr<Run[]> m_runs;
        std::atomic<std::size_t> m_used{0}, m_freeUsed{0}, m_runCount{0};
    };
    // An open that reads first and has read (nearly) every record through ReadBlocks: the chain
    // as the runs walked it and as the rest of the file, read now, completes it, for the census
    // and the writer's check that follow (nothing is written in between). QV_E_DAMAGED when the
    // chain is broken (the census then finds it so by itself).
    HRESULT TakeChainRuns(ChainRuns &runs);
    // The open is done with the chain its check walked (kept for its tidy-up): its room goes.
    void ForgetCheckedChain();

    // Password and record cipher.
    HRESULT SetPassword(const QString &password);
    HRESULT CheckPassword(const QString &password);
    HRESULT CheckPassword(const CCipher &cipher);
    // A copy of the current cipher; null when there is none.
    std::unique_ptr<CCipher> CloneKey() const;
    bool EncryptBytes(void *buffer, std::size_t n) const;
    bool DecryptBytes(void *buffer, std::size_t n) const;
    // Enciphers bytes [plain prefix, used length) of a record buffer of length bytes;
    // 0x80040510 when that range is not whole blocks inside the buffer or no key is set.
    HRESULT EncryptRecord(std::uint8_t *record, std::size_t length) const;
    // Deciphers a record of which bytesRead bytes were read: 0x8004050C unless
    // plain prefix <= used length <= bytesRead in whole blocks; 0x80040511 without a key.
    HRESULT DecryptRecord(std::uint8_t *record, std::size_t bytesRead) const;
    // What ReadBlocks needs to read the writer's blocks off its own thread: only the writer
    // changes its file, and it puts its records in new blocks.
    struct BlockSource
    {
        int fd = -1;
        std::uint64_t usedEnd = 0; // the end of the used space when it was taken
    };
    BlockSource GetBlockSource() const { return {m_fd, UsedEndInFile()}; }
    // How far the used space reaches in the file: the end of used space, but never past the
    // file's last byte. A size read from the file that reaches further is damage: it must not
    // stand for bytes the file lacks (nor ask for room to read them).
    std::uint32_t UsedEndInFile() const;
    // The end of used space as the header states it: a file cut short ends before it.
    std::uint32_t StatedUsedEnd() const { return EndOfUsedSpace(); }
    // The file's length as the file system says now.
    std::uint64_t FileLength() const;
    // Where an object's data block starts, for ReadBlocks: S_FALSE when the owner has to read it
    // (a reader's file, or writes held back that the file does not have yet), 0 for no data.
    // Only the entry is read.
    HRESULT LocateForRead(std::uint32_t id, std::uint32_t &offset);
    // A block to read by ReadBlocks: its data offset in; its result, and its data's place and
    // length in the room out.
    struct BlockRead
    {
        std::uint32_t offset = 0;
        HRESULT result = S_OK;
        std::uint32_t at = 0;
        std::uint32_t usable = 0;
    };
    // Reads the data of blocks found by LocateForRead into `room`, checked as ReadObjectData
    // checks them: blocks that lie close together in one read. Touches nothing but its
    // arguments, so that any thread may call it.
    // With runs, the chain's headers in the bytes read for the blocks are walked on the way and
    // added to them.
    static void ReadBlocks(const BlockSource &source, BlockRead *blocks, std::size_t count, QByteArray &room,
                           ChainRuns *runs = nullptr);
    // The same with a key of the caller's (a copy from CloneKey), on any thread.
    static HRESULT DecryptRecordWith(const CCipher *key, std::uint8_t *record, std::size_t bytesRead);
    // Check block, cipher, creation time and header bytes 1024..2047 of another open file.
    HRESULT CopyHeaderFrom(CStorageFile &other);

    // The version block at 1024. Writing the format version clears the unique-id mark.
    HRESULT ReadFormatVersion(std::uint32_t &version) const;
    HRESULT WriteFormatVersion(std::uint32_t version);
    // Whether the version block says that every event and task record carries its unique id.
    bool UniqueIdsComplete() const;
    // Sets or clears that mark, keeping the change record the block carries. Where changes are
    // to survive a power loss (barriers, a batch) a cleared mark is on the disk before this
    // returns, so that no record written after it is there while the mark still is; in a batch
    // it goes to the disk at once, not at the commit.
    HRESULT SetUniqueIdsComplete(bool on);

  private:
    struct BlockHeader
    {
        std::uint32_t size = 0;
        std::uint32_t prevSize = 0;
        std::uint8_t flags = 0;
        std::uint32_t next = 0;
        std::uint32_t prev = 0;
        bool InUse() const { return flags & 1; }
    };
    struct HeldObject
    {
        std::uint32_t entryPos = 0; // 0: nothing locked (a read-only open of a missing entry)
        int count = 0;
    };

    HRESULT OpenFile(const QString &path, bool readOnly, bool create, bool writeLater = false);
    // The rest of an open once the header is read: the reader's plan or the writer's mending.
    // chainBroken: the chain was found broken already, so the writer mends nothing.
    HRESULT FinishOpen(bool chainBroken);
    HRESULT InitNewFile();
    void ResetState();

    std::uint32_t Header32(std::uint32_t offset) const;
    void SetHeader32(std::uint32_t offset, std::uint32_t value);
    std::uint32_t EndOfUsedSpace() const { return Header32(StorageLayout::AllocatorStateOffset); }
    std::uint32_t FreeHead() const { return Header32(StorageLayout::AllocatorStateOffset + 4); }
    std::uint32_t LastBlockSize() const { return Header32(StorageLayout::AllocatorStateOffset + 8); }

    HRESULT ReadAllocatorState();
    HRESULT WriteAllocatorState();
    HRESULT ReadBlockHeader(std::uint32_t start, BlockHeader &h, bool withLinks) const;
    HRESULT Write32(std::uint32_t offset, std::uint32_t value);
    HRESULT MarkDamaged();
    bool IsBlockStart(std::uint32_t start) const;
    bool FreedSinceSync(std::uint32_t start, std::uint32_t size) const;
    // payload, when given, is written with the block's header (or in-use flag) in one write.
    HRESULT AllocateLocked(std::uint32_t blockSize, std::uint32_t &start, const void *payload = nullptr,
                           std::uint32_t payloadLength = 0);
    HRESULT FreeLocked(std::uint32_t start);
    HRESULT Unlink(std::uint32_t start, const BlockHeader &h);
    HRESULT VerifyAndRepairAllocator();
    // Every table of the object table and every present entry that names a block, as the table
    // reads now; a table that cannot be read names nothing.
    void VisitTables(const std::function<void(std::uint32_t table)> &table,
                     const std::function<void(std::uint32_t id, std::uint32_t dataOffset)> &entry) const;
    // The data offsets of the tables and of every present entry's block, sorted.
    std::vector<std::uint32_t> NamedDataOffsets() const;
    // Marks in use again the free blocks of the walk that the free list does not reach and the
    // object table names; restored tells whether any was. Their starts are kept (m_restoredBlocks).
    HRESULT RestoreNamedBlocks(storage_internal::ChainWalk &walk, bool &restored);
    // The starts of the free blocks of a walk that the free list reaches from its head, sorted.
    std::vector<std::uint32_t> ListedFreeBlocks(const storage_internal::ChainWalk &walk) const;
    // Writes the take-back of a cut-off change (see StartWriting) before the open's own redo.
    HRESULT WriteTakeBack(const CutChange &takeBack);

    HRESULT LocateEntry(std::uint32_t id, bool create, std::uint32_t &entryPos);
    HRESULT LocateTable(std::uint32_t slotPos, std::uint32_t dataSize, std::uint32_t magic, bool create,
                        std::uint32_t &tableOffset);
    HRESULT CheckTableBlock(std::uint32_t tableOffset, std::uint32_t dataSize);
    HRESULT OpenObjectImpl(std::uint32_t id, bool create, std::uint32_t &dataOffset);
    HRESULT ReleaseEntry(std::uint32_t id);
    HRESULT FreeReplacedBlock(std::uint32_t oldOffset);
    // oneSync: for a one-sync change (no barrier after an appended block, which is padded to
    // its end; its allocator state kept back until the change's sync).
    HRESULT AllocateWithData(std::uint32_t byteCount, const void *data, std::uint32_t length,
                             std::uint32_t &dataOffset, bool oneSync = false, bool zeroTail = false);
    // A reader inside a batch: the shared lock on the entries of the level-3 table at tableOffset.
    HRESULT HoldTableEntries(std::uint32_t tableOffset);
    bool InBatchRange(std::uint32_t offset) const;
    // The 5 bytes of an object's entry, from the entries read ahead when they can be trusted.
    HRESULT ReadEntry(std::uint32_t id, std::uint32_t entryPos, std::uint8_t *entry);
    // Up to length bytes at offset into out (fewer at the end of the file), through the
    // read-ahead window when its bytes can be trusted; got receives the count.
    HRESULT ReadAhead(std::uint64_t offset, std::uint8_t *out, std::size_t length, std::size_t &got);
    HRESULT TryCheckBlock(const CCipher &cipher) const;
    // Writes an object's entry. Where a write torn at a sector boundary could leave neither
    // value, the version block first carries both, on the disk before the entry is written.
    HRESULT WriteEntry(std::uint32_t id, std::uint32_t entryPos, const std::uint8_t *before,
                       const std::uint8_t *after, BatchStep step = BatchStep::Structure);
    // Changes with barriers outside a batch: one sync each (see StorageFileIntent.cpp).
    bool OneSync() const { return m_barriers && !m_batch; }
    HRESULT WriteEntryOnce(std::uint32_t id, std::uint32_t entryPos, const std::uint8_t *before,
                           const std::uint8_t *after, BatchStep step);
    // The check value of the block at start: CRC-32 of its size, its flags and its data. The
    // size is read from the file: a block that is not in use or does not end by reach (the file's
    // length or the end of used space) fails before any of its data is read.
    HRESULT BlockCheck(std::uint32_t start, std::uint32_t &check, std::uint32_t *size,
                       std::uint64_t reach) const;
    // The allocator state a one-sync allocation kept back until its sync.
    HRESULT PublishDeferredState();
    // A read-write open: the block of a synced change whose end of used space, or the shrinking
    // of the free block it was cut from, was lost.
    HRESULT ExtendForIntent();
    // A read-write open: finishes the changes the version block names and mends a torn entry.
    HRESULT RedoFromIntent();
    // Whether a redo may set an entry to this value: it names no block, or an in-use block
    // whose check value matches (checked) or that is simply in use (not checked).
    bool RedoTarget(const std::array<std::uint8_t, 5> &value, bool checked, std::uint32_t check);
    // The entry the version block says was being rewritten, when it names nothing sound: the
    // value that change meant (0 when the entry is sound or cannot be mended).
    const std::uint8_t *MendedEntry(std::uint32_t id, const std::uint8_t *entry);
    // A reader: the entry as a writer's open would set or mend it.
    void ApplyIntent(std::uint32_t id, std::uint8_t *entry);
    // A reader's open: what a writer's open would finish from the record it found (the entries it
    // would set and the end of used space it would extend to), kept in memory.
    void PlanReaderRedo();
    // A reader: whether the record found at open is still on the disk; once it is not, a writer
    // has finished it, and the entries and blocks are read as they stand.
    bool ReaderRecordHolds() const;
    // A reader: the header's allocator state and change record as they are on the disk now, and
    // what a writer's open would finish from that record (see PlanReaderRedo).
    HRESULT RereadReaderHeader();
    // The census itself (TakeCensus), with whatever locks it needs held.
    HRESULT TakeCensusHeld(ObjectCensus &census);
    // A reader: whether a block whose in-use flag reads cleared is read as in use (SetReaderMends).
    bool ReadAsInUse(std::uint32_t start) const;

  public:
    // A reader: whether a writer's open would clear the entry of this id (a delete the change
    // record found at open names), while that record is on the disk.
    bool RedoClears(std::uint32_t id) const;

  private:
    // A reader: its patches over bytes read at offset, while the record holds.
    void OverlayReaderPatches(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) const;
    // The block of the chain whose tail a one-sync change cut the block [start, start + size)
    // from, when that block still reaches over it.
    bool TailHolder(std::uint32_t start, std::uint32_t size, std::uint32_t &holder) const;
    // Blocks replaced by one-sync changes whose entries are on the disk since the last sync.
    HRESULT FreeReplacedAfterSync();
    // Batches: a held-back write; the held-back bytes over a read; writing out one step.
    void HoldBack(std::uint64_t offset, const std::uint8_t *bytes, std::size_t length, BatchStep step);
    void OverlayHeldBack(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) const;
    HRESULT WriteHeldBack(BatchStep step);
    HRESULT RefuseWithoutKey() const;
    // The version block as the header holds it with another change record (null: none), and the
    // unique-id mark as it is or as given; false when the header's block does not decode (a file
    // being made) or cannot be enciphered.
    bool VersionBlockWith(const EntryIntent *intent, VersionBlock &block,
                          const bool *idsComplete = nullptr) const;
    // Keeps the writer's copies (block headers, the allocator state) as a write leaves the
    // file; a failed write (ok false) leaves them unknown.
    void NoteWritten(std::uint64_t offset, const std::uint8_t *bytes, std::size_t length, bool ok);
    // The 17 header bytes just written at a block start, as the writer's copy.
    void RememberHeader(std::uint32_t start, const std::uint8_t *raw);

    int m_fd = -1;
    IStorageFileIo *m_io = &SystemStorageFileIo();
    bool m_barriers = false;
    bool m_dirty = false; // written since the last sync
    // With barriers: blocks freed since the last sync, as [start, end). Their free may not be on
    // the disk yet, so no allocation reuses them before a sync.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_unsyncedFrees;
    bool m_readOnly = false;
    bool m_writeLater = false; // a read-write open that writes nothing before StartWriting
    std::array<std::uint8_t, StorageLayout::HeaderSize> m_header{};
    std::unique_ptr<CCipher> m_cipher;
    // A batch: the end of used space the disk knows of (writes beyond it go straight to new
    // blocks), the held-back writes by offset (never overlapping), the entries among them with
    // their values on the disk, and the blocks to free at the commit.
    struct HeldWrite
    {
        std::vector<std::uint8_t> bytes;
        BatchStep step = BatchStep::Structure;
    };
    struct HeldEntry
    {
        std::uint32_t id = 0;
        std::array<std::uint8_t, 5> onDisk{};
    };
    bool m_batch = false;
    bool m_batchPaused = false;
    bool m_barriersBeforeBatch = false;
    std::uint32_t m_batchBase = 0;
    std::map<std::uint64_t, HeldWrite> m_heldWrites;
    std::map<std::uint32_t, HeldEntry> m_heldEntries;
    std::map<std::uint64_t, std::uint32_t> m_releaseMarks;
    std::vector<std::uint32_t> m_batchFrees;
    bool m_protected = false; // opened with a check block the empty password does not match
    // The entry being rewritten as the version block said at open (a reader mends it as it reads).
    EntryIntent m_openIntent;
    bool m_keepOpenRecord = false; // configuration: not reset by an open
    // The chain as the last census walked it, up to this end of used space: the writer's check
    // of the chain takes it instead of walking again.
    std::unique_ptr<storage_internal::ChainWalk> m_censusWalk;
    std::uint32_t m_censusEnd = 0;
    // Blocks this open marked in use again (their flags were cleared, an entry named them).
    std::vector<std::uint32_t> m_restoredBlocks;
    // A one-sync change's word written after its record (a delete's slot), and the change a
    // failed write cut off.
    bool m_releasePending = false;
    std::uint32_t m_releaseAt = 0;
    CutChange m_cutChange;
    // The last one-sync change of an entry that went through whole (see DisownLastChange).
    CutChange m_lastChange;
    // A reader: the entries a writer's open would set from that record, the version block that
    // carried it (they hold while it is on the disk), and the end of used space such an open
    // would extend to (0: none).
    mutable std::vector<std::pair<std::uint32_t, std::array<std::uint8_t, 5>>> m_readerRedo;
    VersionBlock m_readerRecord{};
    std::uint32_t m_readerEnd = 0;
    // The block sizes such an open would write (a free block shrunk over a tail cut from it), by
    // file offset: this reader reads them over the file's bytes.
    mutable std::map<std::uint64_t, std::array<std::uint8_t, 4>> m_readerPatches;
    // A reader: the entries and blocks read as the writer's open mends them (SetReaderMends).
    std::vector<ReaderMend> m_readerMends;    // by id
    std::vector<std::uint32_t> m_readerInUse; // block starts, sorted
    // Blocks a one-sync change moved an entry off: the entry's write is on the disk only after the
    // next sync, so the block is freed then, never before (a power loss could otherwise leave the
    // entry naming a free block).
    std::vector<std::uint32_t> m_replacedBlocks;
    // One-sync changes: the version block on the disk asks the next open for a redo; the last
    // change's entry, written after its sync and not synced yet; the allocator state (and the
    // shrinking of a free block) of an allocation for such a change, written once its block is
    // synced; an allocation for such a change under way.
    bool m_redoOnDisk = false;
    bool m_pendingActive = false;
    std::uint32_t m_pendingId = 0;
    std::array<std::uint8_t, 5> m_pendingAfter{};
    bool m_stateDeferred = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> m_deferredWords; // (offset, u32) with it
    bool m_oneSyncAlloc = false;
    bool m_zeroTailAlloc = false; // an allocation under way writes zeros to its block's end
    // The check value of the block a one-sync allocation just wrote, from the bytes it wrote
    // (start 0: none), so that the change's record needs no read of it.
    std::uint32_t m_writtenBlockStart = 0;
    std::uint32_t m_writtenBlockCheck = 0;
    // How far the file reaches, as this writer knows from its open and its own writes. A
    // durable append past it extends the file by a reserve of zeros at once, so that most
    // durable saves write inside space the file system has already allocated and sized, and
    // their data sync needs no journal commit of a new size. A reader: how far the file reached
    // when last asked (UsedEndInFile).
    mutable std::uint64_t m_fileSize = 0;
    // The writer's copies of block headers (17 bytes from each start) it read, kept up to date
    // by its own writes: only it changes the file, so a walk of the free list reads none twice.
    mutable std::map<std::uint32_t, std::array<std::uint8_t, StorageLayout::FreeBlockHeaderSize>>
        m_headerCopies;
    // The allocator state bytes last written (or read at open), so that an unchanged state is
    // not written again.
    std::array<std::uint8_t, 12> m_stateWritten{};
    bool m_stateKnown = false;
    HRESULT m_stickyError = S_OK;
    bool m_updating = false; // a write failure now damages the allocator state
    // Tables, once named by their parent, never move: every one found is kept (0: not known).
    std::array<std::uint32_t, 16> m_level2Tables{};
    std::vector<std::uint32_t> m_level3Tables; // by id >> 12
    // The end of used space as last written under the allocator lock (a writer).
    std::uint32_t m_publishedEnd = 0;
    // After a walk of the free list found no block of at least this size, and until the list
    // changes, larger requests append without walking it again (0: walk).
    std::uint32_t m_noFitFrom = 0;
    // The chain as the open's check walked it and found it sound, for the tidy-up that follows
    // the open; any write drops it (empty: walk again).
    std::deque<ChainBlock> m_verifiedChain;
    std::uint64_t m_writesMade = 0;
    // A reader's batch: the level-3 tables whose entries it holds, by table offset.
    bool m_inBatch = false;
    std::vector<std::uint32_t> m_batchTables;
    // Entries read ahead, runs of one level-3 table each (file offset of the first byte, 0: none).
    // A reader trusts them within its batch, whose locks keep them as they are; the writer
    // until the end, its own writes going into them too.
    // A few runs, so that a save, which reads its collection's entry and its record's, does
    // not read either again.
    struct EntryRun
    {
        std::uint32_t start = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::array<EntryRun, 4> m_entryRuns{};
    std::size_t m_nextEntryRun = 0; // the run replaced next
    // Bytes read ahead of the blocks an enumeration reads next (records lie in the order they
    // were saved). A reader trusts them only within the batch and only when they were read
    // after it took the entries of every table it holds: the blocks of held entries cannot
    // change. The writer's own writes go into them.
    std::uint64_t m_windowStart = 0;
    std::vector<std::uint8_t> m_window;                // empty: none
    unsigned m_windowReads = 0;                        // reads it served since it was filled
    std::map<std::uint32_t, int> m_lockCounts;         // lock byte -> nesting
    std::map<std::uint32_t, HeldObject> m_heldObjects; // id -> entry held open
};
