// The storage file engine's checks of the block chain: the walk over every block, the check of
// the free list and allocator state against it, their rebuild, and the freeing of blocks
// nothing names.
#include "core/storage/StorageFile.h"

#include "core/storage/StorageFileInternal.h"
#include "core/system/WorkerGroup.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

using namespace StorageLayout;
using namespace storage_internal;

namespace {
// From this much used space on, the chain is walked in pieces side by side: copying the file out
// of the system's cache is most of the walk's time.
constexpr std::uint32_t kHelpedChainFrom = 8 * 1024 * 1024;
// Beyond this the room for the pieces' blocks would ask for too much address space at once.
constexpr std::uint32_t kHelpedChainTo = 256u * 1024 * 1024;
constexpr std::uint32_t kChainPiece = 1024 * 1024;
// More helpers copy no faster, and each costs processor time.
constexpr unsigned kChainHelpers = 3;

// The index of the block that starts at the offset in a chain as a walk gives it (ordered by
// start), or the chain's size. A hint (the block after the last one found) is tried first:
// the object table names most blocks in the order they were written.
std::size_t FindBlock(const Chain &blocks, std::uint32_t start, std::size_t hint = 0)
{
    for (std::size_t i = hint; i < blocks.size() && i < hint + 4 && blocks[i].start <= start; ++i) {
        if (blocks[i].start == start)
            return i;
    }
    const auto it = std::lower_bound(blocks.begin(), blocks.end(), start,
                                     [](const ChainBlock &b, std::uint32_t at) { return b.start < at; });
    return it != blocks.end() && it->start == start ? std::size_t(it - blocks.begin()) : blocks.size();
}

// Reads the block headers of the chain through a window of large sequential reads, so that a
// file of many small blocks costs few system calls.
class ChainReader
{
  public:
    // The window is the reader's own, or one the caller lends (a helper's, kept for its pieces).
    ChainReader(const CStorageFile &file, std::uint32_t end, std::uint8_t *window = nullptr,
                std::uint32_t windowSize = kWindow)
        : m_file(file), m_end(end), m_windowSize(windowSize), m_lent(window)
    {
    }

    // The window reaches the end of used space at most, and a read that ends early fails: a
    // file cut short of its end of used space is damaged wherever the cut lies.
    HRESULT Fetch(std::uint32_t offset, std::uint8_t *out, std::uint32_t length)
    {
        if (offset < m_base || std::uint64_t(offset) + length > std::uint64_t(m_base) + m_size) {
            const std::uint32_t size = std::min<std::uint32_t>(m_windowSize, m_end - offset);
            if (size < length)
                return QV_E_BAD_BLOCK;
            // Filled by the read: no zeros first.
            if (!m_lent && !m_window)
                m_window.reset(new std::uint8_t[m_windowSize]);
            m_size = 0;
            const HRESULT hr = m_file.ReadAt(offset, Window(), size);
            if (hr != S_OK)
                return hr;
            m_size = size;
            m_base = offset;
        }
        std::memcpy(out, Window() + (offset - m_base), length);
        return S_OK;
    }

    static constexpr std::uint32_t kWindow = 256 * 1024;

  private:
    std::uint8_t *Window() const { return m_lent ? m_lent : m_window.get(); }

