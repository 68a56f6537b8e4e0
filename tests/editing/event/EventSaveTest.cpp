// Saving an event against a temporary data file: after each save, or each failure put at one of
// its store steps, the file is reopened and its records compared (nothing lost, nothing twice).
#include "EventSaveFixture.h"

#include "core/lists/CategoryList.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/ReminderWindowPort.h"

#include <set>

namespace event_save_test {
namespace {

// The helper below adds a stored series with exceptions. The tests read `Rec(subject, start,
// length in days, recurring, exception count, deleted, reference)` from its uses here, and count
// `FaultyStore` steps through `failAt` and `calls`.
class EventSaveTest : public EventSaveFixture
{
  public:
    // A series with two moved occurrences and one deleted occurrence that carries an external
    // reference id, stored.
    std::uint32_t StoreSeriesWithExceptions()
    {
        // The series is weekly on Mondays from Monday 6 May 2024 at 9:00, one hour long, so 13, 20
        // and 27 May are its next three occurrences.
        CEventItem e =
            MakeSeries(At(2024, 5, 6, 9, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Monday, 1);
        e.SetSubject(QStringLiteral("Standup"));
        // Both occurrences move two hours later, to 11:00.
        // `KeptExceptionsBecomeEventsWhateverStepFails` expects them as single events at 13 and 20
        // May 11:00.
        for (const CDateTime &key : {At(2024, 5, 13, 9, 0), At(2024, 5, 20, 9, 0)}) {
            // The series has no exceptions yet and the pointer is used unchecked, so the `true`
            // lookup yields a new exception for the key.
            CRecurrenceException *x = e.GetException(key, true);
            x->newStart = key + Hours(2);
            x->duration = Hours(1);
        }
        // The 27 May occurrence keeps its own time and is marked deleted. Its `reservedWord` of 7
        // is the reference that later tests expect on the deleted-marked record.
        CRecurrenceException *gone = e.GetException(At(2024, 5, 27, 9, 0), true);
        gone->newStart = gone->keyDate;
        gone->duration = Hours(1);
        gone->SetDeleted(true);
        gone->reservedWord = 7;
        // `EXPECT_EQ` is used rather than `ASSERT_EQ` because this helper returns a value, and
        // gtest's fatal assertions need a void function.
        EXPECT_EQ(m_doc.StoreEvent(e, false), S_OK);
        // The id is read after the store, which gives the new record its id.
        return e.GetRecordId();
    }
};

// The start date and start time are set separately, and the save joins them: 3 May plus 14:00
// gives 3 May 14:00. `Hours(1)` is stored as 1/24 of a day.
TEST_F(EventSaveTest, NewEventIsStoredOnce)
{
    auto model = OpenNew();
    model->SetSubject(QStringLiteral("Dentist"));
    model->SetStartDate(At(2024, 5, 3));
    // The time value sits on 30 December 1899, the zero day of the date type, so only its time of
    // day is used.
    model->SetStartTime(At(1899, 12, 30, 14, 0));
    model->SetDuration(Hours(1));
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    // `ASSERT_EQ` stops the test here, so the file is not compared after a failed save.
    ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    EXPECT_EQ(Reopened(), std::vector<StoredEvent>{Rec("Dentist", At(2024, 5, 3, 14, 0), 1.0 / 24)});
}

// The event has a start and a duration but no subject or other typed text. Save reports
// `Unchanged` without a single store call, and the file stays empty.
TEST_F(EventSaveTest, NewEventWithNothingTypedStoresNothing)
{
    auto holder = std::make_unique<CItemRef>(1);
    holder->GetEvent()->SetStart(At(2024, 5, 3, 9, 0));
    holder->GetEvent()->SetDuration(Hours(1));
    CEventEditorModel model(std::move(holder), false, false, EventEditorSettings());
    ASSERT_TRUE(model.Load());
    FaultyStore store(m_doc);
    CEventSave save(model, store);
    EXPECT_EQ(save.Save(), EventSaveResult::Unchanged);
    // `calls` counts every store step attempted, so zero proves the file was not touched at all.
    EXPECT_EQ(store.calls, 0);
    EXPECT_TRUE(Reopened().empty());
}

// An all-day range from 3 to 5 May counts the end day whole: it is stored from midnight on 3 May
// for 5 - 3 + 1 = 3.0 days.
TEST_F(EventSaveTest, AllDayRangeIsStoredFromMidnightForWholeDays)
{
    auto model = OpenNew();
    model->SetSubject(QStringLiteral("Trip"));
    model->SetStartDate(At(2024, 5, 3));
    model->SetAllDay(true);
    model->SetEndDate(At(2024, 5, 5));
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    EXPECT_EQ(Reopened(), std::vector<StoredEvent>{Rec("Trip", At(2024, 5, 3), 3.0)});
}

// Renaming a stored series rewrites its one recurring record rather than adding a second one.
TEST_F(EventSaveTest, EditedSeriesKeepsItsOneRecord)
{
    const std::uint32_t id = StoreWeeklySeries();
    auto model = OpenStored(id);
    model->SetSubject(QStringLiteral("Standup (new room)"));
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    EXPECT_EQ(Reopened(),
              std::vector<StoredEvent>{Rec("Standup (new room)", At(2024, 5, 6, 9, 0), 1.0 / 24, true)});
}

// The occurrence of 13 May is opened and nothing is typed. After Save, the model's event holds no
// exception and the store was never called.
TEST_F(EventSaveTest, UnchangedOccurrenceDropsTheExceptionMadeForIt)
{
    const std::uint32_t id = StoreWeeklySeries();
    auto model = OpenOccurrence(id, At(2024, 5, 13, 9, 0));
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    EXPECT_EQ(save.Save(), EventSaveResult::Unchanged);
    EXPECT_EQ(model->GetEvent().GetExceptionCount(), 0);
    EXPECT_EQ(store.calls, 0);
}

// Texts stored by an import (line ends of one LF, no final line break, blanks around a location)
// are not what the editor would store, yet OK without a change stores nothing: an occurrence
// stays an occurrence and a series stays as it is. A changed text is stored in the editor's form.
TEST_F(EventSaveTest, TextsFromAnImportLeftAsTheyWereStoreNothing)
{
    // Each case is a form an import may leave that differs from what the editor itself stores.
    const struct
    {
        const char *name;
        QString notes;
        QString location;
    } cases[] = {
        {"notes with LF line ends", "Bring the slides\nand the figures", ""},
        {"notes with CR LF and no final break", "Bring the slides\r\nand the figures", ""},
        {"a location with blanks at either end", "", "  Room 4 "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CEventItem e =
            MakeSeries(At(2024, 5, 6, 9, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Monday, 1);
        e.SetSubject(QStringLiteral("Imported"));
        e.SetNotes(c.notes);
        e.SetLocation(c.location);
        ASSERT_EQ(m_doc.StoreEvent(e, false), S_OK);
        // Each stored series is opened twice, once as its 13 May occurrence and once whole. Both
        // ways must leave it untouched.
        for (const bool occurrence : {true, false}) {
            auto model = occurrence ? OpenOccurrence(e.GetRecordId(), At(2024, 5, 13, 9, 0))
                                    : OpenStored(e.GetRecordId());
            FaultyStore store(m_doc);
            CEventSave save(*model, store);
            EXPECT_EQ(save.Save(), EventSaveResult::Unchanged) << (occurrence ? "occurrence" : "series");
            EXPECT_EQ(store.calls, 0);
        }
        // Reloading shows that no exception was added and that the texts are still exactly as
        // stored, not rewritten into the editor's form.
        CEventItem stored(e.GetRecordId());
        ASSERT_EQ(m_doc.LoadEvent(stored), S_OK);
        EXPECT_EQ(stored.GetExceptionCount(), 0);
        EXPECT_EQ(stored.GetNotes(), c.notes);
        EXPECT_EQ(stored.GetLocation(), c.location);
    }

    // Changed, the occurrence takes the texts as the editor stores them.
    const std::uint32_t id = StoreWeeklySeries();
    auto model = OpenOccurrence(id, At(2024, 5, 13, 9, 0));
    model->SetNotes(QStringLiteral("Bring the slides"));
    model->SetLocation(QStringLiteral(" Hall "));
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    CEventItem series(id);
    ASSERT_EQ(m_doc.LoadEvent(series), S_OK);
    ASSERT_EQ(series.GetExceptionCount(), 1);
    // "Bring the slides" is longer than four characters and has no final break, so
    // `NotesForStorage` appends CR LF. The location " Hall " is stored trimmed as "Hall".
    EXPECT_EQ(series.GetExceptionAt(0)->notes, "Bring the slides\r\n");
    EXPECT_EQ(series.GetExceptionAt(0)->location, "Hall");
}

// Only the time moves, from 9:00 to 11:00. The series stays one recurring record with one
// exception, whose key is the original 9:00 start and whose new start is 11:00.
TEST_F(EventSaveTest, ChangedOccurrenceIsStoredAsAnExceptionOfTheSeries)
{
    const std::uint32_t id = StoreWeeklySeries();
    auto model = OpenOccurrence(id, At(2024, 5, 13, 9, 0));
    EXPECT_TRUE(model->IsOccurrence());
    model->SetStartTime(At(1899, 12, 30, 11, 0));
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    EXPECT_EQ(Reopened(), std::vector<StoredEvent>{Rec("Standup", At(2024, 5, 6, 9, 0), 1.0 / 24, true, 1)});
    CEventItem series(id);
    ASSERT_EQ(m_doc.LoadEvent(series), S_OK);
    const CRecurrenceException *x = series.GetExceptionAt(0);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->keyDate, At(2024, 5, 13, 9, 0));
    EXPECT_EQ(x->newStart, At(2024, 5, 13, 11, 0));
}

// A failed store of a new event, an edited series or a changed occurrence leaves the file as it
// was and the editor open; OK again stores exactly once.
TEST_F(EventSaveTest, FailedSingleStoreLeavesTheFileAndTheNextOkStoresOnce)
{
    // Each scenario runs on a file of its own, so the records of one cannot show up in the next.
    enum Scenario
    {
        NewEvent,
        Series,
        Occurrence
    };
    for (Scenario scenario : {NewEvent, Series, Occurrence}) {
        SCOPED_TRACE(int(scenario));
        // Closing and recreating the file empties it. `before` therefore stays empty for
        // `NewEvent`, whose first store has nothing to go back to.
        m_doc.CloseCalendarFile();
        CreateAndOpen();
        std::unique_ptr<CEventEditorModel> model;
        std::vector<StoredEvent> before;
        std::vector<StoredEvent> after;
        if (scenario == NewEvent) {
            model = OpenNew();
            model->SetSubject(QStringLiteral("Dentist"));
            model->SetStartDate(At(2024, 5, 3));
            model->SetStartTime(At(1899, 12, 30, 14, 0));
            model->SetDuration(Hours(1));
            after = {Rec("Dentist", At(2024, 5, 3, 14, 0), 1.0 / 24)};
        } else {
            const std::uint32_t id = StoreWeeklySeries();
            before = {Rec("Standup", At(2024, 5, 6, 9, 0), 1.0 / 24, true)};
            if (scenario == Series) {
                model = OpenStored(id);
                model->SetSubject(QStringLiteral("Daily standup"));
                after = {Rec("Daily standup", At(2024, 5, 6, 9, 0), 1.0 / 24, true)};
            } else {
                model = OpenOccurrence(id, At(2024, 5, 13, 9, 0));
                model->SetStartTime(At(1899, 12, 30, 10, 0));
                after = {Rec("Standup", At(2024, 5, 6, 9, 0), 1.0 / 24, true, 1)};
            }
        }
        FaultyStore store(m_doc);
        // `failAt = 1` makes the first store step fail. Save must then answer `StayOpen`, show a
        // message and leave the file equal to `before`.
        store.failAt = 1;
        CEventSave save(*model, store);
        ASSERT_EQ(save.Save(), EventSaveResult::StayOpen);
        EXPECT_FALSE(m_messages.shown.isEmpty());
        EXPECT_EQ(Reopened(), before);

        // The same model is saved through a store that does not fail. Getting exactly `after`,
        // with no extra record, shows the failed attempt left nothing behind to store twice.
        FaultyStore healthy(m_doc);
        CEventSave again(*model, healthy);
        ASSERT_EQ(again.Save(), EventSaveResult::Saved);
        EXPECT_EQ(Reopened(), after);
    }
}

// Moving the 13 May occurrence onto 20 May, which already has an occurrence, is refused before any
// store. The message names the subject and focus goes to the start date.
TEST_F(EventSaveTest, OccurrenceMovedOntoAnotherOccurrencesDayIsRefusedAndTheEditorStaysOpen)
{
    const std::uint32_t id = StoreWeeklySeries();
    auto model = OpenOccurrence(id, At(2024, 5, 13, 9, 0));
    model->SetStartDate(At(2024, 5, 20));
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    EXPECT_EQ(save.Save(), EventSaveResult::StayOpen);
    EXPECT_EQ(m_messages.LastText(),
              QStringLiteral("Two occurrences of \"Standup\" cannot occur on the same day."));
    EXPECT_EQ(save.GetFocusField(), EventField::StartDate);
    EXPECT_EQ(store.calls, 0);
    EXPECT_EQ(Reopened(), std::vector<StoredEvent>{Rec("Standup", At(2024, 5, 6, 9, 0), 1.0 / 24, true)});
}

// One `CEventSave` is reused. Each Save stops at the first failing check, and each fix exposes the
// next message in order: invalid date, end before start, invalid duration, duration too long.
TEST_F(EventSaveTest, ValidationMessagesInTheirOrder)
{
    auto model = OpenNew();
    model->SetSubject(QStringLiteral("x"));
    model->SetStartDate(CDateTime::Invalid());
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    EXPECT_EQ(save.Save(), EventSaveResult::StayOpen);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::InvalidDate));
    EXPECT_EQ(save.GetFocusField(), EventField::StartDate);

