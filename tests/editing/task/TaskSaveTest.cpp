// Saving a task against a temporary data file: after each save, or each failure put at one of its
// store steps, the file is reopened and its task records compared (nothing lost, nothing twice).
#include "core/document/DocumentTestSupport.h"

#include "core/items/RecurrenceBits.h"
#include "editing/base/EditingStrings.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/TaskEditorModel.h"
#include "editing/task/TaskSave.h"

#include <algorithm>

namespace {

using namespace document_test;

// Passes every call on to the document, except the call numbered failAt (counted from 1), which
// fails without touching the file.
class FaultyTaskStore : public ITaskStore
{
  public:
    explicit FaultyTaskStore(CCalendarDocument &doc) : m_real(doc) {}
    HRESULT LoadTask(CTaskItem &t) override { return Step() ? m_real.LoadTask(t) : kFailure; }
    HRESULT StoreTask(CTaskItem &t) override { return Step() ? m_real.StoreTask(t) : kFailure; }
    HRESULT DeleteTask(std::uint32_t id) override { return Step() ? m_real.DeleteTask(id) : kFailure; }
    HRESULT SaveTaskRef(CItemRef &h) override { return Step() ? m_real.SaveTaskRef(h) : kFailure; }
    HRESULT DeleteHeldTask(CItemRef &h, bool one) override
    {
        return Step() ? m_real.DeleteHeldTask(h, one) : kFailure;
    }
    void RefreshItem(const CTaskItem &) override {}

    // 0x80070000 + 112 is built the same way as a Win32 error wrapped in an HRESULT, so Save sees
    // an ordinary failure code from the store.
    static constexpr HRESULT kFailure = HRESULT(0x80070000u + 112); // disk full
    // Zero never fails, because Step pre-increments calls and so compares against 1 or more.
    int failAt = 0;
    // Counts every forwarded call, the failed one included, so a test can check that a save never
    // reached the store.
    int calls = 0;

  private:
    // Increments before comparing, so exactly one call fails: with failAt 2, call 1 passes, call 2
    // fails and call 3 passes again.
    bool Step() { return ++calls != failAt; }
    CDocumentTaskStore m_real;
};

// Only the fields compared after reopening, so two records match when these agree even if other
// fields differ.
struct StoredTask
{
    QString subject;
    CDateTime due;
    bool recurring = false;
    bool completed = false;
    // Read from TF_SERIES_CLOSED: the record was split off from its series.
    bool detached = false;
    // Read from GetKeepMark, so it shows which record kept the original task's mark.
    std::uint32_t externalRef = 0;

    bool operator==(const StoredTask &o) const
    {
        return subject == o.subject && due == o.due && recurring == o.recurring && completed == o.completed &&
               detached == o.detached && externalRef == o.externalRef;
    }
};

// gtest calls this overload to print a StoredTask when an EXPECT_EQ on vectors of them fails.
void PrintTo(const StoredTask &t, std::ostream *os)
{
    *os << "{" << t.subject.toStdString() << " due " << t.due.ToIsoString().toStdString()
        << (t.recurring ? " recurring" : "") << (t.completed ? " completed" : "")
        << (t.detached ? " detached" : "") << " ref " << t.externalRef << "}";
}

StoredTask Rec(const char *subject, const CDateTime &due, bool recurring, bool completed, bool detached,
               std::uint32_t ref = 0)
{
    return StoredTask{QString::fromUtf8(subject), due, recurring, completed, detached, ref};
}

class TaskSaveTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
    }

    // Closing and reopening the file means only what was written to it is counted, not state held
    // in memory.
    std::vector<StoredTask> Reopened()
    {
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        std::vector<StoredTask> out;
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            EXPECT_EQ(m_doc.LoadTask(t), S_OK);
            out.push_back({t.GetSubject(), t.GetDueDate(), t.IsRecurring(), t.IsCompleted(),
                           t.HasFlag(CTaskItem::TF_SERIES_CLOSED), t.GetKeepMark()});
            return S_OK;
        });
        std::sort(out.begin(), out.end(), [](const StoredTask &a, const StoredTask &b) {
            // Sorts by due date, and on a tie puts the open record before the completed one, so
            // the result has a fixed order to compare against the expected vectors.
            return a.due < b.due || (a.due == b.due && a.completed < b.completed);
        });
        return out;
    }

    // A weekly task due on Mondays from 11 March 2024, with an external reference id.
    std::uint32_t StoreWeeklyTask(std::uint32_t word = Recur::ByDate | Recur::Weekly | Recur::Monday,
                                  std::uint16_t interval = 1, const CDateTime &end = CDateTime(0.0))
    {
        CTaskItem t;
        t.SetSubject(QStringLiteral("Water plants"));
        t.SetDueDate(At(2024, 3, 11));
        // A zero end means the series never ends, and HasEndDate is added only otherwise.
        const bool ends = end.Value() != 0.0;
        t.SetRecurrence(word | (ends ? Recur::HasEndDate : 0), interval, 0, At(2024, 3, 11), end);
        // The keep mark 42 is the value the tests expect to find on exactly one record after a
        // split.
        t.SetKeepMark(42);
        EXPECT_EQ(m_doc.StoreTask(t, false), S_OK);
        return t.GetRecordId();
    }

    // The editor on one occurrence, as a view opens it: the task's own record id cleared.
    std::unique_ptr<CTaskEditorModel> OpenOccurrence(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindTask, id), S_OK);
        // Clearing the record id and marking one occurrence makes the model treat the edit as an
        // occurrence apart from its series, which IsOccurrenceAlone then confirms.
        holder->GetTask()->SetRecordId(0);
        holder->SetOneOccurrence(true);
        auto model = std::make_unique<CTaskEditorModel>(std::move(holder), false, EventEditorSettings());
        EXPECT_TRUE(model->Load());
        EXPECT_TRUE(model->IsOccurrenceAlone());
        return model;
    }

    // Unlike OpenOccurrence, this keeps the record id and the whole task, as an editor on the
    // stored task itself.
    std::unique_ptr<CTaskEditorModel> OpenStored(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindTask, id), S_OK);
        auto model = std::make_unique<CTaskEditorModel>(std::move(holder), false, EventEditorSettings());
        EXPECT_TRUE(model->Load());
        return model;
    }
};

