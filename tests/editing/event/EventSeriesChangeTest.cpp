// An event series that has run a while (an occurrence deleted, one moved, one changed) changed as
// a person changes it: in the event editor and in its Event Recurrence dialog, with the keep
// question answered either way. What was deleted stays deleted, a moved or changed occurrence is
// there once, and no reminder for a time already past comes up.
#include "EventSaveFixture.h"

#include "../DialogSequence.h"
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
    // Every occurrence of every event from 1 December 2026 to the end of January 2027, and
    // whether any event has a reminder due at or before now.
    std::vector<Shown> Calendar(bool &pastReminder)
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
            for (const COccurrence &o : e.OccurrencesInWindow(At(2026, 12, 1), At(2027, 2, 1))) {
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

    std::unique_ptr<CDocumentEventStore> m_store;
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

} // namespace