    model->SetStartDate(At(2024, 5, 3));
    model->SetStartTime(At(1899, 12, 30, 10, 0));
    model->SetEndDate(At(2024, 5, 2)); // before the start: the duration stays, the end as typed
    EXPECT_EQ(save.Save(), EventSaveResult::StayOpen);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::EndBeforeStart));
    EXPECT_EQ(save.GetFocusField(), EventField::EndDate);

    model->SetEndDate(At(2024, 5, 3));
    // With the reminder on, its lead text is checked. "2 weeks" is refused as not valid, while
    // "400 days" is read but refused as too long, with focus on the lead field.
    model->SetReminderOn(true);
    model->SetReminderLeadText(QStringLiteral("2 weeks"));
    EXPECT_EQ(save.Save(), EventSaveResult::StayOpen);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::DurationNotValid));
    model->SetReminderLeadText(QStringLiteral("400 days"));
    EXPECT_EQ(save.Save(), EventSaveResult::StayOpen);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::ShorterDuration));
    EXPECT_EQ(save.GetFocusField(), EventField::ReminderLead);
    EXPECT_EQ(store.calls, 0);
}

// The pattern changed and the user kept the exceptions: each becomes an event of its own (the
// deleted one with its external reference as a deleted-marked record) and the series loses them.
TEST_F(EventSaveTest, KeptExceptionsBecomeEventsWhateverStepFails)
{
    // Before, there is one recurring record with three exceptions. After, there are four records:
    // the series moved to Tuesday 7 May with no exceptions, the two moved occurrences as single
    // events at 11:00, and the deleted one as a deleted record carrying reference 7.
    const std::vector<StoredEvent> before = {Rec("Standup", At(2024, 5, 6, 9, 0), 1.0 / 24, true, 3)};
    const std::vector<StoredEvent> after = {
        Rec("Standup", At(2024, 5, 7, 9, 0), 1.0 / 24, true),
        Rec("Standup", At(2024, 5, 13, 11, 0), 1.0 / 24),
        Rec("Standup", At(2024, 5, 20, 11, 0), 1.0 / 24),
        Rec("Standup", At(2024, 5, 27, 9, 0), 1.0 / 24, false, 0, true, 7),
    };
    // Steps: load the series, store three events, store the series.
    for (int failAt = 1; failAt <= 5; ++failAt) {
        // `failAt` runs from 1 to 5 to match the five steps named above, so a failure is tried at
        // each one.
        SCOPED_TRACE(failAt);
        m_doc.CloseCalendarFile();
        CreateAndOpen();
        const std::uint32_t id = StoreSeriesWithExceptions();
        auto model = OpenStored(id);
        CEventItem &event = model->GetEvent();
        // What the recurrence dialog does on Yes to keeping the exceptions: Tuesdays now.
        event.SetRecurrence(Recur::ByDate | Recur::Weekly | Recur::Tuesday, 1, 0, At(2024, 5, 7, 9, 0),
                            CDateTime());
        event.SetStart(At(2024, 5, 7, 9, 0));
        model->RecurrenceChanged(true, false, true);

        FaultyStore store(m_doc);
        store.failAt = failAt;
        CEventSave save(*model, store);
        // Whichever step fails, the file must equal `before`. Events stored by earlier steps of
        // the same Save must not remain.
        ASSERT_EQ(save.Save(), EventSaveResult::StayOpen);
        EXPECT_EQ(Reopened(), before) << "a failed OK leaves the file as it was";

        // OK again, without the failure: everything exactly once.
        FaultyStore healthy(m_doc);
        // The model that failed is saved again unchanged. The four records must each appear once,
        // whatever step failed before.
        CEventSave again(*model, healthy);
        ASSERT_EQ(again.Save(), EventSaveResult::Saved);
        EXPECT_EQ(Reopened(), after);
    }
}

