// An event series that has run a while (an occurrence deleted, one moved, one changed) changed as
// a person changes it: in the event editor and in its Event Recurrence dialog, with the keep
// question answered either way. What was deleted stays deleted, a moved or changed occurrence is
// there once, and no reminder for a time already past comes up. Each change of the pattern or
// range keeps the moved and the changed occurrence, or asks first and drops on Yes exactly what
// the question named; No leaves the dialog up with what was typed and drops nothing.
#include "EventSaveFixture.h"

#include "../DialogSequence.h"
#include "../RecurrenceChanges.h"
#include "common/ModalDialog.h"
#include "editing/base/EditingStrings.h"
#include "editing/base/NotesEdit.h"
#include "editing/event/EditEventDlg.h"
#include "editing/event/EventRecurrenceDlg.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTextCursor>
#include <map>

namespace {

using namespace event_save_test;
using namespace dialog_sequence;
using namespace recurrence_changes;

// What OK in the Event Recurrence dialog asks.
enum class Asks
{
    Nothing,
    Keep,  // whether to keep the exceptions of a changed pattern
    Range, // whether to go on although changed or moved occurrences fall outside the new range
};

// One occurrence as the calendar shows it.
struct Shown
{
    CDateTime start;
    QString subject;
};

class EventSeriesChangeTest : public EventSaveFixture
{
  public:
    EventEditorContext Context()
    {
        m_store = std::make_unique<CDocumentEventStore>(m_doc);
        return {m_store.get(), &m_doc.GetMasterList(), &m_doc.GetDataFile()};
    }
    // "Piano lesson", Tuesdays 10:00-11:00 from 15 December 2026, reminded 15 minutes before.
    std::uint32_t StoreSeries()
    {
        CEventItem e =
            MakeSeries(At(2026, 12, 15, 10, 0), Hours(1), Recur::ByDate | Recur::Weekly | Recur::Tuesday, 1);
        e.SetSubject(QStringLiteral("Piano lesson"));
        e.SetReminder(true, CDateSpan(0, 0, 15, 0));
        EXPECT_EQ(m_doc.StoreEvent(e, false), S_OK);
        return e.GetRecordId();
    }
    // The editor on one occurrence, as a view's open command makes it.
    std::unique_ptr<CEditEventDlg> OpenOccurrence(std::uint32_t id, const CDateTime &key)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
        holder->SetOccurrenceDate(key);
        holder->SetOneOccurrence(true);
        CEventItem *event = holder->GetEvent();
        const bool created = event->FindExceptionIndex(key) < 0;
        if (created)
            event->InsertException(key);
        event->SetRecordId(0);
        auto editor = std::make_unique<CEditEventDlg>(std::move(holder), Context(), false, created, nullptr,
                                                      EventEditorSettings());
        editor->show();
        return editor;
    }
    std::unique_ptr<CEditEventDlg> OpenSeries(std::uint32_t id)
    {
        auto holder = std::make_unique<CItemRef>();
        EXPECT_EQ(m_doc.LoadItemRef(*holder, CCalendarItem::KindEvent, id), S_OK);
        auto editor = std::make_unique<CEditEventDlg>(std::move(holder), Context(), false, false, nullptr,
                                                      EventEditorSettings());
        editor->show();
        return editor;
    }
    static void Ok(QWidget &dialog)
    {
        dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    }
    // Every occurrence of every event from 1 December 2026 to `to` (the end of January 2027),
    // and whether any event has a reminder due at or before now.
    std::vector<Shown> Calendar(bool &pastReminder, const CDateTime &to = At(2027, 2, 1))
    {
        pastReminder = false;
        std::vector<Shown> out;
        m_doc.EnumAllEvents([&](std::uint32_t id) {
            CEventItem e(id);
            EXPECT_EQ(m_doc.LoadEvent(e), S_OK);
            if (e.HasFlag(CCalendarItem::FlagDeleted))
                return S_OK;
            CDateTime due, key;
            bool snoozed = false;
            if (e.FindReminder(0, m_now, due, key, snoozed))
                pastReminder = true;
            if (!e.IsRecurring()) {
                out.push_back({e.GetStart(), e.GetSubject()});
                return S_OK;
            }
            for (const COccurrence &o : e.OccurrencesInWindow(At(2026, 12, 1), to)) {
                const CRecurrenceException *x = e.GetException(o.keyDate, false);
                QString subject = e.GetSubject();
                if (x && (x->overrideFlags & CRecurrenceException::OverrideSubject))
                    subject = x->subject;
                out.push_back({o.start, subject});
            }
            return S_OK;
        });
        std::sort(out.begin(), out.end(), [](const Shown &a, const Shown &b) { return a.start < b.start; });
        return out;
    }