TEST_F(TaskSaveTest, CompletingAnOccurrenceSplitsItOffAndAdvancesTheSeries)
{
    struct Case
    {
        const char *what;
        std::uint32_t word;
        std::uint16_t interval;
        CDateTime nextDue;
    };
    // Completed on 12 March (the fixture's today): by pattern the next Monday after the due
    // date; regenerating, the completion date plus the interval.
    const Case cases[] = {
        {"weekly on Mondays", Recur::ByDate | Recur::Weekly | Recur::Monday, 1, At(2024, 3, 18)},
        {"regenerate 10 days after completion", Recur::Regenerate | Recur::Daily, 10, At(2024, 3, 22)},
    };
    // Each case starts from a new file so records from the previous case do not appear in
    // Reopened.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.CloseCalendarFile();
        CreateAndOpen();
        const std::uint32_t id = StoreWeeklyTask(c.word, c.interval);
        auto model = OpenOccurrence(id);
        // Entry 4 completes the task, as FormRulesOnOk checks with IsCompleted.
        model->ChoosePercentEntry(4);
        FaultyTaskStore store(m_doc);
        ASSERT_EQ(CTaskSave(*model, store).Save(), TaskSaveResult::Saved);
        // The completed occurrence stays on 11 March as a closed record with mark 42. The series
        // is stored as a new record with mark 0, due on the case's next date, for example 12 March
        // plus 10 days, which is 22 March.
        EXPECT_EQ(Reopened(), (std::vector<StoredTask>{
                                  Rec("Water plants", At(2024, 3, 11), true, true, true, 42),
                                  Rec("Water plants", c.nextDue, true, false, false, 0),
                              }));
    }
}

TEST_F(TaskSaveTest, CompletingTheLastOccurrenceLeavesNoSeries)
{
    // The end on 15 March falls before the next Monday, 18 March, so no occurrence is left for the
    // series.
    const std::uint32_t id =
        StoreWeeklyTask(Recur::ByDate | Recur::Weekly | Recur::Monday, 1, At(2024, 3, 15));
    auto model = OpenOccurrence(id);
    model->ChoosePercentEntry(4);
    FaultyTaskStore store(m_doc);
    ASSERT_EQ(CTaskSave(*model, store).Save(), TaskSaveResult::Saved);
    EXPECT_EQ(Reopened(),
              (std::vector<StoredTask>{Rec("Water plants", At(2024, 3, 11), true, true, true, 42)}));
}

