// The storage file engine's change record in the version block and its redo: how a durable
// change syncs once, and how an open finishes a change the record names.
//
// A change with barriers outside a batch costs one sync. A power loss keeps any part of the
// writes since the last sync, in any order, each torn at a sector; the version block (32 bytes
// in one sector) is written whole or not at all. A change of an object's entry goes:
//  1. The new block is written whole (padded to its end), not yet counted by the allocator
//     state on the disk when appended. Unsynced, nothing names it: a loss here leaves a block
//     beyond the end of used space, or an in-use block no entry names (freed by the next open).
//  2. The version block records the change: the entry's id, old and new value, the new block's
//     check value, and the previous change's entry (written after its sync, maybe not yet on
//     the disk). Then the one sync. From here the change is durable: an open that finds this
//     record sets both entries to their new values (extending the end of used space over a
//     block appended at it), but the new one only when its block's check value matches, so a
//     record that reached the disk without its block finishes nothing. Nothing writes into a
//     block a record names between its check value and that sync (a collection that moves is
//     written whole, the slot being taken already marked), and every size an open reads from
//     the place a record names is bounded by the file before anything is read.
//  3. The allocator state and the entry are written after the sync. A torn or lost entry is set
//     by the redo: the record stays on the disk until the entry is (the next change's record
//     names it as pending). The block the change replaced is freed after the next sync, which
//     puts the entry on the disk, so that no loss leaves an entry naming a free block; a freed
//     block is not reused before the sync after that, and no record names a replaced block as a
//     value to set.
// The record is cleared before anything changes an entry without one (a batch, barriers off),
// after a sync that makes the last entry durable; an open clears it after its redo
// is synced, so a second loss during the redo just redoes it again. A block cut from a free
// block is its tail, written inside it: the free block shrinks after the sync (and an open that
// finds the record shrinks it when that was lost), so the chain never meets a header that is
// not on the disk. Readers write nothing: while the record they found at their open is on the
// disk, they read the entries it names as a writer's open would set them, so that a reader and
// the next writer show the same items; once a writer has finished the record, they read the
// entries as they stand, each the old value or the new, whole, as the writer writes it under
// the entry's lock.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"

#include "core/storage/Crc32.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The change record of one entry: its id and its old and new five bytes.
EntryIntent MakeEntryIntent(std::uint32_t id, const std::uint8_t *before, const std::uint8_t *after)
{
    EntryIntent intent;
    intent.active = true;
    intent.id = id;
    std::memcpy(intent.before.data(), before, 5);
    std::memcpy(intent.after.data(), after, 5);
    return intent;
}

} // namespace

using namespace StorageLayout;
using namespace storage_internal;

bool CStorageFile::VersionBlockWith(const EntryIntent *intent, VersionBlock &block,
                                    const bool *idsComplete) const
{
    std::memcpy(block.data(), m_header.data() + VersionBlockOffset, block.size());
    std::uint32_t version = 0;
    bool marked = false;
    if (DecodeVersionBlock(block, version, nullptr, &marked) != S_OK)
        return false;
    return EncodeVersionBlock(version, block, intent, idsComplete ? *idsComplete : marked);
}

const std::uint8_t *CStorageFile::MendedEntry(std::uint32_t id, const std::uint8_t *entry)
{
    const EntryIntent &intent = m_openIntent;
    const bool current = intent.active && intent.id == id;
    const bool pending = intent.pendingActive && intent.pendingId == id;
    if (!current && !pending)
        return nullptr;
    // An entry that names nothing or an in-use block is left alone: the intent may be older
    // than the entry's last change. Only a mix of two values names garbage.
    std::uint32_t usable = 0;
    const auto sound = [&](const std::uint8_t *value) {
        return value[4] == 0 ||
               (value[4] == 1 && (Get32(value) == 0 || GetBlockDataSize(Get32(value), usable) == S_OK));
    };
    if (sound(entry))
        return nullptr;
    // The new value's block was on the disk before the entry was written, and the old block is
    // freed only after the entry is: either is whole. The new one is what the change meant.
    if (current && (intent.redo ? RedoTarget(intent.after, true, intent.check) : sound(intent.after.data())))
        return intent.after.data();
    if (pending && sound(intent.pendingAfter.data()))
        return intent.pendingAfter.data();
    return current && sound(intent.before.data()) ? intent.before.data() : nullptr;
}

