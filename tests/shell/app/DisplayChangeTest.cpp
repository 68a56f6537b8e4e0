// A monitor plugged in or taken away while reminder windows are open: the running program opens
// them again, on the monitor chosen for them as it now is.
#include "AppStartFixture.h"
#include "core/dates/DateRules.h"
#include "core/items/EventItem.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

class DisplayChangeTest : public AppStartFixture
{
  protected:
    void SetUp() override
    {
        AppStartFixture::SetUp();
        const QString path = m_dir.filePath(QStringLiteral("calendar.qv0"));
        ASSERT_EQ(CCalendarDocument::CreateFreshDataFile(path, QStringLiteral("Home"), QString()), S_OK);
        Start({path});
        ASSERT_TRUE(m_app->Document().IsOpen());
    }
    void Tick(int timerId)
    {
        m_app->Document().OnTimer(timerId, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(DisplayChangeTest, ReminderWindowsOpenAgainWhenAMonitorComesOrGoes)
{
    CCalendarDocument &document = m_app->Document();
    // An event whose reminder came due a few minutes ago and was not answered yet.
    CEventItem event;
    event.SetSubject(QStringLiteral("Call back"));
    event.SetStart(GetNow() + CDateSpan(0, 0, 5, 0));
    event.SetDuration(CDateSpan(0, 0, 30, 0));
    event.SetReminder(true, CDateSpan(0, 0, 10, 0));
    ASSERT_EQ(document.StoreEvent(event, true), S_OK);
    event.SetHandledUpTo(GetNow() - CDateSpan(1.0));
    ASSERT_EQ(document.StoreEvent(event, true), S_OK);
    const std::uint32_t id = event.GetRecordId();
    Tick(document.GetScanTimerId());
    Tick(document.GetDueTimerId());
    ASSERT_NE(document.FindReminderWindow(id), nullptr);

    for (const bool added : {true, false}) {
        SCOPED_TRACE(added ? "a monitor added" : "a monitor removed");
        QScreen *screen = QGuiApplication::primaryScreen();
        if (added)
            emit qApp->screenAdded(screen);
        else
            emit qApp->screenRemoved(screen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(document.FindReminderWindow(id), nullptr);
        EXPECT_TRUE(document.IsOpen());
        // The reminder is still pending and comes back at the next check.
        Tick(document.GetDueTimerId());
        EXPECT_NE(document.FindReminderWindow(id), nullptr);
    }
}

} // namespace
