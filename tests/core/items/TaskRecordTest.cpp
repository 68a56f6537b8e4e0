// Task record: sizes and padding, the plain block's bytes, round trips, summary reads,
// damaged records and the older layout.
#include "core/items/ItemTestUtil.h"
#include "core/items/RecordTestUtil.h"

#include "core/items/ItemRecord.h"
#include "core/items/TaskItem.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Tag written at offset 0 of the plain block and again at offset 164, the head of the second
// block; the readers refuse a record whose tag differs here as badClass.
constexpr std::uint32_t kTag = 0xA101971E;

// Sets every stored field to a value that differs from a new task's, so a field dropped, swapped
// or defaulted by Write or Read shows up in the byte and round-trip tests. The subject holds a
// non-ASCII character and the notes a CR LF pair, so text encoding is covered too.
CTaskItem PopulatedTask()
{
    CTaskItem t;
    t.SetDueDate(At(2024, 5, 31));
    t.SetStartDate(At(2024, 5, 20));
    t.SetCompletionDate(At(2024, 5, 25));
    // The end date is given as a bare day, yet PlainBlockBytes expects 2025-01-01 23:59:59, so the
    // stored pattern end is moved to the last second of its day.
    t.SetRecurrence(Recur::Monthly | Recur::NthWeekday | Recur::Friday | Recur::Last | Recur::HasEndDate, 1,
                    0, At(2024, 1, 26), At(2025, 1, 1));
    t.SetFlags(t.GetFlags() | CCalendarItem::FlagReminder | CCalendarItem::FlagSnoozed |
               CCalendarItem::FlagOwnSound | CCalendarItem::FlagLocked | CTaskItem::TF_COMPLETED);
    t.SetReservedValue(0x0BADF00D);
    t.SetDataFileStamp(0x10203040);
    t.SetReminderTime(At(2024, 5, 31, 8, 0));
    t.SetStatus(CTaskItem::StatusAwaiting);
    t.SetPriority(CTaskItem::PriorityHigh);
    t.SetPercentComplete(60);
    t.SetCreatedTime(At(2024, 1, 20, 10, 11, 12));
    t.SetModified(At(2024, 5, 21, 13, 14, 15));
    t.SetKeepMark(2);
    // Spans are stored as fractions of a day: three hours is written as 3.0 / 24 and ten minutes
    // as 10.0 / 1440.
    t.SetReminderLead(Hours(3));
    t.SetSnoozeInterval(Minutes(10));
    t.SetSnoozedUntil(At(2024, 5, 31, 8, 10));
    t.SetSnoozedOccurrence(At(2024, 5, 31));
    t.SetHandledUpTo(At(2024, 5, 1));
    CReminderSound &sound = t.ReminderSoundRecord();
    sound.SetFlags(CReminderSound::DefaultBeep | CReminderSound::RepeatFlag);
    sound.SetSpare(9);
    sound.SetRepeatDelay(1, 0);
    sound.SetPath(QStringLiteral("bell.wav"));
    // Both window sizes are written unchanged as U32 words at the end of the second block's fixed
    // part.
    t.SetReminderWindowSizeValue(0x00FA012C);
    t.SetEditorWindowSizeValue(0x01C20258);
    // Texts in the order subject, notes, item type name, categories and unique id; OldTaskBytes
    // relies on the same order when it reads subject, type name and id back.
    t.SetStoredTexts(QStringLiteral("Pay the rent ✓"), QStringLiteral("Account 12\r\nRef. May"),
                     QStringLiteral("Finance"), QStringLiteral("Home"), QStringLiteral("{task-uid}"));
    return t;
}

