// The Task Recurrence dialog as a person goes through it from the task editor: each control set,
// then each other control in turn, OK in both dialogs, the file opened again, and the dialog
// opened again on the stored task showing what was set; each typed count given a value that is
// none refused with its message and the focus on it; Cancel changing nothing.
#include "core/document/DocumentTestSupport.h"

#include "../DialogSequence.h"
#include "common/ModalDialog.h"
#include "core/items/RecurrenceBits.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/NotesEdit.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"
#include "editing/task/TaskRecurrenceDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>

namespace {

using namespace document_test;
using namespace dialog_sequence;
using Dlg = CTaskRecurrenceDlg;
using RecurrenceSetting = Setting<Dlg, CTaskItem>;

// Keeps only the period and kind bits. For example, "daily every 3" gives Daily | ByDate, and the
// weekday, nth and end bits are ignored.
std::uint32_t Shape(const CTaskItem &t)
{
    return t.GetRecurrenceFlags() & (Recur::PeriodMask | Recur::KindMask);
}

// Group numbers given as the second field of each setting: one for pattern rows, one for the end
// choice.
enum
{
    kPattern = 1,
    kEnd = 2,
};

// A pattern choice: the period, the row and its fields.
RecurrenceSetting Pattern(const char *name, std::function<void(Dlg &)> set, std::uint32_t shape, int interval,
                          std::function<void(const CTaskItem &)> more, std::function<void(Dlg &)> shown)
{
    // The stored check always requires a recurring task with the expected shape. The interval is
    // checked only when it is above 0, so rows that have no interval pass 0. The extra check runs
    // only when one is given.
    return {name,
            kPattern,
            {},
            std::move(set),
            [shape, interval, more](const CTaskItem &t) {
                EXPECT_TRUE(t.IsRecurring());
                EXPECT_EQ(Shape(t), shape);
                if (interval > 0)
                    EXPECT_EQ(t.GetPattern().GetInterval(), interval);
                if (more)
                    more(t);
            },
            std::move(shown)};
}

// The task is due on Wednesday 13 March 2024.
std::vector<RecurrenceSetting> Settings()
{
    // The start date entry at the end names two by-date entries from this list. Its checks only
    // look at the pattern's start year, 2025.
    std::vector<RecurrenceSetting> s;
    s.push_back(Pattern(
        "daily every 3",
        [](Dlg &d) {
            // The period is clicked first so that the fields on its page are the ones typed into.
            Click(d, "daily");
            Type(d, "dailyEvery", QStringLiteral("3"));
        },
        Recur::Daily | Recur::ByDate, 3, nullptr,
        [](Dlg &d) {
            EXPECT_TRUE(Checked(d, "dailyEveryRadio"));
            EXPECT_EQ(Text(d, "dailyEvery"), QStringLiteral("3"));
        }));
    s.push_back(Pattern(
        "daily, 2 days after completion",
        [](Dlg &d) {
            Click(d, "daily");
            Type(d, "dailyRegenerate", QStringLiteral("2"));
        },
        Recur::Daily | Recur::Regenerate, 2, nullptr,
        [](Dlg &d) {
            EXPECT_TRUE(Checked(d, "dailyRegenerateRadio"));
            EXPECT_EQ(Text(d, "dailyRegenerate"), QStringLiteral("2"));
        }));
    s.push_back(Pattern(
        "weekly every 2 on Tuesday and Thursday",
        [](Dlg &d) {
            Click(d, "weekly");
            Type(d, "weeklyEvery", QStringLiteral("2"));
            // All seven boxes are set, ticking only 1 and 3. The expected flags show that box 1 is
            // Tuesday and box 3 is Thursday, so box 0 is Monday.
            for (int box = 0; box < 7; ++box)
                Tick(d, ("weekday" + std::to_string(box)).c_str(), box == 1 || box == 3);
        },
        Recur::Weekly | Recur::ByDate, 2,
        [](const CTaskItem &t) {
            EXPECT_EQ(t.GetRecurrenceFlags() & Recur::WeekdayMask, Recur::Tuesday | Recur::Thursday);
        },
        [](Dlg &d) {
            EXPECT_TRUE(Checked(d, "weeklyEveryRadio"));
            EXPECT_TRUE(Checked(d, "weekday1") && Checked(d, "weekday3") && !Checked(d, "weekday2"));
        }));
    s.push_back(Pattern(
        "weekly, 3 weeks after completion",
        [](Dlg &d) {
            Click(d, "weekly");
            Type(d, "weeklyRegenerate", QStringLiteral("3"));
        },
        Recur::Weekly | Recur::Regenerate, 3, nullptr,
        [](Dlg &d) { EXPECT_TRUE(Checked(d, "weeklyRegenerateRadio")); }));
    s.push_back(Pattern(
        "monthly on day 15 every 2 months",
        [](Dlg &d) {
            Click(d, "monthly");
            Type(d, "monthlyDay", QStringLiteral("15"));
            Type(d, "monthlyDayEvery", QStringLiteral("2"));
        },
        Recur::Monthly | Recur::ByDate, 2,
        [](const CTaskItem &t) { EXPECT_EQ(t.GetPattern().GetDayNumber(), 15); },
        [](Dlg &d) {
            EXPECT_TRUE(Checked(d, "monthlyDayRadio"));
            EXPECT_EQ(Text(d, "monthlyDay"), QStringLiteral("15"));
            EXPECT_EQ(Text(d, "monthlyDayEvery"), QStringLiteral("2"));
        }));
    // Week index 1 stores Second and weekday index 4 stores Friday. The interval is passed as 0,
    // so it is not checked.
    s.push_back(Pattern(
        "monthly on the second Friday",
        [](Dlg &d) {
            Click(d, "monthly");
            Click(d, "monthlyNthRadio");
            Choose(d, "monthlyWeek", 1);
            Choose(d, "monthlyWeekday", 4);
        },
        Recur::Monthly | Recur::NthWeekday, 0,
        [](const CTaskItem &t) {
            EXPECT_EQ(t.GetRecurrenceFlags() & (Recur::NthMask | Recur::WeekdayMask),
                      Recur::Second | Recur::Friday);
        },
        [](Dlg &d) {
            EXPECT_TRUE(Checked(d, "monthlyNthRadio"));
            EXPECT_EQ(Index(d, "monthlyWeek"), 1);
            EXPECT_EQ(Index(d, "monthlyWeekday"), 4);
        }));
    s.push_back(Pattern(
        "monthly, 4 months after completion",
        [](Dlg &d) {
            Click(d, "monthly");
            Type(d, "monthlyRegenerate", QStringLiteral("4"));
        },
        Recur::Monthly | Recur::Regenerate, 4, nullptr,
        [](Dlg &d) { EXPECT_TRUE(Checked(d, "monthlyRegenerateRadio")); }));
    // The month combo is zero-based: index 2 stores month 3, March. The day goes into the
    // pattern's start date.
    s.push_back(Pattern(
        "yearly on 3 March",
        [](Dlg &d) {
            Click(d, "yearly");
            Click(d, "yearlyDateRadio");
            Choose(d, "yearlyMonth", 2);
            Type(d, "yearlyDay", QStringLiteral("3"));
        },
        Recur::Yearly | Recur::ByDate, 0,
        [](const CTaskItem &t) {
            EXPECT_EQ(t.GetPattern().GetStart().GetMonth(), 3);
            EXPECT_EQ(t.GetPattern().GetStart().GetDay(), 3);
        },
        [](Dlg &d) {
            EXPECT_TRUE(Checked(d, "yearlyDateRadio"));
            EXPECT_EQ(Index(d, "yearlyMonth"), 2);
            EXPECT_EQ(Text(d, "yearlyDay"), QStringLiteral("3"));
        }));
    // Week index 4 stores Last, weekday 6 stores Sunday and month index 9 stores October, month
    // 10.
    s.push_back(Pattern(
        "yearly on the last Sunday of October",
        [](Dlg &d) {
            Click(d, "yearly");
            Choose(d, "yearlyWeek", 4);
            Choose(d, "yearlyWeekday", 6);
            Choose(d, "yearlyNthMonth", 9);
        },
        Recur::Yearly | Recur::NthWeekday, 0,
        [](const CTaskItem &t) {
            EXPECT_EQ(t.GetRecurrenceFlags() & (Recur::NthMask | Recur::WeekdayMask),
                      Recur::Last | Recur::Sunday);
            EXPECT_EQ(t.GetPattern().GetStart().GetMonth(), 10);
        },
        [](Dlg &d) {
            EXPECT_TRUE(Checked(d, "yearlyNthRadio"));
            EXPECT_EQ(Index(d, "yearlyWeek"), 4);
            EXPECT_EQ(Index(d, "yearlyWeekday"), 6);
            EXPECT_EQ(Index(d, "yearlyNthMonth"), 9);
        }));
    s.push_back(Pattern(
        "yearly, 2 years after completion",
        [](Dlg &d) {
            Click(d, "yearly");
            Type(d, "yearlyRegenerate", QStringLiteral("2"));
        },
        Recur::Yearly | Recur::Regenerate, 2, nullptr,
        [](Dlg &d) { EXPECT_TRUE(Checked(d, "yearlyRegenerateRadio")); }));
    // "Ends on" is clicked before the date is picked, and both the HasEndDate bit and the end date
    // are checked.
    s.push_back({"ends on 14 Dec 2027",
                 kEnd,
                 {},
                 [](Dlg &d) {
                     Click(d, "endsOn");
                     PickDate(d, "endDate", QDate(2027, 12, 14));
                 },
                 [](const CTaskItem &t) {
                     EXPECT_TRUE(t.GetRecurrenceFlags() & Recur::HasEndDate);
                     EXPECT_EQ(t.GetPatternEnd().DatePart(), At(2027, 12, 14));
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "endsOn"));
                     EXPECT_EQ(DateOf(d, "endDate"), At(2027, 12, 14));
                 }});
    // A new end date picked selects "Ends on" by itself.
    s.push_back({"end date picked",
                 kEnd,
                 {},
                 [](Dlg &d) { PickDate(d, "endDate", QDate(2026, 1, 20)); },
                 [](const CTaskItem &t) {
                     // The setter only picks a date, yet the stored flags must carry HasEndDate
                     // and the reopened dialog must have "Ends on" checked.
                     EXPECT_TRUE(t.GetRecurrenceFlags() & Recur::HasEndDate);
                     EXPECT_EQ(t.GetPatternEnd().DatePart(), At(2026, 1, 20));
                 },
                 [](Dlg &d) { EXPECT_TRUE(Checked(d, "endsOn")); }});
    // The by-date rows follow a new start date.
    s.push_back({"start date",
                 0,
                 {"monthly on day 15 every 2 months", "yearly on 3 March"},
                 [](Dlg &d) { PickDate(d, "startDate", QDate(2025, 6, 3)); },
                 [](const CTaskItem &t) { EXPECT_EQ(t.GetPattern().GetStart().GetYear(), 2025); },
                 [](Dlg &d) { EXPECT_EQ(DateOf(d, "startDate").GetYear(), 2025); }});
    return s;
}

