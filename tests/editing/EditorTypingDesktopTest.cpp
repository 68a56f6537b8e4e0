// The typed fields of the event and task editors and their recurrence dialogs, typed into on the
// desktop as a person types: a whole value over the selected field, key by key on a part, a month
// or weekday by its name, a paste, Backspace over part of it, Enter at once, Tab away, a value out
// of range. Each field ends holding what was typed, or OK refuses it with its message and the
// focus on it; the item stored is what the fields showed.
#include "core/items/EventItem.h"
#include "core/items/TaskItem.h"
#include "core/lists/Category.h"
#include "core/lists/CategoryList.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/EditorFields.h"
#include "editing/event/EditEventDlg.h"
#include "editing/task/EditTaskDlg.h"
#include "shell/app/DesktopAppFixture.h"
#include "shell/mainwnd/ShellCommands.h"
#include "toolkit/navigator/DatePickerCtrl.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <cmath>
#include <optional>

namespace {

using DP = DesktopPerson;
using FT = FieldTyping;

const QString kDateRefused = EditingText(EditText::InvalidDate);
const QString kTimeRefused = EditingText(EditText::InvalidTime);
const QString kPatternRefused = EditingText(EditText::PatternNotValid);

CDateTime Day(int y, int m, int d)
{
    return CDateTime(y, m, d);
}
CDateTime Clock(int hour, int minute)
{
    return CDateTime(1899, 12, 30, hour, minute, 0);
}

class EditorTypingDesktopTest : public DesktopAppFixture
{
  protected:
    std::optional<CEventItem> StoredEvent(const QString &subject)
    {
        std::optional<CEventItem> found;
        m_app->Document().EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            if (m_app->Document().LoadEvent(e) == S_OK && e.GetSubject() == subject)
                found = e;
            return S_OK;
        });
        return found;
    }
    std::optional<CTaskItem> StoredTask(const QString &subject)
    {
        std::optional<CTaskItem> found;
        m_app->Document().EnumAllTasks([&](std::uint32_t id) {
            CTaskItem t(id);
            if (m_app->Document().LoadTask(t) == S_OK && t.GetSubject() == subject)
                found = t;
            return S_OK;
        });
        return found;
    }

    // A date field that may hold none, ticked so that it takes a date.
    static void Tick(CDatePickerCtrl *picker)
    {
        if (picker && picker->NoneBox() && !picker->NoneBox()->isChecked())
            DP::Click(picker->NoneBox());
    }
};

// The event editor: a date typed over the whole selected field is taken whole (it kept the old
// day with the new month and year), a time is typed whole, a duration with its unit, an end date
// key by key on its day, an end time pasted and the editor closed with Enter at once.
TEST_F(EditorTypingDesktopTest, TheEventEditorTakesWhatIsTyped)
{
    // A place on the list, which the start of its name could be completed to.
    ASSERT_TRUE(m_app->Document().GetLocationList().Add(CCategory(QStringLiteral("Room 2"))));
    InDialog(ShellCmd::NewEventDefault, [&](QWidget &d) {
        auto *startDate = Field<CDatePickerCtrl>(d, "startDate");
        auto *endDate = Field<CDatePickerCtrl>(d, "endDate");
        auto *startTime = Field<QComboBox>(d, "startTime");
        auto *endTime = Field<QComboBox>(d, "endTime");
        auto *duration = Field<QComboBox>(d, "duration");
        DP::Click(Field<QWidget>(d, "subject"));
        DP::Type(QStringLiteral("Typed whole"));
        // The start of a place from the list is not completed into the whole place.
        auto *location = Field<QComboBox>(d, "location");
        ASSERT_GE(location->findText(QStringLiteral("Room 2")), 0);
        FT::Retype(location, QStringLiteral("Roo"));
        DP::Key(QStringLiteral("Tab"));
        EXPECT_EQ(location->currentText(), QStringLiteral("Roo"));

        FT::Retype(startDate, QStringLiteral("9 Mar 2027"));
        DP::Key(QStringLiteral("Tab"));
        EXPECT_EQ(CEditorFields::GetDate(startDate), Day(2027, 3, 9));
        EXPECT_EQ(CEditorFields::GetDate(endDate), Day(2027, 3, 9)) << "the end follows the start";

        FT::Retype(startTime, QStringLiteral("1730"));
        DP::Key(QStringLiteral("Tab"));
        EXPECT_EQ(CEditorFields::GetTime(startTime), Clock(17, 30));

        FT::Retype(duration, QStringLiteral("1.5 h"));
        DP::Key(QStringLiteral("Tab"));
        EXPECT_EQ(CEditorFields::GetTime(endTime), Clock(19, 0));

        // Key by key on the day of the end date, clicked while it still shows its weekday.
        FT::ClickOnPart(endDate, QStringLiteral("9"));
        EXPECT_EQ(FT::TextOf(endDate)->selectedText(), QStringLiteral("9"));
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("1"), QStringLiteral("0")})));
        DP::Key(QStringLiteral("Tab"));
        EXPECT_EQ(CEditorFields::GetDate(endDate), Day(2027, 3, 10));
        EXPECT_EQ(CEditorFields::GetDate(startDate), Day(2027, 3, 9));

        FT::Repaste(endTime, QStringLiteral("10:15"));
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
        EXPECT_FALSE(d.isVisible()) << "Enter ends the editor with what was typed";
    });
    const auto e = StoredEvent(QStringLiteral("Typed whole"));
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->GetStart(), CDateTime(2027, 3, 9, 17, 30, 0));
    EXPECT_EQ(std::lround(e->GetDuration().Value() * 1440), 16 * 60 + 45) << "to 10 March, 10:15";
    EXPECT_EQ(e->GetLocation(), QStringLiteral("Roo"));
}