// Compares every stored field through its getter; the sound's spare value is checked on its own
// beside the sound comparison. Record id and kind are not compared, since they come from the
// constructor and the class, not from the bytes.
void ExpectSameStoredTask(const CTaskItem &a, const CTaskItem &b)
{
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.GetReservedValue(), b.GetReservedValue());
    EXPECT_EQ(a.GetDataFileStamp(), b.GetDataFileStamp());
    EXPECT_EQ(a.GetDueDate(), b.GetDueDate());
    EXPECT_EQ(a.GetStartDate(), b.GetStartDate());
    EXPECT_EQ(a.GetCompletedDate(), b.GetCompletedDate());
    EXPECT_EQ(a.GetStatus(), b.GetStatus());
    EXPECT_EQ(a.GetPattern(), b.GetPattern());
    EXPECT_EQ(a.GetReminderTime(), b.GetReminderTime());
    EXPECT_EQ(a.GetSnoozeInterval(), b.GetSnoozeInterval());
    EXPECT_EQ(a.GetSnoozedUntil(), b.GetSnoozedUntil());
    EXPECT_EQ(a.GetSnoozedOccurrence(), b.GetSnoozedOccurrence());
    EXPECT_EQ(a.GetHandledUpTo(), b.GetHandledUpTo());
    EXPECT_EQ(a.GetKeepMark(), b.GetKeepMark());
    EXPECT_EQ(a.GetCreatedTime(), b.GetCreatedTime());
    EXPECT_EQ(a.GetModified(), b.GetModified());
    EXPECT_EQ(a.GetPriority(), b.GetPriority());
    EXPECT_EQ(a.GetPercentComplete(), b.GetPercentComplete());
    EXPECT_EQ(a.GetReminderSound(), b.GetReminderSound());
    EXPECT_EQ(a.GetReminderSound().GetSpare(), b.GetReminderSound().GetSpare());
    EXPECT_EQ(a.GetReminderLead(), b.GetReminderLead());
    EXPECT_EQ(a.GetReminderWindowSize(), b.GetReminderWindowSize());
    EXPECT_EQ(a.GetEditorWindowSize(), b.GetEditorWindowSize());
    EXPECT_EQ(a.GetSubject(), b.GetSubject());
    EXPECT_EQ(a.GetNotes(), b.GetNotes());
    EXPECT_EQ(a.GetItemTypeName(), b.GetItemTypeName());
    EXPECT_EQ(a.GetCategories(), b.GetCategories());
    EXPECT_EQ(a.GetUniqueId(), b.GetUniqueId());
}
} // namespace

// A new task still has fixed parts: 360 bytes of content, 372 bytes in the stream (12 bytes of
// padding) and a 164-byte plain block, returned through the pointer. Write stops at the content
// size and leaves the padding to the buffer.
TEST(TaskRecord, EmptyTaskHasTheFixedSizes)
{
    CTaskItem t;
    std::uint32_t plain = 0;
    EXPECT_EQ(t.GetContentSize(), 360u);
    EXPECT_EQ(t.GetStreamSize(&plain), 372u);
    EXPECT_EQ(plain, 164u);
    CMemoryStream s;
    t.Write(s);
    EXPECT_EQ(s.GetPosition(), 360u);
}

TEST(TaskRecord, PaddingUpToTheDeclaredSizeIsZero)
{
    // The writer leaves the padding to the buffer: a stream reserved for the record size must
    // hold zeros there, also when it had to grow out of a buffer that held other bytes.
    const CTaskItem t = PopulatedTask();
    const std::uint32_t content = t.GetContentSize();
    const std::uint32_t total = t.GetStreamSize();
    ASSERT_GT(total, content);
    {
        CMemoryStream s;
        // Reserving the full stream size first means the padding bytes are the reserved buffer's
        // own, which must read zero.
        s.Reserve(total);
        t.Write(s);
        ASSERT_EQ(s.GetPosition(), content);
        for (std::uint32_t i = content; i < total; ++i)
            EXPECT_EQ(s.GetBuffer()[i], 0) << i;
    }
    {
        CMemoryStream s;
        // 200 bytes of 0xEE come first, so the stream has to grow while writing; every byte from
        // 200 + content to 200 + total must still read zero.
        const QByteArray junk(200, '\xEE');
        s.WriteBytes(junk.constData(), junk.size());
        t.Write(s);
        for (std::uint32_t i = 200 + content; i < 200 + total; ++i)
            EXPECT_EQ(s.GetBuffer()[i], 0) << i;
    }
    // RecordBytes yields the whole stream size, the content followed only by zero bytes.
    const QByteArray bytes = ItemRecord::RecordBytes(t);
    EXPECT_EQ(std::uint32_t(bytes.size()), total);
    EXPECT_EQ(bytes.mid(int(content)), QByteArray(int(total - content), '\0'));
}