    const CStorageFile &m_file;
    std::uint32_t m_end;
    std::uint32_t m_windowSize;
    std::uint8_t *m_lent;
    std::uint32_t m_base = 0;
    std::uint32_t m_size = 0;
    std::unique_ptr<std::uint8_t[]> m_window;
};

// Where a walk through the chain stands: the next block's start and the block before it.
struct ChainPlace
{
    std::uint32_t at = StorageLayout::HeaderSize;
    std::uint32_t before = 0;      // the size of the block before, with its in-use flag; 0: none
    std::uint32_t beforeStart = 0; // where that block starts
};

// The checks of the block at `start` against the block before it: the previous size it records,
// and a free block beside a free one that it would have merged with.
void CheckJoin(ChainWalk &walk, std::size_t index, const ChainPlace &place, std::uint32_t start,
               std::uint32_t size, std::uint32_t prevSize, bool inUse)
{
    const std::uint32_t expectPrev = place.before & ~std::uint32_t(15);
    if (prevSize != expectPrev) {
        walk.stalePrev.emplace_back(index, prevSize);
        if (walk.problem.isEmpty())
            walk.problem = QStringLiteral("block at %1 records previous size %2, not %3")
                               .arg(start)
                               .arg(prevSize)
                               .arg(expectPrev);
    }
    if (!inUse && index > 0 && !(place.before & 1) &&
        std::uint64_t(expectPrev) + size <= StorageLayout::MaxMergedSize && walk.problem.isEmpty())
        walk.problem =
            QStringLiteral("free blocks at %1 and %2 are not merged").arg(place.beforeStart).arg(start);
}

// Walks the blocks from the place on up to the one that holds `until`, or to the end of used
// space, into `blocks` (a walk's own, or a piece's room). Without joinChecked the first block is
// not checked against the block before it (a piece walked on its own does not know that block):
// the previous size it records goes to firstPrev. Fails (with a reason) only when the chain
// itself is broken.
template <typename Reader, typename Blocks>
HRESULT WalkBlocks(Reader &reader, std::uint32_t end, std::uint32_t until, ChainPlace &place, Blocks &blocks,
                   ChainWalk &walk, QString &problem, bool joinChecked = true,
                   std::uint32_t *firstPrev = nullptr)
{
    bool first = true;
    while (place.at < end && place.at <= until) {
        const std::uint32_t at = place.at;
        std::uint8_t raw[StorageLayout::FreeBlockHeaderSize];
        HRESULT hr = reader.Fetch(at, raw, StorageLayout::BlockHeaderSize);
        if (hr != S_OK) {
            problem = QStringLiteral("block at %1 cannot be read").arg(at);
            return hr;
        }
        const std::uint32_t size = Get32(raw);
        const std::uint32_t prevSize = Get32(raw + 4);
        const bool inUse = (raw[8] & 1) != 0;
        if (size < StorageLayout::MinBlockSize || size % 16 != 0 || size > end - at) {
            problem = QStringLiteral("block at %1 has size %2").arg(at).arg(size);
            return QV_E_DAMAGED;
        }
        if (!inUse && (hr = reader.Fetch(at, raw, StorageLayout::FreeBlockHeaderSize)) != S_OK) {
            problem = QStringLiteral("free block at %1 cannot be read").arg(at);
            return hr;
        }
        if (joinChecked || !first)
            CheckJoin(walk, blocks.size(), place, at, size, prevSize, inUse);
        else if (firstPrev)
            *firstPrev = prevSize;
        first = false;
        if (!inUse)
            walk.free.push_back({at, Get32(raw + 9), Get32(raw + 13)});
        place.before = size | (inUse ? 1 : 0);
        place.beforeStart = at;
        blocks.push_back({at, place.before});
        place.at = at + size;
    }
    return S_OK;
}

// Header bytes from bytes already in memory (a span a read of records brought in): what lies
// outside them does not read.
class BytesReader
{
  public:
    BytesReader(const std::uint8_t *bytes, std::uint64_t base, std::size_t length)
        : m_bytes(bytes), m_base(base), m_length(length)
    {
    }
    HRESULT Fetch(std::uint32_t offset, std::uint8_t *out, std::uint32_t length)
    {
        if (offset < m_base || std::uint64_t(offset) + length > m_base + m_length)
            return QV_E_BAD_BLOCK;
        std::memcpy(out, m_bytes + (offset - m_base), length);
        return S_OK;
    }

  private:
    const std::uint8_t *m_bytes;
    std::uint64_t m_base;
    std::size_t m_length;
};

// The blocks of one piece, in a room the caller set aside: the helpers leave nothing of theirs
// in their own heaps, which would keep the memory after the open.
struct PieceBlocks
{
    ChainBlock *room = nullptr;
    std::size_t count = 0;
    std::size_t capacity = 0;
    std::size_t size() const { return count; }
    void push_back(const ChainBlock &block)
    {
        if (count == capacity)
            throw std::bad_alloc(); // cannot be: the piece is walked again by the caller
        room[count++] = block;
    }
};

// One piece of a large file, walked on a helper from the first place in it where the chain
// holds together; the pieces are joined in order where the walk before reaches that place.
struct ChainPiece
{
    std::uint32_t from = 0;  // the blocks that start from here up to the next piece
    std::uint32_t start = 0; // where its walk began; 0: nowhere
    std::uint32_t firstPrev = 0;
    ChainPlace exit; // the first block past the piece
    HRESULT result = S_OK;
    QString problem;
    bool readable = false; // nothing failed to read: what was found stands if the start does
    PieceBlocks blocks;
    ChainWalk walk; // its free links, previous sizes and problem
};

// The window each thread reads its pieces through, one per thread, in a room the caller made.
constexpr std::uint32_t kPieceWindow = 128 * 1024;

// How many blocks in a row, each naming the next one's size as its previous size, make a place a
// block start for the pieces' walks. A wrong guess only costs a walk again from the right place.
constexpr int kSyncLinks = 4;

// The first place from `from` on, before `to`, where a block seems to start.
std::uint32_t FindBlockStart(ChainReader &reader, std::uint32_t end, std::uint32_t from, std::uint32_t to)
{
    const auto plausible = [end](std::uint32_t at, std::uint32_t size) {
        return size >= StorageLayout::MinBlockSize && size % 16 == 0 && size <= end - at;
    };
    for (std::uint64_t next = from; next < to && next + StorageLayout::BlockHeaderSize <= end; next += 16) {
        const std::uint32_t p = std::uint32_t(next);
        std::uint8_t raw[StorageLayout::BlockHeaderSize];
        std::uint32_t at = p;
        bool holds = true;
        for (int link = 0; holds && link < kSyncLinks; ++link) {
            if (reader.Fetch(at, raw, StorageLayout::BlockHeaderSize) != S_OK || !plausible(at, Get32(raw))) {
                holds = false;
                break;
            }
            const std::uint32_t size = Get32(raw);
            if (at + size == end)
                break;
            if (reader.Fetch(at + size, raw, StorageLayout::BlockHeaderSize) != S_OK ||
                Get32(raw + 4) != size)
                holds = false;
            at += size;
        }
        if (holds)
            return p;
    }
    return 0;
}

// How far a walk of the chain may go: the end of used space, but no further than the file
// reaches. Sizes that reach past the file's last byte break the chain where they do, as any
// size the chain cannot hold: they must not stand for bytes the file lacks.
std::uint32_t ReachInFile(const CStorageFile &file, std::uint32_t end)
{
    return std::uint32_t(std::min<std::uint64_t>(end, file.FileLength()));
}

// The end of a walk that went as far as the file reaches (see ReachInFile): a walk that was to
// go on past the file's end finds the chain broken there.
HRESULT EndOfWalk(HRESULT hr, std::uint32_t at, std::uint32_t reach, std::uint32_t end, std::uint32_t stopAfter,
                  QString &problem)
{
    if (hr == S_OK && reach < end && at >= reach && at <= stopAfter) {
        problem = QStringLiteral("the used space reaches past the end of the file at %1").arg(reach);
        // As a read that ends early: a file cut short is told as incomplete where that is said.
        return QV_E_BAD_BLOCK;
    }
    return hr;
}
} // namespace

