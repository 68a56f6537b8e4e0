// Display items: display order, state bits, item-box texts, captions and tips (private entries,
// continued pieces, long notes), copies of the derived kinds, and drag items.
#include "core/items/ItemTestUtil.h"

#include "core/system/AppSettings.h"
#include "core/dates/DateFormats.h"
#include "core/items/DatedDisplayItem.h"
#include "core/items/DisplayItem.h"
#include "core/items/DragItem.h"
#include "core/items/PatternDisplayItem.h"
#include "core/items/TaskDisplayItem.h"

#include <functional>
#include <gtest/gtest.h>

namespace {
using Edit = std::function<void(CDisplayItem &)>;

// English texts on a 12-hour clock, and the age written with "years".
class DisplayTexts : public testing::Test
{
  protected:
    // Builds the locale formats that the expected texts rely on, such as "9:00am" and "Mon
    // 6/3/2024 12:00 AM", and turns the age word on.
    void SetUp() override
    {
        BuildLocaleFormats(LocaleDateData());
        // The setting lives in the shared program settings, so its value is saved here and written
        // back in TearDown; BoxTextOptions sets it to 0 in the middle of a test.
        m_years = ProgramSettings().timeRangeTexts;
        ProgramSettings().timeRangeTexts = 1;
    }
    // Restores the saved value whether or not the test changed it, so later tests see the setting
    // as it was before this one.
    void TearDown() override { ProgramSettings().timeRangeTexts = m_years; }

  private:
    // Holds the setting's value from SetUp until TearDown.
    int m_years = 1;
};

// "Lunch" at the cafe, 09:00-10:00 on Monday 3 June 2024, a Meeting in two categories.
CDisplayItem Lunch()
{
    // Kind event, type index 3, type name "Meeting", starting 9:00 for one hour, which gives the
    // "9:00am-10:00am" of the expected texts.
    CDisplayItem e(CDisplayItem::KindEvent, 3, QStringLiteral("Meeting"), At(2024, 6, 3, 9, 0), Hours(1));
    e.SetSubject(QStringLiteral("Lunch"));
    e.SetLocation(QStringLiteral("Cafe"));
    e.SetCategories(QStringLiteral("Home, Work"));
    // The own-item flag is added to the existing flags. The private caption cases depend on it:
    // replacing all flags with the private flag drops it and hides the texts, while adding the
    // private flag beside it does not.
    e.SetFlags(e.GetFlags() | CDisplayItem::FlagOwnItem);
    return e;
}

// Sets start and end as a pair and marks the entry all-day when it lasts one day or more, whatever
// its start time. For example, a span from 3 June 12:00 for Days(1) ends 4 June 12:00 and is
// all-day, so its caption reads "[All Day]".
void Span(CDisplayItem &e, const CDateTime &start, const CDateSpan &duration)
{
    e.SetStart(start);
    e.SetEnd(start + duration);
    // Exactly one day already counts, since the comparison is greater-or-equal.
    e.SetFlag(CDisplayItem::FlagAllDay, duration >= Days(1));
}
} // namespace