TEST_F(TaskSaveTest, AFailureAtAnyStepLosesAndDuplicatesNothing)
{
    // Failing each of the first three store calls in turn must leave the file exactly as it was
    // before the save, with the single open record.
    for (int failAt = 1; failAt <= 3; ++failAt) {
        SCOPED_TRACE(failAt);
        m_doc.CloseCalendarFile();
        CreateAndOpen();
        const std::uint32_t id = StoreWeeklyTask();
        auto model = OpenOccurrence(id);
        model->ChoosePercentEntry(4);
        FaultyTaskStore store(m_doc);
        store.failAt = failAt;
        // Cleared so the check below sees only the message from this save.
        m_messages.shown.clear();
        EXPECT_EQ(CTaskSave(*model, store).Save(), TaskSaveResult::StayOpen);
        EXPECT_FALSE(m_messages.shown.isEmpty()) << "the failure is reported";
        EXPECT_EQ(Reopened(),
                  (std::vector<StoredTask>{Rec("Water plants", At(2024, 3, 11), true, false, false, 42)}));
    }
}

TEST_F(TaskSaveTest, AStatusChangeOfAnOccurrenceSavesTheSeries)
{
    const std::uint32_t id = StoreWeeklyTask();
    auto model = OpenOccurrence(id);
    // Entry 2 only changes the status and is not a completion, so nothing is split off and the
    // series keeps its single record.
    model->ChoosePercentEntry(2);
    FaultyTaskStore store(m_doc);
    ASSERT_EQ(CTaskSave(*model, store).Save(), TaskSaveResult::Saved);
    ASSERT_EQ(Reopened().size(), 1u);
    CTaskItem t(id);
    ASSERT_EQ(m_doc.LoadTask(t), S_OK);
    // The percentage and the in-progress status together confirm what entry 2 stores.
    EXPECT_EQ(t.GetPercentComplete(), 50);
    EXPECT_EQ(t.GetStatus(), CTaskItem::StatusInProgress);
}

TEST_F(TaskSaveTest, UnchangedOrEmptyTasksAreNotSaved)
{
    const std::uint32_t id = StoreWeeklyTask();
    FaultyTaskStore store(m_doc);
    auto stored = OpenStored(id);
    EXPECT_EQ(CTaskSave(*stored, store).Save(), TaskSaveResult::Unchanged);
    // A new task with nothing entered, which counts as empty.
    CTaskEditorModel fresh(std::make_unique<CItemRef>(2), false, EventEditorSettings());
    ASSERT_TRUE(fresh.Load());
    EXPECT_EQ(CTaskSave(fresh, store).Save(), TaskSaveResult::Unchanged);
    // Neither save made a single store call, not even a load.
    EXPECT_EQ(store.calls, 0);
}

TEST_F(TaskSaveTest, FormRulesOnOk)
{
    CTaskEditorModel model(std::make_unique<CItemRef>(2), false, EventEditorSettings());
    ASSERT_TRUE(model.Load());
    model.SetSubject(QStringLiteral("Pay rent"));
    model.SetNotes(QStringLiteral("by card"));
    // The due date is taken from the start date, and both keep only the date part.
    model.SetStartDate(At(2024, 3, 20)); // a start without a due date gives the due date
    model.ChoosePercentEntry(4);
    model.SetReminderOn(true); // checked again on a completed task
    FaultyTaskStore store(m_doc);
    ASSERT_EQ(CTaskSave(model, store).Save(), TaskSaveResult::Saved);
    // The reminder is switched off on the completed task and a message says so, yet the save still
    // succeeds.
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::CompletedReminderOff));
    CTaskItem t(model.GetHolder().GetRecordId());
    ASSERT_EQ(m_doc.LoadTask(t), S_OK);
    EXPECT_EQ(t.GetDueDate().DatePart(), At(2024, 3, 20));
    EXPECT_EQ(t.GetStartDate().DatePart(), At(2024, 3, 20));
    EXPECT_TRUE(t.HasDueDate() && t.HasStartDate());
    EXPECT_FALSE(t.HasFlag(CCalendarItem::FlagReminder));
    EXPECT_TRUE(t.IsCompleted());
    // The notes are stored with a line ending added after the text.
    EXPECT_EQ(t.GetNotes(), QStringLiteral("by card\r\n"));
}

TEST_F(TaskSaveTest, ARefusedDateChangesNothing)
{
    const std::uint32_t id = StoreWeeklyTask(Recur::ByDate | Recur::Daily);
    auto model = OpenStored(id);
    const std::uint32_t flags = model->GetTask().GetFlags();
    model->SetStartDate(At(2024, 3, 20)); // a series keeps its due date, so the start passes it
    FaultyTaskStore store(m_doc);
    EXPECT_EQ(CTaskSave(*model, store).Save(), TaskSaveResult::StayOpen);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::DueBeforeStart));
    // The flags are unchanged and no store call was made, so the refused save applied nothing in
    // part.
    EXPECT_EQ(model->GetTask().GetFlags(), flags);
    EXPECT_EQ(store.calls, 0);
}

} // namespace
