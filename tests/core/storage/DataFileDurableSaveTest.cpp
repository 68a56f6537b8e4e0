// A durable save syncs the disk once: the new block and a record of the change in the version
// block go to the disk together, the entry after the sync, and the next read-write open
// finishes a change whose entry did not reach the disk. These tests pin the cost in syncs, the
// record's own rules (a block that does not match its check value is never named, a record is
// cleared before changes made without one) and what a reader sees of a change not finished.
#include "core/items/ItemTestUtil.h"
#include "core/storage/DataFileTestSupport.h"
#include "core/storage/ForkSupport.h"
#include "core/storage/RecordingFileIo.h"

#include "core/items/EventItem.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/VersionBlock.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

using namespace datafile_test;
using namespace DataFileLayout;
using storage_test::RecordingFileIo;

namespace {

// The write of a save's new block among the writes before its sync (the only large one past the
// file's header); the number of writes when there is none.
std::size_t BlockWriteOf(const RecordingFileIo::Epoch &save)
{
    std::size_t blockWrite = save.writes.size();
    for (std::size_t i = 0; i < save.writes.size(); ++i) {
        if (save.writes[i].offset >= StorageLayout::HeaderSize && save.writes[i].bytes.size() > 300)
            blockWrite = i;
    }
    return blockWrite;
}

class CountingFileIo final : public IStorageFileIo
{
  public:
    ssize_t Write(int fd, const void *buffer, std::size_t length, std::uint64_t offset) override
    {
        return ::pwrite(fd, buffer, length, static_cast<off_t>(offset));
    }
    int Sync(int fd) override
    {
        ++syncs;
        return ::fdatasync(fd);
    }
    int syncs = 0;
};

CEventItem EventFor(int seed)
{
    CEventItem e;
    e.SetStart(At(2025, 6, 1, seed % 24, 0) + CDateSpan(double(seed % 90)));
    e.SetDuration(Minutes(45));
    e.SetSubject(QStringLiteral("Durable %1").arg(seed));
    e.SetNotes(QStringLiteral("Notes that make the record a few hundred bytes long. ").repeated(4 + seed % 5));
    return e;
}

int SeedOf(CDataFile &file, std::uint32_t id)
{
    CEventItem e(id);
    if (file.LoadEvent(e) != S_OK)
        return -1;
    bool ok = false;
    const int seed = e.GetSubject().mid(8).toInt(&ok);
    return ok && e.GetNotes() == EventFor(seed).GetNotes() ? seed : -2;
}

std::uint32_t Save(CDataFile &file, int seed, std::uint32_t id = 0)
{
    CEventItem e = EventFor(seed);
    if (id != 0) {
        e.SetRecordId(id);
        e.SetUniqueId(QStringLiteral("kept"));
    }
    EXPECT_EQ(file.SaveEvent(e), S_OK) << seed;
    return e.GetRecordId();
}

class DurableSave : public DataFileFixture
{
  protected:
    // A file with a few events, saved without write-through, then write-through on.
    void MakeFile(CDataFile &file, std::vector<std::uint32_t> &ids, int count = 4)
    {
        CreateAndOpen(file);
        file.SetWriteThrough(false);
        for (int seed = 1; seed <= count; ++seed)
            ids.push_back(Save(file, seed));
        ASSERT_EQ(file.Flush(), S_OK);
        file.SetWriteThrough(true);
    }

