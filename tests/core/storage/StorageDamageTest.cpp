// Damaged and truncated files: the engine answers with its error codes, never writes
// through a damaged link, and a read-write open rebuilds the allocator state that a cut-off
// write sequence can leave behind.
#include "core/storage/StorageTestSupport.h"

#include "common/FuzzReplay.h"
#include "core/storage/StorageFile.h"
#include "core/system/WorkerGroup.h"
#include "fuzz/ChainFuzzInput.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <set>

using namespace storage_test;
using namespace StorageLayout;

namespace {
// The fixture's file made afresh and damaged by a case; its bytes as the damage left them.
template <class Fixture, class Damage>
QByteArray RemakeDamaged(Fixture &fixture, const Damage &damage)
{
    QFile::remove(fixture.m_path);
    fixture.MakeFile();
    damage(fixture);
    return ReadWholeFile(fixture.m_path);
}

class StorageDamage : public StorageFixture
{
  public:
    // A file with blocks A B C D E (data offsets in m_blocks), B and D free, each block
    // holding its index in its first bytes.
    void MakeFile()
    {
        CStorageFile file;
        CreateFile(file);
        for (std::uint32_t i = 0; i < 5; ++i) {
            std::uint32_t offset = 0;
            ASSERT_EQ(file.AllocateBlock(100 + 50 * i, offset), S_OK);
            ASSERT_EQ(file.WriteAt(offset, &i, 4), S_OK);
            m_blocks.push_back(offset);
        }
        ASSERT_EQ(file.FreeBlock(m_blocks[1]), S_OK);
        ASSERT_EQ(file.FreeBlock(m_blocks[3]), S_OK);
        ASSERT_EQ(CheckChain(m_path), QString());
    }
    std::uint32_t Start(int i) const { return m_blocks[static_cast<std::size_t>(i)] - 9; }
    void ExpectLiveBlocksIntact(CStorageFile &file, const std::vector<std::uint32_t> &live = {0, 2, 4})
    {
        for (std::uint32_t i : live) {
            std::uint32_t stored = 99;
            ASSERT_EQ(file.ReadAt(m_blocks[i], &stored, 4), S_OK);
            EXPECT_EQ(stored, i);
        }
    }

    std::vector<std::uint32_t> m_blocks;
};
} // namespace

TEST_F(StorageDamage, NotADataFileOrTruncatedHeader)
{
    struct Case
    {
        const char *name;
        qint64 offset;
        QByteArray bytes;
        qint64 truncateTo; // -1: keep the size
        HRESULT expected;
    };
    const Case cases[] = {
        {"magic", 3, "X", -1, QV_E_UNEXPECTED_DATA_FORMAT},
        {"header version", 8, QByteArray::fromHex("02000000"), -1, QV_E_UNEXPECTED_DATA_FORMAT},
        {"empty file", 0, {}, 0, QV_E_BAD_BLOCK},
        {"cut inside the first header bytes", 0, {}, 50, QV_E_BAD_BLOCK},
        {"cut before the version block", 0, {}, 116, QV_E_BAD_BLOCK},
        {"cut inside the title", 0, {}, 2000, QV_E_BAD_BLOCK},
    };
    for (const Case &c : cases) {
        for (bool readOnly : {true, false}) {
            QFile::remove(m_path);
            {
                CStorageFile file;
                CreateFile(file);
            }
            if (!c.bytes.isEmpty())
                PatchFile(m_path, c.offset, c.bytes);
            if (c.truncateTo >= 0) {
                ASSERT_TRUE(QFile::resize(m_path, c.truncateTo));
            }
            CStorageFile file;
            EXPECT_EQ(file.OpenExisting(m_path, readOnly), c.expected) << c.name;
            EXPECT_FALSE(file.IsOpen()) << c.name;
        }
    }
    CStorageFile file;
    EXPECT_EQ(file.OpenExisting(m_dir.filePath("missing.qvd"), true),
              HresultFromSystem(SystemError::FileNotFound));
    // A folder picked as the data file: refused as the system refuses opening a folder, not
    // as a device error.
    for (bool readOnly : {true, false}) {
        EXPECT_EQ(file.OpenExisting(m_dir.path(), readOnly), HresultFromSystem(SystemError::AccessDenied))
            << readOnly;
        EXPECT_FALSE(file.IsOpen());
    }
}

