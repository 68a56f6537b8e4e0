// The event Recurrence dialog as a person goes through it from the event editor: each control
// set, then each other control in turn, OK in both dialogs, the file opened again, and the
// dialog opened again on the stored series showing what was set; each typed field given a
// value that is none refused with its message and the focus on it; Cancel changing nothing.
#include "EventSaveFixture.h"

#include "../DialogSequence.h"
#include "common/ModalDialog.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/EditorFields.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/event/EventRecurrenceDlg.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

namespace event_save_test {
namespace {

using namespace dialog_sequence;
using Dlg = CEventRecurrenceDlg;

// Keeps only the hour and minute, placed on 30 December 1899 with seconds at zero, which is the
// date the editor's time fields are compared against below. For example, 6 May 2024 14:00 becomes
// 30 Dec 1899 14:00, so the checks ignore the date.
CDateTime TimeOfDay(const CDateTime &t)
{
    return CDateTime(1899, 12, 30, t.GetHour(), t.GetMinute(), 0);
}

// Masks the flags down to the period and kind bits, so the checks ignore interval, weekday,
// ordinal and end-date bits. For example, monthly on the second Friday reduces to Monthly |
// NthWeekday.
std::uint32_t Shape(const CEventItem &e)
{
    return e.GetRecurrenceFlags() & (Recur::PeriodMask | Recur::KindMask);
}

using EventSetting = Setting<Dlg, CEventItem>;

// These are the group values given as each Setting's second member: kTimes for the time and
// duration fields, kPattern for the settings that pick a period page, and 0 for the rest.
enum
{
    kTimes = 1,
    kPattern = 2,
};

// Ticks "Calculate age" on the Yearly page and goes back to the period shown before.
void TickCalculateAge(Dlg &d)
{
    // Remembers which period radio is checked, so the same page can be clicked again once the box
    // is ticked.
    const char *periods[] = {"daily", "weekly", "monthly", "yearly"};
    const char *before = nullptr;
    for (const char *p : periods)
        if (Checked(d, p))
            before = p;
    if (before != std::string("yearly"))
        Click(d, "yearly");
    Tick(d, "calculateAge", true);
    // The dialog goes back only when a period other than Yearly was showing before.
    if (before && before != std::string("yearly"))
        Click(d, before);
}

// Each entry holds a name, a group, a list of other setting names, the action on the dialog, the
// check on the event read back from the file, and the check on the reopened dialog. Only "start
// date" and "calculate age" fill the name list, and both name settings whose pages the comments on
// those two entries say they change.
std::vector<EventSetting> Settings()
{
    std::vector<EventSetting> s;
    s.push_back(
        {"start time",
         kTimes,
         {},
         [](Dlg &d) { TypeOver(Child<QComboBox>(d, "startTime"), QStringLiteral("14:00")); },
         [](const CEventItem &e) { EXPECT_EQ(TimeOfDay(e.GetStart()), CDateTime(1899, 12, 30, 14, 0, 0)); },
         [](Dlg &d) {
             // The reopened dialog reads the time back on the same 1899 base date that TimeOfDay
             // uses.
             EXPECT_EQ(CEditorFields::GetTime(Child<QWidget>(d, "startTime")),
                       CDateTime(1899, 12, 30, 14, 0, 0));
         }});
    s.push_back({"duration",
                 kTimes,
                 {},
                 [](Dlg &d) { TypeOver(Child<QComboBox>(d, "duration"), QStringLiteral("2 hours")); },
                 [](const CEventItem &e) { EXPECT_EQ(e.GetDuration(), CDateSpan(0, 2, 0, 0)); },
                 [](Dlg &d) {
                     CDateSpan span;
                     EXPECT_TRUE(CEditorFields::GetDuration(Child<QComboBox>(d, "duration"), span));
                     EXPECT_EQ(span, CDateSpan(0, 2, 0, 0));
                 }});
    // The end time is not stored as a field of its own. It comes back as start plus duration, so
    // with the 9:00 start the stored duration must reach 11:30.
    s.push_back({"end time",
                 kTimes,
                 {},
                 [](Dlg &d) { TypeOver(Child<QComboBox>(d, "endTime"), QStringLiteral("11:30")); },
                 [](const CEventItem &e) {
                     EXPECT_EQ(TimeOfDay(e.GetStart() + e.GetDuration()), CDateTime(1899, 12, 30, 11, 30, 0));
                 },
                 [](Dlg &d) {
                     EXPECT_EQ(CEditorFields::GetTime(Child<QWidget>(d, "endTime")),
                               CDateTime(1899, 12, 30, 11, 30, 0));
                 }});
    // Clicking Daily alone leaves an interval of 1.
    s.push_back({"daily",
                 kPattern,
                 {},
                 [](Dlg &d) { Click(d, "daily"); },
                 [](const CEventItem &e) {
                     EXPECT_EQ(Shape(e), Recur::Daily | Recur::ByDate);
                     EXPECT_EQ(e.GetPattern().GetInterval(), 1);
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "daily"));
                     EXPECT_EQ(Text(d, "dailyEvery"), QStringLiteral("1"));
                 }});
    s.push_back({"daily every 3",
                 kPattern,
                 {},
                 [](Dlg &d) {
                     Click(d, "daily");
                     Type(d, "dailyEvery", QStringLiteral("3"));
                 },
                 [](const CEventItem &e) {
                     EXPECT_EQ(Shape(e), Recur::Daily | Recur::ByDate);
                     EXPECT_EQ(e.GetPattern().GetInterval(), 3);
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "daily"));
                     EXPECT_EQ(Text(d, "dailyEvery"), QStringLiteral("3"));
                 }});
    // Monday, the start's own weekday, ends up unticked, so the stored weekday bits are exactly
    // Tuesday and Thursday.
    s.push_back({"weekly every 2 on Tuesday and Thursday",
                 kPattern,
                 {},
                 [](Dlg &d) {
                     Click(d, "weekly");
                     Type(d, "weeklyEvery", QStringLiteral("2"));
                     // Monday first: box 0 is Monday, 1 Tuesday, 3 Thursday.
                     for (int box = 0; box < 7; ++box)
                         Tick(d, ("weekday" + std::to_string(box)).c_str(), box == 1 || box == 3);
                 },
                 [](const CEventItem &e) {
                     EXPECT_EQ(Shape(e), Recur::Weekly | Recur::ByDate);
                     EXPECT_EQ(e.GetPattern().GetInterval(), 2);
                     EXPECT_EQ(e.GetRecurrenceFlags() & Recur::WeekdayMask, Recur::Tuesday | Recur::Thursday);
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "weekly"));
                     EXPECT_EQ(Text(d, "weeklyEvery"), QStringLiteral("2"));
                     EXPECT_FALSE(Checked(d, "weekday0"));
                     EXPECT_TRUE(Checked(d, "weekday1"));
                     EXPECT_TRUE(Checked(d, "weekday3"));
                 }});
    // The pattern's own start is moved onto day 15 rather than left on the event's 6 May.
    s.push_back({"monthly on day 15 every 2 months",
                 kPattern,
                 {},
                 [](Dlg &d) {
                     Click(d, "monthly");
                     Type(d, "monthlyDay", QStringLiteral("15"));
                     Type(d, "monthlyDayEvery", QStringLiteral("2"));
                 },
                 [](const CEventItem &e) {
                     EXPECT_EQ(Shape(e), Recur::Monthly | Recur::ByDate);
                     EXPECT_EQ(e.GetPattern().GetDayNumber(), 15);
                     EXPECT_EQ(e.GetPattern().GetInterval(), 2);
                     EXPECT_EQ(e.GetPattern().GetStart().GetDay(), 15);
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "monthly"));
                     EXPECT_TRUE(Checked(d, "monthlyDayRadio"));
                     EXPECT_EQ(Text(d, "monthlyDay"), QStringLiteral("15"));
                     EXPECT_EQ(Text(d, "monthlyDayEvery"), QStringLiteral("2"));
                 }});
    // Index 1 of monthlyWeek is the second week. Index 4 of monthlyWeekday is Friday, counting
    // Monday as 0.
    s.push_back({"monthly on the second Friday",
                 kPattern,
                 {},
                 [](Dlg &d) {
                     Click(d, "monthly");
                     Click(d, "monthlyNthRadio");
                     Choose(d, "monthlyWeek", 1);
                     Choose(d, "monthlyWeekday", 4);
                 },
                 [](const CEventItem &e) {
                     EXPECT_EQ(Shape(e), Recur::Monthly | Recur::NthWeekday);
                     EXPECT_EQ(e.GetRecurrenceFlags() & (Recur::NthMask | Recur::WeekdayMask),
                               Recur::Second | Recur::Friday);
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "monthlyNthRadio"));
                     EXPECT_EQ(Index(d, "monthlyWeek"), 1);
                     EXPECT_EQ(Index(d, "monthlyWeekday"), 4);
                 }});
    // Month index 2 is stored as month 3, March, because the list counts from 0.
    s.push_back({"yearly on 3 March",
                 kPattern,
                 {},
                 [](Dlg &d) {
                     Click(d, "yearly");
                     Click(d, "yearlyDateRadio");
                     Choose(d, "yearlyMonth", 2);
                     Type(d, "yearlyDay", QStringLiteral("3"));
                 },
                 [](const CEventItem &e) {
                     EXPECT_EQ(Shape(e), Recur::Yearly | Recur::ByDate);
                     EXPECT_EQ(e.GetPattern().GetStart().GetMonth(), 3);
                     EXPECT_EQ(e.GetPattern().GetStart().GetDay(), 3);
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "yearlyDateRadio"));
                     EXPECT_EQ(Index(d, "yearlyMonth"), 2);
                     EXPECT_EQ(Text(d, "yearlyDay"), QStringLiteral("3"));
                 }});
    // Week index 4 is stored as Last, weekday index 6 as Sunday, and month index 9 as October,
    // month 10.
    s.push_back({"yearly on the last Sunday of October",
                 kPattern,
                 {},
                 [](Dlg &d) {
                     Click(d, "yearly");
                     Click(d, "yearlyNthRadio");
                     Choose(d, "yearlyWeek", 4);
                     Choose(d, "yearlyWeekday", 6);
                     Choose(d, "yearlyNthMonth", 9);
                 },
                 [](const CEventItem &e) {
                     EXPECT_EQ(Shape(e), Recur::Yearly | Recur::NthWeekday);
                     EXPECT_EQ(e.GetRecurrenceFlags() & (Recur::NthMask | Recur::WeekdayMask),
                               Recur::Last | Recur::Sunday);
                     EXPECT_EQ(e.GetPattern().GetStart().GetMonth(), 10);
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "yearlyNthRadio"));
                     EXPECT_EQ(Index(d, "yearlyWeek"), 4);
                     EXPECT_EQ(Index(d, "yearlyWeekday"), 6);
                     EXPECT_EQ(Index(d, "yearlyNthMonth"), 9);
                 }});
    // Only the date part of the end is compared, since the time part is set by the model; the
    // model test shows 23:59:59.
    s.push_back({"ends on 14 Dec 2027",
                 0,
                 {},
                 [](Dlg &d) {
                     Click(d, "endsOn");
                     PickDate(d, "endDate", QDate(2027, 12, 14));
                 },
                 [](const CEventItem &e) {
                     EXPECT_TRUE(e.GetRecurrenceFlags() & Recur::HasEndDate);
                     EXPECT_EQ(e.GetPatternEnd().DatePart(), CDateTime(2027, 12, 14));
                 },
                 [](Dlg &d) {
                     EXPECT_TRUE(Checked(d, "endsOn"));
                     EXPECT_EQ(CEditorFields::GetDate(Child<QWidget>(d, "endDate")), CDateTime(2027, 12, 14));
                 }});
    s.push_back(
        // The by-date pages follow a new start date.
        {"start date",
         0,
         {"monthly on day 15 every 2 months", "yearly on 3 March"},
         [](Dlg &d) { PickDate(d, "startDate", QDate(2025, 6, 3)); },
         [](const CEventItem &e) { EXPECT_EQ(e.GetPattern().GetStart().GetYear(), 2025); },
         [](Dlg &d) { EXPECT_EQ(CEditorFields::GetDate(Child<QWidget>(d, "startDate")).GetYear(), 2025); }});
    // Calculate age lives on the Yearly page: ticking it from another page goes there and comes
    // back, and coming back to a period fills its page with the defaults.
    s.push_back({"calculate age",
                 0,
                 {"daily every 3", "weekly every 2 on Tuesday and Thursday",
                  "monthly on day 15 every 2 months", "monthly on the second Friday"},
                 TickCalculateAge,
                 [](const CEventItem &e) { EXPECT_TRUE(e.HasFlag(CCalendarItem::FlagCalculateAge)); },
                 [](Dlg &d) { EXPECT_TRUE(Checked(d, "calculateAge")); }});
    return s;
}