// In each row one rule decides alone: the edits make the named rule favour the first entry while
// every later rule favours the second. A pass therefore proves the rule's place in the order, from
// dragged ghosts going last, through first cell, all-day, start, start status (a valid 2030 start
// before a null one), end, subject, type index, recurring and changed occurrences, down to the
// record reference.
TEST(DisplayItemOrder, EachRuleDecidesBeforeTheNext)
{
    // In each row the first entry precedes the second on the named rule although every later
    // rule would put it second.
    const struct
    {
        // Printed with any failure so the broken rule is named.
        const char *rule;
        // The first edit is applied to entry a and the second to entry b; both start as Lunch with
        // cells (0, 0).
        Edit first, second;
    } cases[] = {
        {"ghosts last", [](CDisplayItem &e) { e.SetCells(5, 5); },
         [](CDisplayItem &e) { e.SetState(CDisplayItem::StateDragged); }},
        {"smaller first cell",
         [](CDisplayItem &e) {
             // Cell 0 against cell 1 decides, although the other entry is all-day, which the
             // all-day rule would put first.
             e.SetCells(0, 0);
             e.SetItemRef(9);
         },
         [](CDisplayItem &e) {
             e.SetCells(1, 1);
             // All-day from midnight, so the all-day rule alone would put this entry first.
             Span(e, At(2024, 6, 3), Days(1));
         }},
        {"all-day first", [](CDisplayItem &e) { Span(e, At(2024, 6, 3, 12, 0), Days(1)); },
         [](CDisplayItem &e) { Span(e, At(2024, 6, 3), Hours(1)); }},
        {"earlier start",
         [](CDisplayItem &e) {
             // Starting at 9:00 wins over 10:00. The other entry ends later, at 13:00, and "Lunch"
             // sorts before "Zed"; both of those later rules would put the other entry first.
             Span(e, At(2024, 6, 3, 9, 0), Hours(1));
             e.SetSubject(QStringLiteral("Zed"));
         },
         [](CDisplayItem &e) { Span(e, At(2024, 6, 3, 10, 0), Hours(3)); }},
        {"start status before value", [](CDisplayItem &e) { e.SetStart(At(2030, 1, 1)); },
         [](CDisplayItem &e) { e.SetStart(CDateTime::Null()); }},
        {"later end first",
         [](CDisplayItem &e) {
             // Ending at 11:00 puts this entry before one ending at 10:00, although its subject
             // "Zed" would sort after "Lunch".
             e.SetEnd(At(2024, 6, 3, 11, 0));
             e.SetSubject(QStringLiteral("Zed"));
         },
         [](CDisplayItem &e) { e.SetEnd(At(2024, 6, 3, 10, 0)); }},
        {"subject",
         [](CDisplayItem &e) {
             // "Apple" sorts before "banana" although type index 7 is larger than Lunch's 3.
             e.SetSubject(QStringLiteral("Apple"));
             e.SetItemTypeIndex(7);
         },
         [](CDisplayItem &e) { e.SetSubject(QStringLiteral("banana")); }},
        {"smaller type index", [](CDisplayItem &e) { e.SetItemTypeIndex(1); },
         [](CDisplayItem &e) {
             // The other entry's recurring flag would put it first on the next rule, but index 1
             // against 2 decides before that.
             e.SetItemTypeIndex(2);
             e.SetFlag(CDisplayItem::FlagRecurring, true);
         }},
        {"recurring first",
         [](CDisplayItem &e) {
             // Recurring comes first even with the larger record reference, 9 against 1.
             e.SetFlag(CDisplayItem::FlagRecurring, true);
             e.SetItemRef(9);
         },
         [](CDisplayItem &e) { e.SetItemRef(1); }},
        {"unchanged occurrence first", [](CDisplayItem &e) { e.SetItemRef(9); },
         [](CDisplayItem &e) {
             // A changed occurrence goes after an unchanged one even with the smaller record
             // reference.
             e.SetFlag(CDisplayItem::FlagChanged, true);
             e.SetItemRef(1);
         }},
        {"smaller record id", [](CDisplayItem &e) { e.SetItemRef(1); },
         [](CDisplayItem &e) { e.SetItemRef(2); }},
    };
    // Both entries differ only where the row's edits touch, so each row tests one rule against the
    // ones after it.
    for (const auto &c : cases) {
        CDisplayItem a = Lunch(), b = Lunch();
        // Lunch sets no cells; fixing both at (0, 0) makes the cell rule a tie except in rows
        // whose edits change it.
        a.SetCells(0, 0);
        b.SetCells(0, 0);
        c.first(a);
        c.second(b);
        // Checked both ways, so a tie or a reversed order fails as well.
        EXPECT_TRUE(a.Precedes(b)) << c.rule;
        EXPECT_FALSE(b.Precedes(a)) << c.rule;
    }
}

// Two identical entries tie, so neither precedes the other. Two dragged ghosts are not ordered
// either, even with cells 0 against 4.
TEST(DisplayItemOrder, TiesAndGhostsNeverPrecedeEachOther)
{
    CDisplayItem a = Lunch(), b = Lunch();
    EXPECT_FALSE(a.Precedes(b));
    EXPECT_FALSE(b.Precedes(a));
    a.SetState(CDisplayItem::StateDragged);
    b.SetState(CDisplayItem::StateDragged);
    a.SetCells(0, 0);
    b.SetCells(4, 4);
    EXPECT_FALSE(a.Precedes(b));
    EXPECT_FALSE(b.Precedes(a));
}

