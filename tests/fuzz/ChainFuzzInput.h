// One fuzz input for the walk over a data file's block chain, shared by the fuzz target and the
// test that replays the inputs kept under tests/data/fuzz-chain. The input edits (or replaces)
// the blocks of a small file the engine made, and may cut them short; the header stays, so the
// end of used space is where the engine left it. Walked in pieces side by side, and from the runs
// reads of records walk on their way (their size taken from the input's length), the chain must
// give what one walk from its start gives.
#pragma once

#include "core/storage/StorageFile.h"
#include "core/storage/StorageFileInternal.h"
#include "core/system/WorkerGroup.h"
#include "fuzz/FuzzBytes.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace ChainFuzz {

// The first difference between a walk of the chain and the walk as one (outcome, blocks, free
// links, recorded previous sizes, problems), or null. cut: the file ends before its end of used
// space.
inline const char *CompareWalk(const storage_internal::ChainWalk &one, HRESULT whole,
                               const QString &oneProblem, const storage_internal::ChainWalk &pieces,
                               HRESULT inPieces, const QString &piecesProblem, bool cut)
{
    if (inPieces != whole)
        return "the walk in pieces ends otherwise than the walk as one";
    // A file cut short of its end of used space fails to read wherever the walks' reads reach
    // the cut first: which block the reason names may differ.
    if (cut) {
        if (whole != S_OK && piecesProblem.isEmpty())
            return "the walk in pieces gives no reason for the cut file";
    } else if (piecesProblem != oneProblem) {
        return "the walk in pieces gives another reason";
    }
    if (whole != S_OK)
        return nullptr;
    if (pieces.problem != one.problem)
        return "the walk in pieces finds another inconsistency";
    if (pieces.blocks.size() != one.blocks.size())
        return "the walk in pieces finds another number of blocks";
    for (std::size_t i = 0; i < one.blocks.size(); ++i) {
        if (pieces.blocks[i].start != one.blocks[i].start || pieces.blocks[i].sizeAndUse != one.blocks[i].sizeAndUse)
            return "the walk in pieces finds another block";
    }
    if (pieces.free.size() != one.free.size())
        return "the walk in pieces finds another number of free blocks";
    for (std::size_t i = 0; i < one.free.size(); ++i) {
        const auto &a = pieces.free[i], &b = one.free[i];
        if (a.start != b.start || a.next != b.next || a.prev != b.prev)
            return "the walk in pieces finds other free links";
    }
    if (pieces.stalePrev != one.stalePrev)
        return "the walk in pieces finds other stale previous sizes";
    return nullptr;
}

// The chain walked as one, in pieces of about pieceBytes side by side, and from the runs that
// reads of about pieceBytes each walk on their way (from a block's start or from a place inside
// one, overlapping), on the file at the path: the first difference, or null.
inline const char *CompareWalks(const QString &path, std::uint32_t pieceBytes, CWorkerGroup &helpers)
{
    CStorageFile file;
    if (file.OpenExisting(path, true) != S_OK)
        return nullptr; // too damaged for an open to get as far as the chain
    const std::uint32_t end = file.GetBlockSource().usedEnd;
    const bool cut = QFileInfo(path).size() < end;
    storage_internal::ChainWalk one, pieces;
    QString oneProblem, piecesProblem;
    const HRESULT whole = storage_internal::WalkChain(file, end, one, oneProblem);
    const HRESULT inPieces =
        storage_internal::WalkChainInPieces(file, end, pieces, piecesProblem, helpers, pieceBytes);
    if (const char *difference = CompareWalk(one, whole, oneProblem, pieces, inPieces, piecesProblem, cut))
        return difference;

    QFile bytesOf(path);
    if (!bytesOf.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = bytesOf.readAll();
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    // Reads as the open's walk makes them: about pieceBytes each, each beginning at a block's start
    // about half a read after the one before (so that they overlap), every other one 16 bytes into
    // that block instead. Room for every run whole: each may walk as many blocks as its bytes hold.
    std::vector<std::pair<std::uint32_t, std::size_t>> reads;
    std::size_t roomBlocks = 64;
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < one.blocks.size(); ++i) {
        if (one.blocks[i].start < next)
            continue;
        const std::uint32_t from = one.blocks[i].start + (reads.size() % 2 ? 16u : 0u);
        if (from >= std::uint32_t(bytes.size()))
            break;
        const std::size_t length = std::min<std::size_t>(pieceBytes, std::size_t(bytes.size()) - from);
        reads.emplace_back(from, length);
        roomBlocks += length / StorageLayout::MinBlockSize + 1;
        next = one.blocks[i].start + std::max<std::uint32_t>(pieceBytes / 2, 16);
    }
    CStorageFile::ChainRuns runs(roomBlocks);
    for (const auto &[from, length] : reads)
        runs.Walk(data + from, from, length, from, end);
    storage_internal::ChainWalk fromRuns;
    QString runsProblem;
    const HRESULT byRuns = runs.WalkChain(file, end, fromRuns, runsProblem);
    if (CompareWalk(one, whole, oneProblem, fromRuns, byRuns, runsProblem, cut))
        return "the walk from the runs of reads finds another chain than the walk as one";
    return nullptr;
}

// A small file of the engine's own: blocks of many sizes, one larger than most pieces, a few
// freed (some side by side, merged).
inline const QByteArray &Seed()
{
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("seed.qvd"));
        {
            CStorageFile file;
            if (file.Create(path) != S_OK)
                return QByteArray();
            std::vector<std::uint32_t> offsets;
            for (std::uint32_t i = 0; i < 40; ++i) {
                std::uint32_t offset = 0;
                const std::uint32_t size = i == 17 ? 6000 : 10 + (i * 37) % 300;
                if (file.AllocateBlock(size, offset) != S_OK)
                    return QByteArray();
                const QByteArray fill(int(size), char('a' + i % 26));
                file.WriteAt(offset, fill.constData(), size);
                offsets.push_back(offset);
            }
            for (std::uint32_t i : {3u, 4u, 11u, 25u, 39u})
                file.FreeBlock(offsets[i]);
        }
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

// Runs one input; returns a description of the first broken rule, or null.
inline const char *RunInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0 || Seed().size() <= qsizetype(StorageLayout::HeaderSize))
        return nullptr;
    static CWorkerGroup helpers(2);
    const QByteArray header = Seed().left(StorageLayout::HeaderSize);
    const QByteArray blocks = FuzzBytes(data, size, Seed().mid(StorageLayout::HeaderSize));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chain.qvd"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(header + blocks) != header.size() + blocks.size())
        return nullptr; // no room for the file: nothing to compare
    file.close();
    return CompareWalks(path, std::uint32_t(64 + 16 * (size % 160)), helpers);
}

} // namespace ChainFuzz
