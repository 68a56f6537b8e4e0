// The private item format: occurrence copies, round trips of events, series and tasks, and
// damaged bytes that must paste nothing.
#include "core/document/TransferFormat.h"
#include "core/items/ItemTestUtil.h"
#include "core/items/RecordTestUtil.h"
#include "common/FakeMessagePort.h"
#include "core/items/RecurrenceBits.h"
#include "core/system/StringTable.h"
#include "core/items/TaskItem.h"
#include "core/document/TransferPaste.h"
#include "core/document/TransferWriter.h"

#include <limits>
#include <gtest/gtest.h>

namespace {
// The format version every writer and reader here uses; TransferBytesTest shows that bytes written
// with any other value read as S_FALSE with no records.
constexpr std::uint32_t kVersion = 0x00020005;

// A daily series at 09:00 for an hour with one changed and one deleted occurrence.
CEventItem MakeChangedSeries()
{
    // The series starts Monday 3 June at 09:00 for one hour; the tests rely on 5 June being the
    // changed occurrence and 6 June the deleted one.
    CEventItem e = MakeSeries(At(2024, 6, 3, 9, 0), Hours(1), Recur::Daily | Recur::ByDate, 1);
    // Record id, unique id, file stamp and keep mark are all set nonzero so the copy and paste
    // tests can check that each is cleared on the way out.
    e.SetRecordId(17);
    e.SetUniqueId(QStringLiteral("ABC-1"));
    e.SetDataFileStamp(0x1234);
    e.SetKeepMark(5);
    e.SetSubject(QStringLiteral("Standup"));
    e.SetLocation(QStringLiteral("Room 1"));
    e.SetNotes(QStringLiteral("daily"));
    // The series reminder is on, and the changed occurrence turns its own off, so a copied
    // occurrence showing no reminder proves the exception's value won.
    e.SetReminder(true, Minutes(15));
    CRecurrenceException *changed = e.GetException(At(2024, 6, 5, 9, 0), true);
    changed->SetSubject(true, QStringLiteral("Standup moved"));
    changed->SetLocation(true, QStringLiteral("Room 2"));
    changed->SetReminder(false, Minutes(5));
    // Moves the 5 June occurrence from 09:00 to 11:00; with the series' hour this gives the 11:00
    // to 12:00 span the copy test expects.
    changed->newStart = At(2024, 6, 5, 11, 0);
    CRecurrenceException *deleted = e.GetException(At(2024, 6, 6, 9, 0), true);
    // A deleted occurrence has nothing to copy, so PrepareEventForTransfer reports TagEmpty for 6
    // June.
    deleted->SetDeleted(true);
    return e;
}

CTaskItem MakeTask()
{
    CTaskItem t(9);
    t.SetSubject(QStringLiteral("File taxes"));
    t.SetNotes(QStringLiteral("forms\nreceipts"));
    // Start 17 June, due 20 June and a reminder on 19 June at 08:00 set every shift checked later:
    // an 85-day move to 10 September, or a four-day event from the 17th through the 20th.
    t.SetDueDate(At(2024, 6, 20));
    t.SetStartDate(At(2024, 6, 17));
    // The reminder is switched on with an empty span and then given an absolute time on the next
    // line, which is the value the round trip and redating tests compare.
    t.SetReminder(true, CDateSpan());
    t.SetReminderTime(At(2024, 6, 19, 8, 0));
    t.SetPriority(CTaskItem::PriorityHigh);
    t.SetUniqueId(QStringLiteral("T-9"));
    return t;
}

// EXPECT rather than ASSERT, so a failed read still returns whatever records were filled and the
// calling test goes on to report its own mismatches.
std::vector<TransferRecord> ReadOk(const QByteArray &bytes)
{
    std::vector<TransferRecord> records;
    EXPECT_EQ(ReadTransferBytes(bytes, kVersion, nullptr, records), S_OK);
    return records;
}
} // namespace