TEST_F(StorageDamage, BrokenChainMakesTheFileReadOnlyInEffect)
{
    struct Case
    {
        const char *name;
        int block;
        std::uint32_t size;
    };
    const Case cases[] = {
        {"zero size", 2, 0},
        {"size past the end", 2, 0x100000},
        {"size not a multiple of 16", 0, 120},
        {"size below the smallest block", 4, 16},
    };
    for (const Case &c : cases) {
        QFile::remove(m_path);
        m_blocks.clear();
        MakeFile();
        Patch32(m_path, Start(c.block), c.size);
        const QByteArray before = ReadWholeFile(m_path);
        CStorageFile file;
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK) << c.name;
        EXPECT_EQ(file.GetStickyError(), QV_E_DAMAGED) << c.name;
        std::uint32_t offset = 0;
        EXPECT_EQ(file.AllocateBlock(10, offset), QV_E_DAMAGED) << c.name;
        EXPECT_EQ(file.FreeBlock(m_blocks[0]), QV_E_DAMAGED) << c.name;
        EXPECT_EQ(file.WriteAt(m_blocks[0], "x", 1), QV_E_DAMAGED) << c.name;
        std::uint32_t stored = 99;
        EXPECT_EQ(file.ReadAt(m_blocks[0], &stored, 4), S_OK);
        EXPECT_EQ(stored, 0u);
        file.Close();
        EXPECT_EQ(ReadWholeFile(m_path), before) << c.name;
    }

    // A body cut short of the end of used space is damaged the same way.
    QFile::remove(m_path);
    m_blocks.clear();
    MakeFile();
    ASSERT_TRUE(QFile::resize(m_path, Start(3) + 5));
    CStorageFile file;
    ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
    EXPECT_EQ(file.GetStickyError(), QV_E_DAMAGED);
    std::uint32_t size = 0;
    EXPECT_EQ(file.GetBlockDataSize(m_blocks[4], size), QV_E_BAD_BLOCK);
}

TEST_F(StorageDamage, DamagedFreeListFoundWhileOpen)
{
    // Links damaged behind the engine's back while it has the file open (as a failing disk
    // or another program could): the walk stops, nothing is written through the bad link,
    // every change is refused until the file is closed, and reopening repairs it.
    struct Case
    {
        const char *name;
        std::uint32_t (*offset)(const StorageDamage &);
        std::uint32_t (*value)(const StorageDamage &);
    };
    // The free list is D -> B (D was freed last).
    const Case cases[] = {
        {"next names an in-use block", [](const StorageDamage &t) { return t.Start(3) + 9; },
         [](const StorageDamage &t) { return t.Start(2); }},
        {"next names itself", [](const StorageDamage &t) { return t.Start(3) + 9; },
         [](const StorageDamage &t) { return t.Start(3); }},
        {"next not aligned", [](const StorageDamage &t) { return t.Start(3) + 9; },
         [](const StorageDamage &t) { return t.Start(1) + 3; }},
        {"loop back to the head", [](const StorageDamage &t) { return t.Start(1) + 9; },
         [](const StorageDamage &t) { return t.Start(3); }},
        {"previous link wrong", [](const StorageDamage &t) { return t.Start(1) + 13; },
         [](const StorageDamage &t) { return t.Start(0); }},
        {"head names a block's middle", [](const StorageDamage &) { return 72u; },
         [](const StorageDamage &t) { return t.Start(2) + 32; }},
        {"size of a free block grown", [](const StorageDamage &t) { return t.Start(1); },
         [](const StorageDamage &) { return 0x10000u; }},
    };
    for (const Case &c : cases) {
        QFile::remove(m_path);
        m_blocks.clear();
        MakeFile();
        CStorageFile file;
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
        Patch32(m_path, c.offset(*this), c.value(*this));
        const QByteArray before = ReadWholeFile(m_path);
        std::uint32_t offset = 0;
        EXPECT_EQ(file.AllocateBlock(2000, offset), QV_E_BAD_BLOCK) << c.name; // walks the whole list
        EXPECT_EQ(file.GetStickyError(), QV_E_DAMAGED) << c.name;
        EXPECT_EQ(file.AllocateBlock(10, offset), QV_E_DAMAGED) << c.name;
        EXPECT_EQ(file.FreeBlock(m_blocks[0]), QV_E_DAMAGED) << c.name;
        ExpectLiveBlocksIntact(file);
        file.Close();
        EXPECT_EQ(ReadWholeFile(m_path), before) << c.name;

        if (QString(c.name) == "size of a free block grown")
            continue; // the chain itself is broken: not repairable
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK) << c.name;
        EXPECT_EQ(file.GetStickyError(), S_OK) << c.name;
        EXPECT_EQ(CheckChain(m_path), QString()) << c.name;
        ExpectLiveBlocksIntact(file);
        EXPECT_EQ(file.AllocateBlock(2000, offset), S_OK) << c.name;
        EXPECT_EQ(CheckChain(m_path), QString()) << c.name;
    }
}