// Plain block, 164 bytes: tag, stream size, plain length, flags, reserved value, data file stamp,
// due, start and completed dates, status (3 for StatusAwaiting), recurrence word, two U16 values,
// pattern start and end, reminder time, snooze interval, snoozed until, snoozed occurrence,
// handled up to, keep mark and 44 zero bytes. Sum: 24 + 24 + 8 + 4 + 16 + 40 + 4 + 44 = 164.
TEST(TaskRecord, PlainBlockBytes)
{
    const CTaskItem t = PopulatedTask();
    ByteBuilder expected;
    expected.U32(kTag)
        .U32(t.GetStreamSize())
        .U32(164)
        .U32(t.GetFlags())
        .U32(0x0BADF00D)
        .U32(0x10203040)
        .F64(At(2024, 5, 31).Value())
        .F64(At(2024, 5, 20).Value())
        .F64(At(2024, 5, 25).Value())
        .U32(3)
        .U32(Recur::Monthly | Recur::NthWeekday | Recur::Friday | Recur::Last | Recur::HasEndDate)
        .U16(1)
        .U16(0)
        .F64(At(2024, 1, 26).Value())
        .F64(At(2025, 1, 1, 23, 59, 59).Value())
        .F64(At(2024, 5, 31, 8, 0).Value())
        .F64(10.0 / 1440)
        .F64(At(2024, 5, 31, 8, 10).Value())
        .F64(At(2024, 5, 31).Value())
        .F64(At(2024, 5, 1).Value())
        .U32(2)
        .Zeros(44);
    // Checks the hand-built block first, so a miscounted field fails here and not as a shifted hex
    // compare.
    ASSERT_EQ(expected.Size(), 164);
    const QByteArray bytes = ItemRecord::RecordBytes(t);
    // Hex with spaces makes a failure show which byte differs.
    EXPECT_EQ(bytes.left(164).toHex(' '), expected.Bytes().toHex(' '));
    // Second block: tag, size, created, modified, priority, percent, sound.
    ByteBuilder second;
    // Second block: tag and stream size again, created and modified stamps, priority (1 for
    // PriorityHigh), percent, sound bytes, sound path, reminder lead as a day fraction, both
    // window sizes and 64 zero bytes that come before the texts.
    second.U32(kTag)
        .U32(t.GetStreamSize())
        .F64(At(2024, 1, 20, 10, 11, 12).Value())
        .F64(At(2024, 5, 21, 13, 14, 15).Value())
        .U32(1)
        .U32(60)
        .U16(0x0911)
        .U8(1)
        .U8(0)
        .Str("bell.wav")
        .F64(3.0 / 24)
        .U32(0x00FA012C)
        .U32(0x01C20258)
        .Zeros(64);
    // Only the fixed part of the second block is compared; the texts after it are covered by the
    // round trip.
    EXPECT_EQ(bytes.mid(164, second.Size()).toHex(' '), second.Bytes().toHex(' '));
}

// Reads the written bytes into a task built with record id 0x100010 and checks that the id is
// kept, the kind is task, every field matches, Read consumes the content but not the padding, and
// writing the copy again gives identical bytes.
TEST(TaskRecord, PopulatedTaskRoundTrips)
{
    const CTaskItem original = PopulatedTask();
    const QByteArray bytes = ItemRecord::RecordBytes(original);
    CTaskItem copy(0x100010);
    std::size_t consumed = 0;
    ASSERT_EQ(ReadWith(bytes, copy, &CTaskItem::Read, &consumed), CArchiveException::none);
    ExpectSameStoredTask(original, copy);
    EXPECT_EQ(consumed, original.GetContentSize());
    EXPECT_EQ(copy.GetRecordId(), 0x100010u);
    EXPECT_EQ(copy.GetKind(), std::uint32_t(CCalendarItem::KindTask));
    EXPECT_EQ(ItemRecord::RecordBytes(copy), bytes);
}