TEST(TransferCopyTest, OccurrenceOfSeriesTravelsAsSingleEventWithItsExceptionTexts)
{
    const CEventItem series = MakeChangedSeries();
    CEventItem out;
    // A changed occurrence, from a day view and from the Event List alike.
    for (bool fromList : {false, true}) {
        SCOPED_TRACE(fromList);
        // The 09:00 date is the occurrence's original time, which finds its exception; 11:00 to
        // 12:00 are the times it actually shows.
        EXPECT_EQ(PrepareEventForTransfer(series, At(2024, 6, 5, 9, 0), At(2024, 6, 5, 11, 0),
                                          At(2024, 6, 5, 12, 0), fromList, out),
                  Transfer::TagEvent);
        EXPECT_FALSE(out.IsRecurring());
        EXPECT_EQ(out.GetExceptionCount(), 0);
        EXPECT_EQ(out.GetStart(), At(2024, 6, 5, 11, 0));
        EXPECT_NEAR(out.GetDuration().GetTotalMinutes(), 60.0, 1e-6);
        EXPECT_EQ(out.GetSubject(), QStringLiteral("Standup moved"));
        EXPECT_EQ(out.GetLocation(), QStringLiteral("Room 2"));
        EXPECT_EQ(out.GetNotes(), QStringLiteral("daily")); // not overridden
        EXPECT_FALSE(out.HasFlag(CCalendarItem::FlagReminder));
        // With the identity fields zeroed and the unique id empty, a paste of the copy stores a
        // new item instead of touching the series.
        EXPECT_EQ(out.GetRecordId(), 0u);
        EXPECT_TRUE(out.GetUniqueId().isEmpty());
        EXPECT_EQ(out.GetDataFileStamp(), 0u);
        EXPECT_EQ(out.GetKeepMark(), 0u);
    }
}

TEST(TransferCopyTest, SeriesOnlyFromEventListAndDeletedOccurrenceIsEmpty)
{
    const CEventItem series = MakeChangedSeries();
    CEventItem out;
    const CDateTime s = At(2024, 6, 4, 9, 0), e = At(2024, 6, 4, 10, 0);
    // 4 June is an unchanged occurrence: from the list the whole series travels with both
    // exceptions, while from a day view only that day's event at 09:00 does.
    EXPECT_EQ(PrepareEventForTransfer(series, s, s, e, true, out), Transfer::TagSeries);
    EXPECT_TRUE(out.IsRecurring());
    EXPECT_EQ(out.GetExceptionCount(), 2);
    EXPECT_EQ(PrepareEventForTransfer(series, s, s, e, false, out), Transfer::TagEvent);
    EXPECT_FALSE(out.IsRecurring());
    EXPECT_EQ(out.GetStart(), s);
    const CDateTime gone = At(2024, 6, 6, 9, 0);
    // The deleted occurrence yields TagEmpty; out is not inspected after that call.
    EXPECT_EQ(PrepareEventForTransfer(series, gone, gone, gone + Hours(1), true, out), Transfer::TagEmpty);
}

TEST(TransferBytesTest, RoundTripsSeriesEventAndTaskWithEmptyRecordsCounted)
{
    const CEventItem series = MakeChangedSeries();
    CEventItem single;
    single.SetStart(At(2024, 7, 1, 14, 30));
    single.SetDuration(Minutes(45));
    single.SetSubject(QStringLiteral("Dentist"));
    const CTaskItem task = MakeTask();

    // Records are written in call order, and the bytes checked below show the layout: version,
    // record count, then for each record its transfer tag, its length and the item's own stream.
    CTransferWriter writer(kVersion);
    writer.AddEvent(series, Transfer::TagSeries);
    writer.AddEmpty();
    writer.AddEvent(single, Transfer::TagEvent);
    writer.AddTask(task);
    const QByteArray bytes = writer.GetBytes();
    EXPECT_EQ(GetU32(bytes, 0), kVersion);
    // The count is 4 because the empty record counts in the header, while the reader returns only
    // 3 items.
    EXPECT_EQ(GetU32(bytes, 4), 4u);
    EXPECT_EQ(GetU32(bytes, 8), Transfer::TagSeries);
    // The length field equals the item's stream size, which is what lets the reader step from one
    // record to the next.
    EXPECT_EQ(GetU32(bytes, 12), series.GetStreamSize());
    EXPECT_EQ(GetU32(bytes, 16), CEventItem::RecordTag); // the record's own tag

    const std::vector<TransferRecord> records = ReadOk(bytes);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].tag, Transfer::TagSeries);
    // The cast relies on the tag: TagSeries and TagEvent records hold a CEventItem and TagTask a
    // CTaskItem.
    const auto &back = static_cast<const CEventItem &>(*records[0].item);
    EXPECT_TRUE(back.IsRecurring());
    ASSERT_EQ(back.GetExceptionCount(), 2);
    // Index 0 is the 5 June change and index 1 the 6 June deletion, the same order in which
    // MakeChangedSeries added them.
    EXPECT_EQ(back.GetExceptionAt(0)->subject, QStringLiteral("Standup moved"));
    EXPECT_TRUE(back.GetExceptionAt(1)->IsDeleted());
    EXPECT_EQ(back.GetSubject(), QStringLiteral("Standup"));
    EXPECT_EQ(back.GetUniqueId(), QStringLiteral("ABC-1"));

    EXPECT_EQ(records[1].tag, Transfer::TagEvent);
    const auto &one = static_cast<const CEventItem &>(*records[1].item);
    EXPECT_EQ(one.GetStart(), At(2024, 7, 1, 14, 30));
    EXPECT_EQ(one.GetSubject(), QStringLiteral("Dentist"));

    EXPECT_EQ(records[2].tag, Transfer::TagTask);
    const auto &t = static_cast<const CTaskItem &>(*records[2].item);
    EXPECT_EQ(t.GetDueDate(), At(2024, 6, 20));
    EXPECT_EQ(t.GetStartDate(), At(2024, 6, 17));
    EXPECT_EQ(t.GetReminderTime(), At(2024, 6, 19, 8, 0));
    EXPECT_EQ(t.GetNotes(), QStringLiteral("forms\nreceipts"));
    EXPECT_EQ(t.GetPriority(), int(CTaskItem::PriorityHigh));
}