TEST_F(StorageDamage, OpenRepairsWhatACutOffSequenceLeaves)
{
    // Each case is a state some prefix of the allocator's writes can leave on disk.
    struct Case
    {
        const char *name;
        void (*damage)(StorageDamage &);
        bool freesC = false;
    };
    const Case cases[] = {
        {"stale previous size after a split or merge",
         [](StorageDamage &t) { Patch32(t.m_path, t.Start(2) + 4, 999 * 16); }},
        {"freed block not yet on the list (head still old)",
         [](StorageDamage &t) {
             // E marked free, not linked, not merged: the first write of a release.
             PatchFile(t.m_path, t.Start(4) + 8, QByteArray(1, 0));
         }},
        {"free blocks not yet merged",
         [](StorageDamage &t) {
             // C marked free and pushed on the list, neighbours B and D not yet absorbed.
             PatchFile(t.m_path, t.Start(2) + 8, QByteArray(1, 0));
             Patch32(t.m_path, t.Start(2) + 9, t.Start(3));
             Patch32(t.m_path, t.Start(2) + 13, 0);
             Patch32(t.m_path, t.Start(3) + 13, t.Start(2));
             Patch32(t.m_path, 72, t.Start(2));
         },
         true},
        {"taken block still on the list",
         [](StorageDamage &t) { PatchFile(t.m_path, t.Start(3) + 8, QByteArray(1, 1)); }},
        {"list emptied before the in-use bit was set", [](StorageDamage &t) { Patch32(t.m_path, 72, 0); }},
        {"last-block size stale", [](StorageDamage &t) { Patch32(t.m_path, 76, 32); }},
    };
    for (const Case &c : cases) {
        QFile::remove(m_path);
        m_blocks.clear();
        MakeFile();
        c.damage(*this);
        const std::vector<std::uint32_t> live =
            c.freesC ? std::vector<std::uint32_t>{0, 4} : std::vector<std::uint32_t>{0, 2, 4};
        ASSERT_NE(CheckChain(m_path), QString()) << c.name;
        const QByteArray before = ReadWholeFile(m_path);
        {
            // A reader neither needs nor makes the repair.
            CStorageFile reader;
            ASSERT_EQ(reader.OpenExisting(m_path, true), S_OK);
            ExpectLiveBlocksIntact(reader, live);
        }
        EXPECT_EQ(ReadWholeFile(m_path), before);

        CStorageFile file;
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK) << c.name;
        EXPECT_EQ(file.GetStickyError(), S_OK) << c.name;
        EXPECT_EQ(CheckChain(m_path), QString()) << c.name;
        ExpectLiveBlocksIntact(file, live);
        // And the allocator carries on from the rebuilt state.
        std::vector<std::uint32_t> fresh;
        for (std::uint32_t n : {20u, 150u, 400u, 3000u}) {
            std::uint32_t offset = 0;
            ASSERT_EQ(file.AllocateBlock(n, offset), S_OK) << c.name;
            fresh.push_back(offset);
        }
        for (std::uint32_t offset : fresh)
            ASSERT_EQ(file.FreeBlock(offset), S_OK) << c.name;
        EXPECT_EQ(CheckChain(m_path), QString()) << c.name;
        ExpectLiveBlocksIntact(file, live);
    }
}