// The event editor refuses what is no date, time or duration on its field, with the text kept as
// typed: a time whose fourth digit was swallowed was stored as another time (1260 as 01:26).
TEST_F(EditorTypingDesktopTest, TheEventEditorRefusesWhatIsNoValueOnItsField)
{
    InDialog(ShellCmd::NewEventDefault, [&](QWidget &d) {
        auto *startDate = Field<CDatePickerCtrl>(d, "startDate");
        auto *endDate = Field<CDatePickerCtrl>(d, "endDate");
        auto *startTime = Field<QComboBox>(d, "startTime");
        auto *endTime = Field<QComboBox>(d, "endTime");
        auto *duration = Field<QComboBox>(d, "duration");
        DP::Click(Field<QWidget>(d, "subject"));
        DP::Type(QStringLiteral("Refused"));
        FT::Retype(startDate, QStringLiteral("9 Mar 2027"));
        FT::Retype(startTime, QStringLiteral("0900"));
        DP::Key(QStringLiteral("Tab"));
        const CDateTime endBefore = CEditorFields::GetTime(endTime);

        const struct
        {
            const char *how;
            QWidget *field;
            std::function<void()> type;
            QString message;
            QString mend;
        } cases[] = {
            {"a day the month lacks", startDate,
             [&] { FT::Retype(startDate, QStringLiteral("31 Feb 2027")); }, kDateRefused,
             QStringLiteral("9 Mar 2027")},
            {"a weekday that is not the date's", startDate,
             [&] { FT::Retype(startDate, QStringLiteral("Mon 9 Mar 2027")); }, kDateRefused,
             QStringLiteral("Tue 9 Mar 2027")},
            {"Backspace over the year", startDate,
             [&] {
                 FT::ClickInto(startDate);
                 DP::Keys({QStringLiteral("End"), QStringLiteral("BackSpace"), QStringLiteral("BackSpace"),
                           QStringLiteral("BackSpace"), QStringLiteral("BackSpace")});
             },
             kDateRefused, QStringLiteral("9 Mar 2027")},
            {"a year out of range", endDate, [&] { FT::Retype(endDate, QStringLiteral("1 Jan 1700")); },
             kDateRefused, QStringLiteral("9 Mar 2027")},
            {"minutes past 59", startTime, [&] { FT::Retype(startTime, QStringLiteral("1260")); },
             kTimeRefused, QStringLiteral("9:00")},
            {"an hour past 23", startTime, [&] { FT::Retype(startTime, QStringLiteral("2400")); },
             kTimeRefused, QStringLiteral("9:00")},
            {"Backspace over the minutes", endTime,
             [&] {
                 FT::Retype(endTime, QStringLiteral("17:30"));
                 DP::Keys({QStringLiteral("BackSpace"), QStringLiteral("BackSpace")});
             },
             kTimeRefused, QStringLiteral("9:30")},
            {"weeks", duration, [&] { FT::Retype(duration, QStringLiteral("2 w")); },
             EditingText(EditText::DurationNotValid), QStringLiteral("30")},
            {"a duration too long", duration, [&] { FT::Retype(duration, QStringLiteral("400 days")); },
             EditingText(EditText::ShorterDuration), QStringLiteral("30")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.how);
            Refused(d, c.field, c.type, c.message);
            // Nothing else moved: the end shown is still the one before.
            if (c.field != endTime) {
                EXPECT_EQ(CEditorFields::GetTime(endTime), endBefore);
            }
            FT::Retype(c.field, c.mend);
            DP::Key(QStringLiteral("Tab"));
        }
        EXPECT_EQ(Shown(FT::Press(d, QStringLiteral("Cancel"), QStringLiteral("No"))),
                  "Do you want to save changes?");
    });
    EXPECT_FALSE(StoredEvent(QStringLiteral("Refused")).has_value());
}