// The start moves from 6 to 27 May. The moved exceptions of 13 and 20 May lie before it, and the
// series keeps one exception: the 27 May one at the new start.
TEST_F(EventSaveTest, ExceptionsOutsideANewStartAreDroppedOrKeptAsDeletedMarks)
{
    const std::uint32_t id = StoreSeriesWithExceptions();
    auto model = OpenStored(id);
    CEventItem &event = model->GetEvent();
    // A later start, exceptions kept field by field: those before the start are out of range.
    CRecurrencePattern pattern = event.GetPattern();
    pattern.SetStart(At(2024, 5, 27, 9, 0));
    event.SetPattern(pattern);
    event.SetStart(At(2024, 5, 27, 9, 0));
    model->RecurrenceChanged(false, true, false);
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    // A save that drops exceptions from the series reports that the calendar view must reload.
    EXPECT_TRUE(save.ViewNeedsReload());
    EXPECT_EQ(Reopened(),
              (std::vector<StoredEvent>{Rec("Standup", At(2024, 5, 27, 9, 0), 1.0 / 24, true, 1)}));
}

// The 13 May exception carries reference 42 and is moved to 10:00. Starting the series on 20 May
// puts it out of range.
TEST_F(EventSaveTest, OutOfRangeExceptionWithExternalReferenceIsKeptAsDeletedMark)
{
    CEventItem e =
        MakeSeries(At(2024, 5, 6, 9, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Monday, 1);
    e.SetSubject(QStringLiteral("Sync"));
    CRecurrenceException *x = e.GetException(At(2024, 5, 13, 9, 0), true);
    x->newStart = At(2024, 5, 13, 10, 0);
    x->duration = Hours(1);
    x->reservedWord = 42;
    ASSERT_EQ(m_doc.StoreEvent(e, false), S_OK);

    // A failure at either of the two store steps leaves the series as stored, with its one
    // exception. Each pass therefore reopens the model from the unchanged file.
    for (int failAt = 1; failAt <= 2; ++failAt) {
        SCOPED_TRACE(failAt);
        auto model = OpenStored(e.GetRecordId());
        CEventItem &event = model->GetEvent();
        CRecurrencePattern pattern = event.GetPattern();
        pattern.SetStart(At(2024, 5, 20, 9, 0));
        event.SetPattern(pattern);
        event.SetStart(At(2024, 5, 20, 9, 0));
        model->RecurrenceChanged(false, true, false);
        FaultyStore store(m_doc);
        store.failAt = failAt;
        CEventSave save(*model, store);
        ASSERT_EQ(save.Save(), EventSaveResult::StayOpen);
        EXPECT_EQ(Reopened(),
                  (std::vector<StoredEvent>{Rec("Sync", At(2024, 5, 6, 9, 0), 1.0 / 24, true, 1)}));
    }
    // The same change is made once more, without a failure.
    auto model = OpenStored(e.GetRecordId());
    CEventItem &event = model->GetEvent();
    CRecurrencePattern pattern = event.GetPattern();
    pattern.SetStart(At(2024, 5, 20, 9, 0));
    event.SetPattern(pattern);
    event.SetStart(At(2024, 5, 20, 9, 0));
    model->RecurrenceChanged(false, true, false);
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    // The out-of-range exception becomes a deleted-marked single record at 13 May 10:00 carrying
    // 42. The series starts 20 May with no exceptions.
    EXPECT_EQ(Reopened(),
              (std::vector<StoredEvent>{Rec("Sync", At(2024, 5, 13, 10, 0), 1.0 / 24, false, 0, true, 42),
                                        Rec("Sync", At(2024, 5, 20, 9, 0), 1.0 / 24, true)}));
}

// A series with external references that loses its recurrence is stored as a new record; the
// old one stays only as a deleted mark, and never before the new one is safe.
TEST_F(EventSaveTest, ReplacedRecordIsStoredBeforeTheOldOneGoes)
{
    // Removing the recurrence of a series whose deleted exception carries a reference sets the
    // replace-record flag. Save then stores a new record and marks the old one deleted.
    const std::vector<StoredEvent> before = {Rec("Standup", At(2024, 5, 6, 9, 0), 1.0 / 24, true, 3)};
    for (int failAt = 1; failAt <= 2; ++failAt) {
        SCOPED_TRACE(failAt);
        m_doc.CloseCalendarFile();
        // A fresh file each pass keeps the two records of the previous pass from being counted.
        CreateAndOpen();
        const std::uint32_t id = StoreSeriesWithExceptions();
        auto model = OpenStored(id);
        model->GetEvent().RemoveRecurrence();
        model->GetEvent().RemoveAllExceptions();
        model->RecurrenceChanged(false, false, true);
        ASSERT_TRUE(model->GetReplaceRecord());
        FaultyStore store(m_doc);
        store.failAt = failAt;
        CEventSave save(*model, store);
        ASSERT_EQ(save.Save(), EventSaveResult::StayOpen);
        // A failure at either step leaves only the old series. Neither a half-made new record nor
        // a deletion of the old one remains.
        EXPECT_EQ(Reopened(), before);

        FaultyStore healthy(m_doc);
        CEventSave again(*model, healthy);
        ASSERT_EQ(again.Save(), EventSaveResult::Saved);
        const auto records = Reopened();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0], Rec("Standup", At(2024, 5, 6, 9, 0), 1.0 / 24, false));
        EXPECT_TRUE(records[1].deleted && records[1].recurring) << "the old record is kept as a deleted mark";
        // After the save the holder points at the new record, so its id no longer equals the old
        // one.
        EXPECT_NE(model->GetHolder().GetRecordId(), id);
    }
}