// Drives the real event editor and Recurrence dialog on the fixture's document: it saves a series,
// reads it back from the reopened file, and opens the dialog again on the stored record.
class EventRecurrenceSequenceTest : public EventSaveFixture
{
  public:
    // Each call replaces m_store, and the context it returns holds the store by raw pointer. The
    // tests below build one editor at a time, each only after the previous editor is gone.
    EventEditorContext Context()
    {
        m_store = std::make_unique<CDocumentEventStore>(m_doc);
        return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()};
    }
    // A new event on Monday 6 May 2024, 09:00 for an hour, as New Event makes it.
    std::unique_ptr<CItemRef> NewHolder()
    {
        auto holder = std::make_unique<CItemRef>(1);
        holder->GetEvent()->SetStart(At(2024, 5, 6, 9, 0));
        holder->GetEvent()->SetDuration(Hours(1));
        return holder;
    }
    // Recurrence... in the editor, `act` in the dialog; false when no dialog came.
    static bool InRecurrence(CEditEventDlg &editor, const std::function<void(Dlg &)> &act)
    {
        return WithModal<Dlg>([&] { Child<QPushButton>(editor, "recurrence")->click(); }, act);
    }
    static void Ok(QWidget &dialog)
    {
        // Clicking the box's OK button runs the dialog's own OK handling, including its checks and
        // messages, rather than accepting the dialog directly.
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    // New Event, subject, the recurrence set by `steps`, OK in both; the stored record's id.
    std::uint32_t SaveNewSeries(const std::function<void(Dlg &)> &steps)
    {
        CEditEventDlg editor(NewHolder(), Context(), false, false, nullptr, EventEditorSettings());
        editor.show();
        editor.findChild<CNotesEdit *>(QStringLiteral("subject"))->setPlainText(QStringLiteral("Swim"));
        bool closed = false;
        EXPECT_TRUE(InRecurrence(editor, [&](Dlg &d) {
            steps(d);
            Ok(d);
            // This is read while the modal dialog is still running. If the dialog is still visible
            // after OK, it refused the input, and the last message says why.
            closed = !d.isVisible();
        }));
        EXPECT_TRUE(closed) << "the Recurrence dialog refused its own choices: "
                            << m_messages.LastText().toStdString();
        Ok(editor);
        EXPECT_EQ(editor.GetResult(), 1);
        // The record id is read from the holder after saving. A value of 0 fails the ASSERT_NE in
        // the first test.
        return editor.GetModel().GetHolder().GetRecordId();
    }
    // The stored event, read from the file opened again.
    CEventItem Stored(std::uint32_t id)
    {
        // Closing and reopening the file at m_path makes the event come from what was written, not
        // from the copy in memory.
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
        CEventItem e(id);
        EXPECT_EQ(m_doc.LoadEvent(e), S_OK);
        return e;
    }
    // The stored series opened in the editor, Recurrence..., `look` at the dialog, Cancel.
    void Reopen(std::uint32_t id, const std::function<void(Dlg &)> &look)
    {
        // The series is loaded by kind and id, as a stored series is opened. The editor is then
        // rejected so that looking at it saves nothing.
        auto holder = std::make_unique<CItemRef>();
        ASSERT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
        CEditEventDlg editor(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
        editor.show();
        EXPECT_TRUE(InRecurrence(editor, look));
        editor.reject();
    }

    std::unique_ptr<CDocumentEventStore> m_store;
};

TEST_F(EventRecurrenceSequenceTest, EachControlKeepsItsValueWhileEveryOtherIsSet)
{
    // The second setting may be null, in which case only the first is set, stored and shown.
    // Checking both a setting and its partner is what shows one did not undo the other.
    ForEachPair<EventSetting>(Settings(), [&](const EventSetting &first, const EventSetting *second) {
        // Clearing first means the failure text from SaveNewSeries names only this pair's
        // messages.
        m_messages.shown.clear();
        const std::uint32_t id = SaveNewSeries([&](Dlg &d) {
            first.set(d);
            if (second)
                second->set(d);
        });
        ASSERT_NE(id, 0u);
        const CEventItem e = Stored(id);
        EXPECT_TRUE(e.IsRecurring());
        first.stored(e);
        if (second)
            second->stored(e);
        Reopen(id, [&](Dlg &d) {
            first.shown(d);
            if (second)
                second->shown(d);
        });
    });
}

// Typed values that are none: refused with their message, the focus on the field, the dialog
// open and the event unchanged; the same dialog then takes a sound value.
TEST_F(EventRecurrenceSequenceTest, EachTypedFieldRefusesAValueThatIsNone)
{
    // Each case holds a trace name, the typing to do, the message id expected after OK, and the
    // object name of the widget that must then hold focus.
    struct Wrong
    {
        const char *field;
        std::function<void(Dlg &)> type;
        int message;
        const char *focus;
    };
    const auto combo = [](const char *name, const char *text) {
        return [name, text](Dlg &d) { TypeOver(Child<QComboBox>(d, name), QString::fromUtf8(text)); };
    };
    // Clicks the period first so the field typed into is on the page being shown.
    const auto line = [](const char *page, const char *name, const char *text) {
        return [page, name, text](Dlg &d) {
            Click(d, page);
            Type(d, name, QString::fromUtf8(text));
        };
    };
    // Each new event starts on Monday 6 May 2024 at 9:00, so an end of 1 May falls before it.
    // Month index 1 is February, and 25 hours is longer than the one-day daily period.
    const Wrong wrongs[] = {
        {"duration zzz", combo("duration", "zzz"), EditText::DurationNotValid, "duration"},
        {"duration 2 hors", combo("duration", "2 hors"), EditText::DurationNotValid, "duration"},
        {"duration -3 hours", combo("duration", "-3 hours"), EditText::DurationNotValid, "duration"},
        {"duration 99999 weeks", combo("duration", "99999 weeks"), EditText::DurationNotValid, "duration"},
        {"duration 99999 days", combo("duration", "99999 days"), EditText::ShorterDuration, "duration"},
        {"start time 16:70", combo("startTime", "16:70"), EditText::PatternNotValid, "startTime"},
        {"end time 9:75", combo("endTime", "9:75"), EditText::PatternNotValid, "endTime"},
        {"every 0 days", line("daily", "dailyEvery", "0"), EditText::PatternNotValid, "dailyEvery"},
        {"every no days", line("daily", "dailyEvery", ""), EditText::PatternNotValid, "dailyEvery"},
        {"every 0 weeks", line("weekly", "weeklyEvery", "0"), EditText::PatternNotValid, "weeklyEvery"},
        {"no weekday",
         [](Dlg &d) {
             Click(d, "weekly");
             Click(d, "weekday0"); // the start's Monday, the only one ticked
         },
         EditText::PatternNotValid, "weekday0"},
        {"month day 32", line("monthly", "monthlyDay", "32"), EditText::PatternNotValid, "monthlyDay"},
        {"every 0 months", line("monthly", "monthlyDayEvery", "0"), EditText::PatternNotValid,
         "monthlyDayEvery"},
        {"30 February",
         [](Dlg &d) {
             Click(d, "yearly");
             Choose(d, "yearlyMonth", 1);
             Type(d, "yearlyDay", QStringLiteral("30"));
         },
         EditText::PatternNotValid, "yearlyDay"},
        {"end before start",
         [](Dlg &d) {
             Click(d, "endsOn");
             PickDate(d, "endDate", QDate(2024, 5, 1));
         },
         EditText::EndBeforePatternStart, "endDate"},
        {"25 hours every day",
         [](Dlg &d) {
             Click(d, "daily");
             TypeOver(Child<QComboBox>(d, "duration"), QStringLiteral("25 hours"));
         },
         EditText::DurationLongerThanPattern, "duration"},
    };
    for (const Wrong &w : wrongs) {
        SCOPED_TRACE(w.field);
        CEditEventDlg editor(NewHolder(), Context(), false, false, nullptr, EventEditorSettings());
        editor.show();
        EXPECT_TRUE(InRecurrence(editor, [&](Dlg &d) {
            // The dialog is made the active window so that QApplication::focusWidget reports the
            // focus inside it; with no active window it returns null.
            QApplication::setActiveWindow(&d);
            w.type(d);
            // Cleared after the typing, so the size check counts only what OK shows.
            m_messages.shown.clear();
            Ok(d);
            EXPECT_TRUE(d.isVisible()) << "closed on a value that is none";
            ASSERT_EQ(m_messages.shown.size(), 1);
            EXPECT_EQ(m_messages.shown[0].text, EditingText(w.message));
            QWidget *focus = QApplication::focusWidget();
            QWidget *expected = Child<QWidget>(d, w.focus);
            // A descendant is also accepted because an editable combo box's line edit can hold the
            // focus for it.
            EXPECT_TRUE(focus && expected && (focus == expected || expected->isAncestorOf(focus)))
                << "focus on " << (focus ? focus->objectName().toStdString() : "nothing");
        }));
        // After reject, the event is still one hour long and not recurring, so none of the refused
        // typing reached it.
        EXPECT_FALSE(editor.GetModel().GetEvent().IsRecurring());
        EXPECT_EQ(editor.GetModel().GetEvent().GetDuration(), Hours(1));
        editor.reject();
    }
}

TEST_F(EventRecurrenceSequenceTest, CancelChangesNothing)
{
    const std::uint32_t id = SaveNewSeries([](Dlg &d) {
        Click(d, "daily");
        Type(d, "dailyEvery", QStringLiteral("2"));
    });
    const CEventItem before = Stored(id);
    auto holder = std::make_unique<CItemRef>();
    ASSERT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
    CEditEventDlg editor(std::move(holder), Context(), false, false, nullptr, EventEditorSettings());
    editor.show();
    EXPECT_TRUE(InRecurrence(editor, [&](Dlg &d) {
        // Every setting is applied, even ones that clash, since only Cancel's effect is checked.
        // None of them should reach the event.
        for (const EventSetting &s : Settings())
            s.set(d);
        d.reject();
    }));
    EXPECT_FALSE(editor.GetModel().IsModifiedFlag())
        << "Cancel in the Recurrence dialog marked the event changed";
    // Saving the editor after Cancel must store the series as it was before: daily every 2, with
    // the same start and duration, and no age flag.
    Ok(editor);
    const CEventItem after = Stored(id);
    EXPECT_EQ(after.GetRecurrenceFlags(), before.GetRecurrenceFlags());
    EXPECT_EQ(after.GetPattern().GetInterval(), 2);
    EXPECT_EQ(after.GetStart(), before.GetStart());
    EXPECT_EQ(after.GetDuration(), before.GetDuration());
    EXPECT_FALSE(after.HasFlag(CCalendarItem::FlagCalculateAge));
}

} // namespace
} // namespace event_save_test