    // Writes an image to a file of its own and returns its path.
    QString WriteImage(const QByteArray &image, const char *name)
    {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(f.write(image), image.size());
        return path;
    }
};

TEST_F(DurableSave, EachKindOfChangeCostsItsSyncs)
{
    CDataFile file;
    std::vector<std::uint32_t> ids;
    MakeFile(file, ids);
    CountingFileIo io;
    file.GetStorageFile().SetFileIo(&io);
    struct Case
    {
        const char *what;
        std::function<void()> run;
        int syncs;
    };
    const Case cases[] = {
        {"raw record", [&] { EXPECT_EQ(file.WriteRecord(6, MakeRecord(7, 300)), S_OK); }, 1},
        {"update", [&] { Save(file, 11, ids[0]); }, 1},
        {"update of the same item", [&] { Save(file, 12, ids[0]); }, 1},
        {"update to a larger record", [&] { Save(file, 18, ids[1]); }, 1},
        {"new item", [&] { ids.push_back(Save(file, 13)); }, 1},
        // The slot is given up once the delete's record is on the disk, which tells a delete cut
        // off anywhere: one sync.
        {"delete", [&] { EXPECT_EQ(file.DeleteEvent(ids[2]), S_OK); }, 1},
        {"new item in the slot just freed", [&] { EXPECT_EQ(Save(file, 14), ids[2]); }, 1},
    };
    for (const Case &c : cases) {
        io.syncs = 0;
        c.run();
        EXPECT_EQ(io.syncs, c.syncs) << c.what;
    }
    file.GetStorageFile().SetFileIo(nullptr);
    ASSERT_EQ(file.Close(), S_OK);

    CDataFile again;
    ASSERT_EQ(again.Open(m_path, false), S_OK);
    ASSERT_EQ(again.Validate(), S_OK);
    EXPECT_EQ(SeedOf(again, ids[0]), 12);
    EXPECT_EQ(SeedOf(again, ids[1]), 18);
    EXPECT_EQ(SeedOf(again, ids[2]), 14);
    EXPECT_EQ(SeedOf(again, ids[4]), 13);
    QString problem;
    ASSERT_EQ(again.GetStorageFile().CheckAllocator(problem), S_OK);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

// Durable new items append into zeros the file reserves past its end of used space, so that
// most syncs need no new file size. Whatever lies in that reserve after a power cut (here a
// whole copy of a real block, check value and all) is no part of the file: an open neither
// counts it nor extends over it, and the next save writes over it.
TEST_F(DurableSave, TheReservePastTheEndIsNeverTakenForData)
{
    CDataFile file;
    std::vector<std::uint32_t> ids;
    MakeFile(file, ids);
    int sizeChanges = 0;
    qint64 size = QFileInfo(m_path).size();
    for (int seed = 20; seed < 50; ++seed) {
        ids.push_back(Save(file, seed));
        const qint64 now = QFileInfo(m_path).size();
        sizeChanges += now != size;
        size = now;
    }
    EXPECT_LE(sizeChanges, 1) << "durable saves of small items grow the file in steps";
    ASSERT_EQ(file.Close(), S_OK);

    QByteArray image = ReadWholeFile(m_path);
    const std::uint32_t end = U32(image, 68);
    ASSERT_GT(std::uint32_t(image.size()), end + 4096) << "a reserve past the end of used space";
    EXPECT_EQ(image.mid(end), QByteArray(image.size() - end, '\0'));
    // The last item's block, copied whole to the end of used space: the block a save that lost
    // its record to a power cut would have left there.
    std::uint32_t last = 0;
    {
        CDataFile reader;
        ASSERT_EQ(reader.Open(m_path, true), S_OK);
        ASSERT_EQ(reader.GetStorageFile().PeekObject(ids.back(), last), S_OK);
    }
    const std::uint32_t lastSize = U32(image, last - 9);
    image.replace(end, lastSize, image.mid(last - 9, lastSize));
    const QString cut = WriteImage(image, "cut.qvd");

    CDataFile again;
    ASSERT_EQ(again.Open(cut, false), S_OK);
    ASSERT_EQ(again.Validate(), S_OK);
    EXPECT_EQ(U32(ReadWholeFile(cut), 68), end) << "the open extended over the reserve";
    EXPECT_EQ(storage_test::CheckChain(cut), QString());
    int count = 0;
    ASSERT_EQ(again.CountItems(1, count), S_OK);
    EXPECT_EQ(count, int(ids.size()));
    const std::uint32_t next = Save(again, 77);
    EXPECT_EQ(SeedOf(again, next), 77);
    EXPECT_EQ(SeedOf(again, ids.back()), 49);
    EXPECT_EQ(storage_test::CheckChain(cut), QString());
}

// The files a power loss leaves after the sync of an update: the record of the change is on the
// disk in each of them, the entry is not, and the new block is whole, lost or torn.
TEST_F(DurableSave, ARecordIsFinishedOnlyWhenItsBlockMatches)
{
    CDataFile file;
    std::vector<std::uint32_t> ids;
    MakeFile(file, ids);
    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    file.GetStorageFile().SetFileIo(&recorder);
    recorder.SetOperation(0, 0);
    Save(file, 21, ids[1]);
    recorder.SetOperation(-1, 1);
    file.GetStorageFile().SetFileIo(nullptr);
    const auto epochs = recorder.Finish();
    file.Close();
    ASSERT_EQ(epochs.size(), 2u); // the save's one sync, then what followed it
    const RecordingFileIo::Epoch &save = epochs[0];
    const std::size_t blockWrite = BlockWriteOf(save);
    ASSERT_LT(blockWrite, save.writes.size());

    struct Case
    {
        const char *what;
        int block; // 0 lost, 1 torn in its first sector, 2 torn in its last, 3 whole
        int expected;
    };
    for (const Case &c : {Case{"block lost", 0, 2}, Case{"block torn at its start", 1, 2},
                          Case{"block torn at its end", 2, 2}, Case{"block whole", 3, 21}}) {
        QByteArray image = save.durable;
        for (std::size_t i = 0; i < save.writes.size(); ++i) {
            if (i != blockWrite)
                RecordingFileIo::Apply(image, save.writes[i]);
            else if (c.block == 3)
                RecordingFileIo::Apply(image, save.writes[i]);
            else if (c.block > 0)
                RecordingFileIo::ApplyTorn(image, save.writes[i],
                                           c.block == 1 ? 0 : RecordingFileIo::Sectors(save.writes[i]) - 1, false);
        }
        const QString path = WriteImage(image, "cut.qvd");
        CDataFile cut;
        ASSERT_EQ(cut.Open(path, false), S_OK) << c.what;
        ASSERT_EQ(cut.Validate(), S_OK) << c.what;
        EXPECT_EQ(SeedOf(cut, ids[1]), c.expected) << c.what;
        EXPECT_EQ(SeedOf(cut, ids[0]), 1) << c.what;
        QString problem;
        ASSERT_EQ(cut.GetStorageFile().CheckAllocator(problem), S_OK);
        EXPECT_TRUE(problem.isEmpty()) << c.what << ": " << problem.toStdString();
        EXPECT_TRUE(storage_test::CheckChain(path).isEmpty()) << c.what;
        // The record is cleared once the open has finished with it.
        std::uint32_t version = 0;
        EntryIntent intent;
        VersionBlock block;
        const QByteArray bytes = storage_test::ReadWholeFile(path);
        std::memcpy(block.data(), bytes.constData() + StorageLayout::VersionBlockOffset, block.size());
        ASSERT_EQ(DecodeVersionBlock(block, version, &intent), S_OK);
        EXPECT_FALSE(intent.Any()) << c.what;
    }
}

// A record left on the disk names blocks of its own time. Changes made afterwards without one
// (write-through off, a batch) must never be undone by it: it is cleared before they start.
TEST_F(DurableSave, ChangesWithoutARecordAreNotUndoneByAnOlderOne)
{
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "write-through off");
        CDataFile file;
        std::vector<std::uint32_t> ids;
        QFile::remove(m_path);
        MakeFile(file, ids);
        Save(file, 31, ids[0]); // its entry is pending when the next save is recorded
        Save(file, 32, ids[1]);
        {
            std::unique_ptr<CBulkWrite> bulk;
            if (batch)
                bulk = std::make_unique<CBulkWrite>(file);
            else
                file.SetWriteThrough(false);
            // The block of ids[0] the record names is freed and taken by a new item of the
            // same size.
            Save(file, 33, ids[0]);
            const std::uint32_t taker = Save(file, 31);
            EXPECT_NE(taker, ids[0]);
            if (bulk) {
                ASSERT_EQ(bulk->Finish(), S_OK);
            }
        }
        // The process dies: the kernel keeps every write.
        const QString copy = m_dir.filePath(QStringLiteral("killed.qvd"));
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(m_path, copy));
        file.Close();
        CDataFile after;
        ASSERT_EQ(after.Open(copy, false), S_OK);
        ASSERT_EQ(after.Validate(), S_OK);
        EXPECT_EQ(SeedOf(after, ids[0]), 33);
        EXPECT_EQ(SeedOf(after, ids[1]), 32);
    }
}

