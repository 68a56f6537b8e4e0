// The storage file engine's blocks: the allocator state, first-fit allocation with split,
// release with coalescing, and the size of a block.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace StorageLayout;
using namespace storage_internal;

HRESULT CStorageFile::ReadAllocatorState()
{
    const HRESULT hr = ReadAt(AllocatorStateOffset, m_header.data() + AllocatorStateOffset, 12);
    if (hr == S_OK) {
        std::memcpy(m_stateWritten.data(), m_header.data() + AllocatorStateOffset, 12);
        m_stateKnown = true;
        // A reader counts a block the record it found appended, as a writer's open will.
        if (m_readOnly && m_readerEnd > EndOfUsedSpace())
            SetHeader32(AllocatorStateOffset, m_readerEnd);
    }
    return hr;
}

HRESULT CStorageFile::WriteAllocatorState()
{
    // Written already as it stands: nothing to do.
    if (m_stateKnown && std::memcmp(m_stateWritten.data(), m_header.data() + AllocatorStateOffset, 12) == 0)
        return S_OK;
    // In a batch the moved end goes out once the blocks it covers are on the disk.
    return WriteAt(AllocatorStateOffset, m_header.data() + AllocatorStateOffset, 12, BatchStep::Release);
}

HRESULT CStorageFile::RefreshAllocatorState()
{
    // A writer's own state kept back for a sync is newer than the disk's.
    HRESULT hr = m_readOnly ? S_OK : PublishDeferredState();
    if (hr != S_OK)
        return hr;
    hr = LockRange(AllocatorLockByte);
    if (hr != S_OK)
        return hr;
    hr = ReadAllocatorState();
    const HRESULT unlock = UnlockRange(AllocatorLockByte);
    return hr != S_OK ? hr : unlock;
}

HRESULT CStorageFile::ReadBlockHeader(std::uint32_t start, BlockHeader &h, bool withLinks) const
{
    std::uint8_t raw[FreeBlockHeaderSize];
    const auto copy = m_readOnly ? m_headerCopies.end() : m_headerCopies.find(start);
    if (copy != m_headerCopies.end()) {
        std::memcpy(raw, copy->second.data(), FreeBlockHeaderSize);
    } else if (!m_readOnly && ReadAt(start, raw, FreeBlockHeaderSize) == S_OK) {
        // Readers' files change under them; the writer's only through its own writes.
        if (m_headerCopies.size() >= 65536)
            m_headerCopies.clear();
        std::memcpy(m_headerCopies[start].data(), raw, FreeBlockHeaderSize);
    } else {
        const HRESULT hr = ReadAt(start, raw, withLinks ? FreeBlockHeaderSize : BlockHeaderSize);
        if (hr != S_OK)
            return hr;
    }
    h.size = Get32(raw);
    h.prevSize = Get32(raw + 4);
    h.flags = raw[8];
    h.next = withLinks ? Get32(raw + 9) : 0;
    h.prev = withLinks ? Get32(raw + 13) : 0;
    return S_OK;
}

HRESULT CStorageFile::MarkDamaged()
{
    m_stickyError = QV_E_DAMAGED;
    return kShortRead;
}

bool CStorageFile::FreedSinceSync(std::uint32_t start, std::uint32_t size) const
{
    for (const auto &[from, to] : m_unsyncedFrees) {
        if (from < start + size && start < to)
            return true;
    }
    return false;
}

bool CStorageFile::IsBlockStart(std::uint32_t start) const
{
    return start % 16 == 0 && start >= HeaderSize && start < EndOfUsedSpace();
}

HRESULT CStorageFile::AllocateBlock(std::uint32_t byteCount, std::uint32_t &dataOffset)
{
    return AllocateWithData(byteCount, nullptr, 0, dataOffset);
}

