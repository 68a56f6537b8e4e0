// The task editor as a person goes through it: each control set, then each other control in
// turn, OK, the file opened again and the task opened again in the editor showing what was set;
// each typed field given a value that is none refused with its message and the focus on it;
// Cancel changing nothing.
#include "core/document/DocumentTestSupport.h"

#include "../DialogSequence.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/EditorFields.h"
#include "editing/base/NotesEdit.h"
#include "editing/task/DocumentTaskStore.h"
#include "editing/task/EditTaskDlg.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

using namespace document_test;
using namespace dialog_sequence;
using Dlg = CEditTaskDlg;

// True only when the picker exists, its none-box is absent or ticked, and its date equals the one
// given. An unticked none-box counts as no date at all, so a picker that still displays a date but
// is unticked gives false.
bool HasDate(QWidget &dialog, const char *field, const CDateTime &date)
{
    auto *picker = Child<CDatePickerCtrl>(dialog, field);
    return picker && (!picker->NoneBox() || picker->NoneBox()->isChecked()) &&
           CEditorFields::GetDate(picker) == date;
}

using TaskSetting = Setting<Dlg, CTaskItem>;

// Each entry holds a name, a number, the names of other entries in this list, the action that sets
// the control, the check on the task read back from the file, and the check on the editor reopened
// on that task.
std::vector<TaskSetting> Settings()
{
    std::vector<TaskSetting> s;
    // The subject is typed key by key into the notes edit named "subject". Both checks compare the
    // exact text, so the stored subject and the reopened field must match.
    s.push_back({"subject",
                 0,
                 {},
                 [](Dlg &d) { TypeText(Child<CNotesEdit>(d, "subject"), QStringLiteral("File taxes")); },
                 [](const CTaskItem &t) { EXPECT_EQ(t.GetSubject(), QStringLiteral("File taxes")); },
                 [](Dlg &d) {
                     EXPECT_EQ(Child<CNotesEdit>(d, "subject")->GetStoredText(),
                               QStringLiteral("File taxes"));
                 }});
    // Index 1 exists only because SetUp asserts that the document has at least two item types.
    s.push_back({"type",
                 0,
                 {},
                 [](Dlg &d) { Choose(d, "type", 1); },
                 [](const CTaskItem &t) { EXPECT_EQ(t.GetItemTypeIndex(), 1); },
                 [](Dlg &d) { EXPECT_EQ(Child<QComboBox>(d, "type")->currentIndex(), 1); }});
    // The stored priority is compared with the same number as the combo index, 1.
    s.push_back({"priority High",
                 0,
                 {},
                 [](Dlg &d) { Choose(d, "priority", 1); },
                 [](const CTaskItem &t) { EXPECT_EQ(t.GetPriority(), 1); },
                 [](Dlg &d) { EXPECT_EQ(Child<QComboBox>(d, "priority")->currentIndex(), 1); }});
    // Dates are compared through DatePart, so a time the editor attaches does not matter. The last
    // check requires the due picker to be ticked.
    s.push_back({"due 20 March",
                 0,
                 {"reminder 19 March 8:30"},
                 [](Dlg &d) { PickDate(d, "dueDate", QDate(2024, 3, 20)); },
                 [](const CTaskItem &t) {
                     EXPECT_TRUE(t.HasDueDate());
                     EXPECT_EQ(t.GetDueDate().DatePart(), At(2024, 3, 20));
                 },
                 [](Dlg &d) { EXPECT_TRUE(HasDate(d, "dueDate", At(2024, 3, 20))); }});
    // The start moves the due date with it, and the reminder.
    s.push_back({"start 15 March",
                 0,
                 {"due 20 March", "reminder 19 March 8:30"},
                 [](Dlg &d) { PickDate(d, "startDate", QDate(2024, 3, 15)); },
                 [](const CTaskItem &t) {
                     // The expected due date is only bounded below by the start, because the due
                     // date may already hold a later value set by the paired entry.
                     EXPECT_TRUE(t.HasStartDate());
                     EXPECT_EQ(t.GetStartDate().DatePart(), At(2024, 3, 15));
                     EXPECT_TRUE(t.HasDueDate()) << "a start date without a due date is lost";
                     EXPECT_GE(t.GetDueDate().DatePart(), At(2024, 3, 15));
                 },
                 [](Dlg &d) { EXPECT_TRUE(HasDate(d, "startDate", At(2024, 3, 15))); }});
    // The status is stored as the raw combo index: index 3 gives 3.
    s.push_back({"status Awaiting",
                 0,
                 {"completed on 14 March"},
                 [](Dlg &d) { Choose(d, "status", 3); },
                 [](const CTaskItem &t) { EXPECT_EQ(t.GetStatus(), 3); },
                 [](Dlg &d) { EXPECT_EQ(Child<QComboBox>(d, "status")->currentIndex(), 3); }});
    // Combo index 2 shows "50%" and stores 50, so the chosen item, not its position, sets the
    // percent.
    s.push_back(
        {"50% chosen",
         1,
         {"completed on 14 March"},
         [](Dlg &d) { Choose(d, "percent", 2); },
         [](const CTaskItem &t) { EXPECT_EQ(t.GetPercentComplete(), 50); },
         [](Dlg &d) { EXPECT_EQ(Child<QComboBox>(d, "percent")->currentText(), QStringLiteral("50%")); }});
    // TypeOver replaces the combo text. The value 60 is not one of the listed items, so it is read
    // from the typed text.
    s.push_back(
        {"60% typed",
         1,
         {"completed on 14 March"},
         [](Dlg &d) { TypeOver(Child<QComboBox>(d, "percent"), QStringLiteral("60%")); },
         [](const CTaskItem &t) { EXPECT_EQ(t.GetPercentComplete(), 60); },
         [](Dlg &d) { EXPECT_EQ(Child<QComboBox>(d, "percent")->currentText(), QStringLiteral("60%")); }});
    // Completing sets the status and the percent, and turns the reminder off; the reminder keeps
    // its lead before a due date that moves.
    s.push_back({"completed on 14 March",
                 0,
                 {"status Awaiting", "50% chosen", "60% typed", "reminder 19 March 8:30"},
                 [](Dlg &d) { PickDate(d, "completionDate", QDate(2024, 3, 14)); },
                 [](const CTaskItem &t) {
                     // Picking a completion date marks the task completed. The reopened status
                     // combo is expected at index 2, the same status a typed "100%" stores in
                     // ATypedPercentIsReadOrRefused.
                     EXPECT_TRUE(t.IsCompleted());
                     EXPECT_EQ(t.GetCompletedDate().DatePart(), At(2024, 3, 14));
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(HasDate(d, "completionDate", At(2024, 3, 14)));
                     EXPECT_EQ(Child<QComboBox>(d, "status")->currentIndex(), 2);
                 }});
    // A completed task takes no reminder.
    s.push_back({"reminder 19 March 8:30",
                 0,
                 {"completed on 14 March"},
                 [](Dlg &d) {
                     // The box is clicked only when it is unticked, because a click on an already
                     // ticked box would turn the reminder off again.
                     auto *notify = Child<QCheckBox>(d, "notify");
                     if (!notify->isChecked())
                         notify->click();
                     // The reminder date picker is set only when it is found, so its absence does
                     // not end the setter with a null dereference.
                     if (auto *picker = Child<CDatePickerCtrl>(d, "reminderDate"))
                         picker->SetDateTime(At(2024, 3, 19));
                     TypeOver(Child<QComboBox>(d, "reminderTime"), QStringLiteral("8:30"));
                 },
                 [](const CTaskItem &t) {
                     EXPECT_TRUE(t.HasFlag(CCalendarItem::FlagReminder));
                     EXPECT_EQ(t.GetReminderTime(), At(2024, 3, 19, 8, 30));
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Child<QCheckBox>(d, "notify")->isChecked());
                     EXPECT_EQ(CEditorFields::GetDate(Child<QWidget>(d, "reminderDate")), At(2024, 3, 19));
                     // GetTime returns the time on the base date 30 December 1899, so 8:30 is
                     // compared as 1899-12-30 08:30.
                     EXPECT_EQ(CEditorFields::GetTime(Child<QWidget>(d, "reminderTime")),
                               CDateTime(1899, 12, 30, 8, 30, 0));
                 }});
    // AddItemSettings appends further entries built from this text to the same list.
    AddItemSettings(s, QStringLiteral("Forms in the drawer"));
    return s;
}