TEST_F(StorageDamage, DamagedObjectTable)
{
    MakeFile();
    const std::uint32_t root = U32(ReadWholeFile(m_path), 64);
    {
        CStorageFile file;
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
        std::uint32_t offset = 0;
        ASSERT_EQ(file.OpenOrCreateObject(7, offset), S_OK);
        ASSERT_EQ(file.SetObjectOffset(7, m_blocks[0]), S_OK);
        ASSERT_EQ(file.ReleaseObject(7), S_OK);
    }
    const QByteArray good = ReadWholeFile(m_path);
    const std::uint32_t level2 = U32(good, root + 4);

    // Table offsets that name no in-use block large enough for a table.
    for (std::uint32_t bad : {level2 + 3, 0x7FFFFFF9u, Start(1) + 9, m_blocks[0]}) {
        PatchFile(m_path, 0, good);
        Patch32(m_path, root + 4, bad);
        const QByteArray before = ReadWholeFile(m_path);
        CStorageFile file;
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
        std::uint32_t offset = 0;
        EXPECT_EQ(file.OpenObject(7, offset), QV_E_BAD_BLOCK) << bad;
        EXPECT_EQ(file.OpenOrCreateObject(8, offset), QV_E_BAD_BLOCK) << bad;
        EXPECT_EQ(file.DeleteObject(7), QV_E_BAD_BLOCK) << bad;
        file.Close();
        EXPECT_EQ(ReadWholeFile(m_path), before) << bad;
    }

    // An entry whose offset is garbage: its size is refused, and replacing or deleting it
    // drops the garbage without touching the allocator.
    PatchFile(m_path, 0, good);
    const std::uint32_t level3 = U32(good, level2 + 4);
    Patch32(m_path, level3 + 4 + 7 * 6, 0x12345);
    CStorageFile file;
    ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
    std::uint32_t offset = 0;
    ASSERT_EQ(file.OpenObject(7, offset), S_OK);
    EXPECT_EQ(offset, 0x12345u);
    std::uint32_t size = 0;
    EXPECT_EQ(file.GetBlockDataSize(offset, size), QV_E_2A);
    EXPECT_EQ(file.SetObjectOffset(7, m_blocks[2]), S_OK);
    EXPECT_EQ(file.ReleaseObject(7), S_OK);
    EXPECT_EQ(file.DeleteObject(7), S_OK);
    EXPECT_EQ(file.GetStickyError(), S_OK);
    EXPECT_EQ(CheckChain(m_path), QString());
}

namespace {
// A chain longer than the pieces an open reads it in (256 KiB from the first block, the next
// piece from the first header that did not fit): objects of 512 bytes filling some 700 KiB,
// with a free block whose 17-byte header starts 16 bytes before the first piece ends, a few
// other free blocks, and one in-use block that no entry names.
class StorageLongChain : public StorageFixture
{
  public:
    static constexpr std::uint32_t kPiece = 256 * 1024;

    void MakeFile()
    {
        m_starts.clear();
        CStorageFile file;
        CreateFile(file);
        const std::uint32_t boundary = HeaderSize + kPiece - 16;
        std::uint32_t id = 1;
        std::uint32_t next = 0; // where the next block starts
        const auto add = [&](std::uint32_t blockSize) {
            const QByteArray data(int(blockSize - 24), char('a' + id % 26));
            ASSERT_EQ(file.ReplaceObjectData(id, data.constData(), std::uint32_t(data.size())), S_OK);
            std::uint32_t offset = 0;
            ASSERT_EQ(file.PeekObject(id, offset), S_OK);
            if (next != 0) {
                ASSERT_EQ(offset - 9, next) << "blocks are appended";
            }
            m_starts[id] = offset - 9;
            next = offset - 9 + blockSize;
            ++id;
        };
        while (next == 0 || boundary - next >= 2 * 512)
            add(512);
        add(boundary - next); // 512 to 1008 bytes
        m_boundaryId = id;
        add(512);
        while (next < HeaderSize + 700 * 1024)
            add(512);
        std::uint32_t stray = 0;
        ASSERT_EQ(file.AllocateBlock(488, stray), S_OK);
        m_strayStart = stray - 9;
        ASSERT_EQ(m_strayStart, next);
        next += 512;
        add(512); // the stray block lies amid the chain
        for (std::uint32_t freed : {m_boundaryId, m_boundaryId + 300, id - 20})
            ASSERT_EQ(file.DeleteObject(freed), S_OK);
        m_lastId = id - 1;
        file.Close();
        ASSERT_EQ(CheckChain(m_path), QString());
        ASSERT_EQ(m_starts[m_boundaryId], boundary);
    }
    std::uint32_t Start(std::uint32_t id) const { return m_starts.at(id); }
    std::uint32_t LastId() const { return m_lastId; }
    bool Freed(std::uint32_t id) const { return id == m_boundaryId || id == m_boundaryId + 300 || id == m_lastId - 19; }
    void ExpectObjectsIntact(CStorageFile &file)
    {
        for (std::uint32_t id = 1; id <= m_lastId; ++id) {
            QByteArray data;
            std::uint32_t usable = 0;
            if (Freed(id)) {
                EXPECT_EQ(file.ReadObjectData(id, -1, data, usable), QV_E_NO_ENTRY) << id;
                continue;
            }
            ASSERT_EQ(file.ReadObjectData(id, 8, data, usable), S_OK) << id;
            EXPECT_EQ(data, QByteArray(8, char('a' + id % 26))) << id;
        }
    }