// The rows follow one rule. Bits in the mask take the value's bits, value bits outside the mask
// are cleared, and all other bits stay. The result tells whether any bit besides 0x01, the focus
// mark, changed. For example, old 0x06 with value 0x02 and mask 0 gives 0x04 and true, since bit
// 0x02 went away.
TEST(DisplayItemState, SetStateBits)
{
    const struct
    {
        // Starting state, the two arguments, and the state expected after the call.
        std::uint32_t old, value, mask, state;
        // Expected return value of SetStateBits.
        bool changed;
    } cases[] = {
        {0x03, 0x00, 0x03, 0x00, true},  // selected cleared
        {0x01, 0x00, 0x03, 0x00, false}, // only the focus mark cleared
        {0x00, 0x00, 0x03, 0x00, false}, {0x10, 0x04, 0x04, 0x14, true},
        {0x06, 0x02, 0x00, 0x04, true},  // a value bit outside the mask clears that bit
        {0x12, 0x01, 0x01, 0x13, false}, // focus mark set, the rest kept
        {0x04, 0x03, 0x07, 0x03, true},
    };
    for (const auto &c : cases) {
        CDisplayItem e;
        // SetState replaces the whole state before the call under test.
        e.SetState(c.old);
        // Both checks print the inputs in hex on failure.
        EXPECT_EQ(e.SetStateBits(c.value, c.mask), c.changed)
            << std::hex << c.old << " " << c.value << " " << c.mask;
        EXPECT_EQ(e.GetState(), c.state) << std::hex << c.old << " " << c.value << " " << c.mask;
    }
}

// Entries count as the same when they share the record reference and the occurrence date,
// including the date's status.
TEST(DisplayItemIdentity, SameRecordAndOccurrenceValueAndStatus)
{
    CDisplayItem a = Lunch(), b = Lunch();
    a.SetItemRef(5);
    b.SetItemRef(5);
    a.SetOccurrenceDate(At(2024, 6, 3, 9, 0));
    b.SetOccurrenceDate(At(2024, 6, 3, 9, 0));
    EXPECT_TRUE(a.IsSame(b));
    // The value is the same but the status is invalid, and this alone makes the entries differ.
    CDateTime other = At(2024, 6, 3, 9, 0);
    other.SetStatus(CDateTime::invalid);
    b.SetOccurrenceDate(other);
    EXPECT_FALSE(a.IsSame(b));
    b.SetOccurrenceDate(At(2024, 6, 3, 9, 0));
    // The occurrence date is restored, so only the record reference now differs.
    b.SetItemRef(6);
    EXPECT_FALSE(a.IsSame(b));
}

