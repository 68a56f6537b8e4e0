// The list of today's upcoming reminders by the tray icon: a middle click on the icon shows it,
// filled from the reminder queue; the queue keeps it current while it shows; another middle click
// (or a click on it) puts it away. It reads the way the program reads.
#include "shell/mainwnd/MainWndFixture.h"
#include "common/PdfPages.h"
#include "core/items/EventItem.h"
#include "core/system/ConstStrings.h"
#include "core/system/ReadingOrder.h"
#include "toolkit/bars/TipWnd.h"

#include <QMouseEvent>
#include <QSystemTrayIcon>

namespace {

class ReminderListTest : public MainWndFixture
{
  protected:
    void AddReminder(const QString &subject, const CDateTime &start, int leadMinutes)
    {
        CEventItem event;
        event.SetSubject(subject);
        event.SetStart(start);
        event.SetDuration(CDateSpan(0, 1, 0, 0));
        event.SetReminder(true, CDateSpan(0, 0, leadMinutes, 0));
        ASSERT_EQ(m_doc.StoreEvent(event, true), S_OK);
    }
    // The program's list window; null while the program has none.
    static CTipWnd *List()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *tip = qobject_cast<CTipWnd *>(w))
                return tip;
        return nullptr;
    }
    static QStringList Subjects(const CTipWnd &tip)
    {
        QStringList subjects;
        for (const CTipWnd::Entry &e : tip.Entries())
            subjects << e.subject;
        return subjects;
    }
};

TEST_F(ReminderListTest, MiddleClickShowsTodaysRemindersAndTheQueueKeepsThemCurrent)
{
    AddReminder(QStringLiteral("Dentist"), CDateTime(2026, 12, 12, 14, 0), 15);
    OpenWindow();
    CTipWnd *tip = List();
    ASSERT_NE(tip, nullptr);
    EXPECT_FALSE(tip->isVisible());

    m_frame->OnTrayActivated(QSystemTrayIcon::MiddleClick);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(Subjects(*tip), QStringList({"Dentist"}));
    EXPECT_EQ(tip->SecondLine(), "Today's upcoming reminders:");
    EXPECT_EQ(tip->layoutDirection(), Qt::LeftToRight);

    // A reminder stored while the list shows joins it in time order.
    AddReminder(QStringLiteral("Call the plumber"), CDateTime(2026, 12, 12, 11, 0), 0);
    EXPECT_EQ(Subjects(*tip), QStringList({"Call the plumber", "Dentist"}));
    tip->grab().toImage().save(PdfPages::RenderFolder() + QStringLiteral("/shell_tray_reminder_list.png"));

    m_frame->OnTrayActivated(QSystemTrayIcon::MiddleClick);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_TRUE(tip->Entries().isEmpty());

    // Shown again and clicked: it goes.
    m_frame->OnTrayActivated(QSystemTrayIcon::MiddleClick);
    ASSERT_TRUE(tip->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), tip->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tip, &press);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(ReminderListTest, ReadsRightToLeftWhenTheProgramDoes)
{
    WriteProfileInt(ConstName::Common, ConstName::RTL, 1);
    SettleReadingOrder();
    AddReminder(QStringLiteral("Dentist"), CDateTime(2026, 12, 12, 14, 0), 15);
    OpenWindow();
    m_frame->OnTrayActivated(QSystemTrayIcon::MiddleClick);
    CTipWnd *tip = List();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->layoutDirection(), Qt::RightToLeft);
    tip->grab().toImage().save(PdfPages::RenderFolder() + QStringLiteral("/shell_tray_reminder_list_rtl.png"));
    m_frame->OnTrayActivated(QSystemTrayIcon::MiddleClick);
    WriteProfileInt(ConstName::Common, ConstName::RTL, 0);
    SettleReadingOrder();
}

} // namespace