// Unlike the task editor tests, no item type catalog is set here.
class TaskRecurrenceSequenceTest : public DocumentFixture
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
    // New tasks are due on 13 March 2024. The "end before start" case picks 1 March 2024, which
    // lies before that date.
    std::unique_ptr<CItemRef> NewHolder()
    {
        auto holder = std::make_unique<CItemRef>(2);
        holder->GetTask()->SetDueDate(At(2024, 3, 13));
        return holder;
    }
    // Clicking the editor's recurrence button opens the modal dialog, and `act` runs on it through
    // WithModal. Every caller expects true.
    static bool InRecurrence(CEditTaskDlg &editor, const std::function<void(Dlg &)> &act)
    {
        return WithModal<Dlg>([&] { Click(editor, "recurrence"); }, act);
    }
    static void Ok(QWidget &dialog)
    {
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    // Reopening the file makes the recurrence come from what was written, not from memory.
    CTaskItem Stored(std::uint32_t id)
    {
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        CTaskItem t(id);
        EXPECT_EQ(m_doc.LoadTask(t), S_OK);
        return t;
    }
    std::unique_ptr<CItemRef> Holder(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindTask, id), S_OK);
        return holder;
    }

    std::unique_ptr<CDocumentTaskStore> m_store;
};

// The recurrence dialog's OK and then the editor's OK must both succeed before the task is read
// back.
TEST_F(TaskRecurrenceSequenceTest, EachControlKeepsItsValueWhileEveryOtherIsSet)
{
    ForEachPair<RecurrenceSetting>(
        Settings(), [&](const RecurrenceSetting &first, const RecurrenceSetting *second) {
            m_messages.shown.clear();
            std::uint32_t id = 0;
            {
                CEditTaskDlg editor(NewHolder(), Context(), false, nullptr, EventEditorSettings());
                editor.show();
                Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Water plants"));
                bool closed = false;
                EXPECT_TRUE(InRecurrence(editor, [&](Dlg &d) {
                    first.set(d);
                    if (second)
                        second->set(d);
                    Ok(d);
                    // Visibility is recorded inside the modal and asserted outside it, together
                    // with the last message.
                    closed = !d.isVisible();
                }));
                ASSERT_TRUE(closed) << "refused: " << m_messages.LastText().toStdString();
                Ok(editor);
                ASSERT_EQ(editor.GetResult(), 1) << m_messages.LastText().toStdString();
                id = editor.GetModel().GetHolder().GetRecordId();
            }
            const CTaskItem t = Stored(id);
            EXPECT_TRUE(t.IsRecurring());
            first.stored(t);
            if (second)
                second->stored(t);
            CEditTaskDlg again(Holder(id), Context(), false, nullptr, EventEditorSettings());
            again.show();
            // The checks run on the dialog opened from the editor loaded on the stored task.
            EXPECT_TRUE(InRecurrence(again, [&](Dlg &d) {
                first.shown(d);
                if (second)
                    second->shown(d);
            }));
            // The flag is cleared so that reject meets no unsaved changes and asks no question.
            again.GetModel().ClearModified();
            again.reject();
        });
}