// Each row checks three texts of one edited Lunch: FormatCaption(false) is the one-line caption,
// FormatCaption(true) is the tip, and the box text comes from GetTimeRangeText with start, end,
// type and categories but no continuation switches. All-day entries print "[All Day]" in the
// caption and no times in the box. The tip prints "All Day" only for one day from midnight, and
// full dates and times otherwise.
TEST_F(DisplayTexts, CaptionsTipsAndBoxTexts)
{
    const struct
    {
        // Printed with any failure.
        const char *what;
        Edit edit;
        const char *line, *tip, *box; // the box with start, end, type and categories
    } cases[] = {
        {"timed", [](CDisplayItem &) {}, "[9:00am-10:00am] Lunch (Cafe)\n<Home, Work>",
         "Lunch (Cafe)\n9:00am-10:00am - [Meeting]\n<Home, Work>",
         "9:00am-10:00am Lunch (Cafe) [Meeting] <Home, Work>"},
        {"no length", [](CDisplayItem &e) { Span(e, At(2024, 6, 3, 9, 0), Hours(0)); },
         "[9:00am] Lunch (Cafe)\n<Home, Work>", "Lunch (Cafe)\n9:00am - [Meeting]\n<Home, Work>",
         "9:00am Lunch (Cafe) [Meeting] <Home, Work>"},
        {"one whole day", [](CDisplayItem &e) { Span(e, At(2024, 6, 3), Days(1)); },
         "[All Day] Lunch (Cafe)\n<Home, Work>", "Lunch (Cafe)\nAll Day - [Meeting]\n<Home, Work>",
         "Lunch (Cafe) [Meeting] <Home, Work>"},
        {"two whole days", [](CDisplayItem &e) { Span(e, At(2024, 6, 3), Days(2)); },
         "[All Day] Lunch (Cafe)\n<Home, Work>",
         "Lunch (Cafe)\nMon 6/3/2024 12:00 AM-Wed 6/5/2024 12:00 AM - [Meeting]\n<Home, Work>",
         "Lunch (Cafe) [Meeting] <Home, Work>"},
        {"a day at noon", [](CDisplayItem &e) { Span(e, At(2024, 6, 3, 12, 0), Days(1)); },
         "[All Day] Lunch (Cafe)\n<Home, Work>",
         "Lunch (Cafe)\nMon 6/3/2024 12:00 PM-Tue 6/4/2024 12:00 PM - [Meeting]\n<Home, Work>",
         "Lunch (Cafe) [Meeting] <Home, Work>"},
        {"whole days continued both ways",
         [](CDisplayItem &e) {
             // Five days from 1 June with both continuation flags; the tip still gives the whole
             // span to 6 June, not just the piece shown.
             Span(e, At(2024, 6, 1), Days(5));
             e.SetFlag(CDisplayItem::FlagBeginsBefore | CDisplayItem::FlagEndsAfter, true);
         },
         "[All Day] Lunch (Cafe)\n<Home, Work>",
         "Lunch (Cafe)\nSat 6/1/2024 12:00 AM-Thu 6/6/2024 12:00 AM - [Meeting]\n<Home, Work>",
         "Lunch (Cafe) [Meeting] <Home, Work>"},
        {"over midnight, second piece",
         [](CDisplayItem &e) {
             // 22:00 for four hours, marked as continued from the day before. The tip starts at
             // 12:00am, where that piece begins, while the caption and box keep 10:00pm.
             Span(e, At(2024, 6, 3, 22, 0), Hours(4));
             e.SetFlag(CDisplayItem::FlagBeginsBefore, true);
         },
         "[10:00pm-2:00am] Lunch (Cafe)\n<Home, Work>",
         "Lunch (Cafe)\n12:00am-2:00am - [Meeting]\n<Home, Work>",
         "10:00pm-2:00am Lunch (Cafe) [Meeting] <Home, Work>"},
        {"with age",
         [](CDisplayItem &e) {
             // An age of 30 goes after the subject as "(30 years)"; with categories cleared, no
             // category line is added.
             e.SetAge(30);
             e.SetCategories(QString());
         },
         "[9:00am-10:00am] Lunch (30 years) (Cafe)", "Lunch (30 years) (Cafe)\n9:00am-10:00am - [Meeting]",
         "9:00am-10:00am Lunch (30 years) (Cafe) [Meeting]"},
        {"age 0, untyped, no place",
         [](CDisplayItem &e) {
             // Age 0 is still written. An empty type name reads "< undefined >", and an empty
             // location drops its parentheses.
             e.SetAge(0);
             e.SetItemTypeName(QString());
             e.SetLocation(QString());
         },
         "[9:00am-10:00am] Lunch (0 years)\n<Home, Work>",
         "Lunch (0 years)\n9:00am-10:00am - [< undefined >]\n<Home, Work>",
         "9:00am-10:00am Lunch (0 years) [< undefined >] <Home, Work>"},
        {"private",
         [](CDisplayItem &e) {
             // SetFlags replaces the flags and so drops the own-item flag. The entry then reads
             // "<private item>" and hides subject, age, location, categories, type name and notes.
             e.SetFlags(CDisplayItem::FlagPrivate);
             e.SetAge(12);
             e.SetNotes(QStringLiteral("secret"));
         },
         "[9:00am-10:00am] <private item>", "<private item>\n9:00am-10:00am - [< undefined >]",
         "9:00am-10:00am <private item>"},
        {"private flag with own-item flag is not private",
         [](CDisplayItem &e) { e.SetFlag(CDisplayItem::FlagPrivate, true); },
         "[9:00am-10:00am] Lunch (Cafe)\n<Home, Work>",
         "Lunch (Cafe)\n9:00am-10:00am - [Meeting]\n<Home, Work>",
         "9:00am-10:00am Lunch (Cafe) [Meeting] <Home, Work>"},
        {"task",
         [](CDisplayItem &e) {
             // A task prints "Task" where an event prints its times; because it is all-day, its
             // box text has no times at all.
             e.SetKind(CDisplayItem::KindTask);
             e.SetLocation(QString());
             Span(e, At(2024, 6, 3), Days(1));
         },
         "[Task] Lunch\n<Home, Work>", "Lunch\nTask - [Meeting]\n<Home, Work>",
         "Lunch [Meeting] <Home, Work>"},
        {"private task",
         [](CDisplayItem &e) {
             // Lunch's one-hour span is kept, so the entry is not all-day. Its box text shows the
             // times, while the caption and tip still say "Task".
             e.SetKind(CDisplayItem::KindTask);
             e.SetFlags(CDisplayItem::FlagPrivate);
         },
         "[Task] <private item>", "<private item>\nTask - [< undefined >]", "9:00am-10:00am <private item>"},
        {"percent signs stay", [](CDisplayItem &e) { e.SetSubject(QStringLiteral("50% %s off")); },
         "[9:00am-10:00am] 50% %s off (Cafe)\n<Home, Work>",
         "50% %s off (Cafe)\n9:00am-10:00am - [Meeting]\n<Home, Work>",
         "9:00am-10:00am 50% %s off (Cafe) [Meeting] <Home, Work>"},
    };
    // Each row starts from a fresh Lunch, so edits never carry over between rows.
    for (const auto &c : cases) {
        CDisplayItem e = Lunch();
        c.edit(e);
        EXPECT_EQ(e.FormatCaption(false), QString::fromUtf8(c.line)) << c.what;
        EXPECT_EQ(e.FormatCaption(true), QString::fromUtf8(c.tip)) << c.what;
        EXPECT_EQ(e.GetTimeRangeText(true, true, true, true, false, false), QString::fromUtf8(c.box))
            << c.what;
    }
}