void CStorageFile::ApplyIntent(std::uint32_t id, std::uint8_t *entry)
{
    // A writer finishes the record at its open; a reader that came first reads the entries as
    // that open will leave them, for as long as the record is on the disk.
    if (!m_readOnly)
        return;
    // The last value for the id wins, as the open sets the pending entry before the current one.
    for (auto it = m_readerRedo.rbegin(); it != m_readerRedo.rend(); ++it) {
        if (it->first == id && ReaderRecordHolds()) {
            std::memcpy(entry, it->second.data(), 5);
            break;
        }
    }
    // Then what the writer's open mends of what it finds (the census proved it).
    if (m_readerMends.empty())
        return;
    const auto mend = std::lower_bound(m_readerMends.begin(), m_readerMends.end(), id,
                                       [](const ReaderMend &m, std::uint32_t at) { return m.id < at; });
    if (mend != m_readerMends.end() && mend->id == id && std::memcmp(entry, mend->seen.data(), 5) == 0)
        std::memcpy(entry, mend->read.data(), 5);
}

void CStorageFile::SetReaderMends(std::vector<ReaderMend> entries, std::vector<std::uint32_t> inUseBlocks)
{
    if (!m_readOnly)
        return;
    std::sort(entries.begin(), entries.end(),
              [](const ReaderMend &a, const ReaderMend &b) { return a.id < b.id; });
    std::sort(inUseBlocks.begin(), inUseBlocks.end());
    m_readerMends = std::move(entries);
    m_readerInUse = std::move(inUseBlocks);
    // Entries read ahead were read as they stand.
    for (EntryRun &run : m_entryRuns)
        run.start = 0;
}

bool CStorageFile::ReadAsInUse(std::uint32_t start) const
{
    return m_readOnly && std::binary_search(m_readerInUse.begin(), m_readerInUse.end(), start);
}

HRESULT CStorageFile::RereadReaderHeader()
{
    if (!m_readOnly)
        return S_OK;
    HRESULT hr = RefreshAllocatorState();
    VersionBlock now;
    if (hr == S_OK)
        hr = ReadAt(VersionBlockOffset, now.data(), now.size());
    if (hr != S_OK || std::memcmp(now.data(), m_header.data() + VersionBlockOffset, now.size()) == 0)
        return hr;
    // A writer has made changes since this reader opened: its record now is the one to follow.
    std::memcpy(m_header.data() + VersionBlockOffset, now.data(), now.size());
    m_readerRedo.clear();
    m_readerPatches.clear();
    m_readerRecord.fill(0);
    m_readerEnd = 0;
    std::uint32_t version = 0;
    if (DecodeVersionBlock(now, version, &m_openIntent) != S_OK)
        m_openIntent = EntryIntent();
    hr = ReadAllocatorState();
    if (hr == S_OK)
        PlanReaderRedo();
    for (EntryRun &run : m_entryRuns)
        run.start = 0;
    m_window.clear();
    return hr;
}