// Each test starts from a newly created and opened calendar document.
class TaskEditorSequenceTest : public DocumentFixture
{
  public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CreateAndOpen();
        // The catalog is pointed at this document's item types after the document is opened. Index
        // 1 of the "type" combo needs at least two types, hence the assertion.
        SetItemTypeCatalog(&m_doc.GetItemTypes());
        ASSERT_GE(m_doc.GetItemTypes().GetTypeCount(), 2);
    }
    void TearDown() override
    {
        // The catalog pointer is cleared before the base teardown, so it does not point into the
        // document after the document is gone.
        SetItemTypeCatalog(nullptr);
        DocumentFixture::TearDown();
    }
    // Each call replaces the store held by the fixture and destroys the previous one. A context
    // stays usable only until the next call, which is why each editor here gets its own call.
    TaskEditorContext Context()
    {
        m_store = std::make_unique<CDocumentTaskStore>(m_doc);
        return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()};
    }
    // Clicks OK on the first button box found under the dialog, which runs the same checks and
    // saving as a user's click.
    static void Ok(QWidget &dialog)
    {
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    // Closing and reopening the calendar file makes the task come from what was written to disk,
    // not from any copy held in memory.
    CTaskItem Stored(std::uint32_t id)
    {
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        CTaskItem t(id);
        EXPECT_EQ(m_doc.LoadTask(t), S_OK);
        return t;
    }
    // Loads the reference for a stored task by record id, so the editor opens on that existing
    // task.
    std::unique_ptr<CItemRef> Holder(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindTask, id), S_OK);
        return holder;
    }
    // Counts stored tasks by enumerating them. The comma expression counts and then returns S_OK
    // for each task.
    int TaskCount()
    {
        int count = 0;
        m_doc.EnumAllTasks([&](std::uint32_t) { return ++count, S_OK; });
        return count;
    }

    std::unique_ptr<CDocumentTaskStore> m_store;
};