HRESULT CStorageFile::AllocateWithData(std::uint32_t byteCount, const void *data, std::uint32_t length,
                                       std::uint32_t &dataOffset, bool oneSync, bool zeroTail)
{
    dataOffset = 0;
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_stickyError != S_OK)
        return m_stickyError;
    if (byteCount > MaxRequest)
        return HresultFromSystem(SystemError::DiskFull);
    const std::uint32_t wanted = BlockSizeFor(byteCount);
    if (const HRESULT published = PublishDeferredState(); published != S_OK)
        return published;
    oneSync = oneSync && OneSync();
    m_writtenBlockStart = 0;
    // Only this process changes the allocator state (one writer holds the file), so the copy
    // in memory is current; a walk of the free list reads it again (see below).
    // A batch appends only: a free block may hold what the disk still needs until the commit.
    const bool walk = (m_noFitFrom == 0 || wanted < m_noFitFrom) && !(m_batch && !m_batchPaused);
    HRESULT hr = S_OK;
    m_updating = true;
    std::uint32_t start = 0;
    // An empty free list has nothing to walk; otherwise the walk starts from the state on
    // the disk, so that a list damaged behind the engine's back is found, not written through.
    if (walk && FreeHead() != 0)
        hr = ReadAllocatorState();
    m_oneSyncAlloc = oneSync;
    m_zeroTailAlloc = zeroTail;
    if (hr == S_OK)
        hr = AllocateLocked(wanted, start, data, length);
    m_oneSyncAlloc = false;
    m_zeroTailAlloc = false;
    if (hr == S_OK && oneSync) {
        // Written after the change's sync: the end must not move over a block not yet synced.
        m_stateDeferred = true;
    } else if (hr == S_OK) {
        // Readers look at the end of used space (under the allocator lock); the rest of the
        // state is the writer's own.
        const bool moved = EndOfUsedSpace() != m_publishedEnd;
        if (moved)
            hr = LockRange(AllocatorLockByte);
        if (hr == S_OK) {
            hr = WriteAllocatorState();
            if (moved) {
                if (hr == S_OK)
                    m_publishedEnd = EndOfUsedSpace();
                const HRESULT unlock = UnlockRange(AllocatorLockByte);
                if (hr == S_OK)
                    hr = unlock;
            }
        }
    }
    m_updating = false;
    if (hr == S_OK)
        dataOffset = start + BlockHeaderSize;
    return hr;
}

HRESULT CStorageFile::Unlink(std::uint32_t start, const BlockHeader &h)
{
    // Neighbours are checked before they are written, so that a damaged link never sends
    // a write to an arbitrary place in the file.
    BlockHeader n;
    if (h.prev != 0) {
        if (!IsBlockStart(h.prev) || ReadBlockHeader(h.prev, n, true) != S_OK || n.InUse() || n.next != start)
            return MarkDamaged();
    }
    if (h.next != 0) {
        if (!IsBlockStart(h.next) || ReadBlockHeader(h.next, n, true) != S_OK || n.InUse() || n.prev != start)
            return MarkDamaged();
    }
    HRESULT hr = S_OK;
    if (h.prev != 0)
        hr = Write32(h.prev + 9, h.next);
    else
        SetHeader32(AllocatorStateOffset + 4, h.next);
    if (hr == S_OK && h.next != 0)
        hr = Write32(h.next + 13, h.prev);
    return hr;
}