// A reader that opens a file whose last change was cut off after its sync reads what the
// writer's open will make of it: the new value when the change's block matches its check value,
// the old one when the block did not reach the disk whole. It changes no bytes, and after the
// writer's open both read the same.
TEST_F(DurableSave, AReaderSeesAnUnfinishedChangeAsTheWritersOpenFinishesIt)
{
    CDataFile file;
    std::vector<std::uint32_t> ids;
    MakeFile(file, ids);
    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    file.GetStorageFile().SetFileIo(&recorder);
    Save(file, 41, ids[2]);
    file.GetStorageFile().SetFileIo(nullptr);
    const auto epochs = recorder.Finish();
    file.Close();
    ASSERT_EQ(epochs.size(), 2u);
    const RecordingFileIo::Epoch &save = epochs[0];
    const std::size_t blockWrite = BlockWriteOf(save);
    ASSERT_LT(blockWrite, save.writes.size());
    struct Case
    {
        const char *what;
        bool blockKept;
        int expected;
    };
    for (const Case &c : {Case{"block on the disk", true, 41}, Case{"block lost", false, 3}}) {
        // Power lost right after the sync (the entry never reached the disk), or during it with
        // the record kept and the block lost.
        QByteArray image = save.durable;
        for (std::size_t i = 0; i < save.writes.size(); ++i) {
            if (i != blockWrite || c.blockKept)
                RecordingFileIo::Apply(image, save.writes[i]);
        }
        const QString path = WriteImage(image, "unfinished.qvd");

        CDataFile reader;
        ASSERT_EQ(reader.Open(path, true), S_OK) << c.what;
        ASSERT_EQ(reader.Validate(), S_OK) << c.what;
        EXPECT_EQ(SeedOf(reader, ids[2]), c.expected) << c.what;
        EXPECT_EQ(SeedOf(reader, ids[0]), 1) << c.what;
        EXPECT_EQ(storage_test::ReadWholeFile(path), image) << c.what;

        CDataFile writer;
        ASSERT_EQ(writer.Open(path, false), S_OK) << c.what;
        ASSERT_EQ(writer.Validate(), S_OK) << c.what;
        EXPECT_EQ(SeedOf(writer, ids[2]), c.expected) << c.what;
        EXPECT_EQ(SeedOf(reader, ids[2]), c.expected) << c.what;
        // The writer changes the item again: the reader, still open, follows it and not the
        // record it found at its open.
        Save(writer, 42, ids[2]);
        EXPECT_EQ(SeedOf(reader, ids[2]), 42) << c.what;
        EXPECT_EQ(SeedOf(reader, ids[0]), 1) << c.what;
        reader.Close();
        writer.Close();
        QFile::remove(path);
    }
}