TEST(TransferBytesTest, OtherFormatVersionReadsNothing)
{
    // Bytes from writer version 0x00020004 read against kVersion yield S_FALSE and leave the
    // vector empty rather than failing.
    CTransferWriter writer(0x00020004);
    writer.AddTask(MakeTask());
    std::vector<TransferRecord> records;
    EXPECT_EQ(ReadTransferBytes(writer.GetBytes(), kVersion, nullptr, records), S_FALSE);
    EXPECT_TRUE(records.empty());
}

TEST(TransferBytesTest, TextAndMarkerForms)
{
    // Plain text as other programs take it: one subject a line, no carriage return, no end after
    // the last.
    EXPECT_EQ(SelectionText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\nb"));
    // A single line stays a subject; any text holding a line break is taken as notes.
    EXPECT_FALSE(PastedTextGoesToNotes(QStringLiteral("Lunch")));
    EXPECT_TRUE(PastedTextGoesToNotes(QStringLiteral("Lunch\nwith Ann")));
    std::uint32_t count = 0;
    EXPECT_TRUE(ReadMarker(MarkerBytes(3), count));
    EXPECT_EQ(count, 3u);
    // Two bytes are too few to be a marker, so ReadMarker refuses them.
    EXPECT_FALSE(ReadMarker(QByteArray("\x01\x00", 2), count));
}

namespace {
// Records every store and every item shown; a chosen store call can fail.
class RecordingSink : public IPasteSink
{
  public:
    HRESULT StoreEvent(CEventItem &event) override
    {
        // The counter rises before the check, so failAt counts store calls from 1 and the default
        // of -1 never matches; a failed call is counted but its item is not kept.
        if (++stores == failAt)
            return HresultFromSystem(SystemError::DiskFull);
        events.push_back(event);
        return S_OK;
    }
    HRESULT StoreTask(CTaskItem &task) override
    {
        if (++stores == failAt)
            return HresultFromSystem(SystemError::DiskFull);
        tasks.push_back(task);
        return S_OK;
    }
    // Gives every new event 1 January 2024 at 08:00 for 30 minutes, the times the damaged-task
    // cases expect when a task cannot supply days of its own.
    void InitNewEventTimes(CEventItem &event) override
    {
        event.SetStart(At(2024, 1, 1, 8, 0));
        event.SetDuration(Minutes(30));
    }
    // shown counts each item handed to the view and offered counts those passed with
    // offerToTaskPad set.
    void AddItemToView(CCalendarItem &, bool offerToTaskPad) override
    {
        ++shown;
        offered += offerToTaskPad ? 1 : 0;
    }
    std::vector<CEventItem> events;
    std::vector<CTaskItem> tasks;
    int stores = 0, failAt = -1, shown = 0, offered = 0;
};

QByteArray ThreeDaysAndATask()
{
    CTransferWriter writer(kVersion);
    for (int day = 3; day <= 5; ++day) {
        CEventItem e;
        // The hour is 9 plus the day: 3 June at 12:15, 4 June at 13:15 and 5 June at 14:15, each
        // one day and one hour after the one before.
        e.SetStart(At(2024, 6, day, 9 + day, 15));
        e.SetDuration(Hours(1));
        writer.AddEvent(e, Transfer::TagEvent);
    }
    writer.AddTask(MakeTask());
    return writer.GetBytes();
}

// Container and view kind 4 are the month view in the task cases; the selected cell is 10
// September at midnight.
PasteTarget MonthTarget()
{
    PasteTarget target;
    target.containerKind = 4;
    target.viewKind = 4;
    target.formatVersion = kVersion;
    target.firstCellDate = At(2024, 9, 10);
    return target;
}
} // namespace

TEST(TransferPasteTest, DamagedBytesPasteNothingAndSayWhy)
{
    const QByteArray good = ThreeDaysAndATask();
    // These offsets follow the header layout checked in the round trip test: count at 4, first
    // length at 12, first item stream at 16.
    const int firstLength = 12; // length field of the first record
    const int firstRecord = 16; // its own tag
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    std::vector<Case> cases;
    // The cuts fall inside the count, right after the first transfer tag, inside the first record,
    // and one byte before the end; the last still holds three whole events.
    for (int cut : {6, 12, 40, int(good.size()) - 1})
        cases.push_back({"truncated", good.left(cut)});
    QByteArray hugeCount = good;
    PutU32(hugeCount, 4, 0xFFFFFFFF);
    cases.push_back({"huge count", hugeCount});
    QByteArray hugeLength = good;
    // A length near 2 GB points far past the end of the buffer.
    PutU32(hugeLength, firstLength, 0x7FFFFFF0);
    cases.push_back({"huge length", hugeLength});
    QByteArray flippedTag = good;
    // One flipped bit in the item's own tag no longer matches a known record kind.
    flippedTag[firstRecord] = char(flippedTag[firstRecord] ^ 0x01);
    cases.push_back({"flipped record tag", flippedTag});
    QByteArray shortLength = good;
    // Sixteen bytes fewer than the record's stream leaves its reader short of its own fields.
    PutU32(shortLength, firstLength, GetU32(good, firstLength) - 16);
    cases.push_back({"record length below its size", shortLength});
    // The text count of the first record claims more strings than bytes remain.
    QByteArray hugeTexts = good;
    const int textCount = firstRecord + int(GetU32(good, firstLength)) + 5;
    PutU32(hugeTexts, textCount, 0x40000000);
    cases.push_back({"huge text count", hugeTexts});
    // Dates that are no numbers are damage too.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Each lambda writes a single otherwise valid item whose raw date doubles are the damaged
    // ones, so NaN and infinity reach the bytes unchanged.
    auto eventWith = [](double start, double duration) {
        CTransferWriter writer(kVersion);
        CEventItem e;
        e.SetStart(CDateTime(start));
        e.SetDuration(CDateSpan(duration));
        writer.AddEvent(e, Transfer::TagEvent);
        return writer.GetBytes();
    };
    auto taskWith = [](double due, double start) {
        CTransferWriter writer(kVersion);
        CTaskItem t = MakeTask();
        t.SetDueDate(CDateTime(due));
        t.SetStartDate(CDateTime(start));
        writer.AddTask(t);
        return writer.GetBytes();
    };
    // A valid date value paired with each bad one, so only one field is damaged per case.
    const double day = At(2024, 6, 3).Value();
    cases.push_back({"event starting at NaN", eventWith(nan, 0.5)});
    cases.push_back({"event lasting NaN days", eventWith(day, nan)});
    cases.push_back({"event starting at infinity", eventWith(inf, 0.5)});
    cases.push_back({"task due at NaN", taskWith(nan, day)});
    cases.push_back({"task starting at NaN", taskWith(day, nan)});

    // A fresh port and sink per case keep the messages and stores of one case out of the next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessagePort port;
        RecordingSink sink;
        CTransferPaste paste(MonthTarget(), sink);
        EXPECT_EQ(paste.Paste(c.bytes), S_FALSE);
        // Zero stores even for the one-byte cut, whose three events are whole, shows the paste
        // rejects the whole buffer before storing any of it.
        EXPECT_EQ(sink.stores, 0);
        ASSERT_EQ(port.shown.size(), 1);
        EXPECT_EQ(port.LastText(), LoadResString(IDS_PASTE_DAMAGED));
        EXPECT_EQ(port.shown.last().icon, MessageIcon::Warning);
    }
}