    std::map<std::uint32_t, std::uint32_t> m_starts; // object id -> block start
    std::uint32_t m_boundaryId = 0;
    std::uint32_t m_lastId = 0;
    std::uint32_t m_strayStart = 0;
};
} // namespace

TEST_F(StorageLongChain, OpenChecksAndTidiesAChainOfManyPieces)
{
    MakeFile();
    CStorageFile file;
    ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
    EXPECT_EQ(file.GetStickyError(), S_OK);
    QString problem;
    ASSERT_EQ(file.CheckAllocator(problem), S_OK);
    EXPECT_EQ(problem, QString());
    // The stray block, and only it, is freed; it merges with nothing (its neighbours are named).
    int freed = -1;
    ASSERT_EQ(file.FreeUnreferencedBlocks(&freed), S_OK);
    EXPECT_EQ(freed, 1);
    ExpectObjectsIntact(file);
    file.Close();
    std::set<std::uint32_t> inUse;
    ASSERT_EQ(CheckChain(m_path, &inUse), QString());
    EXPECT_EQ(inUse.count(m_strayStart), 0u);
    EXPECT_EQ(inUse.count(Start(LastId())), 1u);
}

TEST_F(StorageLongChain, DamageBeyondTheFirstPieceIsFoundAsInASmallFile)
{
    struct Case
    {
        const char *name;
        void (*damage)(StorageLongChain &);
        bool broken; // the chain itself: no repair, changes refused; else the open repairs
    };
    const Case cases[] = {
        {"size of a block in the second piece", [](StorageLongChain &t) { Patch32(t.m_path, t.Start(t.m_boundaryId + 40), 0); },
         true},
        {"size of the last block past the end",
         [](StorageLongChain &t) { Patch32(t.m_path, t.Start(t.LastId()), 0x100000); }, true},
        {"file cut in its last piece",
         [](StorageLongChain &t) { ASSERT_TRUE(QFile::resize(t.m_path, t.Start(t.LastId()) + 100)); }, true},
        {"file cut inside the header that crosses the first piece's end",
         [](StorageLongChain &t) { ASSERT_TRUE(QFile::resize(t.m_path, t.Start(t.m_boundaryId) + 12)); }, true},
        {"stale previous size in the third piece",
         [](StorageLongChain &t) { Patch32(t.m_path, t.Start(t.LastId() - 5) + 4, 48); }, false},
        {"free links of the block across the piece end",
         [](StorageLongChain &t) { Patch32(t.m_path, t.Start(t.m_boundaryId) + 13, t.Start(3)); }, false},
        {"in-use flag of a block across the piece end",
         [](StorageLongChain &t) { PatchFile(t.m_path, t.Start(t.m_boundaryId) + 8, QByteArray(1, 1)); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = RemakeDamaged(*this, c.damage);
        {
            // A reader sees the same problem the independent checker does, and changes nothing.
            CStorageFile reader;
            ASSERT_EQ(reader.OpenExisting(m_path, true), S_OK);
            QString problem;
            ASSERT_EQ(reader.CheckAllocator(problem), S_OK);
            EXPECT_NE(problem, QString());
        }
        CStorageFile file;
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
        if (c.broken) {
            EXPECT_EQ(file.GetStickyError(), QV_E_DAMAGED);
            std::uint32_t offset = 0;
            EXPECT_EQ(file.AllocateBlock(10, offset), QV_E_DAMAGED);
            EXPECT_EQ(file.FreeUnreferencedBlocks(), QV_E_DAMAGED);
            file.Close();
            EXPECT_EQ(ReadWholeFile(m_path), before);
            continue;
        }
        EXPECT_EQ(file.GetStickyError(), S_OK);
        EXPECT_EQ(CheckChain(m_path), QString());
        ExpectObjectsIntact(file);
        std::uint32_t offset = 0;
        ASSERT_EQ(file.AllocateBlock(300, offset), S_OK);
        file.Close();
        EXPECT_EQ(CheckChain(m_path), QString());
    }
}

// A large file's chain is read in pieces side by side. Pieces end inside headers, inside a block
// larger than several pieces, and inside data that holds a chain of its own, which a piece's
// guess takes for blocks; whatever the damage, what the pieces find is what one walk finds.
TEST_F(StorageLongChain, PiecesWalkedSideBySideFindWhatOneWalkFinds)
{
    MakeFile();
    {
        CStorageFile file;
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
        QByteArray data(40 * 1024, '\0');
        ASSERT_EQ(file.ReplaceObjectData(LastId() + 1, data.constData(), std::uint32_t(data.size())), S_OK);
        std::uint32_t offset = 0;
        ASSERT_EQ(file.PeekObject(LastId() + 1, offset), S_OK);
        // Headers of 32-byte blocks, each naming the one before, where block starts could be.
        for (std::uint32_t at = (16 - offset % 16) % 16; at + 16 <= std::uint32_t(data.size()); at += 32) {
            const std::uint32_t fake[2] = {32, 32};
            std::memcpy(data.data() + at, fake, 8);
            data[int(at + 8)] = 1;
        }
        ASSERT_EQ(file.WriteAt(offset, data.constData(), std::uint32_t(data.size())), S_OK);
        ASSERT_EQ(file.ReplaceObjectData(LastId() + 2, "after", 5), S_OK);
    }
    const QByteArray sound = ReadWholeFile(m_path);
    const auto restore = [&] {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(sound), sound.size());
    };
    CWorkerGroup helpers(3);
    struct Case
    {
        const char *name;
        std::function<void()> damage;
    };
    const std::uint32_t mid = Start(m_boundaryId + 40);
    const std::vector<Case> cases = {
        {"sound", [] {}},
        {"a size of 0", [&] { Patch32(m_path, mid, 0); }},
        {"a size past the end", [&] { Patch32(m_path, Start(LastId()), 0x100000); }},
        {"a stale previous size", [&] { Patch32(m_path, mid + 4, 48); }},
        {"a block marked free beside a free one",
         [&] { PatchFile(m_path, Start(m_boundaryId + 1) + 8, QByteArray(1, 0)); }},
        {"the file cut", [&] { ASSERT_TRUE(QFile::resize(m_path, mid + 100)); }},
    };
    for (const std::uint32_t pieceBytes : {4096u, 1000u, 70000u}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", pieces of " << pieceBytes);
            restore();
            c.damage();
            EXPECT_EQ(ChainFuzz::CompareWalks(m_path, pieceBytes, helpers), nullptr);
        }
    }
    // Damage anywhere a header could be: a size, a previous size or the flags, with values a
    // header could hold.
    std::mt19937 random(58);
    for (int trial = 0; trial < 150; ++trial) {
        const std::uint32_t at = HeaderSize + 16 * std::uint32_t(random() % ((sound.size() - HeaderSize) / 16));
        const std::uint32_t field = 4 * std::uint32_t(random() % 3);
        const std::uint32_t value = random() % 2 ? 16 * (random() % 64) : std::uint32_t(random());
        SCOPED_TRACE(testing::Message() << "trial " << trial << ": " << value << " at " << at + field);
        restore();
        Patch32(m_path, at + field, value);
        EXPECT_EQ(ChainFuzz::CompareWalks(m_path, trial % 2 ? 4096 : 1000, helpers), nullptr);
    }
}

