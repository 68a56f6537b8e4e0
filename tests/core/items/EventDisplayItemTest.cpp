// Display items of events and their occurrences: display flags, changed occurrences, notes modes,
// ages, the dated and pattern kinds, and the window enumeration that hands them out.
#include "core/items/ItemTestUtil.h"

#include "core/dates/DateFormats.h"
#include "core/items/DatedDisplayItem.h"
#include "core/items/DisplayItem.h"
#include "core/items/OccurrenceItemCopy.h"
#include "core/items/PatternDisplayItem.h"
#include "core/items/RecurrenceBits.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {
// The expected flags of every item in these tests include the own-item flag.
constexpr std::uint32_t kOwn = CDisplayItem::FlagOwnItem;

// Makes an event's item through SelectOccurrence with a null date, passing the notes mode and the
// dated and pattern choices through. A failed call is recorded, but the item, possibly null, is
// still returned.
std::unique_ptr<CDisplayItem> Single(CEventItem &e, int notesMode = 0, bool dated = false,
                                     bool pattern = false)
{
    std::unique_ptr<CDisplayItem> item;
    // EXPECT_TRUE rather than an assertion, so the helper can return a value; callers check the
    // item where they need to.
    EXPECT_TRUE(e.SelectOccurrence(CDateTime(), notesMode, item, dated, pattern));
    return item;
}

CEventItem Event(const CDateTime &start, const CDateSpan &duration)
{
    // Record id 42, which the item reports as its record reference.
    CEventItem e(42);
    e.SetStart(start);
    e.SetDuration(duration);
    e.SetSubject(QStringLiteral("Dentist"));
    e.SetItemTypeIndex(2);
    e.SetItemTypeName(QStringLiteral("Appointment"));
    e.SetCategories(QStringLiteral("Health"));
    e.SetCreatedTime(At(2024, 1, 2, 3, 4, 5));
    // The modified time is what the item reports as its stamp.
    e.SetModified(At(2024, 2, 3, 4, 5, 6));
    return e;
}
} // namespace

// An event's flags and length decide the item's flags. Crossing midnight needs the end to pass the
// next midnight, so ending exactly at midnight does not count, also before 1900 and on its first
// day. A span of a day or more is all-day even from 23:00. The private flag is not passed on, and
// the own-item flag stays.
TEST(EventDisplayItem, FlagsOfSingleEvents)
{
    const struct
    {
        const char *what;
        CDateTime start;
        CDateSpan duration;
        // The event's flags, keep mark and notes, then the item's expected flags.
        std::uint32_t itemFlags;
        std::uint32_t keepMark;
        const char *notes;
        std::uint32_t shown;
    } cases[] = {
        {"an hour", At(2024, 6, 3, 9, 0), Hours(1), 0, 0, "", kOwn},
        {"over midnight", At(2024, 6, 3, 22, 0), Hours(4), 0, 0, "",
         kOwn | CDisplayItem::FlagCrossesMidnight},
        {"ends at midnight", At(2024, 6, 3, 22, 0), Hours(2), 0, 0, "", kOwn},
        {"over midnight before 1900", At(1899, 6, 3, 22, 0), Hours(4), 0, 0, "",
         kOwn | CDisplayItem::FlagCrossesMidnight},
        {"ends at midnight before 1900", At(1899, 6, 3, 22, 0), Hours(2), 0, 0, "", kOwn},
        {"ends at midnight on 1900-01-01", At(1899, 12, 31, 22, 0), Hours(2), 0, 0, "", kOwn},
        {"no length at midnight", At(2024, 6, 3), Hours(0), 0, 0, "", kOwn},
        {"a whole day", At(2024, 6, 3), Days(1), 0, 0, "", kOwn | CDisplayItem::FlagAllDay},
        {"a day and an hour", At(2024, 6, 3, 23, 0), Hours(25), 0, 0, "", kOwn | CDisplayItem::FlagAllDay},
        {"reminder", At(2024, 6, 3, 9, 0), Hours(1), CCalendarItem::FlagReminder, 0, "",
         kOwn | CDisplayItem::FlagReminder},
        {"locked", At(2024, 6, 3, 9, 0), Hours(1), CCalendarItem::FlagLocked, 0, "",
         kOwn | CDisplayItem::FlagLocked},
        {"private item stays own", At(2024, 6, 3, 9, 0), Hours(1), CCalendarItem::FlagPrivate, 0, "", kOwn},
        {"keep-mark", At(2024, 6, 3, 9, 0), Hours(1), 0, 7, "", kOwn | CDisplayItem::FlagKeepMark},
        {"notes", At(2024, 6, 3, 9, 0), Hours(1), 0, 0, "x", kOwn | CDisplayItem::FlagNotes},
    };
    for (const auto &c : cases) {
        CEventItem e = Event(c.start, c.duration);
        e.SetFlags(c.itemFlags);
        e.SetKeepMark(c.keepMark);
        e.SetNotes(QString::fromUtf8(c.notes));
        // Notes mode 0, neither dated nor pattern.
        const auto item = Single(e);
        ASSERT_NE(item, nullptr) << c.what;
        // The flags are printed in hex on failure.
        EXPECT_EQ(item->GetFlags(), c.shown) << c.what << std::hex << " got " << item->GetFlags();
        EXPECT_EQ(item->GetStart(), c.start) << c.what;
        // The end is start plus duration in every row, even over midnight.
        EXPECT_EQ(item->GetEnd(), c.start + c.duration) << c.what;
        EXPECT_TRUE(item->GetNotes().isEmpty()) << c.what; // notes mode 0 keeps no notes
    }
}