TEST_F(TaskRecurrenceSequenceTest, EachTypedCountRefusesAValueThatIsNone)
{
    struct Wrong
    {
        const char *name;
        std::function<void(Dlg &)> type;
        int message;
        const char *focus;
    };
    // Builds a case that opens a period page and types text into one named field of it.
    const auto line = [](const char *page, const char *name, const char *text) {
        return [page, name, text](Dlg &d) {
            Click(d, page);
            Type(d, name, QString::fromUtf8(text));
        };
    };
    const Wrong wrongs[] = {
        {"every 0 days", line("daily", "dailyEvery", "0"), EditText::PatternNotValid, "dailyEvery"},
        {"every no days", line("daily", "dailyEvery", ""), EditText::PatternNotValid, "dailyEvery"},
        {"0 days after completion", line("daily", "dailyRegenerate", "0"), EditText::PatternNotValid,
         "dailyRegenerate"},
        {"every 0 weeks", line("weekly", "weeklyEvery", "0"), EditText::PatternNotValid, "weeklyEvery"},
        {"0 weeks after completion", line("weekly", "weeklyRegenerate", "0"), EditText::PatternNotValid,
         "weeklyRegenerate"},
        {"month day 32", line("monthly", "monthlyDay", "32"), EditText::PatternNotValid, "monthlyDay"},
        {"every 0 months", line("monthly", "monthlyDayEvery", "0"), EditText::PatternNotValid,
         "monthlyDayEvery"},
        {"0 months after completion", line("monthly", "monthlyRegenerate", "0"), EditText::PatternNotValid,
         "monthlyRegenerate"},
        {"30 February",
         [](Dlg &d) {
             Click(d, "yearly");
             Choose(d, "yearlyMonth", 1);
             Type(d, "yearlyDay", QStringLiteral("30"));
         },
         EditText::PatternNotValid, "yearlyDay"},
        {"0 years after completion", line("yearly", "yearlyRegenerate", "0"), EditText::PatternNotValid,
         "yearlyRegenerate"},
        {"end before start",
         [](Dlg &d) {
             Click(d, "endsOn");
             PickDate(d, "endDate", QDate(2024, 3, 1));
         },
         EditText::EndBeforePatternStart, "endDate"},
    };
    for (const Wrong &w : wrongs) {
        SCOPED_TRACE(w.name);
        CEditTaskDlg editor(NewHolder(), Context(), false, nullptr, EventEditorSettings());
        editor.show();
        EXPECT_TRUE(InRecurrence(editor, [&](Dlg &d) {
            QApplication::setActiveWindow(&d);
            w.type(d);
            // Cleared after typing, so only messages raised by OK are counted, and there must be
            // exactly one.
            m_messages.shown.clear();
            Ok(d);
            EXPECT_TRUE(d.isVisible()) << "closed on a value that is none";
            ASSERT_EQ(m_messages.shown.size(), 1);
            EXPECT_EQ(m_messages.LastText(), EditingText(w.message));
            EXPECT_TRUE(FocusOn(d, w.focus)) << "focus on " << FocusName();
        }));
        // The refused dialog never reached OK successfully, so the editor's task still does not
        // recur.
        EXPECT_FALSE(editor.GetModel().GetTask().IsRecurring());
        editor.GetModel().ClearModified();
        editor.reject();
    }
}

TEST_F(TaskRecurrenceSequenceTest, CancelChangesNothing)
{
    CEditTaskDlg editor(NewHolder(), Context(), false, nullptr, EventEditorSettings());
    editor.show();
    // Every setting is applied inside the dialog and then thrown away with reject.
    EXPECT_TRUE(InRecurrence(editor, [&](Dlg &d) {
        for (const RecurrenceSetting &s : Settings())
            s.set(d);
        d.reject();
    }));
    EXPECT_FALSE(editor.GetModel().GetTask().IsRecurring());
    // Cancel must leave the editor unmodified and the task non-recurring. The status control stays
    // enabled for a task that does not recur.
    EXPECT_FALSE(editor.GetModel().IsModifiedFlag())
        << "Cancel in the Recurrence dialog marked the task changed";
    EXPECT_TRUE(Child<QWidget>(editor, "status")->isEnabled()) << "a task that does not recur has a status";
    editor.reject();
}

} // namespace
