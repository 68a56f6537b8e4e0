// What the storage engine's source files share: the engine's result codes, little-endian
// words, the checks of a data offset and of a used block's header, a block's check value, and
// the walk over the block chain.
#pragma once

#include "core/storage/Crc32.h"
#include "core/storage/StorageFile.h"

#include <QString>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

class CWorkerGroup;

namespace storage_internal {
// System codes beyond the shared list.
inline constexpr std::uint32_t kErrorInvalidHandle = 6;
inline constexpr std::uint32_t kErrorHandleDiskFull = 39;
inline constexpr std::uint32_t kErrorNotLocked = 158;

// Codes of this layer.
inline constexpr HRESULT kShortRead = QV_E_BAD_BLOCK;                 // 0x8004052B
inline constexpr HRESULT kNotADataFile = QV_E_UNEXPECTED_DATA_FORMAT; // 0x80040527
inline constexpr HRESULT kBadDataOffset = QV_E_2A;                    // 0x8004052A
inline constexpr HRESULT kIdOutOfRange = QV_E_29;                     // 0x80040529
inline constexpr HRESULT kFlushFailed = QV_E_2D;                      // 0x8004052D

inline std::uint32_t Get32(const std::uint8_t *p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void Put32(std::uint8_t *p, std::uint32_t v)
{
    std::memcpy(p, &v, 4);
}

// Whether an offset can be where a block's data starts: past the header, on the 16-byte grid.
inline bool IsDataOffset(std::uint64_t offset)
{
    return offset >= StorageLayout::HeaderSize + StorageLayout::BlockHeaderSize &&
           (offset - StorageLayout::BlockHeaderSize) % 16 == 0;
}

// A used block's header read at start: the length of its data, or kBadDataOffset for a header
// that is free, too small or runs past the used space.
inline HRESULT UsableOfHeader(const std::uint8_t *header, std::uint64_t start, std::uint64_t usedEnd,
                              std::uint32_t &usable)
{
    const std::uint32_t size = Get32(header);
    if (!(header[8] & 1) || size < 17 || start + size > usedEnd)
        return kBadDataOffset;
    usable = size - StorageLayout::BlockHeaderSize;
    return S_OK;
}

// A record's block header and, as a first guess, the data a record usually has, in one read.
inline constexpr std::uint32_t kFirstRead = 1024;

// The check value of a block (see BlockCheck) from its bytes in memory: its size, its flags
// and its data.
inline std::uint32_t CheckOfBlock(std::uint32_t size, std::uint8_t flags, const std::uint8_t *data,
                                  std::size_t length)
{
    std::uint8_t sizeBytes[4];
    std::memcpy(sizeBytes, &size, 4);
    std::uint32_t crc = 0;
    Crc32Update(sizeBytes, 4, crc);
    Crc32Update(&flags, 1, crc);
    Crc32Update(data, length, crc);
    return crc;
}

using ChainBlock = CStorageFile::ChainBlock;
using Chain = std::deque<ChainBlock>;

// The chain as a walk found it: every block, the links of the free ones, the previous sizes
// that do not match the block before, and the first inconsistency the chain itself shows.
struct ChainWalk
{
    struct FreeLinks
    {
        std::uint32_t start;
        std::uint32_t next;
        std::uint32_t prev;
    };
    Chain blocks;
    std::vector<FreeLinks> free;                                   // in chain order
    std::vector<std::pair<std::size_t, std::uint32_t>> stalePrev; // (block index, size it records)
    QString problem; // a stale previous size or free blocks left unmerged, the first in the chain

    // The previous size the block's header records.
    std::uint32_t RecordedPrevSize(std::size_t i) const
    {
        const auto it = std::lower_bound(stalePrev.begin(), stalePrev.end(), i,
                                         [](const auto &stale, std::size_t at) { return stale.first < at; });
        if (it != stalePrev.end() && it->first == i)
            return it->second;
        return i == 0 ? 0 : blocks[i - 1].Size();
    }
    const FreeLinks *FindFree(std::uint32_t start) const
    {
        const auto it = std::lower_bound(free.begin(), free.end(), start,
                                         [](const FreeLinks &f, std::uint32_t at) { return f.start < at; });
        return it != free.end() && it->start == start ? &*it : nullptr;
    }
};

// Walks the chain from the first block to the end of used space, or only as far as the block
// that holds stopAfter. Fails (with a reason) only when the chain itself is broken, which no
// repair can mend.
HRESULT WalkChain(const CStorageFile &file, std::uint32_t end, ChainWalk &walk, QString &problem,
                  std::uint32_t stopAfter = 0xFFFFFFFF);
// The whole walk with the file read in pieces of about pieceBytes, side by side on the helpers:
// the same blocks, links, previous sizes and problems as WalkChain finds.
HRESULT WalkChainInPieces(const CStorageFile &file, std::uint32_t end, ChainWalk &walk, QString &problem,
                          CWorkerGroup &helpers, std::uint32_t pieceBytes);
} // namespace storage_internal