void CStorageFile::PlanReaderRedo()
{
    const EntryIntent &intent = m_openIntent;
    if (!intent.Any())
        return;
    std::memcpy(m_readerRecord.data(), m_header.data() + VersionBlockOffset, m_readerRecord.size());
    // What ExtendForIntent writes, this reader keeps in memory: the end of used space moves
    // over a block appended at it, and a block whose tail was cut shrinks (a patch this reader
    // reads over the file's bytes while the record holds).
    const std::uint64_t fileLength = FileLength();
    const auto place = [&](const std::array<std::uint8_t, 5> &value, bool checked, std::uint32_t check) {
        const std::uint32_t offset = Get32(value.data());
        const std::uint32_t end = EndOfUsedSpace();
        if (value[4] != 1 || !IsDataOffset(offset) || offset - BlockHeaderSize > end)
            return;
        const std::uint32_t start = offset - BlockHeaderSize;
        std::uint32_t found = 0, size = 0, holder = 0;
        if (BlockCheck(start, found, &size, start == end ? fileLength : end) != S_OK ||
            (checked && found != check))
            return;
        if (start == end) {
            m_readerEnd = end + size;
            SetHeader32(AllocatorStateOffset, m_readerEnd);
        } else if (TailHolder(start, size, holder)) {
            std::array<std::uint8_t, 4> shrunk;
            Put32(shrunk.data(), start - holder);
            m_readerPatches[holder] = shrunk;
        }
    };
    if (intent.pendingActive)
        place(intent.pendingAfter, false, 0);
    if (intent.active && intent.redo)
        place(intent.after, true, intent.check);
    // The entries RedoFromIntent sets, in its order: the pending one, then the current one, or
    // else the current entry mended when a torn write left it naming nothing sound.
    const bool pending = intent.pendingActive && RedoTarget(intent.pendingAfter, false, 0);
    if (pending)
        m_readerRedo.emplace_back(intent.pendingId, intent.pendingAfter);
    if (intent.active && intent.redo && RedoTarget(intent.after, true, intent.check)) {
        m_readerRedo.emplace_back(intent.id, intent.after);
    } else if (intent.active) {
        std::uint32_t pos = 0;
        std::uint8_t entry[5];
        if (LocateEntry(intent.id, false, pos) != S_OK || ReadAt(pos, entry, 5) != S_OK)
            return;
        if (pending && intent.pendingId == intent.id)
            std::memcpy(entry, intent.pendingAfter.data(), 5);
        const EntryIntent saved = m_openIntent;
        m_openIntent.pendingActive = false;
        const std::uint8_t *value = MendedEntry(intent.id, entry);
        m_openIntent = saved;
        if (value && !(intent.redo && value == m_openIntent.after.data())) {
            std::array<std::uint8_t, 5> mended;
            std::memcpy(mended.data(), value, 5);
            m_readerRedo.emplace_back(intent.id, mended);
        }
    }
}

bool CStorageFile::RedoClears(std::uint32_t id) const
{
    if (!m_readOnly)
        return false;
    for (auto it = m_readerRedo.rbegin(); it != m_readerRedo.rend(); ++it) {
        if (it->first == id)
            return (it->second[4] == 0 || Get32(it->second.data()) == 0) && ReaderRecordHolds();
    }
    return false;
}

