// Event record: sizes, the plain block's bytes, round trips, summary reads, damaged records
// and the older layout.
#include "core/items/ItemTestUtil.h"
#include "core/items/RecordTestUtil.h"
#include "common/OldEventRecord.h"

#include "core/items/EventItem.h"
#include "core/items/ItemRecord.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Record tag expected as the first four bytes of the record and again at offset 164, where the
// second block begins; the damage tests overwrite it to get badClass.
constexpr std::uint32_t kTag = 0xF197120E;

// Builds an exception with only its dates and duration set. The fixed modified stamp makes a
// written and re-read copy comparable field by field. The state and override flags keep their
// defaults.
CRecurrenceException MakeException(const CDateTime &key, const CDateTime &start, const CDateSpan &duration)
{
    CRecurrenceException x;
    x.keyDate = key;
    x.newStart = start;
    x.duration = duration;
    x.modified = At(2024, 3, 1, 12, 0, 1);
    return x;
}

// An event with every stored field set to something other than its default.
CEventItem PopulatedEvent()
{
    // Every setter below stores a value that differs from a fresh item, so a field dropped by
    // Write or Read shows up as a mismatch in ExpectSameStoredEvent.
    CEventItem e;
    e.SetStart(At(2024, 3, 4, 9, 30));
    e.SetDuration(Minutes(90));
    e.SetRecurrence(Recur::Weekly | Recur::ByDate | Recur::Monday | Recur::Thursday | Recur::HasEndDate, 2,
                    17, At(2024, 3, 4, 9, 30), At(2024, 12, 31));
    // 0x20000000 is ORed in beside the named flags; the round trip then shows that this bit
    // survives as well.
    e.SetFlags(e.GetFlags() | CCalendarItem::FlagReminder | CCalendarItem::FlagSnoozed |
               CCalendarItem::FlagPrivate | CCalendarItem::FlagOwnSound | CCalendarItem::FlagLocked |
               0x20000000);
    e.SetReservedValue(0x12345678);
    e.SetDataFileStamp(0xCAFEBABE);
    e.SetCreatedTime(At(2024, 2, 1, 8, 0, 0));
    e.SetModified(At(2024, 2, 29, 17, 45, 12));
    e.SetKeepMark(7);
    e.SetReminderLead(Minutes(15));
    e.SetSnoozeInterval(Minutes(5));
    e.SetSnoozedUntil(At(2024, 3, 7, 9, 20));
    e.SetSnoozedOccurrence(At(2024, 3, 7, 9, 30));
    e.SetHandledUpTo(At(2024, 3, 4, 9, 15));
    // The sound is changed in place through the returned reference. The path holds a non-ASCII
    // character so that its stored length is a UTF-8 byte count.
    CReminderSound &sound = e.ReminderSoundRecord();
    sound.SetFlags(CReminderSound::SoundFile | CReminderSound::RepeatFlag);
    sound.SetSpare(0x34);
    sound.SetRepeatDelay(2, 5);
    sound.SetPath(QStringLiteral("/home/ana/sounds/ding é.wav"));
    e.SetReminderWindowSizeValue(0x01F40320);
    e.SetEditorWindowSizeValue(0x02580400);
    // The texts contain a non-ASCII symbol and CR-LF pairs, so their stored bytes differ from
    // their character counts.
    e.SetStoredTexts(QStringLiteral("Budget ☂ review"), QStringLiteral("line one\r\nline two\r\n"),
                     QStringLiteral("Meeting"), QStringLiteral("Work, Finance"),
                     QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    e.SetStoredLocation(QStringLiteral("Room 4.01"));

    // The three exceptions each use a different override: a moved occurrence with its own subject
    // and nonzero reserved fields, a deleted occurrence, and one overriding location, notes and
    // reminder. Together they exercise each optional exception text.
    CRecurrenceException moved = MakeException(At(2024, 3, 7, 9, 30), At(2024, 3, 8, 14, 0), Minutes(45));
    moved.SetSubject(true, QStringLiteral("Moved to Friday"));
    moved.reserved = 0xA1;
    moved.reservedWord = 0xB2;
    e.AppendStoredException(moved);
    CRecurrenceException deleted = MakeException(At(2024, 3, 18, 9, 30), At(2024, 3, 18, 9, 30), Minutes(90));
    deleted.SetDeleted(true);
    e.AppendStoredException(deleted);
    CRecurrenceException changed = MakeException(At(2024, 3, 21, 9, 30), At(2024, 3, 21, 10, 0), Hours(2));
    changed.SetLocation(true, QStringLiteral("Café Nord"));
    changed.SetNotes(true, QStringLiteral("bring the\tfigures"));
    changed.SetReminder(true, Minutes(30));
    e.AppendStoredException(changed);
    return e;
}

// Compares every exception member, reserved ones included, so nothing the reader skips goes
// unnoticed.
void ExpectSameException(const CRecurrenceException &a, const CRecurrenceException &b)
{
    EXPECT_EQ(a.stateFlags, b.stateFlags);
    EXPECT_EQ(a.reserved, b.reserved);
    EXPECT_EQ(a.overrideFlags, b.overrideFlags);
    EXPECT_EQ(a.keyDate, b.keyDate);
    EXPECT_EQ(a.newStart, b.newStart);
    EXPECT_EQ(a.duration, b.duration);
    EXPECT_EQ(a.reminderLead, b.reminderLead);
    EXPECT_EQ(a.reservedWord, b.reservedWord);
    EXPECT_EQ(a.modified, b.modified);
    EXPECT_EQ(a.subject, b.subject);
    EXPECT_EQ(a.location, b.location);
    EXPECT_EQ(a.notes, b.notes);
}

// Every field the record stores.
void ExpectSameStoredEvent(const CEventItem &a, const CEventItem &b)
{
    // Each stored field is checked on its own, so a failure names the field that differs.
    EXPECT_EQ(a.GetFlags(), b.GetFlags());
    EXPECT_EQ(a.GetReservedValue(), b.GetReservedValue());
    EXPECT_EQ(a.GetDataFileStamp(), b.GetDataFileStamp());
    EXPECT_EQ(a.GetStart(), b.GetStart());
    EXPECT_EQ(a.GetDuration(), b.GetDuration());
    EXPECT_EQ(a.GetPattern(), b.GetPattern());
    EXPECT_EQ(a.GetReminderLead(), b.GetReminderLead());
    EXPECT_EQ(a.GetSnoozeInterval(), b.GetSnoozeInterval());
    EXPECT_EQ(a.GetSnoozedUntil(), b.GetSnoozedUntil());
    EXPECT_EQ(a.GetSnoozedOccurrence(), b.GetSnoozedOccurrence());
    EXPECT_EQ(a.GetHandledUpTo(), b.GetHandledUpTo());
    EXPECT_EQ(a.GetKeepMark(), b.GetKeepMark());
    EXPECT_EQ(a.GetCreatedTime(), b.GetCreatedTime());
    EXPECT_EQ(a.GetModified(), b.GetModified());
    EXPECT_EQ(a.GetReminderSound(), b.GetReminderSound());
    // The sound's spare byte is also compared directly, separate from the whole-sound comparison
    // above it.
    EXPECT_EQ(a.GetReminderSound().GetSpare(), b.GetReminderSound().GetSpare());
    EXPECT_EQ(a.GetReminderWindowSize(), b.GetReminderWindowSize());
    EXPECT_EQ(a.GetEditorWindowSize(), b.GetEditorWindowSize());
    EXPECT_EQ(a.GetSubject(), b.GetSubject());
    EXPECT_EQ(a.GetLocation(), b.GetLocation());
    EXPECT_EQ(a.GetNotes(), b.GetNotes());
    EXPECT_EQ(a.GetItemTypeName(), b.GetItemTypeName());
    EXPECT_EQ(a.GetCategories(), b.GetCategories());
    EXPECT_EQ(a.GetUniqueId(), b.GetUniqueId());
    // ASSERT rather than EXPECT: a count mismatch leaves this helper before the loop, so
    // GetExceptionAt(i) is only called on b for indexes it holds.
    ASSERT_EQ(a.GetExceptionCount(), b.GetExceptionCount());
    for (int i = 0; i < a.GetExceptionCount(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameException(*a.GetExceptionAt(i), *b.GetExceptionAt(i));
    }
}

QByteArray EventBytes(const CEventItem &e)
{
    // Full record bytes as ItemRecord produces them, padding included; Write alone stops at the
    // content size.
    return ItemRecord::RecordBytes(e);
}
} // namespace

TEST(EventRecord, EmptyEventHasTheFixedSizes)
{
    CEventItem e;
    std::uint32_t plain = 0;
    // The stream size is the content size rounded up so that the part after the 164-byte plain
    // block fills whole 16-byte blocks. For an empty event, content 349 minus 164 is 185, rounded
    // up to 192, giving 164 + 192 = 356.
    EXPECT_EQ(e.GetStreamSize(&plain), 356u);
    EXPECT_EQ(plain, 164u);
    EXPECT_EQ(e.GetContentSize(), 349u);
    CMemoryStream s;
    e.Write(s);
    // Write emits the content only, 349 bytes, which is 7 short of the padded 356.
    EXPECT_EQ(s.GetPosition(), 349u);
    EXPECT_EQ(EventBytes(e).size(), 356);
}

TEST(EventRecord, SizeCountsEveryTextInStoredBytes)
{
    // Each text adds its UTF-8 bytes; each exception 153 bytes plus its texts.
    CEventItem e = PopulatedEvent();
    const std::uint32_t content = e.GetContentSize();
    CMemoryStream s;
    e.Write(s);
    // Write's output length must match what GetContentSize predicts, or the declared sizes would
    // be wrong.
    EXPECT_EQ(s.GetPosition(), content);
    const std::uint32_t total = e.GetStreamSize();
    EXPECT_GE(total, content);
    // Padding is under one 16-byte block, and the part after the plain block is a whole number of
    // blocks.
    EXPECT_LT(total - content, 16u);
    EXPECT_EQ((total - 164) % 16, 0u);

    CEventItem plain;
    plain.SetStoredTexts(QStringLiteral("é"), QString(), QString(), QString(), QString()); // two bytes
    // "é" is two UTF-8 bytes, so the content grows from 349 to 351.
    EXPECT_EQ(plain.GetContentSize(), 349u + 2);
    plain.AppendStoredException(CRecurrenceException());
    // A default exception with no texts adds exactly its fixed 153 bytes.
    EXPECT_EQ(plain.GetContentSize(), 349u + 2 + 153);
}

TEST(EventRecord, PlainBlockBytes)
{
    CEventItem e;
    e.SetStart(At(2024, 1, 15, 10, 0));
    e.SetDuration(Hours(1));
    e.SetRecurrence(Recur::Daily | Recur::ByDate | Recur::HasEndDate, 3, 9, At(2024, 1, 15, 10, 0),
                    At(2024, 2, 1));
    e.SetFlags(0x00040003);
    e.SetReservedValue(0x11223344);
    e.SetDataFileStamp(0x55667788);
    e.SetReminderLead(Minutes(10));
    e.SetSnoozeInterval(Minutes(15));
    e.SetSnoozedUntil(At(2024, 1, 16, 9, 55));
    e.SetSnoozedOccurrence(At(2024, 1, 16, 10, 0));
    e.SetHandledUpTo(At(2024, 1, 15, 9, 50));
    e.SetKeepMark(0x99);
    e.AppendStoredException(MakeException(At(2024, 1, 18, 10, 0), At(2024, 1, 18, 11, 0), Hours(1)));

    ByteBuilder expected;
    // Plain block layout: tag, stream size, plain length, flags, reserved value, data-file stamp,
    // start, duration (in days, so one hour is 1/24), recurrence word, two 16-bit recurrence
    // values, pattern end, exception count (offset 56), reminder lead and snooze interval (in
    // days, 10 minutes is 10/1440), three times, keep mark, and 60 zero bytes. That is 104 + 60 =
    // 164 bytes.
    expected.U32(kTag)
        .U32(e.GetStreamSize())
        .U32(164)
        .U32(0x00040003)
        .U32(0x11223344)
        .U32(0x55667788)
        .F64(At(2024, 1, 15, 10, 0).Value())
        .F64(1.0 / 24.0)
        .U32(Recur::Daily | Recur::ByDate | Recur::HasEndDate)
        .U16(3)
        .U16(9)
        .F64(At(2024, 2, 1, 23, 59, 59).Value())
        .U32(1)
        .F64(10.0 / 1440.0)
        .F64(15.0 / 1440.0)
        .F64(At(2024, 1, 16, 9, 55).Value())
        .F64(At(2024, 1, 16, 10, 0).Value())
        .F64(At(2024, 1, 15, 9, 50).Value())
        .U32(0x99)
        .Zeros(60);
    // Guards the layout above against a miscounted field before the bytes are compared.
    ASSERT_EQ(expected.Size(), 164);
    const QByteArray bytes = EventBytes(e);
    // Hex with spaces makes a failing comparison show the differing byte.
    EXPECT_EQ(bytes.left(164).toHex(' '), expected.Bytes().toHex(' '));
    // The second block opens with the same tag and size.
    EXPECT_EQ(GetU32(bytes, 164), kTag);
    // The second block repeats the stream size; the reader checks that both copies agree.
    EXPECT_EQ(GetU32(bytes, 168), e.GetStreamSize());
}

TEST(EventRecord, PopulatedEventRoundTrips)
{
    const CEventItem original = PopulatedEvent();
    const QByteArray bytes = EventBytes(original);
    // 55 is the record id passed to the constructor. Read leaves it unchanged, as the check below
    // shows.
    CEventItem copy(55);
    std::size_t consumed = 0;
    // ReadWith runs the reader on the bytes and returns the archive error cause, with none meaning
    // success. Here it also reports how many bytes were consumed.
    ASSERT_EQ(ReadWith(bytes, copy, &CEventItem::Read, &consumed), CArchiveException::none);
    ExpectSameStoredEvent(original, copy);
    // The padding after the content is not consumed, so consumed equals the content size, not the
    // stream size.
    EXPECT_EQ(consumed, original.GetContentSize()); // the stream ends after the content
    EXPECT_EQ(copy.GetRecordId(), 55u);             // the record id is the data file's
    // Read sets the pattern start from the stored start.
    EXPECT_EQ(copy.GetPatternStart(), original.GetStart());
    // Written again, the copy gives the same bytes.
    EXPECT_EQ(EventBytes(copy), bytes);
}

TEST(EventRecord, ReadingReplacesTheExceptionsItHad)
{
    CEventItem single;
    single.SetStart(At(2024, 5, 1, 8, 0));
    const QByteArray bytes = EventBytes(single);
    // The target starts populated. Reading a plain event must leave no exceptions or texts behind,
    // so Read replaces fields rather than merging them.
    CEventItem e = PopulatedEvent();
    ASSERT_EQ(ReadWith(bytes, e, &CEventItem::Read), CArchiveException::none);
    EXPECT_EQ(e.GetExceptionCount(), 0);
    EXPECT_EQ(e.GetSubject(), QString());
    EXPECT_EQ(e.GetLocation(), QString());
}

TEST(EventRecord, TextsBeyondTheSettersLimitsReadAsStored)
{
    CEventItem e;
    const QString longSubject(400, QLatin1Char('s'));
    const QString longLocation(300, QLatin1Char('l'));
    // SetStoredTexts and SetStoredLocation write texts of any length. The reader then returns them
    // unshortened: 400 subject characters stay 400.
    e.SetStoredTexts(longSubject, QString(), QString(70, QLatin1Char('t')), QString(600, QLatin1Char('c')),
                     QString());
    e.SetStoredLocation(longLocation);
    CEventItem copy;
    ASSERT_EQ(ReadWith(EventBytes(e), copy, &CEventItem::Read), CArchiveException::none);
    EXPECT_EQ(copy.GetSubject(), longSubject);
    EXPECT_EQ(copy.GetLocation(), longLocation);
    EXPECT_EQ(copy.GetItemTypeName().size(), 70);
    EXPECT_EQ(copy.GetCategories().size(), 600);
}

TEST(EventRecord, StartIsStoredInWholeSecondsAndNegativeDurationsReadAsZero)
{
    CEventItem e;
    const CDateTime exact = At(2024, 4, 2, 13, 14, 15);
    // The start is set 0.4 s past 13:14:15. After a round trip it is exactly 13:14:15, so the
    // fraction is not stored.
    e.SetStart(CDateTime(exact.Value() + 0.4 / 86400.0)); // 0.4 s past the second
    CEventItem copy;
    ASSERT_EQ(ReadWith(EventBytes(e), copy, &CEventItem::Read), CArchiveException::none);
    EXPECT_EQ(copy.GetStart(), exact);

    struct Case
    {
        double minutes;
        double expectedMinutes;
    };
    // Whole minutes count, truncated after a tiny allowance: a duration that does not reach a
    // whole minute below zero (-1 minute itself included) is kept as it is.
    for (const Case c :
         {Case{-90, 0}, Case{-1.5, 0}, Case{-1, -1}, Case{-0.5, -0.5}, Case{0, 0}, Case{30, 30}}) {
        e.SetDuration(Minutes(c.minutes));
        const QByteArray bytes = EventBytes(e);
        CEventItem whole, summary;
        // Read and ReadSummary each get a fresh item, so neither result is left over from the
        // other.
        ASSERT_EQ(ReadWith(bytes, whole, &CEventItem::Read), CArchiveException::none);
        ASSERT_EQ(ReadWith(bytes, summary, &CEventItem::ReadSummary), CArchiveException::none);
        EXPECT_DOUBLE_EQ(whole.GetDuration().GetTotalMinutes(), c.expectedMinutes) << c.minutes;
        EXPECT_DOUBLE_EQ(summary.GetDuration().GetTotalMinutes(), c.expectedMinutes) << c.minutes;
    }
}

TEST(EventRecord, SummaryReadsThePlainBlockAlone)
{
    const CEventItem original = PopulatedEvent();
    const QByteArray bytes = EventBytes(original);
    // The full record and its first 164 bytes alone give the same summary, so ReadSummary never
    // looks past the plain block.
    for (const QByteArray &input : {bytes, bytes.left(164)}) {
        CEventItem e;
        // The subject "kept" is set before the read to show that the summary read leaves text
        // fields untouched.
        e.SetStoredTexts(QStringLiteral("kept"), QString(), QString(), QString(), QString());
        std::size_t consumed = 0;
        ASSERT_EQ(ReadWith(input, e, &CEventItem::ReadSummary, &consumed), CArchiveException::none);
        // Exactly the plain block's length is consumed in both cases.
        EXPECT_EQ(consumed, 164u);
        EXPECT_EQ(e.GetFlags(), original.GetFlags());
        EXPECT_EQ(e.GetReservedValue(), original.GetReservedValue());
        EXPECT_EQ(e.GetDataFileStamp(), original.GetDataFileStamp());
        EXPECT_EQ(e.GetStart(), original.GetStart());
        EXPECT_EQ(e.GetPatternStart(), original.GetStart());
        EXPECT_EQ(e.GetPattern(), original.GetPattern());
        EXPECT_EQ(e.GetSnoozedUntil(), original.GetSnoozedUntil());
        EXPECT_EQ(e.GetHandledUpTo(), original.GetHandledUpTo());
        EXPECT_EQ(e.GetKeepMark(), original.GetKeepMark());
        // Nothing of the second block.
        EXPECT_EQ(e.GetSubject(), QStringLiteral("kept"));
        // The original has three exceptions but the summary yields none, and the created time
        // stays at its default 0.
        EXPECT_EQ(e.GetExceptionCount(), 0);
        EXPECT_EQ(e.GetCreatedTime().Value(), 0.0);
    }
}

TEST(EventRecord, DamagedRecordsRaiseTheirCause)
{
    const CEventItem original = PopulatedEvent();
    const QByteArray good = EventBytes(original);
    const int total = good.size();
    // The second block's tag (4), size (4), created (8) and modified (8) take 24 bytes, so the
    // first exception's tag sits at 188.
    const int firstException = 164 + 24; // after the second tag, size, created and modified

    struct Case
    {
        const char *name;
        std::function<void(QByteArray &)> damage;
        CArchiveException::Cause whole;
        CArchiveException::Cause summary;
    };
    // Each case names the cause expected from Read and from ReadSummary. The summary reader only
    // checks the tag and plain length, so damage in the second block leaves it at none, while a
    // bad plain length fails only the summary.
    const std::vector<Case> cases = {
        {"wrong tag", [](QByteArray &b) { PutU32(b, 0, 0xA101971E); }, CArchiveException::badClass,
         CArchiveException::badClass},
        {"declared size past the buffer", [&](QByteArray &b) { PutU32(b, 4, total + 1); },
         CArchiveException::genericException, CArchiveException::none},
        {"plain length past the buffer", [&](QByteArray &b) { PutU32(b, 8, total + 1); },
         CArchiveException::none, CArchiveException::genericException},
        {"second tag", [](QByteArray &b) { PutU32(b, 164, 0); }, CArchiveException::badClass,
         CArchiveException::none},
        {"second size differs", [&](QByteArray &b) { PutU32(b, 168, total - 16); },
         CArchiveException::genericException, CArchiveException::none},
        {"exception tag", [&](QByteArray &b) { PutU32(b, firstException, 0xF297120E); },
         CArchiveException::badClass, CArchiveException::none},
        {"huge exception count", [](QByteArray &b) { PutU32(b, 56, 0xFFFFFFF0); },
         CArchiveException::endOfFile, CArchiveException::none},
        // One exception too many: the sound fields are read as its tag.
        {"exception count one too many", [](QByteArray &b) { PutU32(b, 56, 4); }, CArchiveException::badClass,
         CArchiveException::none},
        // Fewer exceptions than were written: what follows them is read as the sound, the window
        // sizes and the texts, and the fields end well before the declared size.
        {"exception count one too few", [](QByteArray &b) { PutU32(b, 56, 2); },
         CArchiveException::genericException, CArchiveException::none},
        {"exception count zeroed", [](QByteArray &b) { PutU32(b, 56, 0); }, CArchiveException::genericException,
         CArchiveException::none},
        // Both sizes agree, a cipher block past where the fields end.
        {"sizes a block past the fields",
         [&](QByteArray &b) {
             // Raising both sizes by 16 and appending 16 bytes keeps the sizes in agreement and
             // inside the buffer. The fields then end more than one padding block before the
             // declared size, which Read rejects.
             PutU32(b, 4, total + 16);
             PutU32(b, 168, total + 16);
             b.append(QByteArray(16, '\0'));
         },
         CArchiveException::genericException, CArchiveException::none},
        {"exception text length past the end",
         [&](QByteArray &b) { PutU32(b, firstException + 108, 0x7FFFFFFF); }, CArchiveException::endOfFile,
         CArchiveException::none},
    };
    // Each case damages its own copy of the good bytes, so no damage carries into the next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = good;
        c.damage(bytes);
        CEventItem whole, summary;
        EXPECT_EQ(ReadWith(bytes, whole, &CEventItem::Read), c.whole);
        EXPECT_EQ(ReadWith(bytes, summary, &CEventItem::ReadSummary), c.summary);
    }
}