HRESULT CStorageFile::AllocateLocked(std::uint32_t wanted, std::uint32_t &start, const void *payload,
                                     std::uint32_t payloadLength)
{
    const std::uint32_t end = EndOfUsedSpace();
    if (end < HeaderSize || end % 16 != 0)
        return MarkDamaged();
    if (payloadLength > wanted - BlockHeaderSize)
        return kBadDataOffset;
    // The block's first bytes (header, or only its in-use flag) followed by the payload, so
    // that both go in one write.
    std::vector<std::uint8_t> out;
    // For a one-sync change the block is written to its end (padded with zeros): its check
    // value covers all of it. blockEnd: the bytes from the write's start to the block's end.
    const auto withPayload = [&](const std::uint8_t *head, std::uint32_t headLength, std::uint32_t blockEnd) {
        out.assign(head, head + headLength);
        if (payload)
            out.insert(out.end(), static_cast<const std::uint8_t *>(payload),
                       static_cast<const std::uint8_t *>(payload) + payloadLength);
        if ((m_oneSyncAlloc || m_zeroTailAlloc) && out.size() < blockEnd)
            out.resize(blockEnd, 0);
        return out.data();
    };
    const bool walk = (m_noFitFrom == 0 || wanted < m_noFitFrom) && !(m_batch && !m_batchPaused);
    // First fit along the free list. The countdown of unwalked bytes bounds the walk even
    // when the links form a loop.
    std::uint64_t unwalked = end - HeaderSize;
    std::uint32_t cur = walk ? FreeHead() : 0;
    std::uint32_t cameFrom = 0;
    std::uint32_t largest = 0;
    bool reuseWaits = false; // a block would fit but was freed since the last sync
    BlockHeader h;
    while (cur != 0) {
        if (!IsBlockStart(cur))
            return MarkDamaged();
        HRESULT hr = ReadBlockHeader(cur, h, true);
        if (hr != S_OK)
            return hr;
        const bool bad = h.size <= 16 || h.size % 16 != 0 || h.size > unwalked ||
                         std::uint64_t(cur) + h.size > end || h.InUse() || h.prev == cur ||
                         h.prev != cameFrom || h.next == cur || h.next % 16 != 0 ||
                         (h.next > cur && h.next < cur + h.size) ||
                         (h.prev != 0 && h.prev < cur && std::uint64_t(h.prev) + h.prevSize > cur);
        if (bad)
            return MarkDamaged();
        unwalked -= h.size;
        if (h.size >= wanted && !FreedSinceSync(cur, h.size))
            break;
        if (h.size >= wanted)
            reuseWaits = true;
        else
            largest = std::max(largest, h.size);
        cameFrom = cur;
        cur = h.next;
    }
    if (walk && cur == 0 && !reuseWaits)
        m_noFitFrom = largest + 16; // nothing of that size or more is free

    if (cur != 0 && m_oneSyncAlloc && h.size > wanted + SplitSlack) {
        // A one-sync change takes the tail of the free block: written inside it, the new block
        // is no part of the chain until the free block shrinks, which waits for the change's
        // sync (an open that finds the change's record shrinks it when that was lost).
        const std::uint32_t rest = h.size - wanted;
        std::uint8_t raw[BlockHeaderSize] = {};
        Put32(raw, wanted);
        Put32(raw + 4, rest);
        raw[8] = 1;
        const std::uint8_t *bytes = withPayload(raw, BlockHeaderSize, wanted);
        HRESULT hr = WriteAt(cur + rest, bytes, out.size());
        if (hr != S_OK)
            return hr;
        m_writtenBlockStart = cur + rest;
        m_writtenBlockCheck = CheckOfBlock(wanted, 1, out.data() + BlockHeaderSize, wanted - BlockHeaderSize);
        m_deferredWords.emplace_back(cur, rest);
        if (cur + h.size == end)
            SetHeader32(AllocatorStateOffset + 8, wanted);
        else
            m_deferredWords.emplace_back(cur + h.size + 4, wanted);
        start = cur + rest;
        return S_OK;
    }
    if (cur != 0) {
        if (h.size > wanted + SplitSlack) {
            // Split: the remainder's header goes in first, so the chain stays whole if the
            // sequence is cut off before the taken block is shrunk.
            const std::uint32_t rest = h.size - wanted;
            const std::uint32_t remainder = cur + wanted;
            BlockHeader nextFree;
            if (h.next != 0 && (!IsBlockStart(h.next) || ReadBlockHeader(h.next, nextFree, true) != S_OK ||
                                nextFree.InUse() || nextFree.prev != cur))
                return MarkDamaged();
            std::uint8_t raw[FreeBlockHeaderSize] = {};
            Put32(raw, rest);
            Put32(raw + 4, wanted);
            raw[8] = 0;
            Put32(raw + 9, h.next);
            Put32(raw + 13, h.prev);
            std::uint8_t taken[BlockHeaderSize] = {};
            Put32(taken, wanted);
            Put32(taken + 4, h.prevSize);
            taken[8] = 1;
            HRESULT hr = S_OK;
            if (!m_barriers && cur / 4096 == (std::uint64_t(remainder) + FreeBlockHeaderSize - 1) / 4096) {
                // Nothing but a killed process to provide for, and the kernel copies a write
                // within one page whole (a longer one may stop at a page when the process is
                // killed): the taken block and the remainder's header go in one write.
                withPayload(taken, BlockHeaderSize, wanted);
                out.resize(wanted, 0);
                out.insert(out.end(), raw, raw + FreeBlockHeaderSize);
                if ((hr = WriteAt(cur, out.data(), out.size())) != S_OK)
                    return hr;
                RememberHeader(remainder, raw);
            } else {
                hr = WriteAt(remainder, raw, FreeBlockHeaderSize);
                if (hr == S_OK)
                    hr = Barrier();
                if (hr != S_OK)
                    return hr;
                RememberHeader(remainder, raw);
                const std::uint8_t *bytes = withPayload(taken, BlockHeaderSize, wanted);
                hr = WriteAt(cur, bytes, out.size());
                if (hr != S_OK)
                    return hr;
            }
            if (cur + h.size == end)
                SetHeader32(AllocatorStateOffset + 8, rest);
            else if ((hr = Write32(cur + h.size + 4, rest)) != S_OK)
                return hr;
            if (h.prev != 0)
                hr = Write32(h.prev + 9, remainder);
            else
                SetHeader32(AllocatorStateOffset + 4, remainder);
            if (hr == S_OK && h.next != 0)
                hr = Write32(h.next + 13, remainder);
            if (hr != S_OK)
                return hr;
        } else {
            // Unlinked before it is marked in use: a cut-off sequence leaves a free block.
            HRESULT hr = Unlink(cur, h);
            if (hr != S_OK)
                return hr;
            const std::uint8_t inUse = 1;
            const std::uint8_t *bytes = withPayload(&inUse, 1, h.size - 8);
            hr = WriteAt(cur + 8, bytes, out.size());
            if (hr != S_OK)
                return hr;
            if (m_oneSyncAlloc) {
                m_writtenBlockStart = cur;
                m_writtenBlockCheck = CheckOfBlock(h.size, 1, out.data() + 1, out.size() - 1);
            }
        }
        start = cur;
        return S_OK;
    }

    // Nothing fits: append. The block is written beyond the end of used space before the
    // end moves over it.
    if (std::uint64_t(end) + wanted > MaxMergedSize)
        return HresultFromSystem(SystemError::DiskFull);
    // Header, payload and zeros to the block's end in one write: the file covers the whole
    // block before the end of used space moves over it.
    std::uint8_t raw[BlockHeaderSize] = {};
    Put32(raw, wanted);
    Put32(raw + 4, LastBlockSize());
    raw[8] = 1;
    withPayload(raw, BlockHeaderSize, wanted);
    out.resize(wanted, 0);
    // Zeros past a durable change's block: a reserve the next durable appends fill without
    // changing the file's size, so that their syncs need no new size on the disk. Past the end
    // of used space they are no block (no in-use flag) and nothing reads them; the step grows
    // with the file. A write of their own, before the block's.
    HRESULT hr = S_OK;
    if (m_oneSyncAlloc) {
        m_writtenBlockStart = end;
        m_writtenBlockCheck = CheckOfBlock(wanted, 1, out.data() + BlockHeaderSize, wanted - BlockHeaderSize);
        if (std::uint64_t(end) + wanted > m_fileSize) {
            const std::uint64_t step = std::clamp<std::uint64_t>(end / 8, 64 * 1024, 8 * 1024 * 1024);
            const std::uint64_t reach =
                std::min<std::uint64_t>((std::uint64_t(end) + wanted + step + 4095) / 4096 * 4096, MaxMergedSize);
            if (reach > std::uint64_t(end) + wanted) {
                const std::vector<std::uint8_t> zeros(std::size_t(reach - end - wanted), 0);
                hr = WriteAt(std::uint64_t(end) + wanted, zeros.data(), zeros.size());
            }
        }
    }
    if (hr == S_OK)
        hr = WriteAt(end, out.data(), out.size());
    // A one-sync change's block is synced with its record; the end moves after that.
    if (hr == S_OK && !m_oneSyncAlloc)
        hr = Barrier();
    if (hr != S_OK)
        return hr;
    start = end;
    SetHeader32(AllocatorStateOffset + 8, wanted);
    SetHeader32(AllocatorStateOffset, end + wanted);
    return S_OK;
}