// The four switches choose which parts join subject, age and location. The last two replace the
// start or the end with 12:00am, and a start without an end is printed alone.
TEST_F(DisplayTexts, BoxTextOptions)
{
    // Age 30, so every row also shows how the age is written.
    CDisplayItem e = Lunch();
    e.SetAge(30);
    const struct
    {
        // The switches in the order GetTimeRangeText takes them, followed by the expected text.
        bool start, end, type, categories, before, after;
        const char *text;
    } cases[] = {
        {false, false, false, false, false, false, "Lunch (30 years) (Cafe)"},
        {false, true, true, false, false, false, "Lunch (30 years) (Cafe) [Meeting]"},
        {true, false, false, true, false, false, "9:00am Lunch (30 years) (Cafe) <Home, Work>"},
        {true, true, false, false, true, false, "12:00am-10:00am Lunch (30 years) (Cafe)"},
        {true, true, false, false, false, true, "9:00am-12:00am Lunch (30 years) (Cafe)"},
        {true, true, false, false, true, true, "12:00am-10:00am Lunch (30 years) (Cafe)"},
    };
    // Rows print their switches on failure.
    for (const auto &c : cases)
        EXPECT_EQ(e.GetTimeRangeText(c.start, c.end, c.type, c.categories, c.before, c.after),
                  QString::fromUtf8(c.text))
            << c.start << c.end << c.type << c.categories << c.before << c.after;

    // The setting that leaves out the word.
    ProgramSettings().timeRangeTexts = 0;
    // With the setting at 0, the box text writes the age as "(30)".
    EXPECT_EQ(e.GetTimeRangeText(false, false, false, false, false, false),
              QStringLiteral("Lunch (30) (Cafe)"));
    // The caption still writes "years", so the setting reaches only GetTimeRangeText; TearDown
    // puts the setting back.
    EXPECT_EQ(e.FormatCaption(false),
              QStringLiteral("[9:00am-10:00am] Lunch (30 years) (Cafe)\n<Home, Work>"));
}

// Notes appear only in the tip, after the type line, with a tab turned into a space.
TEST_F(DisplayTexts, TipNotes)
{
    CDisplayItem e = Lunch();
    // Without categories, the notes follow the type line directly.
    e.SetCategories(QString());
    e.SetNotes(QStringLiteral("a\tb"));
    EXPECT_EQ(e.FormatCaption(true), QStringLiteral("Lunch (Cafe)\n9:00am-10:00am - [Meeting]\na b"));
    EXPECT_EQ(e.FormatCaption(false), QStringLiteral("[9:00am-10:00am] Lunch (Cafe)"));

    // The tip's fixed part, shared by both long-note checks.
    const QString head = QStringLiteral("Lunch (Cafe)\n9:00am-10:00am - [Meeting]\n");
    // 1024 characters are shown whole.
    e.SetNotes(QString(1024, QLatin1Char('x')));
    EXPECT_EQ(e.FormatCaption(true), head + QString(1024, QLatin1Char('x')));
    // One more character cuts the notes to 1024 and adds "\r\n..." after them.
    e.SetNotes(QString(1025, QLatin1Char('x')));
    EXPECT_EQ(e.FormatCaption(true), head + QString(1024, QLatin1Char('x')) + QStringLiteral("\r\n..."));
}