// The event's record id is set away from the one it was loaded with. Save refuses with
// `RecordIdMismatch` before any store step.
TEST_F(EventSaveTest, RecordIdMismatchIsReportedAndNothingIsStored)
{
    const std::uint32_t id = StoreSeriesWithExceptions();
    auto model = OpenStored(id);
    model->GetEvent().RemoveRecurrence();
    model->RecurrenceChanged(false, false, true);
    model->GetEvent().SetRecordId(id + 100);
    FaultyStore store(m_doc);
    CEventSave save(*model, store);
    EXPECT_EQ(save.Save(), EventSaveResult::StayOpen);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::RecordIdMismatch));
    EXPECT_EQ(store.calls, 0);
}

// The list starts as "Paris", saved to the file. "paris" matches it ignoring case and is not
// added. "  Rome " is trimmed and added as "Rome", and "ROME" then matches "Rome".
TEST_F(EventSaveTest, NewLocationJoinsTheListOnceIgnoringCase)
{
    m_doc.GetLocationList().Add(CCategory(QStringLiteral("Paris")));
    ASSERT_EQ(m_doc.GetLocationList().Save(m_doc.GetDataFile()), S_OK);
    for (const char *typed : {"paris", "  Rome ", "ROME"}) {
        auto model = OpenNew();
        model->SetSubject(QStringLiteral("Trip"));
        model->SetStartDate(At(2024, 5, 3));
        model->SetLocation(QString::fromUtf8(typed));
        FaultyStore store(m_doc);
        CEventSave save(*model, store);
        ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    }
    // The records are not needed here. Reopening makes the list below the one read back from the
    // file.
    Reopened();
    const CCategoryList &list = m_doc.GetLocationList();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetName(), QStringLiteral("Paris"));
    EXPECT_EQ(list.GetAt(1)->GetName(), QStringLiteral("Rome"));
}