// Each entry is run alone (second is null) and paired with others. The whole save-and-reopen cycle
// is repeated for every call.
TEST_F(TaskEditorSequenceTest, EachControlKeepsItsValueWhileEveryOtherIsSet)
{
    ForEachPair<TaskSetting>(Settings(), [&](const TaskSetting &first, const TaskSetting *second) {
        // Messages from earlier pairs are dropped, so LastText in a failure report comes from this
        // pair.
        m_messages.shown.clear();
        std::uint32_t id = 0;
        {
            Dlg editor(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
            editor.show();
            // The editor is made the active window so that focus changes and key handling behave
            // as they would for a user.
            QApplication::setActiveWindow(&editor);
            // Something to save when the pair alone leaves a new task empty.
            Child<CNotesEdit>(editor, "notes")->setPlainText(QStringLiteral("-"));
            first.set(editor);
            if (second)
                second->set(editor);
            Ok(editor);
            // A result of 1 means OK was accepted. On a refusal, the last message shown is
            // printed.
            ASSERT_EQ(editor.GetResult(), 1) << m_messages.LastText().toStdString();
            // The id is read inside the block, while the editor still exists.
            id = editor.GetModel().GetHolder().GetRecordId();
        }
        // A zero id would mean no record was written.
        ASSERT_NE(id, 0u);
        const CTaskItem t = Stored(id);
        first.stored(t);
        if (second)
            second->stored(t);
        // A second editor is opened on the stored task so the `shown` checks read the controls as
        // loaded from the file.
        Dlg again(Holder(id), Context(), false, nullptr, EventEditorSettings());
        first.shown(again);
        if (second)
            second->shown(again);
        again.reject();
    });
}

// A start date ticked on a stored task without a due date is stored too, with the due date it
// sets.
TEST_F(TaskEditorSequenceTest, AStartDateAloneReachesAStoredTask)
{
    // The task is stored with no start and no due date, so only the start picked in the editor can
    // set them.
    CTaskItem task;
    task.SetSubject(QStringLiteral("Paint the fence"));
    ASSERT_EQ(m_doc.StoreTask(task, false), S_OK);
    Dlg editor(Holder(task.GetRecordId()), Context(), false, nullptr, EventEditorSettings());
    editor.show();
    PickDate(editor, "startDate", QDate(2024, 3, 18));
    // When no due date exists, the due date takes the start date, here 18 March.
    EXPECT_TRUE(HasDate(editor, "dueDate", At(2024, 3, 18))) << "the due date follows the start";
    Ok(editor);
    EXPECT_EQ(editor.GetResult(), 1);
    const CTaskItem stored = Stored(task.GetRecordId());
    EXPECT_TRUE(stored.HasStartDate());
    EXPECT_TRUE(stored.HasDueDate());
    EXPECT_EQ(stored.GetStartDate().DatePart(), At(2024, 3, 18));
    EXPECT_EQ(stored.GetDueDate().DatePart(), At(2024, 3, 18));
}

// Start and due move together as a person sets them: the start field shows the due date while it
// holds none, ticking it moves nothing, and a start moved later moves the due date by as much.
TEST_F(TaskEditorSequenceTest, StartAndDueMoveTogether)
{
    // Each case gives the user's steps and the start and due dates expected both in the editor and
    // after saving.
    struct Case
    {
        const char *name;
        std::function<void(Dlg &)> steps;
        CDateTime start, due;
    };
    // Clicking the none-box ticks the start date without picking a day, so the start takes
    // whatever the field displays.
    const auto tickStart = [](Dlg &d) { Child<CDatePickerCtrl>(d, "startDate")->NoneBox()->click(); };
    // Trace for the second case: ticking the start shows 20 March; moving it to 15 March is 5 days
    // earlier, so the due date also goes from 20 to 15. In the last case the due date is set after
    // the start, so the start stays at 15.
    const Case cases[] = {
        {"due, then the start ticked",
         [&](Dlg &d) {
             PickDate(d, "dueDate", QDate(2024, 3, 20));
             tickStart(d);
         },
         At(2024, 3, 20), At(2024, 3, 20)},
        {"due, then the start ticked and moved back",
         [&](Dlg &d) {
             PickDate(d, "dueDate", QDate(2024, 3, 20));
             PickDate(d, "startDate", QDate(2024, 3, 15));
         },
         At(2024, 3, 15), At(2024, 3, 15)},
        {"start alone", [](Dlg &d) { PickDate(d, "startDate", QDate(2024, 3, 15)); }, At(2024, 3, 15),
         At(2024, 3, 15)},
        {"start, then a later due",
         [](Dlg &d) {
             PickDate(d, "startDate", QDate(2024, 3, 15));
             PickDate(d, "dueDate", QDate(2024, 3, 22));
         },
         At(2024, 3, 15), At(2024, 3, 22)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dlg editor(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
        editor.show();
        // A subject is set so the new task has something to save.
        Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Report"));
        c.steps(editor);
        EXPECT_TRUE(HasDate(editor, "startDate", c.start));
        EXPECT_TRUE(HasDate(editor, "dueDate", c.due));
        Ok(editor);
        ASSERT_EQ(editor.GetResult(), 1);
        const CTaskItem t = Stored(editor.GetModel().GetHolder().GetRecordId());
        EXPECT_EQ(t.GetStartDate().DatePart(), c.start);
        EXPECT_EQ(t.GetDueDate().DatePart(), c.due);
    }
}

// A date typed into the due or start field key by key is taken once the field is left: the day
// "20" passes through "2", which lies before the start and must not be refused on the way.
TEST_F(TaskEditorSequenceTest, ADateTypedKeyByKeyIsTakenWhenTheFieldIsLeft)
{
    // Trace for the "startDate 18" case: picking start 15 makes the due date 15. Typing day 18
    // moves the start 3 days later, so the due date becomes 18.
    struct Case
    {
        const char *field;
        const char *typed;
        CDateTime start, due;
    };
    const Case cases[] = {
        {"dueDate", "20", At(2024, 3, 15), At(2024, 3, 20)},
        {"dueDate", "16", At(2024, 3, 15), At(2024, 3, 16)},
        {"startDate", "18", At(2024, 3, 18), At(2024, 3, 18)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // Cleared so the emptiness checks below only see messages from this case.
        m_messages.shown.clear();
        Dlg editor(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
        editor.show();
        QApplication::setActiveWindow(&editor);
        Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Report"));
        PickDate(editor, "startDate", QDate(2024, 3, 15));
        // Typing "20" or "16" passes through day 2 or day 1, both before the 15 March start. No
        // message may appear for those intermediate values.
        QLineEdit *edit = SelectDay(Child<CDatePickerCtrl>(editor, c.field));
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        // Moving focus to the notes field is what leaves the date field, and the typed day is
        // taken at that point.
        Child<CNotesEdit>(editor, "notes")->setFocus(Qt::TabFocusReason); // the field left
        EXPECT_TRUE(m_messages.shown.isEmpty()) << m_messages.LastText().toStdString();
        EXPECT_TRUE(HasDate(editor, "startDate", c.start));
        EXPECT_TRUE(HasDate(editor, "dueDate", c.due));
        Ok(editor);
        ASSERT_EQ(editor.GetResult(), 1);
        const CTaskItem t = Stored(editor.GetModel().GetHolder().GetRecordId());
        EXPECT_EQ(t.GetStartDate().DatePart(), c.start);
        EXPECT_EQ(t.GetDueDate().DatePart(), c.due);
    }
}

// A due date typed before the start and ended with Enter is refused, the previous one comes back
// and the editor stays open on the due date.
TEST_F(TaskEditorSequenceTest, ADueDateBeforeTheStartEndedWithEnterKeepsTheEditorOpen)
{
    // The start is 15 and the due date 22 before the typing, so the 22 is what must come back.
    Dlg editor(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
    editor.show();
    QApplication::setActiveWindow(&editor);
    Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Report"));
    PickDate(editor, "startDate", QDate(2024, 3, 15));
    PickDate(editor, "dueDate", QDate(2024, 3, 22));
    QLineEdit *edit = SelectDay(Child<CDatePickerCtrl>(editor, "dueDate"));
    QTest::keyClicks(edit, QStringLiteral("10"));
    // Return ends the typing. The refusal must keep the dialog from being accepted, so the result
    // stays 0.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(m_messages.LastText(), EditingText(EditText::DueBeforeStart));
    EXPECT_EQ(editor.GetResult(), 0);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(HasDate(editor, "dueDate", At(2024, 3, 22)));
    EXPECT_TRUE(FocusOn(editor, "dueDate")) << "focus on " << FocusName();
    // No task is stored, so the refused Return did not save anything.
    int count = 0;
    m_doc.EnumAllTasks([&](std::uint32_t) { return ++count, S_OK; });
    EXPECT_EQ(count, 0);
    // The modified flag is cleared so the editor holds no unsaved changes when it goes out of
    // scope.
    editor.GetModel().ClearModified();
}

// "% Complete" reads what is typed there, also when Enter ends the typing and closes the editor.
TEST_F(TaskEditorSequenceTest, ATypedPercentIsReadOrRefused)
{
    // Traces: " 5 % " is read as 5 with status 1; "0%" gives 0 with status 0; "100%" gives 100
    // with status 2 and a completed task. "101%", "-5%", "sixty", "50.5%" and an empty text are
    // each refused.
    struct Case
    {
        const char *typed;
        int stored; // -1: refused
        int status;
    };
    const Case cases[] = {
        {"60%", 60, 1},  {"60", 60, 1},  {" 5 % ", 5, 1},  {"0%", 0, 0},     {"100%", 100, 2},
        {"101%", -1, 0}, {"-5%", -1, 0}, {"sixty", -1, 0}, {"50.5%", -1, 0}, {"", -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        m_messages.shown.clear();
        Dlg editor(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
        editor.show();
        QApplication::setActiveWindow(&editor);
        Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Report"));
        auto *percent = Child<QComboBox>(editor, "percent");
        TypeInto(percent, QString::fromUtf8(c.typed));
        // Return in the combo's line edit both ends the typing and closes the editor with OK when
        // the value is accepted.
        QTest::keyClick(percent->lineEdit(), Qt::Key_Return);
        if (c.stored < 0) {
            EXPECT_EQ(editor.GetResult(), 0);
            EXPECT_TRUE(editor.isVisible());
            // Exactly one message is expected, so a refusal must not be reported twice.
            ASSERT_EQ(m_messages.shown.size(), 1);
            EXPECT_EQ(m_messages.shown[0].text, EditingText(EditText::PercentNotValid));
            EXPECT_TRUE(percent->hasFocus());
            EXPECT_EQ(TaskCount(), 0);
            editor.GetModel().ClearModified();
            continue;
        }
        ASSERT_EQ(editor.GetResult(), 1) << m_messages.LastText().toStdString();
        const CTaskItem t = Stored(editor.GetModel().GetHolder().GetRecordId());
        EXPECT_EQ(t.GetPercentComplete(), c.stored);
        EXPECT_EQ(t.GetStatus(), c.status);
        EXPECT_EQ(t.IsCompleted(), c.stored == 100);
        // The stored task is deleted so that the TaskCount of 0 expected by later refused cases
        // only counts tasks from that case.
        m_doc.DeleteTask(t.GetRecordId(), false, false);
    }
}

// Dates typed that are none: refused with their message and the focus on the field.
TEST_F(TaskEditorSequenceTest, EachTypedDateRefusesAValueThatIsNone)
{
    // When `focus` is null, the value is refused as soon as it is set, and only the restored due
    // date is checked.
    struct Wrong
    {
        const char *name;
        std::function<void(Dlg &)> type;
        int message;
        const char *focus;
    };
    const Wrong wrongs[] = {
        {"reminder time 7:99",
         [](Dlg &d) {
             Child<QCheckBox>(d, "notify")->click();
             // The reminder is switched on first so that its time field is read. A minute of 99
             // makes the time invalid.
             TypeInto(Child<QComboBox>(d, "reminderTime"), QStringLiteral("7:99"));
         },
         EditText::InvalidTime, "reminderTime"},
        {"start after due",
         [](Dlg &d) {
             PickDate(d, "startDate", QDate(2024, 3, 15));
             PickDate(d, "dueDate", QDate(2024, 3, 20));
             // The due date put before the start is refused at once and comes back.
             Child<CDatePickerCtrl>(d, "dueDate")->SetDateTime(At(2024, 3, 10));
         },
         EditText::DueBeforeStart, nullptr},
    };
    for (const Wrong &w : wrongs) {
        SCOPED_TRACE(w.name);
        m_messages.shown.clear();
        Dlg editor(std::make_unique<CItemRef>(2), Context(), false, nullptr, EventEditorSettings());
        editor.show();
        QApplication::setActiveWindow(&editor);
        Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Report"));
        w.type(editor);
        // OK is clicked only for cases with a focus target, because the due-before-start case has
        // already shown its message while being set.
        if (w.focus) {
            Ok(editor);
            EXPECT_EQ(editor.GetResult(), 0);
            EXPECT_TRUE(editor.isVisible());
        }
        ASSERT_FALSE(m_messages.shown.isEmpty());
        EXPECT_EQ(m_messages.LastText(), EditingText(w.message));
        if (w.focus) {
            QWidget *focus = QApplication::focusWidget();
            QWidget *expected = Child<QWidget>(editor, w.focus);
            // The focus may rest on a child of the named control, such as the line edit inside a
            // combo box, so descendants are accepted.
            EXPECT_TRUE(focus && expected && (focus == expected || expected->isAncestorOf(focus)));
        } else {
            // The refused 10 March gives way to the previous due date, 20 March.
            EXPECT_TRUE(HasDate(editor, "dueDate", At(2024, 3, 20)));
        }
        EXPECT_EQ(TaskCount(), 0);
        editor.GetModel().ClearModified();
    }
}

TEST_F(TaskEditorSequenceTest, CancelChangesNothing)
{
    // The data-file open query is answered with true for this test and reset at the end, so it
    // does not affect later tests.
    SetDataFileOpenQuery([] { return true; });
    CTaskItem task;
    task.SetSubject(QStringLiteral("Paint the fence"));
    task.SetDueDate(At(2024, 3, 22));
    ASSERT_EQ(m_doc.StoreTask(task, false), S_OK);
    const CTaskItem before = Stored(task.GetRecordId());
    {
        Dlg editor(Holder(task.GetRecordId()), Context(), false, nullptr, EventEditorSettings());
        editor.show();
        // Every setting is applied to a stored task, so the editor has many unsaved changes when
        // Cancel is pressed.
        for (const TaskSetting &s : Settings())
            s.set(editor);
        // Answering No to the save question must discard all of them.
        m_messages.answer = MessageResult::No; // "Do you want to save changes?"
        editor.reject();
        EXPECT_EQ(m_messages.LastText(), EditingText(EditText::SaveChangesQuestion));
    }
    // The task is read back from the reopened file and compared field by field with the copy read
    // before editing.
    const CTaskItem after = Stored(task.GetRecordId());
    EXPECT_EQ(after.GetSubject(), before.GetSubject());
    EXPECT_EQ(after.GetFlags(), before.GetFlags());
    EXPECT_EQ(after.GetDueDate(), before.GetDueDate());
    EXPECT_EQ(after.GetPercentComplete(), before.GetPercentComplete());
    EXPECT_EQ(after.GetStatus(), before.GetStatus());
    EXPECT_EQ(after.GetCategories(), before.GetCategories());
    // Restores the default query for the tests that follow.
    SetDataFileOpenQuery({});
}

} // namespace