TEST(EventRecord, ShortBuffersAreRefusedBeforeAnyField)
{
    const QByteArray good = EventBytes(PopulatedEvent());
    // Every prefix shorter than the whole record is tried, from empty up to one byte short.
    for (int cut = 0; cut < good.size(); ++cut) {
        CEventItem e;
        const CArchiveException::Cause cause = ReadWith(good.left(cut), e, &CEventItem::Read);
        // Too short to hold tag and size: end of file; else the declared size does not fit.
        EXPECT_EQ(cause, cut < 8 ? CArchiveException::endOfFile : CArchiveException::genericException) << cut;
        // With tag and size present, the size check fails before any field is read, so the flags
        // keep their zero default.
        if (cut >= 8) {
            EXPECT_EQ(e.GetFlags(), 0u) << cut;
        }
    }
}

TEST(EventRecord, TextsMayNotRunIntoTheBytesAfterTheRecord)
{
    // A record inside a larger buffer (a data-file block keeps old bytes after it): a text
    // length that reaches past the declared size is a damaged record, not a longer text.
    CEventItem e;
    // Only the unique id is set, so its length field is the last one, 58 bytes before the content
    // end, and it reads 4.
    e.SetStoredTexts(QString(), QString(), QString(), QString(), QStringLiteral("uid"));
    QByteArray bytes = EventBytes(e);
    const int uidLength = int(e.GetContentSize()) - 50 - 8;
    ASSERT_EQ(GetU32(bytes, uidLength), 4u);
    // The new length reaches past the declared size into the 256 appended bytes. The reader must
    // stop at the declared size and report endOfFile rather than read those bytes as text.
    PutU32(bytes, uidLength, 4 + 50 + 64);
    bytes.append(QByteArray(256, 'x'));
    CEventItem copy;
    EXPECT_EQ(ReadWith(bytes, copy, &CEventItem::Read), CArchiveException::endOfFile);
}