// The event recurrence dialog: counts out of range or no number are refused on their field (a
// count cut key by key to two digits was stored as another count), dates typed whole are taken,
// a pasted count and Enter at once end it.
TEST_F(EditorTypingDesktopTest, TheRecurrenceDialogTakesOrRefusesWhatIsTyped)
{
    InDialog(ShellCmd::NewEventDefault, [&](QWidget &d) {
        DP::Click(Field<QWidget>(d, "subject"));
        DP::Type(QStringLiteral("Typed series"));
        FT::Retype(Field<QWidget>(d, "startDate"), QStringLiteral("1 Mar 2027"));
        DP::Key(QStringLiteral("Tab"));
        const int seen = DP::WhenModal(
            [&] { DP::Click(Field<QWidget>(d, "recurrence")); },
            [&](QWidget &r) {
                DP::Click(Field<QWidget>(r, "weekly"));
                auto *every = Field<QLineEdit>(r, "weeklyEvery");
                auto *start = Field<CDatePickerCtrl>(r, "startDate");
                auto *end = Field<CDatePickerCtrl>(r, "endDate");
                for (const char *typed : {"100", "abc", "0"}) {
                    SCOPED_TRACE(typed);
                    Refused(
                        r, every, [&] { FT::Retype(every, QString::fromLatin1(typed)); }, kPatternRefused);
                }
                Refused(
                    r, start, [&] { FT::Retype(start, QStringLiteral("31 Feb 2027")); }, kPatternRefused);
                FT::Retype(start, QStringLiteral("8 Mar 2027"));
                FT::Repaste(every, QStringLiteral("2"));
                DP::ClickChoice(Field<QAbstractButton>(r, "endsOn"));
                FT::Retype(end, QStringLiteral("31 Dec 2027"));
                EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
                EXPECT_FALSE(r.isVisible());
                return false;
            },
            120000);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ("", Shown(FT::Press(d)));
    });
    const auto e = StoredEvent(QStringLiteral("Typed series"));
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->IsRecurring());
    EXPECT_EQ(e->GetRecurrenceInterval(), 2);
    EXPECT_EQ(e->GetPatternStart().DatePart(), Day(2027, 3, 8));
    EXPECT_EQ(e->GetPatternEnd().DatePart(), Day(2027, 12, 31));
}

// The task editor: a month typed by its name into the due date is not refused halfway (after
// its first letter the due date was before the start); a weekday typed with the date; a reminder
// time refused, then typed again, is read (the editor went on refusing the time it showed); a
// percent and Enter at once.
TEST_F(EditorTypingDesktopTest, TheTaskEditorTakesWhatIsTyped)
{
    InDialog(ShellCmd::NewTask, [&](QWidget &d) {
        auto *due = Field<CDatePickerCtrl>(d, "dueDate");
        auto *start = Field<CDatePickerCtrl>(d, "startDate");
        auto *reminderTime = Field<QComboBox>(d, "reminderTime");
        DP::Click(Field<QWidget>(d, "subject"));
        DP::Type(QStringLiteral("Typed task"));
        // The start first: a start typed later moves the due date along with it.
        Tick(start);
        FT::Retype(start, QStringLiteral("Mon 14 Dec 2026"));
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Tab")})));
        EXPECT_EQ(CEditorFields::GetDate(start), Day(2026, 12, 14));
        Tick(due);
        FT::Retype(due, QStringLiteral("20 Dec 2026"));
        DP::Key(QStringLiteral("Tab"));
        EXPECT_EQ(CEditorFields::GetDate(due), Day(2026, 12, 20));

        // "Dec" clicked and "jan" typed over it letter by letter: no box on the way.
        FT::ClickOnPart(due, QStringLiteral("Dec"));
        EXPECT_EQ(FT::TextOf(due)->selectedText(), QStringLiteral("Dec"));
        for (const char *key : {"j", "a", "n"})
            EXPECT_EQ("", Shown(FT::Keys({QString::fromLatin1(key)}))) << key;
        FT::ClickOnPart(due, QStringLiteral("2026"), true);
        EXPECT_EQ(FT::TextOf(due)->selectedText(), QStringLiteral("2026"));
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("2"),
                                      QStringLiteral("7"), QStringLiteral("Tab")})));
        EXPECT_EQ(CEditorFields::GetDate(due), Day(2027, 1, 20));

        if (auto *notify = Field<QCheckBox>(d, "notify"); notify && !notify->isChecked())
            DP::Click(notify);
        FT::Retype(reminderTime, QStringLiteral("abc"));
        EXPECT_EQ(Shown(FT::Press(d)), kTimeRefused.toStdString());
        EXPECT_TRUE(FT::HasFocus(reminderTime));
        EXPECT_TRUE(FT::HasTextChosen(reminderTime));
        EXPECT_EQ(reminderTime->currentText(), QStringLiteral("abc"));
        EXPECT_EQ(Shown(FT::Press(d)), kTimeRefused.toStdString()) << "refused again while it is no time";
        FT::Retype(reminderTime, QStringLiteral("0915"));
        DP::Key(QStringLiteral("Tab"));

        // "5" is five per cent, not completed into the entry "50%".
        FT::Retype(Field<QComboBox>(d, "percent"), QStringLiteral("5"));
        EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
        EXPECT_FALSE(d.isVisible());
    });
    const auto t = StoredTask(QStringLiteral("Typed task"));
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->GetDueDate().DatePart(), Day(2027, 1, 20));
    EXPECT_EQ(t->GetStartDate().DatePart(), Day(2026, 12, 14));
    EXPECT_EQ(t->GetReminderTime().GetHour(), 9);
    EXPECT_EQ(t->GetReminderTime().GetMinute(), 15);
    EXPECT_EQ(t->GetPercentComplete(), 5);
}

