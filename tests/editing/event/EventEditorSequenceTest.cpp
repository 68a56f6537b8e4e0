// The event editor as a person goes through it: each control set, then each other control in
// turn, OK, the file opened again and the event opened again in the editor showing what was set;
// each typed field given a value that is none refused with its message and the focus on it;
// Cancel changing nothing.
#include "EventSaveFixture.h"

#include "../DialogSequence.h"
#include "common/ModalDialog.h"
#include "core/lists/CategoryList.h"
#include "core/lists/ItemTypeCatalog.h"
#include "core/lists/ItemTypeList.h"
#include "core/system/Messages.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/event/EventRecurrenceDlg.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace event_save_test {
namespace {

using namespace dialog_sequence;
using Dlg = CEditEventDlg;
using EditorSetting = Setting<Dlg, CEventItem>;

CDateTime TimeOfDay(const CDateTime &t)
{
    return Clock(t.GetHour(), t.GetMinute());
}

// The event opens on Monday 6 May 2024, 09:00 for an hour.
std::vector<EditorSetting> Settings()
{
    std::vector<EditorSetting> s;
    s.push_back({"subject",
                 0,
                 {},
                 [](Dlg &d) { TypeText(Child<CNotesEdit>(d, "subject"), QStringLiteral("Team lunch")); },
                 [](const CEventItem &e) { EXPECT_EQ(e.GetSubject(), QStringLiteral("Team lunch")); },
                 [](Dlg &d) {
                     EXPECT_EQ(Child<CNotesEdit>(d, "subject")->GetStoredText(),
                               QStringLiteral("Team lunch"));
                 }});
    s.push_back({"location",
                 0,
                 {},
                 [](Dlg &d) { TypeInCombo(d, "location", QStringLiteral("Room 2")); },
                 [](const CEventItem &e) { EXPECT_EQ(e.GetLocation(), QStringLiteral("Room 2")); },
                 [](Dlg &d) {
                     EXPECT_EQ(Child<QComboBox>(d, "location")->currentText(), QStringLiteral("Room 2"));
                 }});
    // A new event takes the reminder of the type chosen.
    s.push_back({"type",
                 0,
                 {"reminder 30 minutes before"},
                 [](Dlg &d) { Choose(d, "type", 1); },
                 [](const CEventItem &e) { EXPECT_EQ(e.GetItemTypeIndex(), 1); },
                 [](Dlg &d) { EXPECT_EQ(Index(d, "type"), 1); }});
    // A new start date moves the end with it.
    s.push_back({"start date 8 May",
                 0,
                 {"end date 9 May"},
                 [](Dlg &d) { PickDate(d, "startDate", QDate(2024, 5, 8)); },
                 [](const CEventItem &e) { EXPECT_EQ(e.GetStart().DatePart(), At(2024, 5, 8)); },
                 [](Dlg &d) { EXPECT_EQ(DateOf(d, "startDate"), At(2024, 5, 8)); }});
    // A new start time or duration moves the end; all day takes the times away.
    s.push_back({"start time 14:00",
                 0,
                 {"all day", "end time 11:30"},
                 [](Dlg &d) { TypeInCombo(d, "startTime", QStringLiteral("14:00")); },
                 [](const CEventItem &e) { EXPECT_EQ(TimeOfDay(e.GetStart()), Clock(14, 0)); },
                 [](Dlg &d) { EXPECT_EQ(TimeOf(d, "startTime"), Clock(14, 0)); }});
    s.push_back({"duration 2 hours",
                 0,
                 {"all day", "end time 11:30", "end date 9 May"},
                 [](Dlg &d) { TypeInCombo(d, "duration", QStringLiteral("2 hours")); },
                 [](const CEventItem &e) { EXPECT_EQ(e.GetDuration(), CDateSpan(0, 2, 0, 0)); },
                 [](Dlg &d) {
                     CDateSpan span;
                     EXPECT_TRUE(CEditorFields::GetDuration(Child<QComboBox>(d, "duration"), span));
                     EXPECT_EQ(span, CDateSpan(0, 2, 0, 0));
                 }});
    s.push_back(
        {"end time 11:30",
         0,
         {"all day", "start time 14:00", "duration 2 hours"},
         [](Dlg &d) { TypeInCombo(d, "endTime", QStringLiteral("11:30")); },
         [](const CEventItem &e) { EXPECT_EQ(TimeOfDay(e.GetStart() + e.GetDuration()), Clock(11, 30)); },
         [](Dlg &d) { EXPECT_EQ(TimeOf(d, "endTime"), Clock(11, 30)); }});
    s.push_back(
        {"end date 9 May",
         0,
         {"duration 2 hours", "all day"},
         [](Dlg &d) { PickDate(d, "endDate", QDate(2024, 5, 9)); },
         [](const CEventItem &e) { EXPECT_EQ((e.GetStart() + e.GetDuration()).DatePart(), At(2024, 5, 9)); },
         [](Dlg &d) { EXPECT_EQ(DateOf(d, "endDate"), At(2024, 5, 9)); }});
    s.push_back({"all day",
                 0,
                 {"start time 14:00", "duration 2 hours", "end time 11:30", "end date 9 May"},
                 [](Dlg &d) { Tick(d, "allDay", true); },
                 [](const CEventItem &e) {
                     EXPECT_EQ(TimeOfDay(e.GetStart()), Clock(0, 0));
                     EXPECT_EQ(e.GetDuration().GetTotalDays(), std::floor(e.GetDuration().GetTotalDays()));
                     EXPECT_GE(e.GetDuration().GetTotalDays(), 1.0);
                 },
                 [](Dlg &d) { EXPECT_TRUE(Checked(d, "allDay")); }});
    s.push_back({"reminder 30 minutes before",
                 0,
                 {},
                 [](Dlg &d) {
                     Tick(d, "notify", true);
                     TypeInCombo(d, "reminderLead", QStringLiteral("30 minutes"));
                 },
                 [](const CEventItem &e) {
                     EXPECT_TRUE(e.HasFlag(CCalendarItem::FlagReminder));
                     EXPECT_EQ(e.GetReminderLead(), CDateSpan(0, 0, 30, 0));
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "notify"));
                     EXPECT_EQ(Child<QComboBox>(d, "reminderLead")->currentText(),
                               QStringLiteral("30 minutes"));
                 }});
    s.push_back({"reminder window on top",
                 0,
                 {},
                 [](Dlg &d) {
                     Tick(d, "notify", true);
                     Toggle(d, "topmost");
                 },
                 [](const CEventItem &e) { EXPECT_TRUE(e.HasFlag(CEventEditorModel::FlagTopmost)); },
                 [](Dlg &d) { EXPECT_TRUE(Child<QAction>(d, "topmost")->isChecked()); }});
    AddItemSettings(s, QStringLiteral("Bring the slides"));
    // A series shows its pattern in place of the times, which it takes along; a daily one is
    // refused for an event longer than a day.
    s.push_back({"daily recurrence",
                 0,
                 {"end date 9 May"},
                 [](Dlg &d) {
                     EXPECT_TRUE(WithModal<CEventRecurrenceDlg>(
                         [&] { Click(d, "recurrence"); },
                         [](CEventRecurrenceDlg &r) {
                             Click(r, "daily");
                             r.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
                         }));
                 },
                 [](const CEventItem &e) {
                     EXPECT_TRUE(e.IsRecurring());
                     EXPECT_EQ(e.GetRecurrenceFlags() & Recur::PeriodMask, Recur::Daily);
                 },
                 [](Dlg &d) { EXPECT_FALSE(Child<QWidget>(d, "startTime")->isVisibleTo(&d)); }});
    // Times set after the series: a series shows no times to set.
    for (EditorSetting &setting : s)
        for (const char *time : {"start date 8 May", "start time 14:00", "duration 2 hours", "end time 11:30",
                                 "end date 9 May", "all day"})
            if (setting.name == std::string(time))
                setting.after.push_back("daily recurrence");
    return s;
}