// Step 1 stores the event and step 2, the list save, fails. Save still answers `Saved` but shows a
// message, and the list in memory goes back to the file's empty list.
TEST_F(EventSaveTest, FailedLocationSaveIsReportedAndTheListKeepsWhatTheFileHolds)
{
    auto model = OpenNew();
    model->SetSubject(QStringLiteral("Trip"));
    model->SetStartDate(At(2024, 5, 3));
    model->SetLocation(QStringLiteral("Oslo"));
    FaultyStore store(m_doc);
    store.failAt = 2; // the event is stored, the list is not
    CEventSave save(*model, store);
    EXPECT_EQ(save.Save(), EventSaveResult::Saved);
    EXPECT_EQ(m_doc.GetLocationList().GetCount(), 0);
    EXPECT_FALSE(m_messages.shown.isEmpty());
    EXPECT_EQ(Reopened().size(), 1u);
}

// The boundary lies between four and five characters: "abcd" stays, "abcde" gains CR LF, and text
// already ending in CR LF is left as it is.
TEST(EventSaveNotes, LineBreakAddedToLongerNotesWithoutOne)
{
    EXPECT_EQ(CEventSave::NotesForStorage(QStringLiteral("abcd")), QStringLiteral("abcd"));
    EXPECT_EQ(CEventSave::NotesForStorage(QStringLiteral("abcde")), QStringLiteral("abcde\r\n"));
    EXPECT_EQ(CEventSave::NotesForStorage(QStringLiteral("abc\r\n")), QStringLiteral("abc\r\n"));
}

} // namespace
} // namespace event_save_test

