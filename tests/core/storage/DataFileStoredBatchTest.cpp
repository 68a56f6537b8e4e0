// Records handed on in batches as stored, for work spread over threads: every record once, in
// the walk's order, with the bytes a read gives (read by the taker or by the walk), the batch
// before left as it was while the next is found, and the failures a read gives.
#include "core/items/ItemTestUtil.h"
#include "core/items/RecordTestUtil.h"
#include "core/storage/DataFileTestSupport.h"

#include "core/items/ItemRecord.h"
#include "core/items/ItemSummary.h"
#include "core/items/TaskItem.h"
#include "core/storage/Cipher.h"

#include <map>
#include <vector>

using namespace datafile_test;
using namespace DataFileLayout;

namespace {
constexpr int kEvents = CCalendarItem::KindEvent;
constexpr int kTasks = CCalendarItem::KindTask;

class StoredBatches : public DataFileFixture
{
  protected:
    FixedClock m_clock{At(2024, 5, 6, 9, 30)};

    // Events of every size up to one past the kept room of a record, some recurring with
    // exceptions, and a few tasks.
    void SaveItems(CDataFile &file)
    {
        for (int n = 0; n < 40; ++n) {
            CEventItem e;
            e.SetStart(At(2024, 6, 1 + n % 28, 8, 15));
            e.SetDuration(Minutes(30 + n));
            if (n % 3 == 0) {
                e.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Friday, 1, 0, e.GetStart(), CDateTime());
                e.InsertException(e.NextPatternDate(e.GetStart()));
            }
            // Two records larger than a read of many records together.
            const QString notes =
                n == 17 || n == 30 ? QString(70000, QChar(u'ü')) : QString(n * 37, QChar(u'x'));
            e.SetStoredTexts(QStringLiteral("Event %1").arg(n), notes, QString(), QString(), QString());
            ASSERT_EQ(file.SaveEvent(e), S_OK);
        }
        for (int n = 0; n < 5; ++n) {
            CTaskItem t;
            t.SetDueDate(At(2024, 7, 1 + n));
            t.SetStoredTexts(QStringLiteral("Task %1").arg(n), QString(), QString(), QString(), QString());
            ASSERT_EQ(file.SaveTask(t), S_OK);
        }
    }

    static std::vector<std::uint32_t> Walked(CDataFile &file, int kind)
    {
        std::vector<std::uint32_t> ids;
        const auto collect = [&ids](std::uint32_t id) {
            ids.push_back(id);
            return S_OK;
        };
        EXPECT_EQ(kind == kEvents ? file.EnumEvents(collect) : file.EnumTasks(collect), S_OK);
        return ids;
    }

