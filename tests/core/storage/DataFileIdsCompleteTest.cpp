// The version block's mark that every event and task record carries its unique id: it rides
// along with every rewrite of the block, and whatever could store an item without an id clears
// it on the disk before the record is there.
#include "core/items/ItemTestUtil.h"
#include "core/storage/DataFileTestSupport.h"

#include "common/RecordWithoutId.h"
#include "core/items/TaskItem.h"
#include "core/storage/BulkWrite.h"
#include "core/storage/VersionBlock.h"

#include <functional>

using namespace datafile_test;
using namespace DataFileLayout;

namespace {

// Builds an hour-long meeting at 9:00 on the (2 + n)th of April 2024, so n = 0 gives the 2nd and n
// = 4 the 6th; its subject carries n, and it sets no unique id, leaving that to the save.
CEventItem Meeting(int n)
{
    CEventItem e;
    e.SetSubject(QStringLiteral("Meeting %1").arg(n));
    e.SetStart(At(2024, 4, 2 + n, 9, 0));
    e.SetDuration(Hours(1));
    return e;
}

// What a second, read-only open finds on the disk now.
bool MarkOnDisk(const QString &path)
{
    // A separate read-only open is used so the answer comes from the version block as written to
    // disk, not from the writer's in-memory flag; EXPECT is used because a function returning a
    // value cannot use ASSERT.
    CDataFile reader;
    EXPECT_EQ(reader.Open(path, true), S_OK);
    EXPECT_EQ(reader.Validate(), S_OK);
    return reader.UniqueIdsComplete();
}

// The fixture keeps the stored event and task, with the record ids and unique ids their saves gave
// them, so each case can reread or rewrite the same records.
class IdsComplete : public DataFileFixture
{
  public:
    // A file with an event and a task stored as the program stores them, marked.
    void MakeMarkedFile(CDataFile &file)
    {
        CreateAndOpen(file);
        m_event = Meeting(0);
        ASSERT_EQ(file.SaveEvent(m_event), S_OK);
        m_task.SetSubject(QStringLiteral("Report"));
        ASSERT_EQ(file.SaveTask(m_task), S_OK);
        // The saves above gave both items ids, yet the file is still unmarked: only
        // SetUniqueIdsComplete(true) sets the mark.
        ASSERT_FALSE(file.UniqueIdsComplete()); // a new file says nothing yet
        ASSERT_EQ(file.SetUniqueIdsComplete(true), S_OK);
        ASSERT_TRUE(file.UniqueIdsComplete());
    }

    CEventItem m_event;
    CTaskItem m_task;
};

} // namespace

// Each of three change records (none, a redo with a pending change, a pending change alone) is
// encoded with and without the mark and decoded again, checking that the mark round-trips and the
// record's fields are untouched.
TEST(VersionBlockIdsMark, RidesAlongWithEveryChangeRecordAndOlderBlocksLackIt)
{
    EntryIntent none;
    EntryIntent redo;
    // Every redo field gets its own nonzero value, so a field overwritten or shifted by the mark
    // would show up as a mismatch below.
    redo.active = redo.redo = true;
    redo.id = 0x12345;
    redo.before = {0x19, 0x08, 0, 0, 1};
    redo.after = {0x29, 0x10, 0, 0, 1};
    redo.check = 0xDEADBEEF;
    redo.pendingActive = true;
    redo.pendingId = 0xFFFFFF;
    redo.pendingAfter = {0x39, 0x30, 0x40, 0, 1};
    EntryIntent pendingOnly;
    pendingOnly.pendingActive = true;
    pendingOnly.pendingId = 17;
    pendingOnly.pendingAfter = {0, 0, 0, 0, 0};
    for (const EntryIntent *intent : {&none, &redo, &pendingOnly}) {
        for (const bool mark : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "change " << intent->Any() << intent->redo << ", mark " << mark);
            VersionBlock block;
            ASSERT_TRUE(EncodeVersionBlock(kCurrentFormatVersion, block, intent, mark));
            std::uint32_t version = 0;
            EntryIntent out;
            // The flag starts opposite to the expected result, so the check that follows proves
            // the decoder wrote it rather than leaving it alone.
            bool read = !mark;
            ASSERT_EQ(DecodeVersionBlock(block, version, &out, &read), S_OK);
            EXPECT_EQ(version, kCurrentFormatVersion);
            EXPECT_EQ(read, mark);
            // The change record reads as it did without the mark.
            EXPECT_EQ(out.active, intent->active);
            EXPECT_EQ(out.redo, intent->redo);
            EXPECT_EQ(out.pendingActive, intent->pendingActive);
            // The id, before, after and check fields are compared only for an active change, and
            // the pending fields only when a pending change is present.
            if (intent->active) {
                EXPECT_EQ(out.id, intent->id);
                EXPECT_EQ(out.before, intent->before);
                EXPECT_EQ(out.after, intent->after);
                EXPECT_EQ(out.check, intent->check);
            }
            if (intent->pendingActive) {
                EXPECT_EQ(out.pendingId, intent->pendingId);
                EXPECT_EQ(out.pendingAfter, intent->pendingAfter);
            }
            // Still sealed by the check value.
            VersionBlock damaged = block;
            // Flipping a single bit in the encoded block must make the decode fail, showing the
            // mark lies under the same check value as the rest of the block.
            damaged[21] ^= 0x40;
            EXPECT_EQ(DecodeVersionBlock(damaged, version, &out, &read), QV_E_CORRUPT_CONTACT);
        }
    }
    // A block written by a program that does not know the mark: not known.
    VersionBlock older;
    // Encoding with no change record and no mark argument gives the block an unaware program
    // writes; the flag starts true, so a false result proves the decoder reports the mark as not
    // known.
    ASSERT_TRUE(EncodeVersionBlock(kCurrentFormatVersion, older));
    std::uint32_t version = 0;
    bool read = true;
    ASSERT_EQ(DecodeVersionBlock(older, version, nullptr, &read), S_OK);
    EXPECT_FALSE(read);
}