namespace storage_internal {
HRESULT WalkChain(const CStorageFile &file, std::uint32_t end, ChainWalk &walk, QString &problem,
                  std::uint32_t stopAfter)
{
    const std::uint32_t reach = ReachInFile(file, end);
    const auto walkedTo = [&walk] {
        return walk.blocks.empty() ? StorageLayout::HeaderSize
                                   : walk.blocks.back().start + walk.blocks.back().Size();
    };
    if (stopAfter == 0xFFFFFFFF && reach >= kHelpedChainFrom && reach <= kHelpedChainTo) {
        try {
            CWorkerGroup helpers(std::min(CWorkerGroup::DefaultHelpers(), kChainHelpers));
            if (helpers.GetHelperCount() > 0) {
                const HRESULT hr = WalkChainInPieces(file, reach, walk, problem, helpers, kChainPiece);
                return EndOfWalk(hr, walkedTo(), reach, end, stopAfter, problem);
            }
        } catch (const std::bad_alloc &) {
            // The walk on this thread alone needs far less.
        }
    }
    walk = ChainWalk();
    ChainReader reader(file, reach);
    ChainPlace place;
    const HRESULT hr = WalkBlocks(reader, reach, stopAfter, place, walk.blocks, walk, problem);
    return EndOfWalk(hr, place.at, reach, end, stopAfter, problem);
}

HRESULT WalkChainInPieces(const CStorageFile &file, std::uint32_t end, ChainWalk &walk, QString &problem,
                          CWorkerGroup &helpers, std::uint32_t pieceBytes)
{
    walk = ChainWalk();
    pieceBytes = std::max<std::uint32_t>(pieceBytes & ~std::uint32_t(15), 64);
    std::vector<ChainPiece> pieces;
    for (std::uint64_t from = StorageLayout::HeaderSize; from < end; from += pieceBytes)
        pieces.emplace_back().from = std::uint32_t(from);
    const auto pieceEnd = [&](std::size_t i) { return i + 1 < pieces.size() ? pieces[i + 1].from : end; };
    // A piece holds at most a block for each smallest block's bytes. Only the room the pieces
    // fill is touched.
    const std::size_t perPiece = (pieceBytes + StorageLayout::MinBlockSize - 1) / StorageLayout::MinBlockSize;
    const std::unique_ptr<ChainBlock[]> blockRoom(new ChainBlock[perPiece * pieces.size()]);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].blocks.room = blockRoom.get() + perPiece * i;
        pieces[i].blocks.capacity = perPiece;
    }
    const unsigned threads = helpers.GetHelperCount() + 1;
    const std::unique_ptr<std::uint8_t[]> windows(new std::uint8_t[std::size_t(threads) * kPieceWindow]);
    const std::function<void(std::size_t, std::size_t)> work = [&](std::size_t begin, std::size_t stop) {
        const unsigned window = helpers.ThreadSlot(); // each thread reads through its own
        for (std::size_t i = begin; i < stop; ++i) {
            ChainPiece &piece = pieces[i];
            try {
                ChainReader reader(file, end, windows.get() + std::size_t(window) * kPieceWindow,
                                   kPieceWindow);
                piece.start = i == 0 ? piece.from : FindBlockStart(reader, end, piece.from, pieceEnd(i));
                if (piece.start == 0)
                    continue;
                piece.exit.at = piece.start;
                piece.result = WalkBlocks(reader, end, pieceEnd(i) - 1, piece.exit, piece.blocks, piece.walk,
                                          piece.problem, false, &piece.firstPrev);
                piece.readable = piece.result == S_OK || piece.result == QV_E_DAMAGED;
            } catch (const std::bad_alloc &) {
                piece.readable = false; // walked again on the caller's thread
            }
        }
    };
    helpers.Run(pieces.size(), 1, work);

    // The pieces in order: one whose walk began where the chain enters it gives its blocks as a
    // walk from there would; any other is walked again from that place.
    ChainReader reader(file, end);
    ChainPlace place;
    for (std::size_t i = 0; i < pieces.size() && place.at < end; ++i) {
        ChainPiece &piece = pieces[i];
        if (place.at >= pieceEnd(i))
            continue; // a block from before covers the piece
        if (!piece.readable || piece.start != place.at) {
            const HRESULT hr = WalkBlocks(reader, end, pieceEnd(i) - 1, place, walk.blocks, walk, problem);
            if (hr != S_OK)
                return hr;
            continue;
        }
        if (piece.result != S_OK) {
            problem = piece.problem;
            return piece.result;
        }
        const std::size_t base = walk.blocks.size();
        const ChainBlock &first = piece.blocks.room[0];
        CheckJoin(walk, base, place, first.start, first.Size(), piece.firstPrev, first.InUse());
        for (const auto &stale : piece.walk.stalePrev)
            walk.stalePrev.emplace_back(base + stale.first, stale.second);
        if (walk.problem.isEmpty())
            walk.problem = piece.walk.problem;
        walk.blocks.insert(walk.blocks.end(), piece.blocks.room, piece.blocks.room + piece.blocks.count);
        walk.free.insert(walk.free.end(), piece.walk.free.begin(), piece.walk.free.end());
        place = piece.exit;
    }
    return S_OK;
}
} // namespace storage_internal