bool CStorageFile::ReaderRecordHolds() const
{
    if (m_readerRedo.empty() && m_readerPatches.empty())
        return false;
    VersionBlock now;
    std::size_t got = 0;
    while (got < now.size()) {
        const ssize_t n = ::pread(m_fd, now.data() + got, now.size() - got, off_t(VersionBlockOffset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    if (got == now.size() && now == m_readerRecord)
        return true;
    // A writer finished the record and cleared it: from here on it has changed entries by itself.
    m_readerRedo.clear();
    m_readerPatches.clear();
    return false;
}

void CStorageFile::OverlayReaderPatches(std::uint64_t offset, std::uint8_t *buffer, std::size_t length) const
{
    if (!ReaderRecordHolds())
        return;
    for (const auto &[at, bytes] : m_readerPatches) {
        const std::uint64_t from = std::max<std::uint64_t>(offset, at);
        const std::uint64_t to = std::min<std::uint64_t>(offset + length, at + bytes.size());
        if (from < to)
            std::memcpy(buffer + (from - offset), bytes.data() + (from - at), std::size_t(to - from));
    }
}

bool CStorageFile::RedoTarget(const std::array<std::uint8_t, 5> &value, bool checked, std::uint32_t check)
{
    const std::uint32_t offset = Get32(value.data());
    if (value[4] > 1)
        return false;
    if (value[4] == 0 || offset == 0)
        return true;
    std::uint32_t usable = 0, found = 0;
    if (GetBlockDataSize(offset, usable) != S_OK)
        return false;
    return !checked ||
           (BlockCheck(offset - BlockHeaderSize, found, nullptr, EndOfUsedSpace()) == S_OK && found == check);
}

std::uint64_t CStorageFile::FileLength() const
{
    struct stat st;
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? std::uint64_t(st.st_size) : 0;
}

std::uint32_t CStorageFile::UsedEndInFile() const
{
    const std::uint32_t end = EndOfUsedSpace();
    // The file is asked only when the end moved past what it was known to hold: a writer extends
    // the file before its end of used space moves over the new bytes.
    if (end > m_fileSize)
        m_fileSize = FileLength();
    return std::uint32_t(std::min<std::uint64_t>(end, m_fileSize));
}

HRESULT CStorageFile::BlockCheck(std::uint32_t start, std::uint32_t &check, std::uint32_t *size,
                                 std::uint64_t reach) const
{
    check = 0;
    std::uint8_t head[BlockHeaderSize];
    HRESULT hr = ReadAt(start, head, BlockHeaderSize);
    if (hr != S_OK)
        return hr;
    // Whatever lies at start may be old bytes (a record that reached the disk without its
    // block): its size is trusted only as far as the block fits where it must.
    const std::uint32_t blockSize = Get32(head);
    if (!(head[8] & 1) || blockSize < MinBlockSize || blockSize % 16 != 0 ||
        std::uint64_t(start) + blockSize > std::min<std::uint64_t>(reach, MaxMergedSize))
        return kBadDataOffset;
    // The previous size is left out: the allocator rewrites it when a neighbour changes.
    std::uint32_t crc = 0;
    Crc32Update(head, 4, crc);
    Crc32Update(head + 8, 1, crc);
    std::vector<std::uint8_t> data(std::min<std::uint32_t>(blockSize - BlockHeaderSize, 64 * 1024));
    for (std::uint32_t done = 0; done < blockSize - BlockHeaderSize;) {
        const std::uint32_t n =
            std::min<std::uint32_t>(std::uint32_t(data.size()), blockSize - BlockHeaderSize - done);
        if ((hr = ReadAt(std::uint64_t(start) + BlockHeaderSize + done, data.data(), n)) != S_OK)
            return hr;
        Crc32Update(data.data(), n, crc);
        done += n;
    }
    check = crc;
    if (size)
        *size = blockSize;
    return S_OK;
}

HRESULT CStorageFile::WriteEntry(std::uint32_t id, std::uint32_t entryPos, const std::uint8_t *before,
                                 const std::uint8_t *after, BatchStep step)
{
    if (m_batch && !m_batchPaused) {
        // The commit writes it, knowing what the disk holds there now.
        HeldEntry held;
        held.id = id;
        std::memcpy(held.onDisk.data(), before, 5);
        m_heldEntries.emplace(entryPos, held);
        return WriteAt(entryPos, after, 5, step);
    }
    if (OneSync())
        return WriteEntryOnce(id, entryPos, before, after, step);
    // The two sectors of an entry that straddles a boundary may not both be written, and not
    // every device writes even a sector whole: an entry is taken as torn at any boundary of half
    // a sector. A mix is harmless only when one side stays as it was.
    const std::uint32_t boundary = (entryPos + 4) / 256 * 256;
    const std::uint32_t split = boundary > entryPos ? boundary - entryPos : 0;
    const bool tearable = split != 0 && std::memcmp(before, after, split) != 0 &&
                          std::memcmp(before + split, after + split, 5 - split) != 0;
    if (m_barriers && tearable) {
        VersionBlock block;
        const EntryIntent intent = MakeEntryIntent(id, before, after);
        // A file without a readable version block (one being made) has nothing to mend yet.
        if (VersionBlockWith(&intent, block)) {
            // The entry the block named before must be on the disk before the block names another.
            HRESULT hr = Barrier();
            if (hr == S_OK)
                hr = WriteAt(VersionBlockOffset, block.data(), block.size());
            if (hr == S_OK)
                std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
            if (hr == S_OK)
                hr = Barrier();
            if (hr != S_OK)
                return hr;
        }
    }
    return WriteAt(entryPos, after, 5, step);
}

HRESULT CStorageFile::WriteEntryOnce(std::uint32_t id, std::uint32_t entryPos, const std::uint8_t *before,
                                     const std::uint8_t *after, BatchStep step)
{
    // A file that refuses changes takes none: the change cut off stays the one to take back.
    if (m_stickyError != S_OK)
        return m_stickyError;
    EntryIntent intent = MakeEntryIntent(id, before, after);
    intent.redo = true;
    const std::uint32_t offset = Get32(after);
    HRESULT hr = S_OK;
    if (after[4] && offset != 0 && m_writtenBlockStart != 0 &&
        offset - BlockHeaderSize == m_writtenBlockStart)
        intent.check = m_writtenBlockCheck; // the block was just written from these bytes
    else if (after[4] && offset != 0 &&
             (hr = BlockCheck(offset - BlockHeaderSize, intent.check, nullptr, EndOfUsedSpace())) != S_OK)
        return hr;
    m_writtenBlockStart = 0;
    intent.pendingActive = m_pendingActive;
    intent.pendingId = m_pendingId;
    intent.pendingAfter = m_pendingAfter;
    VersionBlock block;
    if (!VersionBlockWith(&intent, block)) {
        // A file being made has no record to keep: the entry goes between two syncs.
        hr = Barrier();
        if (hr == S_OK && m_releasePending) {
            const std::uint8_t none[4] = {};
            hr = WriteAt(m_releaseAt, none, 4, step);
        }
        m_releasePending = false;
        if (hr == S_OK)
            hr = WriteAt(entryPos, after, 5, step);
        return hr == S_OK ? Barrier() : hr;
    }
    // Whatever fails from here on, a reopen takes the change back (its record may be on the disk).
    m_cutChange = CutChange();
    m_cutChange.intent = intent;
    const bool release = m_releasePending;
    m_releasePending = false;
    m_updating = true;
    hr = WriteAt(VersionBlockOffset, block.data(), block.size());
    if (hr == S_OK) {
        std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
        m_redoOnDisk = true;
        hr = Flush();
    }
    m_updating = false;
    if (hr != S_OK) {
        // The record may still reach the disk: nothing it names may change from now on.
        m_stickyError = QV_E_DAMAGED;
        return hr;
    }
    m_pendingActive = false; // on the disk now
    hr = PublishDeferredState();
    if (hr == S_OK && release) {
        // A delete's slot: given up now, with the record on the disk that tells a delete cut off
        // anywhere from here on.
        std::uint8_t word[4];
        if ((hr = ReadAt(m_releaseAt, word, 4)) == S_OK) {
            m_cutChange.released = true;
            m_cutChange.releaseAt = m_releaseAt;
            m_cutChange.releasedWord = Get32(word);
            const std::uint8_t none[4] = {};
            hr = WriteAt(m_releaseAt, none, 4, step);
        }
    }
    if (hr == S_OK)
        hr = WriteAt(entryPos, after, 5, step);
    if (hr == S_OK) {
        m_pendingActive = true;
        m_pendingId = id;
        std::memcpy(m_pendingAfter.data(), after, 5);
    }
    // The entries the earlier changes moved were written before this sync: their old blocks go.
    if (hr == S_OK)
        hr = FreeReplacedAfterSync();
    if (hr != S_OK) {
        // The change is durable but not done: the file takes no more changes until it is opened
        // again, which takes the change back (the caller was told that it failed).
        m_stickyError = QV_E_DAMAGED;
        return hr;
    }
    m_lastChange = m_cutChange;
    m_cutChange = CutChange();
    return S_OK;
}

void CStorageFile::DisownLastChange(std::uint32_t id)
{
    if (m_fd < 0 || m_readOnly || !m_lastChange.Any() || m_lastChange.intent.id != id)
        return;
    // Whatever the failed writes after it left on the disk, no change may follow until the reopen.
    m_stickyError = QV_E_DAMAGED;
    m_cutChange = m_lastChange;
}

bool CStorageFile::TailHolder(std::uint32_t start, std::uint32_t size, std::uint32_t &holder) const
{
    ChainWalk walk;
    QString problem;
    if (WalkChain(*this, EndOfUsedSpace(), walk, problem, start) != S_OK)
        return false; // the repair reports a broken chain
    for (const ChainBlock &b : walk.blocks) {
        if (b.start < start && std::uint64_t(b.start) + b.Size() == std::uint64_t(start) + size &&
            start - b.start >= MinBlockSize) {
            holder = b.start;
            return true;
        }
        if (b.start >= start)
            return false;
    }
    return false;
}

HRESULT CStorageFile::FreeReplacedAfterSync()
{
    std::vector<std::uint32_t> blocks;
    blocks.swap(m_replacedBlocks);
    HRESULT hr = S_OK;
    for (const std::uint32_t block : blocks) {
        const HRESULT freed = FreeReplacedBlock(block);
        if (hr == S_OK)
            hr = freed;
    }
    return hr;
}

HRESULT CStorageFile::PublishDeferredState()
{
    if (!m_stateDeferred)
        return S_OK;
    // The block the end moves over is on the disk first.
    HRESULT hr = Barrier();
    if (hr == S_OK)
        hr = LockRange(AllocatorLockByte);
    if (hr != S_OK)
        return hr;
    m_stateDeferred = false;
    m_updating = true;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> words;
    words.swap(m_deferredWords);
    for (const auto &[at, value] : words) {
        if (hr == S_OK)
            hr = Write32(at, value);
    }
    if (hr == S_OK)
        hr = WriteAllocatorState();
    m_updating = false;
    if (hr == S_OK)
        m_publishedEnd = EndOfUsedSpace();
    const HRESULT unlock = UnlockRange(AllocatorLockByte);
    return hr != S_OK ? hr : unlock;
}

HRESULT CStorageFile::RetireIntent()
{
    if (m_fd < 0 || m_readOnly)
        return S_OK;
    if (!m_redoOnDisk && !m_pendingActive && !m_stateDeferred && m_replacedBlocks.empty())
        return S_OK;
    if (m_stickyError != S_OK)
        return m_stickyError;
    HRESULT hr = PublishDeferredState();
    if (hr == S_OK)
        hr = Flush(); // the last entry is on the disk: its record is no longer needed
    if (hr == S_OK)
        m_pendingActive = false;
    if (hr == S_OK)
        hr = FreeReplacedAfterSync();
    VersionBlock block;
    if (hr == S_OK && m_redoOnDisk) {
        if (!VersionBlockWith(nullptr, block))
            hr = QV_E_ENCIPHER;
        if (hr == S_OK)
            hr = WriteAt(VersionBlockOffset, block.data(), block.size());
        if (hr == S_OK)
            std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
    }
    if (hr == S_OK)
        hr = Flush();
    if (hr == S_OK)
        m_redoOnDisk = false;
    else
        m_stickyError = QV_E_DAMAGED; // a record left behind must not meet changes made without one
    return hr;
}

void CStorageFile::SetWriteBarriers(bool on)
{
    if (!on && OneSync())
        RetireIntent();
    m_barriers = on;
}

HRESULT CStorageFile::RedoFromIntent()
{
    const EntryIntent intent = m_openIntent;
    if (!intent.Any())
        return S_OK;
    HRESULT hr = S_OK;
    bool wrote = false;
    const auto setEntry = [&](std::uint32_t id, const std::uint8_t *value) {
        std::uint32_t pos = 0;
        std::uint8_t entry[5];
        if (hr != S_OK || LocateEntry(id, false, pos) != S_OK)
            return;
        if ((hr = ReadAt(pos, entry, 5)) != S_OK || std::memcmp(entry, value, 5) == 0)
            return;
        // A reader that opened before this writer takes the entry whole.
        if ((hr = LockRange(pos + 5)) != S_OK)
            return;
        m_updating = true;
        hr = WriteAt(pos, value, 5);
        m_updating = false;
        UnlockRange(pos + 5);
        wrote = true;
    };
    if (intent.pendingActive && RedoTarget(intent.pendingAfter, false, 0))
        setEntry(intent.pendingId, intent.pendingAfter.data());
    if (intent.active && intent.redo && RedoTarget(intent.after, true, intent.check)) {
        setEntry(intent.id, intent.after.data());
    } else if (intent.active) {
        // Not finished (its block never reached the disk whole), or a record of an entry a
        // batch rewrote: only a torn entry is set, to a value that names something sound.
        std::uint32_t pos = 0;
        std::uint8_t entry[5];
        if (hr == S_OK && LocateEntry(intent.id, false, pos) == S_OK &&
            (hr = ReadAt(pos, entry, 5)) == S_OK) {
            const EntryIntent saved = m_openIntent;
            m_openIntent.pendingActive = false; // already set above
            const std::uint8_t *value = MendedEntry(intent.id, entry);
            m_openIntent = saved;
            if (value && intent.redo && value == m_openIntent.after.data())
                value = nullptr; // its block failed the check above
            if (value)
                setEntry(intent.id, value);
        }
    }
    if (hr == S_OK && wrote)
        hr = Flush();
    if (hr == S_OK && m_keepOpenRecord && (intent.redo || intent.pendingActive)) {
        // The owner settles what the record tells it first, then retires it (RetireIntent); any
        // change made before that replaces or retires it as the last change's record.
        m_redoOnDisk = true;
        return S_OK;
    }
    // The redo is on the disk: clear the record, so that later changes made without one never
    // meet it. A loss before this leaves the record, and the next open redoes the same.
    if (hr == S_OK && (intent.redo || intent.pendingActive)) {
        VersionBlock block;
        if (VersionBlockWith(nullptr, block)) {
            m_updating = true;
            hr = WriteAt(VersionBlockOffset, block.data(), block.size());
            m_updating = false;
            if (hr == S_OK) {
                std::memcpy(m_header.data() + VersionBlockOffset, block.data(), block.size());
                hr = Flush();
            }
        }
    }
    return hr;
}

HRESULT CStorageFile::ExtendForIntent()
{
    const EntryIntent &intent = m_openIntent;
    HRESULT hr = S_OK;
    // The block a change the record names was given, where the allocator state or the shrunk
    // free block that held it did not reach the disk: the pending change's block was synced
    // before its record, the current one's only counts with a matching check value.
    const auto place = [&](const std::array<std::uint8_t, 5> &value, bool checked, std::uint32_t check) {
        const std::uint32_t offset = Get32(value.data());
        if (hr != S_OK || value[4] != 1 || !IsDataOffset(offset))
            return;
        const std::uint32_t start = offset - BlockHeaderSize;
        if (start > EndOfUsedSpace())
            return;
        // Appended blocks lie past the end of used space, within the file; a tail cut from a free
        // block lies inside the used space.
        const std::uint64_t reach = start == EndOfUsedSpace() ? FileLength() : EndOfUsedSpace();
        std::uint32_t found = 0, size = 0;
        if (BlockCheck(start, found, &size, reach) != S_OK || (checked && found != check))
            return;
        if (start == EndOfUsedSpace()) {
            // Appended: the end of used space moves over it.
            if ((hr = LockRange(AllocatorLockByte)) != S_OK)
                return;
            SetHeader32(AllocatorStateOffset, start + size);
            SetHeader32(AllocatorStateOffset + 8, size);
            m_updating = true;
            hr = WriteAllocatorState();
            m_updating = false;
            m_publishedEnd = EndOfUsedSpace();
            UnlockRange(AllocatorLockByte);
            return;
        }
        // Cut from the tail of a block: that block still reaches over it and is shrunk.
        std::uint32_t holder = 0;
        if (TailHolder(start, size, holder)) {
            m_updating = true;
            hr = Write32(holder, start - holder);
            m_updating = false;
        }
    };
    if (intent.pendingActive)
        place(intent.pendingAfter, false, 0);
    if (intent.active && intent.redo)
        place(intent.after, true, intent.check);
    return hr;
}