// Clone keeps the derived kind and every field except the rectangle, including the task's own
// status, percent complete, priority, completed date and reminder time.
TEST(DisplayItemCopy, EverythingButTheRectangleAndEachKindsOwnMembers)
{
    // Type index 2, subject "Call", from 1 June for three days. Nothing else here sets the all-day
    // flag, yet the copy is expected to carry it.
    CTaskDisplayItem task(2, QStringLiteral("Call"), At(2024, 6, 1), Days(3));
    task.SetRect(QRect(1, 2, 30, 40));
    task.SetItemRef(17);
    task.SetOccurrenceDate(At(2024, 6, 3));
    task.SetStamp(At(2024, 5, 1, 8, 0));
    task.SetNewStart(At(2024, 6, 9));
    task.SetState(CDisplayItem::StateSelected);
    task.SetCells(2, 4);
    task.SetNotes(QStringLiteral("notes"));
    task.SetStatus(3);
    task.SetPercentComplete(40);
    task.SetPriority(0);
    task.SetCompletedDate(At(2024, 6, 2));
    task.SetReminderTime(At(2024, 6, 3, 8, 0));

    // Clone hands the copy back through a base pointer.
    const std::unique_ptr<CDisplayItem> copy = task.Clone();
    // IsTaskForm picks the kind; any other kind leaves the pointer null and stops the test at the
    // next check.
    const auto *t = (copy.get()->IsTaskForm() ? copy.get() : nullptr);
    ASSERT_NE(t, nullptr);
    // The rectangle is not copied, so the copy's rectangle is null.
    EXPECT_TRUE(t->GetRect().isNull());
    EXPECT_EQ(t->GetKind(), CDisplayItem::KindTask);
    EXPECT_TRUE(t->HasFlag(CDisplayItem::FlagAllDay));
    // IsSame compares the record reference and the occurrence date, so this one check covers both.
    EXPECT_TRUE(t->IsSame(task));
    EXPECT_EQ(t->GetStamp(), task.GetStamp());
    EXPECT_EQ(t->GetNewStart(), task.GetNewStart());
    EXPECT_EQ(t->GetState(), task.GetState());
    // Cells (2, 4) carry over; the last one is checked.
    EXPECT_EQ(t->GetLastCell(), 4);
    EXPECT_EQ(t->GetNotes(), task.GetNotes());
    EXPECT_EQ(t->GetEnd(), task.GetEnd());
    EXPECT_EQ(t->GetStatus(), 3);
    EXPECT_EQ(t->GetPercentComplete(), 40);
    EXPECT_EQ(t->GetPriority(), 0);
    EXPECT_EQ(t->GetCompletedDate(), At(2024, 6, 2));
    EXPECT_EQ(t->GetReminderTime(), At(2024, 6, 3, 8, 0));

    // A dated entry's next date and reminder time, which the base part does not hold, must come
    // over too.
    CDatedDisplayItem dated;
    dated.SetNextDate(At(2025, 1, 1));
    dated.SetReminderTime(At(2024, 12, 31));
    const auto datedCopy = dated.Clone();
    ASSERT_NE((datedCopy.get()->IsDated() ? datedCopy.get() : nullptr), nullptr);
    EXPECT_EQ(static_cast<const CDatedDisplayItem &>(*datedCopy).GetNextDate(), At(2025, 1, 1));
    EXPECT_EQ(static_cast<const CDatedDisplayItem &>(*datedCopy).GetReminderTime(), At(2024, 12, 31));

    // A pattern entry's recurrence text must come over.
    CPatternDisplayItem pattern;
    pattern.SetRecurrenceText(QStringLiteral("Every day"));
    const auto patternCopy = pattern.Clone();
    ASSERT_NE((patternCopy.get()->IsPattern() ? patternCopy.get() : nullptr), nullptr);
    EXPECT_EQ(static_cast<const CPatternDisplayItem &>(*patternCopy).GetRecurrenceText(),
              QStringLiteral("Every day"));

    // Copying into a plain entry takes the base part only; the target keeps its rectangle.
    CDisplayItem plain;
    // The rectangle set beforehand must survive the copy.
    plain.SetRect(QRect(0, 0, 5, 5));
    plain.CopyFrom(task);
    EXPECT_EQ(plain.GetRect(), QRect(0, 0, 5, 5));
    // The task's record reference 17 arrives, which shows the base part was copied.
    EXPECT_EQ(plain.GetItemRef(), 17u);
}