CStorageFile::ChainRuns::ChainRuns(std::size_t blocks)
{
    try {
        // Left as it comes: only what is filled takes memory.
        m_blocks.reset(new RunBlock[blocks]);
        m_capacity = blocks;
        m_freeCapacity = blocks / 8 + 64;
        m_free.reset(new std::array<std::uint32_t, 3>[m_freeCapacity]);
        m_runCapacity = blocks / 64 + 64;
        m_runs.reset(new Run[m_runCapacity]);
    } catch (const std::bad_alloc &) {
        m_capacity = m_freeCapacity = m_runCapacity = 0; // no runs: the check reads the file
    }
}

void CStorageFile::ChainRuns::Walk(const std::uint8_t *bytes, std::uint64_t base, std::size_t length,
                                   std::uint32_t start, std::uint32_t end)
{
    if (m_capacity == 0 || start < HeaderSize || start % 16 != 0 || start >= end || start < base)
        return;
    // Walked on the thread's stack, then copied into the room: as many blocks as the bytes can
    // hold (the reads of a run of records are at most 256 KiB and a record's length).
    constexpr std::size_t kMaxBlocks = (256 * 1024 + 2 * 1024) / MinBlockSize;
    constexpr std::size_t kMaxFree = 256;
    RunBlock found[kMaxBlocks];
    std::array<std::uint32_t, 3> links[kMaxFree];
    std::size_t n = 0, nFree = 0;
    const std::uint64_t limit = base + length;
    // Where the bytes end or the blocks stop holding together, the run ends: the check of the
    // chain walks on from there by reading the file, and finds what is wrong there.
    for (std::uint32_t at = start; at < end && n < kMaxBlocks;) {
        if (at + std::uint64_t(BlockHeaderSize) > limit)
            break;
        const std::uint8_t *header = bytes + (at - base);
        const std::uint32_t size = Get32(header);
        const bool inUse = (header[8] & 1) != 0;
        if (size < MinBlockSize || size % 16 != 0 || size > end - at)
            break;
        if (!inUse) {
            if (at + std::uint64_t(FreeBlockHeaderSize) > limit || nFree == kMaxFree)
                break;
            links[nFree++] = {at, Get32(header + 9), Get32(header + 13)};
        }
        found[n++] = {{at, size | (inUse ? 1u : 0u)}, Get32(header + 4)};
        at += size;
    }
    if (n == 0)
        return;
    const std::size_t first = m_used.fetch_add(n);
    const std::size_t freeFirst = m_freeUsed.fetch_add(nFree);
    const std::size_t slot = m_runCount.fetch_add(1);
    if (first + n > m_capacity || freeFirst + nFree > m_freeCapacity || slot >= m_runCapacity) {
        if (slot < m_runCapacity)
            m_runs[slot] = Run(); // no room for its blocks: left out
        return;
    }
    std::copy(found, found + n, m_blocks.get() + first);
    std::copy(links, links + nFree, m_free.get() + freeFirst);
    m_runs[slot] = {start, first, n, freeFirst, nFree};
}

void CStorageFile::ForgetCheckedChain()
{
    m_verifiedChain = {};
    m_censusWalk.reset();
}