    // "Team review", every other Tuesday 10:00-11:00 from 5 January to 30 March 2027. 19 January
    // cancelled, 2 February moved to Monday 1 February, 16 February changed: its subject, and
    // 14:00 for its time.
    std::uint32_t StoreFortnightlyAsUsed()
    {
        CEventItem e = MakeSeries(At(2027, 1, 5, 10, 0), Hours(1),
                                  Recur::ByDate | Recur::Weekly | Recur::Tuesday | Recur::HasEndDate, 2, 0,
                                  At(2027, 3, 30));
        e.SetSubject(QStringLiteral("Team review"));
        EXPECT_EQ(m_doc.StoreEvent(e, false), S_OK);
        const std::uint32_t id = e.GetRecordId();
        EXPECT_EQ(m_doc.DeleteEventAndNotify(id, At(2027, 1, 19, 10, 0), false, true), S_OK);
        {
            auto one = OpenOccurrence(id, At(2027, 2, 2, 10, 0));
            PickDate(*one, "startDate", QDate(2027, 2, 1));
            Ok(*one);
            EXPECT_EQ(one->GetResult(), 1) << m_messages.LastText().toStdString();
        }
        {
            auto one = OpenOccurrence(id, At(2027, 2, 16, 10, 0));
            auto *subject = Child<CNotesEdit>(*one, "subject");
            subject->moveCursor(QTextCursor::End);
            TypeText(subject, QStringLiteral(" with the board"));
            TypeOver(Child<QComboBox>(*one, "startTime"), QStringLiteral("14:00"));
            Ok(*one);
            EXPECT_EQ(one->GetResult(), 1) << m_messages.LastText().toStdString();
        }
        return id;
    }
    void Reopen()
    {
        m_doc.CloseCalendarFile();
        EXPECT_EQ(m_doc.OpenCalendarFile(m_path), S_OK);
    }
    void TearDown() override
    {
        m_messages.onShow = {};
        EventSaveFixture::TearDown();
    }

    std::unique_ptr<CDocumentEventStore> m_store;
    QStringList m_questions;
};