TEST(ChainFuzzReplay, KeptInputsWalkInPiecesAsInOne)
{
    ReplayKeptFuzzInputs("fuzz-chain", ChainFuzz::RunInput);
}

namespace {
// A file large enough that the open reads its chain in pieces side by side: blocks of 1 KB and
// 120 KB in turn, so that pieces end inside small and large blocks alike.
class StorageLargeChain : public StorageFixture
{
  public:
    void MakeFile()
    {
        m_starts.clear();
        CStorageFile file;
        CreateFile(file);
        for (std::uint32_t id = 1; id <= kObjects; ++id) {
            const QByteArray data(int(id % 2 ? 1000 : 120 * 1024), char('a' + id % 26));
            ASSERT_EQ(file.ReplaceObjectData(id, data.constData(), std::uint32_t(data.size())), S_OK);
            std::uint32_t offset = 0;
            ASSERT_EQ(file.PeekObject(id, offset), S_OK);
            m_starts[id] = offset - 9;
        }
        file.Close();
        ASSERT_GT(QFileInfo(m_path).size(), 9 * 1024 * 1024);
    }
    // The first object whose block starts at or past the offset.
    std::uint32_t ObjectFrom(std::uint32_t offset) const
    {
        for (const auto &[id, start] : m_starts) {
            if (start >= offset)
                return id;
        }
        return kObjects;
    }
    void ExpectObjectsIntact(CStorageFile &file)
    {
        for (std::uint32_t id = 1; id <= kObjects; ++id) {
            QByteArray data;
            std::uint32_t usable = 0;
            ASSERT_EQ(file.ReadObjectData(id, 8, data, usable), S_OK) << id;
            EXPECT_EQ(data, QByteArray(8, char('a' + id % 26))) << id;
        }
    }

