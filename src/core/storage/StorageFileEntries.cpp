// The storage file engine's object table: the three levels of tables, the entries that name
// each object's block, and the changes of an entry.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"

#include <algorithm>
#include <cstring>

using namespace StorageLayout;
using namespace storage_internal;

HRESULT CStorageFile::ReadEntry(std::uint32_t id, std::uint32_t entryPos, std::uint8_t *entry)
{
    // The writer trusts what it read (only it writes), as does its open that writes later; a
    // reader only inside a batch, whose locks keep the entries as they are.
    const bool trusted = !m_readOnly || m_writeLater || m_inBatch;
    if (!trusted) {
        const HRESULT hr = ReadAt(entryPos, entry, 5);
        if (hr == S_OK)
            ApplyIntent(id, entry);
        return hr;
    }
    const auto covers = [&](const EntryRun &run) {
        return run.start != 0 && entryPos >= run.start &&
               std::uint64_t(entryPos) + 5 <= std::uint64_t(run.start) + run.bytes.size();
    };
    auto found = std::find_if(m_entryRuns.begin(), m_entryRuns.end(), covers);
    if (found == m_entryRuns.end()) {
        // Enumerations go through ids in order: read the entries of the next ids with this one.
        EntryRun &run = m_entryRuns[m_nextEntryRun];
        m_nextEntryRun = (m_nextEntryRun + 1) % m_entryRuns.size();
        const std::uint32_t count = std::min<std::uint32_t>(256, 4096 - (id & 0xFFF));
        run.bytes.resize(std::size_t(count) * EntrySize);
        run.start = 0;
        const HRESULT hr = ReadAt(entryPos, run.bytes.data(), run.bytes.size());
        if (hr != S_OK)
            return hr;
        // A run that overlaps another would keep an older copy of the same bytes.
        for (EntryRun &other : m_entryRuns) {
            if (&other != &run && other.start != 0 && other.start < entryPos + run.bytes.size() &&
                entryPos < other.start + other.bytes.size())
                other.start = 0;
        }
        run.start = entryPos;
        found = m_entryRuns.begin() + (&run - m_entryRuns.data());
    }
    std::memcpy(entry, found->bytes.data() + (entryPos - found->start), 5);
    ApplyIntent(id, entry);
    return S_OK;
}

HRESULT CStorageFile::CheckTableBlock(std::uint32_t tableOffset, std::uint32_t dataSize)
{
    // A table offset read from the file is trusted only when it names an in-use block large
    // enough for the table: writes through it then stay inside that block.
    std::uint32_t usable = 0;
    const HRESULT hr = GetBlockDataSize(tableOffset, usable);
    if (hr != S_OK || usable < dataSize)
        return kShortRead;
    return S_OK;
}

HRESULT CStorageFile::LocateTable(std::uint32_t slotPos, std::uint32_t dataSize, std::uint32_t magic,
                                  bool create, std::uint32_t &tableOffset)
{
    tableOffset = 0;
    std::uint32_t slot = 0;
    HRESULT hr = ReadAt(slotPos, &slot, 4);
    if (hr != S_OK)
        return hr;
    if (slot != 0) {
        if ((hr = CheckTableBlock(slot, dataSize)) != S_OK)
            return hr;
        tableOffset = slot;
        return S_OK;
    }
    if (!create || m_readOnly)
        return QV_E_NO_ENTRY;
    std::uint32_t table = 0;
    if ((hr = AllocateBlock(dataSize, table)) != S_OK)
        return hr;
    // The table is complete before its parent slot names it.
    static const std::array<std::uint8_t, 4096> zeros{};
    std::array<std::uint8_t, 4096> first{};
    Put32(first.data(), magic);
    for (std::uint32_t done = 0; hr == S_OK && done < dataSize;) {
        const std::uint32_t piece = std::min<std::uint32_t>(4096, dataSize - done);
        hr = WriteAt(table + done, done == 0 ? first.data() : zeros.data(), piece);
        done += piece;
    }
    if (hr == S_OK)
        hr = Barrier();
    if (hr == S_OK)
        hr = Write32(slotPos, table);
    if (hr != S_OK) {
        FreeBlock(table);
        return hr;
    }
    tableOffset = table;
    return S_OK;
}