// The record of a durable update reached the disk and its block did not: the place the record
// names holds old bytes, which say the block there is 2,373,505,936 bytes long. No open may
// believe that size: both opens run with little memory to spare beyond what they use, and the
// writer's open leaves the old item, clears the record and keeps the file whole.
TEST_F(DurableSave, ARecordOverOldBytesIsNotBelievedNorRedone)
{
    CDataFile file;
    std::vector<std::uint32_t> ids;
    CreateAndOpen(file);
    file.SetWriteThrough(false);
    for (int seed = 1; seed <= 4; ++seed)
        ids.push_back(Save(file, seed));
    // Room full of old bytes, a block header on every 16-byte boundary; new blocks are cut from
    // its tail.
    QByteArray old(70000, '\x5A');
    std::uint32_t length = std::uint32_t(old.size());
    std::memcpy(old.data() + 4, &length, 4);
    std::memcpy(old.data() + 8, &length, 4);
    for (std::uint32_t at = 23; at + 9 <= length; at += 16) {
        const std::uint32_t size = 2373505936u;
        std::memcpy(old.data() + at, &size, 4);
        old[at + 8] = 1;
    }
    ASSERT_EQ(file.WriteRecord(0x200010, old), S_OK);
    ASSERT_EQ(file.WriteRecord(0x200010, QByteArray()), S_OK);
    ASSERT_EQ(file.Flush(), S_OK);
    file.SetWriteThrough(true);
    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    file.GetStorageFile().SetFileIo(&recorder);
    Save(file, 21, ids[1]);
    file.GetStorageFile().SetFileIo(nullptr);
    const auto epochs = recorder.Finish();
    file.Close();
    ASSERT_FALSE(epochs.empty());
    const RecordingFileIo::Epoch &save = epochs[0];
    // The block's write is lost; the record in the version block is kept.
    const std::size_t blockWrite = BlockWriteOf(save);
    ASSERT_LT(blockWrite, save.writes.size());
    QByteArray image = save.durable;
    for (std::size_t i = 0; i < save.writes.size(); ++i) {
        if (i != blockWrite)
            RecordingFileIo::Apply(image, save.writes[i]);
    }
    const QString path = WriteImage(image, "oldbytes.qvd");

    for (const bool readOnly : {true, false}) {
        storage_test::ChildProcess child([&](storage_test::ChildProcess &) {
            // Room for the open's own work, not for a block of gigabytes.
            if (!storage_test::LimitGrowth(RLIMIT_DATA, "VmData:", 512ull << 20))
                return 4;
            CDataFile cut;
            if (cut.Open(path, readOnly) != S_OK || cut.Validate() != S_OK)
                return 1;
            return SeedOf(cut, ids[1]) == 2 && SeedOf(cut, ids[0]) == 1 ? 0 : 2;
        });
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(), 0) << (readOnly ? "reader" : "writer");
    }
    EXPECT_TRUE(storage_test::CheckChain(path).isEmpty());
    std::uint32_t version = 0;
    EntryIntent intent;
    VersionBlock block;
    const QByteArray bytes = storage_test::ReadWholeFile(path);
    std::memcpy(block.data(), bytes.constData() + StorageLayout::VersionBlockOffset, block.size());
    ASSERT_EQ(DecodeVersionBlock(block, version, &intent), S_OK);
    EXPECT_FALSE(intent.Any()) << "the record is cleared";
}