HRESULT CStorageFile::FreeBlock(std::uint32_t dataOffset)
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_stickyError != S_OK)
        return m_stickyError;
    if (!IsDataOffset(dataOffset))
        return kBadDataOffset;
    if (m_batch && !m_batchPaused) {
        // Whatever named the block may still name it on the disk until the commit.
        if (dataOffset - BlockHeaderSize >= EndOfUsedSpace())
            return kBadDataOffset;
        m_batchFrees.push_back(dataOffset);
        return S_OK;
    }
    HRESULT hr = PublishDeferredState();
    if (hr != S_OK)
        return hr;
    // Readers look only at the end of used space, which a free never moves, so they need not
    // be kept out while the state is written.
    m_updating = true;
    m_noFitFrom = 0; // a larger free block may come of this
    hr = ReadAllocatorState();
    if (hr == S_OK)
        hr = FreeLocked(dataOffset - BlockHeaderSize);
    if (hr == S_OK)
        hr = WriteAllocatorState();
    m_updating = false;
    return hr;
}

HRESULT CStorageFile::FreeLocked(std::uint32_t start)
{
    const std::uint32_t end = EndOfUsedSpace();
    if (start >= end)
        return kBadDataOffset;
    BlockHeader h;
    HRESULT hr = ReadBlockHeader(start, h, false);
    if (hr != S_OK)
        return hr;
    if (!h.InUse() || h.size < 17 || h.size % 16 != 0 || std::uint64_t(start) + h.size > end)
        return kBadDataOffset;

    // Mark free and push onto the head of the list.
    const std::uint32_t oldHead = FreeHead();
    if (oldHead != 0) {
        BlockHeader head;
        if (!IsBlockStart(oldHead) || ReadBlockHeader(oldHead, head, true) != S_OK || head.InUse() ||
            head.prev != 0)
            return MarkDamaged();
    }
    std::uint8_t raw[FreeBlockHeaderSize] = {};
    Put32(raw, h.size);
    Put32(raw + 4, h.prevSize);
    raw[8] = 0;
    Put32(raw + 9, oldHead);
    Put32(raw + 13, 0);
    hr = WriteAt(start, raw, FreeBlockHeaderSize);
    if (hr == S_OK)
        RememberHeader(start, raw);
    if (hr == S_OK && oldHead != 0)
        hr = Write32(oldHead + 13, start);
    if (hr != S_OK)
        return hr;
    SetHeader32(AllocatorStateOffset + 4, start);
    if (m_barriers)
        m_unsyncedFrees.emplace_back(start, start + h.size);

    // Coalesce: back to the first free block of the run, then absorb what follows.
    std::uint32_t first = start;
    BlockHeader firstHeader = h;
    firstHeader.flags = 0;
    while (first > HeaderSize) {
        if (firstHeader.prevSize == 0 || firstHeader.prevSize % 16 != 0 ||
            firstHeader.prevSize > first - HeaderSize)
            return MarkDamaged();
        const std::uint32_t before = first - firstHeader.prevSize;
        BlockHeader b;
        if ((hr = ReadBlockHeader(before, b, false)) != S_OK)
            return hr;
        if (b.size != firstHeader.prevSize)
            return MarkDamaged();
        if (b.InUse())
            break;
        first = before;
        firstHeader = b;
    }
    std::uint32_t total = firstHeader.size;
    while (std::uint64_t(first) + total < end) {
        const std::uint32_t next = first + total;
        BlockHeader n;
        if ((hr = ReadBlockHeader(next, n, true)) != S_OK)
            return hr;
        if (n.size < MinBlockSize || n.size % 16 != 0 || std::uint64_t(next) + n.size > end ||
            n.prevSize != total)
            return MarkDamaged();
        if (n.InUse() || std::uint64_t(total) + n.size > MaxMergedSize)
            break;
        if ((hr = Unlink(next, n)) != S_OK)
            return hr;
        total += n.size;
        if ((hr = Write32(first, total)) != S_OK)
            return hr;
        if (std::uint64_t(first) + total < end && (hr = Write32(first + total + 4, total)) != S_OK)
            return hr;
    }
    if (std::uint64_t(first) + total == end)
        SetHeader32(AllocatorStateOffset + 8, total);
    return S_OK;
}

HRESULT CStorageFile::GetBlockDataSize(std::uint32_t dataOffset, std::uint32_t &size)
{
    size = 0;
    if (dataOffset == 0)
        return S_OK;
    if (!IsDataOffset(dataOffset))
        return kBadDataOffset;
    const std::uint32_t start = dataOffset - BlockHeaderSize;
    if (start >= EndOfUsedSpace() && m_readOnly) {
        // A writer may have grown the file since this reader last looked.
        const HRESULT hr = RefreshAllocatorState();
        if (hr != S_OK)
            return hr;
    }
    if (start >= EndOfUsedSpace())
        return kBadDataOffset;
    BlockHeader h;
    const HRESULT hr = ReadBlockHeader(start, h, false);
    if (hr != S_OK)
        return hr;
    if ((!h.InUse() && !ReadAsInUse(start)) || h.size < 17 ||
        std::uint64_t(start) + h.size > EndOfUsedSpace())
        return kBadDataOffset;
    size = h.size - BlockHeaderSize;
    return S_OK;
}