    // Walks the batches and checks each record against a read of it, and the batch before
    // against the bytes it had when it was handed on.
    // `left` tells whether the walk leaves the records to be read by the taker (a writer's file
    // without writes held back) or reads them itself.
    static void ExpectBatchesAsRead(CDataFile &file, int kind, std::size_t size, bool left, std::size_t piece = 3)
    {
        SCOPED_TRACE(testing::Message() << "kind " << kind << ", batches of " << size << ", pieces of " << piece);
        const std::unique_ptr<CCipher> key = file.GetKey();
        ASSERT_NE(key, nullptr);
        std::vector<std::uint32_t> ids;
        const CDataFile::StoredBatch *before = nullptr;
        std::vector<std::uint32_t> beforeIds;
        std::vector<HRESULT> beforeResults;
        int calls = 0, emptyCalls = 0;
        const HRESULT hr = file.EnumStoredBatches(kind, size, [&](CDataFile::StoredBatch &batch) {
            ++calls;
            EXPECT_EQ(emptyCalls, 0) << "a batch after the last";
            if (before) {
                EXPECT_EQ(std::vector<std::uint32_t>(before->ids.begin(), before->ids.begin() + before->count),
                          beforeIds);
                EXPECT_EQ(std::vector<HRESULT>(before->results.begin(), before->results.begin() + before->count),
                          beforeResults);
            }
            if (batch.count == 0) {
                ++emptyCalls;
                return S_OK;
            }
            EXPECT_LE(batch.count, size);
            for (std::size_t i = 0; i < batch.count; ++i)
                EXPECT_EQ(batch.records[i].blockOffset != 0, left) << batch.ids[i];
            // Taken in pieces, each read into the one room.
            QByteArray room;
            for (std::size_t from = 0; from < batch.count; from += piece) {
                const std::size_t to = std::min(batch.count, from + piece);
                CDataFile::TakeStored(batch, from, to, room);
                for (std::size_t i = from; i < to; ++i) {
                    const std::uint32_t id = batch.ids[i];
                    ids.push_back(id);
                    EXPECT_EQ(batch.results[i], S_OK) << id;
                    const CDataFile::StoredBytes &bytes = batch.records[i];
                    const QByteArray seen(reinterpret_cast<const char *>(bytes.data), bytes.size);
                    QByteArray read;
                    EXPECT_EQ(file.ReadRecord(id, std::int64_t(StorageLayout::MaxRequest), read), S_OK);
                    EXPECT_EQ(seen, read) << id;

                    CItemSummary summary, loaded;
                    EXPECT_EQ(CDataFile::SummaryOfStored(kind, id, bytes, summary), S_OK);
                    EXPECT_EQ(file.LoadSummary(kind, id, loaded), S_OK);
                    EXPECT_EQ(summary.GetRecordId(), id);
                    EXPECT_EQ(summary.GetDataFileStamp(), loaded.GetDataFileStamp());
                    EXPECT_EQ(summary.GetFlags(), loaded.GetFlags());
                    if (kind == kEvents) {
                        EXPECT_EQ(summary.GetStart(), loaded.GetStart());
                    }
                    // Every item the file saved has its unique id.
                    EXPECT_TRUE(CDataFile::StoredTailShowsId(bytes, *key)) << id;
                    if (kind == kEvents) {
                        QByteArray deciphered;
                        CEventItem whole(id), direct(id);
                        EXPECT_EQ(CDataFile::EventOfStored(id, bytes, *key, deciphered, whole), S_OK);
                        EXPECT_EQ(file.LoadEvent(direct), S_OK);
                        EXPECT_EQ(ItemRecord::RecordBytes(whole), ItemRecord::RecordBytes(direct)) << id;
                        EXPECT_EQ(whole.GetRecordId(), id);
                        // Deciphered in its own room: the stored bytes stay as they were.
                        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(bytes.data), bytes.size), seen);
                    }
                }
            }
            before = &batch;
            beforeIds.assign(batch.ids.begin(), batch.ids.begin() + batch.count);
            beforeResults.assign(batch.results.begin(), batch.results.begin() + batch.count);
            return S_OK;
        });
        EXPECT_EQ(hr, S_OK);
        EXPECT_EQ(emptyCalls, 1);
        EXPECT_GT(calls, 1);
        EXPECT_EQ(ids, Walked(file, kind));
    }
};
} // namespace

TEST_F(StoredBatches, HandOnEveryRecordAsAReadGivesIt)
{
    CDataFile file;
    CreateAndOpen(file, QStringLiteral("pw"));
    SaveItems(file);
    for (std::size_t size : {std::size_t(1), std::size_t(7), std::size_t(40), std::size_t(1000)}) {
        ExpectBatchesAsRead(file, kEvents, size, true);
        ExpectBatchesAsRead(file, kTasks, size, true);
        ExpectBatchesAsRead(file, kEvents, size, true, size);
    }
    // Writes held back by a batch are not in the file yet: the records are read, and give what
    // a read gives.
    ASSERT_EQ(file.BeginBatch(), S_OK);
    CEventItem late;
    late.SetStart(At(2024, 8, 1, 9, 0));
    late.SetDuration(Hours(1));
    late.SetSubject(QStringLiteral("Held back"));
    ASSERT_EQ(file.SaveEvent(late), S_OK);
    ExpectBatchesAsRead(file, kEvents, 16, false);
    ASSERT_EQ(file.EndBatch(), S_OK);
    file.Close();

    // A reader reads every record.
    ASSERT_EQ(file.Open(m_path, true), S_OK);
    ASSERT_EQ(file.Validate(), S_OK);
    ASSERT_EQ(file.CheckPassword(QStringLiteral("pw")), S_OK);
    ExpectBatchesAsRead(file, kEvents, 9, false);
}