    static constexpr std::uint32_t kObjects = 160;
    std::map<std::uint32_t, std::uint32_t> m_starts; // object id -> block start
};
} // namespace

// Through the real read-write open of a large file: damage deep in the chain is found and
// handled as in a small file, and a sound file opens with nothing to mend.
TEST_F(StorageLargeChain, TheOpenFindsDamageDeepInALargeFile)
{
    constexpr std::uint32_t kMB = 1024 * 1024;
    struct Case
    {
        const char *name;
        std::function<void(StorageLargeChain &)> damage;
        bool broken; // the chain itself: changes refused, the file left as it is; else repaired
        bool sound;
    };
    const Case cases[] = {
        {"sound", [](StorageLargeChain &) {}, false, true},
        {"a size of 0 in the fifth megabyte",
         [](StorageLargeChain &t) { Patch32(t.m_path, t.m_starts.at(t.ObjectFrom(4 * kMB + 1)), 0); }, true, false},
        {"the file cut in its last megabyte",
         [](StorageLargeChain &t) { ASSERT_TRUE(QFile::resize(t.m_path, t.m_starts.at(kObjects) + 100)); }, true,
         false},
        {"a stale previous size in the eighth megabyte",
         [](StorageLargeChain &t) { Patch32(t.m_path, t.m_starts.at(t.ObjectFrom(7 * kMB + 1)) + 4, 48); }, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = RemakeDamaged(*this, c.damage);
        EXPECT_EQ(CheckChain(m_path).isEmpty(), c.sound);
        CStorageFile file;
        ASSERT_EQ(file.OpenExisting(m_path, false), S_OK);
        if (c.broken) {
            EXPECT_EQ(file.GetStickyError(), QV_E_DAMAGED);
            std::uint32_t offset = 0;
            EXPECT_EQ(file.AllocateBlock(10, offset), QV_E_DAMAGED);
            file.Close();
            EXPECT_EQ(ReadWholeFile(m_path), before);
            continue;
        }
        EXPECT_EQ(file.GetStickyError(), S_OK);
        QString problem;
        ASSERT_EQ(file.CheckAllocator(problem), S_OK);
        EXPECT_EQ(problem, QString());
        ExpectObjectsIntact(file);
        std::uint32_t offset = 0;
        ASSERT_EQ(file.AllocateBlock(300, offset), S_OK);
        file.Close();
        EXPECT_EQ(CheckChain(m_path), QString());
    }
}