// Each case starts from a fresh marked file, runs one write, then compares both the open file's
// flag and a separate reader's view of the disk with the case's expected outcome.
TEST_F(IdsComplete, EveryWriterThatMayStoreAnItemWithoutItsIdClearsTheMark)
{
    struct Case
    {
        const char *name;
        bool kept;
        // The write receives the fixture so it can reach the stored event and task.
        std::function<void(CDataFile &, IdsComplete &)> write;
    };
    const Case cases[] = {
        {"an event saved without an id gets one", true,
         [](CDataFile &f, IdsComplete &) {
             CEventItem e = Meeting(1);
             ASSERT_EQ(f.SaveEvent(e), S_OK);
             ASSERT_FALSE(e.GetUniqueId().isEmpty());
         }},
        {"an update of an item", true,
         [](CDataFile &f, IdsComplete &t) {
             t.m_task.SetSubject(QStringLiteral("Report, second draft"));
             ASSERT_EQ(f.SaveTask(t.m_task), S_OK);
         }},
        {"a raw record that ends in its id", true,
         [](CDataFile &f, IdsComplete &t) {
             QByteArray record;
             // Reads the event's stored bytes and writes them back unchanged; because the record
             // ends in its id, the mark is kept.
             ASSERT_EQ(f.ReadRecord(t.m_event.GetRecordId(), -1, record), S_OK);
             ASSERT_EQ(f.WriteRecord(t.m_event.GetRecordId(), record), S_OK);
         }},
        {"a list of the file's own", true,
         [](CDataFile &f, IdsComplete &) { ASSERT_EQ(f.WriteFixedObject(kFixedItemTypes, MakeRecord(9, 40)), S_OK); }},
        {"summaries read", true,
         [](CDataFile &f, IdsComplete &t) {
             CEventItem e(t.m_event.GetRecordId());
             ASSERT_EQ(f.LoadEventSummary(e), S_OK);
         }},
        {"a raw event record without an id", false,
         [](CDataFile &f, IdsComplete &t) {
             ASSERT_EQ(f.WriteRecord(t.m_event.GetRecordId(), RecordWithoutId(t.m_event)), S_OK);
         }},
        {"a raw task record without an id in a new slot", false,
         [](CDataFile &f, IdsComplete &t) {
             std::uint32_t id = 0;
             // A new task slot is allocated, given a record that lacks an id, and only then
             // labelled as a task; the mark must already be cleared by the end.
             ASSERT_EQ(f.AllocateId(TaskCollection, id), S_OK);
             ASSERT_EQ(f.WriteRecord(id, RecordWithoutId(t.m_task)), S_OK);
             ASSERT_EQ(f.SetSlotValue(id, SlotTask), S_OK);
         }},
        {"a record of another writer's bytes", false,
         [](CDataFile &f, IdsComplete &t) {
             // Writes bytes that did not come from an item save into the record id just after the
             // event's.
             ASSERT_EQ(f.WriteRecord(t.m_event.GetRecordId() + 1, MakeRecord(3, 300)), S_OK);
         }},
        {"the format version written again (a conversion)", false,
         [](CDataFile &f, IdsComplete &) { ASSERT_EQ(f.WriteFormatVersion(kCurrentFormatVersion), S_OK); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the previous case's file so every case begins with a new file at the same path.
        QFile::remove(m_path);
        CDataFile file;
        ASSERT_NO_FATAL_FAILURE(MakeMarkedFile(file));
        ASSERT_NO_FATAL_FAILURE(c.write(file, *this));
        EXPECT_EQ(file.UniqueIdsComplete(), c.kept);
        EXPECT_EQ(MarkOnDisk(m_path), c.kept);
        // Closing here lets the next case remove the file.
        file.Close();
    }
}

TEST_F(IdsComplete, AWholeLoadThatFindsAnItemWithoutItsIdClearsAMarkThatWasWrong)
{
    CDataFile file;
    ASSERT_NO_FATAL_FAILURE(MakeMarkedFile(file));
    // Another program's write that left the version block with the mark (a damaged file).
    ASSERT_EQ(file.WriteRecord(m_task.GetRecordId(), RecordWithoutId(m_task)), S_OK);
    file.Close();
    VersionBlock marked;
    // Patching a marked version block over the file restores the mark that the id-less write had
    // cleared, leaving a file whose mark is wrong.
    ASSERT_TRUE(EncodeVersionBlock(kCurrentFormatVersion, marked, nullptr, true));
    PatchFile(m_path, StorageLayout::VersionBlockOffset,
              QByteArray(reinterpret_cast<const char *>(marked.data()), qsizetype(marked.size())));
    {
        // A reader changes nothing.
        CDataFile reader;
        // Opened read-only, a load that finds the task without its id leaves the mark set, both
        // before and after the load.
        ASSERT_EQ(reader.Open(m_path, true), S_OK);
        ASSERT_EQ(reader.Validate(), S_OK);
        ASSERT_TRUE(reader.UniqueIdsComplete());
        CTaskItem task(m_task.GetRecordId());
        ASSERT_EQ(reader.LoadTask(task), S_OK);
        EXPECT_TRUE(task.GetUniqueId().isEmpty());
        EXPECT_TRUE(reader.UniqueIdsComplete());
    }
    ASSERT_EQ(file.Open(m_path, false), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    ASSERT_TRUE(file.UniqueIdsComplete());
    CEventItem event(m_event.GetRecordId());
    ASSERT_EQ(file.LoadEvent(event), S_OK);
    // Loading the event, which has its id, leaves the mark set; only the task load that follows
    // clears it, both in memory and on disk.
    EXPECT_TRUE(file.UniqueIdsComplete());
    CTaskItem task(m_task.GetRecordId());
    ASSERT_EQ(file.LoadTask(task), S_OK);
    EXPECT_FALSE(file.UniqueIdsComplete());
    EXPECT_FALSE(MarkOnDisk(m_path));
}

TEST_F(IdsComplete, TheMarkOutlivesDurableSavesAndItsClearingInABatchIsOnTheDiskAtOnce)
{
    CDataFile file;
    ASSERT_NO_FATAL_FAILURE(MakeMarkedFile(file));
    // Saves that put their change record into the version block keep the mark, also when a
    // later open finishes the change.
    for (int n = 1; n <= 3; ++n) {
        CEventItem e = Meeting(n);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
    }
    // Checked while the writer is still open, so the mark must survive each save's change record
    // already on the disk.
    EXPECT_TRUE(MarkOnDisk(m_path));
    file.Close();
    // Reopening finishes any change record left in the version block, and the mark still holds
    // afterwards.
    ASSERT_EQ(file.Open(m_path, false), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    EXPECT_TRUE(file.UniqueIdsComplete());

    {
        CBulkWrite batch(file);
        CEventItem e = Meeting(4);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
        // Inside the batch, a save that stores an id does not disturb the on-disk mark.
        EXPECT_TRUE(MarkOnDisk(m_path));
        ASSERT_EQ(file.WriteRecord(m_event.GetRecordId(), RecordWithoutId(m_event)), S_OK);
        // Before the commit writes the entry that names the record.
        EXPECT_FALSE(MarkOnDisk(m_path));
        ASSERT_EQ(batch.Finish(), S_OK);
    }
    EXPECT_FALSE(file.UniqueIdsComplete());
    EXPECT_FALSE(MarkOnDisk(m_path));

    // A reader sets nothing; a copy of the file starts without the mark, whatever its source said.
    ASSERT_EQ(file.SetUniqueIdsComplete(true), S_OK);
    const QString copyPath = m_dir.filePath(QStringLiteral("copy.qvd"));
    CDataFile copy;
    ASSERT_EQ(copy.CopyToNewFile(copyPath, file), S_OK);
    EXPECT_FALSE(copy.UniqueIdsComplete());
    copy.Close();
    EXPECT_FALSE(MarkOnDisk(copyPath));
    file.Close();
    CDataFile reader;
    ASSERT_EQ(reader.Open(copyPath, true), S_OK);
    ASSERT_EQ(reader.Validate(), S_OK);
    // On a read-only open, setting the mark fails and the flag stays false.
    EXPECT_NE(reader.SetUniqueIdsComplete(true), S_OK);
    EXPECT_FALSE(reader.UniqueIdsComplete());
}