// An entry keeps its dates' values and statuses apart; every date comes back as it was set, null
// and invalid ones too, through each way an entry is copied, and a copy from another kind leaves
// the target kind's own dates alone.
TEST(DisplayItemDates, EachDateKeepsItsValueAndStatusThroughEveryCopy)
{
    using Getter = CDateTime (*)(const CDisplayItem &);
    using Setter = void (*)(CDisplayItem &, const CDateTime &);
    // Eight dates: six belong to the base part, and two, the next date and the reminder time,
    // belong to the dated kind. Each row reads and writes one date through function pointers, so
    // one loop covers them all.
    const struct
    {
        const char *name;
        Getter get;
        Setter set;
        bool own; // the dated kind's, not the base's
    } dates[] = {
        {"start", [](const CDisplayItem &e) { return e.GetStart(); },
         [](CDisplayItem &e, const CDateTime &t) { e.SetStart(t); }, false},
        {"end", [](const CDisplayItem &e) { return e.GetEnd(); },
         [](CDisplayItem &e, const CDateTime &t) { e.SetEnd(t); }, false},
        {"occurrence", [](const CDisplayItem &e) { return e.GetOccurrenceDate(); },
         [](CDisplayItem &e, const CDateTime &t) { e.SetOccurrenceDate(t); }, false},
        {"stamp", [](const CDisplayItem &e) { return e.GetStamp(); },
         [](CDisplayItem &e, const CDateTime &t) { e.SetStamp(t); }, false},
        {"created", [](const CDisplayItem &e) { return e.GetCreated(); },
         [](CDisplayItem &e, const CDateTime &t) { e.SetCreated(t); }, false},
        {"new start", [](const CDisplayItem &e) { return e.GetNewStart(); },
         [](CDisplayItem &e, const CDateTime &t) { e.SetNewStart(t); }, false},
        {"next", [](const CDisplayItem &e) { return e.GetNextDate(); },
         [](CDisplayItem &e, const CDateTime &t) { e.SetNextDate(t); }, true},
        {"reminder", [](const CDisplayItem &e) { return e.GetReminderTime(); },
         [](CDisplayItem &e, const CDateTime &t) { e.SetReminderTime(t); }, true},
    };
    // Takes the date by value and changes only its status, so the same point in time can be tried
    // as null, invalid or valid.
    const auto withStatus = [](CDateTime d, CDateTime::Status status) {
        d.SetStatus(status);
        return d;
    };
    // Each date its own value; the statuses turn through null, invalid and valid.
    const auto expected = [&](int i, int turn) {
        // Month 1 + i, day 1 + turn and hour i keep the eight values apart. The status index (i +
        // turn) % 3 gives the dates different statuses within a turn, and each date every status
        // over the three turns. For example, i = 2 in turn 1 gives 2 March 2024 02:00 with status
        // index 0, which is null.
        const CDateTime::Status statuses[] = {CDateTime::null, CDateTime::invalid, CDateTime::valid};
        return withStatus(At(2024, 1 + i, 1 + turn, i, 0), statuses[(i + turn) % 3]);
    };
    // Three turns, so every date is tried with each status.
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        CDatedDisplayItem item;
        // Dates are set in table order; a setter that touched another date would show up as a
        // mismatch.
        for (int i = 0; i < 8; ++i)
            dates[i].set(item, expected(i, turn));
        // Five entries are checked: the original, a clone, a copy-constructed one, one moved from
        // a separate copy, and one filled by CopyFrom.
        const std::unique_ptr<CDisplayItem> clone = item.Clone();
        CDatedDisplayItem copied(item);
        CDatedDisplayItem source(item);
        // The move takes a separate copy, so the original stays whole for the other checks.
        CDatedDisplayItem moved(std::move(source));
        CDatedDisplayItem assigned;
        assigned.CopyFrom(item);
        // The clone counts only if it is of the dated kind; otherwise its null pointer fails the
        // check below.
        const CDisplayItem *copies[] = {&item, (clone.get()->IsDated() ? clone.get() : nullptr), &copied,
                                        &moved, &assigned};
        for (const CDisplayItem *e : copies) {
            ASSERT_NE(e, nullptr);
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(dates[i].get(*e), expected(i, turn)) << dates[i].name;
                // The status is compared on its own as well as within the whole date.
                EXPECT_EQ(dates[i].get(*e).GetStatus(), expected(i, turn).GetStatus()) << dates[i].name;
            }
        }
        // From a plain entry the base's dates come over; the dated kind's own stay as they were.
        CDisplayItem plain;
        // An invalid start and a null occurrence date, so the base dates copied over include both
        // of these statuses.
        plain.SetStart(withStatus(At(2030, 1, 1), CDateTime::invalid));
        plain.SetOccurrenceDate(CDateTime::Null());
        assigned.CopyFrom(plain);
        EXPECT_EQ(assigned.GetStart(), withStatus(At(2030, 1, 1), CDateTime::invalid));
        EXPECT_TRUE(assigned.GetOccurrenceDate().IsNull());
        // The plain entry never set a stamp, so the target's stamp becomes a default date; the
        // base dates are overwritten, not merged.
        EXPECT_EQ(assigned.GetStamp(), CDateTime());
        for (int i = 0; i < 8; ++i) {
            // Only the dated kind's own dates must keep the values set in this turn.
            if (dates[i].own) {
                EXPECT_EQ(dates[i].get(assigned), expected(i, turn)) << dates[i].name;
            }
        }
    }
}