namespace event_save_test {

// The reminder windows as the editor sees them: a set of open item ids.
class OpenReminders : public IReminderWindowPort
{
  public:
    // A key counts as open only when its kind is 1 and its id is in `open`.
    bool IsReminderWindowOpen(const CItemKey &key) const override
    {
        return key.kind == 1 && open.count(key.itemId) != 0;
    }
    // No window widget exists here, and holding a window does nothing.
    QWidget *GetReminderWindow(const CItemKey &) const override { return nullptr; }
    void HoldReminderWindow(const CItemKey &, bool) override {}
    // Closing removes the id whatever the key's kind.
    void CloseReminderWindow(const CItemKey &key) override { open.erase(key.itemId); }
    // The tests fill this set directly to say which windows are open.
    std::set<std::uint32_t> open;
};

// The clock is set to 8:50 on 6 May, ten minutes before the series' first occurrence. Only a save
// made while its reminder window is open moves the handled-up-to time, and then to the clock time.
TEST_F(EventSaveTest, SavingASeriesWithItsReminderOpenHandlesItUpToNow)
{
    const std::uint32_t id = StoreWeeklySeries();
    CEventItem before(id);
    ASSERT_EQ(m_doc.LoadEvent(before), S_OK);
    // This is the handled time as first stored, before either save.
    const CDateTime handled = before.GetHandledUpTo();
    SetClock(At(2024, 5, 6, 8, 50));
    OpenReminders windows;
    FaultyStore store(m_doc);

    // No window open: the handled time stays.
    auto model = OpenStored(id);
    model->SetSubject(QStringLiteral("Standup, room 2"));
    CEventSave quiet(*model, store);
    // The port is given an empty set, so no window is open for this save.
    quiet.SetReminderWindows(&windows);
    ASSERT_EQ(quiet.Save(), EventSaveResult::Saved);
    CEventItem after(id);
    ASSERT_EQ(m_doc.LoadEvent(after), S_OK);
    EXPECT_EQ(after.GetHandledUpTo(), handled);

    // Its window open: the reminders count as handled up to now.
    windows.open.insert(id);
    // The model is opened again from the file, which now holds the "room 2" subject. The subject
    // must change again so that this Save stores.
    model = OpenStored(id);
    model->SetSubject(QStringLiteral("Standup, room 3"));
    CEventSave save(*model, store);
    save.SetReminderWindows(&windows);
    ASSERT_EQ(save.Save(), EventSaveResult::Saved);
    // The same `after` object is loaded again to read the record as the second save left it.
    ASSERT_EQ(m_doc.LoadEvent(after), S_OK);
    EXPECT_EQ(after.GetHandledUpTo(), At(2024, 5, 6, 8, 50));
}

} // namespace event_save_test