TEST(EventRecord, FlippedBytesNeverCrash)
{
    const QByteArray good = EventBytes(PopulatedEvent());
    // Bits 0 and 7 of every byte are flipped in turn. The three readers' causes are ignored; the
    // test only requires that none of them crashes.
    for (int at = 0; at < good.size(); ++at) {
        for (int bit : {0, 7}) {
            QByteArray bytes = good;
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
            CEventItem whole, summary, old;
            ReadWith(bytes, whole, &CEventItem::Read);
            ReadWith(bytes, summary, &CEventItem::ReadSummary);
            ReadWith(bytes, old, &CEventItem::ReadOldRecord);
        }
    }
}

// ---- Older layout ----


TEST(EventRecord, OlderLayoutReadsAndIsRepaired)
{
    // FixedClock fixes "now" for the reads in this test.
    FixedClock clock(At(2024, 6, 1, 12, 0));
    OldEvent o;
    // The stored flags include Locked, which the reader clears, as the check below shows.
    o.flags = CCalendarItem::FlagRecurring | CCalendarItem::FlagLocked | CCalendarItem::FlagReminder;
    o.stamp = 0xABCD;
    o.start = At(2008, 4, 1, 18, 0);
    o.durationDays = 2.0 / 24;
    o.word = Recur::Weekly | Recur::ByDate | Recur::Tuesday | Recur::HasEndDate;
    o.interval = 1;
    o.end = At(2009, 5, 5, 10, 0);
    o.modified = At(2008, 3, 30, 9, 0);
    // The first exception moves the 2008-04-08 occurrence to the next day. The second is marked
    // with 0x10000000, which IsDeleted reports, and its notes end in a byte that is not valid
    // UTF-8.
    o.exceptions = {{0, 0x20, At(2008, 4, 8, 18, 0), At(2008, 4, 9, 18, 0), 1.0 / 24, "Wednesday", ""},
                    {0x10000000, 0x40, At(2008, 4, 15, 18, 0), At(2008, 4, 15, 18, 0), 0, "", "gone\x96"}};
    o.subject = "Choir";
    o.notes = "Bring music";
    o.typeName = "Appointment";
    o.categories = "Music";
    o.uid = "old-1";

    CEventItem e;
    // OldEventBytes builds the older layout from o, and ReadOldRecord reads it.
    ASSERT_EQ(ReadWith(OldEventBytes(o), e, &CEventItem::ReadOldRecord), CArchiveException::none);
    EXPECT_EQ(e.GetFlags(), CCalendarItem::FlagRecurring | CCalendarItem::FlagReminder); // locked cleared
    EXPECT_EQ(e.GetReservedValue(), 0u);
    EXPECT_EQ(e.GetDataFileStamp(), 0xABCDu);
    EXPECT_EQ(e.GetStart(), o.start);
    EXPECT_EQ(e.GetPatternStart(), o.start);
    // The pattern end is moved to the last second of its day: 10:00 becomes 23:59:59.
    EXPECT_EQ(e.GetPatternEnd(), At(2009, 5, 5, 23, 59, 59));
    EXPECT_EQ(e.GetRecurrenceInterval(), 1);
    EXPECT_EQ(e.GetReminderLead(), Minutes(10));
    EXPECT_EQ(e.GetKeepMark(), 3u);
    // The missing created stamp takes the modified one.
    EXPECT_EQ(e.GetCreatedTime(), o.modified);
    EXPECT_EQ(e.GetModified(), o.modified);
    EXPECT_EQ(e.GetReminderSound().GetMode(), 1);
    EXPECT_EQ(e.GetReminderSound().GetSpare(), 1);
    EXPECT_EQ(e.GetReminderSound().GetRepeatSeconds(), 15);
    EXPECT_EQ(e.GetReminderSound().GetPath(), QStringLiteral("C:\\Sounds\\chime.wav"));
    EXPECT_EQ(e.GetReminderWindowSize(), 0x00C80190u);
    EXPECT_EQ(e.GetEditorWindowSize(), 0x01000200u);
    EXPECT_EQ(e.GetSubject(), QStringLiteral("Choir"));
    EXPECT_EQ(e.GetLocation(), QString());
    EXPECT_EQ(e.GetNotes(), QStringLiteral("Bring music"));
    EXPECT_EQ(e.GetItemTypeName(), QStringLiteral("Appointment"));
    EXPECT_EQ(e.GetCategories(), QStringLiteral("Music"));
    EXPECT_EQ(e.GetUniqueId(), QStringLiteral("old-1"));
    ASSERT_EQ(e.GetExceptionCount(), 2);
    const CRecurrenceException &x0 = *e.GetExceptionAt(0);
    EXPECT_EQ(x0.overrideFlags, 0x20u);
    EXPECT_EQ(x0.keyDate, At(2008, 4, 8, 18, 0));
    EXPECT_EQ(x0.newStart, At(2008, 4, 9, 18, 0));
    EXPECT_EQ(x0.reminderLead, Minutes(20));
    EXPECT_EQ(x0.reservedWord, 0x77u);
    EXPECT_EQ(x0.modified, At(2019, 5, 5));
    EXPECT_EQ(x0.subject, QStringLiteral("Wednesday"));
    EXPECT_EQ(x0.location, QString());
    const CRecurrenceException &x1 = *e.GetExceptionAt(1);
    EXPECT_TRUE(x1.IsDeleted());
    // The stray byte is decoded as Windows-1252, giving an en dash.
    EXPECT_EQ(x1.notes, QStringLiteral("gone–")); // a Windows-1252 byte from an older tool
    // The occurrence search finds the moved occurrence where the exception put it.
    COccurrence next;
    // The pattern is weekly on Tuesdays from 2008-04-01. The first occurrence after 04-02 would be
    // 04-08 18:00, but exception 0 moved it, so the search returns 04-09 18:00.
    ASSERT_TRUE(e.NextOccurrence(At(2008, 4, 2), next));
    EXPECT_EQ(next.start, At(2008, 4, 9, 18, 0));
}