// A drag item takes the entry's kind, record reference, occurrence date, moved start, type index
// and text, and maps the display flags to its own. The start and duration it carries depend on the
// kind and on a task's due and start flags.
TEST_F(DisplayTexts, DragItems)
{
    // The clock fixes today at 12 June 2024, which a task without a due date takes as its start.
    const FixedClock clock(At(2024, 6, 12, 15, 30));
    // The display flags set on every entry, whether or not the drag item carries them.
    const std::uint32_t shown =
        CDisplayItem::FlagRecurring | CDisplayItem::FlagChanged | CDisplayItem::FlagReminder |
        CDisplayItem::FlagCompleted | CDisplayItem::FlagNotes | CDisplayItem::FlagLocked |
        CDisplayItem::FlagOwnItem | CDisplayItem::FlagKeepMark | CDisplayItem::FlagAllDay;
    // Recurring maps to the one-occurrence flag; changed, reminder, completed, notes and locked
    // carry over. Own-item, keep-mark, all-day and the task's due and start flags do not.
    const std::uint32_t dragged = CDragItem::FlagOneOccurrence | CDragItem::FlagChanged |
                                  CDragItem::FlagReminder | CDragItem::FlagCompleted | CDragItem::FlagNotes |
                                  CDragItem::FlagLocked;
    const struct
    {
        const char *what;
        int kind;
        std::uint32_t dates; // the task's due and start flags
        CDateTime start;
        CDateSpan duration;
    } cases[] = {
        {"event", CDisplayItem::KindEvent, 0, At(2024, 6, 3, 9, 0), Hours(1)},
        {"task with start and due", CDisplayItem::KindTask,
         CDisplayItem::FlagHasDue | CDisplayItem::FlagHasStart, At(2024, 6, 1), Days(3)},
        {"task with a due date", CDisplayItem::KindTask, CDisplayItem::FlagHasDue, At(2024, 6, 3), Days(1)},
        {"task without a due date", CDisplayItem::KindTask, 0, At(2024, 6, 12), Days(1)},
    };
    for (const auto &c : cases) {
        CDisplayItem e = Lunch();
        e.SetKind(c.kind);
        Span(e, At(2024, 6, 1), Days(3)); // a task entry spans its start to the day after its due date
        // Events get their own times in place of the shared task span.
        if (c.kind == CDisplayItem::KindEvent)
            Span(e, At(2024, 6, 3, 9, 0), Hours(1));
        // SetFlags replaces Lunch's flags, so only the listed flags and the row's date flags are
        // set.
        e.SetFlags(shown | c.dates);
        // Age 4 shows up as "(4 years)" in the drag text.
        e.SetAge(4);
        e.SetItemRef(8);
        e.SetItemTypeIndex(6);
        e.SetOccurrenceDate(At(2024, 6, 3, 9, 0));
        e.SetNewStart(At(2024, 6, 4, 9, 0));
        const CDragItem d(e);
        EXPECT_EQ(d.kind, c.kind) << c.what;
        EXPECT_EQ(d.recordId, 8u) << c.what;
        EXPECT_EQ(d.occurrenceDate, At(2024, 6, 3, 9, 0)) << c.what;
        EXPECT_EQ(d.movedStart, At(2024, 6, 4, 9, 0)) << c.what;
        EXPECT_EQ(d.flags, dragged) << c.what;
        // The spare field is zero in every row.
        EXPECT_EQ(d.reserved, 0) << c.what;
        // The event keeps its own start. A task spanning 1 to 4 June keeps that span with start
        // and due flags, becomes its due day, 3 June, with a due flag only, and becomes today, 12
        // June, without one; the last two are one day long.
        EXPECT_EQ(d.start, c.start) << c.what;
        // Durations are compared as seconds within 0.01.
        EXPECT_NEAR(d.duration.GetTotalSeconds(), c.duration.GetTotalSeconds(), 0.01) << c.what;
        EXPECT_EQ(d.itemTypeIndex, 6) << c.what;
        // The text is subject, age and location, like the box text with every switch off, using
        // "years" as the fixture sets.
        EXPECT_EQ(d.text, QStringLiteral("Lunch (4 years) (Cafe)")) << c.what;
    }
}
