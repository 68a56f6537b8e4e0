// A reminder left unanswered when the program ends comes back when it starts again, a series'
// as a single event's does: the real program ends with the window up and starts again later the
// same day, the next day or days later; the occurrence it reminded of shows (or, days later, the
// latest that came due meanwhile), and once answered the series' next reminder follows at its
// own time. A snoozed series keeps its snooze, and a
// series' reminder that never came due stays quiet.
#include "shell/app/AppStartFixture.h"

#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"
#include "core/items/ItemTestUtil.h"
#include "core/items/RecurrenceBits.h"
#include "shell/reminders/ReminderDlg.h"
#include "shell/reminders/ReminderWindows.h"
#include "toolkit/controls/FlatButton.h"

namespace {

class ReminderRestartTest : public AppStartFixture
{
  protected:
    void TearDown() override
    {
        AppStartFixture::TearDown();
        SetNowProvider({});
        ResetToday();
    }
    void SetClock(const CDateTime &now)
    {
        m_now = now;
        SetNowProvider([this] { return m_now; });
        UpdateToday();
    }
    // The program started at `now`, its reminder timers' first minute over.
    void StartAt(const CDateTime &now)
    {
        SetClock(now);
        Start({});
        ASSERT_TRUE(m_app->Document().IsOpen());
        m_app->Frame().OnTimer(CCalendarDocument::kScanTimer);
    }
    // Ends it as Exit does, whatever reminder windows are up.
    void End()
    {
        m_app->Frame().Close();
        Stop();
    }
    // Two of the document's 20-second rounds at `now` (on a new day the first one finds the
    // day's reminders, the second shows them); the occurrences the reminder windows show.
    std::vector<CDateTime> ShownAt(const CDateTime &now)
    {
        SetClock(now);
        for (int round = 0; round < 2; ++round)
            m_app->Frame().OnTimer(CCalendarDocument::kDueTimer);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<CDateTime> shown;
        CReminderWindows &windows = m_app->Frame().Reminders();
        for (int i = 0; i < windows.Count(); ++i)
            shown.push_back(windows.WindowAt(i)->Content().occurrenceDate);
        return shown;
    }
    void AcceptAll()
    {
        CReminderWindows &windows = m_app->Frame().Reminders();
        while (CReminderDlg *window = windows.WindowAt(0)) {
            window->AcceptButton()->click();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    CDateTime m_now;
};

TEST_F(ReminderRestartTest, AnUnansweredReminderComesBackAfterARestart)
{
    struct Case
    {
        const char *name;
        std::uint32_t recurrence; // of the event at 09:00, its reminder 15 minutes before
        CDateTime restart;
        CDateTime shown;   // the occurrence the window shows after the restart
        CDateTime nextDue; // after the answer, the next reminder: none when zero
    };
    const std::uint32_t daily = Recur::Daily | Recur::ByDate;
    const CDateTime first = At(2024, 3, 12, 9, 0);
    const Case cases[] = {
        {"single event, the next day", 0, At(2024, 3, 13, 8, 0), first, CDateTime()},
        {"daily series, the same day", daily, At(2024, 3, 12, 8, 55), first, At(2024, 3, 13, 8, 45)},
        {"daily series, the next day before its reminder", daily, At(2024, 3, 13, 8, 0), first,
         At(2024, 3, 13, 8, 45)},
        // Away for days: the latest occurrence that came due meanwhile stands for the rest.
        {"daily series, three days later", daily, At(2024, 3, 15, 7, 0), At(2024, 3, 14, 9, 0),
         At(2024, 3, 15, 8, 45)},
        {"weekly series, the next day", Recur::Weekly | Recur::ByDate | Recur::Tuesday, At(2024, 3, 13, 8, 0),
         first, At(2024, 3, 19, 8, 45)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        StartAt(At(2024, 3, 12, 8, 0));
        CEventItem event;
        event.SetSubject(QString::fromLatin1(c.name));
        event.SetStart(At(2024, 3, 12, 9, 0));
        event.SetDuration(Hours(1));
        if (c.recurrence != 0)
            event.SetRecurrence(c.recurrence, 1, 0, event.GetStart(), CDateTime());
        event.SetReminder(true, Minutes(15));
        ASSERT_EQ(m_app->Document().StoreEvent(event, true), S_OK);
        ASSERT_EQ(ShownAt(At(2024, 3, 12, 8, 50)), std::vector<CDateTime>{At(2024, 3, 12, 9, 0)});
        End();

        StartAt(c.restart);
        EXPECT_EQ(ShownAt(c.restart), std::vector<CDateTime>{c.shown}) << "after the restart";
        AcceptAll();
        EXPECT_TRUE(ShownAt(c.restart).empty());
        if (c.nextDue.Value() != 0.0) {
            const CDateTime justBefore(c.nextDue.Value() - 1.0 / 1440.0);
            EXPECT_TRUE(ShownAt(justBefore).empty()) << "the next one before its time";
            const std::vector<CDateTime> next = ShownAt(c.nextDue);
            ASSERT_EQ(next.size(), 1u) << "the series' next reminder";
            EXPECT_EQ(next.front(), c.nextDue + Minutes(15));
        }
        ASSERT_EQ(m_app->Document().DeleteEvent(event.GetRecordId(), false, true), S_OK);
        End();
    }
}

// What must stay as it was: a snoozed series shows at the end of its snooze, not at once; a
// series whose day's reminder has not come yet shows nothing early; a series made after its
// day's reminder time does not remind of that day's occurrence.
TEST_F(ReminderRestartTest, ASeriesRemindsNoEarlierThanItShould)
{
    const std::uint32_t daily = Recur::Daily | Recur::ByDate;
    StartAt(At(2024, 3, 12, 8, 0));
    CEventItem walk = MakeSeries(At(2024, 3, 11, 9, 0), Hours(1), daily, 1);
    walk.SetSubject(QStringLiteral("Walk"));
    walk.SetReminder(true, Minutes(15));
    ASSERT_EQ(m_app->Document().StoreEvent(walk, true), S_OK);
    ASSERT_EQ(ShownAt(At(2024, 3, 12, 8, 50)).size(), 1u);
    CReminderDlg *window = m_app->Frame().Reminders().WindowAt(0);
    window->SnoozeButton()->click(); // the 15 minutes it offers: until 09:05
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    End();

    StartAt(At(2024, 3, 12, 8, 55));
    EXPECT_TRUE(ShownAt(At(2024, 3, 12, 8, 55)).empty()) << "snoozed until 09:05";
    EXPECT_EQ(ShownAt(At(2024, 3, 12, 9, 6)), std::vector<CDateTime>{At(2024, 3, 12, 9, 0)});
    AcceptAll();
    EXPECT_TRUE(ShownAt(At(2024, 3, 12, 9, 7)).empty()) << "answered";
    // A series made at 10:00, after its day's 08:45 reminder.
    SetClock(At(2024, 3, 12, 10, 0));
    CEventItem late = MakeSeries(At(2024, 3, 12, 9, 0), Hours(1), daily, 1);
    late.SetSubject(QStringLiteral("Made late"));
    late.SetReminder(true, Minutes(15));
    ASSERT_EQ(m_app->Document().StoreEvent(late, true), S_OK);
    EXPECT_TRUE(ShownAt(At(2024, 3, 12, 10, 1)).empty());
    End();

    StartAt(At(2024, 3, 13, 8, 0));
    EXPECT_TRUE(ShownAt(At(2024, 3, 13, 8, 0)).empty()) << "today's reminders come at 08:45";
    EXPECT_EQ(ShownAt(At(2024, 3, 13, 8, 46)).size(), 2u);
    End();
}

} // namespace