HRESULT CStorageFile::ChainRuns::WalkChain(const CStorageFile &file, std::uint32_t end, ChainWalk &walk,
                                           QString &problem) const
{
    walk = ChainWalk();
    problem.clear();
    const std::uint32_t fileEnd = end;
    end = ReachInFile(file, end);
    std::vector<Run> found;
    for (std::size_t i = 0; i < std::min(m_runCount.load(), m_runCapacity); ++i) {
        if (m_runs[i].count > 0)
            found.push_back(m_runs[i]);
    }
    std::sort(found.begin(), found.end(), [](const Run &a, const Run &b) { return a.start < b.start; });
    ChainPlace place;
    // The file between the runs is read as the walk goes, no further than the run that follows.
    const auto walkTo = [&](std::uint32_t until) {
        if (place.at >= until)
            return S_OK;
        ChainReader reader(file, std::min<std::uint64_t>(end, std::uint64_t(until) + FreeBlockHeaderSize));
        return WalkBlocks(reader, end, until - 1, place, walk.blocks, walk, problem);
    };
    for (const Run &run : found) {
        const RunBlock *blocks = m_blocks.get() + run.first;
        const ChainBlock &last = blocks[run.count - 1].block;
        if (last.start + last.Size() <= place.at)
            continue; // walked past already
        if (last.start + std::uint64_t(last.Size()) > end)
            break; // runs read in part past the file's end: walked from the file as far as it reaches
        if (const HRESULT hr = walkTo(run.start); hr != S_OK)
            return hr;
        // Where the walk stands now, the run takes over when a block of it starts there (runs of
        // reads that overlap begin inside one another): from there its blocks are what a walk of
        // the same bytes finds.
        const RunBlock *from =
            std::lower_bound(blocks, blocks + run.count, place.at,
                             [](const RunBlock &b, std::uint32_t at) { return b.block.start < at; });
        if (from == blocks + run.count || from->block.start != place.at)
            continue;
        // Each block checked against the one before it, as the walk itself checks it.
        for (const RunBlock *b = from; b != blocks + run.count; ++b) {
            CheckJoin(walk, walk.blocks.size(), place, b->block.start, b->block.Size(), b->prevSize,
                      b->block.InUse());
            walk.blocks.push_back(b->block);
            place.before = b->block.sizeAndUse;
            place.beforeStart = b->block.start;
            place.at = b->block.start + b->block.Size();
        }
        const auto *links = m_free.get() + run.freeFirst;
        for (std::size_t l = 0; l < run.freeCount; ++l) {
            if (links[l][0] >= from->block.start)
                walk.free.push_back({links[l][0], links[l][1], links[l][2]});
        }
    }
    return EndOfWalk(walkTo(end), place.at, end, fileEnd, 0xFFFFFFFF, problem);
}

HRESULT CStorageFile::TakeChainRuns(ChainRuns &runs)
{
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    const std::uint32_t end = EndOfUsedSpace();
    if (end < HeaderSize || end % 16 != 0)
        return QV_E_DAMAGED;
    auto walk = std::make_unique<ChainWalk>();
    QString problem;
    if (runs.WalkChain(*this, end, *walk, problem) != S_OK)
        return QV_E_DAMAGED;
    m_censusWalk = std::move(walk);
    m_censusEnd = end;
    return S_OK;
}

namespace {
// The first inconsistency of the derived allocator data, or an empty text.
QString FindInconsistency(const ChainWalk &walk, std::uint32_t head, std::uint32_t lastSize)
{
    if (!walk.problem.isEmpty())
        return walk.problem;
    const std::uint32_t expectLast = walk.blocks.empty() ? 0 : walk.blocks.back().Size();
    if (lastSize != expectLast)
        return QStringLiteral("last-block size %1, not %2").arg(lastSize).arg(expectLast);
    std::size_t listed = 0;
    std::uint32_t prev = 0;
    for (std::uint32_t cur = head; cur != 0;) {
        const ChainWalk::FreeLinks *found = walk.FindFree(cur);
        if (!found && FindBlock(walk.blocks, cur) == walk.blocks.size())
            return QStringLiteral("free list names %1, which is no block").arg(cur);
        if (!found)
            return QStringLiteral("free list names block %1, which is in use").arg(cur);
        if (found->prev != prev)
            return QStringLiteral("free block %1 links back to %2, not %3")
                .arg(cur)
                .arg(found->prev)
                .arg(prev);
        if (++listed > walk.free.size())
            return QStringLiteral("free list loops");
        prev = cur;
        cur = found->next;
    }
    if (listed != walk.free.size())
        return QStringLiteral("%1 free blocks, %2 on the free list").arg(walk.free.size()).arg(listed);
    return QString();
}
} // namespace

HRESULT CStorageFile::CheckAllocator(QString &problem)
{
    problem.clear();
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    HRESULT hr = RefreshAllocatorState();
    if (hr != S_OK)
        return hr;
    ChainWalk walk;
    hr = WalkChain(*this, EndOfUsedSpace(), walk, problem);
    if (hr != S_OK)
        return problem.isEmpty() ? hr : S_OK;
    problem = FindInconsistency(walk, FreeHead(), LastBlockSize());
    return S_OK;
}

void CStorageFile::VisitTables(
    const std::function<void(std::uint32_t table)> &table,
    const std::function<void(std::uint32_t id, std::uint32_t dataOffset)> &entry) const
{
    const auto slotsOf = [&](std::uint32_t offset, std::uint32_t dataSize, std::vector<std::uint8_t> &bytes) {
        bytes.resize(dataSize);
        return IsDataOffset(offset) && ReadAt(offset, bytes.data(), dataSize) == S_OK;
    };
    std::vector<std::uint8_t> root, level2, level3;
    const std::uint32_t rootOffset = Header32(RootTableOffset);
    if (!slotsOf(rootOffset, RootTableDataSize, root))
        return;
    table(rootOffset);
    for (std::uint32_t i = 0; i < 16; ++i) {
        const std::uint32_t l2 = Get32(root.data() + 4 + 4 * i);
        if (l2 == 0 || !slotsOf(l2, Level2TableDataSize, level2))
            continue;
        table(l2);
        for (std::uint32_t j = 0; j < 256; ++j) {
            const std::uint32_t l3 = Get32(level2.data() + 4 + 4 * j);
            if (l3 == 0 || !slotsOf(l3, Level3TableDataSize, level3))
                continue;
            table(l3);
            for (std::uint32_t k = 0; k < 4096; ++k) {
                const std::uint32_t at = 4 + EntrySize * k;
                const std::uint32_t object = Get32(level3.data() + at);
                if (object != 0 && level3[at + 4])
                    entry((i << 20) | (j << 12) | k, object);
            }
        }
    }
}