// ReadSummary reads just the first 164 bytes; the subject stays empty and the priority stays
// PriorityNormal because both live in the second block, which the summary never touches.
TEST(TaskRecord, SummaryReadsThePlainBlockAlone)
{
    const CTaskItem original = PopulatedTask();
    const QByteArray bytes = ItemRecord::RecordBytes(original);
    CTaskItem t;
    std::size_t consumed = 0;
    ASSERT_EQ(ReadWith(bytes.left(164), t, &CTaskItem::ReadSummary, &consumed), CArchiveException::none);
    EXPECT_EQ(consumed, 164u);
    EXPECT_EQ(t.GetFlags(), original.GetFlags());
    EXPECT_EQ(t.GetDueDate(), original.GetDueDate());
    EXPECT_EQ(t.GetStartDate(), original.GetStartDate());
    EXPECT_EQ(t.GetStatus(), original.GetStatus());
    EXPECT_EQ(t.GetPattern(), original.GetPattern());
    EXPECT_EQ(t.GetReminderTime(), original.GetReminderTime());
    EXPECT_EQ(t.GetKeepMark(), original.GetKeepMark());
    EXPECT_EQ(t.GetSubject(), QString());
    EXPECT_EQ(t.GetPriority(), CTaskItem::PriorityNormal);
}

TEST(TaskRecord, DamagedRecordsRaiseTheirCause)
{
    const QByteArray good = ItemRecord::RecordBytes(PopulatedTask());
    const std::uint32_t total = std::uint32_t(good.size());
    // Traced from the second block: 164 + tag 4 + size 4 + two stamps 16 + priority 4 + percent 4
    // + sound 4 = 200, where the path's length word sits.
    const int pathLength = 164 + 36; // after tag, size, stamps, priority, percent and sound bytes
    // Guards the offset: "bell.wav" gives a length word of 9 here, so a layout change fails at
    // this line, not by damaging the wrong field below.
    ASSERT_EQ(GetU32(good, pathLength), 9u);
    struct Case
    {
        const char *name;
        std::function<void(QByteArray &)> damage;
        CArchiveException::Cause whole;
        CArchiveException::Cause summary;
    };
    // Each case damages a copy of a good record and names the cause expected from Read and from
    // ReadSummary. The summary reads only the plain block, so damage to the total size or the
    // second block leaves it at none, and a bad plain length fails only the summary.
    const std::vector<Case> cases = {
        {"event tag", [](QByteArray &b) { PutU32(b, 0, 0xF197120E); }, CArchiveException::badClass,
         CArchiveException::badClass},
        {"size past the buffer", [&](QByteArray &b) { PutU32(b, 4, total + 16); },
         CArchiveException::genericException, CArchiveException::none},
        {"plain length past the buffer", [&](QByteArray &b) { PutU32(b, 8, total + 1); },
         CArchiveException::none, CArchiveException::genericException},
        {"second tag", [](QByteArray &b) { PutU32(b, 164, 0xA101971F); }, CArchiveException::badClass,
         CArchiveException::none},
        {"second size", [&](QByteArray &b) { PutU32(b, 168, total - 16); },
         CArchiveException::genericException, CArchiveException::none},
        {"path length past the end", [&](QByteArray &b) { PutU32(b, pathLength, 0xFFFFFFFF); },
         CArchiveException::endOfFile, CArchiveException::none},
        // Both sizes agree, but the texts lie past the declared size.
        {"declared size below the content",
         [](QByteArray &b) {
             // 260 is written at both size offsets, 4 and 168, so the size check agrees while the
             // texts run past the declared end.
             PutU32(b, 4, 260);
             PutU32(b, 168, 260);
         },
         CArchiveException::endOfFile, CArchiveException::none},
        // Both sizes agree, a cipher block past where the fields end: a length in the record
        // is not what was written.
        {"sizes a block past the fields",
         [&](QByteArray &b) {
             // Sizes at offsets 4 and 168 are both raised by 16 and 16 zero bytes are appended, so
             // the buffer holds the bytes but the fields end before the declared size.
             PutU32(b, 4, total + 16);
             PutU32(b, 168, total + 16);
             b.append(QByteArray(16, '\0'));
         },
         CArchiveException::genericException, CArchiveException::none},
    };
    for (const Case &c : cases) {
        QByteArray bytes = good;
        c.damage(bytes);
        CTaskItem whole, summary;
        EXPECT_EQ(ReadWith(bytes, whole, &CTaskItem::Read), c.whole) << c.name;
        EXPECT_EQ(ReadWith(bytes, summary, &CTaskItem::ReadSummary), c.summary) << c.name;
    }
    // Cuts of 0 and 3 bytes are shorter than the first tag, so both readers must report endOfFile.
    for (int cut : {0, 3}) {
        CTaskItem t;
        EXPECT_EQ(ReadWith(good.left(cut), t, &CTaskItem::Read), CArchiveException::endOfFile) << cut;
        EXPECT_EQ(ReadWith(good.left(cut), t, &CTaskItem::ReadSummary), CArchiveException::endOfFile) << cut;
    }
}

