// A task series that has run a while (occurrences completed, deleted, changed and moved apart
// from it) changed as a person changes it: opened from one of its occurrences, "Modify the
// series", then a field of the editor or of the Task Recurrence dialog, OK in both. What was done
// stays done, what was deleted stays deleted, a moved or changed occurrence stays, or goes only
// after a question, and no reminder for a date already past appears.
#include "core/document/DocumentTestSupport.h"

#include "../DialogSequence.h"
#include "../RecurrenceChanges.h"
#include "common/ModalDialog.h"
#include "core/dates/DateFormats.h"
#include "core/items/RecurrenceBits.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/NotesEdit.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"
#include "editing/task/TaskRecurrenceDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <algorithm>

namespace {

using namespace document_test;
using namespace dialog_sequence;
using namespace recurrence_changes;

struct Stored
{
    QString subject;
    CDateTime due;
    bool recurring = false;
    bool completed = false;
};

// Types at the end of a text field, as a person who clicks after its text does.
void TypeAtEnd(CNotesEdit *field, const QString &text)
{
    field->moveCursor(QTextCursor::End);
    TypeText(field, text);
}

class TaskSeriesChangeTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
    }
    TaskEditorContext Context()
    {
        m_store = std::make_unique<CDocumentTaskStore>(m_doc);
        return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()};
    }

    // "Water plants", weekly on Tuesdays from 15 December 2026, reminded at 9:00 on the day.
    std::uint32_t StoreSeries()
    {
        CTaskItem t;
        t.SetSubject(QStringLiteral("Water plants"));
        t.SetDueDate(At(2026, 12, 15));
        t.SetRecurrence(Recur::ByDate | Recur::Weekly | Recur::Tuesday, 1, 0, At(2026, 12, 15),
                        CDateTime(0.0));
        t.SetReminderTime(At(2026, 12, 15, 9, 0));
        t.SetFlag(CCalendarItem::FlagReminder, true);
        EXPECT_EQ(m_doc.StoreTask(t, false), S_OK);
        return t.GetRecordId();
    }
    CTaskItem Load(std::uint32_t id)
    {
        CTaskItem t(id);
        EXPECT_EQ(m_doc.LoadTask(t), S_OK);
        return t;
    }
    // The occurrence the series is due on, done on that day (the Complete box of a list).
    void CompleteOn(std::uint32_t id, const CDateTime &day)
    {
        SetClock(day + CDateSpan(10.0 / 24));
        CItemRef holder;
        ASSERT_EQ(m_doc.LoadItemRef(holder, CCalendarItem::KindTask, id), S_OK);
        ASSERT_EQ(m_doc.ToggleTaskCompleted(holder, false), S_OK);
    }
    // Delete, "Delete this occurrence".
    void DeleteOccurrence(std::uint32_t id)
    {
        ASSERT_EQ(m_doc.DeleteTaskAndNotify(id, Load(id).GetDueDate(), false, true), S_OK);
    }
    // The editor on the occurrence the series is due on, as a view opens it.
    std::unique_ptr<CEditTaskDlg> OpenOccurrence(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindTask, id), S_OK);
        holder->GetTask()->SetRecordId(0);
        holder->SetOneOccurrence(true);
        auto editor = std::make_unique<CEditTaskDlg>(std::move(holder), Context(), false, nullptr,
                                                     EventEditorSettings());
        editor->show();
        EXPECT_TRUE(editor->GetModel().IsOccurrenceAlone());
        return editor;
    }
    static void Ok(QWidget &dialog)
    {
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    std::vector<Stored> AllTasks()
    {
        std::vector<Stored> out;
        m_doc.EnumAllTasks([&](std::uint32_t id) {
            const CTaskItem t = Load(id);
            out.push_back({t.GetSubject(), t.GetDueDate().DatePart(),
                           t.IsRecurring() && !t.HasFlag(CTaskItem::TF_SERIES_CLOSED), t.IsCompleted()});
            return S_OK;
        });
        std::sort(out.begin(), out.end(), [](const Stored &a, const Stored &b) { return a.due < b.due; });
        return out;
    }

    // "Water plants", every other Tuesday from 5 January to 30 March 2027, reminded at 9:00 when
    // `reminder`. 5 January deleted, 19 January changed (its subject), 2 February moved to Monday
    // 1 February.
    std::uint32_t StoreFortnightlyAsUsed(bool reminder)
    {
        CTaskItem t;
        t.SetSubject(QStringLiteral("Water plants"));
        t.SetDueDate(At(2027, 1, 5));
        t.SetRecurrence(Recur::ByDate | Recur::Weekly | Recur::Tuesday | Recur::HasEndDate, 2, 0, At(2027, 1, 5),
                        At(2027, 3, 30));
        if (reminder) {
            t.SetReminderTime(At(2027, 1, 5, 9, 0));
            t.SetFlag(CCalendarItem::FlagReminder, true);
        }
        EXPECT_EQ(m_doc.StoreTask(t, false), S_OK);
        const std::uint32_t id = t.GetRecordId();
        DeleteOccurrence(id);
        {
            auto one = OpenOccurrence(id);
            TypeAtEnd(Child<CNotesEdit>(*one, "subject"), QStringLiteral(" on the balcony"));
            Ok(*one);
            EXPECT_EQ(one->GetResult(), 1) << m_messages.LastText().toStdString();
        }
        {
            auto one = OpenOccurrence(id);
            PickDate(*one, "dueDate", QDate(2027, 2, 1));
            Ok(*one);
            EXPECT_EQ(one->GetResult(), 1) << m_messages.LastText().toStdString();
        }
        return id;
    }
    void TearDown() override
    {
        m_messages.onShow = {};
        DocumentFixture::TearDown();
    }

    std::unique_ptr<CDocumentTaskStore> m_store;
    QStringList m_questions;
};