HRESULT CStorageFile::LocateEntry(std::uint32_t id, bool create, std::uint32_t &entryPos)
{
    entryPos = 0;
    if (id > MaxObjectId)
        return kIdOutOfRange;
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    const std::uint32_t rootIndex = id >> 20;
    const std::uint32_t level3Key = id >> 12;
    if (m_level3Tables.empty())
        m_level3Tables.assign((MaxObjectId >> 12) + 1, 0);
    if (m_level3Tables[level3Key] != 0) {
        // A table named by its parent stays where it is: no lock and no read needed.
        entryPos = m_level3Tables[level3Key] + 4 + (id & 0xFFF) * EntrySize;
        return S_OK;
    }
    HRESULT hr = LockRange(TableLockByte);
    if (hr != S_OK)
        return hr;
    if (m_level2Tables[rootIndex] == 0) {
        std::uint32_t table = 0;
        const std::uint32_t root = Header32(RootTableOffset);
        hr = CheckTableBlock(root, RootTableDataSize);
        if (hr == S_OK)
            hr = LocateTable(root + 4 + 4 * rootIndex, Level2TableDataSize, Level2Magic, create, table);
        if (hr == S_OK)
            m_level2Tables[rootIndex] = table;
    }
    if (hr == S_OK) {
        std::uint32_t table = 0;
        hr = LocateTable(m_level2Tables[rootIndex] + 4 + 4 * ((id >> 12) & 0xFF), Level3TableDataSize,
                         Level3Magic, create, table);
        if (hr == S_OK)
            m_level3Tables[level3Key] = table;
    }
    if (hr == S_OK)
        entryPos = m_level3Tables[level3Key] + 4 + (id & 0xFFF) * EntrySize;
    const HRESULT unlock = UnlockRange(TableLockByte);
    return hr != S_OK ? hr : unlock;
}

HRESULT CStorageFile::OpenObject(std::uint32_t id, std::uint32_t &dataOffset)
{
    return OpenObjectImpl(id, false, dataOffset);
}

HRESULT CStorageFile::OpenOrCreateObject(std::uint32_t id, std::uint32_t &dataOffset)
{
    return OpenObjectImpl(id, true, dataOffset);
}

HRESULT CStorageFile::OpenObjectImpl(std::uint32_t id, bool create, std::uint32_t &dataOffset)
{
    dataOffset = 0;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, create, pos);
    if (hr == QV_E_NO_ENTRY && create && m_readOnly) {
        // A reader cannot make the entry; it sees an object without data, as the writer would.
        ++m_heldObjects[id].count;
        return S_OK;
    }
    if (hr != S_OK)
        return hr;
    const std::uint32_t lockByte = pos + 5;
    if ((hr = LockRange(lockByte)) != S_OK)
        return hr;
    std::uint8_t entry[5];
    hr = ReadAt(pos, entry, 5);
    if (hr == S_OK)
        ApplyIntent(id, entry);
    if (hr == S_OK && !entry[4]) {
        if (!create) {
            hr = QV_E_NO_ENTRY;
        } else if (!m_readOnly) {
            const std::uint8_t fresh[5] = {0, 0, 0, 0, 1};
            hr = WriteEntry(id, pos, entry, fresh);
            std::memcpy(entry, fresh, 5);
        } else {
            std::memset(entry, 0, 4);
        }
    }
    if (hr != S_OK) {
        UnlockRange(lockByte);
        return hr;
    }
    HeldObject &held = m_heldObjects[id];
    held.entryPos = pos;
    ++held.count;
    dataOffset = Get32(entry);
    return S_OK;
}

HRESULT CStorageFile::ReleaseObject(std::uint32_t id)
{
    return ReleaseEntry(id);
}

HRESULT CStorageFile::ReleaseEntry(std::uint32_t id)
{
    const auto it = m_heldObjects.find(id);
    if (it == m_heldObjects.end())
        return HresultFromSystem(kErrorNotLocked);
    const std::uint32_t pos = it->second.entryPos;
    if (--it->second.count == 0)
        m_heldObjects.erase(it);
    return pos == 0 ? S_OK : UnlockRange(pos + 5);
}

HRESULT CStorageFile::FreeReplacedBlock(std::uint32_t oldOffset)
{
    const HRESULT hr = FreeBlock(oldOffset);
    // The entry no longer names the old offset; one that was not a block is simply dropped.
    return hr == kBadDataOffset ? S_OK : hr;
}

HRESULT CStorageFile::SetObjectOffset(std::uint32_t id, std::uint32_t dataOffset, BatchStep step)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    if (dataOffset != 0 && !IsDataOffset(dataOffset))
        return kBadDataOffset;
    std::uint32_t pos = 0;
    const auto held = m_heldObjects.find(id);
    HRESULT hr = S_OK;
    if (held != m_heldObjects.end() && held->second.entryPos != 0)
        pos = held->second.entryPos;
    else if ((hr = LocateEntry(id, false, pos)) != S_OK)
        return hr;
    // The new block (and the chain that holds it) is on the disk before the entry names it; a
    // one-sync change syncs it with its record.
    const bool once = OneSync();
    if (!once && dataOffset != 0 && (hr = Barrier()) != S_OK)
        return hr;
    std::uint8_t entry[5];
    if ((hr = ReadEntry(id, pos, entry)) != S_OK)
        return hr;
    // An absent entry names no block, whatever its offset bytes hold.
    const std::uint32_t old = entry[4] ? Get32(entry) : 0;
    // Readers that hold the entry finish with the old block before it moves. An entry that
    // names no block leaves them nothing to finish; without barriers (a first save, whose slot
    // does not count the item yet) it is written without waiting for them.
    const bool lock = m_barriers || old != 0;
    if (lock && (hr = LockRange(pos + 5)) != S_OK)
        return hr;
    // The entry moves to the new block first; only then is the old one given back, so a
    // cut-off sequence can leak a block but never leave the entry naming a free one.
    std::uint8_t fresh[5];
    Put32(fresh, dataOffset);
    fresh[4] = 1;
    if (hr == S_OK)
        hr = WriteEntry(id, pos, entry, fresh, step);
    const HRESULT unlock = lock ? UnlockRange(pos + 5) : S_OK;
    if (once) {
        // Durable already: an open that finds the entry still naming the old block redoes it
        // from the record, which is on the disk until the entry is. The old block is freed after
        // the next sync, which puts the entry on the disk: never while it may still name it.
        if (hr == S_OK && old != dataOffset && old != 0)
            m_replacedBlocks.push_back(old);
        return hr != S_OK ? hr : unlock;
    }
    // The entry goes to the disk before the block it named is freed; with that, the change is
    // durable, and the free may follow without a sync of its own.
    if (hr == S_OK)
        hr = Barrier();
    if (hr != S_OK)
        return hr;
    // A reader that takes the entry from now on finds the new block, so the old one can go.
    if (old != dataOffset && old != 0)
        hr = FreeReplacedBlock(old);
    return hr != S_OK ? hr : unlock;
}