// Flips the high bit of each byte in turn and runs all three readers on the result; the return
// values are ignored, because the only check is that no reader crashes on any single flipped byte.
TEST(TaskRecord, FlippedBytesNeverCrash)
{
    const QByteArray good = ItemRecord::RecordBytes(PopulatedTask());
    for (int at = 0; at < good.size(); ++at) {
        QByteArray bytes = good;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x80);
        CTaskItem whole, summary, old;
        ReadWith(bytes, whole, &CTaskItem::Read);
        ReadWith(bytes, summary, &CTaskItem::ReadSummary);
        ReadWith(bytes, old, &CTaskItem::ReadOldRecord);
    }
}

// ---- Older layout ----

namespace {
// Fields of the older layout that the tests vary; all others are fixed in OldTaskBytes.
struct OldTask
{
    std::uint32_t flags = 0;
    CDateTime due, start, completed;
    std::uint32_t word = 0;
    CDateTime patternStart, patternEnd;
    CDateTime created, modified;
};

// The older layout, laid out by hand: no reserved value, a skipped word before the reminder
// time, no zero block before the texts and 59 zero bytes at the end.
QByteArray OldTaskBytes(const OldTask &o)
{
    ByteBuilder b;
    // The size word is 0 here and patched at the end; 0x5A5A sits where the data file stamp is
    // read, offset 16.
    b.U32(kTag).U32(0).U32(164).U32(o.flags).U32(0x5A5A);
    b.F64(o.due.Value()).F64(o.start.Value()).F64(o.completed.Value()).U32(1);
    // The recurrence interval is 2, which GetRecurrenceInterval reports after reading.
    b.U32(o.word).U16(2).U16(0).F64(o.patternStart.Value()).F64(o.patternEnd.Value());
    b.U32(0xDEADBEEF); // skipped
    // Reminder time, a fifteen-minute snooze as 15.0 / 1440, three zero dates, keep mark 0 and 44
    // zero bytes: 20 + 24 + 4 + 24 + 4 + 40 + 4 + 44 = 164, as the next line checks.
    b.F64(At(2006, 6, 6, 6, 0).Value()).F64(15.0 / 1440).F64(0).F64(0).F64(0).U32(0).Zeros(44);
    EXPECT_EQ(b.Size(), 164);
    // Second block: priority 4, percent 25, then sound bytes, an empty path, a one-hour lead as
    // 1.0 / 24 and one window size; a zero modified stamp comes in from OldTask's default.
    b.U32(kTag).U32(0).F64(o.created.Value()).F64(o.modified.Value()).U32(4).U32(25);
    b.U16(0).U8(0).U8(30).Str("").F64(1.0 / 24).U32(0x00640064).U32(0);
    b.Str("Water the plants").Str("").Str("Home").Str("").Str("old-task").Zeros(59);
    const int total = b.Size();
    // Both size words get the final length, so the older reader sees offsets 4 and 168 agree.
    b.PatchU32(4, total);
    b.PatchU32(168, total);
    return b.Bytes();
}
} // namespace

