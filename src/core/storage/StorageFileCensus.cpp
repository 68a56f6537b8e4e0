// The storage file engine's census of the object table for a writer's open: what each entry names
// as the open will leave it, the blocks in use that nothing names, and the first bytes of blocks.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

using namespace StorageLayout;
using namespace storage_internal;

namespace {

// The two collections' object ids (events, tasks): the census keeps the size of their blocks.
constexpr std::uint32_t kCollectionIds[2] = {0, 0x100000};

// Entry indexes, made in index order, put in the order of the offsets their entries hold, equal
// offsets keeping index order. A file's records mostly lie in the order of their ids, the events'
// and the tasks' interleaved: the indexes come in a few sorted runs, which are merged; otherwise
// three stable passes of 11 bits each.
void SortByOffset(std::vector<std::uint32_t> &order, const std::vector<CensusEntry> &entries)
{
    const auto offsetOf = [&entries](std::uint32_t index) { return entries[index].dataOffset; };
    const auto before = [&](std::uint32_t a, std::uint32_t b) { return offsetOf(a) < offsetOf(b); };
    constexpr std::size_t kMergedRuns = 8;
    std::vector<std::size_t> runs; // where each run after the first starts
    for (std::size_t i = 1; i < order.size() && runs.size() < kMergedRuns; ++i) {
        if (before(order[i], order[i - 1]))
            runs.push_back(i);
    }
    if (runs.empty())
        return;
    if (runs.size() < kMergedRuns) {
        for (const std::size_t run : runs) {
            const auto end = std::is_sorted_until(order.begin() + std::ptrdiff_t(run), order.end(), before);
            std::inplace_merge(order.begin(), order.begin() + std::ptrdiff_t(run), end, before);
        }
        return;
    }
    constexpr int kBits = 11;
    constexpr std::uint32_t kBuckets = std::uint32_t(1) << kBits;
    std::vector<std::uint32_t> other(order.size());
    std::vector<std::size_t> count(kBuckets);
    for (int shift = 0; shift < 32; shift += kBits) {
        std::fill(count.begin(), count.end(), 0);
        for (const std::uint32_t index : order)
            ++count[(offsetOf(index) >> shift) & (kBuckets - 1)];
        std::size_t at = 0;
        for (std::size_t &c : count)
            at += std::exchange(c, at);
        for (const std::uint32_t index : order)
            other[count[(offsetOf(index) >> shift) & (kBuckets - 1)]++] = index;
        order.swap(other);
    }
}

} // namespace

HRESULT CStorageFile::TakeCensus(ObjectCensus &census, const std::function<void()> &whileHeld)
{
    census = ObjectCensus();
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (!m_readOnly || m_inBatch) {
        const HRESULT hr = TakeCensusHeld(census);
        if (whileHeld)
            whileHeld();
        return hr;
    }
    // A reader beside a writer: the entries of every level-3 table are held (tables never move,
    // so they are found without a lock), then the end of used space and the change record read
    // again, so that what the entries name lies inside what the walk reads.
    HRESULT hr = BeginReadBatch();
    if (hr == S_OK) {
        std::vector<std::uint8_t> root(RootTableDataSize), level2(Level2TableDataSize);
        const std::uint32_t rootOffset = Header32(RootTableOffset);
        if (IsDataOffset(rootOffset) && ReadAt(rootOffset, root.data(), root.size()) == S_OK) {
            for (std::uint32_t i = 0; i < 16; ++i) {
                const std::uint32_t l2 = Get32(root.data() + 4 + 4 * i);
                if (!IsDataOffset(l2) || ReadAt(l2, level2.data(), level2.size()) != S_OK)
                    continue;
                for (std::uint32_t j = 0; j < 256; ++j) {
                    const std::uint32_t l3 = Get32(level2.data() + 4 + 4 * j);
                    if (IsDataOffset(l3))
                        HoldTableEntries(l3); // one that cannot be held is read all the same
                }
            }
        }
        hr = RereadReaderHeader();
    }
    if (hr == S_OK)
        hr = TakeCensusHeld(census);
    if (whileHeld)
        whileHeld();
    EndReadBatch();
    return hr;
}