// A plain single event gives a base-kind item with the event's record, texts and times. The tab in
// the subject becomes a space, the modified time becomes the stamp, and the age is -1 without age
// calculation.
TEST(EventDisplayItem, WhatASingleEventCarries)
{
    CEventItem e = Event(At(2024, 6, 3, 9, 0), Hours(1));
    e.SetSubject(QStringLiteral("Tooth\tache"));
    e.SetLocation(QStringLiteral("Clinic"));
    const auto item = Single(e);
    EXPECT_EQ(typeid(*item), typeid(CDisplayItem));
    EXPECT_EQ(item->GetKind(), CDisplayItem::KindEvent);
    EXPECT_EQ(item->GetItemRef(), 42u);
    EXPECT_EQ(item->GetOccurrenceDate(), At(2024, 6, 3, 9, 0));
    EXPECT_EQ(item->GetSubject(), QStringLiteral("Tooth ache"));
    EXPECT_EQ(item->GetLocation(), QStringLiteral("Clinic"));
    EXPECT_EQ(item->GetItemTypeIndex(), 2);
    EXPECT_EQ(item->GetItemTypeName(), QStringLiteral("Appointment"));
    EXPECT_EQ(item->GetCategories(), QStringLiteral("Health"));
    EXPECT_EQ(item->GetCreated(), At(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(item->GetStamp(), At(2024, 2, 3, 4, 5, 6));
    EXPECT_EQ(item->GetAge(), -1);
    // A new item has no state and no cell; its first cell is -1.
    EXPECT_EQ(item->GetState(), 0u);
    EXPECT_EQ(item->GetFirstCell(), -1);
}

// Mode 1 trims spaces and line ends and turns tabs into spaces; mode 2 keeps the text but drops
// the trailing line end.
TEST(EventDisplayItem, NotesModes)
{
    CEventItem e = Event(At(2024, 6, 3, 9, 0), Hours(1));
    e.SetNotes(QStringLiteral("  bring\tcard \r\n"));
    EXPECT_EQ(Single(e, 1)->GetNotes(), QStringLiteral("bring card"));
    EXPECT_EQ(Single(e, 2)->GetNotes(), QStringLiteral("  bring\tcard "));
    // Notes that are only line ends count as none once treated.
    e.SetNotes(QStringLiteral("\r\n\r\n"));
    // After treatment nothing is left, so mode 1 sets no notes flag.
    EXPECT_FALSE(Single(e, 1)->HasFlag(CDisplayItem::FlagNotes));
    // Mode 0 keeps no text and takes the flag from the raw notes, which are not empty.
    EXPECT_TRUE(Single(e, 0)->HasFlag(CDisplayItem::FlagNotes));
}

TEST(EventDisplayItem, ChangedOccurrenceTakesTheExceptionsValues)
{
    // A daily series from Monday 3 June at 9:00.
    CEventItem e = MakeSeries(At(2024, 6, 3, 9, 0), Hours(1), Recur::Daily | Recur::ByDate, 1);
    e.SetSubject(QStringLiteral("Standup"));
    e.SetLocation(QStringLiteral("Room 1"));
    e.SetNotes(QStringLiteral("series notes"));
    e.SetReminder(true, Minutes(10));
    // The exception for 5 June is made here, as the bare call for 6 June below also makes one. The
    // fields set on it override the series' values for that occurrence only.
    CRecurrenceException *x = e.GetException(At(2024, 6, 5, 9, 0), true);
    x->newStart = At(2024, 6, 5, 14, 0);
    x->duration = Hours(2);
    x->SetSubject(true, QStringLiteral("Retro"));
    x->SetLocation(true, QStringLiteral("Room 2"));
    // The notes are overridden with an empty text rather than left to the series.
    x->SetNotes(true, QString());
    x->SetReminder(false, Minutes(10));
    e.GetException(At(2024, 6, 6, 9, 0), true); // changed without overrides

    std::unique_ptr<CDisplayItem> item;
    std::vector<std::unique_ptr<CDisplayItem>> items;
    // A three-day window from 4 June with notes mode 2 yields 4, 5 and 6 June. Each found item is
    // moved out before the next call fills the pointer again.
    for (bool ok = e.FindFirstOccurrenceInRange(At(2024, 6, 4), 3, 2, item); ok;
         ok = e.FindNextOccurrenceInRange(2, item))
        items.push_back(std::move(item));
    ASSERT_EQ(items.size(), 3u);

    // 4 June is unchanged and carries the series' reminder and its notes in full.
    const CDisplayItem &plain = *items[0];
    EXPECT_EQ(plain.GetOccurrenceDate(), At(2024, 6, 4, 9, 0));
    EXPECT_EQ(plain.GetFlags(),
              kOwn | CDisplayItem::FlagRecurring | CDisplayItem::FlagReminder | CDisplayItem::FlagNotes);
    EXPECT_EQ(plain.GetNotes(), QStringLiteral("series notes"));

    // 5 June takes the exception's start, length, subject and location.
    const CDisplayItem &moved = *items[1];
    EXPECT_EQ(moved.GetOccurrenceDate(), At(2024, 6, 5, 9, 0));
    EXPECT_EQ(moved.GetStart(), At(2024, 6, 5, 14, 0));
    EXPECT_EQ(moved.GetEnd(), At(2024, 6, 5, 14, 0) + Hours(2));
    EXPECT_EQ(moved.GetSubject(), QStringLiteral("Retro"));
    EXPECT_EQ(moved.GetLocation(), QStringLiteral("Room 2"));
    EXPECT_TRUE(moved.GetNotes().isEmpty());
    // The occurrence's own reminder is off and its notes emptied.
    EXPECT_EQ(moved.GetFlags(), kOwn | CDisplayItem::FlagRecurring | CDisplayItem::FlagChanged);

    // 6 June is marked changed but keeps every series value, so the reminder and notes flags stay.
    const CDisplayItem &unchangedTexts = *items[2];
    EXPECT_EQ(unchangedTexts.GetSubject(), QStringLiteral("Standup"));
    EXPECT_EQ(unchangedTexts.GetLocation(), QStringLiteral("Room 1"));
    EXPECT_EQ(unchangedTexts.GetFlags(), kOwn | CDisplayItem::FlagRecurring | CDisplayItem::FlagChanged |
                                             CDisplayItem::FlagReminder | CDisplayItem::FlagNotes);

    // Without notes mode the flag follows the occurrence's notes too.
    std::unique_ptr<CDisplayItem> one;
    // Selecting the 5 June occurrence by its key gives its item directly.
    ASSERT_TRUE(e.SelectOccurrence(At(2024, 6, 5, 9, 0), 0, one));
    // Mode 0 keeps no text, yet the flag follows the exception's empty notes.
    EXPECT_FALSE(one->HasFlag(CDisplayItem::FlagNotes));
}

TEST(EventDisplayItem, AgeOfYearlyEvents)
{
    // Today is 12 June 2024; the yearly event starts 1 September 1990 with age calculation.
    const FixedClock clock(At(2024, 6, 12, 8, 0));
    CEventItem birthday = MakeSeries(At(1990, 9, 1), Days(1), Recur::Yearly | Recur::ByDate, 1, 1);
    birthday.SetFlag(CCalendarItem::FlagCalculateAge, true);
    std::unique_ptr<CDisplayItem> item;
    // The 1 September 2024 occurrence is 34 years after the start.
    ASSERT_TRUE(birthday.FindFirstOccurrenceInRange(At(2024, 9, 1), 1, 0, item));
    EXPECT_EQ(item->GetAge(), 34); // at the occurrence
    // The dated list row counts the age at today; 1 September 2024 has not come yet, so the age is
    // 33.
    ASSERT_TRUE(birthday.SelectOccurrence(CDateTime(), 0, item, true));
    EXPECT_EQ(item->GetAge(), 33); // today, in lists

    CEventItem monthly = MakeSeries(At(1990, 9, 1), Days(1), Recur::Monthly | Recur::ByDate, 1, 1);
    monthly.SetFlag(CCalendarItem::FlagCalculateAge, true);
    // A monthly series gets no age even with the flag, so the age is -1.
    ASSERT_TRUE(monthly.FindFirstOccurrenceInRange(At(2024, 9, 1), 1, 0, item));
    EXPECT_EQ(item->GetAge(), -1);
}

// A series' item copied for its other occurrences equals the item made for each of them, down to
// the times, the day marks and the age; changed occurrences are not copied.
TEST(EventDisplayItem, CopiedOccurrenceItemsEqualMadeOnes)
{
    // Every series has record id 7, notes over two lines, a reminder and age calculation, so
    // copies must get all of these right.
    const auto series = [](const CDateTime &start, const CDateSpan &duration, std::uint32_t word,
                           std::uint16_t dayNumber) {
        CEventItem e = MakeSeries(start, duration, word, 1, dayNumber);
        e.SetRecordId(7);
        e.SetSubject(QStringLiteral("Series"));
        e.SetLocation(QStringLiteral("Hall"));
        e.SetNotes(QStringLiteral("First line\r\nsecond line"));
        e.SetCategories(QStringLiteral("Work"));
        e.SetItemTypeIndex(3);
        e.SetItemTypeName(QStringLiteral("Meeting"));
        e.SetCreatedTime(At(2020, 1, 2, 3, 4, 5));
        e.SetModified(At(2021, 2, 3, 4, 5, 6));
        e.SetFlag(CCalendarItem::FlagReminder, true);
        e.SetFlag(CCalendarItem::FlagCalculateAge, true);
        return e;
    };
    const struct
    {
        const char *what;
        CEventItem event;
        CDateTime changed; // key of the occurrence given an exception
    } cases[] = {
        {"an hour each day", series(At(2024, 6, 3, 9, 0), Hours(1), Recur::Daily | Recur::ByDate, 0),
         At(2024, 6, 5, 9, 0)},
        {"over midnight each day", series(At(2024, 6, 3, 22, 0), Hours(4), Recur::Daily | Recur::ByDate, 0),
         At(2024, 6, 5, 22, 0)},
        {"three days every week", series(At(2024, 6, 3), Days(3), Recur::Weekly | Recur::Monday, 0),
         At(2024, 6, 10)},
        {"a birthday each year", series(At(1990, 6, 5), Days(1), Recur::Yearly | Recur::ByDate, 5),
         At(2025, 6, 5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        CEventItem e = c.event;
        // The exception overrides only the subject.
        CRecurrenceException changed;
        changed.SetSubject(true, QStringLiteral("Moved"));
        // A negative return means the exception was not inserted.
        ASSERT_GE(e.InsertException(c.changed, changed), 0);
        std::unique_ptr<CDisplayItem> model;
        int copies = 0, exceptions = 0;
        // Filled by each step; exceptionIndex is non-negative for a changed occurrence.
        COccurrence o;
        // The window runs 3 * 366 + 30 = 1128 days from 1 June 2024. For the birthday row it takes
        // in 5 June of 2024 to 2027, with 2025 changed, which leaves the model and two copies.
        for (bool more = e.FindFirstOccurrenceInRange(At(2024, 6, 1), 3 * 366 + 30, &o); more;
             more = e.FindNextOccurrenceInRange(&o)) {
            // Notes mode 2, neither dated nor pattern.
            const std::unique_ptr<CDisplayItem> made = e.MakeDisplayItem(o, 2, false, false);
            ASSERT_TRUE(made);
            if (o.exceptionIndex >= 0) {
                ++exceptions;
                continue;
            }
            // The first unchanged occurrence's item becomes the model that all later ones are
            // copied from.
            if (!model) {
                model = made->Clone();
                continue;
            }
            // The copy is made from the model and this occurrence, then compared with the item
            // made afresh.
            const std::unique_ptr<CDisplayItem> copy = MakeDisplayItemLike(e, *model, o);
            ASSERT_TRUE(copy);
            ++copies;
            EXPECT_EQ(copy->GetStart(), made->GetStart());
            EXPECT_EQ(copy->GetEnd(), made->GetEnd());
            EXPECT_EQ(copy->GetOccurrenceDate(), made->GetOccurrenceDate());
            EXPECT_EQ(copy->GetFlags(), made->GetFlags());
            EXPECT_EQ(copy->GetAge(), made->GetAge());
            // A CompareOrder of 0 means the two sort to the same place.
            EXPECT_EQ(copy->CompareOrder(*made), 0);
            EXPECT_EQ(copy->GetNotes(), made->GetNotes());
            EXPECT_EQ(copy->GetLocation(), made->GetLocation());
            EXPECT_EQ(copy->GetCategories(), made->GetCategories());
            EXPECT_EQ(copy->GetItemTypeName(), made->GetItemTypeName());
            EXPECT_EQ(copy->GetCreated(), made->GetCreated());
            EXPECT_EQ(copy->GetStamp(), made->GetStamp());
            EXPECT_EQ(copy->GetItemRef(), made->GetItemRef());
        }
        // At least two copies and exactly one changed occurrence per row.
        EXPECT_GE(copies, 2);
        EXPECT_EQ(exceptions, 1);
    }
}

TEST(EventDisplayItem, DatedItems)
{
    // Today is 12 June 2024 at 8:00; the weekly Monday series from 3 June has a 15-minute
    // reminder.
    const FixedClock clock(At(2024, 6, 12, 8, 0));
    CEventItem weekly = MakeSeries(At(2024, 6, 3, 9, 0), Hours(1), Recur::Weekly | Recur::Monday, 1);
    weekly.SetReminder(true, Minutes(15));
    weekly.SetNotes(QStringLiteral("agenda"));

    // The list row of the whole series: the event's start, no occurrence, no notes kept.
    std::unique_ptr<CDisplayItem> item;
    // A dated row for the whole series: notes mode 2 is given, yet the notes text is not kept.
    ASSERT_TRUE(weekly.SelectOccurrence(CDateTime(), 2, item, true));
    auto *dated = (item.get()->IsDated() ? item.get() : nullptr);
    ASSERT_NE(dated, nullptr);
    EXPECT_EQ(dated->GetStart(), At(2024, 6, 3, 9, 0));
    // The whole-series row has a zero occurrence date.
    EXPECT_EQ(dated->GetOccurrenceDate(), CDateTime(0.0));
    EXPECT_TRUE(dated->GetNotes().isEmpty());
    EXPECT_TRUE(dated->HasFlag(CDisplayItem::FlagNotes));
    // 10 June has passed, so the next date is Monday 17 June, with the reminder 15 minutes earlier
    // at 8:45.
    EXPECT_EQ(dated->GetNextDate(), At(2024, 6, 17, 9, 0));
    EXPECT_TRUE(dated->HasFlag(CDisplayItem::FlagReminderTime));
    EXPECT_EQ(dated->GetReminderTime(), At(2024, 6, 17, 8, 45));

    // An occurrence row (pattern flag) is that occurrence; the enumeration goes on.
    ASSERT_TRUE(weekly.FindFirstOccurrenceInRange(At(2024, 6, 10), 14, 0, item, true, true));
    EXPECT_EQ(item->GetStart(), At(2024, 6, 10, 9, 0));
    EXPECT_EQ(item->GetOccurrenceDate(), At(2024, 6, 10, 9, 0));
    EXPECT_TRUE(weekly.FindNextOccurrenceInRange(0, item, true, true));
    // A whole-event row ends the enumeration it was made in.
    ASSERT_TRUE(weekly.FindFirstOccurrenceInRange(At(2024, 6, 10), 14, 0, item, true));
    EXPECT_EQ(item->GetStart(), At(2024, 6, 3, 9, 0));
    EXPECT_FALSE(weekly.FindNextOccurrenceInRange(0, item, true));

    // A series that ended before today shows its last occurrence; without reminders no moment.
    CEventItem ended = MakeSeries(At(2024, 5, 6, 9, 0), Hours(1),
                                  Recur::Weekly | Recur::Monday | Recur::HasEndDate, 1, 0, At(2024, 5, 22));
    ASSERT_TRUE(ended.SelectOccurrence(CDateTime(), 0, item, true));
    dated = (item.get()->IsDated() ? item.get() : nullptr);
    ASSERT_NE(dated, nullptr);
    EXPECT_EQ(dated->GetNextDate(), At(2024, 5, 20, 9, 0));
    // No reminder was set, so there is no reminder time flag.
    EXPECT_FALSE(dated->HasFlag(CDisplayItem::FlagReminderTime));

    // A single event's next date is its start.
    CEventItem once = Event(At(2024, 7, 1, 10, 0), Hours(1));
    ASSERT_TRUE(once.SelectOccurrence(CDateTime(), 0, item, true));
    // A single event's next date is its start, 1 July.
    EXPECT_EQ(static_cast<CDatedDisplayItem &>(*item).GetNextDate(), At(2024, 7, 1, 10, 0));
}

TEST(EventDisplayItem, PatternItemsCarryTheRecurrenceText)
{
    // Builds the locale formats before any recurrence text is made.
    BuildLocaleFormats(LocaleDateData());
    CEventItem daily = MakeSeries(At(2024, 6, 3, 9, 0), Hours(1), Recur::Daily | Recur::ByDate, 2);
    std::unique_ptr<CDisplayItem> item;
    // Pattern alone gives a pattern item for the 3 June occurrence.
    ASSERT_TRUE(daily.FindFirstOccurrenceInRange(At(2024, 6, 3), 1, 0, item, false, true));
    const auto *pattern = (item.get()->IsPattern() ? item.get() : nullptr);
    ASSERT_NE(pattern, nullptr);
    // The text must not be empty and must equal the event's own recurrence text.
    EXPECT_FALSE(pattern->GetRecurrenceText().isEmpty());
    EXPECT_EQ(pattern->GetRecurrenceText(), daily.GetRecurrenceText());

    CEventItem once = Event(At(2024, 7, 1, 10, 0), Hours(1));
    ASSERT_TRUE(once.SelectOccurrence(CDateTime(), 0, item, false, true));
    // A single event has no recurrence, so its pattern item's text is empty.
    EXPECT_TRUE(static_cast<const CPatternDisplayItem &>(*item).GetRecurrenceText().isEmpty());
}

// Windows that miss the event return false and leave no item; a window that falls inside the
// running event still finds it.
TEST(EventDisplayItem, WindowWithoutOccurrencesGivesNoItem)
{
    CEventItem once = Event(At(2024, 7, 1, 10, 0), Hours(1));
    std::unique_ptr<CDisplayItem> item;
    // A five-day window from 2 July misses the 1 July event, and the item stays null.
    EXPECT_FALSE(once.FindFirstOccurrenceInRange(At(2024, 7, 2), 5, 0, item));
    EXPECT_EQ(item, nullptr);
    // A window of zero days finds nothing, even on the event's own day.
    EXPECT_FALSE(once.FindFirstOccurrenceInRange(At(2024, 7, 1), 0, 0, item));
    // 10:30 to 10:45 lies inside 10:00 to 11:00, so the event is found.
    EXPECT_TRUE(once.FindFirstOccurrenceBetween(At(2024, 7, 1, 10, 30), At(2024, 7, 1, 10, 45), 0, item));
    ASSERT_NE(item, nullptr);
    // A single event has no further occurrence.
    EXPECT_FALSE(once.FindNextOccurrenceInRange(0, item));
}