class EventEditorSequenceTest : public EventSaveFixture
{
  public:
    void SetUp() override
    {
        EventSaveFixture::SetUp();
        SetItemTypeCatalog(&m_doc.GetItemTypes());
        ASSERT_GE(m_doc.GetItemTypes().GetTypeCount(), 2);
    }
    void TearDown() override
    {
        SetItemTypeCatalog(nullptr);
        EventSaveFixture::TearDown();
    }
    EventEditorContext Context()
    {
        m_store = std::make_unique<CDocumentEventStore>(m_doc);
        return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()};
    }
    std::unique_ptr<CItemRef> NewHolder()
    {
        auto holder = std::make_unique<CItemRef>(1);
        holder->GetEvent()->SetStart(At(2024, 5, 6, 9, 0));
        holder->GetEvent()->SetDuration(Hours(1));
        return holder;
    }
    std::unique_ptr<CItemRef> Holder(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
        return holder;
    }
    static void Ok(QWidget &dialog)
    {
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    CEventItem Stored(std::uint32_t id)
    {
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        CEventItem e(id);
        EXPECT_EQ(m_doc.LoadEvent(e), S_OK);
        return e;
    }
    int EventCount()
    {
        int count = 0;
        m_doc.EnumAllEvents([&](std::uint32_t) { return ++count, S_OK; });
        return count;
    }

    std::unique_ptr<CDocumentEventStore> m_store;
};