std::vector<std::uint32_t> CStorageFile::NamedDataOffsets() const
{
    std::vector<std::uint32_t> named;
    VisitTables([&](std::uint32_t table) { named.push_back(table); },
                [&](std::uint32_t, std::uint32_t dataOffset) { named.push_back(dataOffset); });
    std::sort(named.begin(), named.end());
    return named;
}

std::vector<std::uint32_t> CStorageFile::ListedFreeBlocks(const ChainWalk &walk) const
{
    std::vector<std::uint32_t> listed;
    for (std::uint32_t cur = FreeHead(); cur != 0 && listed.size() <= walk.free.size();) {
        const ChainWalk::FreeLinks *found = walk.FindFree(cur);
        if (!found)
            break;
        listed.push_back(cur);
        cur = found->next;
    }
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    return listed;
}

HRESULT CStorageFile::RestoreNamedBlocks(ChainWalk &walk, bool &restored)
{
    restored = false;
    // The free blocks the list reaches from its head: a free block it does not reach is either
    // one a release was cut off in (which nothing names any more), or one whose in-use flag took
    // damage.
    const std::vector<std::uint32_t> listed = ListedFreeBlocks(walk);
    std::vector<std::uint32_t> unlisted;
    for (const ChainWalk::FreeLinks &f : walk.free)
        if (!std::binary_search(listed.begin(), listed.end(), f.start))
            unlisted.push_back(f.start);
    if (unlisted.empty())
        return S_OK;
    // The object table names blocks only once they are whole and stops naming them before they
    // are freed: a block it names is in use, whatever its flag says.
    const std::vector<std::uint32_t> named = NamedDataOffsets();
    HRESULT hr = S_OK;
    m_updating = true;
    for (const std::uint32_t start : unlisted) {
        if (!std::binary_search(named.begin(), named.end(), start + BlockHeaderSize))
            continue;
        const std::uint8_t inUse = 1;
        if ((hr = WriteAt(start + 8, &inUse, 1)) != S_OK)
            break;
        restored = true;
        m_restoredBlocks.push_back(start);
    }
    m_updating = false;
    return hr;
}

HRESULT CStorageFile::VerifyAndRepairAllocator()
{
    m_noFitFrom = 0;
    HRESULT hr = LockRange(AllocatorLockByte);
    if (hr != S_OK)
        return hr;
    hr = ReadAllocatorState();
    const std::uint32_t end = EndOfUsedSpace();
    ChainWalk walk;
    QString problem;
    if (hr == S_OK && (end < HeaderSize || end % 16 != 0)) {
        hr = QV_E_DAMAGED;
    }
    if (hr == S_OK && m_censusWalk && m_censusEnd == end) {
        // The census of this open walked the same chain (nothing was written since).
        walk = std::move(*m_censusWalk);
    } else if (hr == S_OK) {
        hr = WalkChain(*this, end, walk, problem);
    }
    m_censusWalk.reset();
    if (hr != S_OK) {
        // The chain itself is broken (not something a cut-off write leaves): keep the file
        // readable and refuse changes.
        m_stickyError = QV_E_DAMAGED;
        UnlockRange(AllocatorLockByte);
        return QV_E_DAMAGED;
    }
    if (FindInconsistency(walk, FreeHead(), LastBlockSize()).isEmpty()) {
        UnlockRange(AllocatorLockByte);
        m_verifiedChain = std::move(walk.blocks);
        return S_OK;
    }
    // A record block that lost its in-use flag would be merged into the free space below and
    // its item lost: it is marked in use again first, and the chain read as it now stands.
    bool restored = false;
    hr = RestoreNamedBlocks(walk, restored);
    if (hr == S_OK && restored && WalkChain(*this, end, walk, problem) != S_OK)
        hr = m_stickyError = QV_E_DAMAGED;
    if (hr != S_OK) {
        UnlockRange(AllocatorLockByte);
        return hr;
    }
    if (restored && FindInconsistency(walk, FreeHead(), LastBlockSize()).isEmpty()) {
        hr = Barrier();
        UnlockRange(AllocatorLockByte);
        if (hr == S_OK)
            m_verifiedChain = std::move(walk.blocks);
        return hr;
    }

    // Rebuild everything that derives from the chain. Each step is safe to cut off: the
    // next read-write open repeats it.
    m_updating = true;
    struct Merged
    {
        std::uint32_t start;
        std::uint32_t size;
        std::uint32_t prevSize; // as the first block's header records it
        bool inUse;
    };
    std::vector<Merged> merged;
    merged.reserve(walk.blocks.size());
    for (std::size_t i = 0; i < walk.blocks.size(); ++i) {
        const ChainBlock &b = walk.blocks[i];
        if (!merged.empty() && !merged.back().inUse && !b.InUse() &&
            std::uint64_t(merged.back().size) + b.Size() <= MaxMergedSize) {
            merged.back().size += b.Size();
            if ((hr = Write32(merged.back().start, merged.back().size)) != S_OK)
                break;
            continue;
        }
        merged.push_back({b.start, b.Size(), walk.RecordedPrevSize(i), b.InUse()});
    }
    std::uint32_t head = 0;
    std::uint32_t prevFree = 0;
    for (std::size_t i = 0; hr == S_OK && i < merged.size(); ++i) {
        Merged &b = merged[i];
        const std::uint32_t prevSize = i == 0 ? 0 : merged[i - 1].size;
        if (b.prevSize != prevSize && (hr = Write32(b.start + 4, prevSize)) != S_OK)
            break;
        if (b.inUse)
            continue;
        // Links: this block's previous now, its next when the following free block is met.
        std::uint8_t links[8] = {};
        Put32(links + 4, prevFree);
        if ((hr = WriteAt(b.start + 9, links, 8)) != S_OK)
            break;
        if (prevFree != 0)
            hr = Write32(prevFree + 9, b.start);
        else
            head = b.start;
        prevFree = b.start;
    }
    if (hr == S_OK) {
        SetHeader32(AllocatorStateOffset + 4, head);
        SetHeader32(AllocatorStateOffset + 8, merged.empty() ? 0 : merged.back().size);
        hr = WriteAllocatorState();
    }
    // The merged blocks are on the disk before an allocation writes into them.
    if (hr == S_OK)
        hr = Barrier();
    m_updating = false;
    UnlockRange(AllocatorLockByte);
    return hr;
}