TEST(TransferPasteTest, EventsKeepTheirSpacingAndTaskMovesWithItsReminder)
{
    FakeMessagePort port;
    RecordingSink sink;
    CTransferPaste paste(MonthTarget(), sink);
    EXPECT_EQ(paste.Paste(ThreeDaysAndATask()), S_OK);
    // A clean paste shows no message.
    EXPECT_TRUE(port.shown.isEmpty());
    ASSERT_EQ(sink.events.size(), 3u);
    // Month view: the first lands on the selected day at its own time; the others follow.
    EXPECT_EQ(sink.events[0].GetStart(), At(2024, 9, 10, 12, 15));
    EXPECT_EQ(sink.events[1].GetStart(), At(2024, 9, 11, 13, 15));
    EXPECT_EQ(sink.events[2].GetStart(), At(2024, 9, 12, 14, 15));
    ASSERT_EQ(sink.tasks.size(), 1u);
    const CTaskItem &t = sink.tasks[0];
    // Start 06-17 -> 09-10 is 85 days: due and reminder move by the same days.
    EXPECT_EQ(t.GetStartDate(), At(2024, 9, 10));
    EXPECT_EQ(t.GetDueDate(), At(2024, 9, 13));
    EXPECT_EQ(t.GetReminderTime(), At(2024, 9, 12, 8, 0));
    EXPECT_EQ(t.GetRecordId(), 0u);
    EXPECT_TRUE(t.GetUniqueId().isEmpty());
    // Only the task is offered to the TaskPad; the three events are not.
    EXPECT_EQ(sink.offered, 1);
    EXPECT_TRUE(paste.OfferedToTaskPad());
}