HRESULT CStorageFile::TakeCensusHeld(ObjectCensus &census)
{
    const std::uint32_t end = EndOfUsedSpace();
    // An end of used space off the grid breaks the chain where it starts.
    const bool endOnGrid = end >= HeaderSize && end % 16 == 0;
    if (!endOnGrid && (!m_readOnly || m_writeLater))
        return QV_E_DAMAGED;
    // A writer's open that has just checked the chain and written nothing since walks it no more:
    // its free list reaches every free block.
    std::unique_ptr<ChainWalk> walk;
    const bool verified = !m_readOnly && !m_verifiedChain.empty() &&
                          m_verifiedChain.back().start + m_verifiedChain.back().Size() == end;
    // Where a reader's walk met a broken chain (0: it did not): past it, what an entry names is
    // told by the block header there alone.
    std::uint32_t brokenAt = 0;
    if (!verified && m_censusWalk && m_censusEnd == end && (!m_readOnly || m_writeLater)) {
        // The reads of this open's records walked it on their way (TakeChainRuns); only this
        // process writes the file. A reader beside a writer walks it anew each time.
        walk = std::move(m_censusWalk);
    } else if (!verified) {
        walk = std::make_unique<ChainWalk>();
        QString problem;
        if (!endOnGrid || WalkChain(*this, end, *walk, problem) != S_OK) {
            // A writer's open refuses changes to such a file (and opens it again to read).
            if (!m_readOnly || m_writeLater)
                return QV_E_DAMAGED;
            brokenAt =
                walk->blocks.empty() ? HeaderSize : walk->blocks.back().start + walk->blocks.back().Size();
            census.chainBroken = true;
            census.plain = false;
        }
    }
    const Chain &blocks = verified ? m_verifiedChain : walk->blocks;
    // Past a break: the header at a place, as a block in use when it reads as one that ends
    // inside the used space the file holds (usable receives its data size).
    const std::uint32_t reach = UsedEndInFile();
    std::vector<std::uint8_t> window;
    std::uint64_t windowStart = 0;
    const auto headerPlace = [&](std::uint32_t dataOffset, std::uint32_t &usable) {
        usable = 0;
        if (!IsDataOffset(dataOffset) || dataOffset - BlockHeaderSize >= reach)
            return CensusPlace::Nowhere;
        const std::uint64_t at = dataOffset - BlockHeaderSize;
        if (window.empty() || at < windowStart || at + BlockHeaderSize > windowStart + window.size()) {
            window.resize(std::size_t(std::min<std::uint64_t>(64 * 1024, reach - at)));
            windowStart = at;
            if (window.size() < BlockHeaderSize || ReadAt(at, window.data(), window.size()) != S_OK) {
                window.clear();
                return CensusPlace::Nowhere;
            }
        }
        const std::uint8_t *header = window.data() + (at - windowStart);
        const std::uint32_t size = Get32(header);
        if (!(header[8] & 1) || size < MinBlockSize || size % 16 != 0 || at + size > reach)
            return CensusPlace::Nowhere;
        usable = size - BlockHeaderSize;
        return CensusPlace::InUse;
    };
    std::sort(m_restoredBlocks.begin(), m_restoredBlocks.end());
    // A free block the list does not reach and an entry names is one whose flag took damage: the
    // writer's open marks it in use again (RestoreNamedBlocks), as it did the ones of this open.
    // The list is walked only when an entry names a free block.
    std::vector<std::uint32_t> listed;
    bool listWalked = false;
    const auto placeOfBlock = [&](const ChainBlock &b) {
        if (b.InUse())
            return !m_restoredBlocks.empty() &&
                           std::binary_search(m_restoredBlocks.begin(), m_restoredBlocks.end(), b.start)
                       ? CensusPlace::Unflagged
                       : CensusPlace::InUse;
        if (verified)
            return CensusPlace::Nowhere;
        if (!listWalked) {
            listed = ListedFreeBlocks(*walk);
            listWalked = true;
        }
        return std::binary_search(listed.begin(), listed.end(), b.start) ? CensusPlace::Nowhere
                                                                         : CensusPlace::Unflagged;
    };
    // The tables, few: each looked up on its own.
    std::vector<std::uint32_t> tables; // their data offsets
    const auto table = [&](std::uint32_t offset, std::uint32_t dataSize, std::vector<std::uint8_t> &bytes) {
        const auto it = std::lower_bound(blocks.begin(), blocks.end(), offset - BlockHeaderSize,
                                         [](const ChainBlock &b, std::uint32_t at) { return b.start < at; });
        const bool block =
            IsDataOffset(offset) && it != blocks.end() && it->start == offset - BlockHeaderSize;
        std::uint32_t usable = block ? it->Size() - BlockHeaderSize : 0;
        CensusPlace place = block ? placeOfBlock(*it) : CensusPlace::Nowhere;
        if (brokenAt != 0 && offset >= brokenAt)
            place = headerPlace(offset, usable);
        if ((place != CensusPlace::InUse && place != CensusPlace::Unflagged) || usable < dataSize) {
            census.tablesWhole = false;
            return false;
        }
        bytes.resize(dataSize);
        if (ReadAt(offset, bytes.data(), dataSize) != S_OK) {
            census.tablesWhole = false;
            return false;
        }
        tables.push_back(offset);
        return true;
    };
    // What a reader reads of an entry the writer's redo sets (ApplyIntent).
    const bool redo = m_readOnly && !m_readerRedo.empty() && ReaderRecordHolds();
    std::vector<std::uint8_t> root, level2, level3;
    if (!table(Header32(RootTableOffset), RootTableDataSize, root)) {
        census.plain = false;
        census.untidy = true;
        return S_OK;
    }
    // Every entry that holds an offset, by its index, for the walk beside the chain below: they
    // become census.byBlock. Room for as many as the chain has blocks, which is about how many
    // entries name one.
    std::vector<std::uint32_t> &order = census.byBlock;
    order.reserve(blocks.size());
    census.entries.reserve(blocks.size());
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t l2 = Get32(root.data() + 4 + 4 * i);
        if (l2 == 0 || !table(l2, Level2TableDataSize, level2))
            continue;
        for (std::uint32_t j = 0; j < 256; ++j) {
            const std::uint32_t l3 = Get32(level2.data() + 4 + 4 * j);
            if (l3 == 0 || !table(l3, Level3TableDataSize, level3))
                continue;
            const std::uint32_t base = (i << 20) | (j << 12);
            if (redo) {
                for (const auto &[id, value] : m_readerRedo) {
                    if ((id & ~std::uint32_t(0xFFF)) == base)
                        std::memcpy(level3.data() + 4 + EntrySize * (id & 0xFFF), value.data(), 5);
                }
            }
            const std::uint8_t *entry = level3.data() + 4;
            for (std::uint32_t k = 0; k < 4096; ++k, entry += EntrySize) {
                const std::uint32_t offset = Get32(entry);
                const bool present = entry[4] != 0;
                if (offset == 0 && !present)
                    continue;
                CensusEntry found;
                found.id = base | k;
                found.dataOffset = offset;
                found.present = present;
                found.place = offset == 0 ? CensusPlace::NoData : CensusPlace::Nowhere;
                if (offset != 0) {
                    order.push_back(std::uint32_t(census.entries.size()));
                    if (!present)
                        census.plain = false; // an offset the tidy-up clears
                }
                census.entries.push_back(found);
            }
        }
    }
    if (!census.tablesWhole)
        census.plain = false;
    std::sort(tables.begin(), tables.end());
    SortByOffset(order, census.entries);
    const auto offsetAt = [&](std::size_t k) { return census.entries[order[k]].dataOffset; };
    // The sorted indexes are kept in place as far as they name blocks (census.byBlock).
    std::size_t kept = 0;

    // The chain and the entries side by side, both in the order of their offsets: each entry finds
    // the block it names (or none), and each block in use learns whether anything names it.
    std::size_t k = 0;
    std::size_t t = 0;
    for (const ChainBlock &b : blocks) {
        const std::uint32_t data = b.start + BlockHeaderSize;
        for (; k < order.size() && offsetAt(k) < data; ++k) {
            if (census.entries[order[k]].present)
                census.plain = false; // names no block
        }
        while (t < tables.size() && tables[t] < data)
            ++t;
        bool named = t < tables.size() && tables[t] == data;
        int presentHere = 0;
        for (; k < order.size() && offsetAt(k) == data; ++k) {
            const std::uint32_t index = order[k];
            CensusEntry &e = census.entries[index];
            e.place = placeOfBlock(b);
            order[kept++] = index;
            for (int c = 0; c < 2; ++c) {
                if (e.id == kCollectionIds[c])
                    census.collectionUsable[c] = b.Size() - BlockHeaderSize;
            }
            if (e.present) {
                named = true;
                ++presentHere;
                if (e.place != CensusPlace::InUse)
                    census.plain = false;
            }
        }
        if (presentHere > 1 || (presentHere > 0 && t < tables.size() && tables[t] == data))
            census.plain = false; // named twice
        if (b.InUse() && !named)
            census.unnamed.push_back(data);
    }
    // Past the end, or past a break of the chain: there each place is told by its header.
    for (; k < order.size(); ++k) {
        const std::uint32_t index = order[k];
        CensusEntry &e = census.entries[index];
        std::uint32_t usable = 0;
        if (brokenAt != 0 && e.dataOffset >= brokenAt)
            e.place = headerPlace(e.dataOffset, usable);
        if (e.place == CensusPlace::InUse) {
            order[kept++] = index;
            for (int c = 0; c < 2; ++c) {
                if (e.id == kCollectionIds[c])
                    census.collectionUsable[c] = usable;
            }
        } else if (e.present) {
            census.plain = false;
        }
    }
    order.resize(kept);
    census.untidy = !census.plain || !census.unnamed.empty();
    // A writer's open that follows walks the same chain: it takes this walk.
    if (walk && !census.chainBroken) {
        m_censusWalk = std::move(walk);
        m_censusEnd = end;
    }
    return S_OK;
}

