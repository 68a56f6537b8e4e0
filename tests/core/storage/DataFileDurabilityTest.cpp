// What a data file promises beyond a single save: a protected file opened without its key
// takes no change at all, and in write-through mode a header change is on the disk when it
// returns, its folder too for a new file.
#include "core/storage/DataFileTestSupport.h"
#include "core/storage/RecordingFileIo.h"

#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/storage/FolderSync.h"

#include <functional>
#include <string>
#include <vector>

using namespace datafile_test;
using namespace DataFileLayout;
using storage_test::RecordingFileIo;

namespace {

class DataFileWithoutKey : public DataFileFixture
{
  protected:
    void SetUp() override
    {
        DataFileFixture::SetUp();
        CDataFile file;
        CreateAndOpen(file, QStringLiteral("secret"));
        CEventItem event;
        event.SetSubject(QStringLiteral("Dentist"));
        event.SetStart(CDateTime(46000.5));
        ASSERT_EQ(file.SaveEvent(event), S_OK);
        m_eventId = event.GetRecordId();
        CTaskItem task;
        task.SetSubject(QStringLiteral("Taxes"));
        ASSERT_EQ(file.SaveTask(task), S_OK);
        m_taskId = task.GetRecordId();
        ASSERT_EQ(file.Close(), S_OK);
    }

    std::uint32_t m_eventId = 0;
    std::uint32_t m_taskId = 0;
};

} // namespace