// Reading the older layout repairs it: FlagLocked is dropped and TF_SERIES_CLOSED is added to a
// completed recurring task, the reserved value stays 0, the pattern end moves to 23:59:59, and a
// zero modified stamp takes the created stamp. FixedClock pins the current time for any stamp
// taken from it.
TEST(TaskRecord, OlderLayoutReadsAndIsRepaired)
{
    FixedClock clock(At(2024, 6, 1, 12, 0));
    OldTask o;
    o.flags = CCalendarItem::FlagRecurring | CTaskItem::TF_HAS_DUE | CTaskItem::TF_COMPLETED |
              CCalendarItem::FlagLocked;
    o.due = At(2006, 6, 6);
    o.completed = At(2006, 6, 5);
    o.word = Recur::Weekly | Recur::ByDate | Recur::Tuesday | Recur::HasEndDate;
    o.patternStart = At(2006, 1, 3);
    o.patternEnd = At(2006, 12, 31);
    o.created = At(2006, 1, 1, 9, 0);

    CTaskItem t;
    ASSERT_EQ(ReadWith(OldTaskBytes(o), t, &CTaskItem::ReadOldRecord), CArchiveException::none);
    EXPECT_EQ(t.GetFlags(), CCalendarItem::FlagRecurring | CTaskItem::TF_HAS_DUE | CTaskItem::TF_COMPLETED |
                                CTaskItem::TF_SERIES_CLOSED);
    EXPECT_EQ(t.GetReservedValue(), 0u);
    EXPECT_EQ(t.GetDataFileStamp(), 0x5A5Au);
    EXPECT_EQ(t.GetDueDate(), o.due);
    EXPECT_EQ(t.GetCompletedDate(), o.completed);
    EXPECT_EQ(t.GetStatus(), 1);
    EXPECT_EQ(t.GetRecurrenceInterval(), 2);
    EXPECT_EQ(t.GetPatternStart(), o.patternStart);
    EXPECT_EQ(t.GetPatternEnd(), At(2006, 12, 31, 23, 59, 59));
    EXPECT_EQ(t.GetReminderTime(), At(2006, 6, 6, 6, 0));
    EXPECT_EQ(t.GetSnoozeInterval(), Minutes(15));
    EXPECT_EQ(t.GetCreatedTime(), o.created);
    EXPECT_EQ(t.GetModified(), o.created);
    EXPECT_EQ(t.GetPriority(), 4);
    EXPECT_EQ(t.GetPercentComplete(), 25);
    EXPECT_EQ(t.GetReminderLead(), Hours(1));
    EXPECT_EQ(t.GetReminderWindowSize(), 0x00640064u);
    EXPECT_EQ(t.GetSubject(), QStringLiteral("Water the plants"));
    EXPECT_EQ(t.GetItemTypeName(), QStringLiteral("Home"));
    EXPECT_EQ(t.GetUniqueId(), QStringLiteral("old-task"));
    // A closed series does not advance.
    CDateTime next;
    // A closed series yields no next due date, even with the due date 18 years back.
    EXPECT_FALSE(t.GetNextDueDate(At(2024, 6, 1), next));
}

// Only a task that is both recurring and completed gets TF_SERIES_CLOSED; either flag alone leaves
// it open. With both created and modified at zero, each stamp becomes the fixed clock's time.
TEST(TaskRecord, OlderLayoutLeavesOpenAndSingleTasksAlone)
{
    struct Case
    {
        std::uint32_t flags;
        bool closed;
    };
    const CDateTime now = At(2024, 6, 1, 12, 0);
    FixedClock clock(now);
    for (const Case c : {Case{CCalendarItem::FlagRecurring, false}, Case{CTaskItem::TF_COMPLETED, false},
                         Case{CCalendarItem::FlagRecurring | CTaskItem::TF_COMPLETED, true}}) {
        OldTask o;
        o.flags = c.flags;
        o.due = At(2006, 6, 6);
        CTaskItem t;
        ASSERT_EQ(ReadWith(OldTaskBytes(o), t, &CTaskItem::ReadOldRecord), CArchiveException::none);
        EXPECT_EQ(t.HasFlag(CTaskItem::TF_SERIES_CLOSED), c.closed) << c.flags;
        // Both stamps missing: both become now.
        EXPECT_EQ(t.GetCreatedTime(), now);
        EXPECT_EQ(t.GetModified(), now);
    }
}