// The fault as it was met: 15 Dec done, 22 Dec deleted, 29 Dec done, so the series is due 5 Jan;
// "Ends on" 8 Jan put it back on 15 Dec with its reminder for that day.
TEST_F(TaskSeriesChangeTest, AnEndDateKeepsTheSeriesOnTheDateItIsDue)
{
    const std::uint32_t id = StoreSeries();
    CompleteOn(id, At(2026, 12, 15));
    DeleteOccurrence(id);
    CompleteOn(id, At(2026, 12, 29));
    ASSERT_EQ(Load(id).GetDueDate(), At(2027, 1, 5));
    SetClock(At(2027, 1, 4, 8, 0));

    auto editor = OpenOccurrence(id);
    Click(*editor, "modifySeries");
    EXPECT_TRUE(WithModal<CTaskRecurrenceDlg>([&] { Click(*editor, "recurrence"); },
                                              [](CTaskRecurrenceDlg &d) {
                                                  PickDate(d, "endDate", QDate(2027, 1, 8));
                                                  Ok(d);
                                              }));
    EXPECT_EQ(DateOf(*editor, "dueDate"), At(2027, 1, 5)) << "the editor shows the date the series is due";
    Ok(*editor);
    ASSERT_EQ(editor->GetResult(), 1) << m_messages.LastText().toStdString();

    const CTaskItem series = Load(id);
    EXPECT_EQ(series.GetDueDate(), At(2027, 1, 5));
    EXPECT_EQ(series.GetPatternEnd().DatePart(), At(2027, 1, 8));
    EXPECT_EQ(series.GetReminderTime(), At(2027, 1, 5, 9, 0));
    const std::vector<Stored> all = AllTasks();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[0].completed && all[1].completed) << "the two done stay done";
    EXPECT_TRUE(all[2].recurring && !all[2].completed);
}

