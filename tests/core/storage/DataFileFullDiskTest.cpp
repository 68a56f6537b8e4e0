// A disk that fills up under the data file's saves: the save that finds no room fails with the
// disk's own reason, the file stays sound, and once room is freed the next save succeeds without
// the file being opened again.
#include "common/FilledDisk.h"
#include "core/items/ItemTestUtil.h"
#include "core/storage/DataFileTestSupport.h"

#include "core/items/TaskItem.h"
#include "core/storage/BulkWrite.h"

#include <map>

using namespace datafile_test;
using storage_test::CheckChain;
using storage_test::CheckEntries;

namespace {

const HRESULT kDiskFull = HresultFromSystem(SystemError::DiskFull);

CEventItem EventFor(int seed)
{
    CEventItem e;
    e.SetStart(At(2025, 6, 1, seed % 24, 0) + CDateSpan(double(seed % 60)));
    e.SetDuration(Minutes(30));
    e.SetSubject(QStringLiteral("Event %1").arg(seed));
    e.SetNotes(QStringLiteral("Notes of a length that varies with the seed. ").repeated(seed * 7 % 23));
    return e;
}

struct FullDiskCase
{
    const char *what;
    std::uint64_t room; // what the file may still grow by when the disk is filled
    bool writeThrough;
    bool bulk;   // the saves run in one bulk write
    bool update; // the save that fails rewrites an item already stored
};

const FullDiskCase kCases[] = {
    {"the brim", 0, true, false, false},
    {"a few bytes of room", 17, true, false, false},
    {"room for part of a block", 300, true, false, false},
    {"room past a page", 4096 + 5, true, false, false},
    {"an update", 0, true, false, true},
    {"an update with a few bytes of room", 170, true, false, true},
    {"without write-through", 0, false, false, false},
    {"without write-through, a few bytes of room", 230, false, false, false},
    {"in a bulk write", 0, true, true, false},
    {"in a bulk write, room for part of a block", 1000, true, true, false},
};

class DataFileFullDisk : public DataFileFixture
{
  protected:
    void Run(const FullDiskCase &c);
};

TEST_F(DataFileFullDisk, TheSaveAfterRoomIsFreedSucceedsAndTheFileStaysSound)
{
    int n = 0;
    for (const FullDiskCase &c : kCases) {
        SCOPED_TRACE(c.what);
        m_path = m_dir.filePath(QStringLiteral("calendar-%1.qvd").arg(++n));
        Run(c);
    }
}

void DataFileFullDisk::Run(const FullDiskCase &c)
{
    CDataFile file;
    CreateAndOpen(file);
    file.SetWriteThrough(c.writeThrough);
    std::map<std::uint32_t, int> stored; // id -> seed
    for (int seed = 1; seed <= 6; ++seed) {
        CEventItem e = EventFor(seed);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        stored[e.GetRecordId()] = seed;
    }
    const std::uint32_t first = stored.begin()->first;

    HRESULT refused = S_OK;
    {
        FilledDisk disk(file, c.room);
        std::unique_ptr<CBulkWrite> bulk = c.bulk ? std::make_unique<CBulkWrite>(file) : nullptr;
        // Saves until the disk is full: the reserve the file keeps ahead of its end is used up first.
        for (int seed = 100; seed < 400 && refused == S_OK; ++seed) {
            CEventItem e = EventFor(seed);
            if (c.update) {
                e.SetRecordId(first);
                CEventItem old(first);
                ASSERT_EQ(file.LoadEvent(old), S_OK);
                e.SetUniqueId(old.GetUniqueId());
                // Growing notes: each rewrite needs a larger block than any freed.
                e.SetNotes(QString(400 * (seed - 99), u'n'));
            }
            refused = file.SaveEvent(e);
            if (refused == S_OK)
                stored[e.GetRecordId()] = seed;
        }
        EXPECT_EQ(refused, kDiskFull);
        EXPECT_GT(disk.Refused(), 0);
        EXPECT_EQ(file.GetStorageFile().GetStickyError(), S_OK);
        // Room is freed while the calendar stays open.
        disk.Free(1 << 20);
        CEventItem after = EventFor(999);
        EXPECT_EQ(file.SaveEvent(after), S_OK);
        stored[after.GetRecordId()] = 999;
        CTaskItem task;
        task.SetSubject(QStringLiteral("Task after room was freed"));
        EXPECT_EQ(file.SaveTask(task), S_OK);
        if (bulk) {
            EXPECT_EQ(bulk->Finish(), S_OK);
        }
    }
    ASSERT_EQ(file.Close(), S_OK);

    EXPECT_EQ(CheckChain(m_path), QString());
    EXPECT_EQ(CheckEntries(m_path), QString());
    CDataFile again;
    ASSERT_EQ(again.Open(m_path, false), S_OK);
    ASSERT_EQ(again.Validate(), S_OK);
    QString problem;
    EXPECT_EQ(again.GetStorageFile().CheckAllocator(problem), S_OK);
    EXPECT_EQ(problem, QString());
    int events = 0;
    EXPECT_EQ(again.EnumEvents([&](std::uint32_t id) {
        ++events;
        CEventItem e(id);
        EXPECT_EQ(again.LoadEvent(e), S_OK) << id;
        const auto it = stored.find(id);
        if (it == stored.end())
            ADD_FAILURE() << "an event that no save returned: " << id;
        else
            EXPECT_EQ(e.GetSubject(), EventFor(it->second).GetSubject());
        return S_OK;
    }),
              S_OK);
    EXPECT_EQ(events, int(stored.size()));
    int tasks = 0;
    EXPECT_EQ(again.CountItems(2, tasks), S_OK);
    EXPECT_EQ(tasks, 1);
}

} // namespace