HRESULT CStorageFile::ReplaceObjectData(std::uint32_t id, const void *data, std::uint32_t length,
                                        bool zeroTail)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_stickyError != S_OK)
        return m_stickyError;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, true, pos);
    if (hr != S_OK)
        return hr;
    // Always a new block, complete before the entry names it: a save cut off at any point
    // leaves the old data or the new.
    std::uint32_t block = 0;
    if (length > 0 && (hr = AllocateWithData(length, data, length, block, true, zeroTail)) != S_OK)
        return hr;
    hr = SetObjectOffset(id, block);
    if (hr != S_OK && block != 0)
        FreeBlock(block);
    return hr;
}

HRESULT CStorageFile::PeekObject(std::uint32_t id, std::uint32_t &dataOffset)
{
    dataOffset = 0;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, false, pos);
    if (hr != S_OK)
        return hr;
    if (m_inBatch && (hr = HoldTableEntries(m_level3Tables[id >> 12])) != S_OK)
        return hr;
    std::uint8_t entry[5];
    if ((hr = ReadEntry(id, pos, entry)) != S_OK)
        return hr;
    if (!entry[4])
        return QV_E_NO_ENTRY;
    dataOffset = Get32(entry);
    return S_OK;
}

HRESULT CStorageFile::ReclaimEntry(std::uint32_t id)
{
    if (m_readOnly || m_fd < 0)
        return S_OK;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, false, pos);
    if (hr != S_OK)
        return hr == QV_E_NO_ENTRY ? S_OK : hr;
    std::uint8_t entry[5];
    if ((hr = ReadAt(pos, entry, 5)) != S_OK || entry[4] || Get32(entry) == 0)
        return hr;
    const std::uint8_t present = 1;
    m_updating = true;
    hr = WriteAt(pos + 4, &present, 1);
    m_updating = false;
    return hr;
}

HRESULT CStorageFile::DeleteObject(std::uint32_t id, std::uint32_t releaseAt)
{
    if (const HRESULT refused = RefuseWithoutKey(); refused != S_OK)
        return refused;
    const bool once = OneSync();
    const auto release = [&]() -> HRESULT {
        // Not a change that syncs once: the slot is given up before the entry changes (a batch
        // holds it back for its release step), and reaches the disk first.
        if (releaseAt == 0 || once)
            return S_OK;
        const std::uint8_t none[4] = {};
        const HRESULT written = WriteAt(releaseAt, none, 4, BatchStep::Release);
        return written == S_OK ? Barrier() : written;
    };
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, false, pos);
    if (hr == QV_E_NO_ENTRY) {
        // Its table was never made: only the slot is left to give up.
        if (releaseAt != 0) {
            const std::uint8_t none[4] = {};
            return WriteAt(releaseAt, none, 4, BatchStep::Release);
        }
        return S_OK;
    }
    if (hr != S_OK)
        return hr;
    if ((hr = release()) != S_OK)
        return hr;
    if ((hr = LockRange(pos + 5)) != S_OK)
        return hr;
    std::uint8_t entry[5];
    hr = ReadAt(pos, entry, 5);
    if (hr == S_OK && !entry[4] && releaseAt != 0 && once) {
        // Nothing to delete: the slot alone.
        const std::uint8_t none[4] = {};
        hr = WriteAt(releaseAt, none, 4);
    }
    if (hr == S_OK && entry[4]) {
        const std::uint32_t old = Get32(entry);
        const std::uint8_t cleared[5] = {};
        m_releasePending = once && releaseAt != 0;
        m_releaseAt = releaseAt;
        hr = WriteEntry(id, pos, entry, cleared);
        m_releasePending = false;
        if (once) {
            // The record clears the entry if it is lost; the block goes after the next sync.
            if (hr == S_OK && old != 0)
                m_replacedBlocks.push_back(old);
        } else {
            if (hr == S_OK)
                hr = Barrier(); // the entry no longer names the block before the block is freed
            if (hr == S_OK && old != 0)
                hr = FreeReplacedBlock(old);
        }
    }
    const HRESULT unlock = UnlockRange(pos + 5);
    return hr != S_OK ? hr : unlock;
}