TEST(EventRecord, OlderLayoutStampRepairs)
{
    const CDateTime now = At(2024, 6, 1, 12, 0);
    FixedClock clock(now);
    const CDateTime a = At(2007, 1, 2, 3, 4, 5);
    struct Case
    {
        CDateTime created, modified;
        CDateTime expectCreated, expectModified;
    };
    // Stamp repairs: both missing become "now"; a missing one takes the other; both present are
    // kept. A created value of -1e12 is treated like a missing one and takes the modified stamp.
    for (const Case &c :
         {Case{CDateTime(), CDateTime(), now, now}, Case{a, CDateTime(), a, a}, Case{CDateTime(), a, a, a},
          Case{a, At(2008, 1, 1), a, At(2008, 1, 1)}, Case{CDateTime(-1e12), a, a, a}}) {
        OldEvent o;
        o.start = At(2008, 1, 1, 9, 0);
        o.created = c.created;
        o.modified = c.modified;
        CEventItem e;
        ASSERT_EQ(ReadWith(OldEventBytes(o), e, &CEventItem::ReadOldRecord), CArchiveException::none);
        EXPECT_EQ(e.GetCreatedTime(), c.expectCreated) << c.created.Value();
        EXPECT_EQ(e.GetModified(), c.expectModified) << c.modified.Value();
    }
}

