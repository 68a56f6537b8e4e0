// The document's start-up housekeeping writes into the user's own file as one batch: items
// written by other tools get their unique ids with a few syncs in all, and a power loss at any
// point of it keeps every item that was there.
#include "core/document/DocumentTestSupport.h"
#include "core/storage/RecordingFileIo.h"
#include "core/storage/StorageTestSupport.h"

#include "core/storage/MemoryStream.h"

#include <QFile>
#include <cstring>
#include <random>
#include <set>

using namespace document_test;
using storage_test::RecordingFileIo;

namespace {

using DocumentBulkWrite = DocumentFixture;

// Stores an event as another tool would have: without a unique id.
void StoreWithoutUniqueId(CDataFile &file, int n)
{
    CEventItem e;
    e.SetSubject(QStringLiteral("Imported %1").arg(n));
    e.SetStart(At(2025, 6, 1 + n % 28, 9, 0));
    e.SetDuration(Hours(1));
    e.SetNotes(QStringLiteral("Carried over from the old calendar. ").repeated(n % 7));
    CMemoryStream stream;
    stream.Reserve(e.GetStreamSize());
    e.Write(stream);
    std::uint32_t length = 0;
    std::memcpy(&length, stream.GetBuffer() + 4, 4);
    stream.Reserve(length - stream.GetPosition());
    std::uint32_t id = 0;
    ASSERT_EQ(file.AllocateId(DataFileLayout::EventCollection, id), S_OK);
    ASSERT_EQ(file.WriteRecord(
                  id, QByteArray(reinterpret_cast<const char *>(stream.GetBuffer()), qsizetype(length))),
              S_OK);
    ASSERT_EQ(file.SetSlotValue(id, DataFileLayout::SlotEvent), S_OK);
}

// The subjects of a file's events; "unreadable" for an event that does not load.
std::multiset<QString> Subjects(const QString &path, std::string &problem)
{
    std::multiset<QString> subjects;
    CDataFile file;
    file.SetWriteThrough(false);
    if (file.Open(path, false) != S_OK || file.Validate() != S_OK) {
        problem = "does not open";
        return subjects;
    }
    file.EnumEvents([&](std::uint32_t id) {
        CEventItem e(id);
        subjects.insert(file.LoadEvent(e) == S_OK ? e.GetSubject() : QStringLiteral("unreadable"));
        return S_OK;
    });
    return subjects;
}

} // namespace

TEST_F(DocumentBulkWrite, MissingUniqueIdsSurviveAPowerLossWhileTheyAreFilledIn)
{
    constexpr int kCount = 40;
    CreateFile();
    {
        CDataFile file;
        ASSERT_EQ(file.Open(m_path, false), S_OK);
        ASSERT_EQ(file.Validate(), S_OK);
        file.SetWriteThrough(false);
        for (int n = 0; n < kCount; ++n)
            StoreWithoutUniqueId(file, n);
        ASSERT_EQ(file.Flush(), S_OK);
    }
    std::string problem;
    const std::multiset<QString> expected = Subjects(m_path, problem);
    ASSERT_EQ(expected.size(), std::size_t(kCount));

    RecordingFileIo recorder(storage_test::ReadWholeFile(m_path));
    m_doc.GetDataFile().GetStorageFile().SetFileIo(&recorder);
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    m_doc.GetDataFile().GetStorageFile().SetFileIo(nullptr);
    int withIds = 0;
    m_doc.GetDataFile().EnumEvents([&](std::uint32_t id) {
        CEventItem e(id);
        withIds += m_doc.LoadEvent(e) == S_OK && !e.GetUniqueId().isEmpty();
        return S_OK;
    });
    EXPECT_EQ(withIds, kCount);
    m_doc.CloseCalendarFile();
    const std::vector<RecordingFileIo::Epoch> epochs = recorder.Finish();
    // A sync or two per item would be some hundred; a batch needs a handful.
    EXPECT_LT(epochs.size(), 20u);

    // The power goes at any sync: none, all or some of the writes since it reached the disk.
    const QString lost = m_dir.filePath(QStringLiteral("lost.qvd"));
    std::mt19937 rng(35);
    for (std::size_t e = 0; e < epochs.size(); ++e) {
        const RecordingFileIo::Epoch &epoch = epochs[e];
        for (int variant = 0; variant < 12; ++variant) {
            QByteArray image = epoch.durable;
            for (const RecordingFileIo::Written &w : epoch.writes) {
                if (variant == 1 || (variant > 1 && rng() % 2))
                    RecordingFileIo::Apply(image, w);
            }
            QFile::remove(lost);
            QFile out(lost);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(image);
            out.close();
            problem.clear();
            const std::multiset<QString> found = Subjects(lost, problem);
            ASSERT_EQ(problem, std::string()) << "sync " << e << ", variant " << variant;
            ASSERT_EQ(found, expected) << "sync " << e << ", variant " << variant;
        }
    }
}