// The task recurrence dialog: a count of days out of range or no number, and an end before the
// start, are refused on their field with the text kept; an end date with the month by its whole
// name is taken; the count typed is the one stored.
TEST_F(EditorTypingDesktopTest, TheTaskRecurrenceDialogTakesOrRefusesWhatIsTyped)
{
    InDialog(ShellCmd::NewTask, [&](QWidget &d) {
        DP::Click(Field<QWidget>(d, "subject"));
        DP::Type(QStringLiteral("Typed task series"));
        auto *due = Field<CDatePickerCtrl>(d, "dueDate");
        Tick(due);
        FT::Retype(due, QStringLiteral("4 Jan 2027"));
        DP::Key(QStringLiteral("Tab"));
        const int seen = DP::WhenModal(
            [&] { DP::Click(Field<QWidget>(d, "recurrence")); },
            [&](QWidget &r) {
                DP::ClickChoice(Field<QAbstractButton>(r, "daily"));
                auto *every = Field<QLineEdit>(r, "dailyEvery");
                auto *end = Field<CDatePickerCtrl>(r, "endDate");
                for (const char *typed : {"1000", "x", "0"}) {
                    SCOPED_TRACE(typed);
                    Refused(
                        r, every, [&] { FT::Retype(every, QString::fromLatin1(typed)); }, kPatternRefused);
                }
                FT::Retype(every, QStringLiteral("3"));
                DP::ClickChoice(Field<QAbstractButton>(r, "endsOn"));
                // A date, but before the start: taken by the field, refused by OK.
                FT::Retype(end, QStringLiteral("1 Jan 2027"));
                DP::Key(QStringLiteral("Tab"));
                EXPECT_EQ(CEditorFields::GetDate(end), Day(2027, 1, 1));
                EXPECT_EQ(Shown(FT::Press(r)), EditingText(EditText::EndBeforePatternStart).toStdString());
                EXPECT_TRUE(r.isVisible());
                EXPECT_TRUE(FT::HasFocus(end));
                EXPECT_TRUE(FT::HasTextChosen(end));
                FT::Retype(end, QStringLiteral("February 1, 2027"));
                EXPECT_EQ("", Shown(FT::Keys({QStringLiteral("Return")})));
                EXPECT_FALSE(r.isVisible());
                return false;
            },
            120000);
        EXPECT_EQ(seen, 1);
        EXPECT_EQ("", Shown(FT::Press(d)));
    });
    const auto t = StoredTask(QStringLiteral("Typed task series"));
    ASSERT_TRUE(t.has_value());
    EXPECT_TRUE(t->IsRecurring());
    EXPECT_EQ(t->GetRecurrenceInterval(), 3);
    EXPECT_EQ(t->GetPatternStart().DatePart(), Day(2027, 1, 4));
    EXPECT_EQ(t->GetPatternEnd().DatePart(), Day(2027, 2, 1));
}

} // namespace