HRESULT CStorageFile::ReadBlockHeads(std::vector<BlockHead> &heads) const
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    std::sort(heads.begin(), heads.end(),
              [](const BlockHead &a, const BlockHead &b) { return a.dataOffset < b.dataOffset; });
    // Records lie in the order they were written: the heads are read through a window of large
    // reads, as the chain's walk reads its headers.
    constexpr std::uint32_t kWindow = 64 * 1024;
    constexpr std::uint32_t kHead = 24;
    std::vector<std::uint8_t> window;
    std::uint64_t windowStart = 0;
    const std::uint64_t end = EndOfUsedSpace();
    for (BlockHead &head : heads) {
        head.read = false;
        const std::uint64_t at = head.dataOffset;
        if (!IsDataOffset(at) || at + kHead > end)
            continue;
        if (window.empty() || at < windowStart || at + kHead > windowStart + window.size()) {
            const std::uint64_t size = std::min<std::uint64_t>(kWindow, end - at);
            window.resize(std::size_t(size));
            windowStart = at;
            if (ReadAt(at, window.data(), window.size()) != S_OK) {
                window.clear();
                continue;
            }
        }
        const std::uint8_t *p = window.data() + (at - windowStart);
        head.tag = Get32(p);
        head.stamp = Get32(p + 20);
        head.read = true;
    }
    return S_OK;
}