TEST_F(EventSeriesChangeTest, EveryChangeKeepsWhatWasDeletedMovedAndChanged)
{
    using Recurrence = std::function<void(CEventRecurrenceDlg &)>;
    struct Case
    {
        const char *what;
        std::function<void(CEditEventDlg &)> inEditor; // null: nothing typed in the editor
        Recurrence inRecurrence;                       // null: the dialog is not opened
        int keepAnswer;                                // the answer to "keep exceptions?" if asked
        int moved;   // how often the occurrence moved to 30 Dec is there (-1: not looked at)
        int changed; // how often the occurrence with its own subject is there
    };
    const Case cases[] = {
        {"notes",
         [](CEditEventDlg &e) {
             auto *notes = Child<CNotesEdit>(e, "notes");
             notes->moveCursor(QTextCursor::End);
             TypeText(notes, QStringLiteral("Bring the scales"));
         },
         nullptr, MessageResult::Yes, 1, 1},
        {"reminder 1 hour before",
         [](CEditEventDlg &e) { TypeOver(Child<QComboBox>(e, "reminderLead"), QStringLiteral("1 hour")); },
         nullptr, MessageResult::Yes, 1, 1},
        {"ends on 26 Jan", nullptr,
         [](CEventRecurrenceDlg &d) {
             Click(d, "endsOn");
             PickDate(d, "endDate", QDate(2027, 1, 26));
         },
         MessageResult::Yes, 1, 1},
        {"every 2 weeks, kept", nullptr,
         [](CEventRecurrenceDlg &d) { Type(d, "weeklyEvery", QStringLiteral("2")); }, MessageResult::Yes, 1,
         1},
        {"every 3 weeks, kept", nullptr,
         [](CEventRecurrenceDlg &d) { Type(d, "weeklyEvery", QStringLiteral("3")); }, MessageResult::Yes, 1,
         1},
        {"every 3 weeks, not kept", nullptr,
         [](CEventRecurrenceDlg &d) { Type(d, "weeklyEvery", QStringLiteral("3")); }, MessageResult::No, 0,
         0},
        {"Tuesday and Thursday", nullptr, [](CEventRecurrenceDlg &d) { Tick(d, "weekday3", true); },
         MessageResult::Yes, 1, 1},
        {"Thursday instead", nullptr,
         [](CEventRecurrenceDlg &d) {
             Tick(d, "weekday3", true);
             Tick(d, "weekday1", false);
         },
         MessageResult::Yes, 1, 1},
        {"at 11:00, kept", nullptr,
         [](CEventRecurrenceDlg &d) { TypeOver(Child<QComboBox>(d, "startTime"), QStringLiteral("11:00")); },
         MessageResult::Yes, 1, 1},
        {"at 11:00, not kept", nullptr,
         [](CEventRecurrenceDlg &d) { TypeOver(Child<QComboBox>(d, "startTime"), QStringLiteral("11:00")); },
         MessageResult::No, 0, 0},
        {"an earlier start", nullptr,
         [](CEventRecurrenceDlg &d) { PickDate(d, "startDate", QDate(2026, 12, 1)); }, MessageResult::Yes, 1,
         1},
        {"a later start", nullptr,
         [](CEventRecurrenceDlg &d) { PickDate(d, "startDate", QDate(2027, 1, 12)); }, MessageResult::Yes, -1,
         -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_doc.CloseCalendarFile();
        QFile::remove(m_path);
        CreateAndOpen();
        SetClock(At(2027, 1, 8, 8, 0));
        m_messages.answer = MessageResult::Ok;
        const std::uint32_t id = StoreSeries();
        // 22 Dec deleted, 29 Dec moved to Wednesday 30 Dec, 5 Jan given its own subject.
        ASSERT_EQ(m_doc.DeleteEventAndNotify(id, At(2026, 12, 22, 10, 0), false, true), S_OK);
        {
            auto one = OpenOccurrence(id, At(2026, 12, 29, 10, 0));
            PickDate(*one, "startDate", QDate(2026, 12, 30));
            Ok(*one);
            ASSERT_EQ(one->GetResult(), 1) << m_messages.LastText().toStdString();
        }
        {
            auto one = OpenOccurrence(id, At(2027, 1, 5, 10, 0));
            auto *subject = Child<CNotesEdit>(*one, "subject");
            subject->moveCursor(QTextCursor::End);
            TypeText(subject, QStringLiteral(" with the band"));
            Ok(*one);
            ASSERT_EQ(one->GetResult(), 1) << m_messages.LastText().toStdString();
        }

        m_messages.shown.clear();
        auto editor = OpenSeries(id);
        if (c.inEditor)
            c.inEditor(*editor);
        if (c.inRecurrence) {
            m_messages.answer = c.keepAnswer;
            bool closed = false;
            EXPECT_TRUE(WithModal<CEventRecurrenceDlg>([&] { Click(*editor, "recurrence"); },
                                                       [&](CEventRecurrenceDlg &d) {
                                                           c.inRecurrence(d);
                                                           Ok(d);
                                                           closed = !d.isVisible();
                                                       }));
            ASSERT_TRUE(closed) << "refused: " << m_messages.LastText().toStdString();
        }
        m_messages.answer = MessageResult::Ok;
        Ok(*editor);
        EXPECT_EQ(editor->GetResult(), 1) << m_messages.LastText().toStdString();

        bool pastReminder = false;
        const std::vector<Shown> shown = Calendar(pastReminder);
        EXPECT_FALSE(pastReminder) << "a reminder for a time already past";
        std::map<double, int> perDay;
        int moved = 0, changed = 0;
        for (const Shown &s : shown) {
            SCOPED_TRACE(s.start.ToIsoString().toStdString() + " " + s.subject.toStdString());
            EXPECT_FALSE(s.start.DatePart() == At(2026, 12, 22)) << "what was deleted stays deleted";
            EXPECT_EQ(++perDay[s.start.DatePart().Value()], 1) << "an occurrence twice";
            moved += s.start.DatePart() == At(2026, 12, 30);
            changed += s.subject == QStringLiteral("Piano lesson with the band");
        }
        if (c.moved >= 0)
            EXPECT_EQ(moved, c.moved) << "the moved occurrence";
        if (c.changed >= 0)
            EXPECT_EQ(changed, c.changed) << "the changed occurrence";
    }
}

// A fortnightly series with an end, one occurrence cancelled, one moved and one changed: each change
// of its pattern or range with the question it asks (if any) and the answer, and which of the moved
// and the changed occurrence the file holds afterwards. The cancelled one never comes back, and no
// day has its occurrence twice.
TEST_F(EventSeriesChangeTest, EachChangeOfPatternOrRangeKeepsOrAsksBeforeDropping)
{
    struct Case
    {
        const char *what;
        Change change;
        Asks asks;
        int named;  // how many occurrences the range question names
        int answer; // to the question
        bool moved; // the occurrence moved to 1 February is there afterwards
        bool changed;
        Change again = {}; // a second visit to the dialog: the change then
        int againNamed = 0; // how many the range question names then (answered Yes); 0: none asked
    };
    const int yes = MessageResult::Yes;
    const int no = MessageResult::No;
    const Case cases[] = {
        // The series' end moved before what was changed: asked, naming how many go.
        {"ends 9 Feb, before the changed one, Yes", EndsOn(2027, 2, 9), Asks::Range, 1, yes, true, false},
        {"ends 9 Feb, before the changed one, No", EndsOn(2027, 2, 9), Asks::Range, 1, no, true, true},
        {"ends 26 Jan, before the moved one, Yes", EndsOn(2027, 1, 26), Asks::Range, 2, yes, false, false},
        {"ends 26 Jan, before the moved one, No", EndsOn(2027, 1, 26), Asks::Range, 2, no, true, true},
        // Before the cancelled one too: a cancelled occurrence goes without being named.
        {"ends 12 Jan, before the cancelled one, Yes", EndsOn(2027, 1, 12), Asks::Range, 2, yes, false, false},
        // The moved one's own day decides, not the day it was moved to.
        {"ends 1 Feb, the day the moved one was moved to, Yes", EndsOn(2027, 2, 1), Asks::Range, 2, yes, false,
         false},
        {"ends 2 Feb, the moved one's own day, Yes", EndsOn(2027, 2, 2), Asks::Range, 1, yes, true, false},
        {"ends 27 Apr, later", EndsOn(2027, 4, 27), Asks::Nothing, 0, yes, true, true},
        {"does not end", kNoEnd, Asks::Nothing, 0, yes, true, true},
        {"ends 9 Feb, Yes, then 27 Apr", EndsOn(2027, 2, 9), Asks::Range, 1, yes, true, true, EndsOn(2027, 4, 27)},
        // The start moved.
        {"starts 2 Feb, the moved one's own day", StartsOn(2027, 2, 2), Asks::Nothing, 0, yes, true, true},
        {"starts 16 Feb, after the moved one, Yes", StartsOn(2027, 2, 16), Asks::Range, 1, yes, false, true},
        {"starts 16 Feb, after the moved one, No", StartsOn(2027, 2, 16), Asks::Range, 1, no, true, true},
        {"starts 22 Dec, earlier", StartsOn(2026, 12, 22), Asks::Nothing, 0, yes, true, true},
        // A start a week off the fortnight: none of the changed days is one of the series' any more.
        {"starts 29 Dec, a week off, kept", StartsOn(2026, 12, 29), Asks::Keep, 0, yes, true, true},
        {"starts 9 Feb, a week off, kept", StartsOn(2027, 2, 9), Asks::Keep, 0, yes, true, true},
        // The pattern itself.
        {"every week", EveryWeeks(1), Asks::Nothing, 0, yes, true, true},
        {"every 3 weeks, kept", EveryWeeks(3), Asks::Keep, 0, yes, true, true},
        {"every 3 weeks, not kept", EveryWeeks(3), Asks::Keep, 0, no, false, false},
        {"every 3 weeks, kept, then OK again", EveryWeeks(3), Asks::Keep, 0, yes, true, true, kUnchanged},
        {"every 3 weeks, kept, then ends 9 Feb, Yes", EveryWeeks(3), Asks::Keep, 0, yes, true, false,
         EndsOn(2027, 2, 9), 1},
        {"Wednesday instead, kept", kWednesdayInstead, Asks::Keep, 0, yes, true, true},
        {"Tuesday and Thursday", kAlsoThursday, Asks::Nothing, 0, yes, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asks == Asks::Range && c.answer == yes && !c.again) {
            ASSERT_EQ(c.named, int(!c.moved) + int(!c.changed)) << "the table: what goes is what is named";
        }
        m_doc.CloseCalendarFile();
        QFile::remove(m_path);
        CreateAndOpen();
        SetClock(At(2026, 12, 20, 8, 0));
        m_messages.onShow = {};
        m_messages.answer = MessageResult::Ok;
        const std::uint32_t id = StoreFortnightlyAsUsed();

        // Opened from the changed occurrence: Modify the series, then Recurrence.
        auto editor = OpenOccurrence(id, At(2027, 2, 16, 10, 0));
        Click(*editor, "modifySeries");
        AnswerBoxes(m_messages, c.answer, m_questions);
        const bool stays = c.asks == Asks::Range && c.answer == no;
        const bool closed = InRecurrence(*editor, c.change);
        EXPECT_EQ(closed, !stays);
        switch (c.asks) {
        case Asks::Nothing:
            EXPECT_EQ(m_questions.join(" | ").toStdString(), "");
            break;
        case Asks::Keep:
            EXPECT_EQ(m_questions.join(" | ").toStdString(),
                      EditingText(EditText::KeepExceptionsQuestion).toStdString());
            break;
        case Asks::Range:
            EXPECT_EQ(m_questions.join(" | ").toStdString(), RangeQuestion(c.named).toStdString());
            break;
        }
        if (c.again) {
            AnswerBoxes(m_messages, yes, m_questions);
            EXPECT_TRUE(InRecurrence(*editor, c.again));
            EXPECT_EQ(m_questions.join(" | ").toStdString(),
                      c.againNamed ? RangeQuestion(c.againNamed).toStdString() : "")
                << "the second visit";
        }
        EXPECT_TRUE(editor->isVisible()) << "the editor stays up";
        AnswerBoxes(m_messages, MessageResult::Ok, m_questions);
        Ok(*editor);
        EXPECT_EQ(editor->GetResult(), stays ? 0 : 1) << m_messages.LastText().toStdString();
        if (stays) {
            CEventItem e(id);
            EXPECT_EQ(m_doc.LoadEvent(e), S_OK);
            EXPECT_EQ(e.GetPatternStart(), At(2027, 1, 5, 10, 0)) << "the series as it was";
            EXPECT_EQ(e.GetPatternEnd().DatePart(), At(2027, 3, 30)) << "the series as it was";
        }

        std::map<double, int> perDay;
        int moved = 0, changed = 0;
        Reopen();
        bool pastReminder = false;
        for (const Shown &s : Calendar(pastReminder, At(2027, 6, 1))) {
            SCOPED_TRACE(s.start.ToIsoString().toStdString() + " " + s.subject.toStdString());
            EXPECT_FALSE(s.start.DatePart() == At(2027, 1, 19)) << "the cancelled one is back";
            EXPECT_EQ(++perDay[s.start.DatePart().Value()], 1) << "a day twice";
            moved += s.start == At(2027, 2, 1, 10, 0) && s.subject == QStringLiteral("Team review");
            changed += s.start == At(2027, 2, 16, 14, 0) && s.subject == QStringLiteral("Team review with the board");
        }
        EXPECT_EQ(moved, int(c.moved)) << "the moved occurrence";
        EXPECT_EQ(changed, int(c.changed)) << "the changed occurrence";
    }
}

} // namespace