HRESULT CStorageFile::FreeUnreferencedBlocks(int *freed, std::vector<DanglingEntry> *dangling,
                                             const std::function<bool(std::uint32_t id)> &stored,
                                             std::vector<std::uint32_t> *orphans, bool freeUnnamed)
{
    if (freed)
        *freed = 0;
    if (dangling)
        dangling->clear();
    if (orphans)
        orphans->clear();
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (m_readOnly)
        return S_OK;
    if (m_stickyError != S_OK)
        return m_stickyError;
    // Table lock first, then the allocator's, as a table walk that makes a table does.
    HRESULT hr = LockRange(TableLockByte);
    if (hr != S_OK)
        return hr;
    hr = LockRange(AllocatorLockByte);
    if (hr != S_OK) {
        UnlockRange(TableLockByte);
        return hr;
    }
    Chain blocks;
    QString problem;
    hr = ReadAllocatorState();
    // The open's check walked this same chain: only this writer changes the file, and any
    // write of its own since then dropped the copy.
    const bool walked = !m_verifiedChain.empty() &&
                        m_verifiedChain.back().start + m_verifiedChain.back().Size() == EndOfUsedSpace();
    if (hr == S_OK && walked) {
        blocks = std::move(m_verifiedChain);
    } else if (hr == S_OK) {
        ChainWalk walk;
        hr = WalkChain(*this, EndOfUsedSpace(), walk, problem);
        blocks = std::move(walk.blocks);
    }
    m_verifiedChain = {};

    std::vector<bool> referenced(blocks.size(), false);
    bool sound = hr == S_OK;
    std::size_t hint = 0;
    // Marks the block a reference names; a reference to anything but an in-use block large
    // enough for what it holds means the table cannot be trusted.
    // An object's block named a second time is named by damage (no change ever leaves two
    // entries naming one block): the later entry counts as naming no block.
    const auto refer = [&](std::uint32_t dataOffset, std::uint32_t needed, bool once = false) {
        const std::size_t i = dataOffset >= BlockHeaderSize
                                  ? FindBlock(blocks, dataOffset - BlockHeaderSize, hint)
                                  : blocks.size();
        if (i == blocks.size() || !blocks[i].InUse() || blocks[i].Size() - BlockHeaderSize < needed ||
            (once && referenced[i]))
            return false;
        referenced[i] = true;
        hint = i + 1;
        return true;
    };
    const auto slotsOf = [&](std::uint32_t table, std::uint32_t dataSize, std::vector<std::uint8_t> &bytes) {
        bytes.resize(dataSize);
        return ReadAt(table, bytes.data(), dataSize) == S_OK;
    };
    std::vector<std::uint8_t> root, level2, level3;
    bool danglingFound = false; // an entry that names a block no longer in use
    const std::uint32_t rootOffset = Header32(RootTableOffset);
    sound = sound && refer(rootOffset, RootTableDataSize) && slotsOf(rootOffset, RootTableDataSize, root);
    for (std::uint32_t i = 0; sound && i < 16; ++i) {
        const std::uint32_t l2 = Get32(root.data() + 4 + 4 * i);
        if (l2 == 0)
            continue;
        sound = refer(l2, Level2TableDataSize) && slotsOf(l2, Level2TableDataSize, level2);
        for (std::uint32_t j = 0; sound && j < 256; ++j) {
            const std::uint32_t l3 = Get32(level2.data() + 4 + 4 * j);
            if (l3 == 0)
                continue;
            sound = refer(l3, Level3TableDataSize) && slotsOf(l3, Level3TableDataSize, level3);
            for (std::uint32_t k = 0; sound && k < 4096; ++k) {
                // An absent entry names nothing, whatever its offset bytes say: a batch writes a
                // new entry's offset before its present flag, and one cut off between the two is
                // cleared here, so that nothing that reads the tables meets it.
                const std::uint32_t at = 4 + EntrySize * k;
                const std::uint32_t object = Get32(level3.data() + at);
                const std::uint32_t id = (i << 20) | (j << 12) | k;
                if (object != 0 && !level3[at + 4] && stored && stored(id) && refer(object, 0, true)) {
                    // The owner counts the object as stored: its present flag took damage, and
                    // the block it names is whole. The flag is set again.
                    const std::uint8_t present = 1;
                    m_updating = true;
                    hr = WriteAt(std::uint64_t(l3) + at + 4, &present, 1);
                    m_updating = false;
                    sound = hr == S_OK;
                } else if (object != 0 && !level3[at + 4]) {
                    const std::uint8_t none[4] = {};
                    m_updating = true;
                    hr = WriteAt(std::uint64_t(l3) + at, none, 4);
                    m_updating = false;
                    sound = hr == S_OK;
                } else if (object != 0 && !refer(object, 0, true)) {
                    danglingFound = true;
                    if (dangling)
                        dangling->push_back({id, object});
                }
            }
        }
    }

    if (sound && danglingFound && orphans) {
        // What the entries that name no block may have named before their damage.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (blocks[i].InUse() && !referenced[i])
                orphans->push_back(blocks[i].start + BlockHeaderSize);
    }
    int count = 0;
    if (sound && !danglingFound && freeUnnamed) {
        // Clearing the in-use bit is the whole change: the repair below (or the next open's)
        // puts the block on the free list and merges it with its neighbours.
        m_updating = true;
        for (std::size_t i = 0; hr == S_OK && i < blocks.size(); ++i) {
            if (!blocks[i].InUse() || referenced[i])
                continue;
            const std::uint8_t flags = 0;
            hr = WriteAt(blocks[i].start + 8, &flags, 1);
            if (hr == S_OK)
                ++count;
        }
        m_updating = false;
    }
    UnlockRange(AllocatorLockByte);
    UnlockRange(TableLockByte);
    if (hr == S_OK && count > 0)
        hr = VerifyAndRepairAllocator();
    m_verifiedChain = {};
    if (freed)
        *freed = count;
    return hr;
}