// The same series with an occurrence changed and one moved apart from it as well, changed in
// each field of the editor and of the Task Recurrence dialog.
TEST_F(TaskSeriesChangeTest, EveryChangeKeepsWhatWasDoneAndDeleted)
{
    using Recurrence = std::function<void(CTaskRecurrenceDlg &)>;
    struct Case
    {
        const char *what;
        std::function<void(CEditTaskDlg &)> inEditor; // null: nothing typed in the editor
        Recurrence inRecurrence;                      // null: the dialog is not opened
        CDateTime due;                                // where the series is then due
        CDateTime reminder;
    };
    const CDateTime jan12 = At(2027, 1, 12);
    const auto at9 = [](const CDateTime &day) { return day + CDateSpan(9.0 / 24); };
    const Case cases[] = {
        {"subject",
         [](CEditTaskDlg &e) { TypeAtEnd(Child<CNotesEdit>(e, "subject"), QStringLiteral(" daily")); },
         nullptr, jan12, at9(jan12)},
        {"reminder at 7:30",
         [](CEditTaskDlg &e) { TypeOver(Child<QComboBox>(e, "reminderTime"), QStringLiteral("7:30")); },
         nullptr, jan12, jan12 + CDateSpan(7.5 / 24)},
        {"ends on 26 Jan", nullptr, [](CTaskRecurrenceDlg &d) { PickDate(d, "endDate", QDate(2027, 1, 26)); },
         jan12, at9(jan12)},
        {"every 3 weeks", nullptr, [](CTaskRecurrenceDlg &d) { Type(d, "weeklyEvery", QStringLiteral("3")); },
         At(2027, 1, 26), at9(At(2027, 1, 26))},
        {"Tuesday and Thursday", nullptr, [](CTaskRecurrenceDlg &d) { Tick(d, "weekday3", true); }, jan12,
         at9(jan12)},
        {"Friday instead", nullptr,
         [](CTaskRecurrenceDlg &d) {
             Tick(d, "weekday4", true);
             Tick(d, "weekday1", false);
         },
         At(2027, 1, 15), at9(At(2027, 1, 15))},
        {"every 2 days", nullptr,
         [](CTaskRecurrenceDlg &d) {
             Click(d, "daily");
             Type(d, "dailyEvery", QStringLiteral("2"));
         },
         jan12, at9(jan12)},
        {"monthly on the 20th", nullptr,
         [](CTaskRecurrenceDlg &d) {
             Click(d, "monthly");
             Type(d, "monthlyDay", QStringLiteral("20"));
         },
         At(2027, 1, 20), at9(At(2027, 1, 20))},
        {"an earlier start", nullptr,
         [](CTaskRecurrenceDlg &d) { PickDate(d, "startDate", QDate(2026, 12, 1)); }, jan12, at9(jan12)},
        {"a later start", nullptr,
         [](CTaskRecurrenceDlg &d) { PickDate(d, "startDate", QDate(2027, 1, 19)); }, At(2027, 1, 19),
         at9(At(2027, 1, 19))},
        {"no recurrence", nullptr, [](CTaskRecurrenceDlg &d) { Click(d, "removeRecurrence"); }, jan12,
         at9(jan12)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.CloseCalendarFile();
        QFile::remove(m_path);
        CreateAndOpen();
        // 15 Dec done, 22 Dec deleted, 29 Dec renamed and 5 Jan moved to Thursday 7 Jan, each
        // apart from the series, which is then due on 12 Jan.
        const std::uint32_t id = StoreSeries();
        CompleteOn(id, At(2026, 12, 15));
        DeleteOccurrence(id);
        {
            auto one = OpenOccurrence(id);
            TypeAtEnd(Child<CNotesEdit>(*one, "subject"), QStringLiteral(" on the balcony"));
            Ok(*one);
            ASSERT_EQ(one->GetResult(), 1);
        }
        {
            auto one = OpenOccurrence(id);
            PickDate(*one, "dueDate", QDate(2027, 1, 7));
            Ok(*one);
            ASSERT_EQ(one->GetResult(), 1);
        }
        ASSERT_EQ(Load(id).GetDueDate(), jan12);
        SetClock(At(2027, 1, 8, 8, 0));

        auto editor = OpenOccurrence(id);
        Click(*editor, "modifySeries");
        if (c.inEditor)
            c.inEditor(*editor);
        if (c.inRecurrence) {
            bool closed = false;
            EXPECT_TRUE(WithModal<CTaskRecurrenceDlg>([&] { Click(*editor, "recurrence"); },
                                                      [&](CTaskRecurrenceDlg &d) {
                                                          c.inRecurrence(d);
                                                          if (d.isVisible())
                                                              Ok(d);
                                                          closed = !d.isVisible();
                                                      }));
            ASSERT_TRUE(closed) << "refused: " << m_messages.LastText().toStdString();
        }
        Ok(*editor);
        ASSERT_EQ(editor->GetResult(), 1) << m_messages.LastText().toStdString();

        const CTaskItem series = Load(id);
        EXPECT_EQ(series.GetDueDate(), c.due);
        EXPECT_FALSE(series.IsCompleted());
        EXPECT_EQ(series.GetReminderTime(), c.reminder);
        EXPECT_TRUE(m_now < series.GetReminderTime()) << "a reminder for a day already past";
        const std::vector<Stored> all = AllTasks();
        ASSERT_EQ(all.size(), 4u);
        EXPECT_EQ(all[0].due, At(2026, 12, 15));
        EXPECT_TRUE(all[0].completed) << "what was done stays done";
        EXPECT_EQ(all[1].due, At(2026, 12, 29));
        EXPECT_EQ(all[1].subject.toStdString(), "Water plants on the balcony");
        EXPECT_EQ(all[2].due, At(2027, 1, 7));
        EXPECT_FALSE(all[1].recurring || all[2].recurring);
        for (const Stored &t : all)
            EXPECT_FALSE(t.due == At(2026, 12, 22)) << "what was deleted stays deleted";
    }
}

// An end before the date the series is now due would leave no occurrence to do: it is refused
// with that date named, and the series stays as it was.
TEST_F(TaskSeriesChangeTest, AnEndBeforeTheDateTheSeriesIsDueIsRefused)
{
    const std::uint32_t id = StoreSeries();
    CompleteOn(id, At(2026, 12, 15));
    CompleteOn(id, At(2026, 12, 22));
    SetClock(At(2026, 12, 28, 8, 0));
    auto editor = OpenOccurrence(id);
    Click(*editor, "modifySeries");
    bool stayed = false;
    EXPECT_TRUE(WithModal<CTaskRecurrenceDlg>([&] { Click(*editor, "recurrence"); },
                                              [&](CTaskRecurrenceDlg &d) {
                                                  PickDate(d, "endDate", QDate(2026, 12, 24));
                                                  QApplication::setActiveWindow(&d);
                                                  Ok(d);
                                                  stayed = d.isVisible();
                                                  EXPECT_TRUE(FocusOn(d, "endDate")) << FocusName();
                                              }));
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(m_messages.LastText().contains(FormatWeekdayDate(At(2026, 12, 29))))
        << m_messages.LastText().toStdString();
    editor->GetModel().ClearModified();
    editor->reject();
    EXPECT_EQ(Load(id).GetDueDate(), At(2026, 12, 29));
    EXPECT_FALSE(Load(id).GetRecurrenceFlags() & Recur::HasEndDate);
}

// A fortnightly series with an end, one occurrence deleted, one changed and one moved, each change of
// its pattern or range made in turn. With a reminder, a changed or moved occurrence is split off as a task of its
// own (the reminder moved with it) and no change of the series touches it; without one, moving
// the occurrence the series is due on moves the series: it stays due there after a change whose
// range holds that day, and a start moved past it asks first. A cancelled occurrence is passed
// over and stays so.
TEST_F(TaskSeriesChangeTest, EachChangeOfPatternOrRangeKeepsOrAsksBeforeDropping)
{
    struct Case
    {
        const char *what;
        Change change;
        bool leavesOutMovedDay = false; // the new range leaves out 1 February
        int answer = MessageResult::Yes;
    };
    const Case cases[] = {
        {"ends 23 Feb, earlier", EndsOn(2027, 2, 23)},
        {"ends 27 Apr, later", EndsOn(2027, 4, 27)},
        {"does not end", kNoEnd},
        {"starts 2 Mar, later, Yes", StartsOn(2027, 3, 2), true, MessageResult::Yes},
        {"starts 2 Mar, later, No", StartsOn(2027, 3, 2), true, MessageResult::No},
        {"starts 22 Dec, earlier", StartsOn(2026, 12, 22)},
        {"starts 29 Dec, a week off", StartsOn(2026, 12, 29)},
        {"every week", EveryWeeks(1)},
        {"every 3 weeks", EveryWeeks(3)},
        {"Wednesday instead", kWednesdayInstead},
        {"Tuesday and Thursday", kAlsoThursday},
    };
    for (const bool reminder : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (reminder ? ", reminded" : ", no reminder"));
            m_doc.CloseCalendarFile();
            QFile::remove(m_path);
            CreateAndOpen();
            SetClock(At(2027, 1, 4, 8, 0));
            m_messages.onShow = {};
            m_messages.answer = MessageResult::Ok;
            const std::uint32_t id = StoreFortnightlyAsUsed(reminder);
            // Without a reminder the move moved the series itself.
            const CDateTime due = reminder ? At(2027, 2, 16) : At(2027, 2, 1);
            ASSERT_EQ(Load(id).GetDueDate(), due);
            const bool asks = !reminder && c.leavesOutMovedDay;
            const bool stays = asks && c.answer == MessageResult::No;
            const bool movedKept = !asks || stays;

            auto editor = OpenOccurrence(id);
            Click(*editor, "modifySeries");
            AnswerBoxes(m_messages, c.answer, m_questions);
            EXPECT_EQ(InRecurrence(*editor, c.change), !stays) << m_messages.LastText().toStdString();
            EXPECT_EQ(m_questions.join(" | ").toStdString(), asks ? RangeQuestion(1).toStdString() : "");
            EXPECT_TRUE(editor->isVisible()) << "the editor stays up";
            AnswerBoxes(m_messages, MessageResult::Ok, m_questions);
            Ok(*editor);
            EXPECT_EQ(editor->GetResult(), stays ? 0 : 1) << m_messages.LastText().toStdString();

            m_doc.CloseCalendarFile();
            ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
            int changed = 0, moved = 0, series = 0;
            m_doc.EnumAllTasks([&](std::uint32_t task) {
                const CTaskItem t = Load(task);
                SCOPED_TRACE(t.GetSubject().toStdString() + " " + t.GetDueDate().ToIsoString().toStdString());
                const bool isSeries = t.IsRecurring() && !t.HasFlag(CTaskItem::TF_SERIES_CLOSED);
                EXPECT_FALSE(t.GetDueDate().DatePart() == At(2027, 1, 5)) << "the cancelled one is back";
                series += isSeries;
                if (isSeries) {
                    EXPECT_FALSE(t.GetDueDate() < due) << "the series went back over what was done";
                }
                changed += !isSeries && t.GetSubject() == QStringLiteral("Water plants on the balcony") &&
                           t.GetDueDate() == At(2027, 1, 19);
                moved += t.GetSubject() == QStringLiteral("Water plants") && t.GetDueDate() == At(2027, 2, 1);
                return S_OK;
            });
            EXPECT_EQ(series, 1);
            EXPECT_EQ(changed, 1) << "the changed occurrence";
            EXPECT_EQ(moved, int(movedKept)) << "the moved occurrence";
        }
    }
}

} // namespace