TEST_F(DataFileWithoutKey, EveryChangeIsRefusedAndTheFileStaysAsItWas)
{
    // A second file with the same key, for the copy (a backup's way in).
    const QString otherPath = m_dir.filePath(QStringLiteral("other.qvd"));
    ASSERT_EQ(CDataFile().Create(otherPath, QStringLiteral("Other"), QStringLiteral("secret")), S_OK);
    CDataFile other;
    ASSERT_EQ(other.Open(otherPath, false), S_OK);
    ASSERT_EQ(other.Validate(), S_OK);
    ASSERT_EQ(other.CheckPassword(QStringLiteral("secret")), S_OK);

    CDataFile file;
    ASSERT_EQ(file.Open(m_path, false), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    ASSERT_EQ(file.GetPasswordState(), CDataFile::PasswordRequired);
    const QByteArray before = ReadWholeFile(m_path);

    struct Call
    {
        const char *name;
        std::function<HRESULT()> run;
    };
    std::uint32_t newId = 0;
    const Call calls[] = {
        {"DeleteEvent", [&] { return file.DeleteEvent(m_eventId); }},
        {"DeleteTask", [&] { return file.DeleteTask(m_taskId); }},
        {"SetSlotValue", [&] { return file.SetSlotValue(m_eventId, SlotFree); }},
        {"AllocateId", [&] { return file.AllocateId(EventCollection, newId); }},
        {"SetTitle", [&] { return file.SetTitle(QStringLiteral("Renamed")); }},
        {"SetLastBackupTime", [&] { return file.SetLastBackupTime(CDateTime(46001.0)); }},
        {"SetBackupFlag", [&] { return file.SetBackupFlag(true); }},
        {"SetConvertedFlag", [&] { return file.SetConvertedFlag(true); }},
        {"WriteFormatVersion", [&] { return file.WriteFormatVersion(kCurrentFormatVersion); }},
        {"CopyObjectBytes into it", [&] { return other.CopyObjectBytes(kFixedItemTypes, file, kFixedItemTypes); }},
        {"WriteRecord of nothing", [&] { return file.WriteRecord(m_eventId, QByteArray()); }},
        {"WriteFixedObject", [&] { return file.WriteFixedObject(kFixedItemTypes, MakeRecord(1, 40)); }},
        {"SaveEvent",
         [&] {
             CEventItem e;
             e.SetSubject(QStringLiteral("New"));
             return file.SaveEvent(e);
         }},
        {"engine SetPassword", [&] { return file.GetStorageFile().SetPassword(QString()); }},
        {"engine DeleteObject", [&] { return file.GetStorageFile().DeleteObject(m_eventId); }},
        {"engine ReplaceObjectData",
         [&] { return file.GetStorageFile().ReplaceObjectData(m_eventId, "x", 1); }},
        {"engine SetObjectOffset", [&] { return file.GetStorageFile().SetObjectOffset(m_eventId, 0); }},
    };
    for (const Call &call : calls) {
        EXPECT_EQ(call.run(), QV_E_ENCIPHER) << call.name;
        EXPECT_EQ(ReadWholeFile(m_path), before) << call.name << " changed the file";
    }
    EXPECT_EQ(file.GetTitle(), QStringLiteral("Test calendar"));

    // With the key checked the same calls go through.
    ASSERT_EQ(file.CheckPassword(QStringLiteral("secret")), S_OK);
    EXPECT_EQ(file.SetTitle(QStringLiteral("Renamed")), S_OK);
    EXPECT_EQ(file.DeleteEvent(m_eventId), S_OK);
    int events = -1;
    ASSERT_EQ(file.CountItems(1, events), S_OK);
    EXPECT_EQ(events, 0);
}

TEST_F(DataFileWithoutKey, AReaderAndAFileWithoutPasswordAreNotHeldBack)
{
    CDataFile reader;
    ASSERT_EQ(reader.Open(m_path, true), S_OK);
    ASSERT_EQ(reader.Validate(), S_OK);
    // A reader's writes never reach the file; it is refused for the same reason as a writer.
    EXPECT_EQ(reader.SaveEvent(*std::make_unique<CEventItem>()),
              HresultFromSystem(SystemError::AccessDenied));
    reader.Close();

    const QString plainPath = m_dir.filePath(QStringLiteral("plain.qvd"));
    ASSERT_EQ(CDataFile().Create(plainPath, QStringLiteral("Plain"), QString()), S_OK);
    CDataFile plain;
    ASSERT_EQ(plain.Open(plainPath, false), S_OK);
    // Even before Validate probes the empty password, a file without one takes changes.
    EXPECT_EQ(plain.SetTitle(QStringLiteral("Still plain")), S_OK);
    ASSERT_EQ(plain.Validate(), S_OK);
    CEventItem e;
    e.SetSubject(QStringLiteral("Lunch"));
    EXPECT_EQ(plain.SaveEvent(e), S_OK);
}

// In write-through mode a header change returns only once it is on the disk: a power loss
// right after it keeps it.
TEST_F(DataFileFixture, HeaderChangesAreDurableWhenTheyReturn)
{
    struct Field
    {
        const char *name;
        std::function<HRESULT(CDataFile &)> change;
        std::function<bool(CDataFile &)> changed;
    };
    const Field fields[] = {
        {"title", [](CDataFile &f) { return f.SetTitle(QStringLiteral("Family")); },
         [](CDataFile &f) { return f.GetTitle() == QStringLiteral("Family"); }},
        {"last backup time", [](CDataFile &f) { return f.SetLastBackupTime(CDateTime(46100.25)); },
         [](CDataFile &f) { return f.GetLastBackupTime() == CDateTime(46100.25); }},
        {"backup flag", [](CDataFile &f) { return f.SetBackupFlag(true); },
         [](CDataFile &f) { return f.IsBackupCopy(); }},
        {"converted flag", [](CDataFile &f) { return f.SetConvertedFlag(true); },
         [](CDataFile &f) { return f.IsConverted(); }},
    };
    CDataFile file;
    CreateAndOpen(file);
    ASSERT_TRUE(file.GetWriteThrough());
    ASSERT_EQ(file.Flush(), S_OK);
    for (const Field &field : fields) {
        RecordingFileIo recorder(ReadWholeFile(m_path));
        file.GetStorageFile().SetFileIo(&recorder);
        ASSERT_EQ(field.change(file), S_OK) << field.name;
        file.GetStorageFile().SetFileIo(nullptr);
        const std::vector<RecordingFileIo::Epoch> epochs = recorder.Finish();
        // The power goes now: only what was synced is there.
        EXPECT_TRUE(epochs.back().writes.empty()) << field.name << " was not synced";
        const QString lost = m_dir.filePath(QStringLiteral("lost.qvd"));
        QFile::remove(lost);
        QFile out(lost);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(epochs.back().durable);
        out.close();
        CDataFile after;
        ASSERT_EQ(after.Open(lost, true), S_OK);
        EXPECT_TRUE(field.changed(after)) << field.name << " is lost";
    }
}

TEST(FolderSync, SyncsTheFolderOfAPathAndReportsAMissingOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(SyncFolderOf(dir.filePath(QStringLiteral("calendar.qvd"))), S_OK);
    EXPECT_NE(SyncFolderOf(dir.filePath(QStringLiteral("gone/calendar.qvd"))), S_OK);
}

// Without write-through a power loss can cost items that were in the file long before, so only
// new files are written that way. Turning it off on a file open for writing that holds items is
// counted, so that the tests of the paths that write new files can see that none does it to a
// calendar; a new file, a reader and turning it on again are not counted.
TEST_F(DataFileFixture, TurningWriteThroughOffOverItemsIsCounted)
{
    CDataFile file;
    CreateAndOpen(file);
    const int before = CDataFile::NonDurableOverItemsCount();
    file.SetWriteThrough(false);
    file.SetWriteThrough(true);
    EXPECT_EQ(CDataFile::NonDurableOverItemsCount(), before) << "a new file";
    CTaskItem task;
    task.SetSubject(QStringLiteral("Taxes"));
    ASSERT_EQ(file.SaveTask(task), S_OK);
    file.SetWriteThrough(false);
    EXPECT_EQ(CDataFile::NonDurableOverItemsCount(), before + 1) << "a file with a task";
    file.SetWriteThrough(true);
    ASSERT_EQ(file.Close(), S_OK);
    CDataFile reader;
    ASSERT_EQ(reader.Open(m_path, true), S_OK);
    reader.SetWriteThrough(false);
    EXPECT_EQ(CDataFile::NonDurableOverItemsCount(), before + 1) << "a reader";
}