HRESULT CStorageFile::SalvageDanglingData(std::uint32_t dataOffset, QByteArray &bytes)
{
    bytes.clear();
    if (m_fd < 0)
        return HresultFromSystem(kErrorInvalidHandle);
    if (!IsDataOffset(dataOffset))
        return S_OK;
    const std::uint32_t start = dataOffset - BlockHeaderSize;
    ChainWalk walk;
    QString problem;
    HRESULT hr = WalkChain(*this, EndOfUsedSpace(), walk, problem, start);
    if (hr != S_OK)
        return hr;
    // The free block of the chain the place lies in: its bytes are nobody else's.
    const auto after = std::upper_bound(walk.blocks.begin(), walk.blocks.end(), start,
                                        [](std::uint32_t at, const ChainBlock &b) { return at < b.start; });
    if (after == walk.blocks.begin())
        return S_OK;
    const ChainBlock &holder = *std::prev(after);
    const std::uint64_t holderEnd = std::uint64_t(holder.start) + holder.Size();
    if (holder.InUse() || start >= holderEnd)
        return S_OK;
    // The size the block had, as its header still says when nothing wrote over it; at most to
    // the end of the free block.
    std::uint8_t head[BlockHeaderSize];
    if ((hr = ReadAt(start, head, BlockHeaderSize)) != S_OK)
        return hr;
    const std::uint32_t size = Get32(head);
    if (size < MinBlockSize || size % 16 != 0 || start + std::uint64_t(size) > holderEnd)
        return S_OK;
    bytes.resize(qsizetype(size - BlockHeaderSize));
    hr = ReadAt(dataOffset, bytes.data(), std::size_t(bytes.size()));
    if (hr != S_OK)
        bytes.clear();
    return hr;
}

HRESULT CStorageFile::DropDanglingEntry(std::uint32_t id)
{
    if (m_readOnly)
        return S_OK;
    std::uint32_t pos = 0;
    HRESULT hr = LocateEntry(id, false, pos);
    if (hr != S_OK)
        return hr;
    if ((hr = LockRange(pos + 5)) != S_OK)
        return hr;
    // Only the offset: nothing is freed. An offset torn at a boundary of half a sector could name
    // another block, so its lowest byte goes first where it could be: from then on no mix of old
    // and new bytes lies 9 past a multiple of 16, and none names a block.
    const std::uint8_t none[4] = {};
    const bool tearable = pos / 256 != (pos + 3) / 256;
    m_updating = true;
    hr = WriteAt(pos, none, tearable ? 1 : 4);
    if (hr == S_OK && tearable && (hr = Barrier()) == S_OK)
        hr = WriteAt(pos + 1, none + 1, 3);
    m_updating = false;
    const HRESULT unlock = UnlockRange(pos + 5);
    return hr != S_OK ? hr : unlock;
}