TEST_F(EventEditorSequenceTest, EachControlKeepsItsValueWhileEveryOtherIsSet)
{
    ForEachPair<EditorSetting>(Settings(), [&](const EditorSetting &first, const EditorSetting *second) {
        m_messages.shown.clear();
        std::uint32_t id = 0;
        {
            Dlg editor(NewHolder(), Context(), false, false, nullptr, EventEditorSettings());
            editor.show();
            QApplication::setActiveWindow(&editor);
            // Something to save when the pair alone leaves a new event empty.
            Child<CNotesEdit>(editor, "notes")->setPlainText(QStringLiteral("-"));
            first.set(editor);
            if (second)
                second->set(editor);
            Ok(editor);
            ASSERT_EQ(editor.GetResult(), 1) << m_messages.LastText().toStdString();
            id = editor.GetModel().GetHolder().GetRecordId();
        }
        ASSERT_NE(id, 0u);
        const CEventItem e = Stored(id);
        first.stored(e);
        if (second)
            second->stored(e);
        Dlg again(Holder(id), Context(), false, false, nullptr, EventEditorSettings());
        again.show();
        first.shown(again);
        if (second)
            second->shown(again);
        again.reject();
    });
}

// Dates typed key by key: the end day "20" passes through "2", before the start, on its way.
TEST_F(EventEditorSequenceTest, ADateTypedKeyByKeyIsTaken)
{
    struct Case
    {
        const char *field;
        const char *typed;
        CDateTime start, end;
    };
    const Case cases[] = {
        {"endDate", "20", At(2024, 5, 15, 9, 0), At(2024, 5, 20, 10, 0)},
        {"startDate", "18", At(2024, 5, 18, 9, 0), At(2024, 5, 18, 10, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        m_messages.shown.clear();
        Dlg editor(NewHolder(), Context(), false, false, nullptr, EventEditorSettings());
        editor.show();
        QApplication::setActiveWindow(&editor);
        Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Trip"));
        PickDate(editor, "startDate", QDate(2024, 5, 15));
        QLineEdit *edit = SelectDay(Child<CDatePickerCtrl>(editor, c.field));
        QTest::keyClicks(edit, QString::fromUtf8(c.typed));
        Child<CNotesEdit>(editor, "notes")->setFocus(Qt::TabFocusReason); // the field left
        Ok(editor);
        ASSERT_EQ(editor.GetResult(), 1) << m_messages.LastText().toStdString();
        const CEventItem e = Stored(editor.GetModel().GetHolder().GetRecordId());
        EXPECT_EQ(e.GetStart(), c.start);
        EXPECT_EQ(e.GetStart() + e.GetDuration(), c.end);
    }
}

// A location typed in is offered in the list the next time, and only once.
TEST_F(EventEditorSequenceTest, ATypedLocationJoinsTheLocationListOnce)
{
    for (int round = 0; round < 2; ++round) {
        Dlg editor(NewHolder(), Context(), false, false, nullptr, EventEditorSettings());
        editor.show();
        Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Meet"));
        TypeInCombo(editor, "location", QStringLiteral("  Room 2 "));
        Ok(editor);
        ASSERT_EQ(editor.GetResult(), 1);
    }
    m_doc.CloseCalendarFile();
    ASSERT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    ASSERT_EQ(m_doc.GetLocationList().GetCount(), 1);
    EXPECT_EQ(m_doc.GetLocationList().GetAt(0)->GetName(), QStringLiteral("Room 2"));
    Dlg editor(NewHolder(), Context(), false, false, nullptr, EventEditorSettings());
    EXPECT_EQ(Child<QComboBox>(editor, "location")->findText(QStringLiteral("Room 2")), 0);
    editor.GetModel().ClearModified();
}

// Typed values that are none: refused with their message and the focus on the field; nothing
// is stored.
TEST_F(EventEditorSequenceTest, EachTypedFieldRefusesAValueThatIsNone)
{
    struct Wrong
    {
        const char *name;
        std::function<void(Dlg &)> type;
        int message;
        const char *focus;
    };
    const auto combo = [](const char *name, const char *text) {
        return [name, text](Dlg &d) { TypeInCombo(d, name, QString::fromUtf8(text)); };
    };
    const auto lead = [](const char *text) {
        return [text](Dlg &d) {
            Tick(d, "notify", true);
            TypeInCombo(d, "reminderLead", QString::fromUtf8(text));
        };
    };
    const Wrong wrongs[] = {
        {"start time 16:70", combo("startTime", "16:70"), EditText::InvalidTime, "startTime"},
        {"end time 9:75", combo("endTime", "9:75"), EditText::InvalidTime, "endTime"},
        {"duration zzz", combo("duration", "zzz"), EditText::DurationNotValid, "duration"},
        {"duration 2 hors", combo("duration", "2 hors"), EditText::DurationNotValid, "duration"},
        {"duration 99999 days", combo("duration", "99999 days"), EditText::ShorterDuration, "duration"},
        {"reminder zzz", lead("zzz"), EditText::DurationNotValid, "reminderLead"},
        {"reminder -3 hours", lead("-3 hours"), EditText::DurationNotValid, "reminderLead"},
        {"reminder 99999 days", lead("99999 days"), EditText::ShorterDuration, "reminderLead"},
        {"end before start",
         [](Dlg &d) {
             PickDate(d, "startDate", QDate(2024, 5, 8));
             PickDate(d, "endDate", QDate(2024, 5, 6));
         },
         EditText::EndBeforeStart, "endDate"},
        // On the start's own day only the end time is wrong.
        {"end time before the start time",
         [](Dlg &d) {
             TypeInCombo(d, "startTime", QStringLiteral("10:00"));
             TypeInCombo(d, "endTime", QStringLiteral("9:00"));
         },
         EditText::EndBeforeStart, "endTime"},
    };
    for (const Wrong &w : wrongs) {
        SCOPED_TRACE(w.name);
        m_messages.shown.clear();
        Dlg editor(NewHolder(), Context(), false, false, nullptr, EventEditorSettings());
        editor.show();
        QApplication::setActiveWindow(&editor);
        Child<CNotesEdit>(editor, "subject")->setPlainText(QStringLiteral("Call"));
        w.type(editor);
        Ok(editor);
        EXPECT_EQ(editor.GetResult(), 0);
        EXPECT_TRUE(editor.isVisible());
        ASSERT_EQ(m_messages.shown.size(), 1);
        EXPECT_EQ(m_messages.LastText(), EditingText(w.message));
        EXPECT_TRUE(FocusOn(editor, w.focus)) << "focus on " << FocusName();
        // What the field holds is chosen: the next keys replace it.
        if (auto *text = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            EXPECT_EQ(text->selectedText(), text->text()) << "the refused text is not chosen";
        EXPECT_EQ(EventCount(), 0);
        editor.GetModel().ClearModified();
    }
}

TEST_F(EventEditorSequenceTest, CancelChangesNothing)
{
    SetDataFileOpenQuery([] { return true; });
    const std::uint32_t id = AddEvent(QStringLiteral("Dentist"), At(2024, 5, 3, 14, 0), Minutes(15));
    const CEventItem before = Stored(id);
    for (const int answer : {MessageResult::No, MessageResult::Cancel}) {
        Dlg editor(Holder(id), Context(), false, false, nullptr, EventEditorSettings());
        editor.show();
        for (const EditorSetting &s : Settings())
            if (s.name != std::string("daily recurrence"))
                s.set(editor);
        m_messages.answer = answer; // "Do you want to save changes?"
        editor.reject();
        EXPECT_EQ(m_messages.LastText(), EditingText(EditText::SaveChangesQuestion));
        EXPECT_EQ(editor.isVisible(), answer == MessageResult::Cancel);
        editor.GetModel().ClearModified();
    }
    const CEventItem after = Stored(id);
    EXPECT_EQ(after.GetSubject(), before.GetSubject());
    EXPECT_EQ(after.GetFlags(), before.GetFlags());
    EXPECT_EQ(after.GetStart(), before.GetStart());
    EXPECT_EQ(after.GetDuration(), before.GetDuration());
    EXPECT_EQ(after.GetLocation(), before.GetLocation());
    EXPECT_EQ(after.GetCategories(), before.GetCategories());
    EXPECT_EQ(m_doc.GetLocationList().GetCount(), 0);
    SetDataFileOpenQuery({});
}

} // namespace
} // namespace event_save_test