TEST(TransferPasteTest, SingleEventGoesToPickedDayOrSelectedEntry)
{
    CEventItem e;
    e.SetStart(At(2024, 6, 3, 9, 40));
    e.SetDuration(Hours(2));
    struct Case
    {
        const char *name;
        int viewKind;
        CDateTime navigatorDay;
        bool hasEntry;
        CDateTime expectedStart;
        double expectedDays;
    };
    // Order of the rules shown: a picked navigator day wins in the month view, then a selected
    // entry's start; without either the view decides, and the list view keeps the original times
    // even with a navigator day.
    const Case cases[] = {
        {"picked day at the event's time", 4, At(2024, 8, 1), false, At(2024, 8, 1, 9, 40), 2.0 / 24},
        {"first selected entry's start", 4, CDateTime::Null(), true, At(2024, 8, 2, 15, 0), 2.0 / 24},
        {"time grid: the cell's date at its row time", 1, CDateTime::Null(), false, At(2024, 9, 10, 14, 30),
         2.0 / 24},
        {"month cell: its date at the event's time", 4, CDateTime::Null(), false, At(2024, 9, 10, 9, 40),
         2.0 / 24},
        {"banner: midnight of the cell, one day", 2, CDateTime::Null(), false, At(2024, 9, 10), 1.0},
        {"list keeps its times", 6, At(2024, 8, 1), false, At(2024, 6, 3, 9, 40), 2.0 / 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingSink sink;
        PasteTarget target = MonthTarget();
        target.viewKind = c.viewKind;
        target.navigatorDay = c.navigatorDay;
        target.hasSelectedEntry = c.hasEntry;
        // The entry start is set in every case but only counts where hasSelectedEntry is true,
        // giving 2 August at 15:00.
        target.selectedEntryStart = At(2024, 8, 2, 15, 0);
        // A time grid cell stands for its row's time; other cells for their whole day.
        if (c.viewKind == 1)
            target.firstCellDate = At(2024, 9, 10, 14, 30);
        CTransferPaste paste(target, sink);
        CEventItem copy(e);
        // The second argument is false here and true in the series test below.
        paste.PlaceEvent(copy, false);
        EXPECT_EQ(copy.GetStart(), c.expectedStart);
        EXPECT_NEAR(copy.GetDuration().GetTotalDays(), c.expectedDays, 1e-9);
    }
}

TEST(TransferPasteTest, SeriesBecomesOneEventOnTheSelectedDay)
{
    RecordingSink sink;
    PasteTarget target = MonthTarget();
    target.viewKind = 1;
    // A 14-hour grid span caps the one-day series: it lands at 09:00 on the cell's 10 September
    // and lasts 14 hours.
    target.shownSpan = Hours(14);
    CTransferPaste paste(target, sink);
    CEventItem series = MakeChangedSeries();
    series.SetDuration(Days(1));
    paste.PlaceEvent(series, true);
    EXPECT_FALSE(series.IsRecurring());
    EXPECT_EQ(series.GetExceptionCount(), 0);
    EXPECT_EQ(series.GetStart(), At(2024, 9, 10, 9, 0));
    EXPECT_NEAR(series.GetDuration().GetTotalHours(), 14.0, 1e-9); // a whole day fits the grid's span
    EXPECT_EQ(series.GetRecordId(), 0u);
    EXPECT_TRUE(series.GetUniqueId().isEmpty());
}

TEST(TransferPasteTest, TaskPasteFollowsTheTargetContainer)
{
    CTransferWriter writer(kVersion);
    writer.AddTask(MakeTask());
    const QByteArray bytes = writer.GetBytes();
    struct Case
    {
        const char *name;
        int container, view;
        int tasks, events;
        CDateTime due; // of the stored task
        bool offered;
    };
    // Search keeps the task's own due date of 20 June; the Event List turns it into an event; the
    // day and month views shift it by 85 days to 13 September and offer it; the year view shifts
    // it the same way without offering it.
    const Case cases[] = {
        {"Search: a new task with its own dates", 8, 7, 1, 0, At(2024, 6, 20), false},
        {"Event List: an event", 6, 6, 0, 1, {}, false},
        {"day view: redated, offered to the TaskPad", 1, 1, 1, 0, At(2024, 9, 13), true},
        {"month view: redated, offered to the TaskPad", 4, 4, 1, 0, At(2024, 9, 13), true},
        {"year view: redated, not offered", 5, 5, 1, 0, At(2024, 9, 13), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeMessagePort port;
        RecordingSink sink;
        PasteTarget target = MonthTarget();
        target.containerKind = c.container;
        target.viewKind = c.view;
        CTransferPaste paste(target, sink);
        ASSERT_EQ(paste.Paste(bytes), S_OK);
        ASSERT_EQ(int(sink.tasks.size()), c.tasks);
        ASSERT_EQ(int(sink.events.size()), c.events);
        // Each case hands exactly one item to the view, whether it became a task or an event.
        EXPECT_EQ(sink.shown, 1);
        EXPECT_EQ(sink.offered, c.offered ? 1 : 0);
        EXPECT_EQ(paste.OfferedToTaskPad(), c.offered);
        if (c.tasks == 1) {
            const CTaskItem &t = sink.tasks[0];
            EXPECT_EQ(t.GetDueDate(), c.due);
            // Always stored as a new item.
            EXPECT_EQ(t.GetRecordId(), 0u);
            EXPECT_TRUE(t.GetUniqueId().isEmpty());
        } else {
            EXPECT_EQ(sink.events[0].GetSubject(), QStringLiteral("File taxes"));
        }
    }
}

TEST(TransferPasteTest, TaskRedatingMovesDueStartAndReminder)
{
    struct Case
    {
        const char *name;
        bool hasStart;
        bool hasDue;
        CDateTime due, start, reminder;
    };
    // The target is 10 September at 13:00 and dates land on midnight. With no due date, due
    // becomes the target and the reminder stays. With due only, the 20 June due moves to 10
    // September and the reminder keeps its 16-hour lead, giving 9 September at 08:00. With a
    // start, 17 June moves 85 days, so due falls on the 13th and the reminder on the 12th.
    const Case cases[] = {
        {"no due date: due on the target", false, false, At(2024, 9, 10), {}, At(2024, 6, 19, 8, 0)},
        {"due only: due on the target, reminder keeps its lead",
         false,
         true,
         At(2024, 9, 10),
         {},
         At(2024, 9, 9, 8, 0)},
        {"start and due: start on the target", true, true, At(2024, 9, 13), At(2024, 9, 10),
         At(2024, 9, 12, 8, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CTaskItem t = MakeTask();
        if (!c.hasStart)
            t.SetFlag(CTaskItem::TF_HAS_START, false);
        if (!c.hasDue)
            t.SetFlags(t.GetFlags() & ~(CTaskItem::TF_HAS_DUE | CTaskItem::TF_HAS_START));
        CTransferPaste::RedateTask(t, At(2024, 9, 10, 13, 0));
        EXPECT_EQ(t.GetDueDate(), c.due);
        if (c.hasStart) {
            EXPECT_EQ(t.GetStartDate(), c.start);
        }
        EXPECT_EQ(t.GetReminderTime(), c.reminder);
    }
}

TEST(TransferPasteTest, TaskIntoEventListBecomesEventOverItsDays)
{
    CTaskItem t = MakeTask();
    t.SetItemTypeName(QStringLiteral("Payment"));
    CEventItem e;
    // A preset start shows that TaskToEvent overwrites it when its second argument is true.
    e.SetStart(At(2024, 1, 1, 8, 0));
    CTransferPaste::TaskToEvent(t, true, e);
    EXPECT_EQ(e.GetStart(), At(2024, 6, 17));
    EXPECT_EQ(e.GetDuration().GetTotalDays(), 4.0); // 17th through the 20th
    EXPECT_EQ(e.GetSubject(), QStringLiteral("File taxes"));
    EXPECT_EQ(e.GetItemTypeName(), QStringLiteral("Payment"));

    // Without a start the event covers only the due day of 20 June, for one day.
    t.SetFlag(CTaskItem::TF_HAS_START, false);
    CTransferPaste::TaskToEvent(t, true, e);
    EXPECT_EQ(e.GetStart(), At(2024, 6, 20)); // the due day, where the task shows
    EXPECT_EQ(e.GetDuration().GetTotalDays(), 1.0);

    CEventItem kept;
    kept.SetStart(At(2024, 1, 1, 8, 0));
    // With false the event keeps its own earlier times and takes only the task's texts.
    CTransferPaste::TaskToEvent(t, false, kept); // Search view in the list container
    EXPECT_EQ(kept.GetStart(), At(2024, 1, 1, 8, 0));
}

// Clipboard bytes come from any process: a task whose dates cannot make an event's days is
// repaired at paste, never stored with a negative or absurd duration.
TEST(TransferPasteTest, TaskWithDamagedDatesIntoEventListIsRepaired)
{
    const CDateTime zero(0.0);
    struct Case
    {
        const char *name;
        CDateTime start, due; // start set first, then due, as a damaged record can hold them
        CDateTime expectedStart;
        CDateSpan expectedDuration;
    };
    const Case cases[] = {
        {"due before start: the due day", At(2024, 6, 17), At(2024, 6, 10), At(2024, 6, 10), Days(1)},
        {"zero due date: the times of a new event", At(2024, 6, 17), zero, At(2024, 1, 1, 8, 0), Minutes(30)},
        {"zero start date: the due day", zero, At(2024, 6, 20), At(2024, 6, 20), Days(1)},
        {"due past the calendar: the times of a new event", At(2024, 6, 17), At(5000, 1, 1), At(2024, 1, 1, 8, 0),
         Minutes(30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CTaskItem t = MakeTask();
        // The due date is first pushed far ahead so that SetStartDate, asserted to succeed, runs
        // while due is after every case's start; the case's due, possibly before the start, comes
        // next.
        t.SetDueDate(At(4000, 1, 1));
        ASSERT_TRUE(t.SetStartDate(c.start));
        t.SetDueDate(c.due);
        CTransferWriter writer(kVersion);
        writer.AddTask(t);
        FakeMessagePort port;
        RecordingSink sink;
        PasteTarget target = MonthTarget();
        // Container and view 6 are the Event List, where the pasted task becomes an event whose
        // days come from its dates.
        target.containerKind = 6;
        target.viewKind = 6;
        CTransferPaste paste(target, sink);
        EXPECT_EQ(paste.Paste(writer.GetBytes()), S_OK);
        ASSERT_EQ(sink.events.size(), 1u);
        EXPECT_EQ(sink.events[0].GetStart(), c.expectedStart);
        EXPECT_EQ(sink.events[0].GetDuration(), c.expectedDuration);
    }
}

TEST(TransferPasteTest, StoreErrorStopsThePasteKeepingWhatWasStored)
{
    FakeMessagePort port;
    RecordingSink sink;
    // The first event stores; the second store call fails with disk full.
    sink.failAt = 2;
    CTransferPaste paste(MonthTarget(), sink);
    // The paste returns the store's error and stops, so the third event and the task are never
    // offered to the sink, while the first event stays stored.
    EXPECT_EQ(paste.Paste(ThreeDaysAndATask()), HresultFromSystem(SystemError::DiskFull));
    EXPECT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.stores, 2);
    EXPECT_TRUE(sink.tasks.empty());
}