TEST(VersionBlockRecord, KeepsEveryFieldOfAChange)
{
    const auto entry = [](std::uint32_t offset, std::uint8_t present) {
        std::array<std::uint8_t, 5> e{};
        std::memcpy(e.data(), &offset, 4);
        e[4] = present;
        return e;
    };
    struct Case
    {
        EntryIntent in;
        std::array<std::uint8_t, 5> expectBefore;
    };
    std::vector<Case> cases;
    {
        EntryIntent i;
        i.active = i.redo = true;
        i.id = 0xFFFFFF;
        i.before = entry(2057, 1);
        i.after = entry(0xFFFFFFF9u, 1); // the highest data offset there can be
        i.check = 0xDEADBEEF;
        i.pendingActive = true;
        i.pendingId = 0x100010;
        i.pendingAfter = entry(0, 0);
        cases.push_back({i, i.before});
    }
    {
        // An offset no block can have is kept as one that names nothing sound either.
        EntryIntent i;
        i.active = true;
        i.id = 67;
        i.before = entry(12346, 0);
        i.after = entry(0, 1);
        cases.push_back({i, entry(1, 0)});
    }
    {
        EntryIntent i;
        i.pendingActive = true;
        i.pendingId = 0;
        i.pendingAfter = entry(4105, 1);
        cases.push_back({i, {}});
    }
    for (const Case &c : cases) {
        VersionBlock block;
        ASSERT_TRUE(EncodeVersionBlock(kCurrentFormatVersion, block, &c.in));
        std::uint32_t version = 0;
        EntryIntent out;
        ASSERT_EQ(DecodeVersionBlock(block, version, &out), S_OK);
        EXPECT_EQ(version, kCurrentFormatVersion);
        EXPECT_EQ(out.active, c.in.active);
        EXPECT_EQ(out.redo, c.in.redo);
        EXPECT_EQ(out.pendingActive, c.in.pendingActive);
        if (c.in.active) {
            EXPECT_EQ(out.id, c.in.id);
            EXPECT_EQ(out.before, c.expectBefore);
            EXPECT_EQ(out.after, c.in.after);
            EXPECT_EQ(out.check, c.in.redo ? c.in.check : 0u);
        }
        if (c.in.pendingActive) {
            EXPECT_EQ(out.pendingId, c.in.pendingId);
            EXPECT_EQ(out.pendingAfter, c.in.pendingAfter);
        }
    }
}

} // namespace