TEST_F(StoredBatches, DamagedRecordsGiveTheResultsOfTheirReads)
{
    CDataFile file;
    CreateAndOpen(file);
    SaveItems(file);
    const std::vector<std::uint32_t> ids = Walked(file, kEvents);
    ASSERT_GE(ids.size(), 10u);
    // A record whose block header lies about its size, one without its object, and one without
    // data.
    const std::uint32_t badSize = ids[2], gone = ids[6], empty = ids[8];
    const std::uint32_t block = ObjectOffset(file, badSize);
    ASSERT_NE(block, 0u);
    const std::uint32_t huge = 0x7FFFFFF0;
    CStorageFile &storage = file.GetStorageFile();
    ASSERT_EQ(storage.WriteAt(block - StorageLayout::BlockHeaderSize, &huge, 4), S_OK);
    ASSERT_EQ(storage.DeleteObject(gone), S_OK);
    ASSERT_EQ(file.WriteRecord(empty, QByteArray()), S_OK);

    std::map<std::uint32_t, HRESULT> seen;
    ASSERT_EQ(file.EnumStoredBatches(kEvents, 5,
                                     [&](CDataFile::StoredBatch &batch) {
                                         QByteArray room;
                                         CDataFile::TakeStored(batch, 0, batch.count, room);
                                         for (std::size_t i = 0; i < batch.count; ++i)
                                             seen[batch.ids[i]] = batch.results[i];
                                         return S_OK;
                                     }),
              S_OK);
    ASSERT_EQ(seen.size(), ids.size());
    for (std::uint32_t id : ids) {
        QByteArray read;
        HRESULT expected = file.ReadRecord(id, std::int64_t(StorageLayout::MaxRequest), read);
        if (expected == S_OK && read.isEmpty())
            expected = QV_E_BAD_DATA_TYPE;
        EXPECT_EQ(seen.at(id), expected) << id;
        if (id == badSize || id == gone || id == empty)
            EXPECT_NE(expected, S_OK) << id;
        else
            EXPECT_EQ(expected, S_OK) << id;
    }
}

TEST_F(StoredBatches, AFailedCallEndsTheWalkAndOlderRecordsAreNotHandedOn)
{
    {
        CDataFile file;
        CreateAndOpen(file);
        SaveItems(file);
        int calls = 0;
        std::size_t lastCount = 99;
        EXPECT_EQ(file.EnumStoredBatches(kEvents, 8,
                                         [&](CDataFile::StoredBatch &batch) {
                                             ++calls;
                                             lastCount = batch.count;
                                             return calls == 2 ? QV_E_INTERNAL : S_OK;
                                         }),
                  QV_E_INTERNAL);
        EXPECT_EQ(calls, 3);
        EXPECT_EQ(lastCount, 0u); // the walk still ends with the empty batch
        EXPECT_EQ(file.EnumStoredBatches(0, 8, [](CDataFile::StoredBatch &) { return S_OK; }), QV_E_CANCELLED);
    }
    m_path = m_dir.filePath(QStringLiteral("older.qvd"));
    CreateOlderFormatFile(OlderEventRecord("Old choir", At(2009, 3, 3, 18, 0)));
    CDataFile file;
    ASSERT_EQ(file.Open(m_path, false), S_OK);
    ASSERT_EQ(file.Validate(), QV_E_BAD_VERSION);
    int calls = 0;
    EXPECT_EQ(file.EnumStoredBatches(kEvents, 8,
                                     [&calls](CDataFile::StoredBatch &) {
                                         ++calls;
                                         return S_OK;
                                     }),
              S_FALSE);
    EXPECT_EQ(calls, 0);
}