TEST(EventRecord, OlderLayoutDamage)
{
    OldEvent o;
    o.start = At(2008, 1, 1, 9, 0);
    o.exceptions = {{0, 0, At(2008, 1, 2), At(2008, 1, 2), 0, "x", "y"}};
    const QByteArray good = OldEventBytes(o);
    struct Case
    {
        const char *name;
        int offset;
        std::uint32_t value;
        CArchiveException::Cause cause;
    };
    // Offsets in the older layout: the plain block is 160 bytes, so the second tag is at 160 and
    // its size at 164. The exception count is at 52 and the first exception's tag at 184.
    for (const Case &c : {Case{"tag", 0, 0, CArchiveException::badClass},
                          Case{"size past the buffer", 4, 100000, CArchiveException::genericException},
                          Case{"second tag", 160, 1, CArchiveException::badClass},
                          Case{"second size", 164, 12, CArchiveException::genericException},
                          Case{"huge exception count", 52, 0x40000000, CArchiveException::endOfFile},
                          Case{"exception tag", 184, 5, CArchiveException::badClass}}) {
        QByteArray bytes = good;
        PutU32(bytes, c.offset, c.value);
        CEventItem e;
        EXPECT_EQ(ReadWith(bytes, e, &CEventItem::ReadOldRecord), c.cause) << c.name;
    }
    CEventItem e;
    // Dropping the last byte leaves the declared size past the buffer, so the whole record is
    // refused with genericException.
    EXPECT_EQ(ReadWith(good.left(good.size() - 1), e, &CEventItem::ReadOldRecord),
              CArchiveException::genericException);
}
