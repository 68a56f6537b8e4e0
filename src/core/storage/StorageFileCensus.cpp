// The storage file engine's census of the object table for a writer's open: what each entry names
// as the open will leave it, the blocks in use that nothing names, and the first bytes of blocks.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"

#include <algorithm>
#include <cstring>

using namespace StorageLayout;
using namespace storage_internal;

HRESULT CStorageFile::TakeCensus(ObjectCensus &census)
{
    census = ObjectCensus();
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    const std::uint32_t end = EndOfUsedSpace();
    if (end < HeaderSize || end % 16 != 0)
        return QV_E_DAMAGED;
    auto walk = std::make_unique<ChainWalk>();
    QString problem;
    if (WalkChain(*this, end, *walk, problem) != S_OK)
        return QV_E_DAMAGED;
    // A free block the list does not reach and an entry names is one whose flag took damage: the
    // writer's open marks it in use again (RestoreNamedBlocks), as it did the ones of this open.
    const std::vector<std::uint32_t> listed = ListedFreeBlocks(*walk);
    const auto placeOf = [&](std::uint32_t dataOffset, std::uint32_t &usable) {
        usable = 0;
        if (dataOffset == 0)
            return CensusPlace::NoData;
        if (!IsDataOffset(dataOffset))
            return CensusPlace::Nowhere;
        const std::uint32_t start = dataOffset - BlockHeaderSize;
        const auto it = std::lower_bound(walk->blocks.begin(), walk->blocks.end(), start,
                                         [](const ChainBlock &b, std::uint32_t at) { return b.start < at; });
        if (it == walk->blocks.end() || it->start != start)
            return CensusPlace::Nowhere;
        usable = it->Size() - BlockHeaderSize;
        if (it->InUse())
            return std::binary_search(m_restoredBlocks.begin(), m_restoredBlocks.end(), start)
                       ? CensusPlace::Unflagged
                       : CensusPlace::InUse;
        return std::binary_search(listed.begin(), listed.end(), start) ? CensusPlace::Nowhere
                                                                       : CensusPlace::Unflagged;
    };
    std::sort(m_restoredBlocks.begin(), m_restoredBlocks.end());

    std::vector<std::uint32_t> named; // data offsets of tables and of present entries' blocks
    const auto table = [&](std::uint32_t offset, std::uint32_t dataSize, std::vector<std::uint8_t> &bytes) {
        std::uint32_t usable = 0;
        const CensusPlace place = placeOf(offset, usable);
        if ((place != CensusPlace::InUse && place != CensusPlace::Unflagged) || usable < dataSize) {
            census.tablesWhole = false;
            return false;
        }
        bytes.resize(dataSize);
        if (ReadAt(offset, bytes.data(), dataSize) != S_OK) {
            census.tablesWhole = false;
            return false;
        }
        named.push_back(offset);
        return true;
    };
    // What a reader reads of an entry the writer's redo sets (ApplyIntent).
    const bool redo = m_readOnly && !m_readerRedo.empty() && ReaderRecordHolds();
    std::vector<std::uint8_t> root, level2, level3;
    if (!table(Header32(RootTableOffset), RootTableDataSize, root))
        return S_OK;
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
            for (std::uint32_t k = 0; k < 4096; ++k) {
                const std::uint8_t *entry = level3.data() + 4 + EntrySize * k;
                const std::uint32_t offset = Get32(entry);
                const bool present = entry[4] != 0;
                if (offset == 0 && !present)
                    continue;
                CensusEntry found;
                found.id = base | k;
                found.dataOffset = offset;
                found.present = present;
                found.place = placeOf(offset, found.usable);
                census.entries.push_back(found);
                if (present && offset != 0)
                    named.push_back(offset);
            }
        }
    }
    std::sort(named.begin(), named.end());
    for (const ChainBlock &b : walk->blocks) {
        if (b.InUse() && !std::binary_search(named.begin(), named.end(), b.start + BlockHeaderSize))
            census.unnamed.push_back(b.start + BlockHeaderSize);
    }
    // A writer's open that follows walks the same chain: it takes this walk.
    m_censusWalk = std::move(walk);
    m_censusEnd = end;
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