// The open reads a series' reminders from the fields before its texts: they find the same
// reminders as the whole record, whatever its exceptions hold, and a record that does not read
// that way gives an error (its whole read then tells what is wrong). Whether a live exception
// has a reminder of its own, read from a few words of each, agrees with the whole record too.
TEST_F(StoredBatches, ReminderFieldsFindWhatTheWholeRecordFinds)
{
    CDataFile file;
    CreateAndOpen(file, QStringLiteral("pw"));
    const CDateTime first = At(2024, 6, 3, 9, 0);
    const auto series = [&](int shape) {
        CEventItem e = MakeSeries(first, Hours(1), Recur::Weekly | Recur::ByDate | Recur::Monday, 1);
        e.SetReminder(shape % 2 == 0 && shape < 7, Minutes(10));
        const int exceptions = shape == 3 ? 12 : shape == 4 || shape == 8 ? 2 : 1;
        CDateTime key = first;
        for (int i = 0; i < exceptions; ++i) {
            key = e.NextPatternDate(key);
            CRecurrenceException *x = e.GetException(key, true);
            x->newStart = key + Hours(2 + i % 3);
            x->duration = Hours(1);
            // Own reminders, a deleted occurrence and texts of every length: past the first
            // guess of how far the exceptions reach, for one and for many of them.
            // Shapes 7 and 8: a series that reminds only through exceptions, and none of its
            // live ones has a reminder.
            x->SetReminder(shape == 8 ? i == 1 : shape != 7 && i % 3 != 1, Minutes(5 + i));
            x->SetDeleted((shape == 2 || shape == 8) && i == 0);
            x->SetSubject(true, QStringLiteral("Moved %1").arg(i));
            x->SetNotes(true, QString(shape == 3 ? 300 : shape == 4 ? 5000 : 3, QChar(u'ä')));
        }
        if (shape == 5)
            e.SetSnooze(At(2024, 6, 17, 8, 55), e.NextPatternDate(first), Minutes(5), At(2024, 6, 17, 8, 50));
        else if (shape == 6)
            e.SetHandledUpTo(At(2024, 6, 20));
        e.SetStoredTexts(QStringLiteral("Series %1").arg(shape), QString(400, QChar(u'n')), QString(), QString(),
                         QString());
        return e;
    };
    for (int shape = 0; shape < 9; ++shape) {
        CEventItem e = series(shape);
        ASSERT_EQ(file.SaveEvent(e), S_OK);
    }
    const std::unique_ptr<CCipher> key = file.GetKey();
    ASSERT_NE(key, nullptr);
    int checked = 0;
    const auto compare = [&](CDataFile::StoredBatch &batch, bool damaged) {
        QByteArray room;
        CDataFile::TakeStored(batch, 0, batch.count, room);
        for (std::size_t i = 0; i < batch.count; ++i) {
            const std::uint32_t id = batch.ids[i];
            SCOPED_TRACE(testing::Message() << "record " << id);
            CItemSummary summary;
            ASSERT_EQ(CDataFile::SummaryOfStored(kEvents, id, batch.records[i], summary), S_OK);
            QByteArray deciphered;
            CEventItem whole(id), part(id);
            const HRESULT read = CDataFile::EventRemindersOfStored(id, batch.records[i], *key,
                                                                   summary.GetExceptionCount(), deciphered, part);
            bool reminds = false;
            const HRESULT quick = CDataFile::SeriesExceptionsRemindOfStored(
                batch.records[i], *key, summary.GetExceptionCount(), reminds);
            if (damaged) {
                EXPECT_NE(read, S_OK);
                EXPECT_NE(quick, S_OK);
                EXPECT_NE(CDataFile::EventOfStored(id, batch.records[i], *key, deciphered, whole), S_OK);
                ++checked;
                continue;
            }
            ASSERT_EQ(read, S_OK);
            ASSERT_EQ(CDataFile::EventOfStored(id, batch.records[i], *key, deciphered, whole), S_OK);
            ASSERT_EQ(part.GetExceptionCount(), whole.GetExceptionCount());
            bool ownReminder = false;
            for (int x = 0; x < whole.GetExceptionCount(); ++x)
                ownReminder |= whole.GetExceptionAt(x)->HasOwnReminder() && !whole.GetExceptionAt(x)->IsDeleted();
            ASSERT_EQ(quick, S_OK);
            EXPECT_EQ(reminds, ownReminder);
            for (int x = 0; x < whole.GetExceptionCount(); ++x) {
                EXPECT_EQ(part.GetExceptionAt(x)->keyDate, whole.GetExceptionAt(x)->keyDate);
                EXPECT_EQ(part.GetExceptionAt(x)->newStart, whole.GetExceptionAt(x)->newStart);
                EXPECT_EQ(part.GetExceptionAt(x)->stateFlags, whole.GetExceptionAt(x)->stateFlags);
            }
            for (int day = 0; day < 60; day += 3) {
                for (const int mode : {0, 1}) {
                    const CDateTime at = At(2024, 6, 1) + CDateSpan(day + 0.4);
                    CDateTime t1, k1, t2, k2;
                    bool s1 = false, s2 = false;
                    const bool f1 = part.FindReminder(mode, at, t1, k1, s1);
                    const bool f2 = whole.FindReminder(mode, at, t2, k2, s2);
                    EXPECT_EQ(f1, f2) << "mode " << mode << " day " << day;
                    if (f1 && f2) {
                        EXPECT_EQ(t1, t2);
                        EXPECT_EQ(k1, k2);
                        EXPECT_EQ(s1, s2);
                    }
                }
            }
            ++checked;
        }
    };
    const auto walk = [&](bool damaged) {
        return file.EnumStoredBatches(kEvents, 3, [&](CDataFile::StoredBatch &b) {
            compare(b, damaged);
            return S_OK;
        });
    };
    ASSERT_EQ(walk(false), S_OK);
    EXPECT_EQ(checked, 9);

    // Every record claims more exceptions than it holds.
    const std::uint32_t claimed = 40;
    for (const std::uint32_t id : Walked(file, kEvents))
        ASSERT_EQ(file.GetStorageFile().WriteAt(ObjectOffset(file, id) + 56, &claimed, 4), S_OK);
    checked = 0;
    ASSERT_EQ(walk(true), S_OK);
    EXPECT_EQ(checked, 9);
}
